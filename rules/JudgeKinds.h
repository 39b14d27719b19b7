#pragma once
// Tile kinds and group kinds as the fan judge and its search count them. Only suits 0-4 take part
// in a hand: 0-2 numbered (ranks 0-8), 3 winds (East, South, West, North), 4 dragons (three).

#include "rules/TileInfo.h"

constexpr LONG kWindSuit = 3;
constexpr LONG kDragonSuit = 4;
constexpr int kJudgeSuits = 5;
constexpr int kKindCount = 34;
constexpr int kFirstWindKind = 27;
constexpr int kFirstDragonKind = 31;
// Every kind is in the wall four times.
constexpr int kCopiesPerKind = 4;

// Kind words of a group record (melds of the hand record use 1, 2, 4, 5 and 8).
constexpr LONG kGroupRun = 1;
constexpr LONG kGroupPong = 2;
constexpr LONG kGroupPair = 3;
constexpr LONG kGroupExposedKong = 4;
constexpr LONG kGroupConcealedKong = 5;
constexpr LONG kGroupKnittedRun = 6;
constexpr LONG kGroupWildcards = 7;
constexpr LONG kGroupTriple = 8;

constexpr bool IsNumberedSuit(LONG suit)
{
    return suit >= 0 && suit < kWindSuit;
}

constexpr int JudgeRankCount(LONG suit)
{
    if (IsNumberedSuit(suit))
        return 9;
    if (suit == kWindSuit)
        return 4;
    return suit == kDragonSuit ? 3 : 0;
}

constexpr bool IsJudgeKind(LONG suit, LONG rank)
{
    return rank >= 0 && rank < JudgeRankCount(suit);
}

// 0-26 numbered, 27-30 winds, 31-33 dragons; -1 for anything that is no hand tile.
constexpr int JudgeKindIndex(LONG suit, LONG rank)
{
    if (!IsJudgeKind(suit, rank))
        return -1;
    return suit == kDragonSuit ? kFirstDragonKind + rank : suit * 9 + rank;
}

inline int JudgeKindIndex(const TileInfo& tile)
{
    return JudgeKindIndex(tile.suit, tile.rank);
}

inline bool IsSameKind(const TileInfo& a, const TileInfo& b)
{
    return a.suit == b.suit && a.rank == b.rank;
}

inline bool IsEmptyTile(const TileInfo& tile)
{
    return tile.code == 0;
}

// Suit and rank that a kind index stands for (index 0-33).
inline TileInfo KindTile(int index)
{
    if (index >= kFirstDragonKind)
        return TileInfo{0, kDragonSuit, index - kFirstDragonKind};
    return TileInfo{0, index / 9, index % 9};
}
