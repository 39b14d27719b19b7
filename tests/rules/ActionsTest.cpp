/*
 * Plays scripted table actions through the rules object and checks the state after each step.
 * Messages made by the support helpers go into the On... calls, which move tiles between wall,
 * hand, river and melds and keep counts of seen tiles, kongs and first turns. The long first test
 * is one continuous hand: every step builds on the one before, so a step added or moved changes
 * the numbers that follow. The other two look at equal opening discards and at the flags that
 * describe a win. Codes that differ only in their last hex digit, such as 0x301 to 0x304, are
 * copies of one kind.
 */
#include "rules/MahJongObj.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The codes of one meld in the order they lie. Reading stops at the first empty place, so a pong
// gives three codes and a kong four. The index is tested first, so no place beyond kMeldTiles is
// asked for.
std::vector<TileCode> Codes(const CMahjongPlayer& player, int meld)
{
    std::vector<TileCode> codes;
    for (int i = 0; i < kMeldTiles && player.GetMeldTile(meld, i); ++i)
        codes.push_back(player.GetMeldTile(meld, i)->GetCode());
    return codes;
}

struct ActionsTest : TableTest {
    // Chair 0 (the local seat, banker) is dealt known tiles; the others get 13 hidden tiles.
    void DealHand()
    {
        ASSERT_EQ(table.BreakWall(0, 7), 48);  // offset 34 + 14
        Deal(0, {0x101, 0x121, 0x211, 0x221, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x311, 0x321});
        for (int chair = 1; chair < 4; ++chair)
            DealHidden(chair, 13);
    }
    // Any copy's code will do, because the count is kept by kind.
    int Seen(TileCode code) { return table.GetSeenCount(GetTileKindIndex(code)); }
};

} // namespace

TEST_F(ActionsTest, AScriptedHandReplayedThroughTheActions)
{
    DealHand();
    // The wall was opened at 48 and 4 times 13 tiles were dealt: 48 + 52 = 100.
    EXPECT_EQ(table.GetWallHead(), 100);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(Player(chair).GetHandCount(), 13);
    // A hidden tile has code 0 until an action reveals it.
    EXPECT_EQ(Player(1).GetHandTile(0)->GetCode(), 0u);

    // The banker draws and discards East: the opening discards are tracked from here.
    CMahjongTile* east = table.OnDrawTile(Draw(0, 0, true, 0, 0x301).View());
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->GetCode(), 0x301u);
    EXPECT_EQ(Player(0).GetDrawnTile(), east);
    EXPECT_EQ(table.GetDrawingChair(), 0);
    ASSERT_EQ(table.OnDiscardTile(Discard(0, 0x301).View()), east);
    EXPECT_EQ(table.GetCurrentDiscard(), east);
    EXPECT_EQ(table.GetDiscardChair(), 0);
    EXPECT_EQ(Player(0).GetRiverTile(0), east);
    EXPECT_EQ(Player(0).GetHandCount(), 13);
    EXPECT_EQ(Seen(0x301), 1);
    // The banker's own discard ends its first go, while chair 1 still has its own.
    EXPECT_FALSE(table.IsFirstGo(0));
    EXPECT_FALSE(table.IsFirstDiscard(0));
    EXPECT_TRUE(table.IsFirstGo(1));
    EXPECT_TRUE(table.IsTrackingOpening());

    // Chair 3 (hidden) pongs it: two hidden tiles take the codes the server reveals.
    CMahjongTile* out[4] = {};
    ASSERT_EQ(table.OnPong(Pong(3, 0x301, 0x302, 0x301, 0x303).View(), out), east);
    // The claimed tile takes the place its code has in the message: 0x301 is second among the
    // three, so it is out[1].
    EXPECT_EQ(out[1], east);
    EXPECT_EQ(Player(3).GetHandCount(), 11);
    EXPECT_EQ(Player(3).GetMeldKind(0), kMeldPong);
    EXPECT_EQ(Codes(Player(3), 0), (std::vector<TileCode>{0x302, 0x301, 0x303}));
    EXPECT_EQ(Player(0).GetRiverCount(), 0);
    // The discard was counted when it was made, so the pong adds only the two tiles from the hand:
    // 1 + 2 = 3.
    EXPECT_EQ(Seen(0x301), 3);
    // A claim ends the first go for all four chairs, but the first discard only for the chair that
    // claims.
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_FALSE(table.IsFirstGo(chair));
    EXPECT_FALSE(table.IsFirstDiscard(3));
    EXPECT_TRUE(table.IsFirstDiscard(1));
    EXPECT_EQ(Player(3).GetConsecutivePongs(), 1);

    // Chair 3 discards; the local seat chows with two tiles of its own.
    CMahjongTile* bamboo2 = table.OnDiscardTile(Discard(3, 0x111).View());
    ASSERT_NE(bamboo2, nullptr);
    EXPECT_EQ(bamboo2->GetCode(), 0x111u);
    EXPECT_EQ(Player(3).GetHandCount(), 10);
    ASSERT_EQ(table.OnChow(Chow(0, 0x111, 0x101, 0x111, 0x121).View(), out), bamboo2);
    EXPECT_EQ(Codes(Player(0), 0), (std::vector<TileCode>{0x101, 0x111, 0x121}));
    EXPECT_EQ(Player(0).GetMeldKind(0), kMeldChow);
    // Two of the 13 tiles went into the chow; the third tile came from chair 3's river.
    EXPECT_EQ(Player(0).GetHandCount(), 11);
    EXPECT_EQ(Player(3).GetRiverCount(), 0);
    EXPECT_EQ(Seen(0x101), 1);
    EXPECT_EQ(Seen(0x111), 1);  // counted once, as the discard
    EXPECT_EQ(Seen(0x121), 1);
    ASSERT_NE(table.OnDiscardTile(Discard(0, 0x211).View()), nullptr);

    // Chair 1 draws, declares a concealed kong and draws its replacement from the back.
    ASSERT_NE(table.OnDrawTile(Draw(1, 0, true, 0, 0).View()), nullptr);
    // Two draws from the front since the deal, one by chair 0 and one by chair 1: 100 + 2.
    EXPECT_EQ(table.GetWallHead(), 102);
    int count = 0;
    CMahjongTile* kongTile = table.OnKong(Kong(1, 0x401, kKongConcealed, 0x401, 0x402, 0x403, 0x404).View(), out, &count);
    ASSERT_NE(kongTile, nullptr);
    EXPECT_EQ(count, 4);
    // For a concealed kong the returned tile is the last of the four, though the message names
    // 0x401 as the kong's tile.
    EXPECT_EQ(kongTile->GetCode(), 0x404u);
    EXPECT_EQ(Player(1).GetMeldKind(0), kMeldConcealedKong);
    EXPECT_EQ(Codes(Player(1), 0), (std::vector<TileCode>{0x401, 0x402, 0x403, 0x404}));
    // 13 tiles and the drawn one, less the four of the kong.
    EXPECT_EQ(Player(1).GetHandCount(), 10);
    EXPECT_EQ(Seen(0x401), 4);
    EXPECT_EQ(table.GetLastKongChair(), 1);
    EXPECT_EQ(table.GetKongSourceChair(), 1);
    EXPECT_EQ(table.GetKongCount(), 1);
    EXPECT_TRUE(table.IsFirstDiscard(1));  // a concealed kong keeps it
    table.UpdateKongCount(kKongConcealed);
    // The sum is taken round the ring of 136 places: 46 + 136 - 13 = 169, which is place 33.
    EXPECT_EQ(table.GetWallLimit(), (46 + 136 - 13) % 136);
    CMahjongTile* replacement = table.OnDrawTile(Draw(1, kDrawAfterKong, false, 0, 0).View());
    EXPECT_EQ(replacement, table.GetTile(46));
    // Replacements come from the back in pairs: the hand began at 48, so 46 goes first, then 47.
    // After that the tail moves to the pair before, at 44, as the next replacement shows.
    EXPECT_EQ(table.GetWallTail(), 47);
    EXPECT_EQ(table.GetDrawKind(), kDrawAfterKong);
    EXPECT_EQ(Player(1).GetConsecutiveKongs(), 1);
    EXPECT_EQ(table.GetWinFlags(1, 1, 0x051), kWinOnOwnKong | kWinSelfDrawn);

    // A flower on a hidden seat is its last tile, which takes the flower's code.
    ASSERT_EQ(table.OnFlower(Flower(1, 0x501).View()), replacement);
    EXPECT_EQ(replacement->GetCode(), 0x501u);
    EXPECT_EQ(Player(1).GetFlower(0), replacement);
    EXPECT_EQ(Player(1).GetHandCount(), 10);
    // The flower ends the pending kong, so a win now would no longer count as one on the chair's
    // own kong.
    EXPECT_EQ(table.GetLastKongChair(), -1);
    EXPECT_EQ(Seen(0x401), 4);  // a flower is not a discard: nothing more is seen

    // Chair 1 discards after its replacement draw; chair 2 claims a kong of it.
    CMahjongTile* dots4 = table.OnDiscardTile(Discard(1, 0x231).View());
    ASSERT_NE(dots4, nullptr);
    EXPECT_EQ(table.GetWinFlags(2, 1, 0x231) & kWinAfterReplacement, kWinAfterReplacement);
    ASSERT_EQ(table.OnKong(Kong(2, 0x231, 0, 0x232, 0x231, 0x233, 0x234).View(), out, &count), dots4);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(out[1], dots4);
    EXPECT_EQ(Player(2).GetMeldKind(0), kMeldExposedKong);
    EXPECT_EQ(Codes(Player(2), 0), (std::vector<TileCode>{0x232, 0x231, 0x233, 0x234}));
    // Three tiles leave the hand of 13; the fourth is chair 1's discard.
    EXPECT_EQ(Player(2).GetHandCount(), 10);
    EXPECT_EQ(Player(1).GetRiverCount(), 0);
    EXPECT_EQ(Seen(0x231), 4);
    // For a claimed kong the source is the chair that discarded, while the last kong chair is the
    // one that claimed. For the concealed kong above both were chair 1.
    EXPECT_EQ(table.GetKongSourceChair(), 1);
    EXPECT_EQ(table.GetLastKongChair(), 2);
    EXPECT_FALSE(table.IsFirstDiscard(2));
    EXPECT_EQ(table.GetDrawKind(), 0);
    // Chair 0 asks about a tile from chair 2 while that chair's kong is still pending, so it
    // counts as robbing the kong. All four copies have been seen, and chair 0 is the banker.
    EXPECT_EQ(table.GetWinFlags(0, 2, 0x231), kWinRobbingKong | kWinLastOfKind | kWinBankerInvolved);
    table.UpdateKongCount(0);
    ASSERT_EQ(table.OnDrawTile(Draw(2, kDrawAfterKong, false, 0, 0).View()), table.GetTile(47));
    EXPECT_EQ(table.GetWallTail(), 44);

    // Chair 2 lays open three winds; the local seat shows a tile.
    EXPECT_EQ(table.OnShowTriple(Triple(2, 0x312, 0x322, 0x332).View(), out), kSuitWinds);
    EXPECT_EQ(Player(2).GetMeldKind(1), kMeldTriple);
    EXPECT_EQ(Codes(Player(2), 1), (std::vector<TileCode>{0x312, 0x322, 0x332}));
    // 10 after the kong, one replacement drawn, three laid open.
    EXPECT_EQ(Player(2).GetHandCount(), 8);
    EXPECT_EQ(Seen(0x312), 1);
    CMahjongTile* shown = table.OnShowTile(Show(0, 0x321).View());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Player(0).GetShownTile(0), shown);
    // 11 after the chow, less the discarded 0x211 and the tile shown here.
    EXPECT_EQ(Player(0).GetHandCount(), 9);
    ASSERT_NE(table.OnDiscardTile(Discard(2, 0x241).View()), nullptr);

    // Chair 3 draws the fourth East and adds it to its pong.
    ASSERT_NE(table.OnDrawTile(Draw(3, 0, true, 0, 0).View()), nullptr);
    CMahjongTile* fourth = table.OnKong(Kong(3, 0x304, kKongAdded, 0, 0, 0, 0).View(), out, &count);
    ASSERT_NE(fourth, nullptr);
    // An added kong brings one new tile, so only out[0] is filled; the other three already lie in
    // the meld.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], fourth);
    EXPECT_EQ(Player(3).GetMeldKind(0), kMeldExposedKong);
    EXPECT_EQ(Codes(Player(3), 0), (std::vector<TileCode>{0x302, 0x301, 0x303, 0x304}));
    EXPECT_EQ(Player(3).FindExposedKongTile(0x304), fourth);
    // The drawn tile makes 11 and the one added to the pong leaves 10 again.
    EXPECT_EQ(Player(3).GetHandCount(), 10);
    EXPECT_EQ(Seen(0x301), 4);
    EXPECT_EQ(table.GetKongCount(), 3);
    EXPECT_TRUE(table.IsKongTile(0x304));
    EXPECT_EQ(table.GetWinFlags(3, 3, 0x051), kWinOnOwnKong | kWinSelfDrawn);
    EXPECT_EQ(table.GetWinFlags(0, 3, 0x304), kWinRobbingKong | kWinLastOfKind | kWinBankerInvolved);

    // The local hand as the judge will see it.
    HandRecord record{};
    Player(0).SetSeatWind(0);
    Player(0).GetHandInfo(&record);
    EXPECT_EQ(record.handCount, 9);
    // No draw is pending for this chair, so the record's drawn tile is empty.
    EXPECT_EQ(record.drawn.code, 0u);
    EXPECT_EQ(record.meldCount, 1);
    EXPECT_EQ(record.melds[0].tiles[1].code, 0x111u);
    EXPECT_EQ(record.seatWind, 0x300u);
    // The dealt tiles in their dealt order, without the two used in the chow, the discarded 0x211
    // and the shown 0x321.
    const TileCode hand[9] = {0x221, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x311};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record.hand[i].code, hand[i]) << i;
    // East went to chair 3's pong and left this river, so 0x211 is now its first tile.
    EXPECT_EQ(table.FindDiscardedTile(0x211), Player(0).GetRiverTile(0));
    EXPECT_EQ(table.FindMeldTile(0x233), Player(2).GetMeldTile(0, 2));
    int seenTotal = std::accumulate(table.m_nSeen, table.m_nSeen + kSeenKinds, 0);
    // East 4, 2条 1, 1条 and 3条 2, 2饼 1, red 4, 4饼 4, three winds, 5饼 1.
    EXPECT_EQ(seenTotal, 4 + 1 + 2 + 1 + 4 + 4 + 3 + 1);
}

TEST_F(ActionsTest, FourEqualOpeningDiscardsCountAsARun)
{
    ASSERT_EQ(table.BreakWall(0, 7), 48);
    Deal(0, {0x301, 0x311, 0x001});
    for (int chair = 1; chair < 4; ++chair)
        DealHidden(chair, 3);
    // Play passes from chair 0 to 3, 2 and 1, the order in which one round of discards is made
    // here.
    const int order[4] = {0, 3, 2, 1};
    const TileCode winds[4] = {0x301, 0x302, 0x303, 0x304};
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(table.OnDiscardTile(Discard(order[i], winds[i]).View()), nullptr);
    // Four discards of one kind complete a run, and the tracking goes on into the next round.
    EXPECT_EQ(table.GetOpeningRuns(), 1);
    EXPECT_TRUE(table.IsTrackingOpening());
    const TileCode mixed[4] = {0x311, 0x312, 0x313, 0x314};
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(table.OnDiscardTile(Discard(order[i], mixed[i]).View()), nullptr);
    // Three equal discards are not yet a run, so the count stays at 1.
    EXPECT_EQ(table.GetOpeningRuns(), 1);
    ASSERT_NE(table.OnDiscardTile(Discard(1, 0x021).View()), nullptr);
    // The fourth differs from the three before it. The count becomes -1, the tracking ends, and
    // later discards do not bring it back.
    EXPECT_EQ(table.GetOpeningRuns(), -1);
    EXPECT_FALSE(table.IsTrackingOpening());
    ASSERT_NE(table.OnDiscardTile(Discard(0, 0x001).View()), nullptr);
    EXPECT_EQ(table.GetOpeningRuns(), -1);

    // A hand that does not open with the banker's discard is not tracked.
    table.NewHand();
    // The wall has to be filled again after NewHand before it can be broken for the second hand.
    table.FillWall();
    ASSERT_EQ(table.BreakWall(0, 7), 48);
    DealHidden(1, 2);
    ASSERT_NE(table.OnDiscardTile(Discard(1, 0x301).View()), nullptr);
    EXPECT_FALSE(table.IsTrackingOpening());
    // 0 and not -1: this hand was never tracked, while the one above was broken off.
    EXPECT_EQ(table.GetOpeningRuns(), 0);
}

TEST_F(ActionsTest, WinFlagsDescribeHowTheWinCameAbout)
{
    // One row per way to win: the winning chair, the chair the tile came from (the same chair for
    // a self-draw), and the exact flags. Most rows first clear m_bFirstGo[2], since a new hand
    // leaves it set and first-go flags such as 0x40 or 0x80 would mix in. A self-draw is the last
    // of its kind with three copies seen; a discard needs four, because it has been counted
    // itself.
    struct Case {
        const char* name;
        void (*setUp)(CTestTable&);
        int chair;
        int from;
        DWORD expected;
    } cases[] = {
        {"banker self-drawn in the first go", [](CTestTable&) {}, 0, 0, 0x10 | 0x20 | 0x8000},
        {"other self-drawn in the first go", [](CTestTable&) {}, 1, 1, 0x10 | 0x40},
        {"other on a discard in the first go", [](CTestTable&) {}, 2, 1, 0x80},
        {"on the banker's discard", [](CTestTable& t) { t.m_bFirstGo[2] = 0; }, 2, 0, 0x8000},
        {"declared, state 1", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.GetPlayer(2)->SetClaimState(1, 0, 0); }, 2, 3, 0x400},
        {"declared, state 2", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.GetPlayer(2)->SetClaimState(2, 0, 0); }, 2, 3, 0x500},
        {"restricted self-draw without the rule", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.GetPlayer(2)->SetClaimState(0, 1, 0); }, 2, 2, 0x10},
        {"restricted self-draw with the rule",
         [](CTestTable& t) {
             t.m_bFirstGo[2] = 0;
             t.GetPlayer(2)->SetClaimState(0, 1, 0);
             // With this rule bit set, the restricted self-draw gives 0x10000 in place of the 0x10
             // expected in the row above.
             t.SetGameRule(kRuleFlags, 0x400);
         },
         2, 2, 0x10000},
        {"discard after a replacement draw", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.m_nDrawKind = 4; }, 2, 3, 0x800},
        {"self-drawn after a replacement draw", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.m_nDrawKind = 4; }, 2, 2, 0x10},
        {"last tile of the wall", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.m_bWallEnd = 1; }, 2, 3, 0x8},
        {"own kong pending", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.m_nLastKongChair = 2; }, 2, 2, 0x11},
        {"robbing a kong", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.m_nLastKongChair = 3; }, 2, 3, 0x2},
        {"last of its kind, self-drawn", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.AddSeenTile(0x011, 3); }, 2, 2, 0x14},
        {"three seen on a discard", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.AddSeenTile(0x011, 3); }, 2, 3, 0x0},
        {"four seen on a discard", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.AddSeenTile(0x011, 4); }, 2, 3, 0x4},
        {"no banker", [](CTestTable& t) { t.m_bFirstGo[2] = 0; t.SetBanker(-1); }, 2, -1, 0x0},
    };
    for (const Case& c : cases) {
        // Each row starts from the same state. Banker, rules and claim states are set back here
        // because earlier rows change them; setUp comes last, or the reset would undo it.
        table.NewHand();
        table.SetBanker(0);
        table.SetGameRule(kRuleFlags, 0);
        for (int chair = 0; chair < 4; ++chair)
            Player(chair).SetClaimState(0, 0, 0);
        c.setUp(table);
        // The tile 0x012 is of the same kind as the 0x011 that some rows count as seen. In the
        // last row banker and source chair are both -1, and that equality must not set the
        // banker's flag.
        EXPECT_EQ(table.GetWinFlags(c.chair, c.from, 0x012), c.expected) << c.name;
    }
    CLogCapture log;
    // Chairs outside 0 to 3 give no flags at all and are logged, even where both chairs are equal
    // and would look like a self-draw.
    EXPECT_EQ(table.GetWinFlags(4, 4, 0x012), 0u);
    EXPECT_EQ(table.GetWinFlags(-1, 0, 0x012), 0u);
    EXPECT_TRUE(log.Contains("【CMahJongObj::GetWinFlags】"));
}
