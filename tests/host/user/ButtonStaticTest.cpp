/*
 * Drives Button and Static controls through messages and simulated input and checks what their
 * parent is told. Each test starts with a fresh parent whose messages pass through Listen, which
 * records commands and owner-draw requests in the shared g_heard; the test then compares that list
 * with the clicks it made. The queue is pumped after input so that the controls have acted before
 * anything is compared.
 */
#include "tests/host/user/UserTest.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/user/input.h"
#include "host/user/screen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the parent heard: "id:code" for WM_COMMAND, "draw id state" for WM_DRAWITEM.
std::vector<std::string> g_heard;
// Listen answers WM_CTLCOLORSTATIC only while this is set. The test that sets it also deletes the
// brush.
HBRUSH g_staticBrush = nullptr;

// Returns true only where *result holds the answer to give. Commands are recorded but return
// false, with *result left untouched.
bool Listen(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        g_heard.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
    } else if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_heard.push_back("draw " + std::to_string(item->CtlID) + " type " + std::to_string(item->CtlType) +
                          " state " + std::to_string(item->itemState));
        *result = TRUE;
        return true;
    } else if (message == WM_CTLCOLORSTATIC && g_staticBrush) {
        *result = reinterpret_cast<LRESULT>(g_staticBrush);
        return true;
    }
    return false;
}

class ControlTest : public UserTest {
protected:
    void SetUp() override
    {
        GdiUseTestFont(TRUE);
        g_heard.clear();
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 300, 200);
        // The handler goes in after the parent exists, so nothing sent while the parent is being
        // created reaches g_heard.
        m_log.m_handler = Listen;
    }
    void TearDown() override
    {
        UserTest::TearDown();
        g_staticBrush = nullptr;
        GdiUseTestFont(FALSE);
    }
    HWND Make(const char* cls, const char* text, DWORD style, int id, int x = 10, int y = 10, int cx = 80, int cy = 20)
    {
        // For a child window the menu argument carries the control id, which comes back in the low
        // word of WM_COMMAND's wParam.
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_parent,
                              reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    }
    // Takes client coordinates and turns them into screen coordinates for the input calls. Pumping
    // after each step lets the press be handled before the release. With releaseInside false the
    // pointer first moves 500 pixels each way, for example from (15, 15) to (515, 515), well
    // outside the 300 by 200 parent.
    void ClickAt(HWND hwnd, int x, int y, bool releaseInside = true)
    {
        POINT pt{x, y};
        ClientToScreen(hwnd, &pt);
        InputMouseMove(pt.x, pt.y);
        PumpReady();
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
        if (!releaseInside) {
            InputMouseMove(pt.x + 500, pt.y + 500);
            PumpReady();
        }
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpReady();
    }
    COLORREF PixelOf(HWND hwnd, int x, int y)
    {
        UpdateWindow(m_parent);
        HDC dc = GetDC(hwnd);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return colour;
    }

    HWND m_parent = nullptr;
};

} // namespace

TEST_F(ControlTest, CheckBoxesAndThreeStateFollowTheirKind)
{
    struct CCase {
        DWORD kind;
        std::vector<UINT> afterClicks;  // BM_GETCHECK after each click
    };
    // A plain BS_CHECKBOX only reports the click and leaves its check to the parent, so it stays
    // unchecked; the automatic kinds step through their states by themselves.
    const CCase cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_PUSHBUTTON, {BST_UNCHECKED}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND button = Make("Button", "Box", c.kind, 7);
        g_heard.clear();
        for (UINT expected : c.afterClicks) {
            SendMessage(button, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), LRESULT(expected));
        }
        // BN_CLICKED is 0, so each click is heard as 7:0 whatever the kind; the three-state box,
        // clicked three times, gives three entries.
        EXPECT_EQ(g_heard, std::vector<std::string>(c.afterClicks.size(), "7:0"));
        DestroyWindow(button);
    }
    // BM_SETCHECK: a two-state box takes BST_INDETERMINATE as checked.
    HWND box = Make("Button", "Box", BS_CHECKBOX, 8);
    SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(WORD(SendMessage(box, WM_GETDLGCODE, 0, 0)), WORD(DLGC_BUTTON));
}

TEST_F(ControlTest, AutomaticRadioButtonsClearTheirGroup)
{
    HWND a = Make("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
    HWND b = Make("Button", "B", BS_AUTORADIOBUTTON, 2, 10, 40);
    HWND c = Make("Button", "C", BS_AUTORADIOBUTTON, 3, 10, 70);
    HWND other = Make("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);
    // D is checked before the clicks, and its WS_GROUP ends the group of A, B and C. Clicking A
    // and then C must therefore clear A but not D.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_CLICK, 0, 0);
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // another group is left alone
    EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON | DLGC_RADIOBUTTON));
}

TEST_F(ControlTest, PushButtonClicksOnlyWhenReleasedOverIt)
{
    HWND button = Make("Button", "Go", BS_PUSHBUTTON, 9);
    ClickAt(button, 5, 5);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"9:0"}));
    EXPECT_EQ(GetFocus(), button);
    g_heard.clear();
    ClickAt(button, 5, 5, false);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // The space bar clicks it too.
    InputKey(VK_SPACE, TRUE);
    PumpReady();
    // The key press only pushes the button in; the click is sent when the key comes up. The keys
    // reach it because the earlier mouse click gave it the focus.
    EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    InputKey(VK_SPACE, FALSE);
    PumpReady();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"9:0"}));
    // BM_SETSTYLE makes it the default button.
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
}

TEST_F(ControlTest, OwnerDrawnButtonIsDrawnByItsParent)
{
    HWND button = Make("Button", "", BS_OWNERDRAW, 12);
    UpdateWindow(m_parent);
    ASSERT_FALSE(g_heard.empty());
    // Type 4 is ODT_BUTTON, and state 0 means neither pressed nor focused. Only the last entry is
    // compared, as more than one draw may have been asked for.
    EXPECT_EQ(g_heard.back(), "draw 12 type 4 state 0");
    g_heard.clear();
    POINT pt{5, 5};
    ClientToScreen(button, &pt);
    InputMouseMove(pt.x, pt.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    UpdateWindow(button);
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard.back(), "draw 12 type 4 state " + std::to_string(ODS_SELECTED | ODS_FOCUS));
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    // Draw requests are recorded among the commands, so the click is searched for rather than
    // expected at a fixed place.
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "12:0"), g_heard.end());
}

TEST_F(ControlTest, StaticNotifiesOnlyWithSsNotifyAndTakesTheParentsBrush)
{
    HWND quiet = Make("Static", "quiet", SS_LEFT, 20, 10, 10);
    HWND loud = Make("Static", "loud", SS_LEFT | SS_NOTIFY, 21, 10, 60);
    ClickAt(loud, 3, 3);
    ClickAt(quiet, 3, 3);
    // The click on the quiet control leaves no entry: it answers the hit test with HTTRANSPARENT,
    // so the mouse goes to the parent beneath it.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"21:0"}));
    EXPECT_EQ(SendMessage(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(SendMessage(quiet, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_STATIC));
    g_staticBrush = CreateSolidBrush(RGB(0, 128, 255));
    InvalidateRect(quiet, nullptr, TRUE);
    // This is the bottom right pixel of the 80 by 20 control, clear of the left-aligned text, so
    // it shows the brush alone.
    EXPECT_EQ(PixelOf(quiet, 79, 19), RGB(0, 128, 255));
    DeleteObject(g_staticBrush);
    // Cleared at once so that Listen cannot hand out a deleted brush.
    g_staticBrush = nullptr;
    // STM_SETIMAGE hands back the previous picture.
    HWND picture = Make("Static", "", SS_BITMAP, 22, 100, 10);
    HBITMAP first = CreateBitmap(4, 3, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(2, 2, 1, 32, nullptr);
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    RECT r;
    GetClientRect(picture, &r);
    EXPECT_EQ(r.right, 4);  // a bitmap control takes its picture's size
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    // The control goes before the bitmaps it was given, which the test still owns and deletes
    // itself.
    DestroyWindow(picture);
    DeleteObject(first);
    DeleteObject(second);
}
