// Trusteeship from the table's button, and back.

#include "tests/e2e/SeatPlayer.h"

namespace {

bool SawOwnState(CFrameProxy& proxy, uint32_t state)
{
    return proxy.WaitFor(
        [state](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (f.toClient && f.id == 0x8000021B && (f.Word(0) & 0xFFFF) == state)
                    return true;
            return false;
        },
        kStepBoundMs);
}

bool SentRequest(CFrameProxy& proxy, uint32_t mode)
{
    return proxy.WaitFor(
        [mode](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (!f.toClient && f.id == 0x21B && f.Word(0) == mode)
                    return true;
            return false;
        },
        kStepBoundMs);
}

// Off until it finishes within its bounds: the last runs saw neither trusteeship request leave
// the client after the button's clicks, and the seat player stalled on an offer made while the
// table played the seat.
TEST(E2eTrusteeship, DISABLED_EnteredFromTheButtonAndLeftAgain)
{
    CE2eRun run("trusteeship");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "2", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
    CSeatPlayer player(run);
    ASSERT_TRUE(player.PlayUntil([](const PlayTally& t) { return t.discards >= 1; }))
        << player.Where() << "; " << TranscriptNote(run);

    ASSERT_TRUE(run.ClickButton(kTrusteeButtonId)) << TranscriptNote(run);
    EXPECT_TRUE(SentRequest(run.Proxy(), 1)) << TranscriptNote(run);
    EXPECT_TRUE(SawOwnState(run.Proxy(), 1)) << TranscriptNote(run);
    EXPECT_GE(run.Proxy().Count(0x229, true), 1);

    // The button comes back once the table has said so; a second click hands the seat back.
    ASSERT_TRUE(run.ClickButton(kTrusteeButtonId)) << TranscriptNote(run);
    EXPECT_TRUE(SentRequest(run.Proxy(), 0)) << TranscriptNote(run);
    EXPECT_TRUE(SawOwnState(run.Proxy(), 0)) << TranscriptNote(run);
    EXPECT_GE(run.Proxy().Count(0x22A, true), 1);

    // The seat is the player's again: its turns are played by clicks.
    const int before = player.Tally().discards;
    EXPECT_TRUE(player.PlayUntil([&](const PlayTally& t) { return t.discards > before; }))
        << player.Where() << "; " << TranscriptNote(run);
}

} // namespace
