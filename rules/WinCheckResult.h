#pragma once
// What a win check found: the fans scored and the split of the hand. The client keeps one per
// player and sends some of its words to the server, so the layout is fixed.

#include "rules/TileInfo.h"

#include <cstddef>
#include <cstring>

constexpr int kFanRuleCount = 8;
constexpr int kResultGroups = 6;
constexpr int kResultTiles = 14;

// Result types (kind of the winning split).
constexpr LONG kResultStandard = 0;
constexpr LONG kResultSevenPairs = 5;
constexpr LONG kResultThirteenOrphans = 6;

struct WinCheckResult {
    LONG reserved[2];                    // not written by the judge
    LONG fanTotal;
    LONG fanFlags[kFanRuleCount];        // 1 when fan rule n scored
    LONG resultType;
    TileGroup groups[kResultGroups];     // the hand record's melds first, then the groups found
    TileInfo tiles[kResultTiles];        // the completed hand, for seven pairs and thirteen orphans
    LONG groupCount;
    LONG meldCount;
    DWORD patternFlags;                  // 0x1000/0x2000/0x4000: seven pairs with 1/2/3 fours
    LONG windRuns;                       // runs of winds or dragons, when rule 5 scored
    // The client keeps the result as a block of 162 words and sends word 161 with a win; the
    // judge only clears these words.
    LONG clientWords[26];
};
static_assert(offsetof(WinCheckResult, fanTotal) == 8);
static_assert(offsetof(WinCheckResult, fanFlags) == 12);
static_assert(offsetof(WinCheckResult, resultType) == 44);
static_assert(offsetof(WinCheckResult, groups) == 48);
static_assert(offsetof(WinCheckResult, tiles) == 360);
static_assert(offsetof(WinCheckResult, groupCount) == 528);
static_assert(offsetof(WinCheckResult, patternFlags) == 536);
static_assert(offsetof(WinCheckResult, windRuns) == 540);
static_assert(offsetof(WinCheckResult, clientWords) == 544);
static_assert(sizeof(WinCheckResult) == 162 * 4);

// A whole result copied with plain wide moves: the win check copies its starting result for
// every split it keeps, and a block copy of this size is slow to start.
inline void CopyResult(const WinCheckResult& from, WinCheckResult& to)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(&from);
    unsigned char* target = reinterpret_cast<unsigned char*>(&to);
    constexpr size_t kStep = 16;
    constexpr size_t kWhole = sizeof(WinCheckResult) / kStep * kStep;
#pragma GCC unroll 48
    for (size_t offset = 0; offset < kWhole; offset += kStep)
        std::memcpy(target + offset, source + offset, kStep);
    std::memcpy(target + kWhole, source + kWhole, sizeof(WinCheckResult) - kWhole);
}
