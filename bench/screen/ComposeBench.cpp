// Compositing the virtual screen: a full-screen opaque window, and one with constant alpha, each
// damaged whole every round (the worst a frame of the game table asks for).

#include "host/user/screen.h"
#include "host/user/winuser.h"

#include <benchmark/benchmark.h>

namespace {

HWND OpenWindow(DWORD exStyle)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchWindow";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing))
        RegisterClass(&wc);
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return CreateWindowEx(exStyle, "BenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, screen.cx, screen.cy, nullptr,
                          nullptr, nullptr, nullptr);
}

void Compose(benchmark::State& state, DWORD exStyle)
{
    HWND w = OpenWindow(exStyle);
    if (exStyle & WS_EX_LAYERED)
        SetLayeredWindowAttributes(w, 0, 128, LWA_ALPHA);
    RECT changed{};
    for (auto _ : state) {
        InvalidateRect(w, nullptr, FALSE);
        HDC dc = GetDC(w);
        ReleaseDC(w, dc);  // damages the whole window
        benchmark::DoNotOptimize(ComposeScreen(&changed));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(changed.right - changed.left) * (changed.bottom - changed.top));
    DestroyWindow(w);
}

void BM_ComposeOpaque(benchmark::State& state) { Compose(state, 0); }
void BM_ComposeConstantAlpha(benchmark::State& state) { Compose(state, WS_EX_LAYERED); }

} // namespace

BENCHMARK(BM_ComposeOpaque);
BENCHMARK(BM_ComposeConstantAlpha);
BENCHMARK_MAIN();
