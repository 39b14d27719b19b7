/*
 * Pins down how tile codes are read and what a tile makes of them: names, kind indexes, wildcards,
 * order and distance. The hex digits of a code are suit, rank and copy, so 0x231 is suit 2, rank
 * 3, copy 1, and the case tables probe the edges of these ranges. Tiles without an owner are
 * enough except in the wildcard test, where the table supplies the wildcard.
 */
#include "rules/MahjongTile.h"
#include "rules/TileCode.h"

#include "tests/rules/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(TileCode, DecodesAndNamesEveryEdgeOfTheTable)
{
    struct Case {
        TileCode code;
        bool valid;
        LONG suit;
        LONG rank;
        const char* name;
        const char* longName;
    } cases[] = {
        {0x301, true, 3, 0, "东风", "东风(0x301)"},
        {0x340, false, 3, 4, "", ""},  // copy 0
        {0x341, false, 3, 4, "", ""},  // only four winds
        {0x231, true, 2, 3, "4饼", "4饼(0x231)"},
        {0x000, false, 0, 0, "", ""},
        {0x001, true, 0, 0, "1万", "1万(0x001)"},
        {0x184, true, 1, 8, "9条", "9条(0x184)"},
        {0x191, false, 1, 9, "", ""},
        {0x331, true, 3, 3, "北风", "北风(0x331)"},
        {0x421, true, 4, 2, "白板", "白板(0x421)"},
        {0x431, false, 4, 3, "", ""},
        {0x501, true, 5, 0, "梅", "梅(0x501)"},
        {0x631, true, 6, 3, "冬", "冬(0x631)"},
        {0x641, false, 6, 4, "", ""},
        {0x701, false, 7, 0, "", ""},
        {0xF0F, false, 15, 0, "", ""},
    };
    CMahjongTile tile(nullptr);
    for (const Case& c : cases) {
        // Preset to -1 to show that suit and rank are written even for an invalid code. The tile
        // is shared by all rows, so a rejected code must also empty what the row before left.
        LONG suit = -1;
        LONG rank = -1;
        EXPECT_EQ(DecodeTileCode(c.code, &suit, &rank), c.valid) << std::hex << c.code;
        EXPECT_EQ(suit, c.suit) << std::hex << c.code;
        EXPECT_EQ(rank, c.rank) << std::hex << c.code;
        // A valid code (or 0) is taken; an invalid one leaves an empty tile.
        EXPECT_EQ(tile.SetCode(c.code), (c.valid || c.code == 0) ? 1 : 0) << std::hex << c.code;
        EXPECT_EQ(tile.GetCode(), c.valid ? c.code : 0u);
        EXPECT_STREQ(tile.GetName(), c.name);
        EXPECT_STREQ(tile.GetLongName(), c.longName);
    }
}

TEST(TileCode, KindIndexAndWindCodes)
{
    // Numbered suits give suit * 9 + rank, so 0x181 is 9 + 8 = 17. Winds start at 27 and dragons
    // at 31.
    EXPECT_EQ(GetTileKindIndex(0x001), 0);
    EXPECT_EQ(GetTileKindIndex(0x181), 17);
    EXPECT_EQ(GetTileKindIndex(0x281), 26);
    EXPECT_EQ(GetTileKindIndex(0x301), 27);
    EXPECT_EQ(GetTileKindIndex(0x331), 30);
    EXPECT_EQ(GetTileKindIndex(0x401), 31);
    EXPECT_EQ(GetTileKindIndex(0x421), 33);
    EXPECT_GE(GetTileKindIndex(0x531), kSeenKinds);  // not counted
    EXPECT_EQ(MakeWindKindCode(0), 0x300u);
    EXPECT_EQ(MakeWindKindCode(3), 0x330u);
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(0, 8), 8);
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(3, 1), 28);
    // The second flower suit starts at 38, so rank 3 is 41, the last entry, and rank 4 falls off
    // the end as -1.
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(6, 3), 41);
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(9, 2), 2);  // other suits use base 0
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(6, 4), -1);
    EXPECT_EQ(CMahJongObj::GetTileKindEntry(0, -1), -1);
}

TEST(MahjongTile, SetTileInfoCopiesWithoutValidatingButNamesOnlyValidKinds)
{
    CMahjongTile tile(nullptr);
    EXPECT_EQ(tile.SetTileInfo(TileInfo{0x231, 2, 3}, 0x131), 1);
    EXPECT_STREQ(tile.GetLongName(), "4饼(0x231)");
    EXPECT_EQ(tile.GetWildcard(), 0x131u);

    EXPECT_EQ(tile.SetTileInfo(TileInfo{0x999, 9, 9}, 0), 1);
    EXPECT_EQ(tile.GetCode(), 0x999u);
    EXPECT_EQ(tile.GetSuit(), 9);
    EXPECT_STREQ(tile.GetName(), "");
    EXPECT_STREQ(tile.GetLongName(), "");
    EXPECT_EQ(tile.GetWildcard(), 0x131u);  // a zero wildcard leaves the own one

    // A zero code empties the tile, suit and rank included, although the given info carries 2 and
    // 3.
    EXPECT_EQ(tile.SetTileInfo(TileInfo{0, 2, 3}, 0), 0);
    EXPECT_EQ(tile.GetCode(), 0u);
    EXPECT_EQ(tile.GetSuit(), 0);

    // The sevens show that a null tile leaves the info untouched.
    TileInfo info{7, 7, 7};
    CMahjongTile::GetTileInfoOf(nullptr, &info);
    EXPECT_EQ(info.code, 7u);
    tile.SetCode(0x421);
    CMahjongTile::GetTileInfoOf(&tile, &info);
    EXPECT_EQ(info.code, 0x421u);
    EXPECT_EQ(info.suit, 4);
    EXPECT_EQ(info.rank, 2);

    tile.Clear();
    EXPECT_EQ(tile.GetCode(), 0u);
    EXPECT_STREQ(tile.GetName(), "");
    EXPECT_EQ(tile.GetWildcard(), 0x131u);
}

TEST_F(TableTest, WildcardsComeFromTheOwnerAndSortFirst)
{
    CMahjongTile* a = table.GetTile(0);
    CMahjongTile* b = table.GetTile(1);
    // Same suit, ranks 3 and 1, so a sorts behind b until the table's wildcard 0x131 matches its
    // kind. The copy digits differ, 4 against 1, and play no part in the match.
    a->SetCode(0x134);
    b->SetCode(0x111);
    EXPECT_FALSE(a->IsWildcard());
    EXPECT_GT(CMahjongTile::CompareTiles(a, b), 0);

    table.SetWildcardCode(0x131);
    EXPECT_TRUE(a->IsWildcard());
    EXPECT_FALSE(b->IsWildcard());
    EXPECT_LT(CMahjongTile::CompareTiles(a, b), 0);
    EXPECT_EQ(CMahjongTile::CompareTiles(b, b), 0);

    // A hidden tile is never a wildcard, not even for a wildcard of the 1万 kind (bits 0x000).
    CMahjongTile* hidden = table.GetTile(2);
    EXPECT_FALSE(hidden->IsWildcard());
    hidden->SetWildcard(0x001);
    EXPECT_FALSE(hidden->IsWildcard());
    hidden->SetCode(0x003);
    EXPECT_TRUE(hidden->IsWildcard());

    // The tile's own wildcard wins over the owner's.
    b->SetWildcard(0x112);
    EXPECT_TRUE(b->IsWildcard());
    a->SetWildcard(0x221);
    EXPECT_FALSE(a->IsWildcard());
}

TEST(MahjongTile, DistanceAndIdentity)
{
    CMahjongTile a(nullptr);
    CMahjongTile b(nullptr);
    // Within a numbered suit each rank step counts 10, so ranks 2 and 6 are 40 apart, and two
    // copies of one kind are 1 apart. Different suits give 500, and so do different winds or
    // dragons, even neighbouring ones, as they form no runs.
    struct Case { TileCode a, b; int distance; } cases[] = {
        {0x001, 0x002, 1},    // two 1万
        {0x021, 0x061, 40},   // 3万 and 7万
        {0x301, 0x311, 500},  // East and South
        {0x401, 0x421, 500},
        {0x001, 0x101, 500},  // 1万 and 1条
        {0x281, 0x201, 80},
    };
    for (const Case& c : cases) {
        a.SetCode(c.a);
        b.SetCode(c.b);
        EXPECT_EQ(CMahjongTile::GetDistance(a, b), c.distance) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(CMahjongTile::GetDistance(b, a), c.distance);
    }
    a.SetCode(0x231);
    // Bits above the three code digits are ignored in the comparison, while the copy digit counts.
    EXPECT_TRUE(a.IsCode(0x10231));
    EXPECT_FALSE(a.IsCode(0x232));
    EXPECT_TRUE(a.IsKind(2, 3));
    EXPECT_FALSE(a.IsFlower());
    a.SetCode(0x611);
    EXPECT_TRUE(a.IsFlower());
}
