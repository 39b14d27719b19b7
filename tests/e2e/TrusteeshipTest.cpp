// Trusteeship from the table's button, and back.

#include "tests/e2e/SeatPlayer.h"

namespace {

constexpr uint32_t kTrusteeshipRequest = 0x21B;
constexpr uint32_t kOwnState = 0x8000021B;

// How many frames of the id went that way with body word 0 (its low half for the state) equal to
// the value.
int CountWithWord(CFrameProxy& proxy, uint32_t id, bool toClient, uint32_t value)
{
    int count = 0;
    for (const FrameRecord& f : proxy.Frames())
        count += f.toClient == toClient && f.id == id && (f.Word(0) & 0xFFFF) == value;
    return count;
}

// Clicks the trusteeship button and waits for the request of the mode and then the table's word
// that the seat's state changed to it.
bool ClickAndSwitch(CE2eRun& run, uint32_t mode)
{
    CFrameProxy& proxy = run.Proxy();
    const int requests = CountWithWord(proxy, kTrusteeshipRequest, false, mode);
    const int states = CountWithWord(proxy, kOwnState, true, mode);
    if (!run.ClickButton(kTrusteeButtonId))
        return false;
    return CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kTrusteeshipRequest, false, mode) > requests; },
                              kStepBoundMs) &&
           CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kOwnState, true, mode) > states; }, kStepBoundMs);
}

// The button is offered once the table has taken the seat over (its countdown ran out on the
// seat's first turn); from then on each click switches the seat, and the table says so.
// Off until the local server plays a seat in trusteeship at a player's pace: today it plays the
// rest of the game at once, so the game is over before the button can hand the seat back.
TEST(E2eTrusteeship, DISABLED_EnteredFromTheButtonAndLeftAgain)
{
    CE2eRun run("trusteeship");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "3", "--countdown", "8"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
    CFrameProxy& proxy = run.Proxy();
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kOwnState, true, 1) > 0; }, kStartBoundMs))
        << "the table did not take the idle seat over; " << TranscriptNote(run);

    EXPECT_TRUE(ClickAndSwitch(run, 0)) << "left from the button; " << TranscriptNote(run);
    EXPECT_TRUE(ClickAndSwitch(run, 1)) << "entered from the button; " << TranscriptNote(run);
    EXPECT_GE(proxy.Count(0x229, true), 2) << "the table told of both hand-overs";
    EXPECT_TRUE(ClickAndSwitch(run, 0)) << "left again; " << TranscriptNote(run);
    EXPECT_GE(proxy.Count(0x22A, true), 2);
    // Every switch asked for was asked once: the button waits for the table's word.
    EXPECT_EQ(CountWithWord(proxy, kTrusteeshipRequest, false, 0), 2);
    EXPECT_EQ(CountWithWord(proxy, kTrusteeshipRequest, false, 1), 1);
}

} // namespace
