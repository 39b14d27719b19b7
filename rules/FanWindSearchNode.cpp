// The wind variant of the decomposition search: runs may also be three different winds or the
// three dragons. Shares the tree and the wildcard filling with the plain search.

#include "rules/FanSearchNode.h"

#include <iterator>

namespace {

constexpr LONG kEast = 0;
constexpr LONG kSouth = 1;
constexpr LONG kWest = 2;

// The winds of each pattern letter, lowest first: a ESW, b ESN, c EWN, d SWN.
constexpr LONG kLetterWinds[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};

// Each string lists one run per letter. MatchWindPattern takes the first entry that fits, so the
// order here decides which split wins when several are possible.
const char* const kPatterns4[] = {
    "abcd", "aabc", "aabd", "aacd", "aaab", "aaac", "aaad", "bbac", "bbad", "bbcd", "bbba", "bbbc", "bbbd",
    "ccab", "ccad", "ccbd", "ccca", "cccb", "cccd", "ddab", "ddac", "ddbc", "ddda", "dddb", "dddc"};
const char* const kPatterns3[] = {"abc", "abd", "acd", "bcd", "aab", "aac", "aad", "aaa", "bba", "bbc",
                                  "bbd", "bbb", "cca", "ccb", "ccd", "ccc", "dda", "ddb", "ddc", "ddd"};
const char* const kPatterns2[] = {"aa", "ab", "ac", "ad", "bb", "bc", "bd", "cc", "cd", "dd"};
const char* const kPatterns1[] = {"a", "b", "c", "d"};

struct PatternTable {
    const char* const* patterns;
    int count;
};

PatternTable PatternsFor(int groups)
{
    switch (groups) {
    case 4: return {kPatterns4, int(std::size(kPatterns4))};
    case 3: return {kPatterns3, int(std::size(kPatterns3))};
    case 2: return {kPatterns2, int(std::size(kPatterns2))};
    case 1: return {kPatterns1, int(std::size(kPatterns1))};
    default: return {nullptr, 0};
    }
}

// A wind count that is no multiple of three gives 0, which keeps FormWindGroup from trying any
// pattern: with 7 winds FormGroup goes on to the ordinary scan.
int GroupsForWindCount(int windCount)
{
    switch (windCount) {
    case 12: return 4;
    case 9: return 3;
    case 6: return 2;
    case 3: return 1;
    default: return 0;
    }
}

bool LetterUsesWind(char letter, int wind)
{
    const LONG* winds = kLetterWinds[letter - 'a'];
    return winds[0] == wind || winds[1] == wind || winds[2] == wind;
}

// Adds up how often the pattern needs each wind and compares that with the supply. "aab" needs
// three East, three South, two West and one North, so counts of 3, 3, 2, 1 just fit.
bool PatternFits(const char* pattern, const int (&counts)[4])
{
    for (int wind = 0; wind < 4; ++wind) {
        int uses = 0;
        for (const char* letter = pattern; *letter; ++letter)
            uses += LetterUsesWind(*letter, wind) ? 1 : 0;
        if (uses > counts[wind])
            return false;
    }
    return true;
}

bool SlotHoldsWind(const TileGroup& group, int slot, LONG wind)
{
    const TileInfo& tile = group.tiles[slot];
    return !IsEmptyTile(tile) && tile.suit == kWindSuit && tile.rank == wind;
}

// With East in slot 0, a West may close the gap at slot 1 and a North take slot 2, so that
// East-West-North and East-South-North form.
int ShiftAfterEast(const TileGroup& group, int slot)
{
    const bool slot1Empty = IsEmptyTile(group.tiles[1]);
    const bool slot2Empty = IsEmptyTile(group.tiles[2]);
    // North is three ranks above East, one slot too far. It moves to slot 2 behind a South or
    // West, or when both slots are open, which leaves slot 1 for a wildcard.
    if (slot == 3) {
        if (SlotHoldsWind(group, 1, kSouth) || SlotHoldsWind(group, 1, kWest) || (slot1Empty && slot2Empty))
            return 2;
        return slot;
    }
    // A second West is also sent to slot 1, where the scan finds the slot taken and puts the tile
    // in the rest. Behind a South, West keeps slot 2.
    if (slot == 2 && slot2Empty && (slot1Empty || SlotHoldsWind(group, 1, kWest)))
        return 1;
    return slot;
}

} // namespace

int CFanWindSearchNode::Branch(int node, int kind, const TileInfo* tiles, int real, int wildcards)
{
    if (real < 1)
        return 0;
    return BranchFrom(node, kind, tiles, real, wildcards);
}

int CFanWindSearchNode::FormGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                                  TileInfo* rest)
{
    // kind is also the number of slots in front of the first tile, and each of them needs a
    // wildcard: slot 2 with one wildcard is refused.
    if (real < 1 || kind < 0 || kind > 2 || kind > wildcards)
        return 0;
    const TileInfo& first = tiles[0];
    if (!IsJudgeKind(first.suit, first.rank))
        return 0;
    if (IsNumberedSuit(first.suit) && !RankFitsSlot(first, kind))
        return 0;
    int windCount = 0;
    bool present[4] = {};
    for (int i = 0; i < real; ++i) {
        if (tiles[i].suit == kWindSuit && IsJudgeKind(kWindSuit, tiles[i].rank)) {
            ++windCount;
            present[tiles[i].rank] = true;
        }
    }
    const bool allWinds = present[0] && present[1] && present[2] && present[3];
    // The wind tiles are counted over the whole list, so a wind run can be taken out while
    // tiles[0] is still a numbered tile. This path ignores kind and uses no wildcards.
    if (allWinds || windCount == 3) {
        int left = real;
        int count = 0;
        if (FormWindGroup(tiles, left, group, rest, count, windCount)) {
            // The wildcards follow the loose real tiles to keep the list sorted. They are read
            // from tiles[real], so real may drop to its new value only after this copy.
            for (int i = 0; i < wildcards; ++i)
                rest[count++] = tiles[real + i];
            real = left;
            return 1;
        }
    }
    // A failed wind attempt may have written to group and rest. The scan needs empty slots to
    // start from, and fills rest again from index 0.
    group = TileGroup{};
    return ScanGroup(tiles, real, wildcards, kind, group, rest);
}

int CFanWindSearchNode::ScanGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                                  TileInfo* rest)
{
    const TileInfo& first = tiles[0];
    const bool eastFirst = kind == 0 && first.suit == kWindSuit && first.rank == kEast;
    group.kind = kGroupRun;
    group.tiles[kind] = first;
    int taken = 1;
    int count = 0;
    int next = 1;
    for (; next < real; ++next) {
        const TileInfo& tile = tiles[next];
        const LONG diff = tile.rank - first.rank;
        const bool wind = tile.suit == kWindSuit;
        if (tile.suit != first.suit || diff < 0 || (!wind && diff > 2 - kind))
            break;
        int slot = kind + int(diff);
        if (eastFirst)
            slot = ShiftAfterEast(group, slot);
        // A run has three slots: a wind that would need a fourth makes no group.
        if (slot > 2)
            return 0;
        // A duplicate of a placed tile stays loose: ranks 3, 3, 4, 5 with the first in slot 0 give
        // the run 3-4-5 and leave one 3 in rest.
        if (!IsEmptyTile(group.tiles[slot])) {
            rest[count++] = tile;
            continue;
        }
        group.tiles[slot] = tile;
        ++taken;
        if (slot == 2) {
            // The break skips the loop's own increment. Without this step CloseGroup would be told
            // that the tile just placed is still unscanned.
            ++next;
            break;
        }
    }
    return CloseGroup(tiles, real, wildcards, kind, group, rest, {next, count, taken});
}

int CFanWindSearchNode::FormWindGroup(const TileInfo* tiles, int& real, TileGroup& group, TileInfo* rest,
                                      int& restCount, int windCount)
{
    const char* pattern = nullptr;
    // The largest number of groups is tried first, but one call forms just the pattern's first
    // letter. With E E S S W N, "ab" fits and East-South-West is taken; the next call sees three
    // winds, matches "b" and takes East-South-North.
    for (int groups = GroupsForWindCount(windCount); groups >= 1 && pattern == nullptr; --groups)
        pattern = MatchWindPattern(tiles, real, groups);
    if (pattern == nullptr)
        return 0;
    const LONG* winds = kLetterWinds[pattern[0] - 'a'];
    group = TileGroup{};
    group.kind = kGroupRun;
    int taken = 0;
    for (int i = 0; i < real; ++i) {
        const TileInfo& tile = tiles[i];
        int slot = -1;
        for (int s = 0; s < 3 && slot < 0 && tile.suit == kWindSuit; ++s) {
            if (tile.rank == winds[s] && IsEmptyTile(group.tiles[s]))
                slot = s;
        }
        if (slot >= 0) {
            group.tiles[slot] = tile;
            ++taken;
        } else {
            rest[restCount++] = tile;
        }
    }
    if (taken != 3)
        return 0;
    real -= 3;
    return 1;
}

const char* CFanWindSearchNode::MatchWindPattern(const TileInfo* tiles, int real, int groups)
{
    const PatternTable table = PatternsFor(groups);
    if (table.patterns == nullptr)
        return nullptr;
    int counts[4] = {};
    for (int i = 0; i < real; ++i) {
        if (tiles[i].suit == kWindSuit && IsJudgeKind(kWindSuit, tiles[i].rank))
            ++counts[tiles[i].rank];
    }
    // Four of a wind lend one tile to runs and keep three for a pong; with one or two groups to
    // form, three of a wind stay whole as a pong.
    for (int& count : counts) {
        // The else matters: four of a wind must end at 1, not fall on to 0. With 4 East, 3 South,
        // 1 West and 1 North, no pattern of three or two groups fits. For one group the counts
        // become 1, 0, 1, 1 and "c" matches, leaving three East and three South for pongs.
        if (groups < 4 && count == 4)
            count = 1;
        else if (groups < 3 && count == 3)
            count = 0;
    }
    for (int i = 0; i < table.count; ++i) {
        if (PatternFits(table.patterns[i], counts))
            return table.patterns[i];
    }
    return nullptr;
}
