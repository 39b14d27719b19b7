#pragma once
// Tile codes as the game server sends them: a 32-bit word whose low 12 bits are suit (8-11),
// rank (4-7) and copy (0-3). Copy 0 means no tile, or a tile whose face is hidden from us.

#include "host/base/windef.h"

using TileCode = DWORD;

constexpr DWORD kTileCopyMask = 0x00F;
constexpr DWORD kTileKindMask = 0xFF0;  // suit and rank: two codes of the same kind agree here

enum TileSuit : int {
    kSuitCharacters = 0,  // 万
    kSuitBamboo = 1,      // 条
    kSuitDots = 2,        // 饼
    kSuitWinds = 3,
    kSuitDragons = 4,
    kSuitFlowers = 5,
    kSuitSeasons = 6,
};
constexpr int kSuitCount = 7;

// Kinds counted in the seen counts: three numbered suits, four winds, three dragons.
constexpr int kSeenKinds = 34;

constexpr int TileSuitOf(TileCode code) { return int((code >> 8) & 0xF); }
constexpr int TileRankOf(TileCode code) { return int((code >> 4) & 0xF); }
constexpr TileCode MakeTileCode(int suit, int rank, int copy)
{
    return TileCode((suit & 0xF) << 8 | (rank & 0xF) << 4 | (copy & 0xF));
}
// A wind as a pure kind code (copy 0), as hand records carry seat and prevailing winds.
constexpr DWORD MakeWindKindCode(int wind) { return DWORD((wind + 48) * 16); }

// Ranks of a suit: 9 for the numbered suits, 4 winds, 3 dragons, 4 flowers, 4 seasons; 0 otherwise.
int GetSuitRankCount(int suit);
bool IsValidSuitRank(int suit, int rank);

// Writes suit and rank (also for an invalid code), then tells whether the code names a tile.
bool DecodeTileCode(TileCode code, LONG* suit, LONG* rank);

// 34-kind index for the seen counts: suit * 9 + rank for suits 0-3, 31 + rank from suit 4 up.
// Indexes of 34 and above are not counted.
int GetTileKindIndex(TileCode code);

// Display names. Both return false and write an empty text for an invalid suit or rank.
// Short: "%d%s" (rank + 1, suit word) or the honour's word. Long: the short name and "(0x%03X)".
bool FormatTileName(int suit, int rank, char* out, int size);
bool FormatTileLongName(int suit, int rank, TileCode code, char* out, int size);
