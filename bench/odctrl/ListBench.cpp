// The list control's costs that grow with its rows: a click on an owner-data list (counted in the
// rows the parent is asked to fill, which must follow the rows whose selection changes, never the
// list's length), emptying a tree (which must stay near linear in its rows), and selecting or
// dropping every row of an owner-data list by the keys and a click (each row's selection is
// looked up, added and dropped without walking the rows selected so far, so these stay near
// linear too).
//
// fills_per_click: rows the parent filled per click (the clicked row and the rows that lost their
// selection); rows: the list's length; selected: the rows selected before each click.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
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
BENCHMARK_MAIN();
