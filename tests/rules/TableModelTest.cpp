/*
 * Checks how a table is set up, cleared between hands and asked about players, winds and seen
 * tiles. The first tests build their own tables in a working folder, because set-up looks for
 * fans.dat there, and one client table counts calls or makes its factories fail. The later tests
 * start from the fixture's four-player table with chair 0 as banker. InitInstance has to succeed
 * before a hand starts, and the wall is filled after NewHand, which empties it.
 */
#include "rules/FanJudge.h"
#include "rules/MahJongObj.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A client-side table: its own tiles and players, counting the calls the model makes.
struct CountingTile : CMahjongTile {
    using CMahjongTile::CMahjongTile;
    int clears = 0;
    void Clear() override
    {
        ++clears;
        CMahjongTile::Clear();
    }
};

struct CountingPlayer : CMahjongPlayer {
    using CMahjongPlayer::CMahjongPlayer;
    int resets = 0;
    void Reset() override
    {
        ++resets;
        CMahjongPlayer::Reset();
    }
};

struct ClientTable : CMahJongObj {
    // Index at which the factory returns null; -1 matches none, so creation succeeds.
    int failPlayer = -1;
    int failTile = -1;
    CMahjongTile* CreateTile(int index) override { return index == failTile ? nullptr : new CountingTile(this); }
    CMahjongPlayer* CreatePlayer(int chair, int count) override
    {
        return chair == failPlayer ? nullptr : new CountingPlayer(chair, count);
    }
};

using TableModel = RulesWorkingFolder;

} // namespace

TEST_F(TableModel, TileSetFlagsSizeTheWall)
{
    // Each low bit adds one suit. A numbered suit has 9 * 4 = 36 tiles, so 0x07 gives 108; 0x1F
    // adds 4 * 4 winds and 3 * 4 dragons for 136; 0x60 is two flower suits of four single tiles.
    // Bit 0x80 adds nothing.
    struct Case { DWORD flags; int wallSize; } cases[] = {
        {0x1F, 136}, {0x7F, 144}, {0x07, 108}, {0x01, 36}, {0x60, 8}, {0x80, 0},
    };
    for (const Case& c : cases) {
        CMahJongObj table;
        MahJongInitParam param = MakeInitParam(c.flags);
        ASSERT_EQ(table.InitInstance(&param), 1);
        EXPECT_EQ(table.GetWallSize(), c.wallSize) << std::hex << c.flags;
        table.NewHand();
        table.FillWall();
        for (int i = 0; i < c.wallSize; ++i)
            ASSERT_NE(table.GetWallTile(i), nullptr) << i;
        EXPECT_EQ(table.GetWallTile(c.wallSize), nullptr);
    }
    CMahJongObj table;
    MahJongInitParam param = MakeInitParam(0x7F);
    ASSERT_EQ(table.InitInstance(&param), 1);
    // Entries 0 to 33 are the kinds with four copies. The flower suits follow with one copy each,
    // the second starting at 38, and 41 is the last entry.
    EXPECT_EQ(table.GetKindEntry(38)->suit, 6);
    EXPECT_EQ(table.GetKindEntry(38)->count, 1);
    EXPECT_EQ(table.GetKindEntry(33)->count, 4);
    EXPECT_EQ(table.GetKindEntry(42), nullptr);
}

TEST_F(TableModel, InitialisesWithoutFanTablesAndReadsThemWhenPresent)
{
    CMahJongObj table;
    EXPECT_EQ(table.GetPlayerCount(), 4);
    EXPECT_EQ(table.GetBanker(), 0);
    EXPECT_EQ(table.GetLastKongChair(), -1);
    EXPECT_TRUE(table.IsFirstGo(3));
    MahJongInitParam param = MakeInitParam();
    param.ruleSwitch1 = 1;
    param.option = 9;
    CLogCapture log;
    ASSERT_EQ(table.InitInstance(&param), 1);
    ASSERT_NE(table.GetJudge(), nullptr);
    EXPECT_EQ(table.GetJudge()->GetRuleMode(), 1);
    EXPECT_EQ(table.GetJudge()->GetGameMode(), 1);
    EXPECT_EQ(table.GetJudge()->GetOption(), 9);
    EXPECT_EQ(table.GetJudge()->GetRuleSwitch1(), 1);
    // Without a file the version falls back to 1000 and the checksum to 0, yet set-up still
    // succeeds. It also moves the banker from 0 to -1, meaning none chosen.
    EXPECT_EQ(table.GetFanTablesVersion(), 1000);
    EXPECT_EQ(table.GetFanTablesChecksum(), 0);
    EXPECT_EQ(table.GetBanker(), -1);
    EXPECT_TRUE(log.Contains("no fan tables"));
    EXPECT_EQ(table.ExitInstance(), TRUE);

    dir.Write("fans.dat", "[Info]\r\nVersion=1207\r\n[mode0]\r\ncolor0=3 4\r\n");
    CMahJongObj second;
    ASSERT_EQ(second.InitInstance(&param), 1);
    EXPECT_EQ(second.GetFanTablesVersion(), 1207);
    EXPECT_EQ(second.GetFanTablesChecksum(), ComputeFanTablesChecksum(kFanTablesFile));
    EXPECT_NE(second.GetFanTablesChecksum(), 0);
    EXPECT_EQ(second.GetJudge()->GetFanList(0, 0), (std::vector<int>{3, 4}));
}

TEST_F(TableModel, SetUpFailuresAreLoggedAndReported)
{
    CLogCapture log;
    CMahJongObj table;
    EXPECT_EQ(table.InitInstance(nullptr), 0);
    EXPECT_EQ(table.OnInitInstance(nullptr), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::OnInitInstance】NULL == pMahJongInitParam"));
    // Player counts of 5 and 0 are both refused, one on each side of the usable range.
    MahJongInitParam param = MakeInitParam(0x1F, 5);
    EXPECT_EQ(table.InitInstance(&param), 0);
    param.playerCount = 0;
    EXPECT_EQ(table.InitInstance(&param), 0);

    ClientTable client;
    client.failPlayer = 2;
    param = MakeInitParam();
    EXPECT_EQ(client.InitInstance(&param), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::InitInstance】create 2 player failed!"));
    // The same table is set up again after a failure, so the player fault has to be lifted for the
    // tile fault to show.
    client.failPlayer = -1;
    client.failTile = 100;
    EXPECT_EQ(client.InitInstance(&param), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::InitInstance】create 100 tile failed!"));
}

TEST_F(TableModel, NewHandGoesThroughTheClientsOverridesAndKeepsTheTable)
{
    ClientTable table;
    MahJongInitParam param = MakeInitParam();
    ASSERT_EQ(table.InitInstance(&param), 1);
    // Everything set from here to NewHand is either kept or cleared by it, so each value differs
    // from its fresh state.
    table.SetGameRule(kRuleAllowance, 3);
    table.SetBanker(2);
    ASSERT_EQ(table.SetWind(1), 1);
    table.FillWall();
    ASSERT_EQ(table.BreakWall(2, 6), 12);
    table.SetWildcardCode(0x131);
    ASSERT_EQ(table.AddSeenTile(0x301, 2), 1);

    table.NewHand();
    auto* player = static_cast<CountingPlayer*>(table.GetPlayer(1));
    // One reset in total, so InitInstance does not call Reset itself. The counter of 3 comes from
    // the allowance rule set above.
    EXPECT_EQ(player->resets, 1);
    EXPECT_EQ(player->GetCounter(), 3);
    // Tile 143 lies beyond the 136-tile wall but is cleared too: the table holds all 144 tiles
    // whatever the flags.
    EXPECT_EQ(static_cast<CountingTile*>(table.GetTile(143))->clears, 1);
    EXPECT_EQ(table.GetBanker(), 2);
    EXPECT_EQ(table.GetPrevailingWind(), 1);
    EXPECT_EQ(table.GetWallSize(), 136);
    EXPECT_EQ(table.GetWallTile(0), nullptr);
    EXPECT_EQ(table.GetWallHead(), -1);
    EXPECT_EQ(table.GetBreakChair(), -1);
    EXPECT_EQ(table.GetWildcardCode(), 0u);
    EXPECT_EQ(table.GetSeenCount(27), 0);
    for (int chair = 0; chair < 4; ++chair) {
        EXPECT_TRUE(table.IsFirstGo(chair));
        EXPECT_TRUE(table.IsFirstDiscard(chair));
    }
    EXPECT_EQ(table.GetKindEntry(0)->count, 4);
}

TEST_F(TableTest, LookupsByChairOrderAndName)
{
    // Turn positions: chair 0 -> 3, 1 -> 2, 2 -> 1, 3 -> 0.
    EXPECT_EQ(table.GetPlayerByOrder(5), table.GetPlayer(2));
    EXPECT_EQ(table.GetPlayerByOrder(0), table.GetPlayer(3));
    EXPECT_EQ(table.GetPlayerByOrder(-1), nullptr);
    EXPECT_EQ(table.GetPlayer(6), table.GetPlayer(2));
    EXPECT_EQ(table.GetPlayer(-1), nullptr);
    EXPECT_EQ(table.GetSeatPlayer(4), nullptr);
    EXPECT_EQ(table.GetNextChair(0), 3);
    EXPECT_EQ(table.GetNextChair(3), 2);
    EXPECT_EQ(table.GetPrevChair(3), 0);
    EXPECT_EQ(table.GetPrevChair(1), 2);

    PlayerRecord record{};
    std::strcpy(record.name, "Alice");
    record.words[5] = 1;
    Player(1).SetPlayerInfo(record);
    EXPECT_EQ(table.FindPlayerByName("aLICE"), table.GetPlayer(1));
    EXPECT_EQ(table.FindPlayerByName("Bob"), nullptr);
    EXPECT_EQ(table.FindPlayerByName(nullptr), nullptr);

    // The banker's side starts after the sides of the later turn positions.
    EXPECT_EQ(table.GetWallOffset(table.GetPlayer(3)), 0);   // position 0
    EXPECT_EQ(table.GetWallOffset(table.GetPlayer(2)), 102);  // position 1
    EXPECT_EQ(table.GetWallOffset(table.GetPlayer(0)), 34);   // position 3
    EXPECT_EQ(table.GetWallOffset(nullptr), 0);
}

TEST_F(TableTest, SetWindFollowsTurnOrderFromTheBanker)
{
    CLogCapture log;
    table.SetBanker(-1);
    // Without a banker no seat winds can be dealt and the call fails, but the prevailing wind is
    // stored all the same.
    EXPECT_EQ(table.SetWind(2), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::SetWind(2)】,banker=-1"));
    EXPECT_EQ(table.GetPrevailingWind(), 2);

    table.SetBanker(2);  // turn position 1
    ASSERT_EQ(table.SetWind(0), 1);
    // The banker takes seat wind 0 and the others count up in turn order, wrapping from position 3
    // to 0.
    EXPECT_EQ(table.GetPlayerByOrder(1)->GetSeatWind(), 0);
    EXPECT_EQ(table.GetPlayerByOrder(2)->GetSeatWind(), 1);
    EXPECT_EQ(table.GetPlayerByOrder(3)->GetSeatWind(), 2);
    EXPECT_EQ(table.GetPlayerByOrder(0)->GetSeatWind(), 3);
}

TEST_F(TableTest, SeenCountsAndLastOfKind)
{
    EXPECT_EQ(table.AddSeenTile(0, 1), 0);
    EXPECT_EQ(table.AddSeenTile(0x531, 1), 0);  // no seen count for that kind
    ASSERT_EQ(table.AddSeenTile(0x301, 3), 1);
    // Three copies are seen. With true the tile asked about is not among them, so it is the
    // fourth; with false all four must already be counted. The copy digit does not matter.
    EXPECT_EQ(table.IsLastOfKind(0x302, true), 1);
    EXPECT_EQ(table.IsLastOfKind(0x302, false), 0);  // a claimed discard is itself counted
    table.AddSeenTile(0x304, 1);
    EXPECT_EQ(table.IsLastOfKind(0x302, false), 1);
    EXPECT_EQ(table.IsLastOfKind(0, true), 0);
    EXPECT_EQ(table.GetSeenCount(27), 4);
    EXPECT_EQ(table.GetSeenCount(34), 0);
}
