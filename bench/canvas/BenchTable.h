#pragma once
// The table the render benchmarks draw: the generated theme (TORVA_BENCH_SHARE) at the table's
// size and the scripted four-seat hand played to its end, its animations stepped on the
// benchmark's own clock, one render interval per round.

#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"
#include "host/kernel/clock.h"
#include "tests/client/game/TableScript.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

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

struct BenchTable {
    CBenchClock clock;
    CBenchThemeHost host;
    CTheme theme;
    std::unique_ptr<CTableScript> script;

    // Null when the table is ready, else what is missing.
    const char* Open(int width, int height)
    {
        theme.SetHost(&host);
        if (chdir(TORVA_BENCH_SHARE) != 0 || !theme.Init(nullptr, width, height))
            return "no theme (is the share folder built?)";
        script = std::make_unique<CTableScript>(&theme, width, height);
        if (!script->SetUp())
            return "the table could not be set up";
        PlayScriptedHand(*script, [this](DWORD ms) { clock.Advance(ms); }, [](const char*) {});
        return nullptr;
    }
};
