/*
 * Drives CSkinDialog the way a running program would: a skin is written to the test's theme
 * folder, a dialog is made from an in-memory template, and real window messages are sent to it.
 * The checks then read back hit-test codes, button states, posted commands, frame regions and
 * painted pixels. The skin text has to be written before Make, because the sizes, pictures and
 * buttons are taken from it at creation. Positions in the checks follow from the picture sizes
 * chosen here and from the built-in margins, so changing a strip or a default moves the expected
 * points too.
 */
#include "tests/host/user/TemplateBuilder.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/SkinDialog.h"

#include "host/gdi/SurfaceDC.h"
#include "host/user/input.h"
#include "host/user/screen.h"

#include <vector>

namespace {

// Colours are 0x00RRGGBB, one per button state in the order normal, hover, pressed, disabled. The
// state test uses the state value as an index into this table, so the order must match the states
// of CSysButtonBar.
const DWORD kCloseFrames[4] = {0x00C03030, 0x00E06060, 0x00801010, 0x00808080};
const DWORD kMaxFrames[4] = {0x0030C030, 0x0060E060, 0x00108010, 0x00808080};
const DWORD kRestoreFrames[4] = {0x003030C0, 0x006060E0, 0x00101080, 0x00808080};

// A dialog that needs no resource file: the constructor builds the template bytes and Make creates
// the window from them. The window is made separately from the object, so a test can write its
// skin first and can call Make again after DestroyWindow.
class CTestSkinDialog : public CSkinDialog {
public:
    explicit CTestSkinDialog(LPCSTR skin) : CSkinDialog(0)
    {
        // A null name leaves the skin name unset, which is how the plain-dialog case is made.
        if (skin)
            SetSkinName(skin);
        CTemplateBuilder t(WS_POPUP | DS_SETFONT, 0, 0, 150, 80, "Skinned");
        // Screenshot finds this control again by its id 1001 to look for the label's text.
        t.Item(0x82, "label", 1001, WS_CHILD | WS_VISIBLE, 20, 30, 60, 10);
        m_template = t.Bytes();
    }
    BOOL Make() { return CreateIndirect(m_template.data(), m_template.size(), nullptr); }

    // Kept for the life of the object, since Make passes a pointer into it and the re-creation
    // test calls Make twenty times on one object.
    std::vector<BYTE> m_template;
};

class SkinDialogTest : public SkinFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the Theme folder that the pictures are written into and
        // clears the region cache, which would otherwise still hold shapes from earlier tests
        // under the same file names.
        SkinFixture::SetUp();
        WriteBackground("bk.bmp");
        // Four frames side by side, so this file is 64 x 14 pixels and the two 18-wide strips are
        // 72 x 14.
        WriteStrip("close.bmp", 4, 16, 14, kCloseFrames);
        WriteStrip("max.bmp", 4, 18, 14, kMaxFrames);
        WriteStrip("restore.bmp", 4, 18, 14, kRestoreFrames);
    }

    // Takes a point relative to the window's top left corner and returns the dialog's hit-test
    // code. WM_NCHITTEST carries screen coordinates, so the window's origin is added: with the
    // window at 50,40 the point 8,8 is sent as 58,48.
    static LRESULT HitAt(CSkinDialog& dialog, int x, int y)
    {
        RECT w{};
        dialog.GetWindowRect(&w);
        return dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y));
    }
};

}  // namespace

TEST_F(SkinDialogTest, LookupGoesOwnSectionThenCommonThenDefault)
{
    // BorderWidth and backgrdbmp stand in both sections with different values, so a result shows
    // which section it came from.
    WriteSkin("[KQDLG]\nBorderWidth=6\nCaptionHeight=24\ntitlecolor=1,2,3\nbackgrdbmp=common.bmp\n"
              "[KQDLG_Own]\nBorderWidth=9\nbackgrdbmp=own.bmp\nctrltextcolor=0x102030\n");
    struct Case {
        const char* key;
        int def;
        int expected;
    } ints[] = {
        {"BorderWidth", 4, 9},     // own section
        {"CaptionHeight", 20, 24}, // KQDLG
        {"SysBtnRight", 6, 6},     // built-in default
    };
    for (const Case& c : ints)
        EXPECT_EQ(SkinReadInt("KQDLG_Own", c.key, c.def), c.expected) << c.key;
    // The file has no KQDLG_Other section, so the lookup goes straight on to KQDLG and finds 6,
    // not the default 4.
    EXPECT_EQ(SkinReadInt("KQDLG_Other", "BorderWidth", 4), 6);
    CString value;
    EXPECT_TRUE(SkinReadString("KQDLG_Own", "backgrdbmp", "dialogBK.jpg", value));
    EXPECT_STREQ(value, "own.bmp");
    EXPECT_TRUE(SkinReadString("KQDLG_Other", "backgrdbmp", "dialogBK.jpg", value));
    EXPECT_STREQ(value, "common.bmp");
    // A key found in neither section gives FALSE, yet the out value is still filled with the
    // default. Callers can use the string without looking at the result.
    EXPECT_FALSE(SkinReadString("KQDLG_Own", "backgrdbmpNA", "dialogBKNA.jpg", value));
    EXPECT_STREQ(value, "dialogBKNA.jpg");
    // Two notations are read: a decimal triple, and a hex number with red in its high byte.
    // 0x102030 becomes RGB(0x10, 0x20, 0x30), whereas the same number taken as a COLORREF would
    // have red and blue swapped.
    EXPECT_EQ(SkinReadColor("KQDLG_Own", "titlecolor", RGB(255, 255, 255)), RGB(1, 2, 3));
    EXPECT_EQ(SkinReadColor("KQDLG_Own", "ctrltextcolor", RGB(255, 255, 255)), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(SkinReadColor("KQDLG_Own", "ctrlcolor", RGB(128, 128, 128)), RGB(128, 128, 128));
    // The comma rule: the text after the first comma, blanks removed.
    EXPECT_STREQ(SkinAfterComma(CString("1,  restore.bmp")), "restore.bmp");
    EXPECT_STREQ(SkinAfterComma(CString("plain.bmp")), "plain.bmp");
    // Just the first comma cuts; later ones stay in the text.
    EXPECT_STREQ(SkinAfterComma(CString("a,b,c")), "b,c");
}

TEST_F(SkinDialogTest, CreationReadsTheSkinAndFailsWithoutBackgroundOrCloseButton)
{
    // Sizes and pictures come from the common section and the title from KQDLG_Test, the section
    // that belongs to the skin name "Test".
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nBorderWidth=5\nCaptionHeight=22\n"
              "titlealign=3\n[KQDLG_Test]\ntitle=Hello\n");
    {
        CTestSkinDialog dialog("Test");
        ASSERT_TRUE(dialog.Make());
        EXPECT_EQ(dialog.GetBorderWidth(), 5);
        EXPECT_EQ(dialog.GetCaptionHeight(), 22);
        // A third of the background's width: the picture is a 3 x 3 grid, 30 / 3 = 10.
        EXPECT_EQ(dialog.GetCellWidth(), 10);
        // The getter does not hand back the raw number of the skin file: titlealign=3 is read as
        // 6.
        EXPECT_EQ(dialog.GetTitleAlign(), 6);
        // The mark is what tells a skinned window from a plain one when nothing but its handle is
        // known.
        EXPECT_EQ(::GetWindowLong(dialog.GetSafeHwnd(), GWL_USERDATA), CSkinDialog::kSkinMark);
        CString text;
        dialog.GetWindowText(text);
        // The skin's title replaces the template's "Skinned".
        EXPECT_STREQ(text, "Hello");
        // Close alone, because usetitlemax is not set.
        EXPECT_EQ(dialog.GetButtonBar().GetCount(), 1);
        RECT inner{};
        RECT client{};
        dialog.GetInnerRect(&inner);
        dialog.GetClientRect(&client);
        EXPECT_EQ(inner.left, 5);
        EXPECT_EQ(inner.top, 22);
        EXPECT_EQ(inner.right, client.right - 5);
        // Without a title the caption height no longer counts, and the top inset drops from 22 to
        // the border width of 5.
        dialog.SetShowTitle(FALSE);
        dialog.GetInnerRect(&inner);
        EXPECT_EQ(inner.top, 5);
        dialog.DestroyWindow();
    }
    // The file is written anew and the next dialog reads the new text. Here the background is
    // present but no close picture is named, so creation fails.
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\n");
    {
        CTestSkinDialog dialog("Test");
        EXPECT_FALSE(dialog.Make());
    }
    // The reverse case: the close picture exists, while the background names a file that was not
    // written.
    WriteSkin("[KQDLG]\nbackgrdbmp=missing.bmp\ntitleclose=close.bmp\n");
    {
        CTestSkinDialog dialog("Test");
        EXPECT_FALSE(dialog.Make());
    }
    // Without a skin name it is a plain dialog.
    {
        // The skin on disk still names the missing background, so success here also shows that an
        // unnamed dialog does not depend on it.
        CTestSkinDialog dialog(nullptr);
        ASSERT_TRUE(dialog.Make());
        EXPECT_FALSE(dialog.IsSkinned());
        EXPECT_EQ(dialog.GetButtonBar().GetCount(), 0);
        EXPECT_EQ(::GetWindowLong(dialog.GetSafeHwnd(), GWL_USERDATA), 0);
        dialog.DestroyWindow();
    }
}

// The same object made again (a second DoModal, a notice re-made after its owner went) has the
// bar and frame of one creation, however often it is made.
TEST_F(SkinDialogTest, MadeAgainKeepsOneBarAndOneFrameRegion)
{
    // A background name too long for the region cache: the dialog owns its frame region.
    const std::string longName = std::string(70, 'b') + ".bmp";
    WriteBackground(longName);
    WriteSkin("[KQDLG]\nbackgrdbmp=" + longName + "\ntitleclose=close.bmp\nusetitlemax=1\ntitlemax=max.bmp\n");
    {
        // The first dialog makes the drawing objects every later one shares.
        CTestSkinDialog first("Test");
        ASSERT_TRUE(first.Make());
        first.DestroyWindow();
    }
    // Counted after the first dialog is gone, so the shared drawing objects are already in the
    // number and do not look like a leak later.
    const size_t before = GdiObjectCount();
    {
        CTestSkinDialog dialog("Test");
        size_t afterFirst = 0;
        for (int round = 0; round < 20; ++round) {
            ASSERT_TRUE(dialog.Make()) << "round " << round;
            // Close and maximise. If a creation added its buttons to those of the round before,
            // the count would be 4 in the second round.
            ASSERT_EQ(dialog.GetButtonBar().GetCount(), 2) << "round " << round;
            ASSERT_NE(dialog.GetFrameRegion(), nullptr);
            dialog.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
            // The middle of each button, counted from the right edge: 200 less the margin of 6 and
            // half of the 16-wide close button is 186. Going past the whole close button, a gap of
            // 1 and half of the 18-wide maximise button gives 168.
            EXPECT_EQ(HitAt(dialog, 200 - 6 - 8, 8), HTCLOSE) << "round " << round;
            EXPECT_EQ(HitAt(dialog, 200 - 6 - 16 - 1 - 9, 8), HTMAXBUTTON) << "round " << round;
            dialog.DestroyWindow();
            // The dialog object may hold GDI objects of its own until its destructor runs, so
            // rounds are compared with the first round and not with the count from before the
            // object existed.
            if (round == 0)
                afterFirst = GdiObjectCount();
            EXPECT_EQ(GdiObjectCount(), afterFirst) << "round " << round;
        }
    }
    // Past the inner scope the dialog object is destroyed too, and whatever it still held must
    // have been given back.
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST_F(SkinDialogTest, HitTestTableWithResizeOnOffAndMaximised)
{
    for (int resize = 0; resize < 2; ++resize) {
        WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nBorderWidth=6\nCaptionHeight=24\n"
                  "usetitlemax=1\ntitlemax=max.bmp\nResize=" + std::to_string(resize) + "\n");
        CTestSkinDialog dialog("Test");
        ASSERT_TRUE(dialog.Make());
        // Placed away from the screen's origin, so a handler that mixed up screen and window
        // coordinates would give wrong codes.
        dialog.SetWindowPos(nullptr, 50, 40, 300, 200, SWP_NOZORDER);
        // Points in a 300 x 200 window with the code expected for Resize=1 and for Resize=0. The
        // corner zones reach further along the edges than the 6-pixel border: 2,19 and 19,2 are
        // still HTTOPLEFT. With resizing off, points above the caption height of 24 give HTCAPTION
        // and the lower ones HTCLIENT.
        struct Case {
            int x, y;
            LRESULT withResize;
            LRESULT without;
        } cases[] = {
            {1, 1, HTTOPLEFT, HTCAPTION},        {2, 19, HTTOPLEFT, HTCAPTION},
            {19, 2, HTTOPLEFT, HTCAPTION},       {2, 190, HTBOTTOMLEFT, HTCLIENT},
            {298, 2, HTTOPRIGHT, HTCAPTION},     {298, 198, HTBOTTOMRIGHT, HTCLIENT},
            {2, 100, HTLEFT, HTCLIENT},          {297, 100, HTRIGHT, HTCLIENT},
            {150, 2, HTTOP, HTCAPTION},          {150, 197, HTBOTTOM, HTCLIENT},
            {8, 8, HTSYSMENU, HTCAPTION},        {150, 10, HTCAPTION, HTCAPTION},
            {150, 100, HTCLIENT, HTCLIENT},
        };
        for (const Case& c : cases)
            EXPECT_EQ(HitAt(dialog, c.x, c.y), resize ? c.withResize : c.without)
                << "resize " << resize << " at " << c.x << "," << c.y;
        // The bar: close at the right, maximise left of it (SysBtnRight 6, SysBtnTop 3).
        EXPECT_EQ(HitAt(dialog, 300 - 6 - 8, 8), HTCLOSE);
        EXPECT_EQ(HitAt(dialog, 300 - 6 - 16 - 1 - 9, 8), HTMAXBUTTON);
        if (resize) {
            // A maximised window gives up its resize edges and the system-menu spot: the three
            // points below answer as they do with Resize=0, although the skin still says 1.
            dialog.ShowWindow(SW_MAXIMIZE);
            ASSERT_TRUE(dialog.IsZoomed());
            EXPECT_EQ(HitAt(dialog, 1, 1), HTCAPTION);
            EXPECT_EQ(HitAt(dialog, 8, 8), HTCAPTION);
            EXPECT_EQ(HitAt(dialog, 2, 100), HTCLIENT);
        }
        dialog.DestroyWindow();
    }
}

TEST_F(SkinDialogTest, ButtonBarPressDragAndRelease)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    // With the window at the screen's origin, window and screen coordinates are the same, and the
    // lambda below can use bar positions as they are.
    dialog.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    CSysButtonBar& bar = dialog.GetButtonBar();
    RECT r{};
    bar.GetBarRect(&r);
    // The bar is laid out from the right edge: it ends at 200 - 6 = 194 and, holding one 16-wide
    // button, begins at 178.
    EXPECT_EQ(r.right, 200 - 6);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right - r.left, 16);
    const int cx = r.left + 4;
    const int cy = r.top + 4;
    // Mimics how the system delivers non-client mouse input: the point is hit-tested first and the
    // code travels in wParam with the message.
    auto nc = [&](UINT message, int x, int y) {
        const LPARAM at = MAKELPARAM(x, y);  // the window sits at the screen's origin
        const WPARAM hit = WPARAM(dialog.SendMessage(WM_NCHITTEST, 0, at));
        dialog.SendMessage(message, hit, at);
    };
    // Empties the queue of WM_COMMAND and tells whether the close command was among them. Removing
    // the messages matters, as a later call must see just what was posted since. The message is
    // compared again because PeekMessage can return WM_QUIT whatever the filter.
    auto closePosted = [&] {
        MSG msg;
        bool found = false;
        while (::PeekMessage(&msg, dialog.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            found = found || (msg.message == WM_COMMAND && LOWORD(msg.wParam) == CSkinDialog::kCloseCommand);
        return found;
    };
    nc(WM_NCMOUSEMOVE, cx, cy);
    EXPECT_EQ(bar.GetState(0), CSysButtonBar::kHover);
    nc(WM_NCLBUTTONDOWN, cx, cy);
    EXPECT_EQ(bar.GetState(0), CSysButtonBar::kPressed);
    // Dragging off a pressed button lifts it, and letting go out there posts nothing, so a press
    // can be taken back.
    nc(WM_NCMOUSEMOVE, 60, 50);
    EXPECT_EQ(bar.GetState(0), CSysButtonBar::kNormal);
    nc(WM_NCLBUTTONUP, 60, 50);
    EXPECT_FALSE(closePosted());
    nc(WM_NCLBUTTONDOWN, cx, cy);
    nc(WM_NCLBUTTONUP, cx, cy);
    // The release leaves the button normal, not hovered, though the pointer is still over it;
    // hover needs another mouse move.
    EXPECT_EQ(bar.GetState(0), CSysButtonBar::kNormal);
    EXPECT_TRUE(closePosted());
    // An index with no button behind it gives -1, not one of the states.
    EXPECT_EQ(bar.GetState(5), -1);

    // Fifteen buttons at most.
    CSysButtonBar full;
    int added = 0;
    // AddButton's result is summed, so the total is the number of accepted buttons: the sixteenth
    // try adds 0.
    for (int i = 0; i < 16; ++i)
        added += full.AddButton(100 + i, "KQDLG_Test", "titleclose", nullptr, HTCLOSE);
    EXPECT_EQ(added, 15);
    EXPECT_FALSE(full.AddButton(200, "KQDLG_Test", "nosuchkey", nullptr, HTCLOSE));
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, CaptionButtonsShowTheFrameOfTheirState)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
    CSysButtonBar& bar = dialog.GetButtonBar();
    RECT r{};
    bar.GetBarRect(&r);
    // The middle of the 16 x 14 button, away from its edges.
    const int cx = r.left + 8, cy = r.top + 7;
    // Paints at once and returns the pixel at the button's middle. UpdateWindow is needed because
    // Invalidate alone leaves the painting for later, and the old picture would be read. The
    // COLORREF is turned round to 0x00RRGGBB to compare with the frame table.
    auto shown = [&] {
        dialog.Invalidate(FALSE);
        dialog.UpdateWindow();
        HDC dc = ::GetDC(dialog.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, cx, cy);
        ::ReleaseDC(dialog.GetSafeHwnd(), dc);
        return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    };
    for (int state : {CSysButtonBar::kNormal, CSysButtonBar::kHover, CSysButtonBar::kPressed, CSysButtonBar::kDisabled}) {
        bar.SetState(state, 0);
        EXPECT_EQ(shown(), kCloseFrames[state]) << "state " << state;
    }
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, CloseCommandClosesAndMaximiseToggles)
{
    // The restore picture is given in the "number, file" form of the comma rule. The maximise keys
    // stand in the dialog's own section, so they apply to this skin name alone.
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\ntitlerestore=1, restore.bmp\n"
              "[KQDLG_Test]\nusetitlemax=1\ntitlemax=max.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.ShowWindow(SW_SHOW);
    // The restore picture belongs to the maximise button and adds no third one.
    EXPECT_EQ(dialog.GetButtonBar().GetCount(), 2);
    dialog.SendMessage(WM_COMMAND, CSkinDialog::kMaxCommand, 0);
    EXPECT_TRUE(dialog.IsZoomed());
    // Double click on the caption restores.
    dialog.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 10));
    EXPECT_FALSE(dialog.IsZoomed());
    HWND hwnd = dialog.GetSafeHwnd();
    // The command does not destroy the window; it posts WM_CLOSE. The loop below takes that
    // message out without dispatching it, so the window lives until DestroyWindow.
    dialog.SendMessage(WM_COMMAND, CSkinDialog::kCloseCommand, 0);
    MSG msg;
    bool closeSeen = false;
    while (::PeekMessage(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        closeSeen = closeSeen || msg.message == WM_CLOSE;
    EXPECT_TRUE(closeSeen);
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, DoubleClickWithoutTitleMaxDoesNothing)
{
    // Without usetitlemax the dialog has no maximise button, and both other ways to maximise, the
    // double click and the command, are ignored as well.
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.ShowWindow(SW_SHOW);
    dialog.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 10));
    dialog.SendMessage(WM_COMMAND, CSkinDialog::kMaxCommand, 0);
    EXPECT_FALSE(dialog.IsZoomed());
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, RegionKeepsCornerNotchesAndRightCornersAreFlush)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.SetWindowPos(nullptr, 0, 0, 120, 90, SWP_NOZORDER);
    // This region belongs to the caller and is deleted below, unlike the handle from
    // GetFrameRegion, which stays with the dialog or the cache.
    HRGN region = dialog.GetWindowRegion();
    ASSERT_NE(region, nullptr);
    // Pairs of points on either side of each notch. The background's notch covers 3 x 3 pixels and
    // keeps that size in a 120 x 90 window: at the right it starts at 120 - 3 = 117, so 117,2 is
    // outside and 116,3 inside.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {0, 0, false},   {2, 2, false},  {3, 3, true},   {3, 0, true},   {119, 0, false}, {117, 2, false},
        {116, 3, true},  {119, 3, true}, {0, 89, false}, {119, 89, false}, {116, 86, true}, {60, 45, true},
        {60, 0, true},   {0, 45, true},  {119, 45, true}, {60, 89, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(region, c.x, c.y) != 0, c.inside) << c.x << "," << c.y;
    DeleteObject(region);
    // A second dialog of the same background shares the cached region.
    CTestSkinDialog other("Test");
    ASSERT_TRUE(other.Make());
    // The same handle is shared although the other dialog was never sized to 120 x 90, so the
    // cached region does not depend on the window's size.
    EXPECT_EQ(other.GetFrameRegion(), dialog.GetFrameRegion());
    other.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, HideShowMessage)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.ShowWindow(SW_SHOW);
    // The tag in dwData is the whole request; no data block goes with it.
    auto send = [&](ULONG_PTR tag) {
        COPYDATASTRUCT data{};
        data.dwData = tag;
        return dialog.SendMessage(WM_COPYDATA, 0, LPARAM(&data));
    };
    EXPECT_EQ(send(0xEBEBEB00), 1);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // This tag is answered with 1 but changes nothing visible, and it does not disturb what the
    // hide tag remembered: the show tag after it still brings the dialog back.
    EXPECT_EQ(send(0xEBEBEB02), 1);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(send(0xEBEBEB01), 1);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // An unknown tag is answered with 0.
    EXPECT_EQ(send(0xEBEBEC01), 0);
    // Hidden while invisible: the show tag leaves it hidden.
    dialog.ShowWindow(SW_HIDE);
    send(0xEBEBEB00);
    send(0xEBEBEB01);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
}

TEST_F(SkinDialogTest, CaptionDragMovesTheDialog)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.SetWindowPos(nullptr, 40, 30, 200, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Dispatches what is waiting for any window of the thread. The limit of 1000 keeps a message
    // that comes back again and again from hanging the test.
    auto pump = [] {
        MSG msg;
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    };
    // Screen point 100,38 is 60,8 in the window: on the caption and left of the close button. The
    // press is pumped by itself so that it is handled before the pointer moves.
    InputMouseMove(100, 38);
    InputMouseButton(VK_LBUTTON, TRUE);
    pump();
    InputMouseMove(150, 88);
    InputMouseButton(VK_LBUTTON, FALSE);
    pump();
    RECT w{};
    dialog.GetWindowRect(&w);
    // The pointer went 50 right and 50 down, so the origin goes from 40,30 to 90,80.
    EXPECT_EQ(w.left, 90);
    EXPECT_EQ(w.top, 80);
    dialog.DestroyWindow();
}

// The dialog as drawn: the background's border band and light middle, the title on the caption,
// the close and maximise buttons in their first frames, and the label.
TEST_F(SkinDialogTest, Screenshot)
{
    WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nusetitlemax=1\ntitlemax=max.bmp\n"
              "[KQDLG_Test]\ntitle=Skinned dialog\n");
    CTestSkinDialog dialog("Test");
    ASSERT_TRUE(dialog.Make());
    dialog.SetWindowPos(nullptr, 10, 10, 240, 120, SWP_NOZORDER | SWP_SHOWWINDOW);
    dialog.UpdateWindow();
    const std::string path = m_dir.File("skin_dialog.png");
    ASSERT_TRUE(SaveWindowPng(dialog.GetSafeHwnd(), path.c_str()));
    // The picture lies in the test's temporary folder; setting the variable keeps a copy for
    // looking at.
    if (const char* keep = std::getenv("TORVA_KEEP_PNG"))
        std::filesystem::copy_file(path, std::string(keep) + "/skin_dialog.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // Takes the window's position once and reads from the screen, so it has to come after the
    // painting and the window must not move afterwards.
    CWindowPixels shot(dialog.GetSafeHwnd());
    EXPECT_EQ(shot.At(4, 60), 0x00203060u) << "the left border";
    EXPECT_EQ(shot.At(120, 100), 0x00D0D8E8u) << "the middle";
    // Tall enough to hold the buttons whole: they start at 3 and are 14 high, ending at 17.
    const RECT caption{0, 0, 240, 20};
    auto is = [](DWORD colour) { return [colour](DWORD rgb) { return rgb == colour; }; };
    EXPECT_EQ(shot.Count(caption, is(kCloseFrames[0])), 16 * 14) << "the close button, whole";
    EXPECT_EQ(shot.Count(caption, is(kMaxFrames[0])), 18 * 14) << "the maximise button, whole";
    auto light = [](DWORD rgb) { return ((rgb >> 16) & 255) > 180 && ((rgb >> 8) & 255) > 180 && (rgb & 255) > 180; };
    // The area stops at 190, short of the maximise button, which starts at 240 - 6 - 16 - 1 - 18 =
    // 199. Glyph shapes depend on the font, so a lower bound is checked, not an exact count.
    EXPECT_GT(shot.Count(RECT{40, 0, 190, 20}, light), 30) << "the title";
    RECT label{};
    ::GetWindowRect(::GetDlgItem(dialog.GetSafeHwnd(), 1001), &label);
    // GetWindowRect gives the label in screen coordinates, while Count wants them relative to the
    // window.
    RECT window{};
    dialog.GetWindowRect(&window);
    ::OffsetRect(&label, -window.left, -window.top);
    // Text is recognised as whatever differs from the background's middle colour.
    EXPECT_GT(shot.Count(label, [](DWORD rgb) { return rgb != 0x00D0D8E8u; }), 10) << "the label's text";
    dialog.DestroyWindow();
}
