// The list box with variable row heights: finding the top row and painting the rows in view of a
// long list scrolled near its end. Both should cost about as much for 1 000 rows as for 64 000.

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

    explicit CLongList(int rows)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 200, 280}, &parent, 1);
        list.SetRedraw(FALSE);
        for (int i = 0; i < rows; ++i)
            list.AddString("row", DWORD(i));
        list.SetRedraw(TRUE);
        list.SetTopIndex(rows - 20);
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

}  // namespace

BENCHMARK(BM_ListBoxTopIndex)->Arg(1000)->Arg(8000)->Arg(64000);
BENCHMARK(BM_ListBoxPaintAtTheEnd)->Arg(1000)->Arg(8000)->Arg(64000);
// main() is in ListBench.cpp: the two files form one benchmark program.
