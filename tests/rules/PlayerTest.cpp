/*
 * Tests one player without a table: its tile stores and their limits, the drawn tile, scores,
 * claim permissions, and the hand record and log line built from that state. The fixture makes
 * loose tiles, owns them and gives the player plain pointers. The drawn tile follows the hand
 * count and the kind of the latest meld, and the own-seat flag switches tile lookup from position
 * to code. Steps inside a test build on each other, so their order matters.
 */
#include "rules/MahjongPlayer.h"
#include "rules/MahjongTile.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Loose tiles for a player on its own, no table behind them.
struct PlayerTest : ::testing::Test {
    // Owns the tiles for the whole test. It is declared before player and so destroyed after it,
    // and unique_ptr keeps each tile at its address when the vector grows.
    std::vector<std::unique_ptr<CMahjongTile>> tiles;
    CMahjongPlayer player{1, 4};

    CMahjongTile* Tile(TileCode code)
    {
        tiles.push_back(std::make_unique<CMahjongTile>(nullptr));
        tiles.back()->SetCode(code);
        return tiles.back().get();
    }
    void AddHand(std::initializer_list<TileCode> codes)
    {
        for (TileCode code : codes)
            ASSERT_TRUE(player.AddHandTile(Tile(code)));
    }
};

} // namespace

TEST_F(PlayerTest, ConstructionAndTurnPosition)
{
    EXPECT_EQ(player.GetChair(), 1);
    // The position is the next chair modulo the number of players: (1 + 1) % 4 = 2, and below (3 +
    // 1) % 4 = 0.
    EXPECT_EQ(player.GetTurnPosition(), 2);
    EXPECT_EQ(player.GetSeatWind(), -1);
    EXPECT_FALSE(player.IsOwnSeat());
    EXPECT_EQ(player.GetStakeMultiple(), -1);
    CMahjongPlayer last(3, 4);
    EXPECT_EQ(last.GetTurnPosition(), 0);
}

// A tile counts as drawn when the hand count leaves 2 on division by 3. Thirteen leaves 1 and
// gives none, 14 leaves 2; the hands of 5 and 2 tiles in later tests fit the same rule.
TEST_F(PlayerTest, DrawnTileFollowsTheHandCount)
{
    for (int i = 0; i < 13; ++i)
        ASSERT_TRUE(player.AddHandTile(Tile(MakeTileCode(0, i % 9, 1 + i / 9))));
    EXPECT_EQ(player.GetDrawnTile(), nullptr);
    CMahjongTile* fourteenth = Tile(0x301);
    ASSERT_TRUE(player.AddHandTile(fourteenth));
    EXPECT_EQ(player.GetDrawnTile(), fourteenth);

    // The hand holds 14 tiles, no more.
    CLogCapture log;
    EXPECT_FALSE(player.AddHandTile(Tile(0x311)));
    EXPECT_EQ(player.GetHandCount(), 14);
    EXPECT_TRUE(log.Contains("【CMahjongPlayer::AddHandTile】"));

    // A concealed kong keeps the drawn tile; a pong clears it.
    CMahjongTile* kong[4] = {Tile(0x401), Tile(0x402), Tile(0x403), Tile(0x404)};
    EXPECT_EQ(player.AddMeld(kMeldConcealedKong, kong, 4), 0);
    EXPECT_EQ(player.GetDrawnTile(), fourteenth);
    CMahjongTile* pong[3] = {Tile(0x411), Tile(0x412), Tile(0x413)};
    EXPECT_EQ(player.AddMeld(kMeldPong, pong, 3), 1);
    EXPECT_EQ(player.GetDrawnTile(), nullptr);
}

TEST_F(PlayerTest, MeldsUpgradeAPongAndStayBounded)
{
    CMahjongTile* fourth = Tile(0x314);
    // No pong to add to: nothing changes, the result is the last meld index.
    EXPECT_EQ(player.AddMeld(kMeldExposedKong, &fourth, 1), -1);
    EXPECT_EQ(player.GetMeldCount(), 0);

    CMahjongTile* chow[3] = {Tile(0x001), Tile(0x011), Tile(0x021)};
    CMahjongTile* pong[3] = {Tile(0x311), Tile(0x312), Tile(0x313)};
    EXPECT_EQ(player.Chow(chow[1], chow, 2), 0);
    EXPECT_EQ(player.Pong(pong[0], pong, 2), 1);
    EXPECT_EQ(player.GetConsecutivePongs(), 1);
    EXPECT_EQ(player.GetConsecutiveChows(), 0);
    CMahjongTile* other = Tile(0x324);
    // A count of 1 asks to add the tile to a pong of its kind. West finds none, yet the result is
    // 1, the last meld index, just as after a real upgrade, so only the meld kind tells the two
    // apart.
    EXPECT_EQ(player.AddMeld(kMeldExposedKong, &other, 1), 1);  // no West pong
    EXPECT_EQ(player.GetMeldKind(1), kMeldPong);
    EXPECT_EQ(player.Kong(fourth, &fourth, 1, 1), 1);
    EXPECT_EQ(player.GetMeldKind(1), kMeldExposedKong);
    EXPECT_EQ(player.GetMeldTile(1, 3), fourth);
    EXPECT_EQ(player.FindExposedKongTile(0x314), fourth);
    EXPECT_EQ(player.FindExposedKongTile(0x311), nullptr);  // not the fourth tile
    // The run counters exclude each other: the pong ended the chow run, and the kong now ends the
    // pong run.
    EXPECT_EQ(player.GetConsecutiveKongs(), 1);
    EXPECT_EQ(player.GetConsecutivePongs(), 0);

    CLogCapture log;
    for (int i = 2; i < kMaxMelds; ++i)
        EXPECT_EQ(player.AddTriple(chow), i);
    EXPECT_EQ(player.AddTriple(chow), -1);
    EXPECT_EQ(player.GetMeldCount(), kMaxMelds);
    EXPECT_TRUE(log.Contains("meld store full"));
    CMahjongTile* holed[3] = {chow[0], nullptr, chow[2]};
    // A fresh player is needed, since the full one would refuse anyway. A count of 5 exceeds the
    // four slots of a meld, and it has to be refused before the tiles are read, because chow has
    // only three entries.
    CMahjongPlayer fresh(0, 4);
    EXPECT_EQ(fresh.AddMeld(kMeldChow, holed, 3), -1);
    EXPECT_EQ(fresh.AddMeld(kMeldChow, chow, 5), -1);
    EXPECT_EQ(fresh.GetMeldCount(), 0);
}

TEST_F(PlayerTest, FindTileOnOwnAndHiddenSeats)
{
    AddHand({0x001, 0x311, 0x002});
    // Another seat: codes are not known, the end decides.
    EXPECT_EQ(player.FindTile(0x999, true), player.GetHandTile(2));
    EXPECT_EQ(player.FindTile(0x999, false), player.GetHandTile(0));
    player.SetOwnSeat(true);
    EXPECT_EQ(player.FindTile(0x311, true), player.GetHandTile(1));
    // The copy number counts: 0x312 is the same kind as the 0x311 in the hand, but it is not
    // found.
    EXPECT_EQ(player.FindTile(0x312, false), nullptr);
    CMahjongTile* skip[1] = {player.GetHandTile(0)};
    EXPECT_EQ(player.FindTileExcept(0x001, false, skip, 1), nullptr);
}

TEST_F(PlayerTest, StoresRefuseWhenFull)
{
    CLogCapture log;
    for (int i = 0; i < kMaxRiverTiles; ++i)
        ASSERT_TRUE(player.AddDiscard(Tile(0x001)));
    EXPECT_FALSE(player.AddDiscard(Tile(0x001)));
    CMahjongTile* inHand = Tile(0x002);
    ASSERT_TRUE(player.AddHandTile(inHand));
    // The river must have room before the tile is removed from the hand; otherwise a refused
    // discard would leave the tile in neither store.
    EXPECT_EQ(player.DiscardTile(inHand, 0), 0);
    EXPECT_EQ(player.GetHandCount(), 1);  // refused: the tile stays in the hand

    for (int i = 0; i < kMaxFlowers; ++i)
        ASSERT_EQ(player.AddFlower(Tile(0x501)), 1);
    EXPECT_EQ(player.AddFlower(inHand), 0);
    EXPECT_EQ(player.GetHandCount(), 1);
    for (int i = 0; i < kMaxShownTiles; ++i)
        ASSERT_EQ(player.AddShownTile(Tile(0x011)), 1);
    EXPECT_EQ(player.AddShownTile(inHand), 0);
    EXPECT_EQ(player.GetHandCount(), 1);
    EXPECT_TRUE(log.Contains("【CMahjongPlayer::AddDiscard】"));

    EXPECT_EQ(player.TakeLastDiscard(0)->GetCode(), 0x001u);
    EXPECT_EQ(player.GetRiverCount(), kMaxRiverTiles - 1);
}

TEST_F(PlayerTest, DiscardCandidateAvoidsWildcardsUnlessDeclared)
{
    EXPECT_EQ(player.GetDiscardCandidate(), nullptr);
    CMahjongTile* wild = Tile(0x131);
    wild->SetWildcard(0x131);
    CMahjongTile* plain = Tile(0x001);
    ASSERT_TRUE(player.AddHandTile(plain));
    ASSERT_TRUE(player.AddHandTile(wild));
    // With two tiles in the hand the second is the drawn one. As a wildcard it is passed over for
    // the plain tile until claim state 1 allows it.
    EXPECT_EQ(player.GetDrawnTile(), wild);
    EXPECT_EQ(player.GetDiscardCandidate(), plain);
    player.SetClaimState(1, 0, 0);
    EXPECT_EQ(player.GetDiscardCandidate(), wild);
    player.SetClaimState(3, 0, 0);
    EXPECT_EQ(player.GetDiscardCandidate(), plain);
    player.RemoveHandTile(plain);
    EXPECT_EQ(player.GetDiscardCandidate(), wild);  // only wildcards left
    // The drawn tile left the hand: it is no longer offered.
    player.RemoveHandTile(wild);
    EXPECT_EQ(player.GetDrawnTile(), nullptr);
    EXPECT_EQ(player.GetDiscardCandidate(), nullptr);
}

TEST_F(PlayerTest, PlayerRecordScoresAndStatus)
{
    PlayerRecord record{};
    std::memset(record.name, 'n', sizeof(record.name));  // no terminating zero in the field
    std::strcpy(record.secondName, "张三");
    record.words[0] = 77;    // voice / info word
    record.words[1] = 5000;  // total
    record.words[2] = 12;
    record.words[3] = 99;
    record.words[4] = 0x20;  // status
    record.words[5] = 2;     // chair
    player.SetPlayerInfo(record);
    EXPECT_EQ(std::strlen(player.GetName()), 19u);
    EXPECT_STREQ(player.GetSecondName(), "张三");
    EXPECT_EQ(player.GetInfoWord(0), 77u);
    EXPECT_EQ(player.GetInfoWord(1), 0u);
    EXPECT_EQ(player.GetInfoWord(2), 99u);
    EXPECT_EQ(player.GetTotal(), 5000);
    EXPECT_EQ(player.GetChair(), 2);
    EXPECT_TRUE(player.HasInfo());
    EXPECT_TRUE(player.IsAutoPlay());
    player.SetStatusValue(3);
    // Clearing bit 0x20 also puts the status value, just set to 3, back to 0.
    player.ClearStatus(0x20);
    EXPECT_FALSE(player.IsAutoPlay());
    EXPECT_EQ(player.GetStatusValue(), 0);

    CLogCapture log;
    record.words[5] = 9;
    player.SetPlayerInfo(record);
    EXPECT_EQ(player.GetChair(), 2);
    EXPECT_TRUE(log.Contains("【CMahjongPlayer::SetPlayerInfo】"));

    // Result words counted from the start of the message: word 2 is the first body word.
    std::vector<DWORD> words(24, 0);
    // The player now sits in chair 2, which selects its words: the change at 15 + 2 = 17 and the
    // new total at 19 + 2 = 21. DWORD(-30) wraps around and is read back as signed -30.
    words[15 + 2] = DWORD(-30);
    words[19 + 2] = 4970;
    CMessageView result(words.data(), words.size() * 4);
    // The view points into words, so the length written now and the values changed below are what
    // UpdateScore reads. 24 words less two for the header leave 22 * 4 = 88 bytes.
    words[1] = 22 * 4;
    ASSERT_EQ(player.UpdateScore(result), 1);
    EXPECT_EQ(player.GetScore(), -30);
    EXPECT_EQ(player.GetTotal(), 4970);
    EXPECT_EQ(player.GetLosses(), 1);
    words[15 + 2] = 0;
    player.UpdateScore(result);  // no change, word 2 clear: nothing counted
    EXPECT_EQ(player.GetDraws() + player.GetWins() + player.GetLosses(), 1);
    words[2] = 1;
    player.UpdateScore(result);
    EXPECT_EQ(player.GetDraws(), 1);
    // 21 words end at index 20, so the total at 21 is out of reach. Nothing may be counted,
    // although word 2 is still set and the change is 0.
    EXPECT_EQ(player.UpdateScore(CMessageView(words.data(), 21 * 4)), 0);  // word 21 missing
    EXPECT_EQ(player.GetDraws(), 1);

    player.ClearAll(0, 0);
    EXPECT_STREQ(player.GetName(), "");
    EXPECT_FALSE(player.HasInfo());
    EXPECT_EQ(player.GetScore(), 0);
    EXPECT_EQ(player.GetChair(), 2);
}

TEST_F(PlayerTest, ClaimWordsAndPermissions)
{
    EXPECT_EQ(player.SetClaimState(2, 1, 7), 7);
    EXPECT_EQ(player.GetClaimState(), 2);
    EXPECT_TRUE(player.IsActionAllowed(kActionKong, 0));
    // In claim state 2 a win passes only with 1 as the second argument; in state 0 it passes with
    // 0, while the kong is refused.
    EXPECT_FALSE(player.IsActionAllowed(kActionWin, 0));
    EXPECT_TRUE(player.IsActionAllowed(kActionWin, 1));
    EXPECT_FALSE(player.IsActionAllowed(2, 1));
    player.SetClaimState(0, 0, 0);
    EXPECT_FALSE(player.IsActionAllowed(kActionKong, 0));
    EXPECT_TRUE(player.IsActionAllowed(kActionWin, 0));
    EXPECT_EQ(player.AdjustCounter(5), 5);
    EXPECT_EQ(player.AdjustCounter(-2), 3);
    player.Reset();
    EXPECT_EQ(player.GetCounter(), 0);
    EXPECT_EQ(player.GetClaimState(), 0);
}

TEST_F(PlayerTest, HandCodesAreSetReplacedAndSorted)
{
    AddHand({0, 0, 0, 0, 0});
    EXPECT_EQ(player.GetDrawnTile(), player.GetHandTile(4));
    const TileCode codes[5] = {0x311, 0x001, 0x131, 0x002, 0x101};
    player.SetOwnSeat(true);
    // The codes are written onto the tiles in hand order, and the last argument names the drawn
    // tile by its code, which moves it from index 4 to index 1.
    player.SetHandTiles(codes, 5, 0x001);
    EXPECT_EQ(player.GetHandTile(0)->GetCode(), 0x311u);
    EXPECT_EQ(player.GetDrawnTile(), player.GetHandTile(1));

    // 0x777 is not in the hand, so the second pair has no match. The result is 0, yet the first
    // pair has been applied.
    const TileCode from[2] = {0x001, 0x777};
    const TileCode to[2] = {0x003, 0x004};
    EXPECT_EQ(player.ReplaceHandCodes(from, to, 2), 0);
    EXPECT_EQ(player.GetHandTile(1)->GetCode(), 0x003u);

    tiles[2]->SetWildcard(0x131);  // the 0x131 tile
    // Wildcards go first, so 0x131 stands ahead of 0x002; the others ascend by code. The drawn
    // tile is then the last one, 0x311, and no longer the tile that now reads 0x003.
    CMahjongTile* drawn = player.SortHand();
    EXPECT_EQ(drawn, player.GetHandTile(4));
    const TileCode sorted[5] = {0x131, 0x002, 0x003, 0x101, 0x311};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(player.GetHandTile(i)->GetCode(), sorted[i]) << i;

    player.SetHandTiles(nullptr, 0, 0);
    EXPECT_EQ(player.GetHandTile(0)->GetCode(), 0u);
}

TEST_F(PlayerTest, HandRecordFromTheHandMeldsAndFlowers)
{
    player.SetOwnSeat(true);
    AddHand({0x001, 0x002, 0x003, 0x011, 0x012, 0x013, 0x021, 0x022, 0x023, 0x031, 0x032, 0x033, 0x041});
    player.SetSeatWind(2);
    CMahjongTile* kong[4] = {Tile(0x401), Tile(0x402), Tile(0x403), Tile(0x404)};
    // Four tiles without a claimed one make a concealed kong. The later call with one tile raises
    // the pong to an exposed kong, so three calls leave two melds.
    player.Kong(nullptr, kong, 4, 1);
    CMahjongTile* pong[3] = {Tile(0x311), Tile(0x312), Tile(0x313)};
    player.Pong(pong[0], pong, 0);
    CMahjongTile* fourth = Tile(0x314);
    player.Kong(fourth, &fourth, 1, 1);
    ASSERT_TRUE(player.PushFlower(Tile(0x501)));
    // Added after the melds, because a pong clears the drawn tile.
    CMahjongTile* drawn = Tile(0x042);
    ASSERT_TRUE(player.AddHandTile(drawn));

    HandRecord record{};
    player.GetHandInfo(&record);
    // handCount includes the drawn tile but the hand list does not: 13 tiles at 0 to 12, plus
    // 0x042 in its own field. The flag 0x10 goes with a drawn tile and is clear again after the
    // discard.
    EXPECT_EQ(record.handCount, 14);
    EXPECT_EQ(record.drawn.code, 0x042u);
    EXPECT_EQ(record.winFlags, 0x10u);
    EXPECT_EQ(record.hand[0].code, 0x001u);
    EXPECT_EQ(record.hand[12].code, 0x041u);
    EXPECT_EQ(record.hand[12].suit, 0);
    EXPECT_EQ(record.hand[12].rank, 4);
    EXPECT_EQ(record.meldCount, 2);
    EXPECT_EQ(record.melds[0].kind, kMeldConcealedKong);
    EXPECT_EQ(record.melds[0].tiles[3].code, 0x404u);
    EXPECT_EQ(record.melds[1].kind, kMeldExposedKong);
    EXPECT_EQ(record.melds[1].tiles[3].code, 0x314u);
    EXPECT_EQ(record.exposedKongs, 1);
    EXPECT_EQ(record.concealedKongs, 1);
    EXPECT_EQ(record.flowerCount, 1);
    EXPECT_EQ(record.flowers[0].code, 0x501u);
    // Seat wind 2 becomes a kind code with copy 0: 3 << 8 | 2 << 4 = 0x320.
    EXPECT_EQ(record.seatWind, 0x320u);

    // After a discard no drawn tile is reported; a chow meld stops at its third tile.
    player.DiscardTile(drawn, 0);
    CMahjongTile* chow[3] = {Tile(0x201), Tile(0x211), Tile(0x221)};
    player.Chow(chow[0], chow, 0);
    HandRecord after{};
    player.GetHandInfo(&after);
    EXPECT_EQ(after.handCount, 13);
    EXPECT_EQ(after.drawn.code, 0u);
    EXPECT_EQ(after.winFlags, 0u);
    EXPECT_EQ(after.hand[12].code, 0x041u);
    EXPECT_EQ(after.melds[2].tiles[2].code, 0x221u);
    EXPECT_EQ(after.melds[2].tiles[3].code, 0u);
    player.GetHandInfo(nullptr);
}

TEST_F(PlayerTest, HandDumpListsHandMeldsRiverAndDrawnTile)
{
    PlayerRecord record{};
    std::strcpy(record.name, "Bob");
    std::strcpy(record.secondName, "B2");
    record.words[5] = 1;
    player.SetPlayerInfo(record);
    player.SetOwnSeat(true);
    AddHand({0x001});
    CMahjongTile* pong[3] = {Tile(0x421), Tile(0x422), Tile(0x423)};
    player.Pong(pong[0], pong, 0);
    ASSERT_TRUE(player.AddDiscard(Tile(0x231)));
    {
        CLogCapture log;
        player.DumpHand();
        // Ranks are printed from 1, so 0x231 with rank 3 appears as 4饼. One tile in the hand means
        // none is drawn, hence 无 at the end.
        EXPECT_EQ(log.Entries(), std::vector<std::string>{"Bob[B2] 手中牌:1万(0x001),"
                                                          "吃碰杠的牌:[2:白板(0x421),白板(0x422),白板(0x423),],"
                                                          "出的牌:4饼(0x231),刚抓的牌:(无)"});
    }
    // The second tile becomes the drawn one and is listed twice, in the hand and at the end of the
    // line.
    CMahjongTile* drawn = Tile(0x111);
    ASSERT_TRUE(player.AddHandTile(drawn));
    ASSERT_EQ(player.GetDrawnTile(), drawn);
    CLogCapture log;
    player.DumpHand();
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string line = log.Entries()[0];
    EXPECT_NE(line.find("手中牌:1万(0x001),2条(0x111),吃碰杠的牌:"), std::string::npos) << line;
    const std::string tail = "出的牌:4饼(0x231),刚抓的牌:2条(0x111)";
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}
