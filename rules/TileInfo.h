#pragma once
// The three-word tile record {code, suit, rank} that hand records, judge results and the tile
// objects exchange, and the groups of four such records that melds and found sets are made of.

#include "host/base/windef.h"

struct TileInfo {
    DWORD code;  // TileCode; 0 = empty entry
    LONG suit;
    LONG rank;
};
static_assert(sizeof(TileInfo) == 12);

// A meld of the hand record or a group of a judge result. The tile list ends at the first empty
// entry; only kongs fill the fourth.
struct TileGroup {
    TileInfo tiles[4];
    LONG kind;
};
static_assert(sizeof(TileGroup) == 52);
