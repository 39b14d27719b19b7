#pragma once
// The record of one player's hand that the fan judge evaluates. Its layout is fixed: 612 bytes.

#include "rules/TileInfo.h"

#include <cstddef>

constexpr int kHandRecordTiles = 13;
constexpr int kHandRecordMelds = 6;
constexpr int kHandRecordFlowers = 8;

struct HandRecord {
    TileInfo drawn;                      // the drawn tile, or the tile being won on
    TileInfo hand[kHandRecordTiles];     // the other hand tiles in hand order
    LONG handCount;                      // tiles in the hand, the drawn one included
    TileGroup melds[kHandRecordMelds];
    LONG meldCount;
    TileInfo flowers[kHandRecordFlowers];
    LONG flowerCount;
    LONG exposedKongs;                   // melds of kind 4
    LONG concealedKongs;                 // melds of kind 5
    DWORD winFlags;
    LONG handOption;                     // the game-rules option word, set by the caller
    DWORD prevailingWind;                // 0x300 + wind * 16, set by the caller
    DWORD seatWind;                      // 0x300 + seat wind * 16
};
static_assert(sizeof(HandRecord) == 612);
static_assert(offsetof(HandRecord, handCount) == 168);
static_assert(offsetof(HandRecord, melds) == 172);
static_assert(offsetof(HandRecord, meldCount) == 484);
static_assert(offsetof(HandRecord, flowers) == 488);
static_assert(offsetof(HandRecord, flowerCount) == 584);
static_assert(offsetof(HandRecord, winFlags) == 596);
static_assert(offsetof(HandRecord, seatWind) == 608);
