// Laying out and drawing a long text wrapped at 300 pixels, at 4,000 and 40,000 characters: words
// of one to nine letters with a two-byte word now and then, and one run with no place to break.
// Each line's piece is measured, not the rest of the run, so ten times the text costs about ten
// times as much.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWrapWidth = 300;

std::string Words(int characters)
{
    std::string text;
    int word = 0;
    while (int(text.size()) < characters) {
        if (word % 11 == 10) {
            text += "\xD6\xD0\xCE\xC4";  // two double-byte characters
        } else {
            for (int i = 0; i <= word % 9; ++i)
                text += char('a' + (word + i) % 26);
        }
        text += ' ';
        ++word;
    }
    text.resize(size_t(characters));
    return text;
}

std::string OneRun(int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += char('a' + i % 26);
    return text;
}

struct CSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    CSurface(int w, int h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~CSurface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void Measure(benchmark::State& state, const std::string& text)
{
    CSurface surface(kWrapWidth, 100);
    CHtmlTextRenderer renderer;
    renderer.SetMaxWidth(kWrapWidth);
    SIZE size{};
    for (auto _ : state) {
        renderer.Measure(surface.dc, text.c_str(), &size);
        benchmark::DoNotOptimize(size);
    }
    state.counters["lines"] = double(renderer.Lines().size());
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

void BM_RichTextMeasureWords(benchmark::State& state)
{
    Measure(state, Words(int(state.range(0))));
}
BENCHMARK(BM_RichTextMeasureWords)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_RichTextMeasureOneRun(benchmark::State& state)
{
    Measure(state, OneRun(int(state.range(0))));
}
BENCHMARK(BM_RichTextMeasureOneRun)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Drawing lays the text out again from the lines the measure recorded, onto a page of its height.
void BM_RichTextDrawWords(benchmark::State& state)
{
    const std::string text = Words(int(state.range(0)));
    CHtmlTextRenderer renderer;
    renderer.SetMaxWidth(kWrapWidth);
    SIZE size{};
    {
        CSurface probe(1, 1);
        renderer.Measure(probe.dc, text.c_str(), &size);
    }
    CSurface page(size.cx, size.cy);
    renderer.Measure(page.dc, text.c_str(), &size);
    const RECT area{0, 0, size.cx, size.cy};
    for (auto _ : state)
        renderer.Draw(page.dc, &area);
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_RichTextDrawWords)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
