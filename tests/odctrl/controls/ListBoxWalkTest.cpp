// The list box as a user meets it: every gesture of its tables (clicks in each selection mode with
// and without Ctrl and Shift, far apart and within the double-click time, the pointer crossing the
// rows, clicks below the rows and outside the list, the arrows with and without modifiers and the
// other keys, the wheel) walked with real input on a manual clock. Each step names the gesture and
// what the user then has: the selection, the current row, the top row, the notices the parent got,
// the focus and the capture.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "tests/odctrl/controls/ListBoxFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each table row pairs one of these gestures with the state expected after it. Do turns the
// gesture into mouse, key or wheel input and pumps the messages, and the test body then compares
// the list and the parent's recorded notices with the row. Steps of a walk share one list, so each
// starts from what the step before left; every walk gets a fresh list, while the parent, the clock
// and the pointer carry over.
enum class Act { Click, ClickBelow, ClickOutside, ClickBarArrow, Move, MoveBelow, Key, Wheel };

constexpr DWORD kFar = 800;   // past the double-click time (500 ms)
constexpr DWORD kNear = 150;  // within it
// In the tables a click that selects sends this just ahead of LBN_SELCHANGE. Arrow keys send
// LBN_SELCHANGE alone, and the second click of a double click sends only LBN_DBLCLK.
constexpr UINT kCancel = CODListBox::LBN_SELCANCEL_CLICK;

// The expected values hold only after the steps above them, so adding, removing or moving a step
// can change what later ones must expect.
struct Step {
    const char* gesture;
    Act act;
    // Read by Click and Move only, and the row must be in view, since its point is worked out from
    // the scroll position.
    int row;      // the row clicked or crossed
    // Read by the clicks and by Key; moves and the wheel ignore it.
    UINT mods;    // MK_CONTROL, MK_SHIFT held through the gesture
    DWORD wait;   // the clock advanced before a click
    UINT key;
    std::vector<int> selected;
    // It is -1 when the pointer is on no row, and it can differ from the selection: crossing row 1
    // with row 4 selected gives 1 here.
    int current;  // the highlighted row
    int top;
    // Compared whole, so order counts, and an empty list means that the gesture must send nothing.
    std::vector<UINT> codes;
};

struct Walk {
    const char* name;
    DWORD style;
    int rows;
    std::vector<Step> steps;
};

// The extended walk pins down the anchor. A click on 4 sets it, so Shift+click on 1 selects 1 to
// 4. Ctrl+click on 3 takes that row out. Ctrl+Shift+click on 5 adds only row 5 and makes it the
// anchor, so Shift+click on 7 then gives 5, 6, 7. In the arrow steps the move starts from the
// first selected row, not from the highlighted one: with 3 and 6 selected and 5 highlighted, Down
// selects 4.
const Walk kWalks[] = {
    {"single selection",
     0,
     12,
     {
         {"a click on a row", Act::Click, 2, 0, kFar, 0, {2}, 2, 0, {kCancel, LBN_SELCHANGE}},
         {"a click on another row soon after", Act::Click, 4, 0, kNear, 0, {4}, 4, 0, {kCancel, LBN_SELCHANGE}},
         {"a second click on it within the double-click time", Act::Click, 4, 0, kNear, 0, {4}, 4, 0, {LBN_DBLCLK}},
         {"a third click on it far apart", Act::Click, 4, 0, kFar, 0, {4}, 4, 0, {kCancel, LBN_SELCHANGE}},
         {"the pointer crossing a row lights it alone", Act::Move, 1, 0, 0, 0, {4}, 1, 0, {}},
         {"the pointer crossing another", Act::Move, 3, 0, 0, 0, {4}, 3, 0, {}},
         {"Down goes on from the selection", Act::Key, 0, 0, 0, VK_DOWN, {5}, 5, 0, {LBN_SELCHANGE}},
         {"Ctrl+Down", Act::Key, 0, MK_CONTROL, 0, VK_DOWN, {6}, 6, 0, {LBN_SELCHANGE}},
         {"Shift+Up", Act::Key, 0, MK_SHIFT, 0, VK_UP, {5}, 5, 0, {LBN_SELCHANGE}},
         {"Home, a key the list has no use for", Act::Key, 0, 0, 0, VK_HOME, {5}, 5, 0, {}},
         {"a click on the first row", Act::Click, 0, 0, kFar, 0, {0}, 0, 0, {kCancel, LBN_SELCHANGE}},
         {"Up from the first row", Act::Key, 0, 0, 0, VK_UP, {11}, 11, 4, {LBN_SELCHANGE}},
         {"Down from the last row", Act::Key, 0, 0, 0, VK_DOWN, {0}, 0, 0, {LBN_SELCHANGE}},
         {"a wheel notch down", Act::Wheel, 0, 0, 0, 0, {0}, 0, 3, {}},
         {"Down with the row above the view", Act::Key, 0, 0, 0, VK_DOWN, {1}, 1, 0, {LBN_SELCHANGE}},
         {"a click outside the list, the pointer gone from it", Act::ClickOutside, 0, 0, kFar, 0, {1}, -1, 0, {}},
         {"a click on the bar's down arrow", Act::ClickBarArrow, 0, 0, kFar, 0, {1}, -1, 1, {}},
         {"Up with the row above the view", Act::Key, 0, 0, 0, VK_UP, {0}, 0, 0, {LBN_SELCHANGE}},
     }},
    {"multiple selection",
     LBS_MULTIPLESEL,
     12,
     {
         {"a click on a row", Act::Click, 1, 0, kFar, 0, {1}, 1, 0, {kCancel, LBN_SELCHANGE}},
         {"a click on another", Act::Click, 3, 0, kFar, 0, {1, 3}, 3, 0, {kCancel, LBN_SELCHANGE}},
         {"a click on the first again", Act::Click, 1, 0, kFar, 0, {3}, 1, 0, {kCancel, LBN_SELCHANGE}},
         {"a second click on it within the double-click time", Act::Click, 1, 0, kNear, 0, {3}, 1, 0, {LBN_DBLCLK}},
         {"a Ctrl+click adds as a click does", Act::Click, 6, MK_CONTROL, kFar, 0, {3, 6}, 6, 0,
          {kCancel, LBN_SELCHANGE}},
         {"the pointer crossing a row", Act::Move, 5, 0, 0, 0, {3, 6}, 5, 0, {}},
         {"Home leaves the selection", Act::Key, 0, 0, 0, VK_HOME, {3, 6}, 5, 0, {}},
         {"Down from the first selected row", Act::Key, 0, 0, 0, VK_DOWN, {4}, 4, 0, {LBN_SELCHANGE}},
     }},
    {"extended selection",
     LBS_EXTENDEDSEL,
     12,
     {
         {"a Shift+click before any anchor", Act::Click, 2, MK_SHIFT, kFar, 0, {0, 1, 2}, 2, 0,
          {kCancel, LBN_SELCHANGE}},
         {"a click on a row", Act::Click, 4, 0, kFar, 0, {4}, 4, 0, {kCancel, LBN_SELCHANGE}},
         {"a Shift+click above it", Act::Click, 1, MK_SHIFT, kFar, 0, {1, 2, 3, 4}, 1, 0, {kCancel, LBN_SELCHANGE}},
         {"a Ctrl+click inside the range", Act::Click, 3, MK_CONTROL, kFar, 0, {1, 2, 4}, 3, 0,
          {kCancel, LBN_SELCHANGE}},
         {"a Ctrl+Shift+click below", Act::Click, 5, MK_CONTROL | MK_SHIFT, kFar, 0, {1, 2, 4, 5}, 5, 0,
          {kCancel, LBN_SELCHANGE}},
         {"a Shift+click from that anchor", Act::Click, 7, MK_SHIFT, kFar, 0, {5, 6, 7}, 7, 0,
          {kCancel, LBN_SELCHANGE}},
         {"a second click within the double-click time", Act::Click, 7, 0, kNear, 0, {5, 6, 7}, 7, 0, {LBN_DBLCLK}},
         {"the pointer crossing a row", Act::Move, 3, 0, 0, 0, {5, 6, 7}, 3, 0, {}},
         {"Ctrl+Up moves as Up does", Act::Key, 0, MK_CONTROL, 0, VK_UP, {4}, 4, 0, {LBN_SELCHANGE}},
     }},
    {"rows that leave room below them",
     0,
     3,
     {
         {"a click below the rows", Act::ClickBelow, 0, 0, kFar, 0, {}, -1, 0, {}},
         {"a click on a row", Act::Click, 1, 0, kFar, 0, {1}, 1, 0, {kCancel, LBN_SELCHANGE}},
         {"the pointer going below the rows", Act::MoveBelow, 0, 0, 0, 0, {1}, -1, 0, {}},
         {"a click below the rows again", Act::ClickBelow, 0, 0, kFar, 0, {1}, -1, 0, {}},
         {"Up from the selected row, none highlighted", Act::Key, 0, 0, 0, VK_UP, {0}, 0, 0, {LBN_SELCHANGE}},
     }},
};

class ListBoxWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset is made on the class, not on one list, so it is done both before and after the
        // test to keep skins from passing between tests.
        CODListBox::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODListBox::ResetClassSkin();
    }
    void Mods(UINT mods, BOOL down)
    {
        if (mods & MK_CONTROL)
            InputKey(VK_CONTROL, down);
        if (mods & MK_SHIFT)
            InputKey(VK_SHIFT, down);
    }
    // The list sits at the screen's origin: screen points are its client points.
    POINT RowPoint(CODListBox& list, int row)
    {
        RECT r{};
        list.GetItemRect(row, &r, TRUE);
        // GetItemRect gives the place on the whole canvas, so the scroll offset comes off. With
        // rows of 12 pixels and no scrolling, row 4 starts at 48 and is hit at y = 53.
        return POINT{20, r.top - list.GetDeviceScrollPosition().y + 5};
    }
    void ClickAt(POINT pt, const Step& s)
    {
        Mods(s.mods, TRUE);
        // Advanced before the press, so the wait separates this click from the one before it: 150
        // ms can make a double click, 800 ms can't.
        m_clock.Advance(s.wait);
        // The button input carries no position, so the pointer has to be on the spot first.
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        // The press is handled on its own, before the release is sent.
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        // Released only after the click has been pumped, so the list handles it with the modifiers
        // still down.
        Mods(s.mods, FALSE);
        Pump();
    }
    void Do(CODListBox& list, const Step& s)
    {
        // This is y = 56, under the 36 pixels of three rows but inside the 96-pixel window. In a
        // walk of twelve rows the same point would hit a row.
        const POINT below{20, 3 * 12 + 20};
        switch (s.act) {
        case Act::Click: ClickAt(RowPoint(list, s.row), s); break;
        case Act::ClickBelow: ClickAt(below, s); break;
        // Right of the 120-pixel list but still on the 300-pixel parent.
        case Act::ClickOutside: ClickAt(POINT{220, 40}, s); break;
        case Act::ClickBarArrow: {
            RECT win{};
            // Four pixels in from the lower right corner, (116, 92) here, lies on the down arrow
            // of the vertical bar.
            list.GetWindowRect(&win);
            ClickAt(POINT{win.right - 4, win.bottom - 4}, s);
            break;
        }
        case Act::Move: InputMouseMove(RowPoint(list, s.row).x, RowPoint(list, s.row).y); break;
        case Act::MoveBelow: InputMouseMove(below.x, below.y); break;
        case Act::Key:
            Mods(s.mods, TRUE);
            InputKey(s.key, TRUE);
            InputKey(s.key, FALSE);
            Pump();
            Mods(s.mods, FALSE);
            break;
        // One notch towards the user; the table expects it to scroll three rows and leave the
        // selection alone.
        case Act::Wheel: InputMouseWheel(-WHEEL_DELTA); break;
        }
        // Moves and the wheel have no pump of their own and are delivered here.
        Pump();
    }
    std::vector<int> Selected(CODListBox& list)
    {
        std::vector<int> rows(size_t(list.GetCount()));
        // The buffer has room for every row and is cut to the number returned. Single-selection
        // walks come through here too, so the call must answer with a count in that mode as well.
        rows.resize(size_t(list.GetSelItems(list.GetCount(), rows.data())));
        return rows;
    }

    CManualClock m_clock;
    CCommandParent m_parent;
};

TEST_F(ListBoxWalk, EveryGestureOfTheTables)
{
    for (const Walk& w : kWalks) {
        CODListBox list;
        // The 96-pixel height shows eight rows of 12, so twelve rows scroll to a top row of 4 at
        // most, as when Up wraps from row 0 to row 11.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | w.style, RECT{0, 0, 120, 96}, &m_parent, 11));
        for (int i = 0; i < w.rows; ++i)
            ASSERT_EQ(list.AddString(("row " + std::to_string(i)).c_str(), DWORD(i)), i);
        for (const Step& s : w.steps) {
            SCOPED_TRACE(std::string(w.name) + ": " + s.gesture);
            // Drops the notices of earlier steps, so the codes compared are those of this gesture
            // alone.
            m_parent.codes.clear();
            Do(list, s);
            EXPECT_EQ(Selected(list), s.selected);
            // With several rows selected this is the lowest one, whichever was clicked last: 3 for
            // {3, 6}.
            EXPECT_EQ(list.GetCurSel(), s.selected.empty() ? LB_ERR : s.selected.front());
            EXPECT_EQ(list.GetCurrentItem(), s.current);
            EXPECT_EQ(list.GetTopIndex(), s.top);
            EXPECT_EQ(m_parent.codes, s.codes);
            // Holds after every gesture, also after clicks that hit no row or land on the parent.
            EXPECT_EQ(::GetFocus(), list.GetSafeHwnd());
            EXPECT_EQ(::GetCapture(), nullptr);
        }
        list.DestroyWindow();
        m_clock.Advance(kFar);  // the next walk's first click is no double click
    }
}

}  // namespace
