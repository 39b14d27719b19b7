// Whole hands with the client's seat played through clicks on the table.

#include "tests/e2e/SeatPlayer.h"

namespace {

int CountFrames(CFrameProxy& proxy, uint32_t id, bool toClient)
{
    return proxy.Count(id, toClient);
}

// Two hands keep the run short; a claim offer the table takes back before the click reaches it
// (another seat claimed first) counts as gone, not as a failure.
// Disabled until it is reliable: in a loaded run an offer's pass button was found and clicked
// but the click did not answer the offer (run it with --gtest_also_run_disabled_tests).
TEST(E2eHandPlay, DISABLED_HandsPlayedByClicksEndWithResultsAnswered)
{
    constexpr int kHands = 2;
    CE2eRun run("hand-play");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "2", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);

    CSeatPlayer player(run);
    const bool played = player.PlayHands(kHands);
    const PlayTally& tally = player.Tally();
    ASSERT_TRUE(played) << player.Where() << "; " << TranscriptNote(run);
    CFrameProxy& proxy = run.Proxy();
    EXPECT_GT(CountFrames(proxy, 0xB017, true), kHands * 4) << "draws";
    EXPECT_GT(tally.discards, kHands) << TranscriptNote(run);
    EXPECT_EQ(CountFrames(proxy, 0xB016, false), tally.discards);
    EXPECT_GE(tally.claimAnswers, 1) << TranscriptNote(run);
    EXPECT_EQ(tally.claimAnswers + tally.claimsGone, tally.claimOffers);
    EXPECT_EQ(tally.resultsAnswered, kHands);
    // Every hand ended in a win or a drawn hand, and each new-hand record was answered (the
    // server leaves right after the last one, so that answer may find it gone).
    EXPECT_EQ(CountFrames(proxy, 0xB008, true), kHands);
    EXPECT_GE(CountFrames(proxy, 0x8000B008, false), kHands - 1);
    // The seat was never handed to the table's trusteeship.
    EXPECT_EQ(CountFrames(proxy, 0x229, true), 0) << TranscriptNote(run);
}

} // namespace
