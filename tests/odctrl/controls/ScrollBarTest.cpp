// The skinned scroll bar: its arithmetic and geometry, hit tests, held arrows on the manual clock,
// thumb dragging, wheel and keys, the notices its parent gets, its loader and its pictures.

#include "odctrl/controls/ODScrollBarCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/InputWalk.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Notice {
    UINT message;
    int code;
    int value;
    LPARAM lParam;
};

// A parent that records the scroll notices it gets.
class CRecordingParent : public CWnd {
public:
    std::vector<Notice> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            notices.push_back({message, int(LOWORD(wParam)), int(short(HIWORD(wParam))), lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Bar at (10, 10) in a parent at the screen origin: screen = client + 10.
constexpr int kAt = 10;

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODScrollBarCtrl::SetClassFixedSliderSize(-1);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODScrollBarCtrl::SetClassFixedSliderSize(-1);
    }
    // A vertical bar 16 x 200: arrows 18, track 164.
    void MakeVertical(CODScrollBarCtrl& bar, int width = 16, int height = 200)
    {
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{kAt, kAt, kAt + width, kAt + height}, &m_parent, 7));
    }
    void Click(int x, int y, BOOL down)
    {
        InputMouseMove(x + kAt, y + kAt);
        InputMouseButton(VK_LBUTTON, down);
        Pump();
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Notice& notice : m_parent.notices)
            n += notice.code == code;
        return n;
    }

    CRecordingParent m_parent;
};

TEST(ScrollBarLoader, TheLoaderJoinsItsSlotAndReadsTheFixedSliderSize)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_SCROLLBAR), &CODScrollBarCtrl::LoadSkin);
    CODScrollBarCtrl::SetClassFixedSliderSize(-1);
    ODRegisterSkinLoader(OD_SKIN_SCROLLBAR, &CODScrollBarCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    EXPECT_EQ(CODScrollBarCtrl::GetClassFixedSliderSize(), 20);
    {
        CODScrollBarCtrl bar;
        bar.SetScrollRange(0, 99, FALSE);
        EXPECT_EQ(bar.GetThumbMode(), CODScrollBarCtrl::THUMB_FIXED);
        EXPECT_EQ(bar.GetThumbValue(), 20);
    }
    ODCtrlExit();
    CODScrollBarCtrl::SetClassFixedSliderSize(-1);
}

TEST_F(ScrollBarTest, RangePageAndPositionsStayInsideTheRange)
{
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    EXPECT_TRUE(ODHasWindowProp(bar.GetSafeHwnd(), "ScrollBarEx", OD_TYPE_SCROLLBAR));
    bar.SetScrollRange(0, 100, TRUE);
    int lo = -1, hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(bar.GetScrollLimit(), 91);
    struct Case {
        int set, stored;
    } cases[] = {{95, 91}, {-5, 0}, {40, 40}, {91, 91}, {92, 91}};
    for (const Case& c : cases) {
        bar.SetScrollPos(c.set, FALSE);
        EXPECT_EQ(bar.GetScrollPos(), c.stored) << c.set;
        bar.SetTrackPos(c.set, FALSE);
        EXPECT_EQ(bar.GetTrackPos(), c.stored) << c.set;
    }
    // A bigger page lowers the last position and pulls the position with it.
    bar.SetScrollPos(91, FALSE);
    bar.SetPageSize(50, FALSE);
    EXPECT_EQ(bar.GetScrollPos(), 51);
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 100);
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 10, info.nMax = 20, info.nPage = 5, info.nPos = 100;
    EXPECT_TRUE(bar.SetScrollInfo(&info, FALSE));
    SCROLLINFO back{};
    EXPECT_TRUE(bar.GetScrollInfo(&back, SIF_ALL));
    EXPECT_EQ(back.nMin, 10);
    EXPECT_EQ(back.nMax, 20);
    EXPECT_EQ(back.nPage, 5u);
    EXPECT_EQ(back.nPos, 16);
    info.fMask = 0;
    EXPECT_FALSE(bar.SetScrollInfo(&info, FALSE));
}

TEST_F(ScrollBarTest, AnEmptyRangeHidesAndDisablesTheBar)
{
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    bar.SetScrollRange(5, 5, TRUE);
    EXPECT_EQ(bar.GetPageSize(), 0);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(bar.IsWindowEnabled());
    bar.SetScrollRange(0, 50, TRUE);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(bar.IsWindowEnabled());
}

TEST_F(ScrollBarTest, ThumbGeometryTable)
{
    struct Case {
        int height, min, max, page, pos;
        int thumbTop, thumbBottom;
    } cases[] = {
        {200, 0, 99, 10, 0, 18, 34},      // 10 % of a 164 track
        {200, 0, 99, 10, 90, 166, 182},   // last position: the thumb touches the lower arrow
        {200, 0, 99, 10, 45, 92, 108},    // half way
        {60, 0, 99, 10, 0, 18, 26},       // 10 % of 24 is 2: the minimum of 8 wins
        {200, 0, 9, 10, 0, 18, 182},      // the page covers the range: one position, no division by zero
        {30, 0, 99, 10, 90, 15, 23},      // arrows take half each: no track, the thumb stays at its start
    };
    for (const Case& c : cases) {
        CODScrollBarCtrl bar;
        MakeVertical(bar, 16, c.height);
        bar.SetPageSize(UINT(c.page), FALSE);
        bar.SetScrollRange(c.min, c.max, FALSE);
        bar.SetScrollPos(c.pos, FALSE);
        RECT thumb{};
        bar.GetThumbRect(&thumb, FALSE);
        EXPECT_EQ(thumb.top, c.thumbTop) << c.height << " " << c.pos;
        EXPECT_EQ(thumb.bottom, c.thumbBottom) << c.height << " " << c.pos;
        EXPECT_EQ(thumb.left, 0);
        EXPECT_EQ(thumb.right, 16);
    }
}

TEST_F(ScrollBarTest, HitTestTableForBothOrientations)
{
    CODScrollBarCtrl vertical;
    MakeVertical(vertical);
    vertical.SetScrollRange(0, 99, FALSE);
    vertical.SetScrollPos(45, FALSE);  // thumb 92..108
    CODScrollBarCtrl horizontal;
    ASSERT_TRUE(horizontal.Create(WS_CHILD | WS_VISIBLE, RECT{10, 250, 210, 266}, &m_parent, 8));
    horizontal.SetScrollRange(0, 99, FALSE);
    horizontal.SetScrollPos(45, FALSE);
    struct Case {
        int along, expectV, expectH;
    } cases[] = {{0, 30, 0},   {17, 30, 0},  {18, 32, 2},  {91, 32, 2},  {92, 10, 10},
                 {107, 10, 10}, {108, 33, 3}, {181, 33, 3}, {182, 31, 1}, {199, 31, 1}, {200, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(vertical.HitTest(5, c.along), c.expectV) << c.along;
        EXPECT_EQ(horizontal.HitTest(c.along, 5), c.expectH) << c.along;
    }
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterTheFirstDelayOnlyWhileThePointerStaysOnIt)
{
    CManualClock clock;
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    bar.SetScrollRange(0, 99, TRUE);
    Click(5, 190, TRUE);
    ASSERT_EQ(m_parent.notices.size(), 1u);
    EXPECT_EQ(m_parent.notices[0].message, UINT(WM_VSCROLL));
    EXPECT_EQ(m_parent.notices[0].code, SB_LINEDOWN);
    clock.Advance(429);
    Pump();
    EXPECT_EQ(m_parent.notices.size(), 1u);
    clock.Advance(1);
    Pump();  // the first delay ends: the repeat timer starts
    EXPECT_EQ(m_parent.notices.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(50);
        Pump();
    }
    EXPECT_EQ(Count(SB_LINEDOWN), 4);
    InputMouseMove(kAt + 5, kAt + 50);  // off the arrow: held but silent
    Pump();
    clock.Advance(50);
    Pump();
    clock.Advance(50);
    Pump();
    EXPECT_EQ(Count(SB_LINEDOWN), 4);
    InputMouseMove(kAt + 5, kAt + 190);
    Pump();
    clock.Advance(50);
    Pump();
    EXPECT_EQ(Count(SB_LINEDOWN), 5);
    Click(5, 190, FALSE);
    clock.Advance(500);
    Pump();
    EXPECT_EQ(m_parent.notices.size(), 5u);
    for (const Notice& notice : m_parent.notices)
        EXPECT_EQ(notice.lParam, 0);
}

TEST_F(ScrollBarTest, PageAreasSendPagesAndDisabledArrowsNothing)
{
    CManualClock clock;
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    bar.SetScrollRange(0, 99, TRUE);
    bar.SetScrollPos(45, TRUE);
    Click(5, 50, TRUE);
    Click(5, 50, FALSE);
    Click(5, 150, TRUE);
    Click(5, 150, FALSE);
    bar.EnableArrows(ESB_DISABLE_LTUP);
    Click(5, 5, TRUE);
    Click(5, 5, FALSE);
    ASSERT_EQ(m_parent.notices.size(), 2u);
    EXPECT_EQ(m_parent.notices[0].code, SB_PAGEUP);
    EXPECT_EQ(m_parent.notices[0].value, 45);
    EXPECT_EQ(m_parent.notices[1].code, SB_PAGEDOWN);
    EXPECT_FALSE(bar.EnableArrows(7));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndTheReleaseSendsNothingMore)
{
    CManualClock clock;
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    bar.SetScrollRange(0, 99, TRUE);  // last position 90, thumb 16 in a 164 track
    Click(5, 20, TRUE);               // grab 2 pixels into the thumb
    EXPECT_TRUE(m_parent.notices.empty());
    struct Step {
        int y, track;
    } steps[] = {{20 + 74, 45}, {20 + 148, 90}, {300, 90}, {-50, 0}};
    for (const Step& s : steps) {
        InputMouseMove(kAt + 5, kAt + s.y);
        Pump();
        ASSERT_FALSE(m_parent.notices.empty());
        EXPECT_EQ(m_parent.notices.back().code, SB_THUMBTRACK);
        EXPECT_EQ(m_parent.notices.back().value, s.track) << s.y;
        EXPECT_EQ(bar.GetTrackPos(), s.track);
    }
    const size_t before = m_parent.notices.size();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_parent.notices.size(), before);
    EXPECT_EQ(bar.GetScrollPos(), 0);  // the parent moves the bar, not the drag
}

TEST_F(ScrollBarTest, DraggingWithNoRoomLeavesTheTrackAtTheMinimum)
{
    CManualClock clock;
    CODScrollBarCtrl bar;
    MakeVertical(bar, 16, 40);  // track 4, thumb 8
    bar.SetScrollRange(0, 99, TRUE);
    RECT thumb{};
    bar.GetThumbRect(&thumb, FALSE);
    Click(5, thumb.top + 1, TRUE);
    InputMouseMove(kAt + 5, kAt + 39);
    Pump();
    ASSERT_FALSE(m_parent.notices.empty());
    EXPECT_EQ(m_parent.notices.back().value, 0);
    Click(5, 39, FALSE);
}

TEST_F(ScrollBarTest, WheelAndKeys)
{
    CODScrollBarCtrl bar;
    MakeVertical(bar);
    bar.SetScrollRange(0, 99, TRUE);
    bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0);
    for (UINT key : {UINT(VK_NEXT), UINT(VK_PRIOR), UINT(VK_UP), UINT(VK_DOWN), UINT(VK_HOME)})
        bar.SendMessage(WM_KEYDOWN, key, 0);  // Home at the minimum changes nothing
    bar.SendMessage(WM_KEYDOWN, VK_END, 0);
    bar.SendMessage(WM_KEYDOWN, VK_END, 0);
    bar.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    ASSERT_EQ(m_parent.notices.size(), 4u);
    EXPECT_EQ(m_parent.notices[0].code, SB_PAGEUP);
    EXPECT_EQ(m_parent.notices[1].code, SB_PAGEDOWN);
    EXPECT_EQ(m_parent.notices[2].code, SB_BOTTOM);
    EXPECT_EQ(m_parent.notices[2].value, 90);
    EXPECT_EQ(m_parent.notices[3].code, SB_TOP);
    EXPECT_EQ(m_parent.notices[3].value, 0);
    EXPECT_EQ(bar.SendMessage(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS));
}

TEST_F(ScrollBarTest, SpriteTableKeepsTheSizeGripsApartFromTheThumb)
{
    CODScrollBarCtrl bar;
    bar.SetSkinLayout(13, 12, 11, 10);
    struct Case {
        int index;
        RECT sprite;
    } cases[] = {
        {0, {44, 0, 13, 12}},     {1, {57, 0, 13, 12}},        {2, {83, 0, 1, 12}},       {4, {-1, -1, -1, -1}},
        {5, {70, 0, 6, 12}},      {6, {76, 0, 1, 12}},         {7, {76, 0, 6, 12}},       {8 + 5, {70, 12, 6, 12}},
        {16 + 0, {44, 24, 13, 12}}, {24 + 0, {0, 0, 11, 10}},  {24 + 1, {11, 0, 11, 10}}, {24 + 3, {33, 0, 11, 1}},
        {24 + 5, {22, 0, 11, 5}}, {24 + 6, {22, 5, 11, 1}},    {40 + 7, {22, 25, 11, 5}}, {48, {96, 0, 11, 12}},
        {49, {96, 12, 11, 12}},   {50, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        const RECT r = bar.GetSprite(c.index);
        EXPECT_EQ(r.left, c.sprite.left) << c.index;
        EXPECT_EQ(r.top, c.sprite.top) << c.index;
        EXPECT_EQ(r.right, c.sprite.right) << c.index;
        EXPECT_EQ(r.bottom, c.sprite.bottom) << c.index;
    }
}

// Classic and default-skin bars, vertical and horizontal, normal and with a page held; saved.
TEST_F(ScrollBarTest, ClassicAndSkinnedBarsArePainted)
{
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    CCanvas canvas(260, 220, RGB(236, 240, 246));
    CODScrollBarCtrl bars[4];
    for (int i = 0; i < 4; ++i) {
        const BOOL vertical = i % 2 == 0;
        const RECT r = vertical ? RECT{kAt, kAt, kAt + 13, kAt + 200} : RECT{kAt, kAt, kAt + 200, kAt + 13};
        ASSERT_TRUE(bars[i].Create(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : 0), r, &m_parent, 20 + i));
        bars[i].SetScrollRange(0, 99, FALSE);
        bars[i].SetScrollPos(30, FALSE);
        if (i >= 2) {
            ASSERT_TRUE(bars[i].SetSkinBitmap(TRUE, ODCtrlGetThemeBitmap(110, "KQImage")));
            bars[i].SetSkinLayout(13, 13, 13, 13);
            bars[i].SetArrowSize(13);
        }
    }
    const POINT at[4] = {{10, 10}, {40, 10}, {240, 10}, {40, 40}};
    for (int i = 0; i < 4; ++i) {
        const POINT old = canvas.Cdc()->SetViewportOrg(at[i].x, at[i].y);
        bars[i].PaintTo(canvas.Cdc(), FALSE);
        canvas.Cdc()->SetViewportOrg(old);
    }
    EXPECT_TRUE(canvas.Save("odctrl_scrollbars"));
    // The skinned vertical bar's up arrow is not the classic grey, and its channel is not the dialog face.
    EXPECT_NE(canvas.At(240 + 6, 10 + 6), canvas.At(10 + 6, 10 + 6));
    EXPECT_NE(canvas.At(240 + 6, 10 + 150), RGB(236, 240, 246));
    ODCtrlExit();
}


// ---- Every gesture through real input -------------------------------------------------------

// A parent that answers each notice of its vertical bar as a scrolling window does (the bar never
// moves itself) and records the notices and the bar's focus-loss commands.
class CAnsweringParent : public CWnd {
public:
    CODScrollBarCtrl* bar = nullptr;
    std::vector<int> codes;
    std::vector<int> values;
    int lParams = 0;     // notices with an lParam other than 0
    int focusLost = 0;   // WM_COMMAND with code 10 from the bar

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == 10 && bar != nullptr &&
            reinterpret_cast<HWND>(lParam) == bar->GetSafeHwnd())
            ++focusLost;
        // The notices carry no handle: the vertical bar's come as WM_VSCROLL.
        if (message == WM_VSCROLL && bar != nullptr) {
            const int code = int(LOWORD(wParam));
            const int value = int(short(HIWORD(wParam)));
            codes.push_back(code);
            values.push_back(value);
            lParams += lParam != 0;
            int pos = bar->GetScrollPos();
            const int page = bar->GetPageSize();
            switch (code) {
            case SB_LINEUP: pos -= 1; break;
            case SB_LINEDOWN: pos += 1; break;
            case SB_PAGEUP: pos -= page; break;
            case SB_PAGEDOWN: pos += page; break;
            case SB_THUMBTRACK:
            case SB_TOP:
            case SB_BOTTOM: pos = value; break;
            default: break;
            }
            bar->SetScrollPos(pos, TRUE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The bar's table of gestures walked by a person's hand: arrows clicked far apart and within the
// double-click time (the class has no double clicks: each press is a press), held with the first
// delay and the repeat, left and re-entered while held; the page areas clicked and held until the
// thumb reaches the pointer; the thumb dragged past both ends; the wheel; Home and End with and
// without modifiers and the keys that do nothing; a right click; a disabled arrow; a click on
// another control, which takes the focus. Each row: the notices it sends (with the track position
// of a drag), the position the parent then set, who holds the capture and the focus.
TEST_F(ScrollBarTest, WalkEveryGestureWithRealInput)
{
    CManualClock clock;
    CAnsweringParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 300, 300, 260, nullptr,
                                nullptr));
    CODScrollBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{10, 10, 26, 210}, &parent, 7));
    bar.SetScrollRange(0, 99, TRUE);  // page 10: last position 90; thumb 16 in a 164 track
    parent.bar = &bar;
    CODScrollBarCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{40, 10, 240, 26}, &parent, 8));
    other.SetScrollRange(0, 99, TRUE);
    // Points on the bar: x 8 in its client, y along it; the parent stands at (0, 300).
    auto on = [](int y) { return POINT{10 + 8, 300 + 10 + y}; };
    const POINT downArrow = on(190), upArrow = on(5), below = on(150), above = on(30), thumbGrip = on(20);
    auto setPos = [&bar](int pos) { return Do([&bar, pos] { bar.SetScrollPos(pos, TRUE); }); };
    const int far = int(::GetDoubleClickTime()) + 1;
    enum Holder { NOBODY, BAR, OTHER, PARENT };
    struct Row {
        const char* gesture;
        std::vector<WalkAct> acts;
        std::vector<int> codes;   // the notices the row sends, in order
        std::vector<int> values;  // their values (empty: not looked at)
        int pos;
        Holder capture, focus;
        int focusLost;  // the parent's count of focus-loss commands after the row
    };
    const Row rows[] = {
        {"click on the down arrow", {MoveTo(downArrow), Press(), Release()}, {SB_LINEDOWN}, {0}, 1, NOBODY, BAR, 0},
        {"a second click on it within the double-click time", {Wait(100), Press(), Release()}, {SB_LINEDOWN}, {1}, 2,
         NOBODY, BAR, 0},
        {"a third one far apart", {Wait(far), Press(), Release()}, {SB_LINEDOWN}, {2}, 3, NOBODY, BAR, 0},
        {"press and hold the down arrow 429 ms", {Wait(far), Press(), Wait(429)}, {SB_LINEDOWN}, {}, 4, BAR, BAR, 0},
        {"hold on past the first delay", {Wait(1)}, {}, {}, 4, BAR, BAR, 0},
        {"hold 150 ms more: every 50 ms", {Wait(150)}, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}, {}, 7, BAR, BAR, 0},
        {"slide off the arrow while holding", {MoveTo(on(100)), Wait(200)}, {}, {}, 7, BAR, BAR, 0},
        {"back onto the arrow", {MoveTo(downArrow), Wait(50)}, {SB_LINEDOWN}, {}, 8, BAR, BAR, 0},
        {"release", {Release(), Wait(500)}, {}, {}, 8, NOBODY, BAR, 0},
        {"hold the down arrow while the program takes the mouse away",
         {Wait(far), Press(), Do([&parent] { parent.SetCapture(); }), Wait(600)}, {SB_LINEDOWN}, {}, 9, PARENT, BAR,
         0},
        {"release over the window that took it", {Release(), Do([] { ::ReleaseCapture(); }), Wait(500)}, {}, {}, 9,
         NOBODY, BAR, 0},
        {"click on the up arrow", {MoveTo(upArrow), Press(), Release()}, {SB_LINEUP}, {9}, 8, NOBODY, BAR, 0},
        {"press the up arrow, slide off, release off it", {Wait(far), Press(), MoveTo(on(100)), Wait(600), Release()},
         {SB_LINEUP}, {}, 7, NOBODY, BAR, 0},
        {"click on the page area below the thumb", {setPos(0), MoveTo(below), Press(), Release()}, {SB_PAGEDOWN}, {0},
         10, NOBODY, BAR, 0},
        {"hold the page area below until the thumb reaches the pointer",
         {setPos(0), Wait(far), Press(), Wait(1000), Release()},
         {SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN},
         {0, 10, 20, 30, 40, 50, 60, 70}, 80, NOBODY, BAR, 0},
        {"click on the page area above the thumb", {MoveTo(above), Wait(far), Press(), Release()}, {SB_PAGEUP}, {80},
         70, NOBODY, BAR, 0},
        {"press on the thumb", {setPos(0), MoveTo(thumbGrip), Wait(far), Press()}, {}, {}, 0, BAR, BAR, 0},
        {"drag it half way", {MoveTo(on(20 + 74))}, {SB_THUMBTRACK}, {45}, 45, BAR, BAR, 0},
        {"drag it past the lower end", {MoveTo(on(300))}, {SB_THUMBTRACK}, {90}, 90, BAR, BAR, 0},
        {"drag it past the upper end, out of the window", {MoveTo(POINT{18, 250})}, {SB_THUMBTRACK}, {0}, 0, BAR, BAR,
         0},
        {"release the thumb", {Release()}, {}, {}, 0, NOBODY, BAR, 0},
        {"a second press on the thumb within the double-click time", {MoveTo(thumbGrip), Press(), Release()}, {}, {},
         0, NOBODY, BAR, 0},
        {"turn the wheel forward", {Wheel(120)}, {SB_PAGEUP}, {0}, 0, NOBODY, BAR, 0},
        {"turn the wheel back two notches", {Wheel(-240)}, {SB_PAGEDOWN}, {0}, 10, NOBODY, BAR, 0},
        {"End", {Key(VK_END)}, {SB_BOTTOM}, {90}, 90, NOBODY, BAR, 0},
        {"End again: already there", {Key(VK_END)}, {}, {}, 90, NOBODY, BAR, 0},
        {"Shift+Home", {ShiftKey(VK_HOME)}, {SB_TOP}, {0}, 0, NOBODY, BAR, 0},
        {"Ctrl+End", {CtrlKey(VK_END)}, {SB_BOTTOM}, {90}, 90, NOBODY, BAR, 0},
        {"the arrow and page keys do nothing",
         {Key(VK_UP), Key(VK_DOWN), Key(VK_LEFT), Key(VK_RIGHT), Key(VK_PRIOR), Key(VK_NEXT), ShiftKey(VK_DOWN),
          CtrlKey(VK_UP)},
         {}, {}, 90, NOBODY, BAR, 0},
        {"Home", {Key(VK_HOME)}, {SB_TOP}, {0}, 0, NOBODY, BAR, 0},
        {"a right click on the down arrow", {MoveTo(downArrow), Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)},
         {}, {}, 0, NOBODY, BAR, 0},
        {"a click on the down arrow while it is disabled",
         {Do([&bar] { bar.EnableArrows(ESB_DISABLE_RTDN); }), Wait(far), Press(), Release(), Wait(500),
          Do([&bar] { bar.EnableArrows(ESB_ENABLE_BOTH); })},
         {}, {}, 0, NOBODY, BAR, 0},
        {"a click on another control", {MoveTo(POINT{45, 318}), Wait(far), Press(), Release()}, {}, {}, 0, NOBODY,
         OTHER, 1},
        {"the wheel then goes to the other control", {Wheel(-120)}, {}, {}, 0, NOBODY, OTHER, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gesture);
        parent.codes.clear();
        parent.values.clear();
        Perform(clock, row.acts);
        EXPECT_EQ(parent.codes, row.codes);
        if (!row.values.empty()) {
            EXPECT_EQ(parent.values, row.values);
        }
        EXPECT_EQ(bar.GetScrollPos(), row.pos);
        const HWND holders[] = {nullptr, bar.GetSafeHwnd(), other.GetSafeHwnd(), parent.GetSafeHwnd()};
        EXPECT_EQ(::GetCapture(), holders[row.capture]);
        EXPECT_EQ(::GetFocus(), holders[row.focus]);
        EXPECT_EQ(parent.focusLost, row.focusLost);
    }
    EXPECT_EQ(parent.lParams, 0) << "every notice's lParam is 0";
    parent.bar = nullptr;
    parent.DestroyWindow();
}

}  // namespace
