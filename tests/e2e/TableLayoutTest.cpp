// The table while it plays through a maximise, a restore and a second maximise, and through every
// background and tile skin of the skin chooser; then a start with the saved skins. The screen is
// saved before and after (in the case's folder).

#include "tests/e2e/SeatPlayer.h"

#include <filesystem>

namespace {

constexpr int kMaximiseButtonId = 179;
constexpr int kBackTabId = 600;
constexpr int kTileTabId = 601;
constexpr int kFirstBackId = 602;
constexpr int kFirstTileId = 606;
constexpr uint32_t kDealAck = 0x8000B012;
// The headless screen, which a maximised frame fills (there is no task bar).
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 743;

// The screen once the render thread has drawn what the last step changed: a few turns of the
// client's message loop first (its rounds come every few tens of milliseconds and the frame paints
// their result on a later turn).
void SaveTable(CE2eRun& run, const std::string& name)
{
    for (int turn = 0; turn < 6; ++turn)
        run.Input("");
    run.SaveScreen(name);
}

// Whether the frame has the size and its caption's close button stands where the layout of that
// size puts it (34 pixels from the right edge): the table's own layout has followed the window.
bool FrameLaidOutAt(CE2eRun& run, int width, int height)
{
    WindowInfo frame, close;
    if (!run.FindFrame(&frame) || frame.right - frame.left != width || frame.bottom - frame.top != height)
        return false;
    return run.FindButton(kCloseButtonId, &close) && close.left - frame.left == width - 34;
}

bool ClickMaximise(CE2eRun& run, int width, int height)
{
    return run.ClickButton(kMaximiseButtonId) &&
           CE2eRun::WaitUntil([&] { return FrameLaidOutAt(run, width, height); }, kStepBoundMs);
}

bool WelcomeTipShown(CE2eRun& run)
{
    for (const WindowInfo& window : run.Windows())
        if (window.className == "CRichToolTip")
            return true;
    return false;
}

// Whether the chooser's button is there and disabled: the skin it stands for is in use.
bool IsCurrentChoice(CE2eRun& run, int id)
{
    WindowInfo any, enabled;
    return run.FindButton(id, &any, false) && !run.FindButton(id, &enabled);
}

bool Choose(CE2eRun& run, int id)
{
    return run.ClickButton(id) && CE2eRun::WaitUntil([&] { return IsCurrentChoice(run, id); }, kStepBoundMs);
}

TEST(E2eTableLayout, MaximiseRestoreAndMaximiseAgainWhileAHandWithClaimOffersPlays)
{
    constexpr int kHands = 2;
    CE2eRun run("table-maximise");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", std::to_string(kHands), "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);

    CSeatPlayer player(run);
    std::vector<std::string> failures;
    bool maximised = false, again = false;
    player.OnMoment([&](const std::string& moment, const PlayTally&) {
        if (moment == "deal" && !maximised) {
            SaveTable(run, "before-maximise");
            if (!ClickMaximise(run, kScreenWidth, kScreenHeight))
                failures.push_back("the first maximise was not laid out");
            SaveTable(run, "maximised");
            maximised = true;
        } else if (moment == "claim" && maximised && !again) {
            // Restored and maximised again while the offer waits; it is answered at its new place.
            if (!ClickMaximise(run, kDesignWidth, kDesignHeight))
                failures.push_back("the restore was not laid out");
            SaveTable(run, "restored");
            if (!ClickMaximise(run, kScreenWidth, kScreenHeight))
                failures.push_back("the second maximise was not laid out");
            SaveTable(run, "maximised-claim");
            again = true;
        }
    });
    const bool played = player.PlayHands(kHands);
    const PlayTally& tally = player.Tally();
    ASSERT_TRUE(played) << player.Where() << "; " << TranscriptNote(run);
    EXPECT_TRUE(failures.empty()) << failures.front() << "; " << TranscriptNote(run);
    EXPECT_TRUE(again) << "no claim offer came after the first maximise; " << TranscriptNote(run);
    // The hands were played on the maximised table: discards, claims and results by clicks.
    EXPECT_GT(tally.discards, kHands);
    EXPECT_GE(tally.claimAnswers, 1);
    EXPECT_EQ(tally.resultsAnswered, kHands);
    EXPECT_EQ(run.Proxy().Count(0x229, true), 0) << "the seat was handed to trusteeship; " << TranscriptNote(run);
    int code = -1;
    ASSERT_TRUE(run.CloseClient(&code)) << TranscriptNote(run);
    EXPECT_EQ(code, 0) << TranscriptNote(run);
}

TEST(E2eTableLayout, EverySkinChosenMidHandThenAStartWithTheSavedChoice)
{
    std::string savedRegistry;
    {
        CE2eRun run("table-skins");
        ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "1", "--countdown", "60"}));
        ASSERT_TRUE(run.StartClient());
        ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
        CSeatPlayer player(run);
        std::vector<std::string> failures;
        player.OnMoment([&](const std::string& moment, const PlayTally& tally) {
            if (moment != "deal" || tally.handsEnded != 0 || !failures.empty() || run.LogHas("theme default2, tiles 3"))
                return;
            // The welcome tip stands over the chooser's place for its first ten seconds.
            if (!CE2eRun::WaitUntil([&] { return !WelcomeTipShown(run); }, kStepBoundMs)) {
                failures.push_back("the welcome tip did not close");
                return;
            }
            SaveTable(run, "skin-before");
            if (!run.ClickButton(kSkinButtonId) ||
                !CE2eRun::WaitUntil([&] { return IsCurrentChoice(run, kFirstBackId); }, kStepBoundMs)) {
                failures.push_back("the skin chooser did not open");
                return;
            }
            // Backgrounds 1, 0 and 2 (each sets its tiles too), then tiles 0, 1 and 3.
            for (int back : {1, 0, 2})
                if (!Choose(run, kFirstBackId + back))
                    failures.push_back("background " + std::to_string(back) + " was not taken");
            SaveTable(run, "skin-background2");
            if (!run.ClickButton(kTileTabId))
                failures.push_back("the tile tab did not open");
            for (int tile : {0, 1, 3})
                if (!Choose(run, kFirstTileId + tile))
                    failures.push_back("tile style " + std::to_string(tile) + " was not taken");
            run.ClickButton(kBackTabId);
            SaveTable(run, "skin-chosen");
            run.ClickButton(kSkinButtonId);
        });
        const bool played = player.PlayHands(1);
        ASSERT_TRUE(played) << player.Where() << "; " << TranscriptNote(run);
        EXPECT_TRUE(failures.empty()) << failures.front() << "; " << TranscriptNote(run);
        int code = -1;
        ASSERT_TRUE(run.CloseClient(&code)) << TranscriptNote(run);
        EXPECT_EQ(code, 0) << TranscriptNote(run);
        savedRegistry = run.Home() + "/registry.txt";
        std::filesystem::copy_file(savedRegistry, run.Folder() + "/registry-saved.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        savedRegistry = run.Folder() + "/registry-saved.txt";
    }
    // The next start reads the skins the last run saved.
    CE2eRun again("table-skins-restart");
    std::filesystem::copy_file(savedRegistry, again.Home() + "/registry.txt",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(again.StartServer({"--seed", "8", "--hands", "1", "--countdown", "60"}));
    ASSERT_TRUE(again.StartClient());
    ASSERT_TRUE(again.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(again);
    EXPECT_TRUE(again.LogHas("theme default2, tiles 3")) << TranscriptNote(again);
    EXPECT_FALSE(again.LogHas("do not load")) << TranscriptNote(again);
    // The table deals on the saved skins.
    EXPECT_TRUE(CE2eRun::WaitUntil([&] { return again.Proxy().Count(kDealAck, false) > 0; }, kStartBoundMs))
        << TranscriptNote(again);
    SaveTable(again, "restart-dealt");
    int code = -1;
    ASSERT_TRUE(again.CloseClient(&code)) << TranscriptNote(again);
    EXPECT_EQ(code, 0) << TranscriptNote(again);
}

} // namespace
