// The list control's window and its header: width rules, fitting and drag reorder of the header;
// layout, painting of the row states, clicks, keys and the wheel, the saved column layout in the
// profile and a picture in the default skin.

#include "odctrl/controls/ODHeaderCtrl.h"
#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListEdit.h"

#include "host/afx/WinApp.h"
#include "host/kernel/globalmem.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Dispatches what is queued and returns when the queue is empty. The cap of 1000 ends the loop
// even if a window keeps producing messages, as one that never validates its paint region would.
// There is no TranslateMessage, so a WM_KEYDOWN dispatched here does not turn into a WM_CHAR.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Parent window that logs the code of each WM_NOTIFY in order of arrival. It answers 1 to the code
// in vetoCode and 0 to the rest, so a test can both watch a notification and refuse it.
class CNotifyParent : public CWnd {
public:
    std::vector<int> codes;
    std::vector<int> vscroll;
    // The default 0 matches none of the codes the tests look for, so nothing they watch is refused
    // until a test sets this.
    int vetoCode = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Notifications end here and do not reach CWnd, so the answer the control sees depends on
        // vetoCode alone.
        if (message == WM_NOTIFY) {
            // NMHDR holds the code unsigned. The cast to int lets tests compare it with negative
            // values such as -2051.
            int code = int(reinterpret_cast<NMHDR*>(lParam)->code);
            codes.push_back(code);
            return code == vetoCode ? 1 : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// ---- Header rules ----

struct FitCase {
    // One entry per column in each list. A maximum of 0 means no upper limit, as the case {120, 0}
    // shows, where the second column grows to 180.
    std::vector<int> widths, mins, maxs;
    // Sum the widths should reach. 0 leaves them as they are.
    int target;
    std::vector<int> expected;
};

class HeaderFit : public ::testing::TestWithParam<FitCase> {};

// The result may miss the target: when the limits hold every column, they win over the sum.
TEST_P(HeaderFit, ScalesThenCorrectsWithinLimits)
{
    const FitCase& c = GetParam();
    std::vector<int> out = ODFitWidths(c.widths, c.mins, c.maxs, c.target);
    EXPECT_EQ(out, c.expected);
}

// With target 301, three columns of 100 scale to 100.33, which is 100 each after truncation. The
// sum 300 is one short and the first column takes the pixel. With target 300 and a first maximum
// of 120, both scale to 150, the first is cut to 120 and its 30 pixels go to the second, giving
// 180. Widths that are all 0 have no ratio to scale by and share the target evenly.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFit,
    ::testing::Values(FitCase{{100, 100}, {0, 0}, {0, 0}, 300, {150, 150}},
                      FitCase{{100, 100, 100}, {0, 0, 0}, {0, 0, 0}, 301, {101, 100, 100}},  // one-pixel fix
                      FitCase{{100, 100}, {0, 0}, {120, 0}, 300, {120, 180}},                // max holds
                      FitCase{{100, 100}, {90, 90}, {0, 0}, 100, {90, 90}},                  // never below minimums
                      FitCase{{100, 100}, {0, 0}, {50, 50}, 300, {50, 50}},                  // nothing can move
                      FitCase{{0, 0}, {0, 0}, {0, 0}, 10, {5, 5}},
                      FitCase{{100}, {0}, {0}, 0, {100}}));  // no target: unchanged

struct MoveCase {
    // Both are positions in the order before the move. drop names the gap in front of that
    // position, so 4 is the gap after the last of four columns.
    int from, drop;
    std::vector<int> expected;
};

class HeaderMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(HeaderMove, PutsTheColumnBeforeTheDropIndex)
{
    EXPECT_EQ(ODMoveInOrder({10, 11, 12, 13}, GetParam().from, GetParam().drop), GetParam().expected);
}

// From 0 to gap 2, column 10 lands in front of 12, giving 11, 10, 12, 13. It ends at position 1,
// because taking it out shifts the later columns left by one. Gaps 1 and 2 both leave the column
// at position 1 where it is, and an index out of range (9 or -1) changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderMove,
                         ::testing::Values(MoveCase{0, 2, {11, 10, 12, 13}}, MoveCase{0, 4, {11, 12, 13, 10}},
                                           MoveCase{3, 0, {13, 10, 11, 12}}, MoveCase{2, 1, {10, 12, 11, 13}},
                                           MoveCase{1, 1, {10, 11, 12, 13}},  // onto itself
                                           MoveCase{1, 2, {10, 11, 12, 13}},  // just after itself
                                           MoveCase{1, 9, {10, 11, 12, 13}}, MoveCase{-1, 0, {10, 11, 12, 13}}));

// Three columns of 100 pixels put the dividers at x 100, 200 and 300. The parent is a borderless
// popup at 0,0 and the header sits in its corner, so screen and header coordinates are the same
// and the tests can pass plain numbers to the input calls.
class HeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, RECT{0, 0, 400, 24}, &m_parent,
                                    7));
        const char* titles[] = {"East", "South", "West"};
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            // The structure wants a writable pointer because it also serves for reading text back;
            // an insert only reads it.
            hd.pszText = const_cast<char*>(titles[i]);
            hd.fmt = HDF_STRING;
            hd.cxy = 100;
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
        }
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // Asks the control for the width alone. The structure starts zeroed, so a failed query gives
    // 0.
    int Width(int index)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        m_header.GetItem(index, &hd);
        return hd.cxy;
    }
    // Presses at x0, passes through the midpoint and releases at x1. Each step is pumped so the
    // header handles it before the next one arrives, which gives it real movement between press
    // and release.
    void Drag(int x0, int x1)
    {
        InputMouseMove(x0, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove((x0 + x1) / 2, 10);
        Pump();
        InputMouseMove(x1, 10);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }

    // Declared before the header, so the header object is destroyed first. The windows are already
    // gone by then, since TearDown destroys the parent window and its children with it.
    CNotifyParent m_parent;
    CODHeaderCtrl m_header;
};

TEST_F(HeaderTest, RecordsFollowInsertAndDelete)
{
    EXPECT_EQ(m_header.GetRecordCount(), 3);
    ODHDCOLUMN rec;
    // A mark to follow: set on column 2, it must be found at index 1 once column 0 is deleted.
    rec.value = 42;
    ASSERT_TRUE(m_header.SetColumnRecord(2, &rec));
    ASSERT_TRUE(m_header.DeleteItem(0));
    EXPECT_EQ(m_header.GetRecordCount(), 2);
    EXPECT_EQ(m_header.GetColumnValue(1), 42u);
    // Two columns are left, so index 2 is one past the end and must be refused.
    EXPECT_FALSE(m_header.SetColumnRecord(2, &rec));
    EXPECT_FALSE(m_header.SetColumnInfo(5, &rec));
}

struct WidthRuleCase {
    UINT flags;
    // 0 stands for no limit on that side.
    int min, max;
    int expected;
};

// Takes WithParamInterface and not TestWithParam because HeaderTest already derives from
// ::testing::Test, and a second Test base would be ambiguous.
class HeaderWidthRule : public HeaderTest, public ::testing::WithParamInterface<WidthRuleCase> {};

TEST_P(HeaderWidthRule, SetColumnInfoClampsTheWidth)
{
    ODHDCOLUMN rec;
    rec.flags = GetParam().flags;
    rec.minWidth = GetParam().min;
    rec.maxWidth = GetParam().max;
    ASSERT_TRUE(m_header.SetColumnInfo(1, &rec));
    EXPECT_EQ(Width(1), GetParam().expected);
}

// The column starts at 100. A minimum of 120 raises it, a maximum of 60 lowers it, and the range
// 50 to 150 leaves it alone.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderWidthRule,
                         ::testing::Values(WidthRuleCase{0, 120, 0, 120}, WidthRuleCase{0, 0, 60, 60},
                                           WidthRuleCase{0, 50, 150, 100},
                                           WidthRuleCase{ODHDF_FIXED, 120, 130, 100}));  // fixed: no clamp

TEST_F(HeaderTest, ContentWidthIsMarginsAndText)
{
    ODHDCOLUMN rec;
    rec.flags = ODHDF_AUTOWIDTH;
    ASSERT_TRUE(m_header.SetColumnInfo(0, &rec));
    int plain = Width(0);
    rec.flags = ODHDF_AUTOWIDTH | ODHDF_AUTOSORTROOM;
    ASSERT_TRUE(m_header.SetColumnInfo(0, &rec));
    // The text adds to the two margins, so the width must be larger than the margins alone. The
    // next check makes sure that the column really shrank from its initial 100.
    EXPECT_GT(plain, 2 * m_header.GetMargin());
    EXPECT_LT(plain, 100);
    // The sort room costs 8 pixels plus one more margin on top of the plain width.
    EXPECT_EQ(Width(0), plain + 8 + m_header.GetMargin());
}

TEST_F(HeaderTest, FixedColumnReportsItsWidthAsLimits)
{
    ODHDCOLUMN rec;
    rec.flags = ODHDF_FIXED;
    ASSERT_TRUE(m_header.SetColumnInfo(0, &rec));
    // The record passed in set no limits of its own, so the two values of 100 can only come from
    // the column's current width.
    ODHDCOLUMN got;
    ASSERT_TRUE(m_header.GetColumnInfo(0, &got));
    EXPECT_EQ(got.minWidth, 100);
    EXPECT_EQ(got.maxWidth, 100);
}

TEST_F(HeaderTest, FitModeFillsTheParentsWidth)
{
    ODHDCOLUMN rec;
    // An even share of 400 is about 133 per column, below this minimum. The last column must
    // therefore stay at 150 or more while the others divide the rest.
    rec.minWidth = 150;
    m_header.SetColumnRecord(2, &rec);
    // Switching this option on refits at once: the widths grow from 300 to 400 with no resize in
    // between.
    ASSERT_TRUE(m_header.SetOption(7, 1));
    EXPECT_EQ(Width(0) + Width(1) + Width(2), 400);
    EXPECT_GE(Width(2), 150);
    m_header.FitColumns(0);  // only the columns after the first move
    EXPECT_EQ(Width(0) + Width(1) + Width(2), 400);
}

TEST_F(HeaderTest, TrackedDividerStaysInsideTheColumnsLimits)
{
    ODHDCOLUMN rec;
    rec.minWidth = 80;
    rec.maxWidth = 130;
    m_header.SetColumnRecord(0, &rec);
    // One pixel left of the divider at 100, close enough to grip it. The pull to 300 asks for far
    // more than the maximum of 130.
    InputMouseMove(99, 10);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseMove(300, 10);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(Width(0), 130);
    // The divider has moved to 130, so the second grip has to be taken at 129. Pulling to 5 then
    // runs into the minimum of 80.
    InputMouseMove(129, 10);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseMove(5, 10);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(Width(0), 80);
}

TEST_F(HeaderTest, FixedDividerDoesNotMove)
{
    ODHDCOLUMN rec;
    rec.flags = ODHDF_FIXED;
    m_header.SetColumnRecord(0, &rec);
    // The same grip that resizes a column in the previous test, so an unchanged width is due to
    // the fixed flag.
    Drag(99, 200);
    EXPECT_EQ(Width(0), 100);
}

TEST_F(HeaderTest, DraggingAColumnReordersAndReportsTheDrop)
{
    Drag(50, 290);  // "East" dropped right of the middle of "West"
    // The order lists column indices from left to right. Column 0 is now last and the other two
    // have moved up.
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), int(HDN_BEGINDRAG)), m_parent.codes.end());
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), int(HDN_ENDDRAG)), m_parent.codes.end());
    // -1 means that no drag is going on; the marker position must not outlive the drop.
    EXPECT_EQ(m_header.GetDropIndex(), -1);
}

TEST_F(HeaderTest, DropOntoItselfChangesNothing)
{
    // x 190 is past the middle of "South" at 150, so the drop gap is 2, just after the column
    // itself. It is the same no-op as MoveCase{1, 2}.
    Drag(150, 190);  // "South" onto its own right half
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeaderTest, VetoedEndDragKeepsTheOrder)
{
    // Answering 1 to the end notification makes the header discard the move although the drag
    // itself ran to its end.
    m_parent.vetoCode = int(HDN_ENDDRAG);
    Drag(50, 290);
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 1, 2}));
}

// A parent that refuses the start still gets the closing notification, so code that pairs the two
// is not left waiting.
TEST_F(HeaderTest, VetoedBeginDragStillSendsEndDrag)
{
    m_parent.vetoCode = int(HDN_BEGINDRAG);
    Drag(50, 290);
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), int(HDN_ENDDRAG)), m_parent.codes.end());
}

// ---- List control ----

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static call for the whole class, made before any list window exists, so the look does
        // not depend on which test ran earlier.
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // Builds the list the tests measure against. "Name" spans x 0 to 119, "Score" spans 120 to
    // 199, and the strip from 200 to 299 has no column. Row i reads "row i" with a score of i *
    // 10. It is not part of SetUp because the style differs per test. A failed ASSERT in here
    // returns from Make only; the test body goes on.
    void Make(DWORD listStyle, int rows)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, listStyle));
        m_list.InsertColumn(0, "Name", 120);
        m_list.InsertColumn(1, "Score", 80, HDF_RIGHT);
        for (int i = 0; i < rows; ++i) {
            m_list.InsertItem(("row " + std::to_string(i)).c_str());
            m_list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        Pump();
    }
    // A point 20 pixels into the first column at mid-height of the row, which falls on the row's
    // text. If the row has no rectangle, the EXPECT records the failure and the point is computed
    // from zeros.
    POINT RowPoint(int pos)
    {
        RECT rc{};
        EXPECT_TRUE(m_list.GetRowRect(pos, 0, &rc));
        return POINT{rc.left + 20, (rc.top + rc.bottom) / 2};
    }
    // The modifier goes down before the button and comes up only after the first Pump, so it is
    // still held while the list handles the click. Released earlier, a Ctrl or Shift click could
    // be taken for a plain one.
    void Click(int pos, UINT vkModifier = 0)
    {
        POINT pt = RowPoint(pos);
        if (vkModifier)
            InputKey(vkModifier, TRUE);
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        if (vkModifier)
            InputKey(vkModifier, FALSE);
        Pump();
    }
    // Same order as in Click: the modifier stays down until the key itself has been handled.
    void Key(UINT vk, UINT vkModifier = 0)
    {
        if (vkModifier)
            InputKey(vkModifier, TRUE);
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
        if (vkModifier)
            InputKey(vkModifier, FALSE);
        Pump();
    }
    // Reads the selected rows from the model into a buffer of 64 and cuts it to the returned
    // count. That is ample for the lists tested with it, which have six rows at most. The top row
    // shows up as -1.
    std::vector<int> Selected()
    {
        std::vector<int> out(64);
        out.resize(size_t(m_list.Model().GetSelectedItems(out.data(), 64)));
        return out;
    }
    // Forces a full repaint before reading, so the colour reflects the current state and not what
    // was on screen before the last change.
    COLORREF Pixel(int x, int y)
    {
        ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return c;
    }

    CNotifyParent m_parent;
    CODListCtrl m_list;
};

TEST_F(ListCtrlTest, CreatedWithHeaderColumnsAndNoFocusRow)
{
    Make(0, 3);
    // -2 stands for no row. -1 cannot serve for that because it is the number of the top row.
    EXPECT_EQ(m_list.GetFocusRow(), -2);
    ASSERT_NE(m_list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(m_list.GetShownColumnCount(), 2);
    EXPECT_GT(m_list.GetItemArea().top, 0);  // rows start under the header
    EXPECT_GT(m_list.GetRowHeight(), 10);
    EXPECT_EQ(m_list.Model().GetItemText(2, 1), "20");
}

TEST_F(ListCtrlTest, HorizontalGridAddsAPixelToTheRow)
{
    Make(0, 1);
    int plain = m_list.GetRowHeight();
    // The first argument lists the styles to remove and the second those to add, so the call below
    // undoes this one.
    m_list.ModifyListStyle(0, ODLCS_HGRID);
    EXPECT_EQ(m_list.GetRowHeight(), plain + 1);
    m_list.ModifyListStyle(ODLCS_HGRID, 0);
    EXPECT_EQ(m_list.GetRowHeight(), plain);
}

TEST_F(ListCtrlTest, HitTestFindsRowsColumnsAndOutside)
{
    Make(0, 3);
    ODLCHitTestInfo info;
    info.pt = RowPoint(1);
    EXPECT_EQ(m_list.HitTest(&info), 1);
    EXPECT_EQ(info.column, 0);
    EXPECT_TRUE(info.flags & ODLCHT_TEXT);
    // Only x changes: 150 lies in the second column, which starts at 120.
    info.pt.x = 150;
    m_list.HitTest(&info);
    EXPECT_EQ(info.column, 1);
    info.pt = POINT{20, 190};  // below the last row
    EXPECT_EQ(m_list.HitTest(&info), -2);
    EXPECT_TRUE(info.flags & ODLCHT_NOWHERE);
    // y 400 is outside the 200-pixel window, unlike the empty space at 190 inside it, and is
    // reported with a different flag.
    info.pt = POINT{20, 400};
    m_list.HitTest(&info);
    EXPECT_TRUE(info.flags & ODLCHT_BELOW);
}

struct ClickCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::pair<int, UINT>> clicks;  // row, modifier key
    DWORD style;
    std::vector<int> selected;
    int focus;
};

class ListClicks : public ListCtrlTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ListClicks, SelectAsTheModifiersSay)
{
    Make(GetParam().style, 6);
    for (auto [row, mod] : GetParam().clicks)
        Click(row, mod);
    EXPECT_EQ(Selected(), GetParam().selected);
    EXPECT_EQ(m_list.GetFocusRow(), GetParam().focus);
}

// In ctrlToggle, row 1 is selected, Ctrl adds row 3, and Ctrl on row 1 removes it again, yet the
// focus still moves to row 1. Shift selects from the earlier click to the new one in either
// direction. With single selection both modifiers act like a plain click and only the last row
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListClicks,
    ::testing::Values(ClickCase{"plain", {{1, 0}, {3, 0}}, 0, {3}, 3},
                      ClickCase{"ctrl", {{1, 0}, {3, VK_CONTROL}}, 0, {1, 3}, 3},
                      ClickCase{"ctrlToggle", {{1, 0}, {3, VK_CONTROL}, {1, VK_CONTROL}}, 0, {3}, 1},
                      ClickCase{"shift", {{1, 0}, {4, VK_SHIFT}}, 0, {1, 2, 3, 4}, 4},
                      ClickCase{"shiftUp", {{4, 0}, {2, VK_SHIFT}}, 0, {2, 3, 4}, 2},
                      ClickCase{"singleCtrl", {{1, 0}, {3, VK_CONTROL}}, ODLCS_SINGLESEL, {3}, 3},
                      ClickCase{"singleShift", {{1, 0}, {4, VK_SHIFT}}, ODLCS_SINGLESEL, {4}, 4}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ListCtrlTest, ClickBelowTheRowsClearsTheSelectionSilently)
{
    Make(0, 3);
    Click(1);
    // The click on row 1 has already sent notifications. They are dropped so the counts below
    // cover only the click on empty space.
    m_parent.codes.clear();
    InputMouseMove(20, 190);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(std::count(m_parent.codes.begin(), m_parent.codes.end(), -2051), 0);
    EXPECT_EQ(std::count(m_parent.codes.begin(), m_parent.codes.end(), -2052), 0);
}

TEST_F(ListCtrlTest, AVetoedRowKeepsItsSelection)
{
    Make(0, 3);
    // A 1 in answer to -2051 stops the row from being selected. The focus is not subject to it and
    // still moves to row 1.
    m_parent.vetoCode = -2051;
    Click(1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_list.GetFocusRow(), 1);
}

struct KeyCase {
    const char* name;
    int clickRow;  // -1: none
    std::vector<std::pair<UINT, UINT>> keys;  // key, modifier
    DWORD style;
    std::vector<int> selected;
    int focus;
};

class ListKeys : public ListCtrlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, MoveFocusAndSelection)
{
    Make(GetParam().style, 6);
    // Keys go to the window with the focus, and the cases with clickRow -1 have no click
    // beforehand.
    m_list.SetFocus();
    if (GetParam().clickRow >= 0)
        Click(GetParam().clickRow);
    for (auto [vk, mod] : GetParam().keys)
        Key(vk, mod);
    EXPECT_EQ(Selected(), GetParam().selected);
    EXPECT_EQ(m_list.GetFocusRow(), GetParam().focus);
}

// Shift with an arrow extends from the clicked row: from 3, three steps up reach 0 and select 0 to
// 3. In homeEnd, End moves to row 5, which becomes the new anchor, so Shift+Home selects 5 back to
// 0. Ctrl+Down moves the focus to 3 and leaves 2 selected. Up from row 0 goes to -1 only when the
// list has a top row. With no focus row, the first Down lands on row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeys,
    ::testing::Values(KeyCase{"downFromNothing", -1, {{VK_DOWN, 0}}, 0, {0}, 0},
                      KeyCase{"down", 2, {{VK_DOWN, 0}}, 0, {3}, 3},
                      KeyCase{"shiftDownFromAnchor", 1, {{VK_DOWN, VK_SHIFT}, {VK_DOWN, VK_SHIFT}, {VK_DOWN, VK_SHIFT}},
                              0, {1, 2, 3, 4}, 4},
                      KeyCase{"shiftBackOverTheAnchor", 3, {{VK_UP, VK_SHIFT}, {VK_UP, VK_SHIFT}, {VK_UP, VK_SHIFT}},
                              0, {0, 1, 2, 3}, 0},
                      KeyCase{"ctrlDownMovesFocusOnly", 2, {{VK_DOWN, VK_CONTROL}}, 0, {2}, 3},
                      KeyCase{"upFromZero", 0, {{VK_UP, 0}}, 0, {0}, 0},
                      KeyCase{"upToTopRow", 0, {{VK_UP, 0}}, ODLCS_TOPROW, {-1}, -1},
                      KeyCase{"downAtEnd", 5, {{VK_DOWN, 0}}, 0, {5}, 5},
                      KeyCase{"homeEnd", 2, {{VK_END, 0}, {VK_HOME, VK_SHIFT}}, 0, {0, 1, 2, 3, 4, 5}, 0},
                      KeyCase{"ctrlA", 2, {{'A', VK_CONTROL}}, 0, {0, 1, 2, 3, 4, 5}, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ListCtrlTest, LeftCollapsesThenSelectsTheParent)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "Name", 200);
    ODLCTreeNode* a = m_list.Model().InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    // The parent argument is an integer that takes either a constant such as ODLC_ROOT or a node
    // pointer, hence the cast.
    ODLCTreeNode* a1 = m_list.Model().InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m_list.Model().InsertTreeItem("a1x", reinterpret_cast<uintptr_t>(a1), ODLC_LAST);
    m_list.Model().ExpandAll(m_list.Model().Root(), 1, -1);
    // The nodes went straight into the model, so the window has to be told to catch up before keys
    // act on rows. The rows are now a, a1 and a1x at 0, 1 and 2.
    m_list.Refresh();
    m_list.SetFocus();
    Key(VK_DOWN);
    Key(VK_DOWN);  // a1, which has a child
    Key(VK_LEFT);
    EXPECT_EQ(m_list.Model().GetItemCount(), 2);  // a1 collapsed
    EXPECT_EQ(m_list.GetFocusRow(), 1);
    // a1 is collapsed by now, so the same key no longer folds anything and moves to the parent on
    // row 0, selecting it.
    Key(VK_LEFT);
    EXPECT_EQ(m_list.GetFocusRow(), 0);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    Key(VK_RIGHT);
    EXPECT_EQ(m_list.Model().GetItemCount(), 2);  // a is already open: nothing
}

TEST_F(ListCtrlTest, ExpandButtonClickToggles)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "Name", 200);
    ODLCTreeNode* a = m_list.Model().InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m_list.Model().InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m_list.Refresh();
    RECT rc{};
    ASSERT_TRUE(m_list.GetRowRect(0, 0, &rc));
    // The expand button lies in a square as wide as the row is high, at the left edge of the row.
    // Half the row height is its centre, clear of the text.
    InputMouseMove(rc.left + m_list.GetRowHeight() / 2, (rc.top + rc.bottom) / 2);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    // The node starts closed with one row visible; a count of 2 means that its child is now shown.
    EXPECT_EQ(m_list.Model().GetItemCount(), 2);
}

struct WheelCase {
    int delta;
    // Expected top position after the wheel message; the list starts at position 10.
    int first;
};

class ListWheel : public ListCtrlTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ListWheel, EachNotchScrollsThreeLines)
{
    // 40 rows are far more than the window shows, so the end of the list does not cut a scroll
    // short.
    Make(0, 40);
    m_list.SetFocus();
    m_list.ScrollTo(SB_VERT, 10);
    // The pointer is put over the rows before the wheel turns, so the message is meant for the
    // list wherever the last test left it.
    InputMouseMove(50, 100);
    InputMouseWheel(GetParam().delta);
    Pump();
    EXPECT_EQ(m_list.GetTopPosition(), GetParam().first);
}

// A delta of 120 is one notch of three lines, so 40 makes one line. From 10, +120 gives 7 and -120
// gives 13. -30 is three quarters of a line and moves nothing, while -40 is exactly one and gives
// 11. 1200 would be 30 lines up and stops at 0.
INSTANTIATE_TEST_SUITE_P(Cases, ListWheel,
                         ::testing::Values(WheelCase{120, 7}, WheelCase{-120, 13}, WheelCase{240, 4},
                                           WheelCase{-30, 10}, WheelCase{-40, 11}, WheelCase{1200, 0}));

TEST_F(ListCtrlTest, RowStatesArePaintedInTheirColours)
{
    Make(ODLCS_SHOWSELALWAYS, 4);
    // Index 1 is the plain background, 2 a selected row while the list has the focus, and 3 a
    // selected row without it. The three values differ clearly, so a mix-up shows in the pixel
    // checks.
    m_list.SetColor(1, RGB(250, 250, 250), FALSE);
    m_list.SetColor(2, RGB(10, 60, 200), FALSE);
    m_list.SetColor(3, RGB(200, 200, 120), FALSE);
    m_list.SelectRange(1, 1, TRUE, FALSE);
    POINT sel = RowPoint(1);
    POINT plain = RowPoint(2);
    int x = 110;  // right of the text, inside the first column
    EXPECT_EQ(Pixel(x, plain.y), RGB(250, 250, 250));
    EXPECT_EQ(Pixel(x, sel.y), RGB(200, 200, 120));  // selected without focus
    m_list.SetFocus();
    Pump();
    EXPECT_EQ(Pixel(x, sel.y), RGB(10, 60, 200));
    EXPECT_EQ(Pixel(x, 195), RGB(250, 250, 250));  // below the rows
}

TEST_F(ListCtrlTest, EmptyListShowsItsText)
{
    Make(0, 0);
    m_list.SetColor(4, RGB(200, 0, 0), FALSE);
    m_list.SetEmptyText("Nothing here");
    int top = m_list.GetItemArea().top;
    int red = 0;
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(m_list.GetSafeHwnd());
    // Scans one row height below the header and counts pixels that are clearly red. A range is
    // used instead of the exact colour because smoothed glyph edges blend with the background.
    for (int y = top; y < top + 2 + m_list.GetRowHeight(); ++y)
        for (int x = 0; x < 300; ++x)
            red += GetRValue(::GetPixel(dc, x, y)) > 150 && GetGValue(::GetPixel(dc, x, y)) < 100;
    ::ReleaseDC(m_list.GetSafeHwnd(), dc);
    EXPECT_GT(red, 10);
}

TEST_F(ListCtrlTest, HeaderClickSortsAndFlips)
{
    Make(0, 0);
    for (const char* t : {"c", "a", "b"})
        m_list.InsertItem(t);
    RECT rc{};
    m_list.GetHeaderCtrl()->GetItemRect(0, &rc);
    for (int round = 0; round < 2; ++round) {
        // Both points are inside the 120-pixel first column, so the second click hits the same
        // column and reverses its order.
        InputMouseMove(round == 0 ? 20 : 90, (rc.top + rc.bottom) / 2);  // far apart: no double click
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        // "a" comes first in ascending order after round 0, and "c" in descending order after
        // round 1.
        EXPECT_EQ(m_list.Model().GetItemText(0, 0), round == 0 ? "a" : "c");
    }
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), -2053), m_parent.codes.end());
}

TEST_F(ListCtrlTest, DividerDoubleClickFitsTheWidestCell)
{
    Make(0, 3);
    m_list.SetItemText(1, 0, "a much longer name than the rest");
    RECT rc{};
    m_list.GetHeaderCtrl()->GetItemRect(0, &rc);
    // Measured before the double click, so the expectation does not depend on the new width. The
    // next check makes sure that row 1 really is the widest.
    const int expected = m_list.MeasureCellText(1, 0, FALSE);
    EXPECT_GT(expected, m_list.MeasureCellText(0, 0, FALSE));
    InputMouseMove(rc.right - 1, (rc.top + rc.bottom) / 2);
    // Two presses on the same spot with no Pump between them, so they arrive as a double click on
    // the divider.
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_list.GetColumnWidth(0), expected);
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), -2060), m_parent.codes.end());
}

TEST_F(ListCtrlTest, NotificationMaskGatesCodes)
{
    Make(0, 2);
    // Clears bit 4 and leaves the others set, so the -2051 of the same click must still come
    // through.
    m_list.SetNotifyMask(~(1u << 4));  // -2052 off
    Click(1);
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), -2051), m_parent.codes.end());
    EXPECT_EQ(std::find(m_parent.codes.begin(), m_parent.codes.end(), -2052), m_parent.codes.end());
}

TEST_F(ListCtrlTest, ColumnsRoundTripThroughTheProfileAndADamagedRecordIsIgnored)
{
    CTempDir dir;
    // Declared before app because the profile name points into this string, so it has to live at
    // least as long as app.
    std::string ini = dir.File("list.ini");
    CWinApp app("listtest");
    app.m_pszProfileName = ini.c_str();
    Make(0, 1);
    m_list.InsertColumn(2, "Seat", 60);
    ASSERT_TRUE(m_list.SetColumnWidth(0, 150));
    ASSERT_TRUE(m_list.HideColumn(1));
    ASSERT_TRUE(m_list.SaveColumns("Lists", "Scores"));
    // Three columns, two of them shown; then the widths of the three, the hidden one included;
    // then the shown columns in display order. Column 1 is hidden but keeps its 80.
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(app.GetProfileString("Lists", "Scores", ""))), "(3,2) 150 80 60 0 2");
    // Changes both the shown columns and a width, so the load below has something to restore in
    // each.
    m_list.ShowColumn(1, 0);
    m_list.SetColumnWidth(0, 90);
    ASSERT_TRUE(m_list.LoadColumns("Lists", "Scores"));
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_list.GetColumnWidth(0), 150);
    CLogCapture log;
    // Names column 2 twice in the display order. The record is refused and logged, and the layout
    // loaded before stays.
    app.WriteProfileString("Lists", "Scores", "(3,2) 150 80 60 2 2");
    EXPECT_FALSE(m_list.LoadColumns("Lists", "Scores"));
    EXPECT_TRUE(log.Contains("【CODListCtrl::LoadColumns】"));
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 2}));
    // Describes two columns while the list has three, so it is refused although it is well formed
    // by itself.
    app.WriteProfileString("Lists", "Scores", "(2,1) 150 80 0");
    EXPECT_FALSE(m_list.LoadColumns("Lists", "Scores"));
}

// ---- In-place editing ----

class ListEditTest : public ListCtrlTest {
protected:
    // Puts the focus on the cell first, because only a click on a cell that already has it opens
    // the editor. As in Make, a failed ASSERT leaves just this helper.
    void OpenByClick(int row, int headerPos)
    {
        Make(ODLCS_CELLFOCUS, 3);
        m_list.SetFocus();
        m_list.SetFocusCell(row, headerPos);
        RECT rc{};
        ASSERT_TRUE(m_list.GetRowRect(row, headerPos, &rc));
        InputMouseMove(rc.left + 30, (rc.top + rc.bottom) / 2);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        ASSERT_NE(m_list.GetEditWnd(), nullptr);
    }
    std::string EditText()
    {
        // The buffer starts zeroed and holds 63 characters plus the terminator. Longer text would
        // be cut, and a failed read gives an empty string.
        char buf[64] = {};
        ::GetWindowText(m_list.GetEditWnd(), buf, int(sizeof buf));
        return buf;
    }
};

TEST_F(ListEditTest, ClickOnTheFocusedCellEditsAndEnterSaves)
{
    OpenByClick(1, 1);
    // The editor opens with the cell's current text: row 1 has a score of 1 * 10.
    EXPECT_EQ(EditText(), "10");
    InputText("5");
    Pump();
    EXPECT_EQ(EditText(), "105");  // the caret started at the end
    Key(VK_RETURN);
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
    EXPECT_EQ(m_list.Model().GetItemText(1, 1), "105");
    // -2057 announces the start of the edit, and ODLC_NOTIFY_EDITEND its end.
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), -2057), m_parent.codes.end());
    EXPECT_NE(std::find(m_parent.codes.begin(), m_parent.codes.end(), ODLC_NOTIFY_EDITEND), m_parent.codes.end());
}

TEST_F(ListEditTest, EscapeDropsTheChange)
{
    OpenByClick(0, 0);
    InputText("zz");
    Key(VK_ESCAPE);
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
    EXPECT_EQ(m_list.Model().GetItemText(0, 0), "row 0");
}

TEST_F(ListEditTest, AParentAnsweringTheEndKeepsTheOldText)
{
    OpenByClick(0, 0);
    // Set once the editor is open, so only the end is refused. The typed text is then dropped
    // although Enter was pressed.
    m_parent.vetoCode = ODLC_NOTIFY_EDITEND;
    InputText("zz");
    Key(VK_RETURN);
    EXPECT_EQ(m_list.Model().GetItemText(0, 0), "row 0");
}

TEST_F(ListEditTest, ATypedLetterReplacesTheTextAndBackspaceTrims)
{
    Make(ODLCS_CELLFOCUS, 3);
    m_list.SetFocus();
    m_list.SetFocusCell(2, 0);
    // The key and its character are sent by hand, since Pump does not translate one into the
    // other. The character opens the editor and replaces the old text.
    m_list.SendMessage(WM_KEYDOWN, 'Q', 0);
    m_list.SendMessage(WM_CHAR, 'q', 0);
    ASSERT_NE(m_list.GetEditWnd(), nullptr);
    EXPECT_EQ(EditText(), "q");
    // Tab stores the text just as Enter does.
    Key(VK_TAB);
    EXPECT_EQ(m_list.Model().GetItemText(2, 0), "q");
    m_list.SetFocus();
    // Opening with Backspace keeps the old text less its last character: the score "20" becomes
    // "2".
    ASSERT_TRUE(m_list.BeginEdit(2, 1, VK_BACK));
    EXPECT_EQ(EditText(), "2");
}

TEST_F(ListEditTest, ARowMarkedNotEditableOrAParentTakingTheEditOpensNothing)
{
    Make(ODLCS_CELLFOCUS, 3);
    ODLCItem item;
    item.iItem = 1;
    // Only the state is written; the row's text stays untouched.
    item.mask = ODLCIF_STATE;
    // With this bit set, BeginEdit refuses the row.
    item.state = 0x8;
    m_list.Model().SetItem(&item);
    EXPECT_FALSE(m_list.BeginEdit(1, 0, VK_RETURN));
    // Row 0 carries no such mark, so here the refusal comes from the parent's answer to the start
    // notification.
    m_parent.vetoCode = -2057;
    EXPECT_FALSE(m_list.BeginEdit(0, 0, VK_RETURN));
    EXPECT_FALSE(m_list.BeginEdit(-2, 0, VK_RETURN));
    EXPECT_FALSE(m_list.BeginEdit(-1, 0, VK_RETURN));  // no top row
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
}

// An owner-data parent that fills rows on demand and counts the requests.
class COwnerDataParent : public CWnd {
public:
    int asks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
            // The code is tested before item is read. Other notifications can come with a shorter
            // structure, where item would lie past its end.
            if (int(n->hdr.code) == ODLC_NOTIFY_GETDATA && n->item != nullptr) {
                ++asks;
                // Writes into the buffer supplied with the request and is bounded by its size, so
                // long text is cut and not overrun.
                std::snprintf(n->item->pszText, size_t(n->item->cchTextMax), "seat %d", n->row);
                // Marks the text as filled in for the list that asked.
                n->item->mask |= ODLCIF_TEXT;
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ListOwnerDataWindow, PaintsRowsTheParentFillsAndScrollsToTheLastFullPage)
{
    COwnerDataParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    {
        CODListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 9, ODLCS_OWNERDATA));
        list.InsertColumn(0, "Seat", 200);
        // Sets only the number of rows; no text is stored for any of them.
        list.Model().SetItemCount(1000);
        list.Refresh();
        ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const int page = list.CountPageRows(TRUE, 0);
        EXPECT_GT(page, 5);
        // Only the rows in view were asked for, and the last page's (the bar's range needs to know
        // where the last full page starts).
        EXPECT_LE(parent.asks, 2 * page + 2);
        // A read from the model also goes to the parent: row 3 was not stored anywhere and still
        // has its text.
        EXPECT_EQ(list.Model().GetItemText(3, 0), "seat 3");
        list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        // At the bottom, the rows of the page end exactly at 1000, with no blank page space
        // scrolled in behind them.
        EXPECT_EQ(list.GetTopPosition() + list.CountPageRows(TRUE, list.GetTopPosition()), 1000);
        EXPECT_FALSE(list.SortItems(0, TRUE));  // owner data does not sort
    }
    parent.DestroyWindow();
}

TEST_F(ListCtrlTest, TopRowBandTakesRowMinusOne)
{
    Make(ODLCS_TOPROW, 2);
    ODLCItem top;
    // The top row is stored and addressed as row -1, apart from the two normal rows.
    top.iItem = -1;
    top.mask = ODLCIF_TEXT;
    top.pszText = const_cast<char*>("filter");
    ASSERT_TRUE(m_list.Model().SetItem(&top));
    RECT band{};
    ASSERT_TRUE(m_list.GetRowRect(-1, -1, &band));
    ODLCHitTestInfo info;
    info.pt = POINT{20, band.top + 2};
    EXPECT_EQ(m_list.HitTest(&info), -1);
    EXPECT_TRUE(info.flags & ODLCHT_TOPROW);
    RECT row0{};
    ASSERT_TRUE(m_list.GetRowRect(0, -1, &row0));
    // Strictly greater: row 0 starts below the band, with some space between them.
    EXPECT_GT(row0.top, band.bottom);
}

TEST_F(ListCtrlTest, CopyPutsSelectedRowsOnTheClipboard)
{
    Make(0, 3);
    m_list.SelectRange(0, 1, TRUE, FALSE);
    m_list.CopyToClipboard();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The handle stays the clipboard's property, so the test must not free it. The text is copied
    // into a string before the handle is unlocked and the clipboard closed.
    HANDLE data = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    std::string text(static_cast<const char*>(::GlobalLock(data)));
    ::GlobalUnlock(data);
    ::CloseClipboard();
    // A tab separates the columns and a newline ends each row, the last one too. Row 2 is not
    // selected and is left out.
    EXPECT_EQ(text, "row 0\t0\nrow 1\t10\n");
}

// A list with a header and a tree in the default control skin.
TEST_F(ListCtrlTest, PicturesInTheDefaultSkin)
{
    // Both loaders are registered before ODCtrlInit, so they are in place when the skin file is
    // read.
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_HEADERCTRL, &CODHeaderCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        CODListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 3,
                                ODLCS_HGRID | ODLCS_VGRID | ODLCS_SHOWSELALWAYS));
        list.ApplySkin();
        list.GetHeaderCtrl()->ApplySkin();
        list.InsertColumn(0, "玩家", 110);
        list.InsertColumn(1, "分数", 70, HDF_RIGHT);
        list.InsertColumn(2, "座位", 90);
        const char* names[] = {"东风", "南风", "西风", "北风", "红中", "发财"};
        const char* seats[] = {"东", "南", "西", "北", "东", "南"};
        for (int i = 0; i < 6; ++i) {
            list.InsertItem(names[i]);
            // The scores fall from 1000 to 350 in steps of 130. The descending sort below
            // therefore keeps the insertion order, and the row numbers used for the check mark and
            // the selection still fit.
            list.SetItemText(i, 1, std::to_string(1000 - i * 130).c_str());
            list.SetItemText(i, 2, seats[i]);
        }
        ODLCItem check;
        check.mask = ODLCIF_CHECK;
        check.iItem = 2;
        check.iSubItem = 2;
        check.nCheck = 1;
        list.Model().SetItem(&check);
        list.SelectRange(1, 2, TRUE, FALSE);
        list.SetFocus();
        list.SetFocusCell(2, -1);
        list.SortItems(1, FALSE);
        Pump();
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas canvas(300, 200);
        HDC window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(canvas.Save("odctrl_listctrl_header"));
        (void)0;
        // This point is below the last row, where the plain background must show.
        EXPECT_EQ(canvas.At(200, 195), list.GetColor(1));

        // A cell being edited, then a column being dragged over the header.
        ASSERT_TRUE(list.BeginEdit(3, 0, VK_LBUTTON));
        InputText("牌");
        Pump();
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas edited(300, 200);
        window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(edited.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(edited.Save("odctrl_listctrl_edit"));
        // Moving the focus back to the list is enough to close the editor.
        list.SetFocus();
        Pump();
        EXPECT_EQ(list.GetEditWnd(), nullptr);
        RECT head{};
        list.GetHeaderCtrl()->GetItemRect(0, &head);
        const int y = (head.top + head.bottom) / 2;
        // The columns span 0 to 109, 110 to 179 and 180 to 269, so this grips the first one.
        InputMouseMove(40, y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove(150, y);
        Pump();
        // x 200 is left of the middle of the last column at 225, so the drop gap is 2, in front of
        // that column.
        InputMouseMove(200, y);
        Pump();
        EXPECT_EQ(list.GetHeaderCtrl()->GetDropIndex(), 2);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ASSERT_NE(list.GetHeaderCtrl()->GetGhost(), nullptr);
        ASSERT_NE(list.GetHeaderCtrl()->GetDropWnd(), nullptr);
        // The drop marker is 20 pixels taller than the header items it marks.
        EXPECT_EQ(list.GetHeaderCtrl()->GetDropWnd()->GetHeight(), head.bottom - head.top + 20);
        ::RedrawWindow(list.GetHeaderCtrl()->GetGhost()->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::RedrawWindow(list.GetHeaderCtrl()->GetDropWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CCanvas dragged(300, 200);
        window = ::GetDC(nullptr);  // the screen: the ghost and the marker are windows of their own
        ::BitBlt(dragged.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
        ::ReleaseDC(nullptr, window);
        EXPECT_TRUE(dragged.Save("odctrl_listctrl_drag"));
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        // Column 0 went into gap 2 and now stands between 1 and 2.
        EXPECT_EQ(list.GetShownColumns(), (std::vector<int>{1, 0, 2}));
        // Both helper windows exist only while the drag lasts.
        EXPECT_EQ(list.GetHeaderCtrl()->GetGhost(), nullptr);
        EXPECT_EQ(list.GetHeaderCtrl()->GetDropWnd(), nullptr);
        // The tree takes the same rectangle in the same parent, so the first list's window has to
        // go before the tree is painted.
        list.DestroyWindow();

        CODListCtrl tree;
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 4, ODLCS_TREELINES));
        tree.ApplySkin();
        tree.SetTreeLines(TRUE);
        tree.InsertColumn(0, "牌", 180);
        tree.InsertColumn(1, "张数", 80, HDF_RIGHT);
        CODListModel& m = tree.Model();
        ODLCTreeNode* suits = m.InsertTreeItem("序数牌", ODLC_ROOT, ODLC_LAST);
        ODLCTreeNode* honours = m.InsertTreeItem("字牌", ODLC_ROOT, ODLC_LAST);
        for (const char* s : {"万子", "筒子", "条子"})
            m.InsertTreeItem(s, reinterpret_cast<uintptr_t>(suits), ODLC_LAST);
        ODLCTreeNode* winds = m.InsertTreeItem("风牌", reinterpret_cast<uintptr_t>(honours), ODLC_LAST);
        m.InsertTreeItem("三元牌", reinterpret_cast<uintptr_t>(honours), ODLC_LAST);
        for (const char* s : {"东", "南"})
            m.InsertTreeItem(s, reinterpret_cast<uintptr_t>(winds), ODLC_LAST);
        m.ExpandAll(m.Root(), 1, -1);
        // Closes one branch again, so the picture shows open and closed nodes side by side.
        m.Expand(winds, 0);
        // The count covers only the visible rows. Seven are left with that branch closed, so the
        // numbers run from 36 down to 12.
        for (int p = 0; p < m.GetItemCount(); ++p)
            m.SetItemText(p, 1, std::to_string(36 - p * 4).c_str());
        tree.Refresh();
        tree.SetFocus();
        tree.SelectRange(2, 2, TRUE, FALSE);
        tree.SetFocusCell(2, -1);
        Pump();
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas canvas2(300, 200);
        window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas2.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(canvas2.Save("odctrl_listctrl_tree"));
    }
    // Called after the inner block, so both list objects are destroyed before the control library
    // shuts down.
    ODCtrlExit();
}

}  // namespace
