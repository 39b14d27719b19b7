// The client against a server that goes away mid-hand, that answers late, and that sends a frame
// the wire does not allow: it tells the user, stays responsive, logs, and closes cleanly.

#include "tests/e2e/SeatPlayer.h"

namespace {

// A crash or a sanitizer report ends the program with a signal or a code of its own.
void ExpectCleanEnd(CE2eRun& run)
{
    int code = -1;
    ASSERT_TRUE(run.CloseClient(&code)) << "the client did not close; " << TranscriptNote(run);
    EXPECT_EQ(code, 0) << TranscriptNote(run);
}

TEST(E2eConnection, ServerGoneMidHandIsToldAndTheClientClosesCleanly)
{
    CE2eRun run("server-gone");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
    CSeatPlayer player(run);
    ASSERT_TRUE(player.PlayUntil([](const PlayTally& t) { return t.discards >= 1; }))
        << player.Where() << "; " << TranscriptNote(run);

    run.Proxy().Note("the server is stopped");
    run.Server().Kill();
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.Proxy().ClientClosed(); }, kStepBoundMs));
    // The user is told: a window that was not there before comes up (a notice), or the client
    // ends by itself after saying so in its log.
    const size_t before = run.Windows().size();
    const bool told = CE2eRun::WaitUntil(
        [&] { return !run.Client().Running() || run.Windows().size() > before || run.LogHas("OnClose"); },
        kStepBoundMs);
    EXPECT_TRUE(told) << TranscriptNote(run);
    EXPECT_TRUE(run.Input("windows")) << "the client still answers its input; " << TranscriptNote(run);
    ExpectCleanEnd(run);
}

TEST(E2eConnection, SlowServerLeavesTheClientResponsive)
{
    CE2eRun run("slow-server");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "60"}));
    // Every server frame, the login reply first, comes eight seconds late: longer than the
    // client's waits for a reply.
    run.Proxy().SetServerDelay(8000);
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.Proxy().WaitFor(
        [](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (f.toClient && f.id == 0x80000200)
                    return true;
            return false;
        },
        kStartBoundMs));
    // While the reply is held back the program takes input and answers.
    EXPECT_TRUE(run.Input("windows", 5000)) << "the client did not answer while waiting; " << TranscriptNote(run);
    EXPECT_TRUE(run.Client().Running() || run.WaitClientEnd(nullptr, 0)) << TranscriptNote(run);
    run.Proxy().SetServerDelay(0);
    if (run.Client().Running()) {
        ExpectCleanEnd(run);
    } else {
        int code = -1;
        run.WaitClientEnd(&code, 0);
        EXPECT_LT(code, 128) << "ended by a signal; " << TranscriptNote(run);
    }
    EXPECT_FALSE(run.ClientLog().empty());
}

TEST(E2eConnection, MalformedFrameIsRefusedAndLoggedWithoutACrash)
{
    CE2eRun run("malformed-frame");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    WindowInfo ready;
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.FindButton(kReadyButtonId, &ready); }, kStartBoundMs))
        << TranscriptNote(run);
    // A header announcing a body of 128 KiB: past what the wire allows.
    const std::vector<uint8_t> bad{0x16, 0xB0, 0, 0, 0, 0, 2, 0};
    run.Proxy().Note("a frame past the wire's limit goes to the client");
    run.Proxy().InjectToClient(bad);
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return run.Proxy().ClientClosed() || run.LogHas("refused"); },
                                   kStepBoundMs))
        << TranscriptNote(run);
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return run.LogHas("refused"); }, kStepBoundMs)) << TranscriptNote(run);
    // The refused frame ends the connection, and the table may close with it before the question.
    const bool answered = run.Input("windows");
    EXPECT_TRUE(answered || !run.Client().Running()) << "the client still answers its input; " << TranscriptNote(run);
    ExpectCleanEnd(run);
}

} // namespace
