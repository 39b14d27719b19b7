// The header as a user meets it: every gesture of its tables walked with real input on a manual
// clock: clicks on a title far apart and within the double-click time, a press that wobbles less
// than a drag, title drags onto another column, onto its own place, out of the header, onto the
// drop target and for a column that may not leave, a drag the parent refuses and one cut short by
// a window taking the mouse, dividers dragged within and against their limits, a fixed column's
// divider, double clicks on dividers and a press on the empty part. Each step names the gesture
// and what the user then has: the order, the widths, the notices the parent got, the ghost and the
// drop arrow, the drop mode, the cursor and the capture.

#include "odctrl/controls/ODHeaderCtrl.h"
#include "odctrl/controls/ODHeaderDragWnd.h"

#include "host/afx/WinApp.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

constexpr DWORD kFar = 800;   // past the double-click time (500 ms)
constexpr DWORD kNear = 150;  // within it

// Keeps the header's notices; may refuse a drag.
class CNoticeParent : public CWnd {
public:
    std::vector<int> codes;
    bool refuseDrag = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const int code = int(reinterpret_cast<const NMHDR*>(lParam)->code);
            codes.push_back(code);
            return code == int(HDN_BEGINDRAG) && refuseDrag ? 1 : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

enum class Act { Press, MoveTo, Release, Click, LoseMouse, ReleaseTaken };

struct Step {
    const char* gesture;
    Act act;
    int x, y;      // on the header's parent (the screen)
    DWORD wait;    // the clock advanced before a press
    std::vector<int> order;
    std::vector<int> widths;        // by item
    std::vector<int> notices;       // each code once, in the order first sent
    bool captured;                  // the header holds the mouse
    bool ghost, arrow;              // the dragged column's ghost and the drop arrow are up
    int dropMode;                   // while dragging; DROP_NONE otherwise
    std::optional<LPCSTR> cursor = std::nullopt;  // the pointer's shape, when the step names it
};

// The divider between the first two columns lies at x = 99, the next at 199; the third column is
// fixed at 100, the second kept within 60..150, the first may not leave the header.
const std::vector<int> k012{0, 1, 2};
const std::vector<int> k102{1, 0, 2};

class HeaderWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG,
                                    RECT{0, 0, 400, 24}, &m_parent, 7));
        const char* titles[] = {"East", "South", "West"};
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            hd.pszText = const_cast<char*>(titles[i]);
            hd.fmt = HDF_STRING;
            hd.cxy = 100;
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
        }
        ODHDCOLUMN stay;
        stay.flags = ODHDF_NODRAGOUT;
        m_header.SetColumnRecord(0, &stay);
        ODHDCOLUMN limited;
        limited.minWidth = 60;
        limited.maxWidth = 150;
        m_header.SetColumnRecord(1, &limited);
        ODHDCOLUMN fixed;
        fixed.flags = ODHDF_FIXED;
        m_header.SetColumnRecord(2, &fixed);
        ASSERT_TRUE(m_target.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, RECT{0, 120, 400, 200},
                                    &m_parent, 8));
        m_header.SetOption(5, DWORD(reinterpret_cast<uintptr_t>(m_target.GetSafeHwnd())));
    }
    void TearDown() override
    {
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        m_parent.DestroyWindow();
    }
    std::vector<int> Widths()
    {
        std::vector<int> out;
        for (int i = 0; i < m_header.GetItemCount(); ++i) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH;
            m_header.GetItem(i, &hd);
            out.push_back(hd.cxy);
        }
        return out;
    }
    std::vector<int> Distinct(const std::vector<int>& codes)
    {
        std::vector<int> out;
        for (int c : codes)
            if (std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        return out;
    }
    void Do(const Step& s)
    {
        switch (s.act) {
        case Act::Press:
            m_clock.Advance(s.wait);
            InputMouseMove(s.x, s.y);
            Pump();
            InputMouseButton(VK_LBUTTON, TRUE);
            break;
        case Act::MoveTo: InputMouseMove(s.x, s.y); break;
        case Act::Release: InputMouseButton(VK_LBUTTON, FALSE); break;
        case Act::Click:
            m_clock.Advance(s.wait);
            InputMouseMove(s.x, s.y);
            Pump();
            InputMouseButton(VK_LBUTTON, TRUE);
            Pump();
            InputMouseButton(VK_LBUTTON, FALSE);
            break;
        case Act::LoseMouse: ::SetCapture(m_target.GetSafeHwnd()); break;
        case Act::ReleaseTaken:
            // The window that took the mouse lets it go at the release, as a modal loop does.
            InputMouseButton(VK_LBUTTON, FALSE);
            Pump();
            if (::GetCapture() == m_target.GetSafeHwnd())
                ::ReleaseCapture();
            break;
        }
        Pump();
    }

    CManualClock m_clock;
    CNoticeParent m_parent;
    CODHeaderCtrl m_header;
    CWnd m_target;  // the drop target below the header
};

const std::vector<int> kTrackEnd{int(HDN_BEGINTRACKA), int(HDN_ENDTRACKA), int(HDN_ITEMCHANGINGA),
                                 int(HDN_ITEMCHANGEDA)};
const std::vector<int> kDrag{int(HDN_BEGINDRAG)};
const std::vector<int> kDrop{int(HDN_ENDDRAG)};
constexpr int kNone = CODHeaderCtrl::DROP_NONE;

TEST_F(HeaderWalk, EveryGestureOfTheTables)
{
    using V = std::vector<int>;
    const V w100{100, 100, 100};
    const Step steps[] = {
        // ---- Titles ----
        {"a click on a title", Act::Click, 150, 10, kFar, k012, w100, {int(HDN_ITEMCLICKA)}, false, false, false, kNone},
        {"a second click within the double-click time", Act::Click, 150, 10, kNear, k012, w100,
         {int(HDN_ITEMDBLCLICKA)}, false, false, false, kNone},
        {"a third click far apart", Act::Click, 150, 10, kFar, k012, w100, {int(HDN_ITEMCLICKA)}, false, false, false,
         kNone},
        {"a press on a title", Act::Press, 150, 10, kFar, k012, w100, {}, true, false, false, kNone},
        {"a wobble smaller than a drag", Act::MoveTo, 151, 11, 0, k012, w100, {}, true, false, false, kNone},
        {"the release clicks it", Act::Release, 151, 11, 0, k012, w100, {int(HDN_ITEMCLICKA)}, false, false, false,
         kNone},
        // ---- Title drags ----
        {"a press on the second title", Act::Press, 140, 10, kFar, k012, w100, {}, true, false, false, kNone},
        {"dragged over the first title's left half", Act::MoveTo, 30, 12, 0, k012, w100, kDrag, true, true, true,
         CODHeaderCtrl::DROP_HEADER, IDC_ARROW},
        {"the pointer crossing the rows below", Act::MoveTo, 30, 60, 0, k012, w100, {}, true, true, false, kNone,
         IDC_NO},
        {"back over the first title", Act::MoveTo, 20, 12, 0, k012, w100, {}, true, true, true,
         CODHeaderCtrl::DROP_HEADER, IDC_ARROW},
        {"let go: the column moves first", Act::Release, 20, 12, 0, k102, w100, kDrop, false, false, false, kNone},
        {"a title pressed", Act::Press, 150, 10, kFar, k102, w100, {}, true, false, false, kNone},
        {"dragged within its own place", Act::MoveTo, 175, 10, 0, k102, w100, kDrag, true, true, false,
         CODHeaderCtrl::DROP_HEADER},
        {"let go there: nothing moves", Act::Release, 175, 10, 0, k102, w100, kDrop, false, false, false, kNone},
        {"a title pressed", Act::Press, 250, 10, kFar, k102, w100, {}, true, false, false, kNone},
        {"dragged onto the drop target", Act::MoveTo, 250, 150, 0, k102, w100, kDrag, true, true, false,
         CODHeaderCtrl::DROP_TARGET, IDC_ARROW},
        {"let go there: the header keeps it", Act::Release, 250, 150, 0, k102, w100, kDrop, false, false, false,
         kNone},
        {"the title that may not leave pressed", Act::Press, 150, 10, kFar, k102, w100, {}, true, false, false,
         kNone},
        {"dragged below the header", Act::MoveTo, 150, 60, 0, k102, w100, kDrag, true, true, false,
         CODHeaderCtrl::DROP_STAY, IDC_NO},
        {"let go there", Act::Release, 150, 60, 0, k102, w100, kDrop, false, false, false, kNone},
        {"a title pressed", Act::Press, 250, 10, kFar, k102, w100, {}, true, false, false, kNone},
        {"dragged over the first title", Act::MoveTo, 20, 10, 0, k102, w100, kDrag, true, true, true,
         CODHeaderCtrl::DROP_HEADER},
        {"the mouse taken by another window", Act::LoseMouse, 20, 10, 0, k102, w100, {}, false, false, false, kNone},
        {"the release after it", Act::ReleaseTaken, 20, 10, 0, k102, w100, {}, false, false, false, kNone},
        // ---- Dividers ----
        {"the first divider pressed", Act::Press, 99, 10, kFar, k102, w100, {int(HDN_BEGINTRACKA)}, true, false,
         false, kNone},
        {"dragged right past the column's maximum", Act::MoveTo, 199, 10, 0, k102, V{100, 150, 100},
         {int(HDN_TRACKA), int(HDN_ITEMCHANGINGA), int(HDN_ITEMCHANGEDA)}, true, false, false, kNone},
        {"let go", Act::Release, 199, 10, 0, k102, V{100, 150, 100},
         {int(HDN_ENDTRACKA), int(HDN_ITEMCHANGINGA), int(HDN_ITEMCHANGEDA)}, false, false, false, kNone},
        {"the divider pressed again", Act::Press, 149, 10, kFar, k102, V{100, 150, 100}, {int(HDN_BEGINTRACKA)}, true,
         false, false, kNone},
        {"dragged left past the minimum", Act::MoveTo, 20, 10, 0, k102, V{100, 60, 100},
         {int(HDN_TRACKA), int(HDN_ITEMCHANGINGA), int(HDN_ITEMCHANGEDA)}, true, false, false, kNone},
        {"let go", Act::Release, 20, 10, 0, k102, V{100, 60, 100},
         {int(HDN_ENDTRACKA), int(HDN_ITEMCHANGINGA), int(HDN_ITEMCHANGEDA)}, false, false, false, kNone},
        {"the fixed column's divider pressed", Act::Press, 259, 10, kFar, k102, V{100, 60, 100}, {}, false, false,
         false, kNone, IDC_ARROW},
        {"and dragged", Act::MoveTo, 300, 10, 0, k102, V{100, 60, 100}, {}, false, false, false, kNone},
        {"let go", Act::Release, 300, 10, 0, k102, V{100, 60, 100}, {}, false, false, false, kNone},
        {"the fixed divider clicked twice quickly", Act::Click, 259, 10, kFar, k102, V{100, 60, 100}, {}, false, false,
         false, kNone},
        {"", Act::Click, 259, 10, kNear, k102, V{100, 60, 100}, {}, false, false, false, kNone},
        {"the first divider clicked", Act::Click, 59, 10, kFar, k102, V{100, 60, 100}, kTrackEnd, false, false, false,
         kNone},
        {"and clicked again within the double-click time", Act::Click, 59, 10, kNear, k102, V{100, 60, 100},
         {int(HDN_DIVIDERDBLCLICKA)}, false, false, false, kNone},
        // ---- Elsewhere ----
        {"a press on the empty part", Act::Press, 350, 10, kFar, k102, V{100, 60, 100}, {}, false, false, false,
         kNone},
        {"moved and let go", Act::Release, 350, 10, 0, k102, V{100, 60, 100}, {}, false, false, false, kNone},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gesture);
        m_parent.codes.clear();
        Do(s);
        EXPECT_EQ(m_header.GetOrder(), s.order);
        EXPECT_EQ(Widths(), s.widths);
        EXPECT_EQ(Distinct(m_parent.codes), s.notices);
        EXPECT_EQ(::GetCapture() == m_header.GetSafeHwnd(), s.captured);
        EXPECT_EQ(m_header.IsDragging(), s.captured && s.ghost);
        EXPECT_EQ(m_header.GetGhost() != nullptr, s.ghost);
        EXPECT_EQ(m_header.GetDropWnd() != nullptr, s.arrow);
        if (m_header.IsDragging()) {
            EXPECT_EQ(m_header.GetDropMode(), s.dropMode);
        }
        if (s.cursor) {
            EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, *s.cursor));
        }
    }
    // A drag the parent refuses: no ghost, no arrow, no move, but the drop is still told.
    m_parent.refuseDrag = true;
    m_clock.Advance(kFar);
    const Step refused[] = {
        {"a title pressed", Act::Press, 150, 10, kFar, k102, V{100, 60, 100}, {}, true, false, false, kNone},
        {"dragged over the first title", Act::MoveTo, 20, 10, 0, k102, V{100, 60, 100}, kDrag, true, false, false,
         kNone},
        {"let go", Act::Release, 20, 10, 0, k102, V{100, 60, 100}, kDrop, false, false, false, kNone},
    };
    for (const Step& s : refused) {
        SCOPED_TRACE(std::string("refused: ") + s.gesture);
        m_parent.codes.clear();
        Do(s);
        EXPECT_EQ(m_header.GetOrder(), s.order);
        EXPECT_EQ(Distinct(m_parent.codes), s.notices);
        EXPECT_EQ(::GetCapture() == m_header.GetSafeHwnd(), s.captured);
        EXPECT_EQ(m_header.GetGhost() != nullptr, s.ghost);
        EXPECT_EQ(m_header.GetDropWnd() != nullptr, s.arrow);
    }
}

}  // namespace
