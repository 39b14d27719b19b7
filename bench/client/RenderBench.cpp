// One render round of a full four-seat table mid-hand (walls, hands, melds and rivers after the
// scripted hand) at 1024x743: the whole table composed (background, scene and sprites), beside
// the goal of 3 ms. Run by hand:
//   build-rel/bin/bench_client --benchmark_filter=Render

#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"
#include "host/kernel/clock.h"
#include "tests/client/game/TableScript.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace {

// The table's animations step on this clock, one render interval per round.
class CRenderClock final : public IHostClock {
public:
    CRenderClock() { m_pPrevious = SetHostClock(this); }
    ~CRenderClock() override { SetHostClock(m_pPrevious == &SystemClock() ? nullptr : m_pPrevious); }
    ULONGLONG TickCount() override { return m_now; }
    void LocalTime(SYSTEMTIME* time) override { *time = SYSTEMTIME{2026, 12, 6, 12, 9, 30, 5, 7}; }
    void Sleep(DWORD milliseconds) override { m_now += milliseconds; }
    void Advance(DWORD milliseconds) { m_now += milliseconds; }

private:
    ULONGLONG m_now = 1000;
    IHostClock* m_pPrevious;
};

class CRenderThemeHost final : public IThemeHost {
public:
    int GetSkinBack() const override { return 0; }
    int GetSkinTile() const override { return 0; }
    void ReportMissingImage(const char* text) override { std::fprintf(stderr, "%s\n", text); }
};

void BM_ClientRenderRound(benchmark::State& state)
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 743;
    CRenderClock clock;
    CRenderThemeHost host;
    CTheme theme;
    theme.SetHost(&host);
    if (chdir(TORVA_BENCH_SHARE) != 0 || !theme.Init(nullptr, kWidth, kHeight)) {
        state.SkipWithError("no theme (is the share folder built?)");
        return;
    }
    CTableScript script(&theme, kWidth, kHeight);
    if (!script.SetUp()) {
        state.SkipWithError("the table could not be set up");
        return;
    }
    PlayScriptedHand(script, [&clock](DWORD ms) { clock.Advance(ms); }, [](const char*) {});
    CTableModelCanvas& canvas = script.Canvas();
    int64_t painted = 0;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (auto _ : state) {
        canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        clock.Advance(31);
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
