// A spectator's launch: it watches a hand the other seats play, finds every seat's popup under
// the pointer, then changes seat through the seat popup and watches on from there.

#include "tests/e2e/E2eRun.h"
#include "server/TableProtocol.h"
#include "tests/support/RobotClient.h"

#include <poll.h>

#include <functional>
#include <set>

namespace {

constexpr uint32_t kSeatRequest = 0x1AB;
constexpr uint32_t kSeatReply = 0x800001AB;
constexpr uint32_t kWatchMode = 0xB069;
constexpr uint32_t kOwnSeat = 0xB067;
constexpr uint32_t kOrder = 0xB005;
constexpr uint32_t kWind = 0xB006;
constexpr uint32_t kDeal = 0xB012;
constexpr uint32_t kOffer = 0xB014;
constexpr uint32_t kNewHand = 0xB008;
constexpr uint32_t kGameInfo = 0xB01D;
constexpr uint32_t kWatchedHand = 0x8000B007;
constexpr int kWatchButtonId = 194;  // the seat popup's 旁观
// The chat line "旁观玩家 robot" as the client's log holds it (UTF-8; this source's literals are
// GBK at run time).
constexpr const char* kWatchLine = "\xe6\x97\x81\xe8\xa7\x82\xe7\x8e\xa9\xe5\xae\xb6 robot";

// The player at chair 0 is a robot of the test: it holds the hand where the test wants it by
// not answering, while the computer players at the other chairs move at once.
struct HeldTable {
    CE2eRun& run;
    CRobotClient robot{"robot", 0};

    bool Pump(const std::function<bool()>& done, int timeoutMs)
    {
        return CE2eRun::WaitUntil(
            [&] {
                robot.Pump();
                return done();
            },
            timeoutMs);
    }
    bool Received(uint32_t id) const
    {
        for (const FramePtr& f : robot.Received())
            if (f->m_dwId == id)
                return true;
        return false;
    }
    // The robot's request, sent though it answers nothing of its own accord.
    void Send(const ServerMessage& frame)
    {
        robot.SendRaw(std::string(reinterpret_cast<const char*>(&frame), size_t(frame.TotalSize())));
    }
};

// The first frame of the id to the client at or after index; the end when none.
size_t FindToClient(const std::vector<FrameRecord>& frames, uint32_t id, size_t from = 0)
{
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].toClient && frames[i].id == id)
            return i;
    return frames.size();
}

// Moves the pointer over the seat's strip (points tried in turn) until the seat popup shows an
// enabled 旁观 button; false when none did.
bool HoverSeat(CE2eRun& run, const WindowInfo& frame, const std::vector<std::pair<int, int>>& points,
               WindowInfo* watch)
{
    for (const auto& [x, y] : points) {
        run.Proxy().Note("hover " + std::to_string(x) + "," + std::to_string(y));
        if (!run.Input("move " + std::to_string(frame.left + x) + " " + std::to_string(frame.top + y)))
            return false;
        if (run.FindButton(kWatchButtonId, watch))
            return true;
    }
    return false;
}

TEST(E2eWatch, SpectatorWatchesAHandThenChangesSeat)
{
    CE2eRun run("watch");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "1", "--countdown", "120", "--pace", "0"}));
    HeldTable table{run};
    // Silent, the robot does not say it is ready: the table waits for it.
    table.robot.SetSilent(true);
    ASSERT_TRUE(table.robot.Connect(run.ServerPort()));
    ASSERT_TRUE(table.Pump([&] { return table.robot.IsLoggedIn(); }, kStepBoundMs));

    // Launch seat 6 (counted from 1): the spectator of chair 1.
    ASSERT_TRUE(run.StartClient(6));
    CFrameProxy& proxy = run.Proxy();
    WindowInfo frame;
    ASSERT_TRUE(table.Pump([&] { return proxy.Count(kWatchMode, true) > 0 && run.FindFrame(&frame); }, kStartBoundMs))
        << TranscriptNote(run);

    // The hand starts; the robot takes its deal and then holds its first turn.
    table.robot.SetSilent(false);
    CBodyWriter ready;
    ready.U32(0).Zeros(20);
    table.Send(*ready.Frame(0xB003));
    ASSERT_TRUE(table.Pump([&] { return table.Received(kDeal); }, kStepBoundMs));
    table.robot.SetSilent(true);
    ASSERT_TRUE(table.Pump(
        [&] {
            const std::vector<FrameRecord> frames = proxy.Frames();
            return FindToClient(frames, kOffer, FindToClient(frames, kDeal)) < frames.size();
        },
        kStepBoundMs))
        << "the spectator saw no deal and turn; " << TranscriptNote(run);
    EXPECT_TRUE(run.Input("shot " + run.Folder() + "/watching-chair-1.png"));

    // Every seat of the table reacts to the pointer, not only the first the login named: the top
    // seat's strip over its avatar and the left seat's under it show the seat popup there, which
    // offers to watch that seat's player. Away from the seats the popup goes.
    struct Seat {
        const char* name;
        std::vector<std::pair<int, int>> points;
        std::function<bool(const WindowInfo& popup)> placed;
    };
    const Seat others[] = {
        {"top", {{512, 34}, {500, 30}, {530, 38}}, [&](const WindowInfo& p) { return p.top < frame.top + 200; }},
        {"left", {{24, 380}, {24, 372}, {24, 390}}, [&](const WindowInfo& p) { return p.left < frame.left + 300; }},
    };
    for (const Seat& seat : others) {
        WindowInfo popup;
        ASSERT_TRUE(run.Input("move " + std::to_string(frame.left + 300) + " " + std::to_string(frame.top + 300)));
        ASSERT_TRUE(table.Pump([&] { return !run.FindButton(kWatchButtonId, &popup); }, kStepBoundMs))
            << "the popup stays away from the seats; " << TranscriptNote(run);
        ASSERT_TRUE(table.Pump([&] { return HoverSeat(run, frame, seat.points, &popup); }, kStepBoundMs))
            << "no seat popup at the " << seat.name << " seat; " << TranscriptNote(run);
        EXPECT_TRUE(seat.placed(popup)) << seat.name << " seat's popup at " << popup.left << "," << popup.top;
    }

    // Chair 0 (the robot's) plays after chair 1 and sits at the spectator's right: its seat popup
    // offers to watch it. Its strip lies under its avatar, at the table's right edge.
    // The last seat's popup goes first, so the button clicked is this seat's.
    const std::vector<std::pair<int, int>> points{{990, 380}, {1000, 374}, {985, 388}};
    WindowInfo watch;
    ASSERT_TRUE(run.Input("move " + std::to_string(frame.left + 300) + " " + std::to_string(frame.top + 300)));
    ASSERT_TRUE(table.Pump([&] { return !run.FindButton(kWatchButtonId, &watch); }, kStepBoundMs))
        << "the popup stays away from the seats; " << TranscriptNote(run);
    ASSERT_TRUE(table.Pump([&] { return HoverSeat(run, frame, points, &watch); }, kStepBoundMs))
        << "no seat popup; " << TranscriptNote(run);
    ASSERT_GT(watch.left, frame.left + 700) << "the right seat's popup at " << watch.left << "," << watch.top;
    proxy.Note("click the popup's watch button");
    const int hands = proxy.Count(kWatchedHand, true);
    ASSERT_TRUE(run.Click(watch.CenterX(), watch.CenterY()));
    ASSERT_TRUE(table.Pump([&] { return proxy.Count(kSeatReply, true) > 0; }, kStepBoundMs))
        << "the watch button at " << watch.left << "," << watch.top << "-" << watch.right << "," << watch.bottom
        << " in the frame at " << frame.left << "," << frame.top << "-" << frame.right << "," << frame.bottom << "; "
        << TranscriptNote(run);
    ASSERT_TRUE(table.Pump([&] { return proxy.Count(kWatchedHand, true) > hands && run.LogHas(kWatchLine); },
                           kStepBoundMs))
        << "the chat line of the new seat; " << TranscriptNote(run);
    // The client has taken in the new chair's hand (its input waits while animations play).
    ASSERT_TRUE(table.Pump([&] { return run.LogHas("the hand of chair 0 shown"); }, kStepBoundMs))
        << TranscriptNote(run);
    EXPECT_TRUE(run.Input("shot " + run.Folder() + "/watching-chair-0.png"));

    // The robot, which answers nothing, hands its chair to the table as a client whose time ran
    // out (a client in the button's trusteeship answers each turn itself, and the table waits for
    // it): the table plays the hand out at once.
    CBodyWriter trustee;
    trustee.U32(2).Text("robot", 20);
    table.Send(*trustee.Frame(0x21B));
    ASSERT_TRUE(table.Pump([&] { return proxy.Count(kNewHand, true) > 0; }, kStepBoundMs)) << TranscriptNote(run);
    EXPECT_TRUE(run.Input("shot " + run.Folder() + "/watching-chair-0-hand-end.png"));

    const std::vector<FrameRecord> frames = proxy.Frames();
    // The request: u32 0, the chair byte, mode 1 (watch); the answer: done, seat 4 + 0, watching.
    const size_t request = [&] {
        for (size_t i = 0; i < frames.size(); ++i)
            if (!frames[i].toClient && frames[i].id == kSeatRequest)
                return i;
        return frames.size();
    }();
    ASSERT_LT(request, frames.size());
    EXPECT_EQ(frames[request].Word(0), 0u);
    EXPECT_EQ(frames[request].Word(1) & 0xFF, 0u);
    EXPECT_EQ(frames[request].Word(2), 1u);
    const size_t reply = FindToClient(frames, kSeatReply);
    ASSERT_LT(reply, frames.size());
    EXPECT_GT(reply, request);
    EXPECT_EQ(frames[reply].Word(0), 4u);
    EXPECT_EQ(frames[reply].Word(1), 1u);
    // Then the new chair's set-up, watch mode, the hand as it stands and the chair's tiles.
    const size_t seat = FindToClient(frames, kOwnSeat, reply);
    ASSERT_LT(seat, frames.size());
    EXPECT_EQ(frames[seat].Word(0), 0u);
    const size_t mode = FindToClient(frames, kWatchMode, reply);
    ASSERT_LT(mode, frames.size());
    EXPECT_EQ(frames[mode].Word(0), 0u);
    EXPECT_EQ(frames[mode].Word(1), 1u);
    const size_t info = FindToClient(frames, kGameInfo, reply);
    EXPECT_LT(info, frames.size());
    // The turn order and the wind come again after watch mode, which clears the seat winds, and
    // before the hand as it stands: the seats keep their places and winds.
    const size_t order = FindToClient(frames, kOrder, mode);
    const size_t wind = FindToClient(frames, kWind, mode);
    EXPECT_LT(order, wind);
    EXPECT_LT(wind, info);
    const size_t hand = FindToClient(frames, kWatchedHand, reply);
    ASSERT_LT(hand, frames.size());
    EXPECT_EQ(frames[hand].Word(0), 0u);
    // A spectator asks for nothing but the seat change.
    std::set<uint32_t> sent;
    for (const FrameRecord& f : frames)
        if (!f.toClient)
            sent.insert(f.id);
    for (uint32_t id : sent)
        EXPECT_TRUE(id == 0x200 || id == 0x201 || id == 0x208 || id == kSeatRequest) << std::hex << id;
    // The rest of the hand reached the spectator of chair 0, its tiles included.
    EXPECT_LT(FindToClient(frames, 0x8000B01C, reply), frames.size());
    EXPECT_TRUE(run.Client().Running());
}

} // namespace
