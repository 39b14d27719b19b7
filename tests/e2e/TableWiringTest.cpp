// The frame's connections as a player meets them, through the real start-up over the socket: an
// empty seat shows its placeholder, a quick phrase goes to the table, the stake chosen at a hand's
// start reaches the server, and closing in the middle of the hand asks first and, on "no", stays.
// The screen is saved with the empty seat (empty-seat.png) and after the stake choice
// (stakes.png). With TORVA_E2E_BACKEND=sdl the client draws on the display (tools/display-run).

#include "tests/e2e/E2eRun.h"
#include "tests/support/RobotClient.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr uint32_t kPhrase = 0xB020;
constexpr uint32_t kStake = 0xB00A;
constexpr uint32_t kStakes = 0x8000B00A;
constexpr uint32_t kDeal = 0xB012;
constexpr uint32_t kQuit = 0x202;
constexpr int kPhraseButtonId = 182;
constexpr int kStakeButtonId = 142;  // multiple index 2
constexpr int kQuestionNoId = 202;

std::string Backend()
{
    const char* backend = std::getenv("TORVA_E2E_BACKEND");
    return backend && *backend ? backend : "headless";
}

bool FindVisible(CE2eRun& run, const std::string& className, WindowInfo* found)
{
    for (const WindowInfo& info : run.Windows())
        if (info.className == className) {
            *found = info;
            return true;
        }
    return false;
}

// Waits for the condition while the robot at the table reads and answers.
bool Pumped(CRobotClient& robot, const std::function<bool()>& done, int timeoutMs = kStepBoundMs)
{
    return CE2eRun::WaitUntil(
        [&] {
            robot.Pump();
            return done();
        },
        timeoutMs);
}

// How many lines of the client's log hold the text. The log is UTF-8 and this file's literals are
// GBK: the text is plain ASCII.
int CountLogLines(const CE2eRun& run, const std::string& text)
{
    const std::string log = run.ClientLog();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

int CountSent(CFrameProxy& proxy, uint32_t id, const std::function<bool(const FrameRecord&)>& match)
{
    int count = 0;
    for (const FrameRecord& f : proxy.Frames())
        count += !f.toClient && f.id == id && match(f);
    return count;
}

TEST(E2eTableWiring, EmptySeatPhraseStakeAndTheQuitQuestionGoThroughTheRealFrame)
{
    const std::string backend = Backend();
    if (backend != "headless" && std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "TORVA_E2E_BACKEND=" << backend << " needs a display and DISPLAY is not set";
    CE2eRun run("table-wiring");
    run.SetBackend(backend);
    // Chair 3 stays empty until the test's robot sits there; every hand opens with the stakes.
    ASSERT_TRUE(run.StartServer(
        {"--seed", "7", "--hands", "1", "--countdown", "60", "--pace", "0", "--empty", "1", "--stakes"}));
    ASSERT_TRUE(run.StartClient());
    CFrameProxy& proxy = run.Proxy();
    WindowInfo frame, placeholder;
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.FindFrame(&frame) && FindVisible(run, "AvartNull", &placeholder); },
                                   kStartBoundMs))
        << "no placeholder on the empty seat; " << TranscriptNote(run);

    // A phrase from the panel goes to the server as 0xB020 from the own chair.
    ASSERT_TRUE(run.ClickButton(kPhraseButtonId)) << TranscriptNote(run);
    WindowInfo panel;
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return FindVisible(run, "ThemeSoundWnd", &panel); }, kStepBoundMs))
        << TranscriptNote(run);
    // The first row of the panel's list (all phrases), inside its list area.
    ASSERT_TRUE(run.Click(panel.left + 60, panel.top + 44));
    ASSERT_TRUE(proxy.WaitFor(
        [](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (!f.toClient && f.id == kPhrase)
                    return true;
            return false;
        },
        kStepBoundMs))
        << "the phrase did not go out; " << TranscriptNote(run);
    EXPECT_EQ(CountSent(proxy, kPhrase, [](const FrameRecord& f) { return f.Word(0) == 0; }), 1);
    // By now the table has drawn its seats around the empty one.
    EXPECT_TRUE(run.SaveScreen("empty-seat"));

    // The robot takes the empty chair: the placeholder goes, and the phrase it hears next comes
    // from the table.
    CRobotClient robot("robot", 3);
    ASSERT_TRUE(robot.Connect(run.ServerPort()));
    ASSERT_TRUE(Pumped(robot, [&] { return robot.IsLoggedIn() && !FindVisible(run, "AvartNull", &placeholder); }))
        << "the placeholder stayed on the taken seat; " << TranscriptNote(run);
    EXPECT_EQ(robot.Seat(), 3);

    // The hand starts with the stakes: the chooser's third multiple reaches the server and comes
    // back to every chair.
    ASSERT_TRUE(run.ClickButton(kReadyButtonId)) << TranscriptNote(run);
    ASSERT_TRUE(Pumped(robot, [&] { return proxy.Count(kDeal, true) > 0; }, kStartBoundMs)) << TranscriptNote(run);
    WindowInfo stake;
    ASSERT_TRUE(Pumped(robot, [&] { return run.FindButton(kStakeButtonId, &stake); })) << TranscriptNote(run);
    ASSERT_TRUE(run.Click(stake.CenterX(), stake.CenterY()));
    auto chosen = [](const FrameRecord& f) { return f.Word(0) == 0 && f.Word(1) == 2 && f.Word(2) == 0; };
    ASSERT_TRUE(Pumped(robot, [&] { return CountSent(proxy, kStake, chosen) == 1; })) << TranscriptNote(run);
    ASSERT_TRUE(Pumped(robot, [&] {
        for (const FrameRecord& f : proxy.Frames())
            if (f.toClient && f.id == kStakes && f.Word(0) == 2)
                return true;
        return false;
    })) << TranscriptNote(run);
    // The client has taken in both announcements of the stakes: the seats show their multiples.
    ASSERT_TRUE(Pumped(robot, [&] { return CountLogLines(run, "stakes shown: base ") >= 2; }))
        << TranscriptNote(run);
    EXPECT_TRUE(run.Input("windows") && run.Input("windows"));
    EXPECT_TRUE(run.SaveScreen("stakes"));

    // Closing in the middle of the hand asks first; "no" keeps the table and the connection.
    ASSERT_TRUE(run.ClickButton(kCloseButtonId)) << TranscriptNote(run);
    WindowInfo no;
    ASSERT_TRUE(Pumped(robot, [&] { return run.FindButton(kQuestionNoId, &no); }))
        << "closing mid-hand asked nothing; " << TranscriptNote(run);
    ASSERT_TRUE(run.Click(no.CenterX(), no.CenterY()));
    ASSERT_TRUE(Pumped(robot, [&] { return !run.FindButton(kQuestionNoId, &no); })) << TranscriptNote(run);
    EXPECT_TRUE(run.Input("windows")) << "the client does not answer after the question";
    EXPECT_TRUE(run.Client().Running());
    EXPECT_FALSE(proxy.ClientClosed());
    EXPECT_TRUE(run.FindFrame(&frame));
    EXPECT_EQ(proxy.Count(kQuit, false), 0) << "the client left after answering no";
    EXPECT_TRUE(robot.Failures().empty()) << robot.Failures().front();

    // Closing again and answering yes leaves with the quit message.
    int code = -1;
    ASSERT_TRUE(run.CloseClient(&code)) << TranscriptNote(run);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(proxy.Count(kQuit, false), 1);
}

} // namespace
