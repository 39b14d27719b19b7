/*
 * Reads a hand-result record in place and turns a winner's block into tile positions.
 * ResultRecordView finds a chair's block, ResultBlock reads words, groups and tiles from it, and
 * LayoutResultTiles fills an array that the caller owns. The views hold only a pointer: the buffer
 * must outlive them and be at least as long as the fixed record size, since that size is what
 * bounds the reads.
 */
#include "client/windows/ResultRecord.h"

#include <algorithm>
#include <cstring>

namespace {

LONG ReadWord(const BYTE* p, size_t offset)
{
    LONG value = 0;
    // Copied bytewise, as the record gives no promise that a field is aligned for a LONG.
    if (p != nullptr)
        std::memcpy(&value, p + offset, sizeof(value));
    return value;
}

int GroupKey(const TileGroup& group)
{
    // Suit 2 with rank 5 gives 37; ranks must stay below 16 or the suits would mix.
    return int(group.tiles[0].suit) * 16 + int(group.tiles[0].rank);
}

}  // namespace

LONG ResultBlock::Word(size_t offset) const
{
    return offset + 4 <= kResultBlockSize ? ReadWord(p, offset) : 0;
}

int ResultBlock::GroupCount() const
{
    return std::clamp(int(Word(0x210)), 0, kResultMaxGroups);
}

int ResultBlock::FixedGroupCount() const
{
    return std::clamp(int(Word(0x284)), 0, GroupCount());
}

TileGroup ResultBlock::Group(int index) const
{
    TileGroup group{};
    // Six groups share the bytes from 0x30 to 0x168, 52 for each, so the size of TileGroup is part
    // of the record's layout.
    if (p != nullptr && index >= 0 && index < kResultMaxGroups)
        std::memcpy(&group, p + 0x30 + sizeof(TileGroup) * size_t(index), sizeof(group));
    return group;
}

TileInfo ResultBlock::PlainTile(int index) const
{
    TileInfo tile{};
    if (p != nullptr && index >= 0 && index < kResultPlainTiles)
        std::memcpy(&tile, p + 0x168 + sizeof(TileInfo) * size_t(index), sizeof(tile));
    return tile;
}

bool ResultBlock::HasTiles() const
{
    if (ShowsGroups()) {
        for (int g = 0; g < GroupCount(); ++g) {
            if (Group(g).tiles[0].code != 0)
                return true;
        }
        return false;
    }
    for (int i = 0; i < kResultPlainTiles; ++i) {
        if (PlainTile(i).code != 0)
            return true;
    }
    return false;
}

LONG ResultRecordView::Word(size_t offset) const
{
    return offset + 4 <= kResultRecordSize ? ReadWord(p, offset) : 0;
}

int ResultRecordView::TopScorer() const
{
    int top = -1;
    LONG best = -1;
    for (int chair = 0; chair < kResultChairs; ++chair) {
        const LONG value = Block(chair).WinValue();
        // Values of 0, 24, 24 and -1 give chair 1; if all are negative the result stays -1.
        if (value >= 0 && value > best) {
            best = value;
            top = chair;
        }
    }
    return top;
}

void SortResultGroups(TileGroup* groups, int count)
{
    for (int i = 0; i + 1 < count; ++i) {
        int smallest = i;
        for (int j = i + 1; j < count; ++j) {
            if (GroupKey(groups[j]) < GroupKey(groups[smallest]))
                smallest = j;
        }
        if (smallest != i)
            std::swap(groups[i], groups[smallest]);
    }
}

int ResultTilesWidth(const ResultBlock& block, int w)
{
    if (!block.ShowsGroups())
        return kResultPlainTiles * w;
    const int groups = block.GroupCount();
    return groups > 0 ? groups * (3 * w + 4) - 4 : 0;
}

int ResultTilesLeft(const ResultBlock& block, int w, int W)
{
    if (!block.ShowsGroups())
        return (W - kResultPlainTiles * w) / 2;
    // The last group counts as two tiles wide: W 500, w 20 and 5 groups give (500 - 320 + 24) / 2
    // = 102, which centres 296 pixels.
    return (W - (3 * w + 4) * block.GroupCount() + w + 4) / 2;
}

namespace {

int LayoutPlain(const ResultBlock& block, int w, int left, int top, ResultTilePlace* out)
{
    int n = 0;
    for (int i = 0; i < kResultPlainTiles; ++i) {
        const TileInfo tile = block.PlainTile(i);
        // An empty slot leaves a gap, because x follows i and not n.
        if (tile.code != 0)
            out[n++] = {tile.code, left + i * w, top, kResultTileView};
    }
    return n;
}

}  // namespace

int LayoutResultTiles(const ResultBlock& block, int w, int left, int top, ResultTilePlace* out)
{
    if (!block.ShowsGroups())
        return LayoutPlain(block, w, left, top, out);
    TileGroup groups[kResultMaxGroups];
    const int count = block.GroupCount();
    // The sort works on this copy, so the record keeps its own order.
    for (int g = 0; g < count; ++g)
        groups[g] = block.Group(g);
    // With five groups of which one is fixed, groups 1 to 3 are sorted while 0 and 4 stay.
    const int fixed = block.FixedGroupCount();
    // The last group is the pair the hand closed on; it stays at the end.
    if (count - 1 > fixed)
        SortResultGroups(groups + fixed, count - 1 - fixed);
    int n = 0;
    int x = left;
    for (int g = 0; g < count && n < kResultMaxTiles; ++g) {
        const int view = groups[g].kind == 5 ? kResultConcealedView : kResultTileView;
        for (int t = 0; t < 3 && n < kResultMaxTiles; ++t) {
            if (groups[g].tiles[t].code != 0)
                out[n++] = {groups[g].tiles[t].code, x + t * w, top, view};
        }
        // A kong's fourth tile lies back over the middle of its group.
        if (groups[g].tiles[3].code != 0 && n < kResultMaxTiles)
            out[n++] = {groups[g].tiles[3].code, x + w, top - 6, view};
        x += 3 * w + 4;
    }
    return n;
}
