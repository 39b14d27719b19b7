// The connection side of the server: login and the opening sequence, keep-alive and quit, a
// malformed frame, a countdown that runs out, a client that comes back, script mode and the
// program in a process of its own.

#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace table_ids;

namespace {

std::vector<DWORD> Ids(const std::vector<FramePtr>& frames, size_t count)
{
    std::vector<DWORD> ids;
    for (size_t i = 0; i < frames.size() && i < count; ++i)
        ids.push_back(frames[i]->m_dwId);
    return ids;
}

size_t CountId(const std::vector<FramePtr>& frames, DWORD id)
{
    return size_t(std::count_if(frames.begin(), frames.end(), [id](const FramePtr& f) { return f->m_dwId == id; }));
}

// Every hand the robot saw whole agrees with the table's record of it.
// The seat's own trusteeship request (0x21B): mode 1 the button, 2 its countdown ran out, 0 back.
void AskTrusteeship(CRobotClient& seat, DWORD mode, const char* name)
{
    CBodyWriter request;
    request.U32(mode).Text(name, 20);
    FramePtr frame = request.Frame(kTrusteeshipTimeout);
    seat.SendRaw(std::string(reinterpret_cast<const char*>(frame.get()), size_t(frame->TotalSize())));
}

void ExpectAgrees(const CRobotClient& robot, const CGameTable& table)
{
    EXPECT_TRUE(robot.Failures().empty()) << robot.Failures().front();
    const auto& history = table.History();
    ASSERT_LE(robot.Hands().size(), history.size());
    for (size_t hand = 0; hand < robot.Hands().size(); ++hand) {
        if (!robot.Hands()[hand].complete)
            continue;
        EXPECT_EQ(robot.Hands()[hand].table, history[hand].table) << "hand " << hand << " seat " << robot.Seat();
        EXPECT_EQ(robot.Hands()[hand].winner, history[hand].winner);
    }
}

} // namespace

// The demo table stops only once its client has answered the last result: a client still
// showing the hand's moves would otherwise lose the result with the connection.
TEST_F(RobotTableTest, TableIsDoneOnlyWhenTheLastResultWasAnswered)
{
    TableOptions options;
    options.handLimit = 1;
    StartServer(options);
    CRobotClient& robot = AddRobot("last", 1);
    bool waitedForTheAnswer = false;
    ASSERT_TRUE(PumpUntil([&] {
        waitedForTheAnswer = waitedForTheAnswer || (server->Table().IsFinished() && !server->Table().IsDone());
        return server->Table().IsDone();
    }));
    EXPECT_TRUE(waitedForTheAnswer);
    EXPECT_EQ(robot.Hands().size(), 1u);
    EXPECT_EQ(server->Table().History().size(), 1u);
}

// A game whose last hand ends with the client's seat in trusteeship waits for that client too: its
// player reads the last results until it readies or its time runs out. Then the server ends the
// game the way the client knows as the server's own end (0x80000219), so the client closes by
// itself instead of finding its connection lost (which it would blame on the trusteeship), and
// only then the server's program leaves.
TEST_F(RobotTableTest, GameEndingInTrusteeshipWaitsForTheLastResultsThenEndsTheGame)
{
    const struct {
        const char* name;
        bool readies;  // the player continues the results; else its time runs out
    } cases[] = {{"readied", true}, {"time ran out", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CManualClock clock;
        TableOptions options;
        options.seed = 19;
        options.handLimit = 1;
        options.countdownSeconds = 30;
        StartServer(options);
        robots.clear();
        CRobotClient& seat = AddRobot("leaves", 1);
        CRobotClient& watcher = AddRobot("watches", 5);
        ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kDeal) == 1; }, 2000));
        // The player's countdown ran out once: the table plays the seat to the hand's end, and
        // the client (which shows the moves) does not ready for the next hand by itself.
        seat.SetSilent(true);
        AskTrusteeship(seat, 2, "leaves");
        ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished(); }, 20000));
        ASSERT_TRUE(server->Table().IsTrustee(1));

        // The results are up: nothing ends the game while the player may read them.
        clock.Advance(kResultsWaitSeconds * 1000 - 1);
        EXPECT_FALSE(PumpUntil([&] { return server->Table().IsDone(); }, 20, 0));
        EXPECT_EQ(CountId(seat.Received(), kGameEnded), 0u);
        if (c.readies) {
            const DWORD ready[6] = {1, 0, 0, 0, 0, 0};
            FramePtr answer = MakeFrame(kReady, ready, sizeof(ready));
            seat.SendRaw(std::string(reinterpret_cast<const char*>(answer.get()), size_t(answer->TotalSize())));
        } else {
            clock.Advance(1);
        }
        ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kGameEnded) == 1; }, 2000));
        EXPECT_TRUE(server->Table().IsDone());
        ASSERT_TRUE(PumpUntil([&] { return CountId(watcher.Received(), kGameEnded) == 1; }, 2000));
        // Once, as the last frame; the reply's extra word is there (1).
        EXPECT_EQ(seat.Received().back()->m_dwId, kGameEnded);
        EXPECT_EQ(seat.Received().back()->Extra(), 1u);
        PumpUntil([] { return false; }, 20, 1);
        EXPECT_EQ(CountId(seat.Received(), kGameEnded), 1u);
        robots.clear();
        server.reset();
    }
}

TEST_F(RobotTableTest, LoginReplyAndOpeningSequence)
{
    TableOptions options;
    options.handLimit = 2;
    StartServer(options);
    CRobotClient& robot = AddRobot("小明", 2);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robot.Hands().size() == 2; }));

    const auto& frames = robot.Received();
    ASSERT_GT(frames.size(), 20u);
    const ServerMessage& reply = *frames[0];
    EXPECT_EQ(reply.m_dwId, kLoginReply);
    EXPECT_EQ(reply.Extra() & 0xFF, 1u);
    CBodyReader body(&reply);
    // One user record of 48 bytes per chair, in chair order: the user number in the low half of
    // the first word (the player list's word 10), the name at record offsets 4 and 24; the new
    // player is in the chair it asked for.
    WORD count = 0;
    ASSERT_TRUE(body.U16(0, &count));
    ASSERT_EQ(count, 4);
    ASSERT_EQ(body.Length(), 4u + 4 * 48 + 8);
    for (DWORD chair = 0; chair < 4; ++chair) {
        const DWORD at = 4 + 48 * chair;
        const std::string name = chair == 2 ? "小明" : "电脑" + std::to_string(chair + 1);
        EXPECT_EQ(body.U32Or(at), chair + 1) << chair;
        EXPECT_EQ(std::string(body.Text(at + 4, 20).GetString()), name) << chair;
        EXPECT_EQ(std::string(body.Text(at + 24, 24).GetString()), name) << chair;
    }
    EXPECT_EQ(robot.Seat(), 2);

    // The room's option word lets the seat be handed to the table (the trusteeship button).
    EXPECT_EQ(Ids(frames, 10), (std::vector<DWORD>{kLoginReply, kRoomOptions, kBaseInfo, kOwnSeat, kPlayerList,
                                                    kTableState, kFanTables, kQuitState, kTextUpdate, kNotify}));
    EXPECT_EQ(frames[1]->Extra() & kRoomOptionTrusteeship, kRoomOptionTrusteeship);
    // After the ready exchange: order, wind (given from the order's banker and turns), wall, dice,
    // deal, play begins, then the banker's turn.
    auto deal = std::find_if(frames.begin(), frames.end(), [](const FramePtr& f) { return f->m_dwId == kDeal; });
    ASSERT_NE(deal, frames.end());
    std::vector<DWORD> start;
    for (auto it = deal - 4; it <= deal + 2; ++it)
        start.push_back((*it)->m_dwId);
    EXPECT_EQ(start, (std::vector<DWORD>{kOrder, kWind, kBuildWall, kDice, kDeal, kNotify, kOffer}));
    EXPECT_EQ(CountId(frames, kReadyReply), 8u);  // four chairs, two hands
    ExpectAgrees(robot, server->Table());
}

// Play begins (0xB021 {3}) once every seat has acknowledged its deal, right before the hand's first
// turn: the clients then sort their hands and offer the trusteeship button until the hand's end.
// It never comes at the end, where it would lay the hands down just as the result shows them.
TEST_F(RobotTableTest, PlayBeginsOnceEverySeatHasItsDealAndNeverAtTheHandsEnd)
{
    TableOptions options;
    options.seed = 7;
    options.humansToStart = 2;
    options.handLimit = 2;
    options.countdownSeconds = 600;  // the held acknowledgement is waited for, never timed out
    StartServer(options);
    CRobotClient& quick = AddRobot("quick", 0);
    CRobotClient& held = AddRobot("held", 1);
    held.SetSilent(true);
    // What the silent robot says, it says through its raw bytes.
    auto say = [&](const FramePtr& frame) {
        held.SendRaw(std::string(reinterpret_cast<const char*>(frame.get()), size_t(frame->TotalSize())));
    };
    ASSERT_TRUE(PumpUntil([&] { return CountId(held.Received(), kNotify) == 1; }));  // the game windows
    say(CBodyWriter().U32(1).U32(0).U32(0).U32(0).U32(0).U32(1001).Frame(kReady));
    ASSERT_TRUE(PumpUntil([&] { return CountId(held.Received(), kDeal) == 1 && CountId(quick.Received(), kDeal) == 1; }));
    auto playBegins = [](const CRobotClient& robot) {
        size_t n = 0;
        for (const FramePtr& f : robot.Received())
            n += f->m_dwId == kNotify && CBodyReader(f.get()).U32Or(0) == kNotifyPlayBegins;
        return n;
    };
    EXPECT_FALSE(PumpUntil([&] { return playBegins(quick) > 0; }, 50, 5)) << "one deal is not acknowledged yet";
    say(CBodyWriter().U32(1).Frame(kDealAck, 1));
    held.SetSilent(false);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && quick.Hands().size() == 2 &&
                                       held.Hands().size() == 2; }));

    // Each seat's frames from every deal to that hand's result: one play-begins notice, just
    // before the first turn offer, and nothing of it after.
    for (const CRobotClient* robot : {&quick, &held}) {
        const std::vector<FramePtr>& frames = robot->Received();
        EXPECT_EQ(playBegins(*robot), 2u) << robot->Seat();
        for (auto deal = frames.begin(); deal != frames.end(); ++deal) {
            if ((*deal)->m_dwId != kDeal)
                continue;
            auto end = std::find_if(deal, frames.end(), [](const FramePtr& f) { return f->m_dwId == kNewHand; });
            ASSERT_NE(end, frames.end());
            auto offer = std::find_if(deal, end, [](const FramePtr& f) { return f->m_dwId == kOffer; });
            ASSERT_NE(offer, end);
            ASSERT_NE(offer, deal);
            const ServerMessage& before = **(offer - 1);
            EXPECT_EQ(before.m_dwId, kNotify) << robot->Seat();
            EXPECT_EQ(CBodyReader(&before).U32Or(0), kNotifyPlayBegins) << robot->Seat();
            EXPECT_EQ(std::count_if(deal, end, [](const FramePtr& f) { return f->m_dwId == kNotify; }), 1)
                << robot->Seat();
        }
        ExpectAgrees(*robot, server->Table());
    }
}

TEST_F(RobotTableTest, KeepAliveIsToleratedAndQuitEndsOnlyThatClient)
{
    TableOptions options;
    options.humansToStart = 2;
    options.handLimit = 3;
    StartServer(options);
    CRobotClient& stays = AddRobot("stays", 0);
    CRobotClient& leaves = AddRobot("leaves", 1);
    ASSERT_TRUE(PumpUntil([&] { return stays.Hands().size() == 1; }));
    leaves.SendFrame(*AllocFrame(kKeepAlive, 0));
    ASSERT_TRUE(PumpUntil([&] { return stays.Hands().size() == 2; }));
    EXPECT_FALSE(leaves.IsClosed());
    leaves.SendFrame(*AllocFrame(kQuit, 0));
    ASSERT_TRUE(PumpUntil([&] { return leaves.IsClosed(); }));
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && stays.Hands().size() == 3; }));
    EXPECT_FALSE(server->Table().IsTaken(1));  // no hand holds the chair for it any more
    ExpectAgrees(stays, server->Table());
}

TEST_F(RobotTableTest, MalformedFrameClosesOnlyThatRobotAndTheTablePlaysOn)
{
    auto header = [](DWORD id, DWORD length) {
        const DWORD words[2] = {id, length};
        return std::string(reinterpret_cast<const char*>(words), sizeof(words));
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"length far beyond the largest frame", header(kDiscard, 0x00FFFFFF), "malformed frame"},
        {"packed body that does not unpack", header(kDiscard | KQ_COMPRESSED_BIT, 8) + std::string("\x40\0\0\0junk", 8),
         "malformed frame"},
        {"discard body too short", header(kDiscard, 4) + std::string(4, '\0'), "malformed request"},
    };
    for (const auto& c : cases) {
        CLogCapture log;
        TableOptions options;
        options.seed = 31;
        options.humansToStart = 4;
        options.handLimit = 4;
        StartServer(options);
        robots.clear();
        for (int seat = 0; seat < 4; ++seat)
            AddRobot("robot" + std::to_string(seat), seat);
        // In the middle of the second hand: the table plays the chair until that hand ends.
        ASSERT_TRUE(PumpUntil([&] { return server->Table().History().size() == 1 && server->Table().InHand(); }))
            << c.name;
        robots[2]->SendRaw(c.bytes);
        ASSERT_TRUE(PumpUntil([&] { return robots[2]->IsClosed(); })) << c.name;
        EXPECT_TRUE(log.Contains(std::string("【CGameServer::Close】chair 2: ") + c.logged)) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robots[0]->Hands().size() == 4; }))
            << c.name;
        EXPECT_FALSE(server->Table().IsTaken(2)) << c.name;
        for (int seat : {0, 1, 3}) {
            EXPECT_FALSE(robots[size_t(seat)]->IsClosed()) << c.name;
            EXPECT_EQ(robots[size_t(seat)]->TrusteeNotices(), std::vector<DWORD>{kTrusteeOn}) << c.name;
            ExpectAgrees(*robots[size_t(seat)], server->Table());
        }
        robots.clear();
        server.reset();
    }
}

TEST_F(RobotTableTest, CountdownRunningOutPutsTheSeatInTrusteeship)
{
    CManualClock clock;
    TableOptions options;
    options.seed = 5;
    options.humansToStart = 2;
    options.handLimit = 3;
    options.countdownSeconds = 10;
    StartServer(options);
    CRobotClient& active = AddRobot("active", 0);
    CRobotClient& silent = AddRobot("silent", 1);
    ASSERT_TRUE(PumpUntil([&] { return active.Hands().size() == 1; }));
    silent.SetSilent(true);
    // Nothing moves while the table waits for the silent seat's answer...
    EXPECT_FALSE(PumpUntil([&] { return server->Table().IsFinished(); }, 300, 0));
    EXPECT_FALSE(server->Table().IsTrustee(1));
    clock.Advance(9999);
    EXPECT_FALSE(PumpUntil([&] { return server->Table().IsTrustee(1); }, 50, 0));
    // ... until its countdown has run out: then the table plays it (and waits for its ready only
    // until the countdown runs out again).
    clock.Advance(2);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(1); }, 50));
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(3000);
        return server->Table().IsFinished() && active.Hands().size() == 3;
    }));
    EXPECT_TRUE(server->Table().IsTrustee(1));
    // The table readied the seat for hand 3; the ready reply clears the seat's trusteeship marks on
    // the clients, which then learn again that the table plays it.
    EXPECT_EQ(active.TrusteeNotices(), (std::vector<DWORD>{kTrusteeOn, kTrusteeOn}));
    EXPECT_EQ(silent.TrusteeNotices(),
              (std::vector<DWORD>{kTrusteeOn, kTrusteeshipState, kTrusteeOn, kTrusteeshipState}));
    for (const CRobotClient* robot : {&active, &silent}) {
        // Whether the robot's last word on chair 1 was its ready reply, not a trusteeship notice.
        bool marksCleared = false;
        for (const FramePtr& f : robot->Received()) {
            if (f->m_dwId == kReadyReply && CBodyReader(f.get()).U32Or(0) == 1)
                marksCleared = true;
            else if (f->m_dwId == (robot == &silent ? kTrusteeshipState : kTrusteeOn))
                marksCleared = false;
        }
        EXPECT_FALSE(marksCleared) << robot->Seat();
    }
    auto state = std::find_if(silent.Received().begin(), silent.Received().end(),
                              [](const FramePtr& f) { return f->m_dwId == kTrusteeshipState; });
    ASSERT_NE(state, silent.Received().end());
    CBodyReader stateBody(state->get());
    WORD on = 0;
    ASSERT_TRUE(stateBody.U16(0, &on));
    EXPECT_EQ(on, 2) << "the state of a chair whose time ran out";
    EXPECT_EQ(std::string(stateBody.Text(4, 20).GetString()), "silent");
    EXPECT_EQ((*state)->Extra(), 1u);
    ExpectAgrees(active, server->Table());
    ExpectAgrees(silent, server->Table());
}

TEST_F(RobotTableTest, ClientComingBackTakesItsChairAgain)
{
    TableOptions options;
    options.seed = 77;
    options.humansToStart = 2;
    options.handLimit = 4;
    StartServer(options);
    CRobotClient& first = AddRobot("first", 0);
    CRobotClient& dropping = AddRobot("dropping", 3);
    ASSERT_TRUE(PumpUntil([&] { return first.Hands().size() == 1; }));
    dropping.Close();
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(3); }));
    CRobotClient& back = AddRobot("dropping", 1);  // asks for another chair, gets its own back
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && back.Hands().size() >= 2; }));
    EXPECT_EQ(back.Seat(), 3);
    EXPECT_FALSE(server->Table().IsTrustee(3));  // readying for a hand took the seat back
    EXPECT_EQ(first.TrusteeNotices(), (std::vector<DWORD>{kTrusteeOn, kTrusteeOff}));
    EXPECT_EQ(back.TrusteeNotices(), (std::vector<DWORD>{kTrusteeOff, kTrusteeshipState}));
    const auto& hands = back.Hands();
    EXPECT_TRUE(std::any_of(hands.begin(), hands.end(), [](const RobotHand& h) { return h.complete; }));
    ExpectAgrees(first, server->Table());
    // The hands it saw whole sit at the end of the table's record.
    const auto& history = server->Table().History();
    for (size_t i = 0; i < hands.size(); ++i) {
        if (hands[i].complete) {
            EXPECT_EQ(hands[i].table, history[history.size() - hands.size() + i].table);
        }
    }
    EXPECT_TRUE(back.Failures().empty());
}

// Script mode: a fixed wall and dice deal known tiles, a scripted move is played, and the table
// keeps every frame it received.
TEST_F(RobotTableTest, ScriptModeDealsTheFixedWallAndPlaysTheScriptedMoves)
{
    TableOptions options;
    options.handLimit = 1;
    options.recordRequests = true;
    // Slot i holds kind i % 34 (in suit order), copy i / 34 + 1.
    for (int copy = 1; copy <= 4; ++copy) {
        for (int suit = 0; suit <= kSuitDragons; ++suit) {
            for (int rank = 0; rank < GetSuitRankCount(suit); ++rank)
                options.script.wall.push_back(MakeTileCode(suit, rank, copy));
        }
    }
    options.script.dice[0] = 3;
    options.script.dice[1] = 4;
    // Dice 7 from banker 0 count six turns on (chairs 3, 2, 1, 0, 3, 2) and break at chair 2, at
    // turn position 1: its side starts at slot 2 x 17 x 3 = 102, the deal at 102 + 14 = 116. The
    // banker takes four tiles per grab on three passes, then two: slots 116-119, 132-135, 12-15,
    // 28, 29. Chair 3, next in turn, takes 120-123, 0-3, 16-19 and 30.
    const TileCode scripted = options.script.wall[30];
    ComputerMove move;
    move.kind = ComputerMove::kDiscard;
    move.tile = scripted;
    options.script.moves[3].push_back(move);
    StartServer(options);
    CRobotClient& robot = AddRobot("script", 0);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robot.Hands().size() == 1; }));

    auto deal = std::find_if(robot.Received().begin(), robot.Received().end(),
                             [](const FramePtr& f) { return f->m_dwId == kDeal; });
    ASSERT_NE(deal, robot.Received().end());
    CBodyReader body(deal->get());
    EXPECT_EQ(body.U32Or(0), 2u);
    EXPECT_EQ(body.U32Or(4), 7u);
    ASSERT_EQ(body.U32Or(8), 14u);
    std::vector<TileCode> expected;
    for (int start : {116, 132, 12})
        for (int i = 0; i < 4; ++i)
            expected.push_back(options.script.wall[size_t(start + i)]);
    expected.push_back(options.script.wall[28]);
    expected.push_back(options.script.wall[29]);
    for (DWORD i = 0; i < 14; ++i)
        EXPECT_EQ(body.U32Or(12 + 4 * i), expected[i]) << i;

    bool sawScripted = false;
    for (const FramePtr& frame : robot.Received()) {
        CBodyReader action(frame.get());
        if (frame->m_dwId == kDiscard && action.U32Or(0) == 3) {
            EXPECT_EQ(action.U32Or(8), scripted);  // chair 3's first discard is the scripted one
            sawScripted = true;
            break;
        }
    }
    EXPECT_TRUE(sawScripted);
    std::vector<DWORD> received;
    for (const auto& [seat, frame] : server->Table().Received()) {
        EXPECT_EQ(seat, 0);
        received.push_back(frame->m_dwId);
    }
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0], kReady);
    EXPECT_EQ(received[1], kDealAck);
    ExpectAgrees(robot, server->Table());
}

// The server program in a process of its own plays hands with four robots of this process.
TEST_F(RobotTableTest, ServerProgramPlaysWithRobotsOfAnotherProcess)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {TORVA_SERVER_PROGRAM, "--port", "0", "--seed", "3", "--hands", "2", "--humans", "4", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TORVA_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* text = fdopen(out[0], "r");
    ASSERT_NE(text, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "torva_server listening on 127.0.0.1:%u", &port), 1) << line;

    std::vector<std::unique_ptr<CRobotClient>> players;
    for (int seat = 0; seat < 4; ++seat) {
        players.push_back(std::make_unique<CRobotClient>("far" + std::to_string(seat), seat));
        ASSERT_TRUE(players.back()->Connect(uint16_t(port)));
    }
    auto done = [&] {
        return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->Hands().size() == 2; });
    };
    for (int step = 0; step < 20000 && !done(); ++step) {
        std::vector<pollfd> entries;
        for (auto& player : players) {
            player->Pump();
            if (!player->IsClosed())
                entries.push_back(pollfd{player->Socket(), POLLIN, 0});
        }
        poll(entries.data(), entries.size(), 100);
    }
    EXPECT_TRUE(done());
    for (size_t i = 1; i < players.size(); ++i) {
        EXPECT_TRUE(players[i]->Failures().empty());
        for (size_t hand = 0; hand < 2 && hand < players[i]->Hands().size(); ++hand)
            EXPECT_EQ(players[i]->Hands()[hand].table, players[0]->Hands()[hand].table);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    EXPECT_EQ(std::string(line), "torva_server: 2 hands played\n");
    std::fclose(text);
}

TEST_F(RobotTableTest, FullTableRefusesAFifthClient)
{
    TableOptions options;
    options.humansToStart = 4;
    options.handLimit = 1;
    StartServer(options);
    for (int seat = 0; seat < 4; ++seat)
        AddRobot("seated" + std::to_string(seat), 0);  // all ask for chair 0
    CRobotClient& fifth = AddRobot("fifth", 0);
    ASSERT_TRUE(PumpUntil([&] { return fifth.IsClosed(); }));
    ASSERT_FALSE(fifth.Received().empty());
    EXPECT_EQ(fifth.Received()[0]->m_dwId, kLoginReply);
    EXPECT_NE(fifth.Received()[0]->Extra() & 0xFF, 1u);
    EXPECT_FALSE(fifth.IsLoggedIn());
    std::vector<int> seats;
    for (size_t i = 0; i < 4; ++i)
        seats.push_back(robots[i]->Seat());
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robots[0]->Hands().size() == 1; }));
}

// A watcher (login seat 4-7) gets the frames of the chair it watches, a computer player's here,
// and its model follows the table; what it might send is never taken as a move.
TEST_F(RobotTableTest, WatcherFollowsTheChairItWatches)
{
    TableOptions options;
    options.seed = 12;
    options.handLimit = 2;
    options.recordRequests = true;
    StartServer(options);
    CRobotClient& player = AddRobot("player", 0);
    CRobotClient& watcher = AddRobot("watcher", 4 + 3);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && watcher.Hands().size() == 2; }));
    EXPECT_EQ(watcher.Seat(), 3);
    ExpectAgrees(watcher, server->Table());
    ExpectAgrees(player, server->Table());
    auto deal = std::find_if(watcher.Received().begin(), watcher.Received().end(),
                             [](const FramePtr& f) { return f->m_dwId == kDeal; });
    ASSERT_NE(deal, watcher.Received().end());
    CBodyReader body(deal->get());
    EXPECT_GE(body.U32Or(8), 13u);  // chair 3's own tiles, with their codes
    EXPECT_NE(body.U32Or(12), 0u);
    for (const auto& [seat, frame] : server->Table().Received())
        EXPECT_EQ(seat, 0);
    // A request from the watcher is ignored, and its connection stays.
    CBodyWriter discard;
    discard.U32(3).U32(0).U32(0x111).U32(0);
    CLogCapture log;
    CRobotClient& loud = AddRobot("loud", 4 + 1);
    ASSERT_TRUE(PumpUntil([&] { return loud.IsLoggedIn(); }));
    loud.SetSilent(false);
    loud.SendFrame(*discard.Frame(kDiscard));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("【CGameServer::Handle】watcher of chair 1: 0xB016 ignored"); }));
    EXPECT_FALSE(loud.IsClosed());
}

// A client that asks for trusteeship gets the reply and is played by the table; its model keeps
// following, and its own answers are not taken as moves meanwhile.
TEST_F(RobotTableTest, ClientAskingForTrusteeshipIsPlayedByTheTable)
{
    TableOptions options;
    options.seed = 19;
    options.humansToStart = 2;
    options.handLimit = 3;
    StartServer(options);
    CRobotClient& asking = AddRobot("asking", 1);
    CRobotClient& other = AddRobot("other", 2);
    ASSERT_TRUE(PumpUntil([&] { return other.Hands().size() == 1; }));
    CBodyWriter request;
    request.Text("asking", 20);
    asking.SendFrame(*request.Frame(kTrusteeship));
    ASSERT_TRUE(PumpUntil([&] { return CountId(asking.Received(), kTrusteeshipReply) == 1; }));
    EXPECT_TRUE(server->Table().IsTrustee(1));
    auto reply = std::find_if(asking.Received().begin(), asking.Received().end(),
                         [](const FramePtr& f) { return f->m_dwId == kTrusteeshipReply; });
    EXPECT_EQ(std::string(CBodyReader(reply->get()).Text(0, 20).GetString()), "asking");
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && other.Hands().size() == 3; }));
    ExpectAgrees(asking, server->Table());
    ExpectAgrees(other, server->Table());
    EXPECT_EQ(other.TrusteeNotices().front(), kTrusteeOn);
}

// A chair the table plays for its client moves at the pace the options give, counted from the
// hand-over and then from each offer, while the computer players of the free chairs move at once.
TEST_F(RobotTableTest, TrusteedChairMovesAtThePlayersPace)
{
    constexpr int kPaceMs = 2000;
    CManualClock clock;
    TableOptions options;
    options.seed = 19;
    options.handLimit = 1;
    options.countdownSeconds = 600;
    options.trusteePaceMs = kPaceMs;
    StartServer(options);
    CRobotClient& asking = AddRobot("asking", 1);
    ASSERT_TRUE(PumpUntil([&] { return CountId(asking.Received(), kDeal) == 1; }));
    CBodyWriter request;
    request.Text("asking", 20);
    asking.SendFrame(*request.Frame(kTrusteeship));
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(1); }));

    // Each time the table stalls it waits for chair 1: nothing moves until the pace is up, and
    // then the hand goes on (the others at once) until chair 1 owes the next answer.
    int stalls = 0;
    while (!server->Table().IsFinished()) {
        ASSERT_LT(stalls, 200) << "the hand never ended";
        const size_t seen = asking.Received().size();
        EXPECT_FALSE(PumpUntil([&] { return asking.Received().size() > seen; }, 20, 0)) << "stall " << stalls;
        clock.Advance(kPaceMs - 1);
        EXPECT_FALSE(PumpUntil([&] { return asking.Received().size() > seen; }, 20, 0)) << "stall " << stalls;
        clock.Advance(1);
        ASSERT_TRUE(PumpUntil([&] { return asking.Received().size() > seen; }, 200)) << "stall " << stalls;
        // Let the table run on to chair 1's next answer.
        PumpUntil([] { return false; }, 20, 5);
        ++stalls;
    }
    // Chair 1 answered every turn of its own at the pace: at least one stall per discard of it.
    size_t ownDiscards = 0;
    for (const FramePtr& f : asking.Received())
        ownDiscards += f->m_dwId == kDiscard && CBodyReader(f.get()).U32Or(0) == 1;
    EXPECT_GE(size_t(stalls), ownDiscards);
    EXPECT_GT(ownDiscards, 3u);
    ExpectAgrees(asking, server->Table());
}

// A chair handed to the table with its trusteeship button is played by its client, which answers
// each offer once it has shown it: the table waits for that answer (at least the pace, so the
// others still see a player's pace) and never plays a turn its client has yet to answer, unless
// the turn's countdown runs out first. So the client is never left behind the table.
TEST_F(RobotTableTest, ChairInButtonTrusteeshipWaitsForItsClientsAnswerWithinTheCountdown)
{
    constexpr int kPaceMs = 1000;
    constexpr int kCountdownSeconds = 20;
    CManualClock clock;
    TableOptions options;
    options.seed = 19;
    options.handLimit = 1;
    options.countdownSeconds = kCountdownSeconds;
    options.trusteePaceMs = kPaceMs;
    StartServer(options);
    CRobotClient& seat = AddRobot("button", 1);
    ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kDeal) == 1; }));
    // Its client silent (busy showing earlier moves): the pace passes and nothing moves; the
    // countdown runs out and the table plays the chair itself.
    seat.SetSilent(true);
    AskTrusteeship(seat, 1, "button");
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(1); }, 2000));
    const CGameTable& table = server->Table();
    auto owes = [&] { return table.OwedOffer(1) != 0; };
    auto moved = [&](DWORD counter) { return table.Counter() != counter || table.IsFinished(); };
    ASSERT_TRUE(PumpUntil(owes, 2000));
    DWORD counter = table.Counter();
    clock.Advance(kPaceMs);
    EXPECT_FALSE(PumpUntil([&] { return moved(counter); }, 20, 0)) << "played at the pace, before its client answered";
    clock.Advance(kCountdownSeconds * 1000 - kPaceMs - 1);
    EXPECT_FALSE(PumpUntil([&] { return moved(counter); }, 20, 0)) << "played before the countdown ran out";
    // From here its client answers each offer at once: the answer is played when the pace is up,
    // not before.
    seat.SetSilent(false);
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return moved(counter); }, 200)) << "not played when the countdown ran out";
    for (int turn = 0; turn < 3 && !table.IsFinished(); ++turn) {
        ASSERT_TRUE(PumpUntil([&] { return owes() || table.IsFinished(); }, 2000));
        if (table.IsFinished())
            break;
        counter = table.Counter();
        EXPECT_FALSE(PumpUntil([&] { return moved(counter); }, 20, 0)) << "turn " << turn;
        clock.Advance(kPaceMs - 1);
        EXPECT_FALSE(PumpUntil([&] { return moved(counter); }, 20, 0)) << "turn " << turn;
        clock.Advance(1);
        ASSERT_TRUE(PumpUntil([&] { return moved(counter); }, 200)) << "turn " << turn;
    }
    EXPECT_TRUE(table.IsTrustee(1));
    ExpectAgrees(seat, table);
}

// The seat's own requests from its trusteeship button (0x21B) switch the chair both ways and are
// answered by the state alone, also when nothing changes; never by the reply that closes a client
// leaving the game (0x8000021A).
TEST_F(RobotTableTest, TrusteeshipButtonRequestsSwitchTheChairBothWays)
{
    TableOptions options;
    options.seed = 19;
    options.handLimit = 1;
    options.countdownSeconds = 600;
    options.trusteePaceMs = 600000;  // the chair waits in trusteeship: the hand stays open
    StartServer(options);
    CRobotClient& seat = AddRobot("button", 2);
    ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kDeal) == 1; }));
    seat.SetSilent(true);  // playing itself, it owes answers the table waits for
    const struct {
        DWORD mode;
        bool trustee;
        DWORD broadcast;  // 0x229, 0x22A or nothing when unchanged
    } steps[] = {{1, true, kTrusteeOn}, {1, true, 0}, {0, false, kTrusteeOff}, {0, false, 0}, {2, true, kTrusteeOn}};
    for (const auto& step : steps) {
        const size_t states = CountId(seat.Received(), kTrusteeshipState);
        const size_t on = CountId(seat.Received(), kTrusteeOn), off = CountId(seat.Received(), kTrusteeOff);
        AskTrusteeship(seat, step.mode, "button");
        ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kTrusteeshipState) > states; }, 2000)) << step.mode;
        // A chair handed back is offered what the table still owes it after the state.
        const FramePtr& state = *std::find_if(seat.Received().rbegin(), seat.Received().rend(),
                                              [](const FramePtr& f) { return f->m_dwId == kTrusteeshipState; });
        WORD value = 0xFFFF;
        ASSERT_TRUE(CBodyReader(state.get()).U16(0, &value));
        EXPECT_EQ(value, step.trustee ? (step.mode == 2 ? 2 : 1) : 0) << step.mode;
        EXPECT_EQ(std::string(CBodyReader(state.get()).Text(4, 20).GetString()), "button");
        EXPECT_EQ(server->Table().IsTrustee(2), step.trustee) << step.mode;
        EXPECT_EQ(CountId(seat.Received(), kTrusteeOn), on + (step.broadcast == kTrusteeOn)) << step.mode;
        EXPECT_EQ(CountId(seat.Received(), kTrusteeOff), off + (step.broadcast == kTrusteeOff)) << step.mode;
        EXPECT_TRUE(server->Table().InHand());
    }
    EXPECT_EQ(CountId(seat.Received(), kTrusteeshipReply), 0u);
}

// A chair taken back while the table still owes its offer an answer is offered the same turn again,
// after the state that hands it back: its client set the offer aside while the table held the
// chair. The offer gets a countdown of its own, from the hand-back on. Both kinds of trusteeship.
TEST_F(RobotTableTest, ChairTakenBackIsOfferedTheTurnTheTableStillOwes)
{
    for (const DWORD kind : {DWORD(2), DWORD(1)}) {
        SCOPED_TRACE(kind == 2 ? "its countdown ran out" : "its button");
        CManualClock clock;
        TableOptions options;
        options.seed = 19;
        options.handLimit = 1;
        options.countdownSeconds = 20;
        options.trusteePaceMs = 60000;  // the table leaves the offer open meanwhile
        StartServer(options);
        robots.clear();
        CRobotClient& seat = AddRobot("back", 1);
        ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kDeal) == 1; }, 2000));
        seat.SetSilent(true);
        AskTrusteeship(seat, kind, "back");
        const CGameTable& table = server->Table();
        ASSERT_TRUE(PumpUntil([&] { return table.IsTrustee(1) && table.OwedOffer(1) != 0; }, 5000));
        const DWORD counter = table.Counter(), flags = table.OwedOffer(1);
        clock.Advance(5000);
        const size_t before = seat.Received().size();

        AskTrusteeship(seat, 0, "back");
        ASSERT_TRUE(PumpUntil([&] { return seat.Received().size() > before && seat.Received().back()->m_dwId == kOffer; },
                              300));
        const std::vector<FramePtr>& got = seat.Received();
        ASSERT_GE(got.size(), before + 2);
        EXPECT_EQ(got[got.size() - 2]->m_dwId, kTrusteeshipState) << "the offer comes after the hand-back";
        const CBodyReader offer(got.back().get());
        EXPECT_EQ(offer.U32Or(0), 1u);
        EXPECT_EQ(offer.U32Or(4), counter);
        EXPECT_EQ(offer.U32Or(8), flags);
        EXPECT_EQ(table.Counter(), counter);

        // Its countdown starts at the hand-back: 5 s of the first one had gone before.
        clock.Advance(20000 - 1);
        PumpUntil([] { return false; }, 20, 0);
        EXPECT_FALSE(table.IsTrustee(1));
        clock.Advance(1);
        EXPECT_TRUE(PumpUntil([&] { return table.IsTrustee(1); }, 2000));
    }
}

// A player reads a hand's results for as long as its client counts them down (30 seconds, after
// the win is shown), however short the answers' countdown: the table does not take the chair for
// a ready it is still waiting for, also when the player took the chair back from trusteeship just
// as the hand ended. Only a client that stays silent past that goes to trusteeship as timed out.
TEST_F(RobotTableTest, ResultsAreReadForTheirWholeCountdownBeforeTheChairIsTaken)
{
    CManualClock clock;
    TableOptions options;
    options.seed = 19;
    options.handLimit = 1;
    options.countdownSeconds = 15;
    StartServer(options);
    CRobotClient& seat = AddRobot("reads", 1);
    ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kDeal) == 1; }, 2000));
    seat.SetSilent(true);
    AskTrusteeship(seat, 2, "reads");
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished(); }, 20000));
    AskTrusteeship(seat, 0, "reads");
    ASSERT_TRUE(PumpUntil([&] { return !server->Table().IsTrustee(1); }, 2000));
    const size_t states = CountId(seat.Received(), kTrusteeshipState);

    clock.Advance(kResultsWaitSeconds * 1000 - 1);
    PumpUntil([] { return false; }, 20, 0);
    EXPECT_FALSE(server->Table().IsTrustee(1)) << "taken while its results still counted down";
    EXPECT_EQ(CountId(seat.Received(), kTrusteeshipState), states);
    EXPECT_GE(kResultsWaitSeconds, 30 + 5);

    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(1); }, 2000));
    ASSERT_TRUE(PumpUntil([&] { return CountId(seat.Received(), kTrusteeshipState) > states; }, 2000));
    const auto state = std::find_if(seat.Received().rbegin(), seat.Received().rend(),
                                    [](const FramePtr& f) { return f->m_dwId == kTrusteeshipState; });
    WORD kind = 0;
    ASSERT_TRUE(CBodyReader(state->get()).U16(0, &kind));
    EXPECT_EQ(kind, 2);
}
