#pragma once
// Count-based shape tests that let the win check and the waiting-tile listing skip hands that
// cannot be complete. They look only at how many tiles of each kind the loose hand holds and how
// many wildcards it has. A "no" is certain: the split search finds nothing for such a hand. A
// "yes" only says that the full check is worth running.

#include "rules/JudgeKinds.h"

// Loose tiles of a hand by kind, and its wildcards.
struct KindCounts {
    int kinds[kKindCount];
    int wildcards;
};

// Clears counts with plain stores: a block clear of this size starts slower than the counting
// that follows, and the win check and the search clear counts at every step.
inline void ClearCounts(KindCounts& counts)
{
#pragma GCC unroll 40
    for (int& count : counts.kinds)
        count = 0;
    counts.wildcards = 0;
}

// Per suit, the fewest wildcards that make its tiles sets, without and with the pair (capped at
// one more than the hand's wildcards), and whether a pair-and-sets split may exist at all.
struct SplitNeeds {
    bool possible;
    int without[kJudgeSuits];
    int with[kJudgeSuits];
    int withoutSum;
};

class CWinShape {
public:
    // False when no pair-and-sets split exists, not even with the wildcards standing in: chows of
    // the numbered suits, pongs of any kind and, with `windRuns`, runs of three different winds
    // and of the three dragons.
    static bool CanSplit(const KindCounts& counts, bool windRuns)
    {
        SplitNeeds needs;
        WorkOutSplit(counts, windRuns, needs);
        return needs.possible;
    }
    // CanSplit with the per-suit needs it found (not filled when the suit counts alone refuse).
    static void WorkOutSplit(const KindCounts& counts, bool windRuns, SplitNeeds& needs);
    // The fewest wildcards that complete the tiles of one suit (kind indexes first .. first + n
    // - 1) into sets, with one pair among them when `pair`; at most cap + 1.
    static int SuitNeed(const KindCounts& counts, int suit, bool windRuns, bool pair, int cap);
    // SuitNeed without and with the pair.
    static void SuitNeeds(const KindCounts& counts, int suit, bool windRuns, int cap, int& without, int& with);
    // Suit (0-4) of a kind index.
    static int SuitOfKind(int index)
    {
        return index < kFirstWindKind ? index / 9 : (index < kFirstDragonKind ? kWindSuit : kDragonSuit);
    }

    // The quick part of CanSplit for hands without wildcards: tile counts by suit.
    static bool SumsCanSplit(const KindCounts& counts, bool windRuns);

    // False when the seven-pairs check cannot reach an arrangement (14 tiles, enough pairs, a
    // wildcard for every odd count).
    static bool MaySevenPairs(const KindCounts& counts);
    // False when the thirteen-orphans check cannot reach its evaluation.
    static bool MayThirteenOrphans(const KindCounts& counts);
    // The three tests together: false when a win check of these counts can find no shape at all.
    static bool MayComplete(const KindCounts& counts, bool windRuns)
    {
        return CanSplit(counts, windRuns) || MaySevenPairs(counts) || MayThirteenOrphans(counts);
    }
};

// The shape tests of one hand with one more tile, for every kind that tile may be: the work on
// the hand itself is done once, each kind then changes one suit.
class CWaitScreen {
public:
    CWaitScreen(const KindCounts& counts, bool windRuns);
    // CWinShape::MayComplete of the hand with one more tile of the kind (index 0-33).
    bool May(int kind) const;
    // False when May is false for every kind.
    bool MayAny() const;

private:
    static constexpr int kUnits = 10;  // numbered suits, then winds and dragons (by kind without wind runs)

    bool MaySplit(int kind) const;
    void PrepareNeeds() const;
    void ChangedSuitNeeds(int kind, int suit, int& without, int& with) const;

    KindCounts m_counts;
    bool m_bWindRuns;
    int m_total = 0;                    // tiles, wildcards included
    int m_pairs = 0;                    // of kinds held at least twice, as seven pairs counts them
    int m_odd = 0;
    int m_overOrphans = 0;              // kinds above the thirteen-orphans template
    int m_kinds = 0;
    int m_missingOrphans = 0;
    bool m_bPairsInReach = false;       // whether some kind may still make seven pairs or orphans
    bool m_bOrphansInReach = false;
    int m_unitTiles[kUnits] = {};       // tiles per unit that no set crosses
    int m_unitsOne = 0;                 // units holding 3n + 1 tiles
    int m_unitsTwo = 0;                 // units holding 3n + 2 tiles
    // Worked out at the first kind that gets this far.
    mutable bool m_bNeedsReady = false;
    mutable int m_without[kJudgeSuits] = {};  // SuitNeed without and with the pair, capped at the wildcards
    mutable int m_with[kJudgeSuits] = {};
    mutable int m_index[kJudgeSuits] = {};    // the suit's place in its need table; -1 when it has none
};

// Where each of the judge's five suits lies among the kind indexes.
constexpr int kShapeSuitFirst[kJudgeSuits] = {0, 9, 18, kFirstWindKind, kFirstDragonKind};
constexpr int kShapeSuitRanks[kJudgeSuits] = {9, 9, 9, 4, 3};
