// The scroll canvas: its steps, scrolling by notices and the wheel, and the routing of its bar
// calls to its own bars or to a container's skinned ones.

#include "odctrl/controls/ODAutoScrollWnd.h"
#include "odctrl/controls/ODScrollCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/View.h"
#include "host/afx/WinApp.h"
#include "host/user/input.h"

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

// Dragging the thumb of a canvas taller than 32767 pixels: the notices carry 16 bits of the place,
// the canvas takes the bar's 32-bit track position.
TEST_F(ScrollCtrlTest, DraggingTheThumbPast32767ScrollsToTheThumb)
{
    CSBContainerWnd box;
    ASSERT_TRUE(box.Create(RECT{0, 0, 100, 200}, &m_parent, 4, WS_CHILD | WS_VISIBLE));
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 87, 200}, &box, 5));
    box.SetClient(&canvas);
    canvas.SetScrollSizes(MM_TEXT, SIZE{50, 100000}, SIZE{0, 0}, SIZE{0, 0});
    CODScrollBarCtrl* bar = box.GetScrollBar(SB_VERT);
    ASSERT_TRUE(bar->IsBarVisible());
    RECT thumb{}, client{};
    bar->GetThumbRect(&thumb, FALSE);
    bar->GetClientRect(&client);
    POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    bar->ClientToScreen(&grab);
    InputMouseMove(grab.x, grab.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    for (int dy : {40, 80, 130, 190}) {
        InputMouseMove(grab.x, grab.y + dy);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        EXPECT_EQ(canvas.GetScrollPos(SB_VERT), bar->GetTrackPos()) << dy;
    }
    InputMouseButton(VK_LBUTTON, FALSE);
    EXPECT_GT(bar->GetTrackPos(), 32767);
    EXPECT_EQ(canvas.GetScrollPos(SB_VERT), canvas.GetScrollLimit(SB_VERT));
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

// The view is a view: the owner's WM_INITIALUPDATE makes its canvas.
TEST_F(ScrollCtrlTest, TheViewAnswersTheInitialUpdateMessage)
{
    CODScrollView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, &m_parent, 6));
    view.SendMessage(WM_INITIALUPDATE, 0, 0);
    EXPECT_TRUE(view.IsInitialized());
    EXPECT_NE(view.GetScrollCtrl()->GetSafeHwnd(), nullptr);
}

}  // namespace

namespace {

SIZE WindowSize(const CWnd& wnd)
{
    RECT rc{};
    wnd.GetWindowRect(&rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

}  // namespace

// The outside adjustment adds a bar only where the canvas does not fit; the border adjustment
// never counts the client edge; scale-to-fit never needs bars.
TEST_F(ScrollCtrlTest, WindowRectAddsTheBarsTheCanvasNeeds)
{
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 200, 100}, &m_parent, 3));
    canvas.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL), edge = ::GetSystemMetrics(SM_CXEDGE);
    canvas.SetScrollSizes(MM_TEXT, SIZE{100, 1000}, SIZE{0, 0}, SIZE{0, 0});
    RECT rc{0, 0, 150, 80};
    canvas.CalcWindowRect(&rc, CWnd::adjustBorder);
    EXPECT_EQ(rc.right - rc.left, 150);
    rc = RECT{0, 0, 150, 80};
    canvas.CalcWindowRect(&rc, CWnd::adjustOutside);
    EXPECT_EQ(rc.right - rc.left, 150 + 2 * edge + bar);
    EXPECT_EQ(rc.bottom - rc.top, 80 + 2 * edge);
    canvas.SetScaleToFitSize(SIZE{100, 1000});
    rc = RECT{0, 0, 150, 80};
    canvas.CalcWindowRect(&rc, CWnd::adjustOutside);
    EXPECT_EQ(rc.right - rc.left, 150 + 2 * edge);
}

TEST_F(ScrollCtrlTest, ResizeParentToFitMovesTheParentByTheDifference)
{
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 100}, &m_parent, 3));
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    // A small canvas: the parent shrinks so the control's client area would be the canvas.
    canvas.SetScrollSizes(MM_TEXT, SIZE{150, 80}, SIZE{0, 0}, SIZE{0, 0});
    canvas.ResizeParentToFit(TRUE);
    EXPECT_EQ(WindowSize(m_parent).cx, 400 - 50);
    EXPECT_EQ(WindowSize(m_parent).cy, 400 - 20);
    // A tall canvas keeps the height and leaves room for the vertical bar.
    ASSERT_TRUE(m_parent.SetWindowPos(nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER));
    canvas.SetScrollSizes(MM_TEXT, SIZE{150, 1000}, SIZE{0, 0}, SIZE{0, 0});
    canvas.ResizeParentToFit(TRUE);
    EXPECT_EQ(WindowSize(m_parent).cx, 400 - 50 + bar);
    EXPECT_EQ(WindowSize(m_parent).cy, 400);
}

// The pan origin window: the inputs that end tracking, the middle button released near the
// anchor that does not, and the owner's middle click that takes the window down.
TEST_F(ScrollCtrlTest, PanOriginWindowEndsOnInputAndWithItsOwner)
{
    CODScrollCtrl canvas;
    ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 210, 110}, &m_parent, 3));
    auto* pan = new CODAutoScrollWnd(POINT{50, 40});
    ASSERT_TRUE(pan->Create(&canvas));
    canvas.SetAnchorWnd(pan);
    POINT anchor{50, 40};
    ::ClientToScreen(canvas.m_hWnd, &anchor);
    EXPECT_EQ(pan->GetAnchor().x, anchor.x);
    RECT rc{};
    pan->GetWindowRect(&rc);
    EXPECT_EQ(rc.left, anchor.x - 16);
    EXPECT_EQ(rc.right - rc.left, 32);
    EXPECT_EQ(::GetCapture(), pan->m_hWnd);

    MSG near{pan->m_hWnd, WM_MBUTTONUP, 0, MAKELPARAM(16, 16), 0, {}};
    EXPECT_TRUE(pan->PreTranslateMessage(&near));
    EXPECT_FALSE(pan->IsQuitting());
    MSG move{pan->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    EXPECT_FALSE(pan->PreTranslateMessage(&move));
    MSG far{pan->m_hWnd, WM_MBUTTONUP, 0, MAKELPARAM(300, 300), 0, {}};
    EXPECT_TRUE(pan->PreTranslateMessage(&far));
    EXPECT_TRUE(pan->IsQuitting());

    for (UINT ends : {UINT(WM_KEYDOWN), UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEWHEEL)}) {
        CODAutoScrollWnd other(POINT{0, 0});
        MSG msg{nullptr, ends, 0, 0, 0, {}};
        EXPECT_TRUE(other.PreTranslateMessage(&msg)) << ends;
        EXPECT_TRUE(other.IsQuitting()) << ends;
    }
    // Quitting: the tracking timer takes the window down and lets the capture go.
    pan->SendMessage(WM_TIMER, CODAutoScrollWnd::kTrackTimer, 0);
    EXPECT_EQ(pan->m_hWnd, nullptr);
    EXPECT_NE(::GetCapture(), canvas.m_hWnd);
    // The owner's next middle click deletes it.
    canvas.SendMessage(WM_MBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(canvas.GetAnchorWnd(), nullptr);
}
