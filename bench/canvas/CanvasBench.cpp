// One render round of a full four-seat table (walls, hands, melds, rivers after the scripted
// hand) at both table sizes: the whole table composed (background, scene and sprites), and a
// round in which only tiles in flight move. Compare the time with the render interval of 31 ms;
// items per second is the frame rate the render thread could reach.
#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"
#include "host/kernel/clock.h"
#include "tests/client/game/TableScript.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

class CBenchClock final : public IHostClock {
public:
    CBenchClock() { m_pPrevious = SetHostClock(this); }
    ~CBenchClock() override { SetHostClock(m_pPrevious == &SystemClock() ? nullptr : m_pPrevious); }
    ULONGLONG TickCount() override { return m_now; }
    void LocalTime(SYSTEMTIME* time) override { *time = SYSTEMTIME{2026, 12, 6, 12, 9, 30, 5, 7}; }
    void Sleep(DWORD milliseconds) override { m_now += milliseconds; }
    void Advance(DWORD milliseconds) { m_now += milliseconds; }

private:
    ULONGLONG m_now = 1000;
    IHostClock* m_pPrevious;
};

class CBenchThemeHost final : public IThemeHost {
public:
    int GetSkinBack() const override { return 0; }
    int GetSkinTile() const override { return 0; }
    void ReportMissingImage(const char* text) override { std::fprintf(stderr, "%s\n", text); }
};

struct Table {
    CBenchClock clock;
    CBenchThemeHost host;
    CTheme theme;
    std::unique_ptr<CTableScript> script;

    bool Open(int width, int height)
    {
        if (chdir(TORVA_BENCH_SHARE) != 0)
            return false;
        theme.SetHost(&host);
        if (!theme.Init(nullptr, width, height))
            return false;
        script = std::make_unique<CTableScript>(&theme, width, height);
        if (!script->SetUp())
            return false;
        PlayScriptedHand(*script, [this](DWORD ms) { clock.Advance(ms); }, [](const char*) {});
        return true;
    }
};

void FullRound(benchmark::State& state)
{
    Table table;
    if (!table.Open(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("no table (is the share folder built?)");
        return;
    }
    CTableModelCanvas& canvas = table.script->Canvas();
    int64_t painted = 0;
    for (auto _ : state) {
        canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        table.clock.Advance(31);
        painted += canvas.Round() ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["painted"] = double(painted) / double(state.iterations());
}

void SceneRound(benchmark::State& state)
{
    Table table;
    if (!table.Open(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("no table (is the share folder built?)");
        return;
    }
    CTableModelCanvas& canvas = table.script->Canvas();
    int64_t painted = 0;
    for (auto _ : state) {
        canvas.PostDirty(ANIM_LAYER_SCENE);
        table.clock.Advance(31);
        painted += canvas.Round() ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["painted"] = double(painted) / double(state.iterations());
}

void FlightRound(benchmark::State& state)
{
    Table table;
    if (!table.Open(int(state.range(0)), int(state.range(1)))) {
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
