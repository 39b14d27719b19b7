// The caption's tool buttons: the screenshot lands as a JPEG in the snapshot folder; the skin
// button opens the skin choice.

#include "tests/e2e/E2eRun.h"

#include <filesystem>

namespace {

// Walks the folder and its subfolders afresh on each call, so a wait can poll it until a file
// appears.
int CountJpegs(const std::string& folder)
{
    int count = 0;
    // With the error code given, a folder that does not exist yet yields an empty walk and a count
    // of 0 instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        count += entry.path().extension() == ".jpg" || entry.path().extension() == ".JPG";
    return count;
}

TEST(E2eToolbar, ScreenshotButtonWritesAJpegAndSkinButtonOpensTheChoice)
{
    CE2eRun run("toolbar");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    WindowInfo ready;
    // The start button marks the table as up; the caption's buttons are clicked only after that.
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.FindButton(kReadyButtonId, &ready); }, kStartBoundMs))
        << TranscriptNote(run);

    ASSERT_TRUE(run.ClickButton(kShotButtonId)) << TranscriptNote(run);
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return CountJpegs(run.Home() + "/TORVA") > 0; }, kStepBoundMs))
        << "no JPEG under " << run.Home() << "/TORVA; " << TranscriptNote(run);

    // Counted before the click: the choice is recognised only by the window list growing, say from
    // 12 to 13, not by its class.
    const size_t before = run.Windows().size();
    ASSERT_TRUE(run.ClickButton(kSkinButtonId)) << TranscriptNote(run);
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return run.Windows().size() > before; }, kStepBoundMs))
        << "the skin choice did not open; " << TranscriptNote(run);
    // Taken while the choice is still open; the client is then closed with it open.
    EXPECT_TRUE(run.Input("shot " + run.Folder() + "/skin-choice.png"));
    int code = -1;
    ASSERT_TRUE(run.CloseClient(&code)) << TranscriptNote(run);
    EXPECT_EQ(code, 0) << TranscriptNote(run);
}

} // namespace
