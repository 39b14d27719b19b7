/*
 * Tests the wall as a ring of 136 slots from which tiles are taken at both ends. Breaking it sets
 * the head for front draws, the tail for back draws and a limit slot behind the tail. Draws empty
 * slots and move the ends past the gaps; kongs and back draws also shift the limit. The hand is
 * over for the wall once the limit slot is empty or a fourth kong is made, even though tiles may
 * remain. A wall has to be broken before anything can be drawn.
 */
#include "rules/MahJongObj.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Breaks the wall at the side of turn position 1 (chair 2), whose offset is 2 x the stacks of
// positions 2, 3 and 0.
struct WallTest : TableTest {
    void BreakAtOffset(int offset, int dice)
    {
        // Two tiles per stack: the offset is 2 x (this count + 17 + 17). Offset 102 needs 17
        // stacks here, 128 needs 30 and 68 needs none.
        Player(1).SetStackCount(offset / 2 - 34);  // position 2
        Player(0).SetStackCount(17);               // position 3
        Player(3).SetStackCount(17);               // position 0
        ASSERT_EQ(table.GetWallOffset(table.GetPlayer(2)), offset);
        table.BreakWall(2, dice);
    }
};

} // namespace

TEST_F(WallTest, BreakSetsHeadTailAndLimit)
{
    // The head is the offset plus two slots per point of the dice, the tail is the stack before
    // it, and the limit lies 25 slots before the tail. For 102 and 12 that is 102 + 24 = 126, then
    // 124, then 99. For 128 and 4 the sum of 136 wraps to 0.
    struct Case { int offset, dice, head, tail, limit; } cases[] = {
        {102, 12, 126, 124, 99},
        {128, 4, 0, 134, 109},  // the head wraps to 0, the tail to the last stack
        {68, 1, 70, 68, 43},
        {68, 0, 68, 66, 41},
    };
    for (const Case& c : cases) {
        BreakAtOffset(c.offset, c.dice);
        EXPECT_EQ(table.GetWallHead(), c.head) << c.offset << "+" << c.dice;
        EXPECT_EQ(table.GetWallTail(), c.tail);
        EXPECT_EQ(table.GetWallLimit(), c.limit);
        EXPECT_EQ(table.GetBreakChair(), 2);
        EXPECT_EQ(table.GetDice(), c.dice);
        EXPECT_EQ(table.GetDrawingChair(), 0);  // the banker
    }
}

TEST_F(WallTest, BreakRefusesWhatItCannotUse)
{
    CLogCapture log;
    EXPECT_EQ(table.BreakWall(-1, 5), -1);
    EXPECT_EQ(table.GetWallHead(), -1);
    EXPECT_EQ(table.BreakWall(4, 5), -1);
    EXPECT_EQ(table.BreakWall(1, -3), -1);
    // Two slots per point would make 2^31 here, one more than a 32-bit int can hold, so such a
    // number must be refused before it is doubled.
    EXPECT_EQ(table.BreakWall(1, 0x40000000), -1);
    EXPECT_EQ(table.GetWallHead(), -1);
    EXPECT_TRUE(log.Contains("【CMahJongObj::BreakWall】"));
    // A head of -1 stands for a wall that is not broken yet, and drawing from it gives no tile.
    EXPECT_EQ(table.TakeWallTile(true, 0), nullptr);
    EXPECT_TRUE(log.Contains("【CMahJongObj::TakeWallTile】no wall"));
}

TEST_F(WallTest, FrontAndBackDrawsWithSkips)
{
    BreakAtOffset(128, 4);  // head 0, tail 134
    // The back is taken stack by stack from the higher stacks to the lower, but within a stack the
    // even slot goes first: 134, 135, then 132.
    EXPECT_EQ(table.TakeWallTile(false, 0), table.GetTile(134));
    EXPECT_EQ(table.GetWallTail(), 135);
    EXPECT_EQ(table.TakeWallTile(false, 0), table.GetTile(135));
    EXPECT_EQ(table.GetWallTail(), 132);

    // A skip passes over filled slots only; the head stays on the first tile.
    EXPECT_EQ(table.TakeWallTile(true, 2), table.GetTile(2));
    EXPECT_EQ(table.GetWallHead(), 0);
    EXPECT_EQ(table.TakeWallTile(true, 0), table.GetTile(0));
    EXPECT_EQ(table.GetWallHead(), 1);
    EXPECT_EQ(table.TakeWallTile(true, 0), table.GetTile(1));
    EXPECT_EQ(table.GetWallHead(), 3);  // slot 2 is already empty
    EXPECT_EQ(table.TakeWallTile(true, 1), table.GetTile(4));
    EXPECT_EQ(table.TakeWallTile(true, 1), table.GetTile(5));  // 4 is empty: the skip counts tile 3 only

    // From the back the odd slot of a stack follows the even one.
    EXPECT_EQ(table.TakeWallTile(false, 1), table.GetTile(133));
    EXPECT_EQ(table.GetWallTail(), 132);
    EXPECT_EQ(table.TakeWallTile(false, 0), table.GetTile(132));
    EXPECT_EQ(table.GetWallTail(), 130);  // 133 is gone
    EXPECT_FALSE(table.IsWallEnd());
}

TEST_F(WallTest, TheWholeWallIsDrawnExactlyOnce)
{
    BreakAtOffset(102, 12);
    std::set<CMahjongTile*> drawn;
    // Every third draw comes from the back and every fifth skips a tile, which leaves gaps at both
    // ends. The last one, i = 135, asks for a skip with a single tile left and must still return
    // that tile.
    for (int i = 0; i < 136; ++i) {
        CMahjongTile* tile = table.TakeWallTile(i % 3 != 0, i % 5 == 0 ? 1 : 0);
        ASSERT_NE(tile, nullptr) << i;
        EXPECT_TRUE(drawn.insert(tile).second) << i;
        ASSERT_GE(table.GetWallHead(), 0);
        ASSERT_LT(table.GetWallHead(), 136);
        ASSERT_GE(table.GetWallTail(), 0);
        ASSERT_LT(table.GetWallTail(), 136);
    }
    EXPECT_EQ(drawn.size(), 136u);
    CLogCapture log;
    EXPECT_EQ(table.TakeWallTile(true, 0), nullptr);
    // A skip larger than the wall must end with no tile and not circle forever.
    EXPECT_EQ(table.TakeWallTile(false, 500), nullptr);
    EXPECT_TRUE(log.Contains("【CMahJongObj::TakeWallTile】no tile to draw"));
    EXPECT_TRUE(table.IsWallEnd());
}

TEST_F(WallTest, ReachingTheLimitEndsTheWall)
{
    BreakAtOffset(102, 12);  // head 126, limit 99: 110 front draws to reach it
    // Slots 126 to 135 are 10 draws and 0 to 99 are 100 more. After 109 of them the head stands on
    // the limit slot, but its tile is still there, so the wall goes on.
    for (int i = 0; i < 109; ++i)
        ASSERT_NE(table.TakeWallTile(true, 0), nullptr);
    EXPECT_EQ(table.GetWallHead(), 99);
    EXPECT_FALSE(table.IsWallEnd());
    EXPECT_EQ(table.GetWinFlags(1, 1, 0x001) & kWinLastTile, 0u);
    ASSERT_EQ(table.TakeWallTile(true, 0), table.GetTile(99));
    EXPECT_TRUE(table.IsWallEnd());
    // The last-tile flag turns on with the very draw that ends the wall, not one draw earlier.
    EXPECT_NE(table.GetWinFlags(1, 1, 0x001) & kWinLastTile, 0u);
}

TEST_F(WallTest, KongsMoveTheLimitTowardsTheBack)
{
    // The limit is worked out from the tail and the kongs so far: 99 with none, then 111, then
    // 109. The back draw moves the tail from 124 to 125 and the distance from 15 to 16, so it
    // stays at 109. The added kong brings it back to 99.
    BreakAtOffset(102, 12);  // tail 124 (even)
    ASSERT_EQ(table.GetWallLimit(), 99);
    table.UpdateKongCount(kKongConcealed);
    EXPECT_EQ(table.GetConcealedKongs(), 1);
    EXPECT_EQ(table.GetWallLimit(), (124 + 136 - 13) % 136);
    table.UpdateKongCount(0);
    EXPECT_EQ(table.GetExposedKongs(), 1);
    EXPECT_EQ(table.GetWallLimit(), (124 + 136 - 15) % 136);

    ASSERT_NE(table.TakeWallTile(false, 0), nullptr);  // tail 125 (odd): a draw recomputes it
    EXPECT_EQ(table.GetWallTail(), 125);
    EXPECT_EQ(table.GetWallLimit(), (125 + 136 - 16) % 136);
    table.UpdateKongCount(kKongAdded);
    EXPECT_EQ(table.GetWallLimit(), (125 + 136 - 26) % 136);
    EXPECT_FALSE(table.IsWallEnd());
    table.UpdateKongCount(kKongConcealed);  // the fourth kong ends the wall
    EXPECT_TRUE(table.IsWallEnd());
}

TEST_F(WallTest, AnEmptiedLimitSlotEndsTheWall)
{
    BreakAtOffset(68, 0);  // head 68, tail 66, limit 41
    ASSERT_EQ(table.GetWallLimit(), 41);
    // Skipping 109 tiles from head 68 gives 177, which wraps to slot 41. The head has not moved,
    // so it is the empty slot that ends the wall and not the head arriving there.
    EXPECT_EQ(table.TakeWallTile(true, 41 + 136 - 68), table.GetTile(41));
    EXPECT_TRUE(table.IsWallEnd());
}

TEST_F(WallTest, SmallTileSetsKeepTheLimitInsideTheWall)
{
    // On a wall this small, the distance of 25 used on a full one would reach back by more than
    // three laps, so adding the size just once would leave the limit negative.
    MahJongInitParam param = MakeInitParam(0x60);  // flowers and seasons only: 8 tiles
    CMahJongObj small;
    ASSERT_EQ(small.InitInstance(&param), 1);
    small.NewHand();
    small.SetBanker(0);
    small.FillWall();
    // The calls before this one prepare the table by hand, since this test does not use the
    // fixture's table.
    ASSERT_EQ(small.BreakWall(3, 1), 2);
    EXPECT_GE(small.GetWallLimit(), 0);
    EXPECT_LT(small.GetWallLimit(), 8);
    int drawn = 0;
    while (small.TakeWallTile(drawn % 2 == 0, 0) != nullptr)
        ++drawn;
    EXPECT_EQ(drawn, 8);
    // Slots run from 0 to 7, so 8 is the first one outside.
    EXPECT_FALSE(small.SetWallTile(8, small.GetTile(0)));
    EXPECT_TRUE(small.SetWallTile(7, small.GetTile(0)));
}
