// The list control's costs that grow with its rows: a click on an owner-data list (counted in the
// rows the parent is asked to fill, which must follow the rows whose selection changes, never the
// list's length), emptying a tree (which must stay near linear in its rows), and selecting or
// dropping every row of an owner-data list by the keys and a click (each row's selection is
// looked up, added and dropped without walking the rows selected so far, so these stay near
// linear too).
//
// fills_per_click: rows the parent filled per click (the clicked row and the rows that lost their
// selection); rows: the list's length; selected: the rows selected before each click.
//
// The gestures of a long list (BM_List*, each at 10,000 and 100,000 rows, on a plain list, an
// owner-data list, a tree and a sorted list): the figure at 100,000 rows stays within 15 times the
// one at 10,000; deleting selected rows lowest first stays within twice the same deletion highest
// first; growing an owner-data list of every row selected by one row a hundred times costs less
// than selecting every row once. BM_Header* does the same for a header of 100 and 1,000 columns.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The owner-data parent: fills each row it is asked for and counts them.
class CFillingParent : public CWnd {
public:
    long fills = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
            if (int(n->hdr.code) == ODLC_NOTIFY_GETDATA && n->item != nullptr) {
                ++fills;
                std::snprintf(n->item->pszText, size_t(n->item->cchTextMax), "seat %d", n->row);
                n->item->mask |= ODLCIF_TEXT;
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void BM_OwnerDataClick(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int selected = int(state.range(1));
    CFillingParent parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
    long clickFills = 0;
    {
        CODListCtrl list;
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, &parent, 1, ODLCS_OWNERDATA);
        list.InsertColumn(0, "Seat", 200);
        list.SetItemCount(rows);
        ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT rc{};
        list.GetRowRect(2, 0, &rc);
        const LPARAM at = MAKELPARAM(20, rc.top + 2);
        for (auto _ : state) {
            state.PauseTiming();
            // The rows the click replaces, spread over the whole list (the clicked row is not one).
            list.ClearSelection();
            for (int i = 0; i < selected; ++i) {
                const int pos = 10 + int((long long)(rows - 20) * i / selected);
                list.SelectRange(pos, pos, TRUE, TRUE, FALSE, FALSE);
            }
            const long before = parent.fills;
            state.ResumeTiming();
            list.SendMessage(WM_LBUTTONDOWN, 0, at);
            state.PauseTiming();
            clickFills += parent.fills - before;
            state.ResumeTiming();
        }
        list.DestroyWindow();
    }
    parent.DestroyWindow();
    state.counters["fills_per_click"] = double(clickFills) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["rows"] = rows;
    state.counters["selected"] = selected;
}

// Emptying a tree of `rows` rows: a tenth are top-level nodes with nine children each.
void BM_TreeEmpty(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr);
    {
        CODListCtrl list;
        list.Create(WS_CHILD, RECT{0, 0, 300, 400}, &parent, 1, ODLCS_TREELINES);
        list.InsertColumn(0, "Name", 200);
        CODListModel& model = list.Model();
        for (auto _ : state) {
            state.PauseTiming();
            for (int top = 0; top < rows / 10; ++top) {
                ODLCTreeNode* node = model.InsertTreeItem("node", ODLC_ROOT, ODLC_LAST);
                for (int c = 0; c < 9; ++c)
                    model.InsertTreeItem("leaf", reinterpret_cast<uintptr_t>(node), ODLC_LAST);
            }
            state.ResumeTiming();
            list.DeleteAllItems();
        }
        list.DestroyWindow();
    }
    parent.DestroyWindow();
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
}

void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Holds a key down (or lets it go) as the keyboard does, so the list reads it with GetKeyState.
void HoldKey(UINT vk, BOOL down)
{
    InputKey(vk, down);
    Pump();
}

enum class Gesture { kCtrlA, kShiftEnd, kClickAfterAll };

// One gesture on an owner-data list of `rows` rows, the focus on the first row and nothing
// selected before each (every row selected before the click).
void SelectionGesture(benchmark::State& state, Gesture gesture)
{
    const int rows = int(state.range(0));
    CFillingParent parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
    {
        CODListCtrl list;
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, &parent, 1, ODLCS_OWNERDATA);
        list.InsertColumn(0, "Seat", 200);
        list.SetItemCount(rows);
        list.SetFocus();
        RECT rc{};
        list.GetRowRect(0, 0, &rc);
        const LPARAM first = MAKELPARAM(20, rc.top + 2);
        for (auto _ : state) {
            state.PauseTiming();
            list.SendMessage(WM_VSCROLL, SB_TOP, 0);
            list.SendMessage(WM_LBUTTONDOWN, 0, first);
            list.SendMessage(WM_LBUTTONUP, 0, first);
            list.ClearSelection();
            if (gesture == Gesture::kClickAfterAll)
                list.SelectAll();
            const UINT held = gesture == Gesture::kCtrlA ? VK_CONTROL : (gesture == Gesture::kShiftEnd ? VK_SHIFT : 0);
            if (held != 0)
                HoldKey(held, TRUE);
            Pump();
            state.ResumeTiming();
            if (gesture == Gesture::kCtrlA)
                list.SendMessage(WM_KEYDOWN, 'A', 0);
            else if (gesture == Gesture::kShiftEnd)
                list.SendMessage(WM_KEYDOWN, VK_END, 0);
            else
                list.SendMessage(WM_LBUTTONDOWN, 0, first);
            state.PauseTiming();
            if (held != 0)
                HoldKey(held, FALSE);
            const int selected = list.Model().GetSelectedItems(nullptr, 0);
            if (selected != (gesture == Gesture::kClickAfterAll ? 1 : rows))
                state.SkipWithError("the gesture did not select what it should");
            state.ResumeTiming();
        }
        list.DestroyWindow();
    }
    parent.DestroyWindow();
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
}

void BM_CtrlA(benchmark::State& state)
{
    SelectionGesture(state, Gesture::kCtrlA);
}

void BM_ShiftEnd(benchmark::State& state)
{
    SelectionGesture(state, Gesture::kShiftEnd);
}

void BM_ClickAfterSelectAll(benchmark::State& state)
{
    SelectionGesture(state, Gesture::kClickAfterAll);
}

// ---- A long list of each kind, and the gestures on it ----

enum class Kind { kPlain, kOwnerData, kTree, kSorted };

const char* const kKindNames[] = {"plain", "ownerdata", "tree", "sorted"};

// Row i's text: the numbers 0..rows-1 scrambled, so that sorting moves every row; the second
// column scrambles them another way, so that sorting by one column after the other starts from
// an order unrelated to the one sought.
std::string RowText(int i, int rows, int col = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "row %07d", int((long long)i * (col == 0 ? 7919 : 104729) % rows));
    return text;
}

void Click(CWnd& wnd, int x, int y)
{
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A list of `rows` rows in a shown parent: a plain list, an owner-data list, a tree of top-level
// nodes with nine children each (all expanded), or a plain list sorted by its column.
struct CLongList {
    CFillingParent parent;
    CODListCtrl list;
    Kind kind;
    int rows;

    CLongList(Kind k, int n, bool filled = true) : kind(k), rows(n)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
        const DWORD style = k == Kind::kOwnerData ? ODLCS_OWNERDATA : (k == Kind::kTree ? ODLCS_TREELINES : 0);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, &parent, 1, style);
        list.InsertColumn(0, "Seat", 200);
        list.InsertColumn(1, "Hand", 100);
        list.SetFocus();
        if (filled)
            Fill();
    }
    ~CLongList()
    {
        list.DestroyWindow();
        parent.DestroyWindow();
    }

    void Fill()
    {
        if (kind == Kind::kOwnerData) {
            list.SetItemCount(rows);
            return;
        }
        if (kind == Kind::kTree) {
            for (int top = 0; top < rows / 10; ++top)
                AddBranch(top * 10);
            return;
        }
        for (int i = 0; i < rows; ++i) {
            const int pos = list.InsertItem(RowText(i, rows).c_str());
            list.Model().SetItemText(pos, 1, RowText(i, rows, 1).c_str());
        }
        if (kind == Kind::kSorted)
            list.SortItems(0, TRUE);
    }

    // A top-level node, expanded, and its nine children.
    void AddBranch(int first)
    {
        ODLCTreeNode* node = list.InsertTreeItem(RowText(first, rows).c_str(), ODLC_ROOT, ODLC_LAST);
        SecondCell(node, first);
        list.Expand(node, 1);
        for (int c = 1; c < 10; ++c) {
            const uintptr_t under = reinterpret_cast<uintptr_t>(node);
            SecondCell(list.InsertTreeItem(RowText(first + c, rows).c_str(), under, ODLC_LAST), first + c);
        }
    }

    void SecondCell(ODLCTreeNode* node, int i)
    {
        list.Model().SetItemText(list.Model().GetNodeRow(node), 1, RowText(i, rows, 1).c_str());
    }

    int RowTop(int pos)
    {
        RECT rc{};
        list.GetRowRect(pos, 0, &rc);
        return rc.top + 2;
    }
};

void Finish(benchmark::State& state, Kind kind)
{
    state.counters["rows"] = double(state.range(0));
    state.SetLabel(kKindNames[int(kind)]);
}

// Filling the list one row at a time (owner data: setting its count).
void ListFill(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)), false);
    for (auto _ : state) {
        l.Fill();
        state.PauseTiming();
        if (kind == Kind::kOwnerData)
            l.list.SetItemCount(0);
        else
            l.list.DeleteAllItems();
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// Appending 1,000 rows one at a time to a list of `rows` rows.
void ListAppend(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            l.list.InsertItem("appended");
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i)
            l.list.DeleteItem(l.list.GetItemCount() - 1);
        state.ResumeTiming();
    }
    Finish(state, kind);
}

void ListSelectAll(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    for (auto _ : state) {
        l.list.SelectAll();
        state.PauseTiming();
        l.list.ClearSelection();
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// Every row selected; 1,000 of them deleted one at a time, from the lowest position up or from
// the highest down. The rows are put back, selected, at the end they were taken from, so each
// direction deletes rows it put back itself (in a sorted list, rows put back lie together in
// memory; the rows of the sorted order do not).
void ListDeleteSelected(benchmark::State& state, Kind kind, bool lowestFirst)
{
    CLongList l(kind, int(state.range(0)));
    l.list.SelectAll();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            l.list.DeleteItem(lowestFirst ? 0 : l.list.GetItemCount() - 1);
        state.PauseTiming();
        const int kept = l.list.GetItemCount();
        for (int i = 0; i < 1000; ++i) {
            ODLCItem item;
            item.mask = ODLCIF_TEXT;
            item.iItem = lowestFirst ? 0 : l.list.GetItemCount();
            item.pszText = const_cast<char*>("again");
            l.list.InsertItem(&item);
        }
        if (lowestFirst)
            l.list.Model().SelectRange(0, 999, true, true, false, false);
        else
            l.list.Model().SelectRange(kept, l.rows - 1, true, true, false, false);
        if (l.list.Model().GetSelectedItems(nullptr, 0) != l.rows)
            state.SkipWithError("the rows kept lost their selection");
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// Every row selected; 1,000 rows inserted at the top one at a time.
void ListInsertAtTop(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    l.list.SelectAll();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            ODLCItem item;
            item.mask = ODLCIF_TEXT;
            item.iItem = 0;
            item.pszText = const_cast<char*>("top");
            l.list.InsertItem(&item);
        }
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i)
            l.list.DeleteItem(0);
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// An owner-data list with every row selected grows by one row a hundred times.
void ListGrowCount(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    l.list.SelectAll();
    for (auto _ : state) {
        for (int i = 1; i <= 100; ++i)
            l.list.SetItemCount(l.rows + i);
        state.PauseTiming();
        l.list.SetItemCount(l.rows);
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// Sorting by one column, then by the other.
void ListSort(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    int col = 1;
    for (auto _ : state) {
        l.list.SortItems(col, TRUE);
        col = 1 - col;
    }
    Finish(state, kind);
}

// Ten pages down from the top.
void ListPageDown(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            l.list.PageDown();
        state.PauseTiming();
        l.list.SendMessage(WM_VSCROLL, SB_TOP, 0);
        state.ResumeTiming();
    }
    Finish(state, kind);
}

void ListScrollToEnd(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    for (auto _ : state) {
        l.list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        state.PauseTiming();
        l.list.SendMessage(WM_VSCROLL, SB_TOP, 0);
        state.ResumeTiming();
    }
    Finish(state, kind);
}

// The last page painted, with every row selected.
void ListPaintLastPage(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    l.list.SelectAll();
    l.list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    for (auto _ : state) {
        l.list.Invalidate(FALSE);
        l.list.UpdateWindow();
    }
    Finish(state, kind);
}

// The last row's text, searched from the top.
void ListFind(benchmark::State& state, Kind kind)
{
    CLongList l(kind, int(state.range(0)));
    const std::string last = l.list.Model().GetItemText(l.rows - 1, 0);
    ODLCFindInfo info;
    info.flags = ODLCFI_TEXT;
    info.text = last.c_str();
    for (auto _ : state)
        if (l.list.Model().FindItem(&info, 0, -2) != l.rows - 1)
            state.SkipWithError("the last row was not found");
    Finish(state, kind);
}

// A click on the first row with the list at its top, or on the last row with it at its end.
void ListClick(benchmark::State& state, Kind kind, bool atEnd)
{
    CLongList l(kind, int(state.range(0)));
    const int pos = atEnd ? l.rows - 1 : 0;
    l.list.SendMessage(WM_VSCROLL, atEnd ? SB_BOTTOM : SB_TOP, 0);
    const int y = l.RowTop(pos);
    for (auto _ : state)
        Click(l.list, 20, y);
    if (l.list.GetFocusRow() != pos)
        state.SkipWithError("the click did not reach its row");
    Finish(state, kind);
}

// End from the first row, or Home from the last.
void ListKey(benchmark::State& state, Kind kind, bool end)
{
    CLongList l(kind, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        l.list.SendMessage(WM_KEYDOWN, end ? VK_HOME : VK_END, 0);
        state.ResumeTiming();
        l.list.SendMessage(WM_KEYDOWN, end ? VK_END : VK_HOME, 0);
    }
    if (l.list.GetFocusRow() != (end ? l.rows - 1 : 0))
        state.SkipWithError("the key did not reach its row");
    Finish(state, kind);
}

void BM_ListFill(benchmark::State& state, Kind kind)
{
    ListFill(state, kind);
}
void BM_ListAppend(benchmark::State& state, Kind kind)
{
    ListAppend(state, kind);
}
void BM_ListSelectAll(benchmark::State& state, Kind kind)
{
    ListSelectAll(state, kind);
}
void BM_ListDeleteSelectedLowestFirst(benchmark::State& state, Kind kind)
{
    ListDeleteSelected(state, kind, true);
}
void BM_ListDeleteSelectedHighestFirst(benchmark::State& state, Kind kind)
{
    ListDeleteSelected(state, kind, false);
}
void BM_ListInsertAtTop(benchmark::State& state, Kind kind)
{
    ListInsertAtTop(state, kind);
}
void BM_ListGrowCount100(benchmark::State& state, Kind kind)
{
    ListGrowCount(state, kind);
}
void BM_ListSort(benchmark::State& state, Kind kind)
{
    ListSort(state, kind);
}
void BM_ListPageDown10(benchmark::State& state, Kind kind)
{
    ListPageDown(state, kind);
}
void BM_ListScrollToEnd(benchmark::State& state, Kind kind)
{
    ListScrollToEnd(state, kind);
}
void BM_ListPaintLastPage(benchmark::State& state, Kind kind)
{
    ListPaintLastPage(state, kind);
}
void BM_ListFind(benchmark::State& state, Kind kind)
{
    ListFind(state, kind);
}
void BM_ListClickFirst(benchmark::State& state, Kind kind)
{
    ListClick(state, kind, false);
}
void BM_ListClickLast(benchmark::State& state, Kind kind)
{
    ListClick(state, kind, true);
}
void BM_ListKeyEnd(benchmark::State& state, Kind kind)
{
    ListKey(state, kind, true);
}
void BM_ListKeyHome(benchmark::State& state, Kind kind)
{
    ListKey(state, kind, false);
}

// ---- A header of many columns ----

// A list of 100 rows whose header shows `columns` columns of 30 pixels (1,000 of them stay within
// the 32,767 pixels a mouse message can name).
struct CWideList {
    CWnd parent;
    CODListCtrl list;
    int columns;

    explicit CWideList(int n, bool filled = true) : columns(n)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 300}, &parent, 1, 0);
        if (filled)
            Fill();
        for (int i = 0; i < 100; ++i)
            list.InsertItem(RowText(i, 100).c_str());
    }
    ~CWideList()
    {
        list.DestroyWindow();
        parent.DestroyWindow();
    }

    void Fill()
    {
        for (int c = 0; c < columns; ++c) {
            char title[16];
            std::snprintf(title, sizeof title, "col %d", c);
            list.InsertColumn(c, title, 30);
        }
    }
};

void HeaderFinish(benchmark::State& state)
{
    state.counters["columns"] = double(state.range(0));
}

// Each fill in a list of its own: emptying the header again is not what is measured.
void BM_HeaderFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<CWideList>(int(state.range(0)), false);
        state.ResumeTiming();
        w->Fill();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    HeaderFinish(state);
}

// Every column of a list of 100 rows deleted at once, each time from a list filled afresh.
void BM_HeaderDeleteAllColumns(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<CWideList>(int(state.range(0)));
        state.ResumeTiming();
        w->list.DeleteAllColumns();
        state.PauseTiming();
        if (w->list.GetHeaderCtrl()->GetItemCount() != 0)
            state.SkipWithError("columns were left in the header");
        w.reset();
        state.ResumeTiming();
    }
    HeaderFinish(state);
}

// The first of many columns deleted, and put back outside the timing.
void BM_HeaderDeleteFirstColumn(benchmark::State& state)
{
    CWideList w(int(state.range(0)));
    for (auto _ : state) {
        w.list.DeleteColumn(0);
        state.PauseTiming();
        w.list.InsertColumn(0, "col 0", 30);
        state.ResumeTiming();
    }
    if (w.list.GetHeaderCtrl()->GetItemCount() != w.columns)
        state.SkipWithError("the header lost a column");
    HeaderFinish(state);
}

void BM_HeaderPaint(benchmark::State& state)
{
    CWideList w(int(state.range(0)));
    CWnd* header = w.list.GetHeaderCtrl();
    for (auto _ : state) {
        header->Invalidate(FALSE);
        header->UpdateWindow();
    }
    HeaderFinish(state);
}

void BM_HeaderScrollToEnd(benchmark::State& state)
{
    CWideList w(int(state.range(0)));
    for (auto _ : state) {
        w.list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        state.PauseTiming();
        w.list.SendMessage(WM_HSCROLL, SB_LEFT, 0);
        state.ResumeTiming();
    }
    HeaderFinish(state);
}

// A click (a sort of the 100 rows) on the first column's item, or on the last one's with the list
// scrolled to its right end.
void HeaderClick(benchmark::State& state, bool last)
{
    CWideList w(int(state.range(0)));
    if (last)
        w.list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    CODListHeaderCtrl* header = w.list.GetHeaderCtrl();
    RECT rc{};
    header->GetItemRect(last ? w.columns - 1 : 0, &rc);
    for (auto _ : state)
        Click(*header, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    int col = -2;
    w.list.GetSortInfo(&col);
    if (col != (last ? w.columns - 1 : 0))
        state.SkipWithError("the click did not sort by its column");
    HeaderFinish(state);
}

void BM_HeaderClickFirst(benchmark::State& state)
{
    HeaderClick(state, false);
}

void BM_HeaderClickLast(benchmark::State& state)
{
    HeaderClick(state, true);
}

// A point on the last column's cell of a row, with the list scrolled to its right end.
void BM_HeaderHitTestLast(benchmark::State& state)
{
    CWideList w(int(state.range(0)));
    w.list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    ODLCHitTestInfo info{};
    info.pt = POINT{w.list.GetItemArea().right - 5, w.list.GetItemArea().top + 2};
    for (auto _ : state)
        benchmark::DoNotOptimize(w.list.HitTest(&info));
    if (info.column != w.columns - 1)
        state.SkipWithError("the point is not on the last column");
    HeaderFinish(state);
}

}  // namespace

BENCHMARK(BM_OwnerDataClick)
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({100000, 10})
    ->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeEmpty)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlA)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftEnd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickAfterSelectAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#define LIST_SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_ListFill, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListFill, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListFill, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListAppend, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListAppend, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSelectAll, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSelectAll, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSelectAll, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSelectAll, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteSelectedLowestFirst, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteSelectedHighestFirst, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteSelectedLowestFirst, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteSelectedHighestFirst, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListInsertAtTop, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListGrowCount100, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSort, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSort, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListSort, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPageDown10, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPageDown10, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPageDown10, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPageDown10, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListScrollToEnd, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListScrollToEnd, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListScrollToEnd, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListScrollToEnd, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPaintLastPage, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPaintLastPage, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPaintLastPage, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListPaintLastPage, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListFind, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListFind, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListFind, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickFirst, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickFirst, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickFirst, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickFirst, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickLast, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickLast, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickLast, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListClickLast, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyEnd, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyEnd, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyEnd, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyEnd, sorted, Kind::kSorted) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyHome, plain, Kind::kPlain) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyHome, ownerdata, Kind::kOwnerData) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyHome, tree, Kind::kTree) LIST_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyHome, sorted, Kind::kSorted) LIST_SIZES;
#define HEADER_SIZES ->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_HeaderFill) HEADER_SIZES;
BENCHMARK(BM_HeaderDeleteAllColumns) HEADER_SIZES;
BENCHMARK(BM_HeaderDeleteFirstColumn) HEADER_SIZES;
BENCHMARK(BM_HeaderPaint) HEADER_SIZES;
BENCHMARK(BM_HeaderScrollToEnd) HEADER_SIZES;
BENCHMARK(BM_HeaderClickFirst) HEADER_SIZES;
BENCHMARK(BM_HeaderClickLast) HEADER_SIZES;
BENCHMARK(BM_HeaderHitTestLast) HEADER_SIZES;
BENCHMARK_MAIN();
