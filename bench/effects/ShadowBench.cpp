// Drop-shadow cost on a 400 x 300 area for growing blur windows: the running box sums keep the
// time per pixel flat whatever the blur size. Texture fills for comparison.

#include "uikit/effects/EffectPainter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct CSurface32 {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // With select false the bitmap stays out of any DC and dc stays null, as for the mask that is
    // passed on as a bare handle.
    CSurface32(int w, int h, bool select)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run top-down.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // At 32 bits a row needs no padding, so width * height * 4 covers the whole bitmap: 480000
        // bytes for 400 x 300.
        std::memset(bits, 0x80, size_t(w) * size_t(h) * 4);
        if (select) {
            dc = CreateCompatibleDC(nullptr);
            old = SelectObject(dc, bitmap);
        }
    }
    ~CSurface32()
    {
        if (dc != nullptr) {
            // GDI does not delete a bitmap that is still selected into a DC, so the old one goes
            // back first.
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        DeleteObject(bitmap);
    }
};

void BM_BlurredShadow(benchmark::State& state)
{
    CEffectPainter painter;
    CSurface32 target(kWidth, kHeight, true), mask(kWidth, kHeight, false);
    int blur = int(state.range(0));
    for (auto _ : state)
        painter.DrawShadow(target.dc, 0, 0, kWidth, kHeight, mask.bitmap, TRUE, blur, blur);
    // Items are pixels, 120000 per iteration, so the rates compare directly across blur sizes and
    // with the texture fills.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BlurredShadow)->Arg(3)->Arg(7)->Arg(31)->Arg(127);

void BM_TextureFill(benchmark::State& state)
{
    CEffectPainter painter;
    CSurface32 target(kWidth, kHeight, true);
    RECT r{0, 0, kWidth, kHeight};
    int type = int(state.range(0));
    for (auto _ : state)
        painter.FillEffect(target.dc, type, &r, RGB(255, 255, 225), RGB(200, 200, 160), RGB(120, 120, 90), 20, 5);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// DenseRange includes both ends and runs every integer between them as a fill type.
BENCHMARK(BM_TextureFill)->DenseRange(FILL_NOISE, FILL_METAL);

}  // namespace

BENCHMARK_MAIN();
