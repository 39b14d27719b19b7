// Start-up to the table and a clean close from the frame's close button.

#include "tests/e2e/E2eRun.h"

#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(E2eStartClose, ReachesTheTableAndClosesCleanlyFromTheCloseButton)
{
    CE2eRun run("start-close");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "30"}));
    ASSERT_TRUE(run.StartClient());
    CFrameProxy& proxy = run.Proxy();

    // Logged in, the table set up (game windows notice 16) and the frame on screen.
    ASSERT_TRUE(proxy.WaitFor(
        [](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (f.toClient && f.id == 0xB021 && f.Word(0) == 16)
                    return true;
            return false;
        },
        kStartBoundMs))
        << TranscriptNote(run);
    EXPECT_EQ(proxy.Count(0x200, false), 1) << "one login";
    WindowInfo frame;
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.FindFrame(&frame); }, kStepBoundMs)) << TranscriptNote(run);
    EXPECT_GT(frame.right - frame.left, 900);
    WindowInfo ready;
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return run.FindButton(kReadyButtonId, &ready); }, kStepBoundMs))
        << "the start button is offered; " << TranscriptNote(run);

    ASSERT_TRUE(run.ClickButton(kCloseButtonId)) << TranscriptNote(run);
    int code = -1;
    ASSERT_TRUE(run.WaitClientEnd(&code)) << "the client did not end; " << TranscriptNote(run);
    EXPECT_EQ(code, 0) << TranscriptNote(run);
    EXPECT_EQ(proxy.Count(0x202, false), 1) << "the quit request; " << TranscriptNote(run);
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return proxy.ClientClosed(); }, kStepBoundMs));
    // The settings went back to the store the program was started with.
    const std::string store = ReadText(run.Home() + "/registry.txt");
    EXPECT_NE(store.find("\\torva\\Settings]"), std::string::npos) << store;
    EXPECT_NE(store.find("\"SkinBack\"="), std::string::npos) << store;
    EXPECT_TRUE(run.LogHas("settings saved")) << TranscriptNote(run);
}

} // namespace
