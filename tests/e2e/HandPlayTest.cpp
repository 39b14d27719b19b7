// Whole hands with the client's seat played through clicks on the table.

#include "tests/e2e/SeatPlayer.h"

namespace {

int CountFrames(CFrameProxy& proxy, uint32_t id, bool toClient)
{
    return proxy.Count(id, toClient);
}

// Off until the seat player keeps up with the table on a loaded machine: a click meant for a
// claim offer can land after the offer is gone, and the run then waits out its bound.
TEST(E2eHandPlay, DISABLED_ThreeHandsPlayedByClicksEndWithResultsAnswered)
{
    CE2eRun run("hand-play");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "3", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);

    CSeatPlayer player(run);
    const bool played = player.PlayHands(3);
    const PlayTally& tally = player.Tally();
    ASSERT_TRUE(played) << player.Where() << "; " << TranscriptNote(run);
    CFrameProxy& proxy = run.Proxy();
    EXPECT_GT(CountFrames(proxy, 0xB017, true), 3 * 4) << "draws";
    EXPECT_GT(tally.discards, 3) << TranscriptNote(run);
    EXPECT_EQ(CountFrames(proxy, 0xB016, false), tally.discards);
    EXPECT_GE(tally.claimOffers, 1) << TranscriptNote(run);
    EXPECT_EQ(tally.claimAnswers, tally.claimOffers);
    EXPECT_EQ(tally.resultsAnswered, 3);
    // Every hand ended in a win or a drawn hand, and each new-hand record was answered (the
    // server leaves right after the last one, so that answer may find it gone).
    EXPECT_EQ(CountFrames(proxy, 0xB008, true), 3);
    EXPECT_GE(CountFrames(proxy, 0x8000B008, false), 2);
    // The seat was never handed to the table's trusteeship.
    EXPECT_EQ(CountFrames(proxy, 0x229, true), 0) << TranscriptNote(run);
}

} // namespace
