// One render round of a full four-seat table (walls, hands, melds, rivers after the scripted
// hand) at both table sizes: the whole table composed (background, scene and sprites), and a
// round in which only tiles in flight move. Compare the time with the render interval of 31 ms;
// items per second is the frame rate the render thread could reach.
#include "bench/canvas/BenchTable.h"

#include <benchmark/benchmark.h>

namespace {

// Rounds in which the layer (and what lies over it) is composed again.
void DirtyRound(benchmark::State& state, DWORD layer)
{
    BenchTable table;
    if (table.Open(int(state.range(0)), int(state.range(1))) != nullptr) {
        state.SkipWithError("no table (is the share folder built?)");
        return;
    }
    CTableModelCanvas& canvas = table.script->Canvas();
    int64_t painted = 0;
    for (auto _ : state) {
        canvas.PostDirty(layer);
        table.clock.Advance(31);
        painted += canvas.Round() ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["painted"] = double(painted) / double(state.iterations());
}

void FullRound(benchmark::State& state)
{
    DirtyRound(state, ANIM_LAYER_BACKGROUND);
}

void SceneRound(benchmark::State& state)
{
    DirtyRound(state, ANIM_LAYER_SCENE);
}

void FlightRound(benchmark::State& state)
{
    BenchTable table;
    if (table.Open(int(state.range(0)), int(state.range(1))) != nullptr) {
        state.SkipWithError("no table (is the share folder built?)");
        return;
    }
    CTableModelCanvas& canvas = table.script->Canvas();
    int64_t painted = 0;
    CMahjongClientPlayer* user = table.script->Table().ClientPlayer(0);
    int flip = 0;
    for (auto _ : state) {
        // Four hand tiles slide back and forth: only the sprite layer changes after their first frame.
        state.PauseTiming();
        if (table.script->Sprites().GetCount() == 0) {
            TheTableLock().Lock();
            for (int i = 0; i < 4; ++i) {
                CMahjongClientTile* tile = user->HandTile(i);
                tile->MoveTo(tile->X() + (flip == 0 ? 40 : -40), tile->Y(), 0);
            }
            TheTableLock().Unlock();
            flip ^= 1;
        }
        state.ResumeTiming();
        table.clock.Advance(31);
        painted += canvas.Round() ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["painted"] = double(painted) / double(state.iterations());
}

BENCHMARK(FullRound)->Args({1024, 743})->Args({1400, 900})->Unit(benchmark::kMillisecond);
BENCHMARK(SceneRound)->Args({1024, 743})->Args({1400, 900})->Unit(benchmark::kMillisecond);
BENCHMARK(FlightRound)->Args({1024, 743})->Args({1400, 900})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
