// Trusteeship from the table's button, and back, in the middle of a hand.

#include "tests/e2e/SeatPlayer.h"

#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t kTrusteeshipRequest = 0x21B;
constexpr uint32_t kOwnState = 0x8000021B;
constexpr uint32_t kTrusteeOn = 0x229;
constexpr uint32_t kTrusteeOff = 0x22A;
constexpr uint32_t kPlayerName = 0x79616C70;  // "play", the first word of the user name

// How many frames of the id went that way with body word 0 (its low half for the state) equal to
// the value.
int CountWithWord(CFrameProxy& proxy, uint32_t id, bool toClient, uint32_t value)
{
    int count = 0;
    for (const FrameRecord& f : proxy.Frames())
        count += f.toClient == toClient && f.id == id && (f.Word(0) & 0xFFFF) == value;
    return count;
}

// Where in the transcript the first frame of the id to the client is; the end when none.
size_t FirstToClient(const std::vector<FrameRecord>& frames, uint32_t id)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].toClient && frames[i].id == id)
            return i;
    return frames.size();
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The trusteeship button as it is drawn now, saved under the case's folder; its bytes.
std::string ButtonPicture(CE2eRun& run, const std::string& name)
{
    const std::string path = run.Folder() + "/button-" + name + ".png";
    if (!run.Input("shotwin " + std::to_string(kTrusteeButtonId) + " " + path))
        return std::string();
    return ReadBytes(path);
}

// The client tells its user of each switch with a notice, modal over the table (the table's
// frames wait meanwhile); its OK is clicked, then the notice is waited away.
bool DismissNotice(CE2eRun& run)
{
    WindowInfo ok;
    auto find = [&] { return run.FindButton(201, &ok) || run.FindButton(1, &ok); };
    if (!CE2eRun::WaitUntil(find, kStepBoundMs))
        return false;
    run.Proxy().Note("notice: its OK");
    run.Click(ok.CenterX(), ok.CenterY());
    return CE2eRun::WaitUntil([&] { return !find(); }, kStepBoundMs);
}

// Clicks the trusteeship button once it is offered (within the bound) and waits for the request of
// the mode and then the table's word that the seat's state changed to it.
bool ClickAndSwitch(CE2eRun& run, uint32_t mode, int offeredWithinMs = kStepBoundMs)
{
    CFrameProxy& proxy = run.Proxy();
    const int requests = CountWithWord(proxy, kTrusteeshipRequest, false, mode);
    const int states = CountWithWord(proxy, kOwnState, true, mode);
    if (!run.ClickButton(kTrusteeButtonId, offeredWithinMs))
        return false;
    return CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kTrusteeshipRequest, false, mode) > requests; },
                              kStepBoundMs) &&
           CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kOwnState, true, mode) > states; }, kStepBoundMs) &&
           DismissNotice(run);
}

// The button is offered from the deal on: the seat hands itself to the table and takes itself
// back before its time runs out on its first turn. Then it idles, and the table takes it over (its
// countdown ran out). The table plays a seat in trusteeship at a player's pace, so the hand is
// still on while the button hands the seat back, takes it again and hands it back; the seat is
// then played by clicks.
TEST(E2eTrusteeship, EnteredFromTheButtonAndLeftAgain)
{
    CE2eRun run("trusteeship");
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", "1", "--countdown", "10", "--pace", "1500"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
    CFrameProxy& proxy = run.Proxy();
    ASSERT_TRUE(ClickAndSwitch(run, 1, kStartBoundMs)) << "entered after the deal; " << TranscriptNote(run);
    EXPECT_EQ(CountWithWord(proxy, kOwnState, true, 2), 0) << "the button came only with the time-out";
    ASSERT_TRUE(ClickAndSwitch(run, 0)) << "left after the deal; " << TranscriptNote(run);
    // State 2: the table took the seat over as its time ran out (its client does not play it).
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return CountWithWord(proxy, kOwnState, true, 2) > 0; }, kStartBoundMs))
        << "the table did not take the idle seat over; " << TranscriptNote(run);
    ASSERT_TRUE(DismissNotice(run)) << "the time-out's notice; " << TranscriptNote(run);

    ASSERT_TRUE(ClickAndSwitch(run, 0)) << "left from the button; " << TranscriptNote(run);
    const std::string firstOff = ButtonPicture(run, "off-1");
    ASSERT_TRUE(ClickAndSwitch(run, 1)) << "entered from the button; " << TranscriptNote(run);
    const std::string on = ButtonPicture(run, "on");
    ASSERT_TRUE(ClickAndSwitch(run, 0)) << "left again; " << TranscriptNote(run);
    const std::string secondOff = ButtonPicture(run, "off-2");
    // The button shows which way its next click goes: 取消托管 while the table plays the seat.
    // (Compared as flags: the bytes of a picture say nothing in a failure.)
    ASSERT_FALSE(on.empty() || firstOff.empty() || secondOff.empty()) << TranscriptNote(run);
    EXPECT_TRUE(firstOff != on) << "the picture did not change on entering; see button-*.png in " << run.Folder();
    EXPECT_TRUE(secondOff != on) << "the picture did not change on leaving; see button-*.png in " << run.Folder();

    CSeatPlayer player(run);
    ASSERT_TRUE(player.PlayUntil([](const PlayTally& tally) { return tally.discards >= 1; }))
        << player.Where() << "; " << TranscriptNote(run);

    // Each click sent one request, carrying the player's name, and the table answered each with
    // the seat's state; 0x229 and 0x22A told the table of every switch.
    EXPECT_EQ(CountWithWord(proxy, kTrusteeshipRequest, false, 0), 3);
    EXPECT_EQ(CountWithWord(proxy, kTrusteeshipRequest, false, 1), 2);
    EXPECT_EQ(CountWithWord(proxy, kOwnState, true, 0), 3);
    EXPECT_EQ(CountWithWord(proxy, kOwnState, true, 1), 2);
    EXPECT_EQ(CountWithWord(proxy, kOwnState, true, 2), 1);
    EXPECT_EQ(proxy.Count(kTrusteeOn, true), 3) << "the button, the time-out and the button";
    EXPECT_EQ(proxy.Count(kTrusteeOff, true), 3);
    EXPECT_EQ(proxy.Count(0x8000021A, true), 0) << "the reply that closes a leaving client";
    const std::vector<FrameRecord> frames = proxy.Frames();
    size_t lastState = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        const bool named = f.id == kTrusteeshipRequest || f.id == kOwnState || f.id == kTrusteeOn || f.id == kTrusteeOff;
        if (named) {
            EXPECT_EQ(f.Word(f.id == kTrusteeshipRequest || f.id == kOwnState ? 1 : 0), kPlayerName) << i;
        }
        if (f.id == kOwnState)
            lastState = i;
    }
    // Every switch came while the hand was on; the discard by click after them too.
    EXPECT_LT(lastState, FirstToClient(frames, 0xB008)) << TranscriptNote(run);
    EXPECT_GT(proxy.Count(0xB016, false), 0);
}

} // namespace
