/*
 * Drives a flat button with mouse, keyboard and enable changes and checks the face frame, text
 * state, mouse capture, click notifications and painted pixels that result. The first test sends
 * messages straight to the button under a plain window procedure and draws the face into an
 * off-screen canvas. The second uses a framework parent and reads the composed screen, so painting
 * runs through the owner-draw path. Both take their face from FaceStrip, whose frames differ in
 * colour so that one pixel tells which was drawn. The bitmap belongs to the test and is deleted
 * after the button's window is gone.
 */
#include "host/afx/afxwin.h"
#include "host/gdi/afx/DC.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/support/MessagePump.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/FlatButton.h"

#include <gtest/gtest.h>

namespace {

int g_clicks = 0;
UINT g_clickedId = 0;

// A button reports a click to its parent as WM_COMMAND, with the notification code in the high
// word of wParam and the control's id in the low word.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        ++g_clicks;
        g_clickedId = LOWORD(wParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// In frame order: normal, hovered, pressed, disabled.
const DWORD kFrameColors[4] = {0x00C0C0C0, 0x0000C000, 0x00008000, 0x00D8D8D8};

// Four frames of 12 x 12 side by side, each its own colour with a darker border row.
HBITMAP FaceStrip()
{
    void* bits = nullptr;
    HBITMAP strip = CreateTopDownDIBSection(48, 12, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 48; ++x)
            px[y * 48 + x] = (y == 0 || y == 11) ? 0x00202020 : kFrameColors[x / 12];
    return strip;
}

// Packs client coordinates the way mouse messages carry them in lParam.
LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

}  // namespace

TEST(CFlatButton, FramesFollowHoverPressAndEnable)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "FlatButtonParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "FlatButtonParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HBITMAP face = FaceStrip();
    {
        // The inner scope ends the button's life before the face bitmap is deleted.
        CFlatButton button;
        button.SetFaceBitmap(face);
        // The rectangle is 80 x 30, the size of the canvas the face is drawn on below.
        ASSERT_TRUE(button.Create("确定", WS_VISIBLE, RECT{10, 10, 90, 40}, CWnd::FromHandle(parent), 77));
        EXPECT_EQ(button.GetFrameIndex(), 0);
        button.SendMessage(WM_MOUSEMOVE, 0, At(5, 5));
        EXPECT_TRUE(button.IsHovered());
        // Holding the capture lets the button see the mouse move outside its window, which it
        // needs to notice that the hover has ended.
        EXPECT_EQ(GetCapture(), button.GetSafeHwnd());
        EXPECT_EQ(button.GetFrameIndex(), 1);
        EXPECT_EQ(button.GetTextState(), CFlatButton::kHover);
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        EXPECT_EQ(button.GetFrameIndex(), 2);
        EXPECT_EQ(button.GetTextState(), CFlatButton::kPressed);
        button.SendMessage(WM_LBUTTONUP, 0, At(6, 6));
        EXPECT_EQ(g_clicks, 1);
        EXPECT_EQ(g_clickedId, 77u);
        // Released outside: no click; leaving gives the capture back.
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(500, 5));
        // While the mouse button is held, moving out does not give up the capture; the release at
        // (500, 5) does.
        EXPECT_EQ(GetCapture(), button.GetSafeHwnd());
        button.SendMessage(WM_LBUTTONUP, 0, At(500, 5));
        EXPECT_EQ(g_clicks, 1);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(button.GetFrameIndex(), 0);
        EXPECT_EQ(button.GetTextColor(CFlatButton::kFocused), RGB(255, 0, 0));

        // The face tiled over the client area from the frame's thirds, and the text drawn on it.
        CCanvas canvas(80, 30);
        CDC dc;
        dc.Attach(canvas.dc());
        button.DrawFace(&dc);
        // The top byte of a 32-bit pixel carries no colour, so comparisons mask it off.
        EXPECT_EQ(canvas.Px32(40, 0) & 0xFFFFFF, 0x202020u);   // top border row stretched across
        EXPECT_EQ(canvas.Px32(40, 29) & 0xFFFFFF, 0x202020u);  // bottom row flush with the edge
        EXPECT_EQ(canvas.Px32(2, 5) & 0xFFFFFF, kFrameColors[0]);
        GdiSaveDCPng(canvas.dc(), PicturePath("flat-button-normal").c_str());
        button.EnableWindow(FALSE);
        EXPECT_EQ(button.GetFrameIndex(), 3);
        button.DrawFace(&dc);
        EXPECT_EQ(canvas.Px32(2, 5) & 0xFFFFFF, kFrameColors[3]);
        GdiSaveDCPng(canvas.dc(), PicturePath("flat-button-disabled").c_str());
        // A CDC deletes the DC it still holds when it is destroyed; detaching leaves this one to
        // the canvas.
        dc.Detach();
        button.DestroyWindow();
    }
    DeleteObject(face);
    DestroyWindow(parent);
}

namespace {

// A framework parent: owner-drawn children paint through its reflected WM_DRAWITEM.
class CParentWnd : public CWnd {
public:
    int m_clicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Counts only the click of control 78, then passes the command on so that the framework's
        // own handling still runs.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 78)
            ++m_clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
};

}  // namespace

TEST(CFlatButton, PaintsAsAnOwnerDrawnButtonAndTakesTheKeyboard)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 50, nullptr, nullptr));
    HBITMAP face = FaceStrip();
    CFlatButton button;
    button.SetFaceBitmap(face);
    ASSERT_TRUE(button.Create("确定", WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 40}, &parent, 78));
    // The caller asked only for visibility and a tab stop; Create adds the owner-draw type itself.
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, UINT(BS_OWNERDRAW));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CButton)));
    // Both windows must have painted before ComposeScreen gathers them, and only then do the
    // screen pixels show the button.
    parent.UpdateWindow();
    button.UpdateWindow();
    ComposeScreen(nullptr);
    const CSurface* screen = ScreenPixels();
    // The parent sits at the screen's origin and the button at (10, 10), so this is the button's
    // pixel (4, 10), and the next check reads (50, 0) in its top border row.
    EXPECT_EQ(screen->GetNative(14, 20) & 0xFFFFFF, kFrameColors[0]);  // the face, drawn by DrawItem
    EXPECT_EQ(screen->GetNative(60, 10) & 0xFFFFFF, 0x202020u);
    // The button control itself answers the space bar with a click; focus turns the text red.
    button.SetFocus();
    EXPECT_EQ(button.GetTextState(), CFlatButton::kFocused);
    InputKey(VK_SPACE, TRUE);
    InputKey(VK_SPACE, FALSE);
    // The key events have to be pumped through to the button before the click count is read.
    PumpPending();
    EXPECT_EQ(parent.m_clicks, 1);
    button.UpdateWindow();
    EXPECT_TRUE(SaveWindowPng(parent.GetSafeHwnd(), PicturePath("flat-button-focused").c_str()));
    button.DestroyWindow();
    parent.DestroyWindow();
    DeleteObject(face);
}
