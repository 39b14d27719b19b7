/*
 * Decides by exhaustive trial whether a hand wins and which tiles it waits for. The win check
 * sorts and counts the tiles, tries thirteen orphans, then splits into a pair and groups, then
 * seven pairs, and keeps the best scored arrangement. The waiting list puts candidate kinds in the
 * drawn place and runs that same check on them. Answers share one scale: 0 for a win, 1 for a
 * shape that does not win, 2 for nothing usable. The hand under check is passed to the base class
 * through m_pCurrentHand.
 */
#pragma once
// A straightforward win check and waiting-tile listing to hold the judge's fast paths against:
// every pair candidate is searched in full, every split found is scored, the hand is sorted by
// plain comparison and every kind is tried on every discard. It shares only the fan evaluation,
// the tile counting and the search classes with the judge.

#include "rules/FanJudge.h"
#include "rules/FanSearchNode.h"

#include <vector>

namespace judgetest {

class CReferenceJudge : public CFanJudge {
public:
    CReferenceJudge() : CFanJudge(1) {}

    void SetRuleValue(int rule, LONG value) { m_fanRules[rule].value = value; }

    // A refused hand leaves the result untouched. Once the tiles are accepted the result is
    // rebuilt, even if no win follows. A full hand is a pair plus threes, such as 14 = 2 + 4 * 3.
    int ReferenceCheckWin(const HandRecord* hand, WinCheckResult* result)
    {
        if (hand == nullptr || result == nullptr || !ReferenceUsable(*hand) || hand->handCount % 3 != 2)
            return 2;
        // WaitsFor checks a local trial record, so the earlier pointer is put back after each
        // check; otherwise m_pCurrentHand would outlive the record it points at.
        const HandRecord* previous = m_pCurrentHand;
        m_pCurrentHand = hand;
        const int answer = CheckOn(*hand, *result);
        m_pCurrentHand = previous;
        return answer;
    }

    // Returns 0 when out holds a record, 1 when the only shapes found did not win, and 2
    // otherwise. A count leaving 1 by three already waits and gives at most one record; a count
    // leaving 2 must discard first and can give one per discard.
    int ReferenceListWaitingTiles(const HandRecord* hand, std::vector<WaitingRecord>& out)
    {
        out.clear();
        if (hand == nullptr || !ReferenceUsable(*hand))
            return 2;
        const int count = hand->handCount;
        bool fanless = false;
        if (count % 3 == 1) {
            HandRecord work = *hand;
            if (!AllHandTiles(work.hand, count))
                return 2;
            PlainSort(work.hand, count);
            // The win check expects the drawn tile to be counted: 13 tiles become 14, and WaitsFor
            // supplies the last.
            work.handCount = count + 1;
            WaitingRecord record = {};
            record.discardCode = kWaitingPlaceholder;
            if (WaitsFor(work, *hand, record, fanless) > 0)
                out.push_back(record);
        } else if (count % 3 == 2) {
            if (!WaitsAfterDiscards(*hand, out, fanless))
                return 2;
        } else {
            return 2;
        }
        if (!out.empty())
            return 0;
        return fanless ? 1 : 2;
    }

    // Wildcards behind, real tiles by suit, rank and code: a plain stable insertion sort.
    void PlainSort(TileInfo* tiles, int count) const
    {
        // Equal tiles compare false both ways, so an inserted tile stops behind its equals and the
        // sort stays stable.
        auto before = [this](const TileInfo& a, const TileInfo& b) {
            if (IsWildcard(a) != IsWildcard(b))
                return IsWildcard(b);
            if (a.suit != b.suit)
                return a.suit < b.suit;
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return a.code < b.code;
        };
        for (int i = 1; i < count; ++i) {
            const TileInfo tile = tiles[i];
            int j = i;
            while (j > 0 && before(tile, tiles[j - 1])) {
                tiles[j] = tiles[j - 1];
                --j;
            }
            tiles[j] = tile;
        }
    }

private:
    static constexpr int kFull = kHandRecordTiles + 1;

    // Numbered suits take nine kinds each, so the remainder is the zero-based rank: 8 ends the
    // first suit and 9 begins the second.
    static bool IsOrphan(int index)
    {
        return index >= kFirstWindKind || index % 9 == 0 || index % 9 == 8;
    }

    // A win beats a non-win whatever the totals. On equal totals the arrangement found earlier
    // stays.
    static bool Better(bool wins, LONG total, bool bestWins, LONG bestTotal)
    {
        return wins != bestWins ? wins : total > bestTotal;
    }

    static TileInfo StandFor(const TileInfo& wildcard, int kind)
    {
        const TileInfo shape = KindTile(kind);
        return TileInfo{wildcard.code, shape.suit, shape.rank};
    }

    bool ReferenceUsable(const HandRecord& hand) const
    {
        if (hand.handCount < 1 || hand.handCount > kFull || hand.meldCount < 0 || hand.meldCount > kHandRecordMelds)
            return false;
        for (int m = 0; m < hand.meldCount; ++m) {
            for (const TileInfo& tile : hand.melds[m].tiles) {
                if (!IsEmptyTile(tile) && !IsJudgeKind(tile.suit, tile.rank))
                    return false;
            }
        }
        return true;
    }

    static bool AllHandTiles(const TileInfo* tiles, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (IsEmptyTile(tiles[i]) || !IsJudgeKind(tiles[i].suit, tiles[i].rank))
                return false;
        }
        return true;
    }

    // Winning orphans end the check at once. A winning seven pairs also makes the answer 0, even
    // when a better split stays in the result. Until then standing carries the best answer so far.
    int CheckOn(const HandRecord& hand, WinCheckResult& result)
    {
        const int count = hand.handCount;
        // Counts the melds, the threes still in hand and the pair: 14 tiles without melds give 0 +
        // 4 + 1 = 5. Too many are refused before the result is written.
        if (hand.meldCount + (count - 2) / 3 + 1 > kResultGroups)
            return 2;
        TileInfo tiles[kFull];
        tiles[0] = hand.drawn;
        for (int i = 1; i < count; ++i)
            tiles[i] = hand.hand[i - 1];
        if (!AllHandTiles(tiles, count))
            return 2;
        const LONG reserved[2] = {result.reserved[0], result.reserved[1]};
        result = WinCheckResult{};
        result.reserved[0] = reserved[0];
        result.reserved[1] = reserved[1];
        for (int m = 0; m < hand.meldCount; ++m)
            result.groups[m] = hand.melds[m];
        result.meldCount = hand.meldCount;
        // Holds only the melds and the reserved words. The trials of all three shapes start from
        // it, and it replaces a rejected split.
        const WinCheckResult base = result;

        PlainSort(tiles, count);
        HandStatistics stats;
        CountTiles(tiles, count, &stats);
        const int wildcards = stats.wildcards;
        const int real = count - wildcards;

        int standing = Orphans(tiles, real, stats, base, result);
        if (standing == 0)
            return 0;
        const int split = Splits(tiles, real, wildcards, base, result);
        if (split == 0) {
            // Under kRuleNeeds258 a winning split without such a tile counts as no shape: the
            // answer falls to 2 and the groups are wiped, so seven pairs is then compared with an
            // empty result.
            if (result.resultType != kResultStandard || (GetRuleFlags() & kRuleNeeds258) == 0 ||
                Has258(hand, tiles, count)) {
                standing = 0;
            } else {
                standing = 2;
                result = base;
            }
        } else if (split == 1 && standing == 2) {
            standing = 1;
        }
        const int pairs = SevenPairs(tiles, real, stats, base, result, standing == 0);
        if (pairs == 0)
            return 0;
        if (pairs == 1 && standing == 2)
            return 1;
        return standing;
    }

    // Wildcards fill the missing orphan kinds in kind order, and one left over becomes the
    // fourteenth tile as kind 0. With 12 different orphans and 2 wildcards, the first closes the
    // gap and the second is that extra tile.
    int Orphans(const TileInfo* tiles, int real, const HandStatistics& stats, const WinCheckResult& base,
                WinCheckResult& result)
    {
        const int wildcards = stats.wildcards;
        if (real + wildcards != 14 || stats.distinctSuits + wildcards < 5 || stats.distinctKinds + wildcards < 13)
            return 2;
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (stats.kindCounts[kind] > (IsOrphan(kind) ? 2 : 0))
                return 2;
        }
        WinCheckResult trial = base;
        int count = 0;
        int used = 0;
        int next = 0;
        for (int kind = 0; kind < kKindCount; ++kind) {
            // Relies on the sorted order: real tiles are taken in step with the kinds in a single
            // pass.
            while (next < real && JudgeKindIndex(tiles[next]) == kind)
                trial.tiles[count++] = tiles[next++];
            if (IsOrphan(kind) && stats.kindCounts[kind] == 0) {
                if (used == wildcards)
                    return 2;
                trial.tiles[count++] = StandFor(tiles[real + used++], kind);
            }
        }
        if (count < 14) {
            if (used == wildcards)
                return 2;
            trial.tiles[count++] = StandFor(tiles[real + used++], 0);
        }
        if (count != 14)
            return 2;
        trial.resultType = kResultThirteenOrphans;
        trial.groupCount = 14;
        const int answer = EvaluateFans(&trial);
        if (Better(answer == 0, trial.fanTotal, false, result.fanTotal))
            result = trial;
        return answer;
    }

    // Returns 2 when no solution was scored, 1 when none of them wins and 0 when one does. The
    // loop goes on after a win, since a higher total may follow.
    int Splits(const TileInfo* tiles, int real, int wildcards, const WinCheckResult& base, WinCheckResult& result)
    {
        CFanSearchNode& search = GetRuleSwitch1() != 0 ? static_cast<CFanSearchNode&>(m_wind) : m_plain;
        PairCandidate pairs[kSearchPairs];
        const int pairCount = CFanSearchNode::FindPairs(tiles, real, wildcards, pairs);
        const int room = kResultGroups - base.meldCount;
        int answer = 2;
        bool bestWins = false;
        // Starts below zero so that the first scored solution is taken even with a total of 0.
        LONG bestTotal = -1;
        WinCheckResult trial;
        for (int p = 0; p < pairCount; ++p) {
            TileGroup pair;
            TileInfo rest[kSearchTiles];
            int restReal = real;
            int restWildcards = wildcards;
            CFanSearchNode::TakePair(tiles, restReal, restWildcards, pairs[p], pair, rest);
            if (!search.Search(pair, rest, restReal, restWildcards))
                continue;
            for (int k = 0; k < search.GetSolutionCount(); ++k) {
                trial = base;
                if (search.GetSolution(k, trial.groups + base.meldCount, room) < 0)
                    continue;
                trial.resultType = kResultStandard;
                trial.groupCount = m_nSearchDepth;
                const int scored = EvaluateFans(&trial);
                answer = scored == 0 ? 0 : (answer == 2 ? 1 : answer);
                if (Better(scored == 0, trial.fanTotal, bestWins, bestTotal)) {
                    result = trial;
                    bestWins = scored == 0;
                    bestTotal = trial.fanTotal;
                }
            }
        }
        return answer;
    }

    // Ranks count from zero, so 1, 4 and 7 are the faces 2, 5 and 8. Wildcards count by their own
    // face here, not by the kind they stand for. Melds are skipped when the hand has kFull tiles.
    static bool Has258(const HandRecord& hand, const TileInfo* tiles, int count)
    {
        auto is258 = [](const TileInfo& tile) {
            return IsNumberedSuit(tile.suit) && (tile.rank == 1 || tile.rank == 4 || tile.rank == 7);
        };
        for (int i = 0; i < count; ++i) {
            if (is258(tiles[i]))
                return true;
        }
        if (hand.handCount >= kFull)
            return false;
        for (int m = 0; m < hand.meldCount; ++m) {
            for (const TileInfo& tile : hand.melds[m].tiles) {
                if (!IsEmptyTile(tile) && is258(tile))
                    return true;
            }
        }
        return false;
    }

    // Lays out each kind's real tiles followed by the wildcards standing for it, and returns how
    // many kinds reach four. The wildcards must lie from index real on. Three alike with an
    // oddFill of 1 make 3 + 1 = 4.
    static int Arrange(const TileInfo* tiles, int real, const HandStatistics& stats, const int* oddFill, int target,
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

    // Each odd tile takes one wildcard, and the spare ones go together onto one target kind,
    // trying the kinds in turn. Four pairs, two singles and four wildcards use 2 and leave 2
    // spare: on an existing pair they make a four, on an absent kind a new pair. resultWins tells
    // whether result already holds a winning split.
    int SevenPairs(const TileInfo* tiles, int real, const HandStatistics& stats, const WinCheckResult& base,
                   WinCheckResult& result, bool resultWins)
    {
        static constexpr DWORD kFours[4] = {0, 0x1000, 0x2000, 0x4000};
        const int wildcards = stats.wildcards;
        if (real + wildcards != 14)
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
        const int spare = wildcards - used;
        WinCheckResult trial = base;
        WinCheckResult best;
        bool found = false;
        bool bestWins = false;
        LONG bestTotal = -1;
        int bestFours = 0;
        // With nothing spare there is one arrangement, scored once under target -1, which matches
        // no kind.
        for (int target = spare > 0 ? 0 : -1; target < (spare > 0 ? kKindCount : 0); ++target) {
            // Keeps a kind to four tiles: two spare fit on a single (1 + 1 + 2) but not on three
            // alike (3 + 1 + 2).
            if (target >= 0 && stats.kindCounts[target] + oddFill[target] + spare > 4)
                continue;
            const int fours = Arrange(tiles, real, stats, oddFill, target, spare, trial.tiles);
            trial.resultType = kResultSevenPairs;
            trial.groupCount = 14;
            const bool wins = EvaluateFans(&trial) == 0;
            found = true;
            if (Better(wins, trial.fanTotal, bestWins, bestTotal)) {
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
        // A winning split is replaced only by a higher total. The flag follows the number of
        // fours, 0x2000 for two; fourteen tiles hold at most three.
        if (Better(true, bestTotal, resultWins, result.fanTotal)) {
            result = best;
            result.patternFlags |= kFours[bestFours < 4 ? bestFours : 3];
        }
        return 0;
    }

    // Leaves out one tile at a time and keeps handCount, so the drawn candidate takes the
    // discard's place. Returns false only for an unusable tile.
    bool WaitsAfterDiscards(const HandRecord& hand, std::vector<WaitingRecord>& out, bool& fanless)
    {
        const int count = hand.handCount;
        TileInfo list[kFull];
        list[0] = hand.drawn;
        for (int i = 1; i < count; ++i)
            list[i] = hand.hand[i - 1];
        if (!AllHandTiles(list, count))
            return false;
        PlainSort(list, count);
        HandRecord work = hand;
        int recordOf[kFull];
        for (int i = 0; i < count; ++i) {
            recordOf[i] = -1;
            if (IsWildcard(list[i]))
                continue;
            int same = i - 1;
            // Discarding either of two equal kinds leaves the same hand, so the earlier copy's
            // record is reused under this tile's code, and no record if that copy had none.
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
            if (WaitsFor(work, hand, record, fanless) > 0) {
                recordOf[i] = int(out.size());
                out.push_back(record);
            }
        }
        return true;
    }

    // Copies of the kind in the whole hand as given (a discard under trial included) and its melds.
    static int CopiesHeld(const HandRecord& hand, const TileInfo& kind)
    {
        int copies = IsSameKind(hand.drawn, kind) && hand.handCount % 3 == 2 ? 1 : 0;
        const int listed = hand.handCount % 3 == 2 ? hand.handCount - 1 : hand.handCount;
        for (int i = 0; i < listed; ++i)
            copies += IsSameKind(hand.hand[i], kind) ? 1 : 0;
        for (int m = 0; m < hand.meldCount; ++m) {
            for (const TileInfo& tile : hand.melds[m].tiles)
                copies += !IsEmptyTile(tile) && IsSameKind(tile, kind) ? 1 : 0;
        }
        return copies;
    }

    // Copies are counted in given rather than work, so the discard under trial still counts
    // towards the four that rule a kind out. fanless is only raised here, not cleared, so it
    // gathers over all discards the caller tries.
    int WaitsFor(const HandRecord& work, const HandRecord& given, WaitingRecord& record, bool& fanless)
    {
        HandRecord trial = work;
        WinCheckResult result = {};
        record.count = 0;
        for (int index = 0; index < kJudgeKinds; ++index) {
            const TileInfo& kind = GetKind(index);
            if (IsWildcardKind(kind.suit, kind.rank) || CopiesHeld(given, kind) >= 4)
                continue;
            trial.drawn = kind;
            const int answer = ReferenceCheckWin(&trial, &result);
            if (answer == 0)
                record.entries[record.count++] = WaitingRecord::Entry{kind.code, result.fanTotal};
            else if (answer == 1)
                fanless = true;
        }
        return int(record.count);
    }

    CFanSearchNode m_plain;
    CFanWindSearchNode m_wind;
};

} // namespace judgetest
