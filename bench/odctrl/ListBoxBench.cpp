// The list box with variable row heights: finding the top row and painting the rows in view of a
// long list scrolled near its end. Both should cost about as much for 1 000 rows as for 64 000.
// And 2 000 rows deleted from the top of 10 000 and 100 000 rows, of their own heights and of one
// height: a delete costs about the same whatever the length, and about the same in both kinds.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class CStripedRows : public CODListBox {
protected:
    void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = 14 + 4 * (mis->itemData % 3); }
};

struct CLongList {
    CWnd parent;
    CStripedRows list;

    explicit CLongList(int rows, DWORD style = LBS_OWNERDRAWVARIABLE, bool atTheEnd = true)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 200, 280}, &parent, 1);
        list.SetRedraw(FALSE);
        for (int i = 0; i < rows; ++i)
            list.AddString("row", DWORD(i));
        list.SetRedraw(TRUE);
        if (atTheEnd)
            list.SetTopIndex(rows - 20);
        list.UpdateWindow();
    }
    ~CLongList() { parent.DestroyWindow(); }
};

void BM_ListBoxTopIndex(benchmark::State& state)
{
    CLongList long_(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(long_.list.GetTopIndex());
}

void BM_ListBoxPaintAtTheEnd(benchmark::State& state)
{
    CLongList long_(int(state.range(0)));
    for (auto _ : state) {
        long_.list.Invalidate(FALSE);
        long_.list.UpdateWindow();
    }
}

// The deleted rows go back at the top, with their data (and so their heights), between rounds.
void DeleteAtTheTop(benchmark::State& state, DWORD style)
{
    constexpr int kDeletes = 2000;
    CLongList long_(int(state.range(0)), style, false);
    for (auto _ : state) {
        for (int k = 0; k < kDeletes; ++k)
            long_.list.DeleteString(0);
        state.PauseTiming();
        for (int k = kDeletes - 1; k >= 0; --k) {
            const ODLISTITEM row{0, const_cast<char*>("row"), DWORD(k), 0, OD_LIF_TEXT, -1, 0};
            long_.list.InsertItem(0, &row);
        }
        long_.list.UpdateWindow();
        state.ResumeTiming();
    }
}

void BM_ListBoxDeleteVariableRows(benchmark::State& state)
{
    DeleteAtTheTop(state, LBS_OWNERDRAWVARIABLE);
}

void BM_ListBoxDeleteFixedRows(benchmark::State& state)
{
    DeleteAtTheTop(state, LBS_OWNERDRAWFIXED);
}

}  // namespace

BENCHMARK(BM_ListBoxTopIndex)->Arg(1000)->Arg(8000)->Arg(64000);
BENCHMARK(BM_ListBoxPaintAtTheEnd)->Arg(1000)->Arg(8000)->Arg(64000);
BENCHMARK(BM_ListBoxDeleteVariableRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxDeleteFixedRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// main() is in ListBench.cpp: the two files form one benchmark program.
