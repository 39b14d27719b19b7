// The ini parse of a long skin text: one section of N keys (BM_IniParseKeys), and N sections of
// one key each (BM_IniParseSections), at 10,000 and 100,000. Every key line looks for an earlier
// key of its name in its section and every header for an earlier section of its name, so the
// text's length must not multiply into the parse: 100,000 lines cost within 15 times 10,000.

#include "odctrl/package/KQIniFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string KeysText(int keys)
{
    std::string text = "[ODListBox]\r\n";
    char line[64];
    for (int i = 0; i < keys; ++i) {
        std::snprintf(line, sizeof line, "ColorKey%07d=#%d#%d#%d\r\n", i, i % 256, i / 256 % 256, 7);
        text += line;
    }
    return text;
}

std::string SectionsText(int sections)
{
    std::string text;
    char line[64];
    for (int i = 0; i < sections; ++i) {
        std::snprintf(line, sizeof line, "[ODButton%07d]\r\nImageID=%d\r\n", i, i);
        text += line;
    }
    return text;
}

void Parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        CKQIniFile ini;
        if (!ini.Parse(reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), FALSE))
            state.SkipWithError("the text did not parse");
        state.PauseTiming();
        char names[4];
        if (ini.GetSectionNames(names, sizeof names) == 0)
            state.SkipWithError("the sections were lost");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(state.range(0));
}

void BM_IniParseKeys(benchmark::State& state)
{
    Parse(state, KeysText(int(state.range(0))));
}

void BM_IniParseSections(benchmark::State& state)
{
    Parse(state, SectionsText(int(state.range(0))));
}

}  // namespace

BENCHMARK(BM_IniParseKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniParseSections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// main() is in ListBench.cpp: the files form one benchmark program.
