// The list control, the list box and the combos in the shapes that are hardest for how they keep
// their rows, at 10,000 and 100,000 rows: the cost at 100,000 stays within 15 times the cost at
// 10,000.
//
// *FillAtSortedPlaces: rows arriving in scrambled order, each inserted at its place in the order
// of their texts (found by a binary search over the rows, as a caller keeping its list in order
// does), so that each insert lands far from the one before. *DeleteFarApart: 1,000 rows deleted
// one at a time, each far from the one before. *ClickAfterSelectAll / *KeyAfterSelectAll: a
// plain click or key on a list whose every row is selected, which must drop every selection.
// *SortAgain: sorting a list already in that order; *SortFewKeys: sorting rows of only ten
// different texts (a few large groups); *SortScrambled: sorting rows whose sorted order lies
// scattered through memory. The list box cases run with rows of one height and of
// their own heights.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/vkeys.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Row i's text: the numbers 0..rows-1 scrambled, all of one width so that texts sort as numbers.
std::string Scrambled(int i, int rows)
{
    char text[32];
    std::snprintf(text, sizeof text, "seat %07d", int((long long)i * 7919 % rows));
    return text;
}

std::string Numbered(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "seat %07d", value);
    return text;
}

// The k-th of a run of positions in a list of `count` rows, each far from the one before.
int FarPosition(int k, int count)
{
    return int((long long)(k + 1) * 48271 % count);
}

// The first position in [0, count) whose text is not below `text`.
template <typename TextAt>
int SortedPlace(int count, const std::string& text, TextAt textAt)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (textAt(mid) < text)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// ---- The list control ----

enum class Kind { kPlain, kSorted };

const char* const kKindNames[] = {"plain", "sorted"};

struct CShapedList {
    CWnd parent;
    CODListCtrl list;
    Kind kind;
    int rows;

    CShapedList(Kind k, int n, bool filled) : kind(k), rows(n)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, &parent, 1, 0);
        list.InsertColumn(0, "Seat", 200);
        list.SetFocus();
        if (filled)
            Fill();
    }
    ~CShapedList()
    {
        list.DestroyWindow();
        parent.DestroyWindow();
    }
    // In a sorted list the rows' order is the list's own from the first sort on.
    void Fill()
    {
        for (int i = 0; i < rows; ++i)
            list.InsertItem(Scrambled(i, rows).c_str());
        if (kind == Kind::kSorted)
            list.SortItems(0, TRUE);
    }
    int InsertAt(int pos, const char* text)
    {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iItem = pos;
        item.pszText = const_cast<char*>(text);
        return list.InsertItem(&item);
    }
    void Label(benchmark::State& state) const
    {
        state.counters["rows"] = double(rows);
        state.SetLabel(kKindNames[int(kind)]);
    }
};

void BM_ListFillAtSortedPlaces(benchmark::State& state, Kind kind)
{
    CShapedList l(kind, int(state.range(0)), false);
    for (auto _ : state) {
        // A sorted list is one whose first row was sorted: its order is its own from then on.
        l.InsertAt(0, Scrambled(0, l.rows).c_str());
        if (kind == Kind::kSorted)
            l.list.SortItems(0, TRUE);
        for (int i = 1; i < l.rows; ++i) {
            const std::string text = Scrambled(i, l.rows);
            const int pos = SortedPlace(l.list.GetItemCount(), text,
                                        [&](int p) { return l.list.Model().GetItemText(p, 0); });
            l.InsertAt(pos, text.c_str());
        }
        state.PauseTiming();
        if (l.list.GetItemCount() != l.rows || l.list.Model().GetItemText(0, 0) != Numbered(0) ||
            l.list.Model().GetItemText(l.rows - 1, 0) != Numbered(l.rows - 1))
            state.SkipWithError("the rows are not in order");
        l.list.DeleteAllItems();
        state.ResumeTiming();
    }
    l.Label(state);
}

// 1,000 rows deleted, each far from the one before; put back where they were between rounds.
void BM_ListDeleteFarApart(benchmark::State& state, Kind kind)
{
    CShapedList l(kind, int(state.range(0)), true);
    std::vector<std::pair<int, std::string>> gone;
    for (auto _ : state) {
        gone.clear();
        for (int k = 0; k < 1000; ++k) {
            const int pos = FarPosition(k, l.list.GetItemCount());
            state.PauseTiming();
            gone.emplace_back(pos, l.list.Model().GetItemText(pos, 0));
            state.ResumeTiming();
            l.list.DeleteItem(pos);
        }
        state.PauseTiming();
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            l.InsertAt(it->first, it->second.c_str());
        if (l.list.GetItemCount() != l.rows)
            state.SkipWithError("the rows were not put back");
        state.ResumeTiming();
    }
    l.Label(state);
}

// A click on the first row, or End from it, with every row selected before.
void ListGestureAfterSelectAll(benchmark::State& state, Kind kind, bool key)
{
    CShapedList l(kind, int(state.range(0)), true);
    RECT rc{};
    l.list.GetRowRect(0, 0, &rc);
    const LPARAM at = MAKELPARAM(20, rc.top + 2);
    for (auto _ : state) {
        state.PauseTiming();
        l.list.SendMessage(WM_VSCROLL, SB_TOP, 0);
        l.list.SetFocusCell(0, -1);
        l.list.SelectAll();
        state.ResumeTiming();
        if (key) {
            l.list.SendMessage(WM_KEYDOWN, VK_END, 0);
        } else {
            l.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            l.list.SendMessage(WM_LBUTTONUP, 0, at);
        }
        state.PauseTiming();
        if (l.list.Model().GetSelectedItems(nullptr, 0) != 1)
            state.SkipWithError("the gesture did not leave one row selected");
        state.ResumeTiming();
    }
    l.Label(state);
}

void BM_ListClickAfterSelectAll(benchmark::State& state, Kind kind)
{
    ListGestureAfterSelectAll(state, kind, false);
}

void BM_ListKeyAfterSelectAll(benchmark::State& state, Kind kind)
{
    ListGestureAfterSelectAll(state, kind, true);
}

// Sorted again by the column it is sorted by.
void BM_ListSortAgain(benchmark::State& state, Kind kind)
{
    CShapedList l(kind, int(state.range(0)), true);
    l.list.SortItems(0, TRUE);
    for (auto _ : state)
        l.list.SortItems(0, TRUE);
    l.Label(state);
}

// Ten different texts: a sort by them puts the rows into a few large groups.
void BM_ListSortFewKeys(benchmark::State& state, Kind kind)
{
    CShapedList l(kind, int(state.range(0)), false);
    for (int i = 0; i < l.rows; ++i)
        l.list.InsertItem(Scrambled(i % 10, 10).c_str());
    if (kind == Kind::kSorted)
        l.list.SortItems(0, FALSE);
    bool ascending = true;
    for (auto _ : state) {
        l.list.SortItems(0, ascending);
        ascending = !ascending;
    }
    l.Label(state);
}

// ---- The list box ----

class CHeightRows : public CODListBox {
protected:
    void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = 14 + 4 * (mis->itemData % 3); }
};

struct CShapedBox {
    CWnd parent;
    CHeightRows list;
    int rows;

    CShapedBox(int n, DWORD style, bool filled) : rows(n)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 200, 280}, &parent, 1);
        if (filled)
            for (int i = 0; i < rows; ++i)
                list.AddString(Scrambled(i, rows).c_str(), DWORD(i));
        list.UpdateWindow();
    }
    ~CShapedBox() { parent.DestroyWindow(); }
    int InsertAt(int pos, const std::string& text, DWORD data)
    {
        const ODLISTITEM item{0, const_cast<char*>(text.c_str()), data, 0, OD_LIF_TEXT, -1, 0};
        return list.InsertItem(pos, &item);
    }
    std::string TextAt(int pos) const
    {
        CString text;
        list.GetText(pos, text);
        return LPCSTR(text);
    }
};

const char* BoxLabel(DWORD style)
{
    return (style & LBS_OWNERDRAWVARIABLE) ? "variable" : "fixed";
}

void BM_ListBoxFillAtSortedPlaces(benchmark::State& state, DWORD style)
{
    CShapedBox b(int(state.range(0)), style, false);
    for (auto _ : state) {
        for (int i = 0; i < b.rows; ++i) {
            const std::string text = Scrambled(i, b.rows);
            b.InsertAt(SortedPlace(b.list.GetCount(), text, [&](int p) { return b.TextAt(p); }), text, DWORD(i));
        }
        state.PauseTiming();
        if (b.list.GetCount() != b.rows || b.TextAt(0) != Numbered(0) || b.TextAt(b.rows - 1) != Numbered(b.rows - 1))
            state.SkipWithError("the rows are not in order");
        b.list.ResetContent();
        state.ResumeTiming();
    }
    state.SetLabel(BoxLabel(style));
}

void BM_ListBoxDeleteFarApart(benchmark::State& state, DWORD style)
{
    CShapedBox b(int(state.range(0)), style, true);
    std::vector<std::pair<int, std::string>> gone;
    for (auto _ : state) {
        gone.clear();
        for (int k = 0; k < 1000; ++k) {
            const int pos = FarPosition(k, b.list.GetCount());
            state.PauseTiming();
            gone.emplace_back(pos, b.TextAt(pos));
            state.ResumeTiming();
            b.list.DeleteString(pos);
        }
        state.PauseTiming();
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            b.InsertAt(it->first, it->second, DWORD(it->first));
        b.list.UpdateWindow();
        state.ResumeTiming();
    }
    state.SetLabel(BoxLabel(style));
}

// A click on the first row of an extended-selection list whose every row is selected.
void BM_ListBoxClickAfterSelectAll(benchmark::State& state, DWORD style)
{
    CShapedBox b(int(state.range(0)), style | LBS_EXTENDEDSEL, true);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < b.rows; ++i)
            b.list.SetSel(i, TRUE);
        state.ResumeTiming();
        b.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 3));
        b.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 3));
        state.PauseTiming();
        if (b.list.GetSelCount() != 1)
            state.SkipWithError("the click did not leave one row selected");
        state.ResumeTiming();
    }
    state.SetLabel(BoxLabel(style));
}

int Ascending(const void* a, const void* b)
{
    const ODLISTITEM* x = *static_cast<ODLISTITEM* const*>(a);
    const ODLISTITEM* y = *static_cast<ODLISTITEM* const*>(b);
    return std::strcmp(x->text, y->text);
}

int Descending(const void* a, const void* b)
{
    return -Ascending(a, b);
}

// Rows filled in scrambled order, so that the order sorted lies scattered through memory, sorted
// one way and then the other.
void BM_ListBoxSortScrambled(benchmark::State& state, DWORD style)
{
    CShapedBox b(int(state.range(0)), style, true);
    bool down = true;
    for (auto _ : state) {
        b.list.SortItems(down ? Descending : Ascending);
        b.list.UpdateWindow();
        down = !down;
    }
    state.SetLabel(BoxLabel(style));
}

void BM_ListBoxSortAgain(benchmark::State& state, DWORD style)
{
    CShapedBox b(int(state.range(0)), style, true);
    b.list.SortItems(Ascending);
    for (auto _ : state) {
        b.list.SortItems(Ascending);
        b.list.UpdateWindow();
    }
    state.SetLabel(BoxLabel(style));
}

// ---- The combos ----

template <typename Combo>
struct CShapedCombo {
    CWnd parent;
    Combo combo;

    CShapedCombo()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 180, 42}, &parent, 1);
    }
    ~CShapedCombo() { parent.DestroyWindow(); }
    std::string TextAt(int pos)
    {
        CString text;
        combo.GetLBText(pos, text);
        return LPCSTR(text);
    }
};

template <typename Combo>
void BM_ComboFillAtSortedPlaces(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CShapedCombo<Combo> c;
    for (auto _ : state) {
        for (int i = 0; i < rows; ++i) {
            const std::string text = Scrambled(i, rows);
            c.combo.InsertString(SortedPlace(c.combo.GetCount(), text, [&](int p) { return c.TextAt(p); }),
                                 text.c_str());
        }
        state.PauseTiming();
        if (c.combo.GetCount() != rows || c.TextAt(0) != Numbered(0) || c.TextAt(rows - 1) != Numbered(rows - 1))
            state.SkipWithError("the rows are not in order");
        c.combo.ResetContent();
        state.ResumeTiming();
    }
}

// With the last row chosen, 1,000 rows deleted far apart; put back between rounds.
template <typename Combo>
void BM_ComboDeleteFarApart(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CShapedCombo<Combo> c;
    for (int i = 0; i < rows; ++i)
        c.combo.AddString(Scrambled(i, rows).c_str());
    c.combo.SetCurSel(rows - 1);
    std::vector<std::pair<int, std::string>> gone;
    for (auto _ : state) {
        gone.clear();
        for (int k = 0; k < 1000; ++k) {
            const int pos = FarPosition(k, c.combo.GetCount() - 1);
            state.PauseTiming();
            gone.emplace_back(pos, c.TextAt(pos));
            state.ResumeTiming();
            c.combo.DeleteString(pos);
        }
        state.PauseTiming();
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            c.combo.InsertString(it->first, it->second.c_str());
        if (c.combo.GetCurSel() != rows - 1)
            state.SkipWithError("the choice moved");
        state.ResumeTiming();
    }
}

}  // namespace

#define SHAPE_SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_ListFillAtSortedPlaces, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListFillAtSortedPlaces, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteFarApart, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteFarApart, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListClickAfterSelectAll, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListClickAfterSelectAll, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyAfterSelectAll, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListKeyAfterSelectAll, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListSortAgain, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListSortAgain, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListSortFewKeys, plain, Kind::kPlain) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListSortFewKeys, sorted, Kind::kSorted) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxFillAtSortedPlaces, fixed, DWORD(0)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxFillAtSortedPlaces, variable, DWORD(LBS_OWNERDRAWVARIABLE)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxDeleteFarApart, fixed, DWORD(0)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxDeleteFarApart, variable, DWORD(LBS_OWNERDRAWVARIABLE)) SHAPE_SIZES;
// Selecting every row again between clicks takes far longer than a click: a few rounds suffice.
BENCHMARK_CAPTURE(BM_ListBoxClickAfterSelectAll, fixed, DWORD(0)) SHAPE_SIZES->Iterations(20);
BENCHMARK_CAPTURE(BM_ListBoxClickAfterSelectAll, variable, DWORD(LBS_OWNERDRAWVARIABLE)) SHAPE_SIZES->Iterations(20);
BENCHMARK_CAPTURE(BM_ListBoxSortAgain, fixed, DWORD(0)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxSortAgain, variable, DWORD(LBS_OWNERDRAWVARIABLE)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxSortScrambled, fixed, DWORD(0)) SHAPE_SIZES;
BENCHMARK_CAPTURE(BM_ListBoxSortScrambled, variable, DWORD(LBS_OWNERDRAWVARIABLE)) SHAPE_SIZES;
BENCHMARK_TEMPLATE(BM_ComboFillAtSortedPlaces, CODComboBox) SHAPE_SIZES;
BENCHMARK_TEMPLATE(BM_ComboFillAtSortedPlaces, CODComboList) SHAPE_SIZES;
BENCHMARK_TEMPLATE(BM_ComboDeleteFarApart, CODComboBox) SHAPE_SIZES;
BENCHMARK_TEMPLATE(BM_ComboDeleteFarApart, CODComboList) SHAPE_SIZES;
// main() is in ListBench.cpp: the files form one benchmark program.
