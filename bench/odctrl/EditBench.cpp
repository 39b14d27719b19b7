// The edit with one long line (ASCII with a two-byte character in every eight bytes), at 2 000
// and 100 000 bytes, scrolled to its end: a click, a drag of five moves and a double click there,
// the Home and End keys, Left and Right at the end, and one paint. Each gesture measures the line
// at most a few times and takes no fresh memory that grows with it (fresh pages cost a fault
// each, far more on some machines), so its cost grows with the line's length and no faster; a
// click at the end costs less than painting the edit once.

#include "odctrl/controls/ODEdit.h"

#include "host/afx/WinApp.h"
#include "host/user/vkeys.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string LongLine(int bytes)
{
    std::string line;
    while (int(line.size()) + 2 <= bytes) {
        if (line.size() % 8 == 6)
            line += "东";
        else
            line += char('a' + line.size() % 26);
    }
    return line;
}

struct CLongEdit {
    CWnd parent;
    CODEdit edit;

    explicit CLongEdit(int bytes)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 60, nullptr, nullptr);
        edit.Create(nullptr, nullptr, WS_BORDER, RECT{10, 10, 310, 34}, &parent, 1);
        edit.SetFocus();
        edit.SetText(LongLine(bytes).c_str());  // the caret at the end, the view scrolled there
        edit.UpdateWindow();
    }
    ~CLongEdit() { parent.DestroyWindow(); }

    // Client point x pixels left of the text area's right edge, in the middle of its height.
    LPARAM FromRight(int x)
    {
        const RECT area = edit.GetTextArea();
        return MAKELPARAM(area.right - x, (area.top + area.bottom) / 2);
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam) { edit.SendMessage(message, wParam, lParam); }
};

void BM_EditClickAtTheEnd(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    const LPARAM at = e.FromRight(3);
    for (auto _ : state) {
        e.Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        e.Send(WM_LBUTTONUP, 0, at);
    }
}

void BM_EditDragAtTheEnd(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    for (auto _ : state) {
        e.Send(WM_LBUTTONDOWN, MK_LBUTTON, e.FromRight(3));
        for (int move = 1; move <= 5; ++move)
            e.Send(WM_MOUSEMOVE, MK_LBUTTON, e.FromRight(3 + 20 * move));
        e.Send(WM_LBUTTONUP, 0, e.FromRight(103));
    }
}

void BM_EditDoubleClickAtTheEnd(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    const LPARAM at = e.FromRight(3);
    for (auto _ : state)
        e.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
}

void BM_EditHomeAndEnd(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    for (auto _ : state) {
        e.Send(WM_KEYDOWN, VK_HOME, 0);
        e.Send(WM_KEYDOWN, VK_END, 0);
    }
}

void BM_EditLeftAndRightAtTheEnd(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    for (auto _ : state) {
        e.Send(WM_KEYDOWN, VK_LEFT, 0);
        e.Send(WM_KEYDOWN, VK_RIGHT, 0);
    }
}

void BM_EditPaint(benchmark::State& state)
{
    CLongEdit e(int(state.range(0)));
    for (auto _ : state) {
        e.edit.Invalidate(FALSE);
        e.edit.UpdateWindow();
    }
}

}  // namespace

BENCHMARK(BM_EditClickAtTheEnd)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditDragAtTheEnd)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditDoubleClickAtTheEnd)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditHomeAndEnd)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditLeftAndRightAtTheEnd)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditPaint)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// main() is in ListBench.cpp: the files form one benchmark program.
