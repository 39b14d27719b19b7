#pragma once
// Records the fan judge hands to the client (waiting tiles, fans of a win) and the tile
// statistics it works from.

#include "rules/JudgeKinds.h"

#include <cstddef>

constexpr DWORD kWaitingPlaceholder = 0xCCCC;  // the "tile to give up" of a hand one tile short

// One tile that may be given up, and the kinds that would then win with their fan totals.
struct WaitingRecord {
    struct Entry {
        DWORD code;   // kind code (copy nibble 0xF)
        LONG fanTotal;
    };
    DWORD discardCode;
    DWORD count;
    Entry entries[kKindCount];
};
static_assert(sizeof(WaitingRecord) == 280);

// One fan of a win for the result window.
struct FanRecord {
    LONG id;
    LONG value;
    LONG reserved[17];
};
static_assert(sizeof(FanRecord) == 76);

// Tile counts of a hand or of an analysed result. Winds and dragons each count as a suit.
struct HandStatistics {
    LONG wildcards;
    LONG distinctSuits;
    LONG suitCounts[kJudgeSuits];
    LONG distinctKinds;
    LONG kindCounts[kKindCount];
    LONG allPongs;                   // cleared by a chow among the melds
    LONG runCount;
    LONG pongCount;                  // pongs and kongs
    LONG runKinds[kKindCount];       // runs by the kind of their first tile
    LONG pongKinds[kKindCount];
};

// Where FindGroupTile found a code.
struct GroupTilePosition {
    int group;
    int slot;
    LONG suit;
    LONG rank;
};

// The caller's room for claim options: every option is counted, only those that fit are written.
struct ClaimOptionList {
    TileGroup* out;
    int capacity;
    int count;

    void Add(const TileGroup& option)
    {
        if (count < capacity)
            out[count] = option;
        ++count;
    }
};
