// One render round of a full four-seat table mid-hand (walls, hands, melds and rivers after the
// scripted hand) at 1024x743: the whole table composed (background, scene and sprites), beside
// the goal of 3 ms. Run by hand:
//   build-rel/bin/bench_client --benchmark_filter=Render

#include "bench/canvas/BenchTable.h"

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

void BM_ClientRenderRound(benchmark::State& state)
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 743;
    BenchTable table;
    if (const char* missing = table.Open(kWidth, kHeight)) {
        state.SkipWithError(missing);
        return;
    }
    CTableModelCanvas& canvas = table.script->Canvas();
    int64_t painted = 0;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (auto _ : state) {
        canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        table.clock.Advance(31);
        painted += canvas.Round() ? 1 : 0;
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
    state.counters["round_ms"] = seconds * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 3;
    state.counters["painted"] = double(painted) / double(state.iterations());
}
BENCHMARK(BM_ClientRenderRound)->Unit(benchmark::kMillisecond);

} // namespace
