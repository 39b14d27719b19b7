// The client player: display positions, every position function per seat, arranging and hit
// testing the hand, the paint order, the game-action flights, the automatic discard, the reveal of
// hands and the rebuilding of a seat from a resync record.
#include "tests/client/game/TableTestSupport.h"
#include "tests/client/windows/ResultRecordBuilder.h"
#include "tests/rules/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The fixture puts a fresh four-player table behind the tests, with chair 0 as the user's own
// seat. A test deals tiles through the model's messages, runs the sprites until the flights have
// landed, and compares where the tiles lie with what the seat's position functions return. The
// table, the sprite list, the recorded frame calls and the table environment are shared state, so
// a test that needs tiles to move at once switches the environment's animate flag off before
// dealing.
class ClientPlayerTest : public CTableEnvTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since MakeTable below already uses the sprite list and the
        // table environment. A failed assertion here ends the set-up and gtest then skips the test
        // body, so no test runs on a half-built table.
        CTableEnvTest::SetUp();
        ASSERT_EQ(getcwd(m_previous, sizeof(m_previous)) != nullptr, true);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        MakeTable(4);
    }
    void TearDown() override
    {
        CTableEnvTest::TearDown();
        // The working directory belongs to the whole process, so it has to be put back for the
        // tests that follow. m_dir is destroyed with the fixture, after this, when the process no
        // longer stands in that directory.
        ASSERT_EQ(chdir(m_previous), 0);
    }
    // Replaces the current table, so a test can call it again to change the number of players or
    // to start a case without the tiles of the one before. Pointers to tiles and players of the
    // earlier table are invalid afterwards.
    void MakeTable(int players, LONG mode = 0)
    {
        // Animations left over from the old table go before the table itself does, so that none
        // stays in the list for a tile that no longer exists.
        sprites.Remove(ANIM_ALL);
        table = std::make_unique<CTableModel>();
        MahJongInitParam param = MakeInitParam(0x1F, players);
        param.gameMode = mode;
        ASSERT_EQ(table->InitInstance(&param), 1);
        table->NewHand();
        table->SetBanker(0);
        // Seventeen stacks of two are 34 tiles a seat, 136 with four players. The counts are set
        // before the wall is filled, and the wall's positions are worked out from them as well.
        for (int chair = 0; chair < players; ++chair)
            table->GetPlayer(chair)->SetStackCount(17);
        table->FillWall();
        table->BreakWall(0, 1);
        // Chair 0 is made the user's seat in three places: the player's flag, the environment's
        // ownChair and the display positions. They have to agree. With chair 0 as the user it
        // lands on display position 3, which is why many tests pass 3 to GetHandTilePos for its
        // tiles.
        table->GetPlayer(0)->SetOwnSeat(true);
        TheTableEnv().ownChair = 0;
        table->AssignDisplayPositions(0);
    }
    CMahjongClientPlayer& P(int chair) { return *table->ClientPlayer(chair); }
    // Deals codes through the model's draw message (hidden seats get code 0).
    void Deal(int chair, std::initializer_list<TileCode> codes)
    {
        // Going through the message rather than filling the hand directly starts the same flight
        // and bookkeeping as in play, so callers follow a deal with RunAll when they need the
        // tiles landed. A failed draw returns from this helper, not from the calling test.
        for (TileCode code : codes)
            ASSERT_NE(table->OnDrawTile(TableTest::Draw(chair, 0, true, 0, code).View()), nullptr);
    }
    // Compares the whole code, so 0x021 and 0x022, two copies of one kind, are different tiles
    // here. Gives null when no tile of the table carries the code, as with a hidden tile whose
    // code is 0.
    CMahjongClientTile* Tile(TileCode code)
    {
        for (int i = 0; i < kMaxTiles; ++i)
            if (table->ClientTile(i) != nullptr && table->ClientTile(i)->GetCode() == code)
                return table->ClientTile(i);
        return nullptr;
    }

    std::unique_ptr<CTableModel> table;

private:
    CTempDir m_dir;
    char m_previous[4096] = {};
};

TEST_F(ClientPlayerTest, DisplayPositionsForTwoThreeAndFourPlayers)
{
    // The table is indexed by how many turns a seat comes after the user, not by chair, because a
    // chair's turn position need not equal its number.
    struct Case {
        int players;
        int positions[4];  // by turn position, the user at turn position 0
    };
    const Case cases[] = {{2, {3, 1}}, {3, {3, 2, 0}}, {4, {3, 2, 1, 0}}};
    for (const Case& c : cases) {
        MakeTable(c.players);
        for (int chair = 0; chair < c.players; ++chair) {
            CMahjongClientPlayer& p = P(chair);
            // The argument is the user's turn position, from which the seat works out its own
            // place on the screen. SetDisplayPositionRaw, used in later tests, stores a place
            // directly.
            p.SetDisplayPosition(P(0).GetTurnPosition());
            // The index is the seat's distance in turns from the user: a positive difference is
            // used as it is, a negative one wraps by the player count. With four players, the user
            // at turn 2 and the seat at turn 0, it is (0 - 2 + 4) % 4 = 2, so position 1 is
            // expected.
            EXPECT_EQ(p.GetDisplayPosition(), c.positions[P(0).GetTurnPosition() - p.GetTurnPosition() < 0
                                                               ? p.GetTurnPosition() - P(0).GetTurnPosition()
                                                               : (p.GetTurnPosition() - P(0).GetTurnPosition() +
                                                                  c.players) % c.players])
                << c.players << " players, chair " << chair;
        }
    }
    MakeTable(3);
    for (int chair = 0; chair < 3; ++chair)
        EXPECT_NE(P(chair).GetDisplayPosition(), 1) << "the top seat stays empty with three players";
    MakeTable(2);
    EXPECT_EQ(P(1).GetDisplayPosition(), 1) << "the opponent sits at the top";
}

// Slot 13 is the start of the row and slot 0 the place of the drawn tile, so a tile stands 13 -
// slot steps from the origin. Seat 0 runs down, seat 1 to the left, seat 2 up and seat 3 to the
// right.
TEST_F(ClientPlayerTest, HandSlotPositionsPerSeat)
{
    struct Case {
        int p, slot, x, y;
    };
    // Hand origins (100 + 10p, 500 + 10p); standing sizes: sides 22 x 40 depth 16, top 26 wide,
    // own 36 wide. s = 14 - slot - 1.
    const Case cases[] = {
        {0, 13, 100, 510},          {0, 1, 100, 500 + 12 * 16 + 10}, {0, 0, 100, 500 + 13 * 16 + 15},
        {1, 13, 110, 510},          {1, 1, 110 - 12 * 25, 510},      {1, 0, 110 - 13 * 25 - 5, 510},
        {2, 13, 120, 520 - 10},     {2, 0, 120, 520 - 13 * 16 - 15}, {3, 13, 130, 530},
        {3, 1, 130 + 12 * 35, 530}, {3, 0, 130 + 13 * 35 + 5, 530},
    };
    for (const Case& c : cases) {
        P(0).SetDisplayPositionRaw(c.p);
        int x = 0, y = 0;
        EXPECT_TRUE(P(0).GetHandTilePos(c.slot, &x, &y, c.p));
        EXPECT_EQ(x, c.x) << "seat " << c.p << " slot " << c.slot;
        EXPECT_EQ(y, c.y) << "seat " << c.p << " slot " << c.slot;
    }
    // Starting from 1 gives the next check a meaning: a refused slot clears the outputs instead of
    // leaving the caller's old values in them.
    int x = 1, y = 1;
    EXPECT_FALSE(P(0).GetHandTilePos(14, &x, &y, 3));
    EXPECT_EQ(x + y, 0);
    EXPECT_FALSE(P(0).GetHandTilePos(-1, &x, &y, 3));
}

TEST_F(ClientPlayerTest, MeldPositionsPerSeat)
{
    struct Case {
        int p, k, meld, x, y;
    };
    // Meld origins (200 + 10p, 300 + 10p); lying: sides 38 x 34 depth 8, top/bottom 36 x 50 depth 9.
    const Case cases[] = {
        {0, 0, 0, 200, 300},          {0, 2, 1, 200, 300 + (102 + 3 - 16) + 2 * 26}, {0, 3, 0, 200, 300 + 34 - 16},
        {1, 0, 0, 210 + 72, 310},     {1, 2, 1, 210 - 3 * 37, 310},                  {1, 3, 0, 210 + 36, 310 - 9},
        {2, 0, 0, 220, 320 + 52},     {2, 2, 1, 220, 320 - 89},                      {2, 3, 1, 220, 320 - 89 + 18},
        {3, 1, 0, 230 + 36, 330},     {3, 0, 2, 230 + 2 * 113, 330},                 {3, 3, 1, 230 + 113 + 36, 330 - 9},
    };
    for (const Case& c : cases) {
        P(0).SetDisplayPositionRaw(c.p);
        int x = 0, y = 0;
        EXPECT_TRUE(P(0).GetMeldTilePos(c.k, &x, &y, c.meld));
        EXPECT_EQ(x, c.x) << "seat " << c.p << " tile " << c.k << " meld " << c.meld;
        EXPECT_EQ(y, c.y) << "seat " << c.p << " tile " << c.k << " meld " << c.meld;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(P(0).GetMeldTilePos(4, &x, &y, 0));
    // The refused meld is -2 and not -1, because -1 is a valid argument: the test of the revealed
    // hands uses it to find the row they lie in.
    EXPECT_FALSE(P(0).GetMeldTilePos(0, &x, &y, -2));
}

TEST_F(ClientPlayerTest, RiverPositionsPerSeatAndOverflow)
{
    struct Case {
        int p, n, x, y;
    };
    // River rectangle (300, 200, 600, 400); river tiles: sides 38 x 34 depth 8, others 28 x 40 depth 10.
    const Case cases[] = {
        {0, 0, 300, 200}, {0, 8, 300 + 38, 200 + 26},  {1, 0, 572, 200},      {1, 12, 544, 230},
        {2, 0, 562, 374}, {2, 9, 524, 400 - 26 * 3},   {3, 0, 300, 370},      {3, 11, 300, 340},
    };
    for (const Case& c : cases) {
        P(0).SetDisplayPositionRaw(c.p);
        // The sides get three lines of seven, the top and bottom two lines of eleven. The grid has
        // to be set along with the position, since the same discard number falls in another cell
        // under another grid.
        P(0).SetRiverGrid(c.p == 0 || c.p == 2 ? 7 : 11, c.p == 0 || c.p == 2 ? 3 : 2);
        int x = 0, y = 0;
        EXPECT_TRUE(P(0).GetRiverTilePos(c.n, &x, &y));
        EXPECT_EQ(x, c.x) << "seat " << c.p << " discard " << c.n;
        EXPECT_EQ(y, c.y) << "seat " << c.p << " discard " << c.n;
    }
    // Discard 22 of a side seat lies over discard 1, shifted up by the depth.
    P(0).SetDisplayPositionRaw(0);
    // Seven by three is 21 cells, so discard 22 comes back to cell 22 - 21 = 1 in a second layer.
    P(0).SetRiverGrid(7, 3);
    int x1 = 0, y1 = 0, x22 = 0, y22 = 0;
    P(0).GetRiverTilePos(1, &x1, &y1);
    P(0).GetRiverTilePos(22, &x22, &y22);
    EXPECT_EQ(x22, x1);
    EXPECT_EQ(y22, y1 - 8);
    EXPECT_FALSE(P(0).GetRiverTilePos(-1, &x1, &y1));
}

TEST_F(ClientPlayerTest, WallStacksAndTheirAnimationSteps)
{
    // Wall origin (50, 60); wall tiles: sides step 28 - 6 = 22 and lift 6, top/bottom step 22, lift 9.
    CMahjongClientPlayer& p = P(0);
    // The stack count matters to the positions below: seats 0 and 3 count their stacks from the
    // far end, so stack 0 of five stands 4 * 22 = 88 pixels from the origin, while seats 1 and 2
    // count from the origin itself.
    p.SetStackCount(5);
    struct Case {
        int pos, stack;
        bool upper;
        int x, y;
    };
    const Case cases[] = {{0, 0, false, 50, 60 + 4 * 22}, {0, 4, true, 50, 60 - 6}, {1, 1, false, 72, 60},
                          {2, 2, true, 50, 60 + 44 - 6},  {3, 0, true, 50 + 88, 60 - 9}};
    for (const Case& c : cases) {
        p.SetDisplayPositionRaw(c.pos);
        POINT pt{};
        p.GetWallTilePos(&pt, c.stack, c.upper);
        EXPECT_EQ(pt.x, c.x) << c.pos << "/" << c.stack;
        EXPECT_EQ(pt.y, c.y) << c.pos << "/" << c.stack;
    }
    // The range grows from the middle: step 1 of 2 of five stacks covers stacks 1-3, 80 pixels out.
    p.SetDisplayPositionRaw(3);
    CMahjongClientTile* from[10] = {};
    CMahjongClientTile* to[10] = {};
    // Ten tiles make the five stacks: stack s takes entries 2s and 2s + 1, the even one being the
    // upper tile.
    for (int i = 0; i < 10; ++i)
        from[i] = table->ClientTile(i);
    // Stacks 1 to 3 are entries 2 to 7. Entries outside that range stay null in the output, so the
    // nudges below are handed just the tiles that were placed.
    p.PlaceWallRange(1, 2, from, to);
    EXPECT_EQ(to[0], nullptr);
    EXPECT_EQ(to[2], from[2]);
    EXPECT_EQ(to[7], from[7]);
    EXPECT_EQ(to[8], nullptr);
    POINT pt{};
    p.GetWallTilePos(&pt, 1, true);
    EXPECT_EQ(from[2]->Y(), pt.y + 80);
    EXPECT_EQ(from[2]->GetView(), 15);
    // Eight nudges bring it back.
    for (int step = 1; step <= 8; ++step)
        p.NudgeWall(step, to);
    EXPECT_EQ(from[2]->Y(), pt.y);
}

TEST_F(ClientPlayerTest, ArrangeHandOfThirteenLeavesTheDrawnSlotEmpty)
{
    // With animation off the tiles take their places directly, so the positions read below are
    // final ones and not a point on a flight.
    TheTableEnv().animate = false;
    Deal(0, {0x161, 0x011, 0x221, 0x031, 0x101, 0x041, 0x301, 0x051, 0x061, 0x071, 0x081, 0x121, 0x131});
    RunAll();
    P(0).ArrangeHand(false, true);
    ASSERT_EQ(P(0).GetHandCount(), 13);
    EXPECT_EQ(P(0).HandTile(0)->GetCode(), 0x011u) << "sorted by code";
    EXPECT_EQ(P(0).HandTile(12)->GetCode(), 0x301u);
    // The last tile at slot 1, the first at slot 13.
    int x = 0, y = 0;
    // Tile i of thirteen stands in slot 13 - i, which leaves slot 0 free for the next draw.
    P(0).GetHandTilePos(1, &x, &y, 3);
    EXPECT_EQ(P(0).HandTile(12)->X(), x);
    P(0).GetHandTilePos(13, &x, &y, 3);
    EXPECT_EQ(P(0).HandTile(0)->X(), x);
    EXPECT_EQ(P(0).HandTile(0)->GetView(), 3);
    // The 14th fills slot 0, five pixels beyond the row's step.
    Deal(0, {0x111});
    RunAll();
    CMahjongClientTile* drawn = P(0).HandTile(13);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetCode(), 0x111u);
    EXPECT_EQ(drawn->X() - P(0).HandTile(12)->X(), 35 + 5);
    // The second argument is what decides about the drawn tile: false sorts around it and leaves
    // it in its own slot, true sorts it in with the others.
    P(0).ArrangeHand(false, false);
    EXPECT_EQ(P(0).HandTile(13), drawn) << "without sortAll the drawn tile stays last";
    P(0).ArrangeHand(false, true);
    EXPECT_EQ(P(0).HandTile(8), drawn) << "sortAll puts it in order";
    // Slot 0 goes to whichever tile is last, so after the full sort 0x301 stands apart by 35 + 5 =
    // 40 pixels, although it was not the tile drawn.
    EXPECT_EQ(P(0).HandTile(13)->X(), P(0).HandTile(12)->X() + 40);
}

TEST_F(ClientPlayerTest, AnimatedArrangeReturnsTheLongestMove)
{
    TheTableEnv().animate = false;
    // The lowest code is dealt last, so it lies in the drawn slot and has to cross the whole row
    // when the hand is sorted.
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x141, 0x101, 0x111, 0x121, 0x131, 0x001});
    RunAll();
    // Animation comes on after the deal has landed, so the time returned below is that of the sort
    // and not of a draw flight. ArrangeHand(false, false) first brings the hand into a settled row
    // with 0x001 still last.
    TheTableEnv().animate = true;
    P(0).ArrangeHand(false, false);
    const DWORD longest = P(0).ArrangeHand(true, true);
    EXPECT_EQ(longest, 100u) << "the drawn tile hops over the row (sort: 10 frames of 10 ms)";
    RunAll();
    EXPECT_EQ(P(0).HandTile(0)->GetCode(), 0x001u);
    int x = 0, y = 0;
    P(0).GetHandTilePos(13, &x, &y, 3);
    EXPECT_EQ(P(0).HandTile(0)->X(), x);
    EXPECT_EQ(P(0).HandTile(0)->Y(), y);
}

TEST_F(ClientPlayerTest, HitTestFindsLiftedTilesButNeverWildcards)
{
    TheTableEnv().animate = false;
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x141, 0x101, 0x111, 0x121, 0x131});
    RunAll();
    P(0).ArrangeHand(false, true);
    CMahjongClientTile* t = P(0).HandTile(4);
    // A point inside the standing tile hits it, and one 10 pixels above misses. The same height is
    // tried again once the tile is lifted, when it has to hit.
    EXPECT_EQ(P(0).HitTest(t->X() + 5, t->Y() + 5), t);
    EXPECT_EQ(P(0).HitTest(t->X() + 5, t->Y() - 10), nullptr);
    t->Lift(true);
    RunAll();
    EXPECT_EQ(P(0).HitTest(t->X() + 5, theme.m_ptHand[3].y - 10), t) << "10 pixels above the row";
    EXPECT_EQ(P(0).HitTest(t->X() + 5, theme.m_ptHand[3].y - 17), nullptr) << "above the strip";
    // The wildcard is set without a copy digit, so 0x050 covers 0x051. That is the very tile hit
    // above, the fifth of the sorted hand, so it is the wildcard rule that turns the hit away.
    table->SetWildcardCode(0x050);
    CMahjongClientTile* wild = Tile(0x051);
    EXPECT_EQ(P(0).HitTest(wild->X() + 5, wild->Y() + 5), nullptr);
    EXPECT_EQ(P(1).HitTest(t->X() + 5, t->Y() + 5), nullptr) << "an empty hand";
}

TEST_F(ClientPlayerTest, MoveTileToDrawnSlot)
{
    TheTableEnv().animate = false;
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x201, 0x101, 0x111, 0x121, 0x131, 0x141});
    RunAll();
    P(0).ArrangeHand(false, true);
    std::vector<CMahjongClientTile*> before;
    // The hand is remembered by tile and not by code, so even two tiles changing places would
    // show.
    for (int i = 0; i < 14; ++i)
        before.push_back(P(0).HandTile(i));
    P(0).MoveTileToDrawnSlot(0x555);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(P(0).HandTile(i), before[size_t(i)]) << "a code not in the hand changes nothing";
    // 0x10051 cut to its low 16 bits is 0x0051, a tile in the hand. It goes to the last index and
    // slot 0, and the former last tile, 0x201, moves up to slot 1.
    P(0).MoveTileToDrawnSlot(0x10051);  // the low 16 bits count
    EXPECT_EQ(P(0).HandTile(13)->GetCode(), 0x051u);
    EXPECT_EQ(P(0).GetDrawnTile(), P(0).HandTile(13));
    int x = 0, y = 0;
    P(0).GetHandTilePos(0, &x, &y, 3);
    EXPECT_EQ(P(0).HandTile(13)->X(), x);
    P(0).GetHandTilePos(1, &x, &y, 3);
    EXPECT_EQ(P(0).HandTile(12)->X(), x) << "the tiles after it close up";
}

TEST_F(ClientPlayerTest, PaintOrderPerSeat)
{
    TheTableEnv().animate = false;
    CMahjongClientPlayer& p = P(0);
    Deal(0, {0x011, 0x012, 0x013, 0x014, 0x021, 0x022, 0x023, 0x031, 0x032, 0x033, 0x041, 0x042, 0x043, 0x051});
    RunAll();
    // One pong, one concealed kong, two discards.
    CMahjongTile* pong[3] = {Tile(0x021), Tile(0x022), Tile(0x023)};
    CMahjongTile* kong[4] = {Tile(0x011), Tile(0x012), Tile(0x013), Tile(0x014)};
    // The melds and discards are put in their stores directly, without a table message, so the
    // tiles have to be taken out of the hand here too. That leaves 14 - 3 - 4 - 2 = 5 standing.
    p.AddMeld(kMeldPong, pong, 3);
    p.AddMeld(kMeldConcealedKong, kong, 4);
    for (CMahjongTile* t : pong)
        p.RemoveHandTile(t);
    for (CMahjongTile* t : kong)
        p.RemoveHandTile(t);
    p.AddDiscard(Tile(0x031));
    p.AddDiscard(Tile(0x032));
    p.RemoveHandTile(Tile(0x031));
    p.RemoveHandTile(Tile(0x032));
    for (int pos : {3, 1}) {
        p.SetDisplayPositionRaw(pos);
        CMahjongClientTile* order[64];
        int n = 0;
        p.CollectPaintOrder(order, 64, &n);
        std::vector<TileCode> codes;
        for (int i = 0; i < n; ++i)
            codes.push_back(order[i]->GetCode());
        // Both orders run from left to right on the screen, so that overlapping tiles cover each
        // other properly. The bottom seat grows to the right and keeps its stored order, while the
        // top seat grows to the left and is read backwards: last meld first, each meld and the
        // hand from its end. The fourth kong tile still follows its three, because it lies on
        // them.
        if (pos == 3)
            EXPECT_EQ(codes, (std::vector<TileCode>{0x031, 0x032, 0x021, 0x022, 0x023, 0x011, 0x012, 0x013, 0x014,
                                                    0x033, 0x041, 0x042, 0x043, 0x051}));
        else
            EXPECT_EQ(codes, (std::vector<TileCode>{0x031, 0x032, 0x013, 0x012, 0x011, 0x014, 0x023, 0x022, 0x021,
                                                    0x051, 0x043, 0x042, 0x041, 0x033}));
    }
    // A tile in flight is left to the canvas.
    TheTableEnv().animate = true;
    // No sprite update follows, so the tile is still in flight when the order is collected: 14 - 1
    // = 13 tiles.
    Tile(0x051)->MoveTo(0, 0, 0);
    CMahjongClientTile* order[64];
    int n = 0;
    p.CollectPaintOrder(order, 64, &n);
    EXPECT_EQ(n, 13);
}

TEST_F(ClientPlayerTest, DrawDiscardAndCloseUpFlights)
{
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x201, 0x101, 0x111, 0x121, 0x131});
    RunAll();
    P(0).ArrangeHand(false, true);
    frame.calls.clear();
    CMahjongTile* drawn = table->OnDrawTile(TableTest::Draw(0, 0, true, 0, 0x141).View());
    ASSERT_NE(drawn, nullptr);
    // Input goes off when the draw starts and on again after the landing, so the user cannot act
    // on a tile that is still on its way.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"input off"}));
    RunAll();
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"input off", "voice 5 14", "input on"}));
    int x = 0, y = 0;
    P(0).GetHandTilePos(0, &x, &y, 3);
    EXPECT_EQ(static_cast<CMahjongClientTile*>(drawn)->X(), x);
    // Discarding a hand tile (not the drawn one): the river flight, then the close-up.
    frame.calls.clear();
    CMahjongTile* gone = table->OnDiscardTile(TableTest::Discard(0, 0x051).View());
    ASSERT_NE(gone, nullptr);
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].rfind("pause ", 0), 0u);
    EXPECT_EQ(sprites.GetCount(), 2) << "the flight and the waiting close-up";
    RunAll();
    P(0).GetRiverTilePos(0, &x, &y);
    EXPECT_EQ(static_cast<CMahjongClientTile*>(gone)->X(), x);
    EXPECT_EQ(static_cast<CMahjongClientTile*>(gone)->GetView(), 19);
    P(0).GetHandTilePos(1, &x, &y, 3);
    // The drawn 0x141 has gone into the row, which leaves 0x201 as the last of the thirteen, in
    // slot 1. Slot 0 is empty again for the next draw.
    EXPECT_EQ(P(0).HandTile(12)->X(), x) << "closed up: the drawn tile sorted into the row";
    // Discarding the drawn tile: no close-up.
    table->OnDrawTile(TableTest::Draw(0, 0, true, 0, 0x142).View());
    RunAll();
    table->OnDiscardTile(TableTest::Discard(0, 0x142).View());
    // Taking the drawn tile away leaves no gap in the row, so the single sprite is the river
    // flight.
    EXPECT_EQ(sprites.GetCount(), 1);
}

// The next seat pongs the discard before its flight has landed (a loaded machine's render thread
// lags behind the pause the discard asked for): the discard still speaks, and its close-up of the
// hand still ends, so the hand closes up instead of keeping the old drawn tile apart beside a gap.
TEST_F(ClientPlayerTest, ADiscardPongedWhileItFliesStillClosesUpTheHand)
{
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x201, 0x101, 0x111, 0x121, 0x131});
    // Chair 1 needs two more copies of the kind about to be discarded, 0x052 and 0x053, to pong
    // 0x051. The third tile stays in its hand.
    Deal(1, {0x052, 0x053, 0x301});
    RunAll();
    P(0).ArrangeHand(false, true);
    ASSERT_NE(table->OnDrawTile(TableTest::Draw(0, 0, true, 0, 0x141).View()), nullptr);
    RunAll();
    frame.calls.clear();
    auto* gone = static_cast<CMahjongClientTile*>(table->OnDiscardTile(TableTest::Discard(0, 0x051).View()));
    ASSERT_NE(gone, nullptr);
    // One short step starts the flight without finishing it. The assertion after it guards the
    // premise: had the tile already landed, the test would pass without trying the interrupted
    // case.
    sprites.Update(10);
    ASSERT_TRUE(gone->IsAnimating()) << "still in flight";
    CMahjongTile* meld[3] = {};
    ASSERT_NE(table->OnPong(CTestMessage(0xB01A, {1, 0, 0x051, 0x051, 0x052, 0x053}).View(), meld), nullptr);
    RunAll();
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "voice 5 15"), 1) << "the discard's voice";
    EXPECT_EQ(sprites.GetCount(), 0) << "no close-up left waiting";
    // Closed up: each of the 13 tiles in its place in the row, the drawn one sorted in.
    ASSERT_EQ(P(0).GetHandCount(), 13);
    int x = 0, y = 0;
    // Thirteen tiles with slot 0 empty: tile i belongs in slot 13 - i. A missed close-up would
    // leave a gap where 0x051 stood and the drawn tile in slot 0.
    for (int i = 0; i < 13; ++i) {
        P(0).GetHandTilePos(13 - i, &x, &y, 3);
        EXPECT_EQ(P(0).HandTile(i)->X(), x) << i;
    }
    P(1).GetMeldTilePos(0, &x, &y, 0);
    EXPECT_EQ(gone->X(), x) << "the ponged tile lies in the meld";
}

TEST_F(ClientPlayerTest, KongFaceRules)
{
    TheTableEnv().animate = false;
    const TileCode own[] = {0x011, 0x012, 0x013, 0x014};
    Deal(0, {0x011, 0x012, 0x013, 0x014, 0x021});
    // Chair 1's tiles are hidden and carry code 0, so the kong message has to supply the four
    // codes for its meld.
    Deal(1, {0, 0, 0, 0, 0});
    RunAll();
    ASSERT_NE(table->OnKong(TableTest::Kong(0, 0x014, kKongConcealed, own[0], own[1], own[2], own[3]).View(),
                            std::array<CMahjongTile*, 4>{}.data()),
              nullptr);
    ASSERT_NE(table->OnKong(TableTest::Kong(1, 0x034, kKongConcealed, 0x031, 0x032, 0x033, 0x034).View(),
                            std::array<CMahjongTile*, 4>{}.data()),
              nullptr);
    RunAll();
    const int p0 = P(0).GetDisplayPosition(), p1 = P(1).GetDisplayPosition();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(P(0).MeldTile(0, k)->GetView(), 8 + p0) << k;
    EXPECT_EQ(P(0).MeldTile(0, 3)->GetView(), 4 + p0) << "the user's own fourth tile lies face up";
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(P(1).MeldTile(0, k)->GetView(), 8 + p1) << "another seat's concealed kong: " << k;
}

TEST_F(ClientPlayerTest, AddedKongMovesThePongsMarker)
{
    TheTableEnv().animate = false;
    Deal(1, {0x021, 0x022, 0x023});
    RunAll();
    CMahjongTile* pong[3] = {Tile(0x021), Tile(0x022), Tile(0x023)};
    CMahjongTile* claimed = table->GetTile(100);
    claimed->SetCode(0x024);
    // One of the three tiles is set aside, because the claimed tile takes its place in the pong.
    // It comes back to the hand below as the tile that turns the pong into a kong.
    P(1).RemoveHandTile(pong[0]);
    ASSERT_GE(P(1).Pong(claimed, std::array<CMahjongTile*, 3>{claimed, pong[1], pong[2]}.data(), 0), 0);
    CMahjongClientTile* middle = P(1).MeldTile(0, 1);
    // The mark holds the display position of the seat the tile was claimed from, not its chair
    // number.
    EXPECT_EQ(middle->m_nSourceMark, P(0).GetDisplayPosition());
    P(1).AddHandTile(pong[0]);
    pong[0]->SetCode(0x022 + 2);
    CMahjongTile* added[1] = {pong[0]};
    ASSERT_GE(P(1).Kong(pong[0], added, 1, 0), 0);
    RunAll();
    // The fourth tile lies over the middle one, so the mark moves onto it and the middle tile goes
    // back to -1, no mark.
    EXPECT_EQ(middle->m_nSourceMark, -1);
    EXPECT_EQ(P(1).MeldTile(0, 3)->m_nSourceMark, P(0).GetDisplayPosition());
    int x = 0, y = 0;
    P(1).GetMeldTilePos(3, &x, &y, 0);
    EXPECT_EQ(P(1).MeldTile(0, 3)->X(), x);
    EXPECT_EQ(P(1).MeldTile(0, 3)->GetView(), 4 + P(1).GetDisplayPosition());
}

TEST_F(ClientPlayerTest, ChooseDiscardTable)
{
    struct Case {
        std::vector<TileCode> hand;
        TileCode expected;  // 0: none
    };
    // Hands that get a choice hold 5 or 14 tiles, three times some number plus two. Among equal
    // scores the later tile wins: in the first hand 0x141, 0x261 and 0x301 stand level, and 0x301
    // goes. In the third, 0x081 is six kinds away from its nearest neighbour 0x021.
    const Case cases[] = {
        // Two equal suit-0 ones score 501 each, the lone five, seven and wind 1000; the wind is last.
        {{0x001, 0x002, 0x141, 0x261, 0x301}, 0x301},
        {{0x001, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x001 + 2, 0x002 + 0x10, 0x301, 0x302, 0x401},
         0x401},
        // Close sequences stay; the tile far from its neighbours goes.
        {{0x001, 0x011, 0x021, 0x081, 0x002}, 0x081},
        // 13 tiles: no choice.
        {{0x001, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x101, 0x111, 0x121, 0x131}, 0},
    };
    TheTableEnv().animate = false;
    for (const Case& c : cases) {
        MakeTable(4);
        for (TileCode code : c.hand)
            Deal(0, {code});
        RunAll();
        CMahjongClientTile* chosen = P(0).ChooseDiscard();
        if (c.expected == 0)
            EXPECT_EQ(chosen, nullptr);
        else
            EXPECT_TRUE(chosen != nullptr && chosen->GetCode() == c.expected)
                << (chosen ? chosen->GetCode() : 0) << " expected " << c.expected;
    }
    // Wildcards never go; a hidden seat gives none.
    MakeTable(4);
    // The wildcard is set on the new table, since MakeTable has just replaced the old one. With
    // 0x301 ruled out, the choice falls on the last of the remaining equals, 0x261.
    table->SetWildcardCode(0x300);
    Deal(0, {0x001, 0x002, 0x141, 0x261, 0x301});
    RunAll();
    EXPECT_EQ(P(0).ChooseDiscard()->GetCode(), 0x261u);
    Deal(1, {0, 0});
    EXPECT_EQ(P(1).ChooseDiscard(), nullptr);
}

TEST_F(ClientPlayerTest, MarkTiles)
{
    TheTableEnv().animate = false;
    Deal(0, {0x011, 0x021, 0x031});
    RunAll();
    const TileCode two[] = {0x021, 0x031};
    // The tiles listed stay enabled and the others are disabled. The result is 1 when the listed
    // codes were found in the hand and 0 when one is missing.
    EXPECT_EQ(P(0).MarkTiles(two, 2), 1);
    EXPECT_EQ(P(0).HandTile(0)->m_bEnabled, 0);
    EXPECT_EQ(P(0).HandTile(1)->m_bEnabled, 1);
    const TileCode missing[] = {0x021, 0x099};
    EXPECT_EQ(P(0).MarkTiles(missing, 2), 0);
    // An empty list counts as no restriction: it succeeds and enables 0x011 again, which the first
    // call had disabled.
    EXPECT_EQ(P(0).MarkTiles(nullptr, 0), 1);
    EXPECT_EQ(P(0).HandTile(0)->m_bEnabled, 1);
    EXPECT_EQ(P(2).MarkTiles(two, 2), 0) << "an empty hand";
}

// A game-information record of 0x8D4 bytes with chair 1's river, two melds and a flower, and the
// user's (chair 0) hand.
class CGameInfoRecord {
public:
    // Fields a test does not set read as 0, so counts left out mean an empty store.
    CGameInfoRecord() : bytes(0x8D4, 0) {}
    // Writes four bytes at a byte offset into the record, so an offset may be at most 0x8D4 - 4 =
    // 0x8D0. Copying the bytes avoids any demand on their alignment.
    void Set(size_t offset, LONG value) { std::memcpy(bytes.data() + offset, &value, 4); }
    std::vector<BYTE> bytes;
};

TEST_F(ClientPlayerTest, RestoreFromGameInfo)
{
    TheTableEnv().animate = false;
    CGameInfoRecord r;
    const size_t c = 1;
    r.Set(0x8C4 + 4 * c, 1);       // shown tiles
    r.Set(0x5C + 4 * c, 0x20);     // status bits
    r.Set(0x6C + 4 * c, 1);        // claim state
    r.Set(0xA0 + 4 * c, 7);        // hidden hand tiles
    r.Set(0x450 + 4 * c, 3);       // discards
    // Each chair has 0xC0 bytes of discards, room for 48 codes. These three are 0x201, 0x211 and
    // 0x221.
    for (int i = 0; i < 3; ++i)
        r.Set(0x460 + 0xC0 * c + 4 * size_t(i), LONG(0x201 + 0x10 * i));
    r.Set(0x830 + 4 * c, 1);       // discards up to 1 not selectable
    r.Set(0x100 + 4 * c, 2);       // melds: a pong from chair 2, an exposed kong from chair 3
    // A meld takes 52 bytes: four tiles of 12 bytes each, then its kind at offset 48. Four melds
    // make the 0xD0 bytes of a chair. The kong's fourth tile is therefore at 3 * 12 = 36.
    const size_t m0 = 0x110 + 0xD0 * c, m1 = m0 + 52;
    for (int k = 0; k < 3; ++k) {
        r.Set(m0 + 12 * size_t(k), LONG(0x101 + k));
        r.Set(m1 + 12 * size_t(k), LONG(0x141 + k));
    }
    r.Set(m0 + 48, kMeldPong);
    r.Set(m1 + 36, 0x144);
    r.Set(m1 + 48, kMeldExposedKong);
    // For each meld, eight bytes hold the code of the claimed tile and the chair it came from. The
    // restore turns that chair into the display position kept as the tile's mark.
    r.Set(0x840 + 0x20 * c, 0x102);
    r.Set(0x840 + 0x20 * c + 4, 2);
    r.Set(0x840 + 0x20 * c + 8, 0x144);
    r.Set(0x840 + 0x20 * c + 12, 3);
    r.Set(0x760 + 4 * c, 1);
    r.Set(0x770 + 0x20 * c, 0x501);
    r.Set(0x7F0 + 4 * c, -40);
    r.Set(0x800 + 4 * c, 2);
    r.Set(0x8C0, 5);               // banker counter (chair 0 is the banker)
    // Out-of-range counts of chair 0 are bounded by the stores they fill.
    r.Set(0xA0, 13);
    // Thirteen different codes, not in sorted order: i = 0 gives 0x081, i = 8 gives 0x001, i = 9
    // starts the second copies with 0x082 and i = 12 gives 0x052.
    for (int i = 0; i < 13; ++i)
        r.Set(0xB0 + 4 * size_t(i), LONG(0x001 + 0x10 * (8 - i % 9) + i / 9));
    // The counts miss their range on both sides: 1000 discards and 99 melds go beyond what the
    // record and the player hold, and -3 flowers must come out as none.
    r.Set(0x450, 1000);
    r.Set(0x100, 99);
    r.Set(0x760, -3);

    ASSERT_TRUE(P(1).RestoreFromGameInfo(r.bytes.data(), r.bytes.size(), 0));
    CMahjongClientPlayer& p = P(1);
    const int pos = p.GetDisplayPosition();
    EXPECT_EQ(p.GetShownCount(), 1);
    EXPECT_EQ(p.GetStatus(), 0x20u);
    EXPECT_EQ(p.GetHandCount(), 7);
    EXPECT_EQ(p.HandTile(0)->GetView(), pos);
    EXPECT_EQ(p.HandTile(0)->GetCode(), 0u);
    ASSERT_EQ(p.GetRiverCount(), 3);
    EXPECT_EQ(p.RiverTile(2)->GetCode(), 0x221u);
    EXPECT_EQ(p.RiverTile(2)->GetView(), 16 + pos);
    // The record's last unselectable discard is index 1, so the boundary lies between these two
    // tiles.
    EXPECT_EQ(p.RiverTile(1)->m_bEnabled, 0);
    EXPECT_EQ(p.RiverTile(2)->m_bEnabled, 1);
    ASSERT_EQ(p.GetMeldCount(), 2);
    EXPECT_EQ(p.MeldTile(0, 1)->m_nSourceMark, P(2).GetDisplayPosition()) << "pong: the middle tile";
    EXPECT_EQ(p.MeldTile(1, 3)->GetCode(), 0x144u);
    EXPECT_EQ(p.MeldTile(1, 3)->GetView(), 4 + pos);
    EXPECT_EQ(p.MeldTile(1, 3)->m_nSourceMark, P(3).GetDisplayPosition());
    int x = 0, y = 0;
    p.GetMeldTilePos(3, &x, &y, 1);
    EXPECT_EQ(p.MeldTile(1, 3)->X(), x);
    ASSERT_EQ(p.GetFlowerCount(), 1);
    EXPECT_EQ(p.GetScore(), -40);
    EXPECT_EQ(p.GetWins(), 2);
    // The record holds one banker counter for the table, so a seat that is not the banker gets 0,
    // while chair 0 gets the 5 further down.
    EXPECT_EQ(p.GetBankerCounter(), 0);
    EXPECT_EQ(table->GetSeenCount(GetTileKindIndex(0x141)), 4) << "the exposed kong";
    EXPECT_EQ(table->GetSeenCount(GetTileKindIndex(0x211)), 1) << "a discard";

    ASSERT_TRUE(P(0).RestoreFromGameInfo(r.bytes.data(), r.bytes.size(), 0));
    EXPECT_EQ(P(0).GetHandCount(), 13);
    EXPECT_LE(P(0).GetRiverCount(), kMaxRiverTiles);
    EXPECT_LE(P(0).GetMeldCount(), 4);
    EXPECT_EQ(P(0).GetFlowerCount(), 0);
    EXPECT_TRUE(P(0).IsOwnSeat());
    EXPECT_EQ(P(0).GetBankerCounter(), 5);
    EXPECT_NE(P(0).HandTile(0)->GetCode(), 0u) << "the user's codes are known";

    EXPECT_FALSE(P(2).RestoreFromGameInfo(r.bytes.data(), 0x100, 0)) << "too short";
}

TEST_F(ClientPlayerTest, ShowHandLaysItDownFaceUp)
{
    TheTableEnv().animate = false;
    Deal(1, {0, 0, 0, 0});
    RunAll();
    // The 4 is the number of codes that follow. The highest code comes first, so finding 0x011 at
    // index 0 below shows that the revealed hand is sorted.
    const LONG record[8] = {1, 0, 0, 4, 0x301, 0x011, 0x021, 0x031};
    P(1).ShowHand(record, 8, 0);
    EXPECT_TRUE(P(1).IsOwnSeat());
    EXPECT_EQ(P(1).HandTile(0)->GetCode(), 0x011u);
    EXPECT_EQ(P(1).HandTile(3)->GetView(), 4 + P(1).GetDisplayPosition());
}

// The hands revealed at a hand's end (the winner's with its winning tile apart in the drawn slot)
// lie, after a relayout, where they lay before it: along the row in the slots they stood in, across
// it in the row of the melds; the rivers and melds stay as they were.
TEST_F(ClientPlayerTest, RevealedHandsLieWhereTheyLayBeforeARelayout)
{
    TheTableEnv().animate = false;
    // Chair 1 lays a concealed kong, so its melds' row holds a meld; chair 2 wins on its 14th tile.
    Deal(1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    RunAll();
    ASSERT_NE(table->OnKong(TableTest::Kong(1, 0x034, kKongConcealed, 0x031, 0x032, 0x033, 0x034).View(),
                            std::array<CMahjongTile*, 4>{}.data()),
              nullptr);
    // The kong took four of the thirteen tiles, so this draw brings the hand to 10, a full waiting
    // hand beside one meld.
    Deal(1, {0});
    Deal(0, {0x011, 0x021, 0x031, 0x041, 0x051, 0x061, 0x071, 0x081, 0x201, 0x101, 0x111, 0x121, 0x131});
    Deal(2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Deal(3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Each chair draws and throws two tiles. The hand counts stay the same, and each river gets
    // two discards that the relayout could disturb.
    for (int chair = 0; chair < 4; ++chair)
        for (TileCode code : {TileCode(0x302 + 0x10 * chair), TileCode(0x303 + 0x10 * chair)}) {
            ASSERT_NE(table->OnDrawTile(TableTest::Draw(chair, 0, true, 0, code).View()), nullptr);
            ASSERT_NE(table->OnDiscardTile(TableTest::Discard(chair, code).View()), nullptr);
        }
    Deal(2, {0});
    RunAll();
    ASSERT_EQ(P(1).GetHandCount(), 10);
    ASSERT_EQ(P(1).GetMeldCount(), 1);

    // The result: every chair's hand, in an order of its own; chair 2 won on the east wind.
    constexpr TileCode kWinning = 0x301;
    CResultRecordBuilder r;
    for (int chair = 0; chair < 4; ++chair) {
        const int n = P(chair).GetHandCount();
        r.Put(0x30 + 4 * size_t(chair), DWORD(n));
        // Each chair's codes come from one suit and out of order: for chair 1, i = 0 gives 0x141
        // and i = 4 gives 0x101. The winning tile is sixth in chair 2's list, so the reveal has to
        // move it to the drawn slot itself.
        for (int i = 0; i < n; ++i)
            r.Put(0x40 + 0x50 * size_t(chair) + 4 * size_t(i),
                  chair == 2 && i == 5 ? kWinning : DWORD((((chair % 3) << 4) + (13 - i) % 9) << 4 | (1 + i / 9)));
    }
    r.Put(r.Block(0), 2);
    r.WinValue(0, 8);
    r.WinningCode(0, kWinning);
    // A place includes the tile itself, so two tiles that swapped positions would count as a
    // change even though the same spots are filled.
    struct Place {
        const CMahjongClientTile* tile;
        int view, x, y;
        bool operator==(const Place& o) const { return tile == o.tile && view == o.view && x == o.x && y == o.y; }
    };
    // Lists the hand, river and melds in their stored order, which makes a change of order show as
    // well. The null check skips the fourth place of a meld of three.
    auto places = [&](int chair) {
        std::vector<Place> out;
        CMahjongClientPlayer& p = P(chair);
        for (int i = 0; i < p.GetHandCount(); ++i)
            out.push_back({p.HandTile(i), p.HandTile(i)->GetView(), p.HandTile(i)->X(), p.HandTile(i)->Y()});
        for (int i = 0; i < p.GetRiverCount(); ++i)
            out.push_back({p.RiverTile(i), p.RiverTile(i)->GetView(), p.RiverTile(i)->X(), p.RiverTile(i)->Y()});
        for (int m = 0; m < p.GetMeldCount(); ++m)
            for (int k = 0; k < 4; ++k)
                if (const CMahjongClientTile* t = p.MeldTile(m, k))
                    out.push_back({t, t->GetView(), t->X(), t->Y()});
        return out;
    };
    for (int chair = 0; chair < 4; ++chair) {
        SCOPED_TRACE("chair " + std::to_string(chair));
        CMahjongClientPlayer& p = P(chair);
        const int position = p.GetDisplayPosition();
        p.ShowWinningHand(r.bytes.data(), r.bytes.size());
        const std::vector<Place> revealed = places(chair);
        // The reveal itself: slot by slot along the hand's row, in the melds' row across it.
        int meldX = 0, meldY = 0;
        ASSERT_TRUE(p.GetMeldTilePos(0, &meldX, &meldY, -1));
        const int n = p.GetHandCount();
        for (int i = 0; i < n; ++i) {
            const CMahjongClientTile* tile = p.HandTile(i);
            // With 14 tiles the last one takes slot 0, the drawn slot: 14 - 1 - 13 = 0. With 13 or
            // 10 tiles that slot stays empty and the last tile is in slot 1, so chair 1's first
            // tile is in slot 10.
            const int slot = n % 3 == 2 ? n - 1 - i : n - i;
            int standX = 0, standY = 0, x = 0, y = 0;
            ASSERT_TRUE(p.GetHandTilePos(slot, &standX, &standY, position));
            // Adding 4 to the position asks for the slot of a hand lying face up instead of
            // standing.
            ASSERT_TRUE(p.GetHandTilePos(slot, &x, &y, 4 + position));
            // Side hands run up or down the screen, so their x comes from the melds' row and their
            // y from the standing slot. For the top and bottom it is the other way round.
            const bool across = position == 0 || position == 2;
            EXPECT_EQ(tile->GetView(), 4 + position) << i;
            EXPECT_EQ(x, across ? meldX : standX) << i;
            EXPECT_EQ(y, across ? standY : meldY) << i;
            EXPECT_EQ(tile->X(), x) << i;
            EXPECT_EQ(tile->Y(), y) << i;
        }
        if (chair == 2) {
            ASSERT_EQ(n, 14);
            EXPECT_EQ(p.HandTile(13)->GetCode(), kWinning) << "the winning tile stands apart";
        }
        p.RelayoutAll();
        // Nothing is run between the relayout and this check. With animation off, the relayout has
        // already put the tiles in their final places.
        EXPECT_TRUE(places(chair) == revealed) << "the relayout moved tiles";
        if (chair == 2) {
            EXPECT_EQ(p.HandTile(13)->GetCode(), kWinning) << "the winning tile went back into the row";
        }
    }
}

}  // namespace
