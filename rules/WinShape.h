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

class CWinShape {
public:
    // Kind counts of a sorted tile list (real tiles first, then `wildcards` wildcards).
    static void Count(const TileInfo* tiles, int real, int wildcards, KindCounts& out);

    // False when no pair-and-sets split exists, not even with the wildcards standing in: chows of
    // the numbered suits, pongs of any kind and, with `windRuns`, runs of three different winds
    // and of the three dragons.
    static bool CanSplit(const KindCounts& counts, bool windRuns);
    // The fewest wildcards that complete the tiles of one suit (kind indexes first .. first + n
    // - 1) into sets, with one pair among them when `pair`; at most cap + 1.
    static int SuitNeed(const KindCounts& counts, int suit, bool windRuns, bool pair, int cap);
    // SuitNeed without a pair for every suit, capped at the wildcards; returns their sum.
    static int NeedsWithoutPair(const KindCounts& counts, bool windRuns, int (&need)[kJudgeSuits]);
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

private:
    bool MaySplit(int kind) const;
    void ChangedSuitNeeds(int kind, int suit, int& without, int& with) const;

    KindCounts m_counts;
    bool m_bWindRuns;
    int m_total;                       // tiles, wildcards included
    int m_without[kJudgeSuits];        // SuitNeed without and with the pair, capped at the wildcards
    int m_with[kJudgeSuits];
    int m_index[kJudgeSuits];          // the suit's place in its need table; -1 when it has none
    int m_pairs;                       // of kinds held at least twice, as seven pairs counts them
    int m_odd;
    int m_overOrphans;                 // kinds above the thirteen-orphans template
    int m_kinds;
    int m_missingOrphans;
};

// Where each of the judge's five suits lies among the kind indexes.
constexpr int kShapeSuitFirst[kJudgeSuits] = {0, 9, 18, kFirstWindKind, kFirstDragonKind};
constexpr int kShapeSuitRanks[kJudgeSuits] = {9, 9, 9, 4, 3};
