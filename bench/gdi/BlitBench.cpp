// Blit throughput on a 1024x743 frame in 16 and 32 bits, next to memcpy of the same bytes.
// Each line shows bytes per second; the memcpy_ratio column is the blit's rate over memcpy's.

#include "host/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 743;

struct CFrame {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    BYTE* bits = nullptr;
    size_t bytes = 0;

    explicit CFrame(int bpp)
    {
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } info{};
        info.h = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, WORD(bpp), bpp == 16 ? BI_BITFIELDS : BI_RGB, 0, 0, 0, 0, 0};
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        void* p = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        SelectObject(dc, bitmap);
        bits = static_cast<BYTE*>(p);
        bytes = size_t(kWidth) * size_t(kHeight) * size_t(bpp / 8);
        // A pattern with key-coloured runs so the keyed blit has work of both kinds.
        for (size_t i = 0; i < bytes; ++i)
            bits[i] = BYTE((i * 7) ^ (i >> 9));
    }
    ~CFrame()
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void Memcpy(benchmark::State& state)
{
    CFrame src(int(state.range(0))), dst(int(state.range(0)));
    for (auto _ : state) {
        std::memcpy(dst.bits, src.bits, src.bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.bytes));
}

void SrcCopy(benchmark::State& state)
{
    CFrame src(int(state.range(0))), dst(int(state.range(0)));
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.bytes));
}

// A frame of the other depth copied in: 16-bit pictures shown on a 32-bit screen and back.
void ConvertCopy(benchmark::State& state)
{
    CFrame src(state.range(0) == 16 ? 32 : 16), dst(int(state.range(0)));
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.bytes));
}

void ColourKey(benchmark::State& state)
{
    CFrame src(int(state.range(0))), dst(int(state.range(0)));
    for (auto _ : state)
        TransparentBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, RGB(255, 0, 255));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.bytes));
}

void ConstantAlpha(benchmark::State& state)
{
    CFrame src(int(state.range(0))), dst(int(state.range(0)));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 160, 0};
    for (auto _ : state)
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, blend);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.bytes));
}

void PixelAlpha(benchmark::State& state)
{
    CFrame src(32), dst(int(state.range(0)));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state)
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, blend);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.bytes));
}

// Adds each blit's rate relative to memcpy of the same depth to its report line.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so saved output stays plain text.
    CRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> copy = runs;
        for (Run& run : copy) {
            // With repetitions a rate is set beside memcpy's rate of the same depth and kind (one
            // run, mean or median); a spread has no ratio.
            const std::string kind = run.run_type == Run::RT_Aggregate ? run.aggregate_name : std::string();
            const std::string depth = run.run_name.args + "/" + kind;
            auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end() || (!kind.empty() && kind != "mean" && kind != "median"))
                continue;
            if (run.run_name.function_name == "Memcpy")
                m_memcpy[depth] = rate->second.value;
            auto base = m_memcpy.find(depth);
            if (base != m_memcpy.end() && base->second > 0)
                run.counters["memcpy_ratio"] = benchmark::Counter(rate->second.value / base->second);
        }
        ConsoleReporter::ReportRuns(copy);
    }

private:
    std::map<std::string, double> m_memcpy;  // bytes per second by depth and kind of run
};

}  // namespace

BENCHMARK(Memcpy)->Arg(16)->Arg(32);
BENCHMARK(SrcCopy)->Arg(16)->Arg(32);
BENCHMARK(ConvertCopy)->Arg(16)->Arg(32);
BENCHMARK(ColourKey)->Arg(16)->Arg(32);
BENCHMARK(ConstantAlpha)->Arg(16)->Arg(32);
BENCHMARK(PixelAlpha)->Arg(16)->Arg(32);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
