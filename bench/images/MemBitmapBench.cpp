// CKQMemBitmap composition of a 1024x768 RGB565 picture next to memcpy of the same bytes, run first. Each
// line shows bytes per second (of the destination picture); the memcpy_ratio column is the
// routine's rate over memcpy's.

#include "uikit/images/KQMemBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct CPictures {
    CKQMemBitmap src;
    CKQMemBitmap dst;
    CKQMemBitmap map;  // weights of the alpha copy
    size_t bytes = 0;

    CPictures()
    {
        src.Create(kWidth, kHeight);
        dst.Create(kWidth, kHeight);
        map.Create(kWidth, kHeight);
        bytes = size_t(src.GetStride()) * size_t(kHeight);
        // A pattern with key-coloured runs so the keyed copy has work of both kinds.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                src.Row(y)[x] = ((x / 16 + y / 16) % 3 == 0) ? 0xF81F : WORD(x * 37 + y * 101);
                dst.Row(y)[x] = WORD(x * 11 + y * 7);
                map.Row(y)[x] = WORD(x * 29 + y * 3);
            }
        src.SetTransparentColor(RGB(255, 0, 255));
    }
};

void Memcpy(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state) {
        std::memcpy(p.dst.GetBits(), p.src.GetBits(), p.bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void Copy(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.CopyFrom(&p.src, nullptr, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void KeyedCopy(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.TransparentCopyFrom(&p.src, nullptr, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void Blend(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.BlendFrom(&p.src, nullptr, 0, 0, 128);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void Tint(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.TintRect(RGB(10, 36, 106), nullptr, 150, FALSE);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void KeyedBlend(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.TransparentBlendFrom(&p.src, nullptr, 0, 0, 128);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void KeyedTint(benchmark::State& state)
{
    CPictures p;
    p.dst.SetTransparentColor565(p.dst.GetPixel565(5, 5));
    for (auto _ : state)
        p.dst.TintRect(RGB(10, 36, 106), nullptr, 150, TRUE);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void AlphaCopy(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.AlphaCopyFrom(&p.map, &p.src, nullptr, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void Add(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.AddFrom(&p.src, nullptr, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void AddScaled(benchmark::State& state)
{
    CPictures p;
    for (auto _ : state)
        p.dst.TransparentAddScaledFrom(&p.src, nullptr, 0, 0, 90);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

// Adds each routine's rate relative to memcpy to its report line.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    CRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> copy = runs;
        for (Run& run : copy) {
            auto rate = run.counters.find("bytes_per_second");
            // With repetitions a rate is set beside memcpy's rate of the same kind (one run, mean or
            // median); a spread has no ratio.
            const std::string kind = run.run_type == Run::RT_Aggregate ? run.aggregate_name : std::string();
            if (rate == run.counters.end() || (!kind.empty() && kind != "mean" && kind != "median"))
                continue;
            if (run.run_name.function_name == "Memcpy")
                m_memcpy[kind] = rate->second.value;
            auto base = m_memcpy.find(kind);
            if (base != m_memcpy.end() && base->second > 0)
                run.counters["memcpy_ratio"] = benchmark::Counter(rate->second.value / base->second);
        }
        ConsoleReporter::ReportRuns(copy);
    }

private:
    std::map<std::string, double> m_memcpy;  // bytes per second by kind of run
};

}  // namespace

BENCHMARK(Memcpy);
BENCHMARK(Copy);
BENCHMARK(KeyedCopy);
BENCHMARK(Blend);
BENCHMARK(Tint);
BENCHMARK(KeyedBlend);
BENCHMARK(KeyedTint);
BENCHMARK(AlphaCopy);
BENCHMARK(Add);
BENCHMARK(AddScaled);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
