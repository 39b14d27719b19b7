// The win check (thirteen orphans, the standard split with its 2-5-8 rule, seven pairs), the
// waiting-tile listing built on it, and the hand sorting and counting they share.

#include "rules/FanJudge.h"

#include "platform/log/LogFile.h"
#include "rules/FanSearchNode.h"
#include "rules/WinShape.h"

#include <cstring>

namespace {

constexpr int kFullHand = kHandRecordTiles + 1;
constexpr int kOrphanTiles = 14;
constexpr int kPairsHand = 14;

// Seven pairs with one, two or three kinds held four times.
constexpr DWORD kFoursPatterns[4] = {0, 0x1000, 0x2000, 0x4000};

bool IsOrphanKind(int index)
{
    if (index >= kFirstWindKind)
        return true;
    const int rank = index % 9;
    return rank == 0 || rank == 8;
}

TileInfo StandFor(const TileInfo& wildcard, int kind)
{
    const TileInfo shape = KindTile(kind);
    return TileInfo{wildcard.code, shape.suit, shape.rank};
}

// Resets what the judge writes; the first two words belong to the caller.
void ClearResult(WinCheckResult& result)
{
    const LONG reserved[2] = {result.reserved[0], result.reserved[1]};
    // Plain wide stores: every check clears the result, and a block clear of this size is slow
    // to start.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&result);
    constexpr size_t kStep = 16;
#pragma GCC unroll 48
    for (size_t offset = 0; offset < sizeof(result) / kStep * kStep; offset += kStep)
        std::memset(bytes + offset, 0, kStep);
    std::memset(bytes + sizeof(result) / kStep * kStep, 0, sizeof(result) % kStep);
    result.reserved[0] = reserved[0];
    result.reserved[1] = reserved[1];
}

} // namespace

bool CFanJudge::IsHandUsable(const HandRecord& hand, LPCSTR caller) const
{
    if (hand.handCount < 1 || hand.handCount > kFullHand || hand.meldCount < 0 || hand.meldCount > kHandRecordMelds) {
        TheLog().Printf("【CFanJudge::%s】refused hand record: %d tiles, %d melds", caller, int(hand.handCount),
                        int(hand.meldCount));
        return false;
    }
    for (int m = 0; m < hand.meldCount; ++m) {
        for (const TileInfo& tile : hand.melds[m].tiles) {
            if (!IsEmptyTile(tile) && !IsJudgeKind(tile.suit, tile.rank)) {
                TheLog().Printf("【CFanJudge::%s】refused meld %d: tile 0x%03X suit %d rank %d", caller, m,
                                unsigned(tile.code), int(tile.suit), int(tile.rank));
                return false;
            }
        }
    }
    return true;
}

namespace {

bool AreHandTiles(const TileInfo* tiles, int count, LPCSTR caller)
{
    for (int i = 0; i < count; ++i) {
        const TileInfo& tile = tiles[i];
        if (IsEmptyTile(tile) || !IsJudgeKind(tile.suit, tile.rank)) {
            TheLog().Printf("【CFanJudge::%s】refused hand tile %d: 0x%03X suit %d rank %d", caller, i,
                            unsigned(tile.code), int(tile.suit), int(tile.rank));
            return false;
        }
    }
    return true;
}

} // namespace

int CFanJudge::CheckWin(const HandRecord* hand, WinCheckResult* result)
{
    if (hand == nullptr || result == nullptr) {
        TheLog().Printf("【CFanJudge::CheckWin】no hand record or no result");
        return 2;
    }
    // The record spans ten cache lines: the tiles, the meld count and the win flags are asked for
    // together, so that their loads overlap instead of waiting one after another.
    __builtin_prefetch(&hand->hand[4]);
    __builtin_prefetch(&hand->hand[9]);
    __builtin_prefetch(&hand->winFlags);
    if (!IsHandUsable(*hand, "CheckWin"))
        return 2;
    if (hand->handCount % 3 != 2)
        return 2;
    const HandRecord* previous = m_pCurrentHand;
    m_pCurrentHand = hand;
    const int answer = CheckWinOn(*hand, *result);
    m_pCurrentHand = previous;
    return answer;
}

int CFanJudge::CheckWinOn(const HandRecord& hand, WinCheckResult& result)
{
    const int count = hand.handCount;
    // The melds and the groups of a split must fit the result.
    if (hand.meldCount + (count - 2) / 3 + 1 > kResultGroups) {
        TheLog().Printf("【CFanJudge::CheckWin】refused hand record: %d tiles with %d melds", count,
                        int(hand.meldCount));
        return 2;
    }
    TileInfo tiles[kFullHand];
    tiles[0] = hand.drawn;
    for (int i = 1; i < count; ++i)
        tiles[i] = hand.hand[i - 1];
    // The tiles are checked and counted by kind in one pass: most hands that are not complete
    // fail on their kind counts alone, before any sorting.
    KindCounts counts;
    if (!CountHandTiles(tiles, count, counts))
        return 2;

    ClearResult(result);
    for (int m = 0; m < hand.meldCount; ++m)
        result.groups[m] = hand.melds[m];
    result.meldCount = hand.meldCount;

    const bool windRuns = m_nRuleSwitch1 != 0;
    const bool mayPairs = CWinShape::MaySevenPairs(counts);
    const bool mayOrphans = CWinShape::MayThirteenOrphans(counts);
    SplitNeeds needs;
    CWinShape::WorkOutSplit(counts, windRuns, needs);
    if (!mayPairs && !mayOrphans && !needs.possible)
        return 2;
    int answer = 2;
    if (!mayPairs && !mayOrphans && ScoreListedSplit(hand, tiles, count, counts, result, answer))
        return answer;
    WinCheckResult base;
    CopyResult(result, base);

    SortTiles(tiles, count);
    // The statistics serve the seven-pairs and thirteen-orphans checks only, and are counted
    // (and cleared) only for them.
    HandStatistics stats;
    if (mayPairs || mayOrphans)
        CountTiles(tiles, count, &stats);
    const int wildcards = counts.wildcards;
    const int real = count - wildcards;

    int standing = mayOrphans ? CheckThirteenOrphans(tiles, real, stats, base, result) : 2;
    if (standing == 0)
        return 0;

    const int split = needs.possible ? CheckStandardSplit(tiles, real, counts, needs, base, result) : 2;
    if (split == 0) {
        if (result.resultType != kResultStandard || (m_dwRuleFlags & kRuleNeeds258) == 0 ||
            HasTile258(hand, tiles, count)) {
            standing = 0;
        } else {
            standing = 2;
            result = base;
        }
    } else if (split == 1 && standing == 2) {
        standing = 1;
    }

    // Seven pairs is looked at even after a standard win, so that the better total is kept.
    const int pairs = mayPairs ? CheckSevenPairs(tiles, real, stats, base, result, standing == 0) : 2;
    if (pairs == 0)
        return 0;
    if (pairs == 1 && standing == 2)
        return 1;
    return standing;
}

int CFanJudge::CheckThirteenOrphans(const TileInfo* tiles, int real, const HandStatistics& stats,
                                    const WinCheckResult& base, WinCheckResult& result)
{
    const int wildcards = stats.wildcards;
    if (real + wildcards != kOrphanTiles || stats.distinctSuits + wildcards < 5 ||
        stats.distinctKinds + wildcards < 13)
        return 2;
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (stats.kindCounts[kind] > (IsOrphanKind(kind) ? 2 : 0))
            return 2;
    }
    WinCheckResult trial = base;
    int count = 0;
    int used = 0;
    int next = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        while (next < real && JudgeKindIndex(tiles[next]) == kind)
            trial.tiles[count++] = tiles[next++];
        if (IsOrphanKind(kind) && stats.kindCounts[kind] == 0) {
            if (used == wildcards)
                return 2;
            trial.tiles[count++] = StandFor(tiles[real + used++], kind);
        }
    }
    if (count < kOrphanTiles) {
        if (used == wildcards)
            return 2;
        trial.tiles[count++] = StandFor(tiles[real + used++], 0);
    }
    if (count != kOrphanTiles)
        return 2;
    trial.resultType = kResultThirteenOrphans;
    trial.groupCount = kOrphanTiles;
    const int answer = EvaluateFans(&trial);
    if (BeatsScore(answer == 0, trial.fanTotal, false, result.fanTotal))
        result = trial;
    return answer;
}

// Every loose tile counts by its own face, a wildcard included.
bool CFanJudge::HasTile258(const HandRecord& hand, const TileInfo* tiles, int count) const
{
    auto is258 = [](const TileInfo& tile) {
        return IsNumberedSuit(tile.suit) && (tile.rank == 1 || tile.rank == 4 || tile.rank == 7);
    };
    for (int i = 0; i < count; ++i) {
        if (is258(tiles[i]))
            return true;
    }
    if (hand.handCount >= kFullHand)
        return false;
    for (int m = 0; m < hand.meldCount; ++m) {
        for (const TileInfo& tile : hand.melds[m].tiles) {
            if (!IsEmptyTile(tile) && is258(tile))
                return true;
        }
    }
    return false;
}

namespace {

// One seven-pairs arrangement: per kind its real tiles, then the wildcards standing for it (one
// for an odd count, the spare pairs on `target`). Returns the number of kinds held four times.
int ArrangePairs(const TileInfo* tiles, int real, const HandStatistics& stats, const int* oddFill, int target,
                 int spare, TileInfo* out)
{
    int fours = 0;
    int count = 0;
    int next = 0;
    int wild = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const int extra = oddFill[kind] + (kind == target ? spare : 0);
        while (next < real && JudgeKindIndex(tiles[next]) == kind)
            out[count++] = tiles[next++];
        for (int i = 0; i < extra; ++i)
            out[count++] = StandFor(tiles[real + wild++], kind);
        fours += stats.kindCounts[kind] + extra == 4 ? 1 : 0;
    }
    return fours;
}

} // namespace

int CFanJudge::CheckSevenPairs(const TileInfo* tiles, int real, const HandStatistics& stats,
                               const WinCheckResult& base, WinCheckResult& result, bool resultWins)
{
    const int wildcards = stats.wildcards;
    if (real + wildcards != kPairsHand)
        return 2;
    int pairs = 0;
    int oddFill[kKindCount];
    int used = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        pairs += stats.kindCounts[kind] / 2;
        oddFill[kind] = stats.kindCounts[kind] % 2;
        used += oddFill[kind];
    }
    if (pairs + wildcards < 7 || used > wildcards)
        return 2;
    // Spare wildcards go in pairs; each kind is tried for them (none: one arrangement).
    const int spare = wildcards - used;
    const int firstTarget = spare > 0 ? 0 : -1;
    const int endTarget = spare > 0 ? kKindCount : 0;
    WinCheckResult trial = base;
    WinCheckResult best;
    bool found = false;
    bool bestWins = false;
    LONG bestTotal = -1;
    int bestFours = 0;
    // The arrangements differ only in the kind the spare pairs stand for, and the fan rules read
    // only its suit: a later kind of a suit already tried scores the same and cannot be better.
    bool suitTried[kJudgeSuits] = {};
    for (int target = firstTarget; target < endTarget; ++target) {
        if (target >= 0 && stats.kindCounts[target] + oddFill[target] + spare > 4)
            continue;
        if (target >= 0 && suitTried[CWinShape::SuitOfKind(target)])
            continue;
        if (target >= 0)
            suitTried[CWinShape::SuitOfKind(target)] = true;
        const int fours = ArrangePairs(tiles, real, stats, oddFill, target, spare, trial.tiles);
        trial.resultType = kResultSevenPairs;
        trial.groupCount = kPairsHand;
        const bool wins = EvaluateFans(&trial) == 0;
        found = true;
        if (BeatsScore(wins, trial.fanTotal, bestWins, bestTotal)) {
            best = trial;
            bestWins = wins;
            bestTotal = trial.fanTotal;
            bestFours = fours;
        }
    }
    if (!found)
        return 2;
    if (!bestWins)
        return 1;
    if (BeatsScore(true, bestTotal, resultWins, result.fanTotal)) {
        result = best;
        result.patternFlags |= kFoursPatterns[bestFours < 4 ? bestFours : 3];
    }
    return 0;
}

namespace {

// Wildcards behind the real tiles, real tiles by suit, rank and code.
bool SortsBefore(const TileInfo& a, bool wildA, const TileInfo& b, bool wildB)
{
    if (wildA != wildB)
        return wildB;
    if (a.suit != b.suit)
        return a.suit < b.suit;
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return a.code < b.code;
}

} // namespace

void CFanJudge::SortTiles(TileInfo* tiles, int count) const
{
    if (tiles == nullptr)
        return;
    if (SortTilesByKey(tiles, count))
        return;
    // An insertion sort, stable and without allocation.
    for (int i = 1; i < count; ++i) {
        const TileInfo tile = tiles[i];
        const bool tileWild = IsWildcard(tile);
        int j = i;
        while (j > 0 && SortsBefore(tile, tileWild, tiles[j - 1], IsWildcard(tiles[j - 1]))) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = tile;
    }
}

namespace {

constexpr int kNetworkTiles = 16;

// Batcher's odd-even merge network for 16 entries: a fixed order of compare-exchange steps that
// sorts any input, each step free of branches.
struct Exchange {
    int low;
    int high;
};
constexpr Exchange kNetwork[] = {
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {0, 2}, {1, 3}, {4, 6},
    {5, 7}, {8, 10}, {9, 11}, {12, 14}, {13, 15}, {1, 2}, {5, 6}, {9, 10}, {13, 14}, {0, 4}, {1, 5},
    {2, 6}, {3, 7}, {8, 12}, {9, 13}, {10, 14}, {11, 15}, {2, 4}, {3, 5}, {10, 12}, {11, 13}, {1, 2},
    {3, 4}, {5, 6}, {9, 10}, {11, 12}, {13, 14}, {0, 8}, {1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13},
    {6, 14}, {7, 15}, {4, 8}, {5, 9}, {6, 10}, {7, 11}, {2, 4}, {3, 5}, {6, 8}, {7, 9}, {10, 12},
    {11, 13}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14},
};

void SortNetwork(unsigned long long (&keys)[kNetworkTiles])
{
    // Unrolled whole, the keys stay in registers instead of passing through memory at each step.
#pragma GCC unroll 64
    for (const Exchange& step : kNetwork) {
        const unsigned long long a = keys[step.low];
        const unsigned long long b = keys[step.high];
        keys[step.low] = a < b ? a : b;
        keys[step.high] = a < b ? b : a;
    }
}

} // namespace

// A hand's tiles (suits and ranks below 16) pack into one number each that orders as the tiles
// do; two tiles with the same number are the same record, so the order of equals does not
// matter.
bool CFanJudge::SortTilesByKey(TileInfo* tiles, int count) const
{
    if (count > kNetworkTiles)
        return false;
    unsigned long long keys[kNetworkTiles];
    for (int i = 0; i < count; ++i) {
        const TileInfo& tile = tiles[i];
        if (tile.suit < 0 || tile.suit > 15 || tile.rank < 0 || tile.rank > 15)
            return false;
        keys[i] = (IsWildcard(tile) ? 1ull << 40 : 0) | (unsigned long long)(tile.suit) << 36 |
                  (unsigned long long)(tile.rank) << 32 | tile.code;
    }
    // Unused entries sort last.
    for (int i = count; i < kNetworkTiles; ++i)
        keys[i] = ~0ull;
    SortNetwork(keys);
    for (int i = 0; i < count; ++i)
        tiles[i] = TileInfo{DWORD(keys[i] & 0xFFFFFFFFu), LONG(keys[i] >> 36 & 0xF), LONG(keys[i] >> 32 & 0xF)};
    return true;
}

int CFanJudge::ListWaitingTiles(const HandRecord* hand, std::vector<WaitingRecord>& out)
{
    out.clear();
    if (hand == nullptr) {
        TheLog().Printf("【CFanJudge::ListWaitingTiles】no hand record");
        return 2;
    }
    if (!IsHandUsable(*hand, "ListWaitingTiles"))
        return 2;
    const int count = hand->handCount;
    bool fanless = false;
    if (count % 3 == 1) {
        // One tile short: only the placeholder in the drawn-tile field is looked at.
        HandRecord work = *hand;
        if (!AreHandTiles(work.hand, count, "ListWaitingTiles"))
            return 2;
        SortTiles(work.hand, count);
        work.handCount = count + 1;
        WaitingRecord record = {};
        record.discardCode = kWaitingPlaceholder;
        if (ListWaitsFor(work, nullptr, record, fanless) > 0)
            out.push_back(record);
    } else if (count % 3 == 2) {
        if (!ListWaitsAfterDiscards(*hand, out, fanless))
            return 2;
    } else {
        return 2;
    }
    if (!out.empty())
        return 0;
    return fanless ? 1 : 2;
}

bool CFanJudge::ListWaitsAfterDiscards(const HandRecord& hand, std::vector<WaitingRecord>& out, bool& fanless)
{
    const int count = hand.handCount;
    TileInfo list[kFullHand];
    list[0] = hand.drawn;
    for (int i = 1; i < count; ++i)
        list[i] = hand.hand[i - 1];
    if (!AreHandTiles(list, count, "ListWaitingTiles"))
        return false;
    SortTiles(list, count);
    HandRecord work = hand;
    int recordOf[kFullHand];
    for (int i = 0; i < count; ++i) {
        recordOf[i] = -1;
        if (IsWildcard(list[i]))
            continue;
        // Another copy of a kind already given up waits on the same tiles.
        int same = i - 1;
        while (same >= 0 && (IsWildcard(list[same]) || !IsSameKind(list[same], list[i])))
            --same;
        if (same >= 0) {
            if (recordOf[same] >= 0) {
                recordOf[i] = int(out.size());
                out.push_back(out[recordOf[same]]);
                out.back().discardCode = list[i].code;
            }
            continue;
        }
        int kept = 0;
        for (int j = 0; j < count; ++j) {
            if (j != i)
                work.hand[kept++] = list[j];
        }
        WaitingRecord record = {};
        record.discardCode = list[i].code;
        if (ListWaitsFor(work, &list[i], record, fanless) > 0) {
            recordOf[i] = int(out.size());
            out.push_back(record);
        }
    }
    return true;
}

int CFanJudge::CopiesHeld(const HandRecord& work, const KindCounts* loose, int kindIndex, const TileInfo* givenUp) const
{
    const TileInfo kind = KindTile(kindIndex);
    int copies = 0;
    if (loose != nullptr) {
        copies = loose->kinds[kindIndex];
    } else {
        for (int i = 0; i + 1 < work.handCount; ++i)
            copies += IsSameKind(work.hand[i], kind) ? 1 : 0;
    }
    if (givenUp != nullptr && IsSameKind(*givenUp, kind))
        ++copies;
    for (int m = 0; m < work.meldCount; ++m) {
        for (const TileInfo& tile : work.melds[m].tiles)
            copies += !IsEmptyTile(tile) && IsSameKind(tile, kind) ? 1 : 0;
    }
    return copies;
}

int CFanJudge::ListWaitsFor(HandRecord& work, const TileInfo* givenUp, WaitingRecord& record, bool& fanless)
{
    // The caller's working copy takes each kind in turn: a hand record is too large to copy for
    // every listing.
    const TileInfo drawn = work.drawn;
    record.count = 0;
    // Kinds that cannot complete any shape are passed over without a check. A hand the check
    // would refuse is left to the check, which says why.
    const int count = work.handCount;
    const bool screen = work.meldCount + (count - 2) / 3 + 1 <= kResultGroups;
    KindCounts counts;
    ClearCounts(counts);
    if (screen)
        CountLoose(work.hand, count - 1, counts);
    const CWaitScreen shapes(counts, m_nRuleSwitch1 != 0);
    if (screen && !shapes.MayAny())
        return 0;
    WinCheckResult result = {};
    for (int index = 0; index < kJudgeKinds; ++index) {
        const TileInfo& kind = m_kinds[index];
        if (IsWildcardKind(kind.suit, kind.rank))
            continue;
        const int kindIndex = JudgeKindIndex(kind);
        if (screen && !shapes.May(kindIndex))
            continue;
        // No fifth copy ever comes. A copy given up is out of play as much as one kept.
        if (kindIndex >= 0 && CopiesHeld(work, screen ? &counts : nullptr, kindIndex, givenUp) >= kCopiesPerKind)
            continue;
        work.drawn = kind;
        m_bListing = true;
        const int answer = CheckWin(&work, &result);
        m_bListing = false;
        if (answer == 0)
            record.entries[record.count++] = WaitingRecord::Entry{kind.code, result.fanTotal};
        else if (answer == 1)
            fanless = true;
    }
    work.drawn = drawn;
    return int(record.count);
}

// The hand's tiles by kind, wildcards apart; false (with a log line) for an empty entry or a
// tile of no kind.
bool CFanJudge::CountHandTiles(const TileInfo* tiles, int count, KindCounts& counts) const
{
    // Kind indexes by suit and rank (-1 for no kind), and the wildcard test with its parts taken
    // out of the loop: every win check counts its tiles first.
    static constexpr struct KindIndexes {
        signed char index[kJudgeSuits * 16];
        constexpr KindIndexes() : index()
        {
            for (int suit = 0; suit < kJudgeSuits; ++suit) {
                for (int rank = 0; rank < 16; ++rank)
                    index[suit * 16 + rank] = static_cast<signed char>(JudgeKindIndex(suit, rank));
            }
        }
    } kIndexes;
    ClearCounts(counts);
    const int wildOn = m_dwWildcard != 0 ? 1 : 0;
    const DWORD wildKind = m_dwWildcard & 0xFF0;
    for (int i = 0; i < count; ++i) {
        const TileInfo& tile = tiles[i];
        const bool known = unsigned(tile.suit) < unsigned(kJudgeSuits) && unsigned(tile.rank) < 16u;
        const int index = known ? kIndexes.index[tile.suit * 16 + tile.rank] : -1;
        if (IsEmptyTile(tile) || index < 0) {
            TheLog().Printf("【CFanJudge::CheckWin】refused hand tile %d: 0x%03X suit %d rank %d", i,
                            unsigned(tile.code), int(tile.suit), int(tile.rank));
            return false;
        }
        // The code is not empty here, so the wildcard test is the kind bits alone.
        const int wild = wildOn & ((tile.code & 0xFF0) == wildKind ? 1 : 0);
        counts.wildcards += wild;
        counts.kinds[index] += 1 - wild;
    }
    return true;
}

// Loose tiles by kind, wildcards apart.
void CFanJudge::CountLoose(const TileInfo* tiles, int count, KindCounts& counts) const
{
    ClearCounts(counts);
    for (int i = 0; i < count; ++i) {
        const TileInfo& tile = tiles[i];
        if (IsWildcard(tile)) {
            ++counts.wildcards;
            continue;
        }
        const int index = JudgeKindIndex(tile);
        if (index >= 0)
            ++counts.kinds[index];
    }
}
