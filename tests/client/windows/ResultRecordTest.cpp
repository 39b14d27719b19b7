// The hand-result record as the result and score windows read it: the top scorer, the group sort
// and where a winner's tiles go, with every count from the server bounded.

#include "tests/client/windows/ResultRecordBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultRecord, TopScorerIsTheLargestNonNegativeWinValueFirstChairOnTies)
{
    // Zero still counts as a win value, so {-1, -2, 0, -3} gives chair 2, while four negative
    // values give -1 for nobody.
    const struct {
        LONG values[4];
        int top;
    } cases[] = {
        {{0, 0, 0, 0}, 0},      {{-1, -1, -1, -1}, -1}, {{-5, 3, 7, 2}, 2},  {{4, 9, 9, 1}, 1},
        {{-1, -2, 0, -3}, 2},   {{12, 12, 12, 12}, 0},  {{1, 2, 3, 40}, 3}, {{-9, 6, -9, 6}, 1},
    };
    for (const auto& c : cases) {
        CResultRecordBuilder r;
        for (int chair = 0; chair < 4; ++chair)
            r.WinValue(chair, c.values[chair]);
        EXPECT_EQ((ResultRecordView{r.bytes.data()}.TopScorer()), c.top)
            << c.values[0] << " " << c.values[1] << " " << c.values[2] << " " << c.values[3];
    }
}

TEST(ResultRecord, GroupSortIsStableForEqualKeysAndOrdersBySuitThenRank)
{
    TileGroup groups[5]{};
    const int keys[5][2] = {{2, 3}, {0, 7}, {2, 3}, {0, 1}, {1, 0}};
    for (int i = 0; i < 5; ++i) {
        // Only the first tile is filled in, as it alone supplies the suit and rank that the groups
        // are sorted by.
        groups[i].tiles[0] = {TileCodeOf(keys[i][0], keys[i][1]), keys[i][0], keys[i][1]};
        groups[i].kind = i;  // marks where each came from
    }
    SortResultGroups(groups, 5);
    // Sorted, the keys are (0,1), (0,7), (1,0), (2,3), (2,3). The two equal ones came from places
    // 0 and 2 and must keep that order.
    const LONG order[5] = {3, 1, 4, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(groups[i].kind, order[i]) << i;
}

// Groups of one chair: g chows of the bamboo suit in descending rank, the last one a pair.
CResultRecordBuilder GroupHand(int groups)
{
    CResultRecordBuilder r;
    for (int g = 0; g < groups; ++g) {
        // The pair has suit 3, above the chows' suit 1, so sorting by suit leaves it at the end.
        // With one group the hand is the pair alone.
        if (g == groups - 1)
            r.Group(1, g, {{3, 0}, {3, 0}});
        else
            r.Group(1, g, {{1, 6 - g}, {1, 7 - g}, {1, 8 - g}});
    }
    r.GroupCount(1, DWORD(groups));
    return r;
}

TEST(ResultRecord, WinnerTilesForOneToSixGroups)
{
    const int w = 24;
    const int W = 540;
    for (int n = 1; n <= 6; ++n) {
        CResultRecordBuilder r = GroupHand(n);
        const ResultBlock block{r.BlockBytes(1)};
        const int left = ResultTilesLeft(block, w, W);
        // Each group takes three tiles and a gap of 4, but the last is a pair with no gap after
        // it, hence one tile and one gap less. For five groups the row is 76 * 5 - 28 = 352 wide,
        // and left is (540 - 352) / 2 = 94.
        EXPECT_EQ(left, (W - (3 * w + 4) * n + w + 4) / 2) << n;
        ResultTilePlace places[kResultMaxTiles];
        const int count = LayoutResultTiles(block, w, left, 100, places);
        // The count is asserted because the checks below index places by it.
        ASSERT_EQ(count, 3 * (n - 1) + 2) << n;
        int i = 0;
        for (int g = 0; g < n; ++g) {
            const int tiles = g == n - 1 ? 2 : 3;
            for (int t = 0; t < tiles; ++t, ++i) {
                EXPECT_EQ(places[i].x, left + g * (3 * w + 4) + t * w) << n << " " << g << " " << t;
                EXPECT_EQ(places[i].y, 100);
                EXPECT_EQ(places[i].view, kResultTileView);
            }
        }
        // The chows came in descending order and are shown ascending; the pair stays last.
        if (n >= 3) {
            // With five groups the chows start at ranks 6, 5, 4 and 3, so the first tile shown has
            // rank 6 - 3 = 3. Below three groups there is at most one chow and no order to check.
            EXPECT_EQ(places[0].code, TileCodeOf(1, 6 - (n - 2))) << n;
        }
        EXPECT_EQ(places[count - 1].code, TileCodeOf(3, 0)) << n;
    }
}

TEST(ResultRecord, FixedGroupsKeepTheirPlaceAndKongsLieBackOverTheirGroup)
{
    CResultRecordBuilder r;
    r.Group(0, 0, {{2, 8}, {2, 8}, {2, 8}, {2, 8}}, 5);  // a concealed kong, fixed
    // The suit 1 chow is put in before the suit 0 one, so the sort has to swap them, while the
    // kong of suit 2 must stay in front because it is fixed.
    r.Group(0, 1, {{1, 5}, {1, 6}, {1, 7}});
    r.Group(0, 2, {{0, 1}, {0, 2}, {0, 3}});
    r.Group(0, 3, {{4, 0}, {4, 0}});
    r.GroupCount(0, 4, 1);
    ResultTilePlace places[kResultMaxTiles];
    const ResultBlock block{r.BlockBytes(0)};
    const int count = LayoutResultTiles(block, 20, 10, 50, places);
    ASSERT_EQ(count, 4 + 3 + 3 + 2);
    EXPECT_EQ(places[0].code, TileCodeOf(2, 8));
    EXPECT_EQ(places[0].view, kResultConcealedView);
    EXPECT_EQ(places[3].x, 10 + 20);  // the fourth over the middle tile
    EXPECT_LT(places[3].y, 50);
    EXPECT_EQ(places[4].code, TileCodeOf(0, 1)) << "sorted after the fixed group";
    // The kong takes the width of three tiles, since its fourth lies on top: 3 * 20 + 4 = 64.
    EXPECT_EQ(places[4].x, 10 + 64);
    // Four kong tiles and three of the suit 0 chow come before this one.
    EXPECT_EQ(places[7].code, TileCodeOf(1, 5));
}

TEST(ResultRecord, FourteenPlainTilesInOneRow)
{
    CResultRecordBuilder r;
    // Kind 2 makes the layout read the plain tiles instead of the groups.
    r.Kind(3, 2);
    for (int i = 0; i < 14; ++i)
        r.Plain(3, i, i / 9, i % 9);
    r.GroupCount(3, 5);  // groups are not read for this kind
    const ResultBlock block{r.BlockBytes(3)};
    // The row has no gaps: 14 * 24 = 336, which leaves 102 on the left, the value passed to the
    // layout below.
    EXPECT_EQ(ResultTilesLeft(block, 24, 540), (540 - 14 * 24) / 2);
    ResultTilePlace places[kResultMaxTiles];
    ASSERT_EQ(LayoutResultTiles(block, 24, 102, 80, places), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(places[i].x, 102 + 24 * i);
        EXPECT_EQ(places[i].code, TileCodeOf(i / 9, i % 9));
    }
}

TEST(ResultRecord, CountsFromTheServerAreBounded)
{
    CResultRecordBuilder r;
    // Six groups of four tiles are the fullest hand a block can hold, 24 tiles, and places must
    // have room for them all.
    for (int g = 0; g < 6; ++g)
        r.Group(0, g, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, 4);
    // The fixed count has all bits set, which reads as -1 when signed.
    r.GroupCount(0, 0x7FFFFFFF, 0xFFFFFFFF);
    const ResultBlock block{r.BlockBytes(0)};
    EXPECT_EQ(block.GroupCount(), 6);
    EXPECT_EQ(block.FixedGroupCount(), 0) << "a negative count is none";
    ResultTilePlace places[kResultMaxTiles];
    EXPECT_EQ(LayoutResultTiles(block, 20, 0, 0, places), 24);
    // The block reads the record anew at each call, so it sees this change without being rebuilt.
    // A fixed count of 99 is cut to the 3 groups there are.
    r.GroupCount(0, 3, 99);
    EXPECT_EQ(block.FixedGroupCount(), 3);
}

}  // namespace
