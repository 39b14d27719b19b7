// Whatever the server sends, an action that cannot be applied logs, returns its failure value and
// leaves the table as it was.

#include "rules/MahJongObj.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The fixture stops at the point where chair 0 has discarded 0x331 and nobody has claimed it. Tile
// codes hold suit, rank and copy in four bits each, so 0x331 is suit 3, rank 3, copy 1. Chair 0 is
// dealt known codes; the tiles of the other seats have code 0, so a code can be looked up only in
// chair 0's hand.
struct MalformedMessages : TableTest {
    void SetUp() override
    {
        TableTest::SetUp();
        ASSERT_EQ(table.BreakWall(0, 7), 48);
        Deal(0, {0x101, 0x121, 0x211, 0x221, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x311, 0x321, 0x331});
        DealHidden(1, 13);
        DealHidden(2, 13);
        // Twelve tiles leave room for two draws up to the limit of 14, so the bad draws for chair
        // 3 are not refused merely because its hand is full.
        DealHidden(3, 12);
        ASSERT_NE(table.OnDiscardTile(Discard(0, 0x331).View()), nullptr);
    }
    // Everything an action could change, in one comparable list.
    std::vector<long> Snapshot()
    {
        // The seen counters enter as one sum, so a count added by a refused action changes the
        // list.
        std::vector<long> state = {table.GetWallHead(), table.GetWallTail(), table.GetWallLimit(), table.GetKongCount(),
                                   table.GetDiscardChair(), table.GetLastKongChair(), table.GetDrawKind(),
                                   std::accumulate(table.m_nSeen, table.m_nSeen + kSeenKinds, 0L)};
        for (int chair = 0; chair < 4; ++chair) {
            const CMahjongPlayer& p = Player(chair);
            state.insert(state.end(), {p.GetHandCount(), p.GetMeldCount(), p.GetRiverCount(), p.GetFlowerCount(),
                                       p.GetShownCount(), table.IsFirstGo(chair), table.IsFirstDiscard(chair)});
            // Codes are listed as well as counts, because a hidden tile could be given the code
            // from a message without any count changing.
            for (int i = 0; i < p.GetHandCount(); ++i)
                state.push_back(long(p.GetHandTile(i)->GetCode()));
        }
        return state;
    }
};

} // namespace

TEST_F(MalformedMessages, RefusedWithoutChangingTheTable)
{
    CMahjongTile* out[4] = {};
    // OnShowTriple reports failure as -1, the other handlers as null; both become one bool, true
    // for claimed success.
    auto pointer = [](CMahjongTile* tile) { return tile != nullptr; };
    // A message is a header of 8 bytes followed by its body. Cut(8 + 8) on a discard keeps two
    // body words and drops the third, while Cut(8 + 11) ends one byte short of it. DeclareBody(8)
    // shrinks only the length in the header. The later cases have full length and fail on their
    // content.
    struct Case {
        std::string name;
        std::function<bool()> apply;  // true when the action claimed success
    } cases[] = {
        {"no bytes at all", [&] { return pointer(table.OnDiscardTile(CMessageView(nullptr, 64))); }},
        {"header only", [&] { return pointer(table.OnDiscardTile(Discard(0, 0x311).Cut(8))); }},
        {"discard one word short", [&] { return pointer(table.OnDiscardTile(Discard(0, 0x311).Cut(8 + 8))); }},
        {"discard cut inside a word", [&] { return pointer(table.OnDiscardTile(Discard(0, 0x311).Cut(8 + 11))); }},
        {"header claims a shorter body",
         [&] { return pointer(table.OnDiscardTile(Discard(0, 0x311).DeclareBody(8).View())); }},
        {"draw one word short", [&] { return pointer(table.OnDrawTile(Draw(3, 0, true, 0, 0).Cut(8 + 16))); }},
        {"flower short", [&] { return pointer(table.OnFlower(Flower(1, 0x501).Cut(8 + 4))); }},
        {"chow short", [&] { return pointer(table.OnChow(Chow(1, 0x331, 0x311, 0x321, 0x331).Cut(8 + 20), out)); }},
        {"pong short", [&] { return pointer(table.OnPong(Pong(1, 0x331, 0x332, 0x331, 0x333).Cut(8 + 20), out)); }},
        {"triple short", [&] { return table.OnShowTriple(Triple(0, 0x311, 0x321, 0x301).Cut(8 + 16), out) != -1; }},
        {"kong header short", [&] { return pointer(table.OnKong(Kong(1, 0x331, 0, 0, 0, 0, 0).Cut(8 + 12), out)); }},
        {"concealed kong without its codes",
         [&] { return pointer(table.OnKong(Kong(1, 0x401, kKongConcealed, 0x401, 0x402, 0x403, 0x404).Cut(8 + 28), out)); }},
        {"chair 4", [&] { return pointer(table.OnDiscardTile(Discard(4, 0x311).View())); }},
        {"chair -1", [&] { return pointer(table.OnFlower(Flower(-1, 0x501).View())); }},
        {"chair 0x80000000", [&] { return pointer(table.OnDrawTile(Draw(int(0x80000000), 0, true, 0, 0).View())); }},
        {"own tile not in the hand", [&] { return pointer(table.OnDiscardTile(Discard(0, 0x085).View())); }},
        {"invalid tile code", [&] { return pointer(table.OnDiscardTile(Discard(1, 0x999).View())); }},
        {"hidden tile code 0", [&] { return pointer(table.OnFlower(Flower(1, 0).View())); }},
        {"draw of an invalid code", [&] { return pointer(table.OnDrawTile(Draw(3, 0, true, 0, 0x3F1).View())); }},
        {"claim of a tile that is not the last discard",
         [&] { return pointer(table.OnPong(Pong(1, 0x311, 0x312, 0x311, 0x313).View(), out)); }},
        {"claim whose meld lacks the claimed tile",
         [&] { return pointer(table.OnChow(Chow(1, 0x331, 0x311, 0x321, 0x301).View(), out)); }},
        {"claim naming the claimed tile twice",
         [&] { return pointer(table.OnPong(Pong(1, 0x331, 0x331, 0x331, 0x332).View(), out)); }},
        {"claim of the own discard", [&] { return pointer(table.OnChow(Chow(0, 0x331, 0x311, 0x321, 0x331).View(), out)); }},
        {"own triple tile missing", [&] { return table.OnShowTriple(Triple(0, 0x311, 0x321, 0x301).View(), out) != -1; }},
        {"own triple naming a tile twice", [&] { return table.OnShowTriple(Triple(0, 0x311, 0x311, 0x321).View(), out) != -1; }},
        {"added kong without a pong",
         [&] { return pointer(table.OnKong(Kong(1, 0x304, kKongAdded, 0, 0, 0, 0).View(), out)); }},
        {"claimed kong with an invalid code",
         [&] { return pointer(table.OnKong(Kong(1, 0x331, 0, 0x331, 0x332, 0x333, 0x3F4).View(), out)); }},
        {"concealed kong naming a tile twice",
         [&] { return pointer(table.OnKong(Kong(2, 0x401, kKongConcealed, 0x401, 0x402, 0x401, 0x404).View(), out)); }},
        {"skip beyond the tiles left", [&] { return pointer(table.OnDrawTile(Draw(3, 0, true, 200, 0).View())); }},
    };
    // The cases run one after another on the same table. A fresh snapshot for each means that a
    // case which did alter the table does not make the later comparisons fail as well.
    for (const Case& c : cases) {
        std::vector<long> before = Snapshot();
        // A new capture per case, so a line logged by an earlier case cannot satisfy this one.
        CLogCapture log;
        EXPECT_FALSE(c.apply()) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
        std::vector<std::string> lines = log.Entries();
        ASSERT_FALSE(lines.empty()) << c.name;
        // rfind with start position 0 can match only at index 0, so this tests that the first line
        // begins with the prefix.
        EXPECT_EQ(lines.front().rfind("【CMahJongObj::", 0), 0u) << c.name << ": " << lines.front();
    }
    // The same table still takes a sound message.
    EXPECT_NE(table.OnPong(Pong(1, 0x331, 0x332, 0x331, 0x333).View(), out), nullptr);
}

// Room has to be checked before a tile moves. A handler that took the tile first and then met a
// full store would lose it from the wall, the hand or the river.
TEST_F(MalformedMessages, FullStoresRefuseBeforeTakingAnything)
{
    CLogCapture log;
    // Chair 3 holds 12 tiles: two draws fill its hand, a third is refused with the wall untouched.
    ASSERT_NE(table.OnDrawTile(Draw(3, 0, true, 0, 0).View()), nullptr);
    ASSERT_NE(table.OnDrawTile(Draw(3, 0, true, 0, 0).View()), nullptr);
    int head = table.GetWallHead();
    EXPECT_EQ(table.OnDrawTile(Draw(3, 0, true, 0, 0).View()), nullptr);
    EXPECT_EQ(table.GetWallHead(), head);
    EXPECT_EQ(Player(3).GetHandCount(), 14);

    // A full river refuses a discard; the hidden tile keeps no code.
    for (int i = Player(2).GetRiverCount(); i < kMaxRiverTiles; ++i)
        ASSERT_TRUE(Player(2).AddDiscard(table.GetTile(136 + i % 8)));
    int hand = Player(2).GetHandCount();
    // A hidden hand cannot be searched by code, so 0x021 is acceptable here and the full river is
    // what refuses it.
    EXPECT_EQ(table.OnDiscardTile(Discard(2, 0x021).View()), nullptr);
    EXPECT_EQ(Player(2).GetHandCount(), hand);
    EXPECT_EQ(Player(2).GetHandTile(hand - 1)->GetCode(), 0u);
    EXPECT_EQ(Player(2).GetRiverCount(), kMaxRiverTiles);
    EXPECT_TRUE(log.Contains("river is full"));

    // Six melds: a pong of the current discard is refused and the discard stays in the river.
    CMahjongTile* spare[3] = {table.GetTile(136), table.GetTile(137), table.GetTile(138)};
    for (int i = 0; i < kMaxMelds; ++i)
        ASSERT_EQ(Player(1).AddTriple(spare), i);
    CMahjongTile* out[3] = {};
    EXPECT_EQ(table.OnPong(Pong(1, 0x331, 0x332, 0x331, 0x333).View(), out), nullptr);
    EXPECT_EQ(Player(1).GetHandCount(), 13);
    EXPECT_EQ(Player(0).GetRiverCount(), 1);
    // Index 30 is suit 3, rank 3, from 3 * 9 + 3. The count stays at the one copy thrown in SetUp;
    // the two further copies named by the pong are not added.
    EXPECT_EQ(table.GetSeenCount(30), 1);
    EXPECT_TRUE(log.Contains("no room for another meld"));
}

TEST_F(TableTest, DrawingFromAnEmptyOrMissingWallIsRefused)
{
    CLogCapture log;
    // The code 0x001 is valid and the hand is empty, which leaves the unbroken wall as the reason
    // for the refusal.
    EXPECT_EQ(table.OnDrawTile(Draw(0, 0, true, 0, 0x001).View()), nullptr);  // never broken
    EXPECT_EQ(Player(0).GetHandCount(), 0);
    ASSERT_EQ(table.BreakWall(0, 7), 48);
    // Takes 68 tiles from each end in turn, 136 in all, after which neither end has one left.
    for (int i = 0; i < 136; ++i)
        ASSERT_NE(table.TakeWallTile(i % 2 == 0, 0), nullptr);
    EXPECT_EQ(table.OnDrawTile(Draw(1, 0, false, 0, 0).View()), nullptr);
    EXPECT_EQ(Player(1).GetHandCount(), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::TakeWallTile】"));

    // A table of three players has no chair 3.
    CTestTable three;
    // The second argument is the number of players. Chairs then run from 0 to 2, so chair 3 has to
    // be refused by the lookup, the discard and the wall break alike.
    MahJongInitParam param = MakeInitParam(0x1F, 3);
    ASSERT_EQ(three.InitInstance(&param), 1);
    three.NewHand();
    three.FillWall();
    EXPECT_EQ(three.GetSeatPlayer(3), nullptr);
    EXPECT_EQ(three.OnDiscardTile(Discard(3, 0x001).View()), nullptr);
    EXPECT_EQ(three.BreakWall(3, 2), -1);
    EXPECT_TRUE(log.Contains("no player in chair 3"));
}
