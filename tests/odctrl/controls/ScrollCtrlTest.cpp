// The scroll canvas: its steps, scrolling by notices and the wheel, and the routing of its bar
// calls to its own bars or to a container's skinned ones.

#include "odctrl/controls/ODScrollCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"

#include <gtest/gtest.h>

namespace {

class ScrollCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    CWnd m_parent;
};

TEST_F(ScrollCtrlTest, ZeroStepsComeFromTheCanvas)
{
    CODScrollCtrl canvas;
    canvas.SetScrollSizes(MM_TEXT, SIZE{100, 0}, SIZE{0, 0}, SIZE{0, 0});
    int mode = 0;
    SIZE total{}, page{}, line{};
    canvas.GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(mode, MM_TEXT);
    EXPECT_EQ(page.cx, 10);
    EXPECT_EQ(page.cy, 0);
    EXPECT_EQ(line.cx, 1);
    EXPECT_EQ(line.cy, 0);
}

TEST_F(ScrollCtrlTest, NoticesScrollWithinTheLimit)
{
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 100}, &m_parent, 3));
    canvas.SetScrollSizes(MM_TEXT, SIZE{100, 1000}, SIZE{0, 50}, SIZE{0, 20});
    const int limit = canvas.GetScrollLimit(SB_VERT);
    EXPECT_GT(limit, 0);
    struct Step {
        int code, pos, expect;
    } steps[] = {{SB_LINEDOWN, 0, 20}, {SB_PAGEDOWN, 0, 70}, {SB_LINEUP, 0, 50}, {SB_THUMBTRACK, 300, 300},
                 {SB_BOTTOM, 0, limit}, {SB_PAGEDOWN, 0, limit}, {SB_TOP, 0, 0}, {SB_PAGEUP, 0, 0}};
    for (const Step& s : steps) {
        canvas.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.pos), 0);
        EXPECT_EQ(canvas.GetScrollPos(SB_VERT), s.expect) << s.code;
    }
}

TEST_F(ScrollCtrlTest, AWheelNotchIsCappedAtThePageStep)
{
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 100}, &m_parent, 3));
    canvas.SetScrollSizes(MM_TEXT, SIZE{100, 1000}, SIZE{0, 50}, SIZE{0, 20});
    ASSERT_EQ(CODScrollCtrl::GetMouseScrollLines(), 3);
    canvas.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(canvas.GetScrollPos(SB_VERT), 50);
    canvas.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WORD(-120)), 0);
    EXPECT_EQ(canvas.GetScrollPos(SB_VERT), 50);
    canvas.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(canvas.GetScrollPos(SB_VERT), 0);
}

TEST_F(ScrollCtrlTest, InsideAContainerTheBarCallsGoToItsSkinnedBars)
{
    CSBContainerWnd box;
    ASSERT_TRUE(box.Create(RECT{0, 0, 100, 100}, &m_parent, 4, WS_CHILD | WS_VISIBLE));
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 87, 87}, &box, 5));
    box.SetClient(&canvas);
    EXPECT_TRUE(canvas.IsSBContainer());
    EXPECT_EQ(canvas.GetScrollBarCtrl(SB_VERT), box.GetScrollBar(SB_VERT));
    EXPECT_EQ(canvas.GetScrollBarThickness(SB_VERT), box.GetVertWidth());
    canvas.SetScrollSizes(MM_TEXT, SIZE{50, 500}, SIZE{0, 0}, SIZE{0, 0});
    EXPECT_TRUE(box.IsVertVisible());
    EXPECT_FALSE(box.IsHorzVisible());
    int lo = -1, hi = -1;
    box.GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 499);
    // A notice of the container's bar reaches the canvas and moves the container's bar.
    box.GetScrollBar(SB_VERT)->SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(box.GetScrollPos(SB_VERT), canvas.GetScrollLimit(SB_VERT));
    // A canvas that fits hides the container's bar, and the canvas takes the freed strip.
    canvas.SetScrollSizes(MM_TEXT, SIZE{50, 50}, SIZE{0, 0}, SIZE{0, 0});
    EXPECT_FALSE(box.IsVertVisible());
    RECT rc{};
    canvas.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(canvas.GetScrollBarThickness(7), 0);
}

}  // namespace

#include "odctrl/controls/ODScrollView.h"

namespace {

TEST_F(ScrollCtrlTest, TheViewMakesItsCanvasAtTheFirstInitialUpdate)
{
    CODScrollView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | 0x0042, RECT{0, 0, 200, 150},
                              &m_parent, 6));
    EXPECT_EQ(view.GetCtrlStyle(), DWORD(0x0042));
    view.MoveWindow(0, 0, 220, 160, TRUE);  // before the update: nothing to move
    EXPECT_EQ(view.GetContainer()->GetSafeHwnd(), nullptr);
    view.OnInitialUpdate();
    CODScrollCtrl* canvas = view.GetScrollCtrl();
    ASSERT_NE(canvas->GetSafeHwnd(), nullptr);
    EXPECT_EQ(canvas->GetStyle() & 0xFFFF, DWORD(0x0042));
    EXPECT_EQ(canvas->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    EXPECT_TRUE(canvas->IsSBContainer());
    view.OnInitialUpdate();  // a second one makes nothing
    view.SetScrollSizes(MM_TEXT, SIZE{100, 900}, SIZE{0, 0}, SIZE{0, 0});
    EXPECT_TRUE(view.GetContainer()->IsVertVisible());
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(220, 160));
    RECT rc{}, inner{};
    view.GetClientRect(&rc);
    view.GetContainer()->GetClientRect(&inner);
    EXPECT_GT(rc.right, 200);
    EXPECT_EQ(inner.right, rc.right);
    EXPECT_EQ(inner.bottom, rc.bottom);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 0);
    view.ScrollToPosition(POINT{0, 10000});
    EXPECT_EQ(view.GetScrollPos(SB_VERT), view.GetScrollLimit(SB_VERT));
}

}  // namespace
