// The list control worked through its window's messages: rows of several heights scrolled to the
// end, the selection by clicks with Ctrl and Shift and the parent's say over each row, the page
// keys, the in-place editor against rows that move, the header's notices, the fonts the list
// hands out, an owner-data list's fills per click, the focus mark after deletions, a tree's top
// row keeping the focus through changes of the tree, and the column chooser's lifetime.

#include "tests/odctrl/controls/ListFixture.h"

#include "host/gdi/SurfaceDC.h"
#include "odctrl/controls/ODListDragBox.h"
#include "odctrl/controls/ODListEdit.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListInput : public CListFixture {};

// ---- Rows of several heights ----

enum class EndWay { kBottom, kEndKey, kPageDown, kEnsureVisible };

struct TallCase {
    const char* name;
    EndWay way;
};

class ListTallRows : public CListFixture, public ::testing::WithParamInterface<TallCase> {};

// Twenty rows twice as tall in a list that holds twelve plain rows: the last six rows are the
// last page.
TEST_P(ListTallRows, TheLastRowsCanBeScrolledIntoView)
{
    Make(0, 20);
    const int h = m_list.GetRowHeight();
    m_list.MoveWindow(0, 0, 300, m_list.GetItemArea().top + 12 * h, TRUE);
    for (int pos = 0; pos < 20; ++pos) {
        ODLCItem item;
        item.mask = ODLCIF_EXTRAHEIGHT;
        item.iItem = pos;
        item.nExtraHeight = h;
        ASSERT_TRUE(m_list.Model().SetItem(&item));
    }
    m_list.Refresh();
    m_list.SetFocus();
    switch (GetParam().way) {
    case EndWay::kBottom:
        m_list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        break;
    case EndWay::kEndKey:
        Key(VK_END);
        break;
    case EndWay::kPageDown:
        for (int i = 0; i < 5; ++i)
            m_list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        break;
    case EndWay::kEnsureVisible:
        m_list.EnsureVisible(19);
        break;
    }
    EXPECT_EQ(m_list.GetTopPosition(), 14);
    EXPECT_TRUE(m_list.IsRowVisible(19, TRUE));
    m_list.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);  // back by a whole page of tall rows
    EXPECT_EQ(m_list.GetTopPosition(), 8);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListTallRows,
                         ::testing::Values(TallCase{"bottom", EndWay::kBottom}, TallCase{"endKey", EndWay::kEndKey},
                                           TallCase{"pageDown", EndWay::kPageDown},
                                           TallCase{"ensureVisible", EndWay::kEnsureVisible}),
                         [](const ::testing::TestParamInfo<TallCase>& info) { return std::string(info.param.name); });

// ---- Selection by clicks ----

TEST_F(ListInput, CtrlShiftClickAddsTheRangeFromTheAnchor)
{
    Make(0, 8);
    Click(1);
    Click(4, MK_CONTROL);
    Click(6, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(m_list.GetFocusRow(), 6);
    Click(3, MK_SHIFT);  // the Ctrl+Shift click moved the anchor to 6
    EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(ListInput, RowsLeavingAReplacedSelectionAreAskedAndToldAndMayRefuse)
{
    Make(0, 5);
    Click(1);
    m_parent.notices.clear();
    Click(3);
    EXPECT_EQ(m_parent.Count(-2051, 1), 1);
    ASSERT_EQ(m_parent.Count(-2052, 1), 1);
    for (const CListNotice& n : m_parent.notices) {
        if (n.row == 1) {
            EXPECT_EQ(n.state & ODLCIS_SELECTED, 0u);
        }
    }
    EXPECT_EQ(Selected(), std::vector<int>{3});
    m_parent.vetoCode = -2051;
    m_parent.vetoRow = 3;  // row 3 will not let its selection go
    Click(0);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_parent.Count(-2052, 3), 1);  // only the one of its being selected
}

// Counts the clicks that reach the default handling.
class CDefaultCountingList : public CODListCtrl {
public:
    int downs = 0;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            ++downs;
        return CODListCtrl::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(ListInput, AParentAnsweringTheClickLetsItGoOnToTheDefaultHandling)
{
    CDefaultCountingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 5));
    list.InsertColumn(0, "Name", 120);
    list.InsertItem("east");
    RECT rc{};
    ASSERT_TRUE(list.GetRowRect(0, 0, &rc));
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, rc.top + 2));
    EXPECT_EQ(list.downs, 0);
    m_parent.vetoCode = -2049;
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, rc.top + 2));
    EXPECT_EQ(list.downs, 1);
}

// ---- Page keys ----

// -10 stands for the last row wholly in view (a focus) or the page after the first (a top row);
// -11 for the top row less a page.
struct PageCase {
    const char* name;
    int top;
    int focus;
    UINT key;
    int expectTop;
    int expectFocus;
};

class ListPageKeys : public CListFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ListPageKeys, MoveTheFocusToThePagesEdgeAndTurnThePageThere)
{
    const PageCase& c = GetParam();
    Make(0, 60);
    m_list.SetFocus();
    const int page = m_list.CountPageRows(TRUE, 0);
    ASSERT_GT(page, 4);
    m_list.ScrollTo(SB_VERT, c.top);
    m_list.SetFocusCell(c.focus == -10 ? c.top + page - 1 : c.focus, -1);
    Key(c.key);
    const int top = m_list.GetTopPosition();
    EXPECT_EQ(top, c.expectTop == -10 ? page : (c.expectTop == -11 ? c.top - page : c.expectTop));
    EXPECT_EQ(m_list.GetFocusRow(),
              c.expectFocus == -10 ? top + page - 1 : (c.expectFocus == -11 ? c.top - page : c.expectFocus));
    EXPECT_EQ(Selected(), std::vector<int>{m_list.GetFocusRow()});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageKeys,
    ::testing::Values(PageCase{"downToTheEdge", 0, 2, VK_NEXT, 0, -10},
                      PageCase{"downTurnsThePage", 0, -10, VK_NEXT, -10, -10},
                      PageCase{"upToTheEdge", 10, 15, VK_PRIOR, 10, 10},
                      PageCase{"upTurnsThePage", 20, 20, VK_PRIOR, -11, -11}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// ---- The in-place editor ----

enum class Move { kInsertBefore, kDeleteBefore, kDeleteItself };

struct EditMoveCase {
    const char* name;
    Move move;
    int expectAt;  // where the edited text lands; -1: nowhere
};

class ListEditMoves : public CListFixture, public ::testing::WithParamInterface<EditMoveCase> {};

TEST_P(ListEditMoves, TheTextGoesToTheRowThatWasEdited)
{
    Make(ODLCS_CELLFOCUS, 4);
    m_list.SetFocus();
    m_list.SetFocusCell(2, 0);
    Click(2);
    ASSERT_NE(m_list.GetEditWnd(), nullptr);
    if (GetParam().move == Move::kInsertBefore) {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iItem = 0;
        item.pszText = const_cast<char*>("new");
        ASSERT_EQ(m_list.Model().InsertItem(&item), 0);
        m_list.Refresh();
    } else {
        ASSERT_EQ(m_list.DeleteItem(GetParam().move == Move::kDeleteBefore ? 0 : 2), 1);
    }
    InputText("x");
    Key(VK_RETURN);
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
    for (int pos = 0; pos < m_list.GetItemCount(); ++pos)
        EXPECT_EQ(m_list.Model().GetItemText(pos, 0) == "row 2x", pos == GetParam().expectAt) << "row " << pos;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListEditMoves,
                         ::testing::Values(EditMoveCase{"insertBefore", Move::kInsertBefore, 3},
                                           EditMoveCase{"deleteBefore", Move::kDeleteBefore, 1},
                                           EditMoveCase{"deleteItself", Move::kDeleteItself, -1}),
                         [](const ::testing::TestParamInfo<EditMoveCase>& info) { return std::string(info.param.name); });

TEST_F(ListInput, TheEndOfAnEditTellsTheParentTheText)
{
    Make(ODLCS_CELLFOCUS, 3);
    m_list.SetFocus();
    m_list.SetFocusCell(1, 1);
    Click(1, 0, 1);
    ASSERT_NE(m_list.GetEditWnd(), nullptr);
    InputText("7");
    Key(VK_RETURN);
    ASSERT_EQ(m_parent.Count(ODLC_NOTIFY_EDITEND), 1);
    for (const CListNotice& n : m_parent.notices) {
        if (n.code == ODLC_NOTIFY_EDITEND) {
            EXPECT_EQ(n.text, "107");
        }
    }
    EXPECT_EQ(m_list.Model().GetItemText(1, 1), "107");
}

TEST_F(ListInput, AnEditorThatIsGoneWritesNothing)
{
    Make(0, 3);
    // The parent takes the edit with an editor of its own, which it destroys before the end.
    HWND editor = ::CreateWindowEx(0, "EDIT", "theirs", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, m_parent.GetSafeHwnd(),
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    m_parent.editor = editor;
    ASSERT_TRUE(m_list.BeginEdit(1, 0, VK_RETURN));
    ::DestroyWindow(editor);
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);  // ends an open edit, saving it
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
    EXPECT_EQ(m_list.Model().GetItemText(1, 0), "row 1");
}

// A tree's key cell edited in place (a click on the focused cell, Backspace, typing, Enter): the
// branch keeps its children's keys, so each sorted insert after the edit lands where a walk from
// the first sibling puts it without that walk.
TEST_F(ListInput, AKeyEditedInPlaceKeepsTheBranchsSortedInsertsFromWalking)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9,
                              ODLCS_TREELINES | ODLCS_CELLFOCUS));
    m_list.InsertColumn(0, "Seat", 100);
    m_list.InsertColumn(1, "Hand", 120);
    auto leaf = [this](const std::string& key) {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(key.c_str());
        return m_list.InsertTreeItem(&item, ODLC_ROOT, ODLC_SORT, 1);
    };
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(leaf("hand " + std::to_string(10 + (i * 17) % 40 * 2)), nullptr);  // 10, 12 .. 88, scrambled
    ListPump();
    CODListModel& model = m_list.Model();
    ASSERT_EQ(model.GetItemText(1, 1), "hand 12");
    m_list.SetFocus();
    m_list.SetFocusCell(1, 1);
    Click(1, 0, 1);
    ASSERT_NE(m_list.GetEditWnd(), nullptr);
    Key(VK_BACK);
    Key(VK_BACK);
    InputText("99");
    Key(VK_RETURN);
    ASSERT_EQ(m_list.GetEditWnd(), nullptr);
    ASSERT_EQ(model.GetItemText(1, 1), "hand 99");
    const uint64_t walks = model.GetSortedInsertWalks();
    for (const char* key : {"hand 11", "hand 13", "hand 50", "hand 98", "hand 991", "hand 0", "hand 12"}) {
        ODLCTreeNode* node = leaf(key);
        ASSERT_NE(node, nullptr);
        // The walk: before the first sibling whose key the new one is not greater than.
        ODLCTreeNode* next = model.Root()->firstChild;
        while (next != nullptr && (next == node || model.GetItemText(model.GetNodeRow(next), 1) < key))
            next = next->nextSibling;
        EXPECT_EQ(node->nextSibling, next) << key;
    }
    EXPECT_EQ(model.GetSortedInsertWalks(), walks);
}

// ---- Fonts ----

TEST_F(ListInput, FontsAndEditsLeaveNoDrawingObjectsBehind)
{
    Make(ODLCS_CELLFOCUS, 3);
    LOGFONT lf{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = -14;
    HFONT font = ::CreateFontIndirect(&lf);
    auto cycle = [&] {
        m_list.SendMessage(WM_SETFONT, WPARAM(font), TRUE);
        m_list.SetFocus();
        ASSERT_TRUE(m_list.BeginEdit(1, 0, VK_RETURN));
        Key(VK_RETURN);
        EXPECT_EQ(m_list.GetEditWnd(), nullptr);
        ListPump();
    };
    cycle();
    const size_t before = GdiObjectCount();
    for (int i = 0; i < 4; ++i)
        cycle();
    EXPECT_EQ(GdiObjectCount(), before);
    m_list.DestroyWindow();
    ::DeleteObject(font);
}

// ---- Header notices ----

TEST_F(ListInput, AnAlignmentSetInTheHeaderBecomesTheColumns)
{
    Make(0, 2);
    HDITEMA hd{};
    hd.mask = HDI_FORMAT;
    hd.fmt = HDF_STRING | HDF_CENTER;
    ASSERT_TRUE(m_list.GetHeaderCtrl()->SetItem(0, &hd));
    EXPECT_EQ(m_list.Model().GetColumn(0)->fmt & 3u, uint32_t(HDF_CENTER));
    EXPECT_EQ(m_list.Model().GetColumn(1)->fmt & 3u, uint32_t(HDF_RIGHT));
    EXPECT_GE(m_parent.Count(-2054), 1);
}

TEST_F(ListInput, TheFocusCellFollowsItsColumnAcrossAHeaderDrag)
{
    Make(ODLCS_CELLFOCUS, 3);
    m_list.SetFocusCell(1, 0);
    ASSERT_EQ(m_list.GetFocusColumn(), 0);
    RECT head{};
    m_list.GetHeaderCtrl()->GetItemRect(0, &head);
    POINT from{40, (head.top + head.bottom) / 2};
    POINT to{190, from.y};  // right of the middle of the second column
    m_list.ClientToScreen(&from);
    m_list.ClientToScreen(&to);
    InputMouseMove(from.x, from.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    ListPump();
    InputMouseMove((from.x + to.x) / 2, to.y);
    ListPump();
    InputMouseMove(to.x, to.y);
    ListPump();
    InputMouseButton(VK_LBUTTON, FALSE);
    ListPump();
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{1, 0}));
    EXPECT_EQ(m_list.GetFocusColumn(), 1);
}

TEST_F(ListInput, AColumnWidenedWithTheMouseRefitsTheHorizontalBarWhenReleased)
{
    Make(0, 3);
    RECT head{};
    m_list.GetHeaderCtrl()->GetItemRect(0, &head);
    POINT from{head.right - 1, (head.top + head.bottom) / 2};
    POINT to{head.right + 130, from.y};
    m_list.ClientToScreen(&from);
    m_list.ClientToScreen(&to);
    InputMouseMove(from.x, from.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    ListPump();
    InputMouseMove((from.x + to.x) / 2, to.y);
    ListPump();
    InputMouseMove(to.x, to.y);
    ListPump();
    InputMouseButton(VK_LBUTTON, FALSE);
    ListPump();
    const int width = m_list.GetColumnWidth(0);
    EXPECT_GT(width, 240);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(m_list.GetSafeHwnd(), SB_HORZ, &si));
    EXPECT_EQ(si.nMax, width + 80 - 1);
    m_list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(m_list.GetScrollPosition(SB_HORZ), width + 80 - int(si.nPage));
}

// ---- Painting across the columns only ----

TEST_F(ListInput, ASelectedRowIsColouredAcrossTheColumnsOnly)
{
    Make(0, 3);
    m_list.SetColor(1, RGB(250, 250, 250), FALSE);
    m_list.SetColor(2, RGB(10, 60, 200), FALSE);
    m_list.SetFocus();
    Click(1);
    const POINT pt = RowPoint(1);
    EXPECT_EQ(Pixel(130, pt.y), RGB(10, 60, 200));   // inside the second column
    EXPECT_EQ(Pixel(250, pt.y), RGB(250, 250, 250));  // right of the columns
}

// A selected tree row is coloured from the end of its indent: the indent and the expand button
// in the square left of it stay on the list's background.
TEST_F(ListInput, ASelectedTreeRowIsColouredAfterItsIndentAndButton)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "Name", 200);
    ODLCTreeNode* east = m_list.InsertTreeItem("east", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* south = m_list.InsertTreeItem("south", reinterpret_cast<uintptr_t>(east), ODLC_LAST);
    m_list.InsertTreeItem("west", reinterpret_cast<uintptr_t>(south), ODLC_LAST);
    ASSERT_TRUE(m_list.ExpandAll(m_list.Model().Root(), 1, -1));
    m_list.SetColor(1, RGB(250, 250, 250), FALSE);
    m_list.SetColor(2, RGB(10, 60, 200), FALSE);
    m_list.SetFocus();
    const int h = m_list.GetRowHeight();
    for (int pos : {0, 1}) {
        SCOPED_TRACE(pos);
        m_list.SelectRange(pos, pos, TRUE, FALSE, FALSE, FALSE);
        const int depth = pos + 1;  // the row's indent in row heights; its button is the last one
        RECT row{};
        ASSERT_TRUE(m_list.GetRowRect(pos, -1, &row));
        const RECT indent{0, row.top, depth * h, row.top + h};
        EXPECT_EQ(CountColour(indent, RGB(10, 60, 200)), 0);
        const RECT rest{depth * h, row.top, 200, row.top + h};
        EXPECT_GT(CountColour(rest, RGB(10, 60, 200)), (200 - depth * h) * h / 2);
        EXPECT_EQ(Pixel(depth * h - h / 2, row.top + 1), RGB(250, 250, 250));  // above the button
    }
    m_list.SetTreeLines(TRUE);
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(300, 120);
    HDC window = ::GetDC(m_list.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 300, 120, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_list.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_tree_selection"));
}

// ---- Owner data ----

TEST_F(ListInput, AClickOnAnOwnerDataListAsksOnlyForTheRowsItChanges)
{
    CODListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 5, ODLCS_OWNERDATA));
    list.InsertColumn(0, "Seat", 200);
    list.SetItemCount(20000);
    ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc{};
    ASSERT_TRUE(list.GetRowRect(2, 0, &rc));
    const int before = m_parent.asks;
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, rc.top + 2));
    EXPECT_LE(m_parent.asks - before, 4);
    ASSERT_TRUE(list.GetRowRect(5, 0, &rc));
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, rc.top + 2));  // another row alone
    EXPECT_LE(m_parent.asks - before, 8);
    std::vector<int> selected(4);
    ASSERT_EQ(list.Model().GetSelectedItems(selected.data(), 4), 1);
    EXPECT_EQ(selected[0], 5);
    EXPECT_EQ(list.Model().GetItemText(5, 0), "seat 5");
}

// The extra top row of an owner-data list is filled by the parent again at every paint; the
// selection and the focus the click gave it stay, on screen as in its state.
TEST_F(ListInput, AnOwnerDataTopRowKeepsItsSelectionThroughAPaint)
{
    CODListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 5,
                            ODLCS_OWNERDATA | ODLCS_TOPROW));
    list.InsertColumn(0, "Seat", 200);
    list.SetItemCount(5);
    list.SetColor(1, RGB(250, 250, 250), FALSE);
    list.SetColor(2, RGB(10, 60, 200), FALSE);
    RECT band{};
    ASSERT_TRUE(list.GetRowRect(-1, 0, &band));
    list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, (band.top + band.bottom) / 2));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, (band.top + band.bottom) / 2));
    ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(list.Model().GetRowState(-1) & (ODLCIS_SELECTED | ODLCIS_FOCUSED), ODLCIS_SELECTED | ODLCIS_FOCUSED);
    std::vector<int> selected(4);
    ASSERT_EQ(list.Model().GetSelectedItems(selected.data(), 4), 1);
    EXPECT_EQ(selected[0], -1);
    HDC dc = ::GetDC(list.GetSafeHwnd());
    EXPECT_EQ(::GetPixel(dc, 150, band.top + 1), RGB(10, 60, 200));
    ::ReleaseDC(list.GetSafeHwnd(), dc);
}

// ---- The focus mark after deletions ----

struct FocusDeleteCase {
    const char* name;
    int focus;
    int deleted;
    int focusAfter;
};

class ListFocusAfterDelete : public CListFixture, public ::testing::WithParamInterface<FocusDeleteCase> {};

// The focus mark is on the row that has the focus after the deletion, and on no other.
TEST_P(ListFocusAfterDelete, TheMarkIsOnTheFocusRowAlone)
{
    const FocusDeleteCase& c = GetParam();
    Make(0, 4);
    Click(c.focus);
    ASSERT_EQ(m_list.GetFocusRow(), c.focus);
    ASSERT_EQ(m_list.DeleteItem(c.deleted), 1);
    EXPECT_EQ(m_list.GetFocusRow(), c.focusAfter);
    for (int pos = -1; pos < m_list.GetItemCount(); ++pos)
        EXPECT_EQ(m_list.Model().GetRowState(pos) & ODLCIS_FOCUSED, pos == c.focusAfter ? ODLCIS_FOCUSED : 0u)
            << "at " << pos;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFocusAfterDelete,
                         ::testing::Values(FocusDeleteCase{"FocusedRow", 1, 1, 1},
                                           FocusDeleteCase{"FocusedLastRow", 3, 3, 2},
                                           FocusDeleteCase{"RowAboveTheFocus", 2, 0, 1}),
                         [](const ::testing::TestParamInfo<FocusDeleteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ListInput, EmptyingTheListTakesTheFocusMarkOffTheTopRow)
{
    Make(ODLCS_TOPROW, 3);
    Click(-1);
    ASSERT_EQ(m_list.GetFocusRow(), -1);
    ASSERT_EQ(m_list.Model().GetRowState(-1) & ODLCIS_FOCUSED, ODLCIS_FOCUSED);
    ASSERT_EQ(m_list.DeleteAllItems(), 1);
    EXPECT_EQ(m_list.GetFocusRow(), -2);
    EXPECT_EQ(m_list.Model().GetRowState(-1) & ODLCIS_FOCUSED, 0u);
}

// ---- The top row of a tree ----

struct TopRowFocusCase {
    const char* name;
    // a (a1, a2) open, b (b1) closed, c: the change made while the top row has the focus.
    void (*change)(CODListCtrl& list, ODLCTreeNode* a, ODLCTreeNode* b);
};

class ListTreeTopRowFocus : public CListFixture, public ::testing::WithParamInterface<TopRowFocusCase> {};

// The extra top row belongs to no branch: a branch opened, closed or deleted anywhere leaves the
// focus on it (marked, and the next Down goes to the first row).
TEST_P(ListTreeTopRowFocus, StaysThroughAChangeOfTheTree)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9,
                              ODLCS_TREELINES | ODLCS_TOPROW));
    m_list.InsertColumn(0, "Name", 200);
    ODLCTreeNode* a = m_list.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m_list.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m_list.InsertTreeItem("a2", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    ODLCTreeNode* b = m_list.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    m_list.InsertTreeItem("b1", reinterpret_cast<uintptr_t>(b), ODLC_LAST);
    m_list.InsertTreeItem("c", ODLC_ROOT, ODLC_LAST);
    m_list.Expand(a, 1);
    ListPump();
    m_list.SetFocus();
    Click(0);
    Key(VK_UP);
    ASSERT_EQ(m_list.GetFocusRow(), -1);
    GetParam().change(m_list, a, b);
    EXPECT_EQ(m_list.GetFocusRow(), -1);
    EXPECT_EQ(m_list.Model().GetRowState(-1) & ODLCIS_FOCUSED, ODLCIS_FOCUSED);
    for (int pos = 0; pos < m_list.GetItemCount(); ++pos)
        EXPECT_EQ(m_list.Model().GetRowState(pos) & ODLCIS_FOCUSED, 0u) << "row " << pos;
    Key(VK_DOWN);
    EXPECT_EQ(m_list.GetFocusRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTreeTopRowFocus,
    ::testing::Values(
        TopRowFocusCase{"Expand", [](CODListCtrl& l, ODLCTreeNode*, ODLCTreeNode* b) { l.Expand(b, 1); }},
        TopRowFocusCase{"Collapse", [](CODListCtrl& l, ODLCTreeNode* a, ODLCTreeNode*) { l.Expand(a, 0); }},
        TopRowFocusCase{"DeleteALeaf",
                        [](CODListCtrl& l, ODLCTreeNode* a, ODLCTreeNode*) { l.DeleteTreeItem(a->firstChild); }},
        TopRowFocusCase{"DeleteABranch", [](CODListCtrl& l, ODLCTreeNode* a, ODLCTreeNode*) { l.DeleteTreeItem(a); }},
        TopRowFocusCase{"OpenEverything",
                        [](CODListCtrl& l, ODLCTreeNode*, ODLCTreeNode*) { l.ExpandAll(l.Model().Root(), 1, -1); }},
        TopRowFocusCase{"CloseEverything",
                        [](CODListCtrl& l, ODLCTreeNode*, ODLCTreeNode*) { l.ExpandAll(l.Model().Root(), 0, -1); }},
        TopRowFocusCase{"ToggleEverything",
                        [](CODListCtrl& l, ODLCTreeNode*, ODLCTreeNode*) { l.ExpandAll(l.Model().Root(), 2, -1); }}),
    [](const ::testing::TestParamInfo<TopRowFocusCase>& info) { return std::string(info.param.name); });

// ---- The column chooser ----

struct ChooserCase {
    const char* name;
    bool listFirst;
};

class ListChooserLifetime : public CListFixture, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ListChooserLifetime, EitherSideMayBeDestroyedFirst)
{
    auto* list = new CODListCtrl;
    ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, &m_parent, 5));
    list->InsertColumn(0, "玩家", 100);
    list->InsertColumn(1, "积分", 100);
    auto* box = new CODListDragBox;
    ASSERT_TRUE(box->Create(WS_CHILD | WS_VISIBLE, RECT{210, 0, 290, 200}, &m_parent, 6));
    list->SetColumnChooser(box);
    list->HideColumn(1);
    ASSERT_EQ(box->GetCount(), 1);
    if (GetParam().listFirst) {
        delete list;
        EXPECT_EQ(box->GetListCtrl(), nullptr);
        EXPECT_EQ(box->GetCount(), 0);
        delete box;
    } else {
        delete box;
        EXPECT_EQ(list->GetColumnChooser(), nullptr);
        list->HideColumn(0);  // a column change refills no chooser
        list->ShowColumn(1, 0);
        EXPECT_EQ(list->GetShownColumns(), std::vector<int>{1});
        delete list;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ListChooserLifetime,
                         ::testing::Values(ChooserCase{"listFirst", true}, ChooserCase{"chooserFirst", false}),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });

TEST_F(ListInput, AChooserMovedToAnotherListLeavesTheFirst)
{
    Make(0, 1);
    m_list.HideColumn(1);
    CODListCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &m_parent, 5));
    other.InsertColumn(0, "A", 60);
    other.InsertColumn(1, "B", 60);
    other.HideColumn(0);
    CODListDragBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, RECT{210, 0, 290, 200}, &m_parent, 6));
    m_list.SetColumnChooser(&box);
    other.SetColumnChooser(&box);
    EXPECT_EQ(m_list.GetColumnChooser(), nullptr);
    EXPECT_EQ(box.GetListCtrl(), &other);
    CString text;
    ASSERT_EQ(box.GetCount(), 1);
    box.GetText(0, text);
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(text)), "A");
    m_list.HideColumn(0);  // the first list's change leaves the chooser alone
    EXPECT_EQ(box.GetCount(), 1);
    other.SetColumnChooser(nullptr);
}

// ---- Emptying a tree ----

TEST_F(ListInput, EmptyingATreeReportsEachRowAsIfDeletedOneByOne)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "Name", 200);
    ODLCTreeNode* a = m_list.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m_list.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m_list.InsertTreeItem("a2", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    ODLCTreeNode* b = m_list.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    m_list.InsertTreeItem("b1", reinterpret_cast<uintptr_t>(b), ODLC_LAST);
    m_list.ExpandAll(m_list.Model().Root(), 1, -1);
    m_list.SelectRange(2, 4, TRUE, FALSE, FALSE, FALSE);
    m_parent.notices.clear();
    ASSERT_EQ(m_list.DeleteAllItems(), 1);
    std::vector<int> rows;
    for (const CListNotice& n : m_parent.notices)
        if (n.code == ODLC_NOTIFY_DELETING)
            rows.push_back(n.row);
    // Highest first, so children before their parent; each index as it stands once the rows
    // announced before it are gone.
    EXPECT_EQ(rows, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_list.Model().Root()->firstChild, nullptr);
    EXPECT_NE(m_list.InsertTreeItem("again", ODLC_ROOT, ODLC_LAST), nullptr);
    EXPECT_EQ(m_list.Model().GetItemText(0, 0), "again");
}

}  // namespace
