// The scroll-bar container: where its bars, client and size box go, what it passes on to the
// client and to its parent, and its skin.

#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Records what reaches it.
class CRecorder : public CWnd {
public:
    // Messages in the order they arrived. A WM_NOTIFY's lParam points at the sender's header,
    // which may be gone by the time a test looks, so the tests read only the message number there.
    std::vector<MSG> got;

protected:
    // Records first and then hands the message on, so the window still behaves as a plain CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_MOUSEWHEEL || message == WM_COMMAND ||
            message == WM_NOTIFY)
            got.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// RECT has no operator==, so the tests compare through this; googletest finds PrintTo beside it
// and prints the four edges when a comparison fails.
struct Box {
    LONG l, t, r, b;
    bool operator==(const Box& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
void PrintTo(const Box& b, std::ostream* os)
{
    *os << "(" << b.l << ", " << b.t << ", " << b.r << ", " << b.b << ")";
}
Box B(const RECT& r)
{
    return Box{r.left, r.top, r.right, r.bottom};
}

// GetWindowRect answers in screen coordinates; ScreenToClient shifts both corners, so the result
// compares directly with the layout tables, wherever the parent stands.
RECT ChildRect(CWnd& parent, CWnd& child)
{
    RECT r{};
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

class SBContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skin belongs to the class, not to one container, so it is reset before and after
        // each test; a size left by a theme would upset the 13 pixel bars expected elsewhere.
        CSBContainerWnd::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CSBContainerWnd::ResetClassSkin();
    }
    // A 100 x 100 container holding a recorder, laid out once.
    void Make(CSBContainerWnd& box, DWORD exStyle = 0)
    {
        // Made 80 x 80 on purpose: the move to 100 x 100 at the end is then a real size change,
        // and it comes after the style and the client are set, so the layout sees both.
        ASSERT_TRUE(box.Create(RECT{10, 10, 90, 90}, &m_parent, 5, WS_CHILD | WS_VISIBLE));
        if (exStyle != 0)
            box.ModifyStyleEx(0, exStyle);
        ASSERT_TRUE(m_client.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                      box.GetSafeHwnd(), HMENU(INT_PTR(9))));
        box.SetClient(&m_client);
        box.MoveWindow(10, 10, 100, 100, TRUE);
    }

    CRecorder m_parent;
    CRecorder m_client;
};

TEST(SBContainerLoader, TheLoaderJoinsItsSlot)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_SBCONTAINER), &CSBContainerWnd::LoadSkin);
}

TEST_F(SBContainerTest, LayoutTableForRightAndLeftBars)
{
    // All rows are for a 100 x 100 container with bars 13 thick, so the inner edge is 100 - 13 =
    // 87. With both bars each stops short of the corner, which the size box fills; a lone bar runs
    // the full length and the size box is empty.
    struct Case {
        DWORD exStyle;
        BOOL horz, vert;
        RECT horzRect, vertRect, client, box;
    } cases[] = {
        {0, TRUE, TRUE, {0, 87, 87, 100}, {87, 0, 100, 87}, {0, 0, 87, 87}, {87, 87, 100, 100}},
        {WS_EX_LEFTSCROLLBAR, TRUE, TRUE, {13, 87, 100, 100}, {0, 0, 13, 87}, {13, 0, 100, 87}, {0, 87, 13, 100}},
        {0, FALSE, TRUE, {}, {87, 0, 100, 100}, {0, 0, 87, 100}, {}},
        {0, TRUE, FALSE, {0, 87, 100, 100}, {}, {0, 0, 100, 87}, {}},
        {0, FALSE, FALSE, {}, {}, {0, 0, 100, 100}, {}},
    };
    for (const Case& c : cases) {
        CSBContainerWnd box;
        Make(box, c.exStyle);
        EXPECT_TRUE(ODHasWindowProp(box.GetSafeHwnd(), "SBContainer", OD_TYPE_SBCONTAINER));
        // Both bars are hidden first, so a row doesn't depend on what a new container shows. No
        // resize follows before the checks: ShowScrollBar itself has to redo the layout.
        box.ShowScrollBar(SB_BOTH, FALSE);
        box.ShowScrollBar(SB_HORZ, c.horz);
        box.ShowScrollBar(SB_VERT, c.vert);
        EXPECT_EQ(box.IsHorzVisible(), c.horz);
        EXPECT_EQ(box.IsVertVisible(), c.vert);
        // A hidden bar's place is not compared; its rectangle in the table is just left empty.
        if (c.horz) {
            EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_HORZ))), B(c.horzRect));
        }
        if (c.vert) {
            EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_VERT))), B(c.vertRect));
        }
        EXPECT_EQ(B(ChildRect(box, m_client)), B(c.client));
        EXPECT_EQ(B(box.GetSizeBoxRect()), B(c.box));
        // A resize keeps the same arrangement.
        box.MoveWindow(10, 10, 120, 110, TRUE);
        RECT client = ChildRect(box, m_client);
        // The bars keep their thickness, so the client takes the whole growth: in the first row 87
        // x 87 becomes 107 x 97.
        EXPECT_EQ(client.right - client.left, c.client.right - c.client.left + 20);
        EXPECT_EQ(client.bottom - client.top, c.client.bottom - c.client.top + 10);
        // The client's window is a child of the container's. It has to be gone before the next
        // round, because m_client is used again and a CWnd holds one window at a time.
        box.DestroyWindow();
        m_client.DestroyWindow();
    }
    // 2 is SB_CTL, which names neither bar; the container asked here has no window at all.
    EXPECT_EQ(CSBContainerWnd().GetScrollBar(2), nullptr);
}

TEST_F(SBContainerTest, ADestroyedClientStopsTheLayout)
{
    CSBContainerWnd box;
    Make(box);
    // The bar stands at (87, 0, 100, 87). Had the layout gone on after the client's end, the
    // resize to 150 x 150 would have moved it to (137, 0, 150, 137).
    const RECT vert = ChildRect(box, *box.GetScrollBar(SB_VERT));
    m_client.DestroyWindow();
    box.MoveWindow(10, 10, 150, 150, TRUE);
    EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_VERT))), B(vert));
}

// The client's owner may free it, window first, before the container: the container then passes
// nothing on and lays nothing out until a new client is set, which it then fits.
TEST_F(SBContainerTest, AClientFreedBeforeTheContainerIsNotReachedAgain)
{
    CSBContainerWnd box;
    Make(box);
    // Takes the place of m_client, whose window stays alive inside the container; m_client must
    // therefore hear nothing until it is set again.
    auto* gone = new CRecorder();
    ASSERT_TRUE(gone->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, box.GetSafeHwnd(),
                               HMENU(INT_PTR(8))));
    box.SetClient(gone);
    // Kept now, since the object can't be asked once it is deleted; the notice below is sent in
    // this handle's name.
    const HWND goneHwnd = gone->GetSafeHwnd();
    gone->DestroyWindow();
    delete gone;
    const RECT vert = ChildRect(box, *box.GetScrollBar(SB_VERT));
    box.MoveWindow(10, 10, 150, 150, TRUE);
    EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_VERT))), B(vert)) << "no layout";
    EXPECT_TRUE(box.ShowScrollBar(SB_HORZ, FALSE));
    EXPECT_FALSE(box.IsHorzVisible());
    box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    box.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    NMHDR header{goneHwnd, 8, UINT(-2)};
    box.SendMessage(WM_NOTIFY, 8, LPARAM(&header));
    EXPECT_TRUE(m_client.got.empty());
    // Only WM_NOTIFY is ruled out: the check leaves open whether other messages sent above reach
    // the parent.
    for (const MSG& m : m_parent.got)
        EXPECT_NE(m.message, UINT(WM_NOTIFY)) << "a dead client's notice is not passed on";

    box.SetClient(&m_client);
    box.MoveWindow(10, 10, 100, 100, TRUE);
    // The horizontal bar was hidden while there was no client and stays so: the client gets the
    // full height of 100, and only the vertical bar's 13 come off its width.
    EXPECT_EQ(B(ChildRect(box, m_client)), (Box{0, 0, 87, 100}));
    box.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    ASSERT_EQ(m_client.got.size(), 1u);
    EXPECT_EQ(m_client.got[0].message, UINT(WM_VSCROLL));
}

// A client set before its window exists, or whose window is destroyed and made again on the
// same object, is laid out and hears its bars once it has the window.
TEST_F(SBContainerTest, AClientWhoseWindowComesLaterIsLaidOutAndReached)
{
    CSBContainerWnd box;
    ASSERT_TRUE(box.Create(RECT{10, 10, 90, 90}, &m_parent, 5, WS_CHILD | WS_VISIBLE));
    box.SetClient(&m_client);
    // Round 0 creates the window after SetClient; round 1 creates it again on the same object with
    // no second SetClient, so the container must look up the client's current window each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_client.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                      box.GetSafeHwnd(), HMENU(INT_PTR(9))));
        // The width grows by 10 per round so that round 1 is a size change too; the vertical bar
        // then starts at 97 instead of 87.
        box.MoveWindow(10, 10, 100 + 10 * round, 100, TRUE);
        EXPECT_EQ(B(ChildRect(box, m_client)), (Box{0, 0, 87 + 10 * round, 87}));
        EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_VERT))), (Box{87 + 10 * round, 0, 100 + 10 * round, 87}));
        m_client.got.clear();
        box.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), TRUE);
        NMHDR header{m_client.GetSafeHwnd(), 9, UINT(-2)};
        m_parent.got.clear();
        box.SendMessage(WM_NOTIFY, 9, LPARAM(&header));
        // Two, not three: the client gets the scroll and the wheel, while its own notice goes only
        // to the parent.
        ASSERT_EQ(m_client.got.size(), 2u);
        EXPECT_EQ(m_client.got[0].message, UINT(WM_VSCROLL));
        EXPECT_EQ(m_client.got[1].message, UINT(WM_MOUSEWHEEL));
        ASSERT_EQ(m_parent.got.size(), 1u);
        EXPECT_EQ(m_parent.got[0].message, UINT(WM_NOTIFY));
        m_client.DestroyWindow();
    }
}

TEST_F(SBContainerTest, BarNoticesGoToTheClientAndItsCommandsToTheParent)
{
    CSBContainerWnd box;
    Make(box);
    box.SetScrollRange(SB_VERT, 0, 99, TRUE);
    box.SetScrollPos(SB_VERT, 30, TRUE);
    EXPECT_EQ(box.GetScrollPos(SB_VERT), 30);
    EXPECT_EQ(box.GetScrollPos(7), 0);
    EXPECT_FALSE(box.SetScrollRange(7, 0, 5, TRUE));
    // End on the bar sends its notice to the container, which must hand it to the client. The
    // value is the last position, not the range's end: 99 - 10 + 1 = 90 with a page of 10.
    box.GetScrollBar(SB_VERT)->SendMessage(WM_KEYDOWN, VK_END, 0);
    ASSERT_EQ(m_client.got.size(), 1u);
    EXPECT_EQ(m_client.got[0].message, UINT(WM_VSCROLL));
    EXPECT_EQ(LOWORD(m_client.got[0].wParam), SB_BOTTOM);
    EXPECT_EQ(HIWORD(m_client.got[0].wParam), 90);
    // A scroll bar control would normally put its handle here; 0 is what a window's own built-in
    // bars send, so the client can handle both alike.
    EXPECT_EQ(m_client.got[0].lParam, 0);

    // Sent the way a control reports to its parent, which here is the container: id 9 in the low
    // word, code 1 in the high word, the control's handle in lParam.
    m_client.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(9, 1), LPARAM(m_client.GetSafeHwnd()));
    NMHDR header{m_client.GetSafeHwnd(), 9, UINT(-2)};
    box.SendMessage(WM_NOTIFY, 9, LPARAM(&header));
    // Exactly two, so the scroll notice from the bar did not reach the parent as well.
    ASSERT_EQ(m_parent.got.size(), 2u);
    EXPECT_EQ(m_parent.got[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(m_parent.got[0].wParam, MAKEWPARAM(9, 1));
    EXPECT_EQ(m_parent.got[1].message, UINT(WM_NOTIFY));
}

// Switching the client's redraw off and on again leaves the bars as they were: a hidden bar
// stays hidden (WM_SETREDRAW on gives a window WS_VISIBLE back), a shown one is shown.
TEST_F(SBContainerTest, RedrawOnLeavesAHiddenBarHidden)
{
    CSBContainerWnd box;
    ASSERT_TRUE(box.Create(RECT{10, 10, 110, 110}, &m_parent, 5, WS_CHILD | WS_VISIBLE));
    // A CODNcMgrWnd instead of the recorder, since its SetRedraw is what has to act on the
    // container's bars.
    CODNcMgrWnd client;
    ASSERT_TRUE(client.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                box.GetSafeHwnd(), HMENU(INT_PTR(9))));
    box.SetClient(&client);
    box.ShowScrollBar(SB_HORZ, FALSE);
    box.ShowScrollBar(SB_VERT, TRUE);
    client.SetRedraw(FALSE);
    EXPECT_FALSE(box.IsVertVisible()) << "frozen";
    client.SetRedraw(TRUE);
    EXPECT_FALSE(box.IsHorzVisible());
    EXPECT_TRUE(box.IsVertVisible());
    // Hidden while frozen: still hidden after.
    client.SetRedraw(FALSE);
    // The request comes while the bar is already out of sight, so the container must remember it;
    // restoring the state from before the freeze would bring the bar back.
    box.ShowScrollBar(SB_VERT, FALSE);
    client.SetRedraw(TRUE);
    EXPECT_FALSE(box.IsVertVisible());
    EXPECT_FALSE(box.IsHorzVisible());
    client.DestroyWindow();
}

TEST_F(SBContainerTest, TheWheelGoesToTheClientUnlessCtrlOrShiftIsHeld)
{
    CSBContainerWnd box;
    Make(box);
    EXPECT_EQ(box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), TRUE);
    box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WORD(-120)), 0);
    // Only the first, plain turn arrived. TRUE above is the container's answer for a turn it
    // passed on; the answers to the other two are not checked.
    ASSERT_EQ(m_client.got.size(), 1u);
    EXPECT_EQ(m_client.got[0].message, UINT(WM_MOUSEWHEEL));
}

TEST_F(SBContainerTest, AThemesScrollSizeSizesBarsArrowsAndTheSheetLayout)
{
    CSkinFolder folder("[SBContainer]\r\nScrollSize=17\r\nScrollImageID=101\r\nMinSliderSize=12\r\n");
    // Has to come before ODCtrlInit, so that the loader is in its slot when the theme is read.
    ODRegisterSkinLoader(OD_SKIN_SBCONTAINER, &CSBContainerWnd::LoadSkin);
    ASSERT_TRUE(ODCtrlInit(folder.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(CSBContainerWnd::GetClassScrollSize(), 17);
    {
        // The inner block ends the container's life before ODCtrlExit closes the theme its bars
        // draw from.
        CSBContainerWnd box;
        Make(box);
        EXPECT_EQ(box.GetVertWidth(), 17);
        EXPECT_EQ(box.GetHorzHeight(), 17);
        // 100 - 17 = 83, where the default 13 would give 87.
        EXPECT_EQ(B(ChildRect(box, *box.GetScrollBar(SB_VERT))), (Box{83, 0, 100, 83}));
        CODScrollBarCtrl* bar = box.GetScrollBar(SB_VERT);
        EXPECT_TRUE(bar->HasSkinImage());
        EXPECT_TRUE(box.GetScrollBar(SB_HORZ)->HasSkinImage());
        RECT arrow{};
        bar->GetArrowRect(0, &arrow);
        EXPECT_EQ(arrow.bottom - arrow.top, 17);
        EXPECT_EQ(bar->GetSprite(24 + 1).left, 17);  // layout (17, 17, 17, 17)
        // Sprite 0 lies after four arrows in the sheet, 4 * 17 = 68; at a layout of 13 it would be
        // at 52.
        EXPECT_EQ(bar->GetSprite(0).left, 68);
        box.DestroyWindow();
        m_client.DestroyWindow();
    }
    ODCtrlExit();
}

}  // namespace
