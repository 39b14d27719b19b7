// The list box, the combo box and the combo list at 10 000 and 100 000 rows of fixed height:
// filling, deleting every tenth row (highest first, as a caller walks a selection), sorting,
// scrolling by a page and to either end with the paint that follows, painting a page at the end,
// finding the last row's text, a click and a key at each end, and for the combos choosing the last
// row and dropping the list down there. Each operation's cost at 100 000 rows stays within 15
// times its cost at 10 000: none walks the rows once for each row it touches.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"
#include "host/user/vkeys.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Zero padding to seven digits makes text order agree with row order: row 42 gives "seat 0000042",
// which sorts before row 100's "seat 0000100". The sort benchmark relies on this, and each row's
// text is unique, so an exact search can match one row only.
std::string RowText(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "seat %07d", i);
    return text;
}

// The sort passes pointers to array elements that are themselves item pointers, hence the double
// indirection. Comparing y with x, not x with y, puts the higher text first.
int Descending(const void* a, const void* b)
{
    const ODLISTITEM* x = *static_cast<ODLISTITEM* const*>(a);
    const ODLISTITEM* y = *static_cast<ODLISTITEM* const*>(b);
    return std::strcmp(y->text, x->text);
}

// Negating the result reverses the order and leaves equal texts equal, as 0 stays 0.
int Ascending(const void* a, const void* b)
{
    return -Descending(a, b);
}

// The destructor body runs before the members are destroyed, so the parent window goes, and its
// child window with it, while both C++ objects are still alive.
struct CRowList {
    CWnd parent;
    CODListBox list;

    // A style of 0 adds nothing to the basic child list. Passing 0 rows gives an empty list to the
    // benchmarks that fill it themselves. The closing UpdateWindow does the first paint here,
    // outside the timed loop.
    CRowList(int rows, DWORD style)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 200, 280}, &parent, 1);
        Fill(rows);
        list.UpdateWindow();
    }
    ~CRowList() { parent.DestroyWindow(); }
    // Appends without clearing, so a caller that refills must call ResetContent first.
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            list.AddString(RowText(i).c_str(), DWORD(i));
    }
    // SendMessage returns once the scroll has been handled, and UpdateWindow then paints what it
    // invalidated, so the cost of both lands inside the caller's timing.
    void Scroll(UINT code)
    {
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        list.UpdateWindow();
    }
    // y is in client coordinates of a list created 280 high: 5 falls near the top edge and 270
    // near the bottom. The button-up follows at the same point to finish the click.
    void ClickAt(int y)
    {
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, y));
    }
};

void BM_ListBoxFill(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowList l(0, 0);
    for (auto _ : state) {
        // Emptying the previous round's rows is not part of the fill, so the clock stops for it.
        state.PauseTiming();
        l.list.ResetContent();
        state.ResumeTiming();
        l.Fill(rows);
    }
}

void BM_ListBoxDeleteTheSelection(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowList l(0, LBS_EXTENDEDSEL);
    // Rows 0, 10, 20 and so on are selected, which is exactly rows / 10 of them when rows is a
    // multiple of ten: 1000 for 10 000. Another row count would select one more than the buffer
    // holds.
    std::vector<int> selected(size_t(rows / 10));
    for (auto _ : state) {
        state.PauseTiming();
        l.list.ResetContent();
        l.Fill(rows);
        for (int i = 0; i < rows; i += 10)
            l.list.SetSel(i, TRUE);
        state.ResumeTiming();
        const int n = l.list.GetSelItems(int(selected.size()), selected.data());
        // A delete shifts only the rows below it, so going from the highest index keeps the
        // remaining ones valid. Starting with row 0 would turn row 10 into row 9 and the next
        // delete would hit the wrong row.
        for (int k = n - 1; k >= 0; --k)
            l.list.DeleteString(selected[size_t(k)]);
    }
}

void BM_ListBoxSort(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    // The rows start in ascending order, so the first sort is descending and each later one
    // reverses the last. With one fixed direction, every round after the first would sort rows
    // already in order.
    bool down = true;
    for (auto _ : state) {
        l.list.SortItems(down ? Descending : Ascending);
        down = !down;
    }
}

// The page up undoes the page down, so each round starts from the top.
void BM_ListBoxPageDownAndUp(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    for (auto _ : state) {
        l.Scroll(SB_PAGEDOWN);
        l.Scroll(SB_PAGEUP);
    }
}

void BM_ListBoxToTheEndAndBack(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    for (auto _ : state) {
        l.Scroll(SB_BOTTOM);
        l.Scroll(SB_TOP);
    }
}

void BM_ListBoxPaintAPageAtTheEnd(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    l.Scroll(SB_BOTTOM);
    for (auto _ : state) {
        // Without this the window would have nothing to repaint and UpdateWindow would return at
        // once.
        l.list.Invalidate(FALSE);
        l.list.UpdateWindow();
    }
}

void BM_ListBoxFindTheLastRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowList l(rows, 0);
    // Built before the loop so that formatting the text is not timed. The last row is the farthest
    // match for a search from the top, which is what -1 asks for.
    const std::string last = RowText(rows - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(l.list.FindStringExact(-1, last.c_str()));
}

void BM_ListBoxClickAtEachEnd(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    for (auto _ : state) {
        // Only the clicks are timed; the scrolls that bring each end into view are not.
        state.PauseTiming();
        l.Scroll(SB_TOP);
        state.ResumeTiming();
        l.ClickAt(5);
        state.PauseTiming();
        l.Scroll(SB_BOTTOM);
        state.ResumeTiming();
        l.ClickAt(270);
    }
}

// Up on the first row goes to the last, Down on the last to the first.
void BM_ListBoxKeyAtEachEnd(benchmark::State& state)
{
    CRowList l(int(state.range(0)), 0);
    // Each round needs the first row selected at its start, and the Down at its end brings the
    // selection back there.
    l.list.SetCurSel(0);
    for (auto _ : state) {
        l.list.SendMessage(WM_KEYDOWN, VK_UP, 0);
        l.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    }
}

// ---- The combos ------------------------------------------------------------------------------

template <typename Combo>
struct CRowCombo {
    CWnd parent;
    Combo combo;

    explicit CRowCombo(int rows)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 180, 42}, &parent, 1);
        Fill(rows);
    }
    ~CRowCombo() { parent.DestroyWindow(); }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            combo.AddString(RowText(i).c_str());
    }
};

template <typename Combo>
void BM_ComboFill(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowCombo<Combo> c(0);
    for (auto _ : state) {
        state.PauseTiming();
        c.combo.ResetContent();
        state.ResumeTiming();
        c.Fill(rows);
    }
}

template <typename Combo>
void BM_ComboDeleteEveryTenthRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowCombo<Combo> c(0);
    for (auto _ : state) {
        state.PauseTiming();
        c.combo.ResetContent();
        c.Fill(rows);
        state.ResumeTiming();
        // Integer division rounds down to the last multiple of ten: for 10 000 rows, 9999 / 10 *
        // 10 is 9990. Counting down to 0 keeps the lower indices valid as rows go.
        for (int i = (rows - 1) / 10 * 10; i >= 0; i -= 10)
            c.combo.DeleteString(i);
    }
}

template <typename Combo>
void BM_ComboFindTheLastRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowCombo<Combo> c(rows);
    const std::string last = RowText(rows - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.combo.FindStringExact(-1, last.c_str()));
}

template <typename Combo>
void BM_ComboChooseEachEnd(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowCombo<Combo> c(rows);
    // Going back to row 0 makes both calls real changes of selection in every round.
    for (auto _ : state) {
        c.combo.SetCurSel(rows - 1);
        c.combo.SetCurSel(0);
    }
}

template <typename Combo>
void BM_ComboDropDownAtTheEnd(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CRowCombo<Combo> c(rows);
    c.combo.SetCurSel(rows - 1);
    for (auto _ : state) {
        c.combo.DropDown();
        // Paints the dropped list at once, so its first paint is timed with the drop.
        c.combo.GetListWnd()->UpdateWindow();
        state.PauseTiming();
        // Closes the list off the clock, so the next round's DropDown starts from a closed list.
        c.combo.ToggleDropDown(TRUE);
        state.ResumeTiming();
    }
}

}  // namespace

// Each Arg is a row count read through state.range(0), and the two sizes differ tenfold so their
// times can be compared.
BENCHMARK(BM_ListBoxFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxDeleteTheSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxPageDownAndUp)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxToTheEndAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxPaintAPageAtTheEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxFindTheLastRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxClickAtEachEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxKeyAtEachEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// The template argument registers a separate benchmark for each combo class, with the same body
// and row counts.
BENCHMARK_TEMPLATE(BM_ComboFill, CODComboBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ComboFill, CODComboList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ComboDeleteEveryTenthRow, CODComboBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ComboDeleteEveryTenthRow, CODComboList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ComboFindTheLastRow, CODComboBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ComboFindTheLastRow, CODComboList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ComboChooseEachEnd, CODComboBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ComboChooseEachEnd, CODComboList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ComboDropDownAtTheEnd, CODComboBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ComboDropDownAtTheEnd, CODComboList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// main() is in ListBench.cpp: the files form one benchmark program.
