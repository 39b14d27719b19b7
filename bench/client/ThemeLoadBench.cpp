// Loading the table's theme for a 1024x743 frame (pictures of the small size class, layout,
// fonts): the largest part of the client's start-up and of every table test's set-up. CPU time
// is the figure to read on a busy machine. Run by hand:
//   build-rel/bin/bench_client --benchmark_filter=Theme

#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

class CLoadThemeHost final : public IThemeHost {
public:
    int GetSkinBack() const override { return 0; }
    int GetSkinTile() const override { return 0; }
    void ReportMissingImage(const char* text) override { std::fprintf(stderr, "%s\n", text); }
};

void BM_ThemeInit(benchmark::State& state)
{
    CLoadThemeHost host;
    if (chdir(TORVA_BENCH_SHARE) != 0) {
        state.SkipWithError("no share folder");
        return;
    }
    for (auto _ : state) {
        CTheme theme;
        theme.SetHost(&host);
        if (!theme.Init(nullptr, 1024, 743)) {
            state.SkipWithError("the theme did not load (is the share folder built?)");
            return;
        }
        benchmark::DoNotOptimize(theme.Images().LoadCount());
    }
}
BENCHMARK(BM_ThemeInit)->Unit(benchmark::kMillisecond);

}  // namespace
