// The list control's per-row and per-cell colours, a list made by a dialog template, the column
// chooser's look, the smaller operations (focus kept in view after a sort, colours reset, rows
// selected by position, the combined style, counting a page backward, the first node in view,
// cells out of view, repainting rows) and the tree and owner-data operations of the control
// keeping the scroll range. Pictures of the colours, of the template's list and of a tree changed
// with its top row focused are kept.

#include "tests/odctrl/controls/ListFixture.h"

#include "host/afx/Dialog.h"
#include "odctrl/controls/ODListDragBox.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/host/user/TemplateBuilder.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListLook : public CListFixture {
protected:
    void SetCell(int pos, int col, uint32_t mask, int value)
    {
        ODLCItem item;
        item.mask = mask;
        item.iItem = pos;
        item.iSubItem = col;
        item.nRowValue = value;
        item.nValueD = value;
        ASSERT_TRUE(m_list.SetItem(&item));
    }
    RECT CellRect(int pos, int headerPos)
    {
        RECT rc{};
        EXPECT_TRUE(m_list.GetRowRect(pos, headerPos, &rc));
        return rc;
    }
};

constexpr COLORREF kAlternate = RGB(235, 240, 250);
constexpr COLORREF kGold = RGB(250, 220, 120);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kWhite = RGB(250, 250, 250);
constexpr COLORREF kSelected = RGB(10, 60, 200);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

// Row 1 takes entry 1 as its background, row 2's first cell entry 2 as its text colour, row 3
// (odd) the alternate-row colour.
void Colour(CODListCtrl& list)
{
    list.SetColor(1, kWhite, FALSE);
    list.SetColor(2, kSelected, FALSE);
    list.SetColor(5, kSelectedText, FALSE);
    ASSERT_EQ(list.InsertTableColor(0, kAlternate), 0);
    ASSERT_EQ(list.InsertTableColor(1, kGold), 1);
    ASSERT_EQ(list.InsertTableColor(2, kRed), 2);
}

TEST_F(ListLook, RowsAndCellsTakeTheirOwnColoursFromTheTable)
{
    Make(ODLCS_ALTROWS, 5);
    Colour(m_list);
    SetCell(1, 0, ODLCIF_ROWVALUE, 1);
    SetCell(2, 0, ODLCIF_VALUED, 2);
    const int x = 110;  // right of the text, in the first column
    EXPECT_EQ(Pixel(x, RowPoint(0).y), kWhite);
    EXPECT_EQ(Pixel(x, RowPoint(1).y), kGold);
    EXPECT_EQ(Pixel(x, RowPoint(3).y), kAlternate);
    EXPECT_GT(CountColour(CellRect(2, 0), kRed), 5);
    EXPECT_EQ(CountColour(CellRect(2, 1), kRed), 0);  // the colour is the cell's, not the row's
    EXPECT_EQ(CountColour(CellRect(4, 0), kRed), 0);
}

struct OwnTextCase {
    const char* name;
    DWORD style;
    COLORREF text;  // of the selected row's coloured cell
};

class ListOwnText : public ListLook, public ::testing::WithParamInterface<OwnTextCase> {};

TEST_P(ListOwnText, ASelectedRowKeepsACellsColourOnlyWithTheStyle)
{
    Make(GetParam().style, 3);
    Colour(m_list);
    SetCell(1, 0, ODLCIF_VALUED, 2);
    m_list.SetFocus();
    Click(1);
    const RECT cell = CellRect(1, 0);
    EXPECT_EQ(Pixel(110, RowPoint(1).y), kSelected);
    EXPECT_GT(CountColour(cell, GetParam().text), 5);
    EXPECT_EQ(CountColour(cell, GetParam().text == kRed ? kSelectedText : kRed), 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, ListOwnText,
                         ::testing::Values(OwnTextCase{"plain", 0, kSelectedText},
                                           OwnTextCase{"ownTextColour", ODLCS_OWNTEXTCOLOR, kRed}),
                         [](const ::testing::TestParamInfo<OwnTextCase>& info) { return std::string(info.param.name); });

TEST_F(ListLook, TheTopRowsFocusFrameKeepsOffTheGridAtItsSides)
{
    Make(ODLCS_TOPROW | ODLCS_HGRID, 2);
    m_list.SetFocusFrame(RGB(255, 0, 0), PS_SOLID);
    m_list.SetFocus();
    ASSERT_TRUE(m_list.SetFocusCell(-1, -1));
    RECT band{};
    ASSERT_TRUE(m_list.GetRowRect(-1, -1, &band));
    const int y = (band.top + band.bottom) / 2;
    EXPECT_NE(Pixel(0, y), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(1, y), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(20, band.top + m_list.GetRowHeight() - 1), RGB(255, 0, 0));  // its bottom stays
}

// ---- A list made by a dialog template ----

TEST_F(ListLook, AListFromATemplateGetsItsHeaderFontPropertiesAndStyle)
{
    CODListCtrl plain;    // registers the window class the template names
    CODListCtrl sorting;
    CTemplateBuilder form(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 220, 150, "", false, 11, "Test");
    form.Item("ODListCtrl", "", 101, WS_CHILD | WS_VISIBLE | WS_BORDER | ODLCS_HGRID, 4, 4, 200, 60);
    form.Item("ODListCtrl", "", 102, WS_CHILD | WS_VISIBLE | ODLCS_NOSORT, 4, 70, 200, 60);
    const std::vector<BYTE> bytes = form.Bytes();
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(bytes.data(), bytes.size(), &m_parent));
    ASSERT_TRUE(plain.SubclassDlgItem(101, &dialog));
    ASSERT_TRUE(sorting.SubclassDlgItem(102, &dialog));
    ASSERT_NE(plain.GetHeaderCtrl(), nullptr);
    EXPECT_TRUE(ODHasWindowProp(plain.GetSafeHwnd(), "ODCtrl", 0x1000));
    EXPECT_TRUE(ODHasWindowProp(plain.GetSafeHwnd(), "ODListCtrl", 0x1009));
    EXPECT_EQ(plain.GetListStyle(), DWORD(ODLCS_HGRID));
    EXPECT_EQ(plain.GetStyle() & (WS_BORDER | ODLCS_HGRID), DWORD(WS_BORDER | ODLCS_HGRID));
    // The dialog's font, in the rows and in the header.
    LOGFONT mine{};
    LOGFONT theirs{};
    ::GetObject(HGDIOBJ(plain.GetHeaderCtrl()->SendMessage(WM_GETFONT, 0, 0)), sizeof mine, &mine);
    ::GetObject(HGDIOBJ(dialog.SendMessage(WM_GETFONT, 0, 0)), sizeof theirs, &theirs);
    EXPECT_EQ(std::string(mine.lfFaceName), std::string(theirs.lfFaceName));
    EXPECT_EQ(mine.lfHeight, theirs.lfHeight);
    EXPECT_EQ(plain.InsertColumn(0, "Name", 90), 0);
    EXPECT_EQ(plain.GetHeaderCtrl()->GetItemCount(), 1);
    plain.InsertItem("east");
    EXPECT_EQ(plain.GetItemCount(), 1);
    // Higher style bits: the header shows no sort mark; the plain list's does.
    EXPECT_TRUE(plain.GetHeaderCtrl()->IsSortArrowShown());
    ASSERT_NE(sorting.GetHeaderCtrl(), nullptr);
    EXPECT_FALSE(sorting.GetHeaderCtrl()->IsSortArrowShown());
    ::RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rc{};
    dialog.GetWindowRect(&rc);
    CCanvas canvas(rc.right - rc.left, rc.bottom - rc.top);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas.Dc(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_template"));
    dialog.DestroyWindow();
}

// ---- The column chooser's look ----

TEST_F(ListLook, TheChooserDrawsRaisedRowsTwoPixelsTallerAndAFaceWhenDisabled)
{
    Make(0, 1);
    HWND hwnd = ::CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 210, 0, 80,
                                 120, m_parent.GetSafeHwnd(), HMENU(UINT_PTR(12)), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const int plain = int(::SendMessage(hwnd, LB_GETITEMHEIGHT, 0, 0));
    CODListDragBox box;
    ASSERT_TRUE(box.SubclassWindow(hwnd));
    EXPECT_EQ(box.GetItemHeight(0), plain + 2);
    m_list.SetColumnChooser(&box);
    m_list.HideColumn(1);
    ASSERT_EQ(box.GetCount(), 1);
    RECT row{};
    box.GetItemRect(0, &row);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = ::GetDC(hwnd);
    EXPECT_EQ(::GetPixel(dc, row.left + 1, row.top), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(::GetPixel(dc, row.right - 1, row.bottom - 2), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(::GetPixel(dc, row.right - 8, (row.top + row.bottom) / 2 - 4), ::GetSysColor(COLOR_BTNFACE));
    ::ReleaseDC(hwnd, dc);
    box.EnableWindow(FALSE);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    dc = ::GetDC(hwnd);
    EXPECT_EQ(::GetPixel(dc, 40, 100), ::GetSysColor(COLOR_BTNFACE));
    ::ReleaseDC(hwnd, dc);
    m_list.SetColumnChooser(nullptr);
}

// ---- Smaller operations ----

TEST_F(ListLook, ASortKeepsTheFocusedRowInViewWhenAsked)
{
    Make(0, 40);
    m_list.SetFocus();
    Click(0);  // "row 0", which sorts last going down
    m_list.SetKeepFocusVisible(TRUE);
    ASSERT_TRUE(m_list.SortItems(0, FALSE));
    EXPECT_EQ(m_list.Model().GetItemText(m_list.GetFocusRow(), 0), "row 0");
    EXPECT_EQ(m_list.GetFocusRow(), 39);
    EXPECT_TRUE(m_list.IsRowVisible(39, TRUE));
}

TEST_F(ListLook, ColoursSetInCodeGoBackToTheSkinOnReset)
{
    Make(0, 1);
    m_list.SetColor(1, RGB(1, 2, 3), FALSE);
    m_list.SetColor(8, RGB(4, 5, 6), FALSE);
    m_list.ResetColors();
    EXPECT_EQ(m_list.GetColor(1), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_list.GetColor(8), COLORREF(0));
}

TEST_F(ListLook, RowsSelectedByPositionAndTheCombinedStyle)
{
    Make(ODLCS_HGRID, 6);
    const int rows[] = {0, 2, 4};
    m_list.SelectRows(rows, 3, FALSE);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 4}));
    m_list.SelectRow(1, TRUE);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 4}));
    m_list.SelectRow(5, FALSE);
    EXPECT_EQ(Selected(), std::vector<int>{5});
    EXPECT_EQ(m_list.GetStyle() & (WS_CHILD | 0xFFFF), DWORD(WS_CHILD | ODLCS_HGRID));
    ASSERT_TRUE(m_list.ModifyStyle(ODLCS_HGRID, WS_BORDER | ODLCS_VGRID));
    EXPECT_EQ(m_list.GetListStyle(), DWORD(ODLCS_VGRID));
    EXPECT_TRUE(m_list.CWnd::GetStyle() & WS_BORDER);
}

TEST_F(ListLook, PagesCountBackwardWithEachRowsHeightAndCellsOutOfViewHaveRectangles)
{
    Make(0, 30);
    const int h = m_list.GetRowHeight();
    ODLCItem tall;
    tall.mask = ODLCIF_EXTRAHEIGHT;
    tall.iItem = 28;
    tall.nExtraHeight = 3 * h;
    ASSERT_TRUE(m_list.SetItem(&tall));
    int first = -1;
    int last = 29;
    const int forward = m_list.CountPageRows(TRUE, 0);
    const int backward = m_list.CountPageRows(TRUE, &first, &last, TRUE);
    EXPECT_EQ(backward, forward - 3);  // row 28 takes the room of four
    EXPECT_EQ(first, 30 - backward);
    m_list.ScrollTo(SB_VERT, 10);
    RECT out{};
    EXPECT_FALSE(m_list.GetRowRect(2, 0, &out));
    ASSERT_TRUE(m_list.GetCellRect(2, 1, &out));
    EXPECT_EQ(out.top, m_list.GetItemArea().top + 2 * h);
    EXPECT_EQ(out.left, 120);
    EXPECT_FALSE(m_list.GetCellRect(2, -1, &out, TRUE));
    EXPECT_FALSE(m_list.GetCellRect(30, 0, &out));
}

TEST_F(ListLook, RedrawItemsInvalidatesOneRowOrTheItemArea)
{
    Make(0, 8);
    ListPump();
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW);
    m_list.RedrawItems(3, 3);
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(m_list.GetSafeHwnd(), &update, FALSE));
    RECT row{};
    ASSERT_TRUE(m_list.GetRowRect(3, -1, &row));
    EXPECT_EQ(update.top, row.top);
    EXPECT_EQ(update.bottom, row.bottom);
    ::ValidateRect(m_list.GetSafeHwnd(), nullptr);
    m_list.RedrawItems(1, 5);
    ASSERT_TRUE(::GetUpdateRect(m_list.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(update.top, m_list.GetItemArea().top);
    EXPECT_EQ(update.bottom, m_list.GetItemArea().bottom);
}

// The control's own tree and owner-data operations refit the vertical bar without a Refresh.
TEST_F(ListLook, TreeAndOwnerDataOperationsKeepTheScrollRange)
{
    auto range = [](CWnd& w) {
        SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
        ::GetScrollInfo(w.GetSafeHwnd(), SB_VERT, &si);
        return si.nMax;
    };
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "Name", 200);
    std::vector<ODLCTreeNode*> nodes;
    for (int i = 0; i < 30; ++i)
        nodes.push_back(m_list.InsertTreeItem(("n" + std::to_string(i)).c_str(), ODLC_ROOT, ODLC_LAST));
    EXPECT_EQ(range(m_list), 29);
    for (int i = 0; i < 10; ++i)
        m_list.InsertTreeItem("child", reinterpret_cast<uintptr_t>(nodes[0]), ODLC_LAST);
    ASSERT_TRUE(m_list.ExpandAll(m_list.Model().Root(), 1, -1));
    EXPECT_EQ(range(m_list), 39);
    ASSERT_TRUE(m_list.DeleteTreeItem(nodes[0]));
    EXPECT_EQ(range(m_list), 28);
    m_list.ScrollTo(SB_VERT, 12);
    EXPECT_EQ(m_list.GetNextNode(nullptr, 5), nodes[13]);  // the first row in view
    EXPECT_EQ(m_list.Model().GetNextNode(nullptr, 5), nodes[1]);
    m_list.DeleteAllItems();
    EXPECT_EQ(range(m_list), 0);
    EXPECT_EQ(m_list.GetTopPosition(), 0);

    CODListCtrl data;
    ASSERT_TRUE(data.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 8, ODLCS_OWNERDATA));
    data.InsertColumn(0, "Seat", 200);
    data.SetItemCount(500);
    EXPECT_EQ(range(data), 499);
    data.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    data.SetItemCount(20);
    EXPECT_EQ(range(data), 19);
    EXPECT_TRUE(data.IsRowVisible(19, TRUE));
}

// ---- Pictures ----

// Per-row colours, a coloured cell, alternate rows and rows of several heights scrolled to the
// bottom, in the default skin.
TEST_F(ListLook, PictureOfColouredRowsOfSeveralHeights)
{
    Make(ODLCS_ALTROWS | ODLCS_HGRID | ODLCS_VGRID, 14);
    Colour(m_list);
    SetCell(3, 0, ODLCIF_ROWVALUE, 1);
    SetCell(5, 1, ODLCIF_VALUED, 2);
    for (int pos : {9, 11, 13}) {
        ODLCItem tall;
        tall.mask = ODLCIF_EXTRAHEIGHT;
        tall.iItem = pos;
        tall.nExtraHeight = m_list.GetRowHeight();
        ASSERT_TRUE(m_list.SetItem(&tall));
    }
    m_list.SetFocus();
    Click(4);
    m_list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(m_list.IsRowVisible(13, TRUE));
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(300, 200);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_colours"));
}

// A tree with the extra top row focused, after its branches were toggled all at once and a leaf
// and a whole branch deleted: the top row keeps its focus frame, each branch row its button (a
// branch closed before its leaves came shows them closed when opened), in the default skin.
TEST_F(ListLook, PictureOfATreeChangedWithTheTopRowFocused)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9,
                              ODLCS_TREELINES | ODLCS_TOPROW | ODLCS_HGRID));
    m_list.InsertColumn(0, "牌局 Hands", 200);
    m_list.InsertColumn(1, "番数", 80, HDF_RIGHT);
    std::vector<ODLCTreeNode*> branches;
    for (const char* wind : {"东风 East", "南风 South", "西风 West"}) {
        ODLCTreeNode* branch = m_list.InsertTreeItem(wind, ODLC_ROOT, ODLC_LAST);
        for (int hand = 1; hand <= 3; ++hand) {
            const std::string text = "第" + std::to_string(hand) + "局 Hand " + std::to_string(hand);
            m_list.InsertTreeItem(text.c_str(), reinterpret_cast<uintptr_t>(branch), ODLC_LAST);
        }
        branches.push_back(branch);
    }
    // Closed while it gains a child: opened later, its button shows it closed.
    m_list.InsertTreeItem("加番 Bonus", reinterpret_cast<uintptr_t>(branches[1]->firstChild), ODLC_LAST);
    m_list.Expand(branches[0], 1);
    m_list.SetFocus();
    Click(0);
    Key(VK_UP);
    ASSERT_EQ(m_list.GetFocusRow(), -1);
    ASSERT_TRUE(m_list.ExpandAll(m_list.Model().Root(), 2, 1));  // East closes, South and West open
    ASSERT_TRUE(m_list.DeleteTreeItem(branches[2]->firstChild));
    ASSERT_TRUE(m_list.DeleteTreeItem(branches[0]));
    EXPECT_EQ(m_list.GetFocusRow(), -1);
    std::vector<std::string> shown;
    std::vector<uint32_t> marks;
    for (int pos = 0; pos < m_list.GetItemCount(); ++pos) {
        shown.push_back(m_list.Model().GetItemText(pos, 0));
        marks.push_back(m_list.Model().GetRowState(pos) & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"南风 South", "第1局 Hand 1", "第2局 Hand 2", "第3局 Hand 3", "西风 West",
                                               "第2局 Hand 2", "第3局 Hand 3"}));
    EXPECT_EQ(marks, (std::vector<uint32_t>{ODLCIS_EXPANDED, ODLCIS_COLLAPSED, 0, 0, ODLCIS_EXPANDED, 0, 0}));
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(300, 200);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_tree"));
}

// Scrolled to its end by the keyboard, a tree shows rows deep in a branch whose node, and that
// node's parent, lie above the view: the lines from each of them down to its next sibling still
// run through the rows shown, as they do when their nodes are in view.
TEST_F(ListLook, TreeLinesOfNodesScrolledAboveRunThroughTheView)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
    m_list.InsertColumn(0, "牌局 Hands", 200);
    m_list.SetColor(1, kWhite, FALSE);
    m_list.SetColor(8, kRed, FALSE);
    ODLCTreeNode* east = m_list.InsertTreeItem("东风 East", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* round = m_list.InsertTreeItem("第1局 Hand 1", reinterpret_cast<uintptr_t>(east), ODLC_LAST);
    for (int turn = 1; turn <= 30; ++turn) {
        const std::string text = "巡 Turn " + std::to_string(turn);
        m_list.InsertTreeItem(text.c_str(), reinterpret_cast<uintptr_t>(round), ODLC_LAST);
    }
    m_list.InsertTreeItem("第2局 Hand 2", reinterpret_cast<uintptr_t>(east), ODLC_LAST);
    m_list.InsertTreeItem("南风 South", ODLC_ROOT, ODLC_LAST);
    ASSERT_TRUE(m_list.ExpandAll(m_list.Model().Root(), 1, -1));
    m_list.SetTreeLines(TRUE);
    m_list.SetFocus();
    Click(0);
    Key(VK_END);
    const int first = m_list.GetTopPosition();
    ASSERT_GT(first, 2);  // East and Hand 1 are above the view; a turn comes first in it
    ASSERT_EQ(m_list.Model().GetRowNode(first)->parent, round);
    const int h = m_list.GetRowHeight();
    RECT top{};
    ASSERT_TRUE(m_list.GetRowRect(first, -1, &top));
    // Each trunk runs in the middle of its node's button square, one row height per level.
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        const int x = h * depth - h / 2;
        const RECT firstRow{x, top.top, x + 1, top.bottom};
        EXPECT_GE(CountColour(firstRow, kRed), h / 2 - 1);
    }
    // East's trunk ends at South, below Hand 2; Hand 1's at Hand 2.
    RECT hand2{};
    ASSERT_TRUE(m_list.GetRowRect(m_list.GetItemCount() - 2, -1, &hand2));
    EXPECT_GE(CountColour(RECT{h - h / 2, top.top, h - h / 2 + 1, hand2.bottom}, kRed),
              (hand2.bottom - top.top) / 2 - 1);
    EXPECT_EQ(CountColour(RECT{2 * h - h / 2, hand2.top + 11, 2 * h - h / 2 + 1, hand2.bottom}, kRed), 0);
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(300, 200);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_tree_scrolled_lines"));
}

}  // namespace
