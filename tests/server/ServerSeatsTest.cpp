// Watchers, returning players, seat changes and kicks at the local server: watch mode and the
// watched hand for a watcher, the game information for a client back in the middle of a hand
// laid out where the client reads it, the seat change reply and its refusals, and kicks.

#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

using namespace table_ids;

namespace {

// Exercises seating, watching, returning and kicking by scripting robots against a local server
// and checking both the frames they received and the server's table. In each test the server is
// started with chosen options, robots are added, and PumpUntil runs until a condition on a frame,
// the table or the log holds. Checks that follow read the stored frames through LastOf and
// CountOf, and read their bodies by byte offset. Seats 0 to 3 are chairs, and 4 plus a chair is a
// watcher of that chair. Waits come before checks because a frame arrives only while the test
// pumps.
const ServerMessage* LastOf(const CRobotClient& robot, DWORD id)
{
    const auto& frames = robot.Received();
    auto found = std::find_if(frames.rbegin(), frames.rend(), [id](const FramePtr& f) { return f->m_dwId == id; });
    return found == frames.rend() ? nullptr : found->get();
}

// Tells a second reply from the first: LastOf alone would be satisfied by the older frame, so
// tests that send two requests wait for a count of 2.
size_t CountOf(const CRobotClient& robot, DWORD id)
{
    const auto& frames = robot.Received();
    return size_t(std::count_if(frames.begin(), frames.end(), [id](const FramePtr& f) { return f->m_dwId == id; }));
}

// The body is three words: a zero, the chair, then the mode, where 0 asks to sit and 1 asks to
// watch. Neither value is checked here, so tests can also build requests the server must refuse.
FramePtr SeatRequest(int chair, DWORD mode)
{
    CBodyWriter body;
    body.U32(0).U32(DWORD(chair)).U32(mode);
    return body.Frame(kSeatChange);
}

FramePtr KickRequest(const std::string& name)
{
    CBodyWriter body;
    body.Text(name, 20).U32(8);
    return body.Frame(kKick);
}

// The game information's word at an offset the client counts from the frame's start.
DWORD InfoAt(const ServerMessage* info, DWORD frameOffset)
{
    // Body offsets start after the 8-byte frame header, so frame offset 0xA0 reads body offset
    // 0x98. An offset below 8 would wrap around, as DWORD is unsigned.
    return CBodyReader(info).U32Or(frameOffset - 8);
}

// A watcher robot is silent; it speaks only for the request.
void SendFrom(CRobotClient& robot, const FramePtr& frame)
{
    // The robot ends up silent whatever it was before, so a robot meant to keep playing should
    // call SendFrame directly.
    robot.SetSilent(false);
    robot.SendFrame(*frame);
    robot.SetSilent(true);
}

TEST_F(RobotTableTest, WatcherGetsWatchModeAndDuringAHandTheGameInformationAndTheWatchedHand)
{
    TableOptions options;
    options.seed = 5;
    options.handLimit = 1;
    StartServer(options);
    CRobotClient& player = AddRobot("player", 0);
    // The watcher must join after the deal, since only a running hand gives it game information
    // and a watched hand.
    ASSERT_TRUE(PumpUntil([&] { return server->Table().InHand() && player.Model().GetPlayer(2)->GetHandCount() > 0; }));
    CRobotClient& watcher = AddRobot("watcher", 4 + 2);
    // This waits for the watched hand alone; the watch mode and game information are then read
    // without another wait, so they must have arrived by that time.
    ASSERT_TRUE(PumpUntil([&] { return LastOf(watcher, kWatcherView) != nullptr; }));
    const ServerMessage* mode = LastOf(watcher, kWatchMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(CBodyReader(mode).U32Or(0), 2u);
    EXPECT_EQ(CBodyReader(mode).U32Or(4), 1u);
    const ServerMessage* info = LastOf(watcher, kGameInfo);
    ASSERT_NE(info, nullptr);
    // The required frame end is 0x8C4 + 16 = 2260 bytes from the frame's start; less the 8 header
    // bytes, the body must hold at least 2252.
    EXPECT_GE(info->m_dwLength, 0x8C4u + 16 - 8);
    const CMahjongPlayer* watched = server->Table().Model().GetSeatPlayer(2);
    // Hand counts are one word per chair from 0xA0, so chair 2 is at 0xA8. The expected value
    // comes from the live table, so pumping between the wait and these checks could let the hand
    // move on and break them.
    EXPECT_EQ(InfoAt(info, 0xA0 + 4 * 2), DWORD(watched->GetHandCount()));
    const ServerMessage* view = LastOf(watcher, kWatcherView);
    ASSERT_NE(view, nullptr);
    CBodyReader body(view);
    EXPECT_EQ(view->Extra(), 1u);
    EXPECT_EQ(body.U32Or(0), 2u);
    EXPECT_EQ(body.U32Or(8), DWORD(watched->GetHandCount()));
    EXPECT_EQ(body.U32Or(12), DWORD(watched->GetHandTile(0)->GetCode()));
}

TEST_F(RobotTableTest, PlayerBackInTheMiddleOfAHandGetsTheHandAsItStands)
{
    TableOptions options;
    options.seed = 9;
    options.humansToStart = 2;
    options.handLimit = 2;
    StartServer(options);
    CRobotClient& first = AddRobot("first", 0);
    CRobotClient& leaving = AddRobot("leaving", 1);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().InHand() && first.Model().GetPlayer(1)->GetHandCount() > 0; }));
    leaving.Close();
    // Waits until the server has noticed the closed connection and put the chair in trustee play,
    // so the next login is a return to a chair already given up.
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(1); }));
    CRobotClient& back = AddRobot("leaving", 1);
    // Also stops when the hand ends, so a hand that finishes too early fails at the next line
    // instead of waiting for a frame.
    ASSERT_TRUE(PumpUntil([&] { return LastOf(back, kGameInfo) != nullptr || !server->Table().InHand(); }));
    ASSERT_TRUE(server->Table().InHand());
    const ServerMessage* info = LastOf(back, kGameInfo);
    ASSERT_NE(info, nullptr);
    const CMahJongObj& model = server->Table().Model();
    EXPECT_EQ(CBodyReader(info).U32Or(0), 2u);  // in play: the client lays the wall out again
    EXPECT_EQ(CBodyReader(info).U32Or(4), 0u);  // no score rows
    EXPECT_EQ(CBodyReader(info).U32Or(20), DWORD(model.GetWallSize()));
    EXPECT_EQ(CBodyReader(info).U32Or(13 * 4), DWORD(model.GetBreakChair()));
    const CMahjongPlayer* own = model.GetSeatPlayer(1);
    EXPECT_EQ(InfoAt(info, 0xA0 + 4), DWORD(own->GetHandCount()));
    // The four counts fill 0xA0 to 0xAF, so the returning player's own tile codes start at 0xB0,
    // one word each.
    for (int i = 0; i < own->GetHandCount(); ++i)
        EXPECT_EQ(InfoAt(info, 0xB0 + 4 * DWORD(i)), DWORD(own->GetHandTile(i)->GetCode())) << i;
    for (int chair = 0; chair < 4; ++chair) {
        const CMahjongPlayer* p = model.GetSeatPlayer(chair);
        EXPECT_EQ(InfoAt(info, 0x450 + 4 * DWORD(chair)), DWORD(p->GetRiverCount())) << chair;
        // This offset counts from the body, unlike InfoAt's: chair 0 is word 15, body byte 60,
        // which is frame offset 68.
        EXPECT_EQ(CBodyReader(info).U32Or(DWORD(15 + chair) * 4), DWORD(p->GetStackCount())) << chair;
    }
    // Right after it, every chair's declared state (nobody declares at this table).
    const auto& frames = back.Received();
    auto at = std::find_if(frames.begin(), frames.end(), [](const FramePtr& f) { return f->m_dwId == kGameInfo; });
    for (DWORD chair = 0; chair < 4; ++chair) {
        // Stepping before the check demands that the four states directly follow the game
        // information in chair order, with no other frame between, and stops before the end
        // iterator is dereferenced.
        ASSERT_TRUE(++at != frames.end());
        ASSERT_EQ((*at)->m_dwId, kDeclaredState);
        CBodyReader state(at->get());
        EXPECT_EQ(state.Length(), 12u);
        EXPECT_EQ(state.U32Or(0), chair);
        EXPECT_EQ(state.U32Or(4), 0u);
        EXPECT_EQ(state.U32Or(8), 0u);
    }
    // Nobody else is told.
    EXPECT_EQ(CountOf(first, kGameInfo), 0u);
    EXPECT_EQ(CountOf(first, kDeclaredState), 0u);
}

TEST_F(RobotTableTest, WatcherSitsAtAFreeChairBetweenHandsAndIsRefusedATakenOne)
{
    TableOptions options;
    options.seed = 3;
    options.humansToStart = 3;  // no hand starts: between hands throughout
    StartServer(options);
    CRobotClient& player = AddRobot("player", 0);
    CRobotClient& watcher = AddRobot("watcher", 4 + 0);
    ASSERT_TRUE(PumpUntil([&] { return watcher.IsLoggedIn() && player.IsLoggedIn(); }));
    SendFrom(watcher, SeatRequest(0, 0));
    ASSERT_TRUE(PumpUntil([&] { return LastOf(watcher, kSeatChangeReply) != nullptr; }));
    const ServerMessage* refused = LastOf(watcher, kSeatChangeReply);
    EXPECT_EQ(refused->Extra(), 0u);
    // Confirms chair 2 is still free, so that the wait below can only be met by the second
    // request.
    EXPECT_FALSE(server->Table().IsTaken(2));

    SendFrom(watcher, SeatRequest(2, 0));
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTaken(2); }));
    // The table changes before the robot has necessarily read the reply, so the reply needs its
    // own wait.
    ASSERT_TRUE(PumpUntil([&] { return CountOf(watcher, kSeatChangeReply) == 2; }));
    const ServerMessage* seated = LastOf(watcher, kSeatChangeReply);
    CBodyReader body(seated);
    EXPECT_EQ(seated->Extra(), 1u);
    EXPECT_EQ(*body.Bytes(0, 1), 2);
    EXPECT_EQ(body.U32Or(4), 0u);
    EXPECT_EQ(std::string(body.Text(8, 40).GetString()), "watcher");
    EXPECT_EQ(server->Table().SeatName(2), "watcher");
    // Its own seat follows, as at a login.
    const ServerMessage* own = LastOf(watcher, kOwnSeat);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(CBodyReader(own).U32Or(0), 2u);
}

TEST_F(RobotTableTest, PlayerTurnsWatcherOfAnotherChairAndItsChairIsFreed)
{
    TableOptions options;
    options.seed = 3;
    options.humansToStart = 3;
    StartServer(options);
    CRobotClient& player = AddRobot("player", 1);
    ASSERT_TRUE(PumpUntil([&] { return player.IsLoggedIn(); }));
    ASSERT_TRUE(server->Table().IsTaken(1));
    player.SendFrame(*SeatRequest(3, 1));
    ASSERT_TRUE(PumpUntil([&] { return LastOf(player, kWatchMode) != nullptr; }));
    const ServerMessage* reply = LastOf(player, kSeatChangeReply);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->Extra(), 1u);
    // The reply's first byte uses the login numbering: watching chair 3 gives 4 + 3 = 7, while
    // sitting at chair 2 gives plain 2.
    EXPECT_EQ(*CBodyReader(reply).Bytes(0, 1), 4 + 3);
    EXPECT_EQ(CBodyReader(reply).U32Or(4), 1u);
    EXPECT_FALSE(server->Table().IsTaken(1));
    EXPECT_EQ(CBodyReader(LastOf(player, kWatchMode)).U32Or(0), 3u);
}

TEST_F(RobotTableTest, SeatRequestsOutsideTheTableAreRefusedAndShortOnesCloseTheConnection)
{
    TableOptions options;
    options.humansToStart = 3;
    StartServer(options);
    CRobotClient& player = AddRobot("player", 0);
    ASSERT_TRUE(PumpUntil([&] { return player.IsLoggedIn(); }));
    player.SendFrame(*SeatRequest(9, 0));
    ASSERT_TRUE(PumpUntil([&] { return LastOf(player, kSeatChangeReply) != nullptr; }));
    EXPECT_EQ(LastOf(player, kSeatChangeReply)->Extra(), 0u);
    // Here the chair is valid and the mode is not. The connection must have survived the first
    // refusal for this one to be answered.
    player.SendFrame(*SeatRequest(0, 7));
    ASSERT_TRUE(PumpUntil([&] { return CountOf(player, kSeatChangeReply) == 2; }));
    EXPECT_EQ(LastOf(player, kSeatChangeReply)->Extra(), 0u);
    // One word makes 4 bytes where a seat request has 12; unlike a bad value, a short body ends
    // the connection instead of getting a reply.
    CBodyWriter shortBody;
    shortBody.U32(0);
    player.SendFrame(*shortBody.Frame(kSeatChange));
    ASSERT_TRUE(PumpUntil([&] { return player.IsClosed(); }));
}

TEST_F(RobotTableTest, KickBetweenHandsSendsTheNamedPlayerAway)
{
    TableOptions options;
    options.humansToStart = 3;
    StartServer(options);
    CRobotClient& host = AddRobot("host", 0);
    CRobotClient& guest = AddRobot("guest", 1);
    ASSERT_TRUE(PumpUntil([&] { return host.IsLoggedIn() && guest.IsLoggedIn(); }));
    // The capture must exist before the kick is sent, because an unknown name is observed here
    // only through the log line.
    CLogCapture log;
    host.SendFrame(*KickRequest("nobody"));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("【CGameServer::Kick】no player nobody at the table"); }));
    host.SendFrame(*KickRequest("guest"));
    ASSERT_TRUE(PumpUntil([&] { return guest.IsClosed(); }));
    EXPECT_FALSE(host.IsClosed());
    EXPECT_FALSE(server->Table().IsTaken(1));
}

TEST_F(RobotTableTest, KickDuringAHandIsIgnored)
{
    TableOptions options;
    options.seed = 4;
    options.humansToStart = 2;
    options.handLimit = 1;
    StartServer(options);
    CRobotClient& host = AddRobot("host", 0);
    CRobotClient& guest = AddRobot("guest", 1);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().InHand(); }));
    CLogCapture log;
    host.SendFrame(*KickRequest("guest"));
    // Either the refusal is logged or the hand ends first; in both cases the guest must still be
    // connected.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("may not send guest away now") || !server->Table().InHand(); }));
    EXPECT_FALSE(guest.IsClosed());
}

}  // namespace
