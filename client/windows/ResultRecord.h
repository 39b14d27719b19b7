#pragma once
// The hand-result record the server sends with the new-hand message (the whole frame, id and
// length first) and the per-chair win blocks inside it, read as words in place. Shared by the
// result window and the score history, which also lay out a winner's tiles the same way.
//
// Every count read from a block is bounded here: at most 6 groups, the fixed-group count within
// the group count, 14 plain tiles, 26 placed tiles.

#include "host/base/windef.h"
#include "rules/TileInfo.h"

#include <cstddef>

constexpr size_t kResultRecordSize = 3148;
constexpr size_t kResultBlockOffset = 0x188;
constexpr size_t kResultBlockSize = 0x290;
constexpr int kResultChairs = 4;
constexpr int kResultMaxGroups = 6;
constexpr int kResultPlainTiles = 14;
constexpr int kResultMaxTiles = 26;
constexpr int kResultTileView = 19;
constexpr int kResultConcealedView = 9;

// One chair's block (0x290 bytes) of a result record.
struct ResultBlock {
    const BYTE* p = nullptr;

    LONG Word(size_t offset) const;
    LONG WinValue() const { return Word(8); }
    LONG WinKind() const { return Word(0x2C); }
    bool ShowsGroups() const { return WinKind() == 0 || WinKind() == 8; }
    // The group count bounded to 0..6 and the fixed-group count to 0..group count.
    int GroupCount() const;
    int FixedGroupCount() const;
    TileGroup Group(int index) const;
    TileInfo PlainTile(int index) const;
    DWORD WinningCode() const { return DWORD(Word(0x214)); }
    DWORD WinFlags() const { return DWORD(Word(0x288)); }
    LONG FanFiveValue() const { return Word(0x28C); }
    // Whether any group or plain tile has a code.
    bool HasTiles() const;
};

// A whole result record (kResultRecordSize bytes).
struct ResultRecordView {
    const BYTE* p = nullptr;

    LONG Word(size_t offset) const;
    bool HasWinner() const { return Word(8) == 0; }
    LONG HandScore(int chair) const { return Word(0x10 + 4 * size_t(chair)); }
    LONG SecondScore(int chair) const { return Word(0xC2C + 4 * size_t(chair)); }
    ResultBlock Block(int chair) const { return {p + kResultBlockOffset + kResultBlockSize * size_t(chair)}; }
    // The chair with the largest win value (the first on ties), counting only values >= 0; -1 if none.
    int TopScorer() const;
};

// Selection sort of groups by suit * 16 + rank of their first tile, ascending; each pass swaps the
// smallest remaining group (the first of equal keys) into place.
void SortResultGroups(TileGroup* groups, int count);

struct ResultTilePlace {
    DWORD code = 0;
    int x = 0;
    int y = 0;
    int view = kResultTileView;
};

// Lays out the block's tiles: groups (sorted from the fixed-group count on, all but the last) one
// w apart with 4 pixels after each group and a fourth tile back over its group, or the 14 plain
// tiles in a row. left is the first tile's x, top the row's y. Returns how many places were written
// (at most kResultMaxTiles).
int LayoutResultTiles(const ResultBlock& block, int w, int left, int top, ResultTilePlace* out);
// The row's start in a window W wide as the result window places it.
int ResultTilesLeft(const ResultBlock& block, int w, int W);
// The row's width, for centring it on a point.
int ResultTilesWidth(const ResultBlock& block, int w);
