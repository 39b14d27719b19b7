// The list control's numbered properties (which values each takes or refuses, and what the
// painting, layout and copies do with them), its right press, the parent's say over expanding
// and drawing cells, and its smaller operations on cells, nodes, pages and columns.

#include "odctrl/controls/ODListCtrl.h"

#include "host/user/input.h"
#include "tests/odctrl/controls/TestImages.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Counts the list's notifications by code.
class CCountingParent : public CWnd {
public:
    std::vector<int> codes;
    std::vector<RECT> extraAreas;
    std::vector<int> drawnRows;  // rows of the cells the parent was asked to draw
    int vetoCode = 0;

    int Count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
            const int code = int(n->hdr.code);
            codes.push_back(code);
            if (code == -2048)
                extraAreas.push_back(n->rect);
            if (code == -2063)
                drawnRows.push_back(n->row);
            return code == vetoCode ? 1 : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ListPropertyFixture {
protected:
    void Make(DWORD listStyle, int rows)
    {
        // A test run before in the same process may have left the skin's colours loaded.
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, listStyle));
        m_list.InsertColumn(0, "Name", 120);
        m_list.InsertColumn(1, "Score", 80, HDF_RIGHT);
        for (int i = 0; i < rows; ++i) {
            m_list.InsertItem(("row " + std::to_string(i)).c_str());
            m_list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        Pump();
    }
    // Row 0's first cell: a 16-wide image and a check box.
    void GiveFirstCellAnImageAndACheck(CImageList& images)
    {
        ASSERT_TRUE(FillTestImages(images, 16, {RGB(255, 0, 0)}));
        ASSERT_TRUE(m_list.SetImageList(&images, nullptr));
        ASSERT_TRUE(m_list.SetItemImage(0, 0, 0));
        ASSERT_TRUE(m_list.SetItemCheck(0, 0, 1));
    }
    void Paint()
    {
        ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    COLORREF Pixel(int x, int y)
    {
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return c;
    }
    void TearDownWindows()
    {
        if (m_list.GetSafeHwnd() != nullptr)
            m_list.DestroyWindow();
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
    }

    CCountingParent m_parent;
    CODListCtrl m_list;
};

// ---- Each id: the values it takes and refuses ----

struct PropertyCase {
    const char* name;
    int id;
    DWORD_PTR value;
    BOOL accepted;
    // What the list shows afterwards; a refused value must leave the property as it was.
    std::function<bool(CODListCtrl&)> holds;
};

std::string TextOf(const char* s)
{
    return s;
}

const std::string kLongGbk = [] {
    std::string s;
    for (int i = 0; i < 150; ++i)
        s += "牌";  // 300 bytes of two-byte characters
    return s;
}();

std::vector<PropertyCase> PropertyCases()
{
    auto text = [](const char* t) { return DWORD_PTR(reinterpret_cast<uintptr_t>(t)); };
    return {
        {"SpacingTaken", ODLCP_CELLSPACING, 10, TRUE, [](CODListCtrl& l) { return l.GetCellSpacing() == 10; }},
        {"SpacingTooWideRefused", ODLCP_CELLSPACING, 300, FALSE, [](CODListCtrl& l) { return l.GetCellSpacing() == 6; }},
        {"CheckSizeFromTheTwoWords", ODLCP_CHECKSIZE, MAKELONG(12, 14), TRUE,
         [](CODListCtrl& l) { return l.GetCheckBoxSize().cx == 12 && l.GetCheckBoxSize().cy == 14; }},
        {"CheckSizeOfZeroRefused", ODLCP_CHECKSIZE, MAKELONG(0, 14), FALSE,
         [](CODListCtrl& l) { return l.GetCheckBoxSize().cx > 0; }},
        {"EmptyText", ODLCP_EMPTYTEXT, text("没有记录"), TRUE,
         [](CODListCtrl& l) { return l.GetEmptyText() == TextOf("没有记录"); }},
        {"NullEmptyTextClears", ODLCP_EMPTYTEXT, 0, TRUE, [](CODListCtrl& l) { return l.GetEmptyText().empty(); }},
        {"LongTextCutBetweenCharacters", ODLCP_EMPTYTEXT, text(kLongGbk.c_str()), TRUE,
         [](CODListCtrl& l) { return l.GetEmptyText() == kLongGbk.substr(0, 254); }},
        {"GridDotted", ODLCP_GRIDSTYLE, 0, TRUE, [](CODListCtrl& l) { return l.GetGridPenStyle() == PS_DOT; }},
        {"GridDashed", ODLCP_GRIDSTYLE, 1, TRUE, [](CODListCtrl& l) { return l.GetGridPenStyle() == PS_DASH; }},
        {"GridSolid", ODLCP_GRIDSTYLE, 2, TRUE, [](CODListCtrl& l) { return l.GetGridPenStyle() == PS_SOLID; }},
        {"GridThreeRefused", ODLCP_GRIDSTYLE, 3, FALSE, [](CODListCtrl& l) { return l.GetGridPenStyle() == PS_SOLID; }},
        {"SortTip", ODLCP_SORTTIP, text("按%s排序"), TRUE, [](CODListCtrl& l) { return l.GetSortTip() == "按%s排序"; }},
        {"NotifyMask", ODLCP_NOTIFYMASK, 0x0F, TRUE, [](CODListCtrl& l) { return l.GetNotifyMask() == 0x0F; }},
        {"CacheOff", ODLCP_CACHEROWS, 0, TRUE, [](CODListCtrl& l) { return !l.Model().GetCacheRows(); }},
        {"SeparatorKeepsTheRowsReadable", ODLCP_SEPARATOR, ';', TRUE,
         [](CODListCtrl& l) {
             return l.Model().GetSeparator() == ';' && l.Model().GetItemText(2, 1) == "20" &&
                    l.Model().GetItemText(1, 0) == "row 1" && l.Model().SetItemText(0, 1, "a|b;c") &&
                    l.Model().GetItemText(0, 1) == "a|b;c";
         }},
        {"SeparatorNulRefused", ODLCP_SEPARATOR, 0, FALSE, [](CODListCtrl& l) { return l.Model().GetSeparator() == '|'; }},
        {"SeparatorWiderThanAByteRefused", ODLCP_SEPARATOR, 0x17C, FALSE,
         [](CODListCtrl& l) { return l.Model().GetSeparator() == '|'; }},
        {"VariableRowsOff", ODLCP_VARIABLEROWS, 0, TRUE, [](CODListCtrl& l) { return !l.GetVariableRowHeight(); }},
        {"ScrollBarsOff", ODLCP_SCROLLBARS, 0, TRUE, [](CODListCtrl& l) { return !l.GetScrollBarsAllowed(); }},
        {"CheckFrameFlat", ODLCP_CHECKFRAME, 0, TRUE, [](CODListCtrl& l) { return l.GetCheckFrameState() == DFCS_FLAT; }},
        {"CheckFrameMono", ODLCP_CHECKFRAME, 1, TRUE, [](CODListCtrl& l) { return l.GetCheckFrameState() == DFCS_MONO; }},
        {"CheckFrameSunken", ODLCP_CHECKFRAME, 2, TRUE, [](CODListCtrl& l) { return l.GetCheckFrameState() == 0; }},
        {"CheckFrameThreeRefused", ODLCP_CHECKFRAME, 3, FALSE,
         [](CODListCtrl& l) { return l.GetCheckFrameState() == DFCS_FLAT; }},
        {"ImageTintMode", ODLCP_IMAGEHIGHLIGHT, 3, TRUE, [](CODListCtrl& l) { return l.GetImageHighlightMode() == 3; }},
        {"ImageTintModeFourRefused", ODLCP_IMAGEHIGHLIGHT, 4, FALSE,
         [](CODListCtrl& l) { return l.GetImageHighlightMode() == 0; }},
        {"ImageTintColour", ODLCP_HIGHLIGHTCOLOR, RGB(0, 128, 0), TRUE,
         [](CODListCtrl& l) { return l.GetImageHighlightColor() == RGB(0, 128, 0); }},
        {"CopySeparator", ODLCP_COPYSEPARATOR, ',', TRUE,
         [](CODListCtrl& l) {
             l.Model().SelectRow(1, false);
             return l.Model().GetSelectionText({}) == "row 1,10\n";
         }},
        {"CopySeparatorNulRefused", ODLCP_COPYSEPARATOR, 0, FALSE,
         [](CODListCtrl& l) { return l.Model().GetCopySeparator() == '\t'; }},
        {"IndentText", ODLCP_INDENTTEXT, text("--"), TRUE,
         [](CODListCtrl& l) { return l.Model().GetIndentString() == "--"; }},
        {"IdZeroRefused", 0, 1, FALSE, [](CODListCtrl& l) { return l.GetCellSpacing() == 6; }},
        {"IdSixteenRefused", 16, 1, FALSE, [](CODListCtrl& l) { return l.GetNotifyMask() == 0xFFFFFFFF; }},
    };
}

class ListProperty : public ListPropertyFixture, public ::testing::TestWithParam<PropertyCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

TEST_P(ListProperty, TakesOrRefusesTheValue)
{
    CLogCapture log;
    Make(0, 3);
    const PropertyCase& c = GetParam();
    EXPECT_EQ(m_list.SetProperty(c.id, c.value), c.accepted);
    EXPECT_TRUE(c.holds(m_list));
}

INSTANTIATE_TEST_SUITE_P(Ids, ListProperty, ::testing::ValuesIn(PropertyCases()),
                         [](const ::testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });

// ---- What the painting and layout do with them ----

class ListPropertyEffects : public ListPropertyFixture, public ::testing::Test {
protected:
    void TearDown() override { TearDownWindows(); }
};

// With variable rows on, a row's extra height pushes the rows below it down and the parent is
// asked to paint that area; with them off the row is one row height and nobody is asked.
TEST_F(ListPropertyEffects, ExtraHeightFollowsTheVariableRowsProperty)
{
    Make(0, 3);
    ODLCItem tall;
    tall.mask = ODLCIF_EXTRAHEIGHT;
    tall.iItem = 0;
    tall.iSubItem = 0;
    tall.nExtraHeight = 12;
    ASSERT_TRUE(m_list.Model().SetItem(&tall));
    for (DWORD_PTR on : {DWORD_PTR(1), DWORD_PTR(0)}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(m_list.SetProperty(ODLCP_VARIABLEROWS, on));
        m_parent.extraAreas.clear();
        Paint();
        RECT first{}, second{};
        ASSERT_TRUE(m_list.GetRowRect(0, -1, &first));
        ASSERT_TRUE(m_list.GetRowRect(1, -1, &second));
        EXPECT_EQ(second.top - first.top, m_list.GetRowHeight() + (on ? 12 : 0));
        ASSERT_EQ(m_parent.extraAreas.size(), on ? 1u : 0u);
        if (on) {
            EXPECT_EQ(m_parent.extraAreas[0].top, first.top + m_list.GetRowHeight());
            EXPECT_EQ(m_parent.extraAreas[0].bottom, second.top);
        }
    }
}

// Along a horizontal grid line: a solid pen paints every pixel, a dotted one about half.
TEST_F(ListPropertyEffects, GridLinesTakeThePenStyle)
{
    Make(ODLCS_HGRID, 3);
    m_list.SetColor(7, RGB(255, 0, 0), FALSE);
    struct Case {
        DWORD_PTR value;
        int lowest, highest;
    } cases[] = {{2, 40, 40}, {0, 15, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(m_list.SetProperty(ODLCP_GRIDSTYLE, c.value));
        Paint();
        RECT row{};
        ASSERT_TRUE(m_list.GetRowRect(0, -1, &row));
        int red = 0;
        for (int x = 20; x < 60; ++x)
            red += Pixel(x, row.bottom - 1) == RGB(255, 0, 0) ? 1 : 0;
        EXPECT_GE(red, c.lowest);
        EXPECT_LE(red, c.highest);
    }
}

// With the property off the bars stay hidden however many rows there are; back on, they show.
TEST_F(ListPropertyEffects, ScrollBarsStayHiddenWhileOff)
{
    Make(0, 40);
    EXPECT_TRUE(m_list.GetStyle() & WS_VSCROLL);
    ASSERT_TRUE(m_list.SetProperty(ODLCP_SCROLLBARS, 0));
    EXPECT_FALSE(m_list.GetStyle() & WS_VSCROLL);
    m_list.InsertItem("one more");
    EXPECT_FALSE(m_list.GetStyle() & WS_VSCROLL);
    ASSERT_TRUE(m_list.SetProperty(ODLCP_SCROLLBARS, 1));
    EXPECT_TRUE(m_list.GetStyle() & WS_VSCROLL);
}

// The mono frame of a drawn check box differs from the flat and the sunken ones (the host paints
// those two alike).
TEST_F(ListPropertyEffects, CheckFrameLooksDiffer)
{
    Make(0, 1);
    ODLCItem check;
    check.mask = ODLCIF_CHECK;
    check.iItem = 0;
    check.iSubItem = 0;
    check.nCheck = 0;
    ASSERT_TRUE(m_list.Model().SetItem(&check));
    std::vector<std::vector<COLORREF>> looks;
    for (DWORD_PTR value : {DWORD_PTR(0), DWORD_PTR(1), DWORD_PTR(2)}) {
        ASSERT_TRUE(m_list.SetProperty(ODLCP_CHECKFRAME, value));
        Paint();
        RECT cell{};
        ASSERT_TRUE(m_list.GetRowRect(0, 0, &cell));
        std::vector<COLORREF> look;
        const int left = cell.left + m_list.GetCellSpacing();
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = left; x < left + m_list.GetCheckBoxSize().cx; ++x)
                look.push_back(Pixel(x, y));
        looks.push_back(look);
    }
    EXPECT_NE(looks[1], looks[0]);
    EXPECT_NE(looks[1], looks[2]);
}

// A focus frame in no colour or the null pen draws nothing over the focused row.
TEST_F(ListPropertyEffects, FocusFrameTakesItsColourAndStyle)
{
    Make(0, 2);
    m_list.SetFocus();
    m_list.SetFocusCell(0, -1);
    RECT row{};
    ASSERT_TRUE(m_list.GetRowRect(0, -1, &row));
    const int y = (row.top + row.bottom) / 2;
    struct Case {
        COLORREF colour;
        int style;
        bool framed;
    } cases[] = {{RGB(0, 0, 255), PS_SOLID, true}, {0xFFFFFFFF, PS_SOLID, false}, {RGB(0, 0, 255), PS_NULL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        m_list.SetFocusFrame(c.colour, c.style);
        Paint();
        EXPECT_EQ(Pixel(row.left, y) == RGB(0, 0, 255), c.framed);
    }
}

}  // namespace

namespace {

// ---- Input the parent has a say in ----

struct RightCase {
    const char* name;
    std::vector<int> before;
    int row;
    UINT flags;
    std::vector<int> after;
};

class ListRightPress : public ListPropertyFixture, public ::testing::TestWithParam<RightCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// The parent hears of every right press (-2061); only a plain one on an unselected row moves the
// selection, to that row alone.
TEST_P(ListRightPress, SelectsAnUnselectedRowAlone)
{
    const RightCase& c = GetParam();
    Make(0, 5);
    for (size_t i = 0; i < c.before.size(); ++i)
        m_list.Model().SelectRange(c.before[i], c.before[i], true, i > 0);
    RECT cell{};
    ASSERT_TRUE(m_list.GetRowRect(c.row, 0, &cell));
    m_list.SendMessage(WM_RBUTTONDOWN, c.flags, MAKELPARAM(cell.left + 10, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(m_list.Model().SelectedRows(), c.after);
    EXPECT_EQ(m_parent.Count(-2061), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListRightPress,
    ::testing::Values(RightCase{"PlainOnUnselected", {1, 3}, 2, 0, {2}},
                      RightCase{"PlainOnSelectedKeepsAll", {1, 2}, 2, 0, {1, 2}},
                      RightCase{"CtrlLeavesTheSelection", {1}, 2, MK_CONTROL, {1}},
                      RightCase{"ShiftLeavesTheSelection", {1}, 3, MK_SHIFT, {1}}),
    [](const ::testing::TestParamInfo<RightCase>& info) { return std::string(info.param.name); });

class ListOps : public ListPropertyFixture, public ::testing::Test {
protected:
    void TearDown() override { TearDownWindows(); }
    // East and South at the top; East holds two winds, the second of which holds one.
    void MakeTree()
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_TREELINES));
        m_list.InsertColumn(0, "Name", 200);
        CODListModel& m = m_list.Model();
        m_east = m.InsertTreeItem("east", ODLC_ROOT, ODLC_LAST);
        m_south = m.InsertTreeItem("south", ODLC_ROOT, ODLC_LAST);
        m_wind = m.InsertTreeItem("wind", reinterpret_cast<uintptr_t>(m_east), ODLC_LAST);
        m_deep = m.InsertTreeItem("deep", reinterpret_cast<uintptr_t>(m_wind), ODLC_LAST);
        m_list.Refresh();
        Pump();
    }
    ODLCTreeNode* m_east = nullptr;
    ODLCTreeNode* m_south = nullptr;
    ODLCTreeNode* m_wind = nullptr;
    ODLCTreeNode* m_deep = nullptr;
};

// A click on an expand button asks the parent first (-2064): a nonzero answer keeps the node as
// it was; otherwise it opens and the parent hears so (-2065).
TEST_F(ListOps, ExpandButtonAsksTheParentFirst)
{
    MakeTree();
    for (bool veto : {true, false}) {
        SCOPED_TRACE(veto);
        m_parent.vetoCode = veto ? -2064 : 0;
        m_parent.codes.clear();
        RECT row{};
        ASSERT_TRUE(m_list.GetRowRect(0, 0, &row));
        const int buttonX = row.left + m_list.GetRowHeight() / 2;  // the square left of the indent
        m_list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(buttonX, (row.top + row.bottom) / 2));
        EXPECT_EQ(m_parent.Count(-2064), 1);
        EXPECT_EQ(m_parent.Count(-2065), veto ? 0 : 1);
        EXPECT_EQ(m_east->expanded, veto ? 0u : 1u);
        EXPECT_EQ(m_list.GetItemCount(), veto ? 2 : 3);
    }
}

// The node queries, and showing a node deep in collapsed parents opens the way to it.
TEST_F(ListOps, NodeQueriesAndEnsureNodeVisible)
{
    MakeTree();
    CODListModel& m = m_list.Model();
    EXPECT_TRUE(m.NodeHasChildren(m_east));
    EXPECT_FALSE(m.NodeHasChildren(m_south));
    EXPECT_FALSE(m.NodeHasChildren(nullptr));
    EXPECT_TRUE(m.IsChildOf(m_east, m_wind));
    EXPECT_FALSE(m.IsChildOf(m_east, m_deep));
    EXPECT_TRUE(m.IsDescendant(m_east, m_deep));
    EXPECT_FALSE(m.IsDescendant(m_deep, m_deep));
    EXPECT_FALSE(m.IsDescendant(m_south, m_deep));
    EXPECT_EQ(m.SetNodeSortKey(m_south, 1)->sortKey, 1);
    m_list.SetFocusCell(1, -1);  // south
    ASSERT_EQ(m.GetNodeRow(m_deep), -2);
    ASSERT_TRUE(m_list.EnsureNodeVisible(m_deep));
    EXPECT_EQ(m.GetNodeRow(m_deep), 2);
    EXPECT_EQ(m_list.GetItemCount(), 4);
    EXPECT_EQ(m_list.GetFocusRow(), m.GetNodeRow(m_south));  // the focus stays on its row
    EXPECT_TRUE(m_list.IsRowVisible(2, TRUE));
}

// Parent-drawn cells: with the style every cell, with the row state only that row's cells, go to
// the parent (-2063), and the list draws no text in them.
TEST_F(ListOps, ParentDrawsTheCellsItIsAskedFor)
{
    Make(0, 3);
    ODLCItem owner;
    owner.mask = ODLCIF_STATE;
    owner.iItem = 1;
    owner.iSubItem = 0;
    owner.state = ODLCIS_OWNERDRAW;
    ASSERT_TRUE(m_list.Model().SetItem(&owner));
    Paint();
    EXPECT_EQ(m_parent.drawnRows, (std::vector<int>{1, 1}));
    m_list.SetColor(4, RGB(255, 0, 0), FALSE);
    ASSERT_TRUE(m_list.ModifyListStyle(0, ODLCS_OWNERDRAWCELLS));
    m_parent.drawnRows.clear();
    Paint();
    EXPECT_EQ(m_parent.drawnRows, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    RECT row{};
    ASSERT_TRUE(m_list.GetRowRect(0, -1, &row));
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < 200; ++x)
            ASSERT_NE(Pixel(x, y), RGB(255, 0, 0)) << x << "," << y;
}

// Images and check states by cell, and sorting again after rows changed.
TEST_F(ListOps, CellImagesChecksAndResort)
{
    Make(0, 3);
    EXPECT_EQ(m_list.GetItemImage(1, 1), -1);
    ASSERT_TRUE(m_list.SetItemImage(1, 1, 4));
    ASSERT_TRUE(m_list.SetItemCheck(1, 1, 2));
    EXPECT_EQ(m_list.GetItemImage(1, 1), 4);
    EXPECT_EQ(m_list.GetItemCheck(1, 1), 2);
    EXPECT_EQ(m_list.Model().GetItemText(1, 1), "10");  // the text stays
    EXPECT_FALSE(m_list.SetItemImage(7, 0, 1));
    int col = 5;
    EXPECT_FALSE(m_list.GetSortInfo(&col));
    EXPECT_EQ(col, -1);
    ASSERT_TRUE(m_list.SortItems(0, FALSE));
    m_list.InsertItem("row 9");
    ASSERT_TRUE(m_list.Resort());
    BOOL ascending = TRUE;
    EXPECT_TRUE(m_list.GetSortInfo(&col, &ascending));
    EXPECT_EQ(col, 0);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(m_list.Model().GetItemText(0, 0), "row 9");
}

// Many count changes in a row draw the vertical bar once, at the next paint, and it then looks as
// the bar of a list given its final count at once.
TEST_F(ListOps, ABarAfterManyCountChangesIsDrawnAsForTheFinalCount)
{
    Make(ODLCS_OWNERDATA, 0);
    CODListCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 10, ODLCS_OWNERDATA));
    other.InsertColumn(0, "Name", 120);
    m_list.SetItemCount(10);
    Pump();
    ::UpdateWindow(m_list.GetSafeHwnd());
    for (int count = 11; count <= 110; ++count)
        m_list.SetItemCount(count);
    other.SetItemCount(110);
    ::UpdateWindow(m_list.GetSafeHwnd());
    ::UpdateWindow(other.GetSafeHwnd());
    auto barColumn = [](CWnd& list) {
        RECT window{};
        list.GetWindowRect(&window);
        HDC dc = ::GetWindowDC(list.GetSafeHwnd());
        std::vector<COLORREF> column;
        const int x = window.right - window.left - ::GetSystemMetrics(SM_CXVSCROLL) / 2;
        for (int y = 0; y < window.bottom - window.top; ++y)
            column.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(list.GetSafeHwnd(), dc);
        return column;
    };
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(m_list.GetSafeHwnd(), SB_VERT, &si));
    EXPECT_EQ(si.nMax, 109);
    const std::vector<COLORREF> grown = barColumn(m_list);
    EXPECT_EQ(grown, barColumn(other));
    EXPECT_GT(std::set<COLORREF>(grown.begin(), grown.end()).size(), 2u) << "no bar was drawn";
    other.DestroyWindow();
}

// Pages move by the rows that fit; hiding and deleting every column empties the header.
TEST_F(ListOps, PagesAndColumnWideOperations)
{
    Make(0, 40);
    const int page = m_list.GetPageSize(TRUE);
    ASSERT_GT(page, 2);
    EXPECT_TRUE(m_list.IsRowVisible(page - 1, TRUE));
    EXPECT_FALSE(m_list.IsRowVisible(page, TRUE));
    m_list.PageDown();
    EXPECT_EQ(m_list.GetTopPosition(), page);
    m_list.PageUp();
    EXPECT_EQ(m_list.GetTopPosition(), 0);
    EXPECT_GT(m_list.GetStringWidth("row 10"), m_list.GetStringWidth("row"));
    EXPECT_EQ(m_list.GetTextLinesHeight(nullptr, 2), 2 * m_list.GetTextLinesHeight(nullptr, 1));
    ASSERT_TRUE(m_list.HideAllColumns());
    EXPECT_EQ(m_list.GetShownColumnCount(), 0);
    EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 0);
    EXPECT_EQ(m_list.Model().GetColumnCount(), 2);
    ASSERT_TRUE(m_list.DeleteAllColumns());
    EXPECT_EQ(m_list.Model().GetColumnCount(), 0);
}

// Deleting every column at once (one hidden, one sorted by) ends as deleting them one by one:
// no column in the model or the header, no sort column, and rows whose cells start afresh.
TEST_F(ListOps, DeletingEveryColumnAtOnceEndsAsDeletingEachInTurn)
{
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        Make(0, 4);
        ASSERT_EQ(m_list.InsertColumn(2, "Hidden", 40), 2);
        ASSERT_TRUE(m_list.SetItemText(1, 2, "kept out of sight"));
        ASSERT_TRUE(m_list.HideColumn(2));
        ASSERT_TRUE(m_list.SortItems(1, FALSE));
        if (atOnce) {
            ASSERT_TRUE(m_list.DeleteAllColumns());
        } else {
            for (int col = m_list.Model().GetColumnCount() - 1; col >= 0; --col)
                ASSERT_TRUE(m_list.DeleteColumn(col));
        }
        EXPECT_EQ(m_list.Model().GetColumnCount(), 0);
        EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 0);
        EXPECT_EQ(m_list.GetShownColumnCount(), 0);
        int col = 5;
        EXPECT_FALSE(m_list.GetSortInfo(&col));
        ASSERT_EQ(m_list.InsertColumn(0, "New", 60), 0);
        EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 1);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(m_list.Model().GetItemText(row, 0), "") << row;
        ASSERT_TRUE(m_list.SetItemText(2, 0, "fresh"));
        EXPECT_EQ(m_list.Model().GetItemText(2, 0), "fresh");
        Paint();
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
    }
}

// A column inserted or deleted before others renumbers the header's items quietly: the parent
// hears of no column changing, and each header item still names its own column.
TEST_F(ListOps, ColumnsRenumberedByAnInsertOrDeleteAreNotReportedAsChanged)
{
    Make(0, 2);
    ASSERT_EQ(m_list.InsertColumn(2, "Third", 50), 2);
    m_parent.codes.clear();
    ASSERT_EQ(m_list.InsertColumn(0, "First", 50), 0);
    ASSERT_TRUE(m_list.DeleteColumn(1));
    EXPECT_EQ(m_parent.Count(-2054), 0);
    std::vector<std::string> titles;
    for (int index = 0; index < m_list.GetHeaderCtrl()->GetItemCount(); ++index) {
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        ASSERT_TRUE(m_list.GetHeaderCtrl()->GetItem(index, &hd));
        titles.push_back(m_list.Model().GetColumn(int(hd.lParam))->text);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Score", "Third", "First"}));
}

// A column dragged off the header and dropped nowhere sorts by it with ODLCS_DRAGCLICK; without
// the style the drop changes nothing.
TEST_F(ListOps, DragDroppedOutsideActsAsAClickWithTheStyle)
{
    Make(0, 3);
    for (bool click : {false, true}) {
        SCOPED_TRACE(click);
        m_list.ModifyListStyle(ODLCS_DRAGCLICK, click ? ODLCS_DRAGCLICK : 0);
        m_parent.codes.clear();
        RECT head{};
        const int dragged = click ? 1 : 0;  // a second press on the same place would be a double click
        m_list.GetHeaderCtrl()->GetItemRect(dragged, &head);
        const int y = (head.top + head.bottom) / 2;
        InputMouseMove(head.left + 20, y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove(head.left + 40, y + 120);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        int col = -1;
        EXPECT_EQ(m_list.GetSortInfo(&col), click ? TRUE : FALSE);
        EXPECT_EQ(col, click ? dragged : -1);
        EXPECT_EQ(m_parent.Count(-2053), click ? 1 : 0);
        EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 1}));
    }
}

// A bordered list keeps a sunken edge inside its border: the client area is smaller by the border
// and the edge on each side, and the edge's dark line lies just inside the border.
TEST_F(ListOps, BorderedListHasASunkenEdge)
{
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                  nullptr));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 200}, &m_parent, 9));
    RECT client{};
    m_list.GetClientRect(&client);
    const int inset = ::GetSystemMetrics(SM_CXBORDER) + ::GetSystemMetrics(SM_CXEDGE);
    EXPECT_EQ(client.right, 300 - 2 * inset);
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    HDC dc = ::GetWindowDC(m_list.GetSafeHwnd());
    const int x = ::GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(::GetPixel(dc, x, 100), ::GetSysColor(COLOR_BTNSHADOW));
    ::ReleaseDC(m_list.GetSafeHwnd(), dc);
}

struct SidewaysCase {
    const char* name;
    DWORD style;
    int noFocusColumn;  // a column that may not take the focus, or -1
    std::vector<UINT> keys;
    int focusColumn;
    int scroll;  // horizontal position afterwards; -1: any position past 0
};

class ListSideways : public ListPropertyFixture, public ::testing::TestWithParam<SidewaysCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// Three columns of 150 in a list 300 wide: in cell focus mode Left and Right walk the focus over
// the columns that may take it and scroll the focused one into view; otherwise they scroll.
TEST_P(ListSideways, MovesTheFocusColumnOrScrolls)
{
    const SidewaysCase& c = GetParam();
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                  nullptr));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, c.style));
    for (int col = 0; col < 3; ++col)
        m_list.InsertColumn(col, "col", 150, col == c.noFocusColumn ? ODLCCF_NOFOCUS : 0);
    m_list.InsertItem("row");
    m_list.SetFocusCell(0, -1);
    for (UINT key : c.keys)
        m_list.SendMessage(WM_KEYDOWN, key, 0);
    EXPECT_EQ(m_list.GetFocusColumn(), c.focusColumn);
    if (c.scroll < 0)
        EXPECT_GT(m_list.GetScrollPosition(SB_HORZ), 0);
    else
        EXPECT_EQ(m_list.GetScrollPosition(SB_HORZ), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListSideways,
    ::testing::Values(SidewaysCase{"RightToTheLastColumnScrollsToIt", ODLCS_CELLFOCUS, -1, {VK_RIGHT, VK_RIGHT, VK_RIGHT},
                                   2, -1},
                      SidewaysCase{"RightStaysOnTheLast", ODLCS_CELLFOCUS, -1, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT},
                                   2, -1},
                      SidewaysCase{"SkipsAColumnThatMayNotTakeIt", ODLCS_CELLFOCUS, 1, {VK_RIGHT, VK_RIGHT}, 2, -1},
                      SidewaysCase{"LeftPastTheFirstFocusesTheRow", ODLCS_CELLFOCUS, -1, {VK_RIGHT, VK_LEFT}, -1, 0},
                      SidewaysCase{"WithoutCellFocusAnEighthOfTheWidth", 0, -1, {VK_RIGHT}, -1, 300 / 8}),
    [](const ::testing::TestParamInfo<SidewaysCase>& info) { return std::string(info.param.name); });

// On an expanded tree row Right moves to its first child; Left on an open child closes it and a
// second Left goes to its parent.
TEST_F(ListOps, RightEntersAnOpenNodeAndLeftReturns)
{
    MakeTree();
    m_list.Model().ExpandAll(m_list.Model().Root(), 1, -1);
    m_list.Refresh();
    m_list.SetFocusCell(0, -1);
    m_list.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(m_list.GetFocusRow(), m_list.Model().GetNodeRow(m_wind));
    EXPECT_EQ(m_list.Model().SelectedRows().size(), 1u);
    m_list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(m_wind->expanded, 0u);
    EXPECT_EQ(m_list.GetFocusRow(), m_list.Model().GetNodeRow(m_wind));
    m_list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(m_list.GetFocusRow(), m_list.Model().GetNodeRow(m_east));
}

struct PartCase {
    int pos, col, code;
    bool found;
    int left;   // offset of the part's left from the cell's left (when found)
    int width;  // -1: up to the cell's right less the spacing
};

class ListCellParts : public ListPropertyFixture, public ::testing::TestWithParam<PartCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// Row 0's first cell has an image (16 wide) and a check box; row 1's has text only.
TEST_P(ListCellParts, LieAfterOneAnotherWithTheSpacing)
{
    const PartCase& c = GetParam();
    Make(0, 2);
    CImageList images;
    GiveFirstCellAnImageAndACheck(images);
    const int s = m_list.GetCellSpacing();
    const int check = m_list.GetCheckBoxSize().cx;
    RECT cell{}, part{};
    // The first-column text is measured in the first shown column whatever column is named.
    ASSERT_TRUE(m_list.GetSubItemRect(c.pos, c.code == ODLCR_FIRSTTEXT ? 0 : c.col, &cell, ODLCR_CELL));
    ASSERT_EQ(m_list.GetSubItemRect(c.pos, c.col, &part, c.code), c.found);
    if (!c.found)
        return;
    auto expand = [&](int v) { return v == -100 ? s : v == -200 ? 2 * s + 16 : v == -300 ? 3 * s + 16 + check : v; };
    EXPECT_EQ(part.left - cell.left, expand(c.left));
    if (c.width == -1)
        EXPECT_EQ(part.right, cell.right - s);
    else
        EXPECT_EQ(part.right - part.left, c.width == -2 ? check : c.width);
}

// Offsets: -100 one spacing, -200 after the image, -300 after image and check box.
INSTANTIATE_TEST_SUITE_P(Cases, ListCellParts,
                         ::testing::Values(PartCase{0, 0, ODLCR_CELL, true, 0, 120},
                                           PartCase{0, 0, ODLCR_IMAGE, true, -100, 16},
                                           PartCase{0, 0, ODLCR_CHECK, true, -200, -2},
                                           PartCase{0, 0, ODLCR_TEXT, true, -300, -1},
                                           PartCase{0, 1, ODLCR_FIRSTTEXT, true, -300, -1},
                                           PartCase{1, 0, ODLCR_IMAGE, false, 0, 0},
                                           PartCase{1, 0, ODLCR_CHECK, false, 0, 0},
                                           PartCase{1, 0, ODLCR_TEXT, true, -100, -1},
                                           PartCase{0, 0, 5, false, 0, 0}));

}  // namespace

namespace {

struct FitCase {
    int pos, col;
    bool textOnly;
    const char* text;  // the cell's text measured in the list's font (null: none)
    bool image, check;
};

class ListCellFit : public ListPropertyFixture, public ::testing::TestWithParam<FitCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// Row 0's first cell has an image (16 wide), a check box and text; column -1 gives the default.
TEST_P(ListCellFit, AddsEachPartWithItsSpacing)
{
    const FitCase& c = GetParam();
    Make(0, 2);
    CImageList images;
    GiveFirstCellAnImageAndACheck(images);
    const int s = m_list.GetCellSpacing();
    RECT fit{-1, -1, -1, -1};
    ASSERT_TRUE(m_list.GetCellFitSize(c.pos, c.col, &fit, c.textOnly));
    EXPECT_EQ(fit.left, 0);
    EXPECT_EQ(fit.top, 0);
    EXPECT_EQ(fit.bottom, m_list.GetRowHeight());
    int want = c.col == -1 ? 200 : s;
    want += c.image ? 16 + s : 0;
    want += c.check ? m_list.GetCheckBoxSize().cx + s : 0;
    want += c.text != nullptr ? m_list.GetStringWidth(c.text) + s : 0;
    EXPECT_EQ(fit.right, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListCellFit,
                         ::testing::Values(FitCase{0, 0, false, "row 0", true, true},
                                           FitCase{0, 0, true, "row 0", false, false},
                                           FitCase{1, 0, false, "row 1", false, false},
                                           FitCase{1, 1, false, "10", false, false},
                                           FitCase{0, -1, false, nullptr, false, false},
                                           FitCase{7, 0, false, nullptr, false, false}));

struct MeasureCase {
    const char* text;
    int width;  // of the rectangle to wrap in; 0: none given (the total column width)
    int minLines, maxLines;
};

class ListMeasure : public ListPropertyFixture, public ::testing::TestWithParam<MeasureCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

TEST_P(ListMeasure, WrapsInTheGivenWidth)
{
    const MeasureCase& c = GetParam();
    EXPECT_EQ(m_list.MeasureTextHeight(nullptr, "x", nullptr), -1);  // no window yet
    Make(0, 1);
    const int line = m_list.GetTextLinesHeight(nullptr, 1);
    ASSERT_GT(line, 0);
    RECT rc{0, 0, c.width, 0};
    const int h = m_list.MeasureTextHeight(nullptr, c.text, c.width > 0 ? &rc : nullptr);
    EXPECT_GE(h, c.minLines * line);
    EXPECT_LE(h, c.maxLines * line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListMeasure,
                         ::testing::Values(MeasureCase{"one line", 0, 1, 1},
                                           MeasureCase{"two\nlines", 0, 2, 2},
                                           MeasureCase{"many words that wrap in a narrow box", 40, 3, 9},
                                           MeasureCase{"many words that fit the two columns", 0, 1, 1}));

class ListScrollSetters : public ListPropertyFixture, public ::testing::Test {
protected:
    void TearDown() override { TearDownWindows(); }
};

TEST_F(ListScrollSetters, RowHeightPositionAndRedraw)
{
    Make(0, 40);
    const int page = m_list.GetPageSize(TRUE);
    EXPECT_FALSE(m_list.SetRowHeight(0));
    ASSERT_TRUE(m_list.SetRowHeight(2 * m_list.GetRowHeight()));
    EXPECT_LT(m_list.GetPageSize(TRUE), page);

    m_list.SetScrollPosition(SB_VERT, 5, TRUE);
    EXPECT_EQ(m_list.GetTopPosition(), 5);
    // The bar keeps a position past the last full page back at that page.
    m_list.SetScrollPosition(SB_VERT, 39, TRUE);
    const int last = m_list.GetTopPosition();
    EXPECT_LT(last, 39);
    m_list.SetRedraw(FALSE);
    EXPECT_FALSE(m_list.GetRedraw());
    m_list.SetScrollPosition(SB_VERT, 3, TRUE);
    EXPECT_EQ(m_list.GetTopPosition(), 3);
    m_list.SetScrollPosition(SB_VERT, 39, TRUE);
    m_list.SetRedraw(TRUE);
    EXPECT_TRUE(m_list.GetRedraw());
    EXPECT_EQ(m_list.GetTopPosition(), last);
}

}  // namespace

namespace {

struct GutterCase {
    const char* name;
    std::function<void(CODListCtrl&)> act;
    int headerFirst;  // header width of the first shown column
    int reported;     // GetColumnWidth of that column
};

class ListGutter : public ListPropertyFixture, public ::testing::TestWithParam<GutterCase> {
protected:
    void TearDown() override { TearDownWindows(); }
    int HeaderWidth(int pos)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        return header->GetItem(header->OrderToIndex(pos), &hd) ? hd.cxy : -1;
    }
};

// Columns: Name 120, Score 80.
TEST_P(ListGutter, WidensTheFirstShownColumnOnly)
{
    const GutterCase& c = GetParam();
    Make(0, 2);
    c.act(m_list);
    const int first = m_list.GetColumnAtHeaderPos(0);
    EXPECT_EQ(HeaderWidth(0), c.headerFirst);
    EXPECT_EQ(m_list.GetColumnWidth(first), c.reported);
    RECT cell{};
    ASSERT_TRUE(m_list.GetSubItemRect(0, first, &cell, ODLCR_CELL));
    EXPECT_EQ(cell.right - cell.left, c.headerFirst);  // the rows follow the header
    if (m_list.GetShownColumnCount() > 1) {
        EXPECT_EQ(HeaderWidth(1), m_list.GetColumnWidth(m_list.GetColumnAtHeaderPos(1)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListGutter,
    ::testing::Values(GutterCase{"Applied", [](CODListCtrl& l) { EXPECT_TRUE(l.SetGutterWidth(16)); }, 136, 120},
                      GutterCase{"Refused", [](CODListCtrl& l) { EXPECT_FALSE(l.SetGutterWidth(-3)); }, 120, 120},
                      GutterCase{"Changed",
                                 [](CODListCtrl& l) {
                                     l.SetGutterWidth(16);
                                     l.SetGutterWidth(30);
                                 },
                                 150, 120},
                      GutterCase{"Removed",
                                 [](CODListCtrl& l) {
                                     l.SetGutterWidth(16);
                                     l.SetGutterWidth(0);
                                 },
                                 120, 120},
                      GutterCase{"ColumnResized",
                                 [](CODListCtrl& l) {
                                     l.SetGutterWidth(16);
                                     EXPECT_TRUE(l.SetColumnWidth(0, 100));
                                 },
                                 116, 100},
                      GutterCase{"MovesWhenTheFirstIsHidden",
                                 [](CODListCtrl& l) {
                                     l.SetGutterWidth(16);
                                     EXPECT_TRUE(l.HideColumn(0));
                                     EXPECT_EQ(l.GetColumnWidth(0), 120);
                                 },
                                 96, 80},
                      GutterCase{"ReturnsWithTheColumn",
                                 [](CODListCtrl& l) {
                                     l.SetGutterWidth(16);
                                     l.HideColumn(0);
                                     EXPECT_EQ(l.ShowColumn(0, 0), 1);
                                 },
                                 136, 120}),
    [](const ::testing::TestParamInfo<GutterCase>& info) { return std::string(info.param.name); });

class ListGutterFill : public ListPropertyFixture, public ::testing::Test {
protected:
    void TearDown() override { TearDownWindows(); }
};

// Below the last row the strip shows only with the fill on.
TEST_F(ListGutterFill, PaintsTheStripWhenOn)
{
    Make(0, 2);
    m_list.SetGutterWidth(16);
    Paint();
    const COLORREF plain = Pixel(3, 150);
    m_list.SetGutterFill(TRUE);
    Paint();
    // No skin is applied here, so the face colour is the system's (the skin's is checked with
    // the gutter's other tests).
    const COLORREF strip = Pixel(3, 150);
    EXPECT_NE(strip, plain);
    EXPECT_EQ(strip, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(m_list.GetRowHeight() + 3, 150), plain);
    // Painted straight onto the window the picture is the same.
    const COLORREF text = Pixel(30, 28);
    m_list.SetDoubleBuffer(FALSE);
    ::InvalidateRect(m_parent.GetSafeHwnd(), nullptr, TRUE);
    Paint();
    EXPECT_EQ(Pixel(3, 150), strip);
    EXPECT_EQ(Pixel(30, 28), text);
    CCanvas canvas(300, 200);
    HDC window = ::GetDC(m_list.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_list.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_list_gutter"));
}

}  // namespace
