// The trusteeship button (command 183) on a running frame: whatever ends the own seat's
// trusteeship, the button shows the picture of the request a click on it sends.

#include "tests/client/frame/TableGameFixture.h"
#include "uikit/skin/SkinButton.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kTrusteeshipButton = 14;  // command 183
constexpr std::array<int, 4> kOnPicture = {4, 5, 6, 7};
constexpr std::array<int, 4> kOffPicture = {0, 1, 2, 3};

class TrusteeshipButtonTest : public TableGameTest {
protected:
    CMainFrame* Start(int expectedRequests)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        server.ExpectFrames(expectedRequests);
        return StartTable(0);
    }
    void Send(DWORD id, const std::string& body, DWORD extra)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        frame->DispatchServerMessage(*message);
    }
    std::array<int, 4> Picture()
    {
        std::array<int, 4> firsts{}, counts{};
        frame->GetTableButton(kTrusteeshipButton).GetStateFrames(firsts.data(), counts.data());
        return firsts;
    }
};

// The table played the seat to the hand's end; the reply to the seat's ready for the next hand
// (the player's own or the table's) clears its trusteeship marks, and the button follows them.
TEST_F(TrusteeshipButtonTest, TheOwnReadyReplyTurnsTheButtonBackToEnteringTrusteeship)
{
    ASSERT_NE(Start(2), nullptr);  // the platform's ready, then the click's request
    Seat(0, "me");
    theApp.GetSocket().m_dwExitResult = 1;  // the platform allows trusteeship
    for (WORD state : {WORD(1), WORD(2)}) {  // asked for, or the countdown ran out
        Send(0x8000021B, U16(state) + U16(0) + Name20("me"), 1);
        ASSERT_EQ(Picture(), kOnPicture) << state;

        // The ready reply for the own chair: chair, three status words, banker, hand, wind.
        Send(0x8000B003, Words({0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), 1);
        EXPECT_FALSE(game->GetSeatPlayer(0)->IsAutoPlay()) << state;
        EXPECT_EQ(Picture(), kOffPicture) << state;
    }
    // A click asks for what the button shows: to enter trusteeship.
    frame->SendMessage(WM_COMMAND, 183, 0);
    ASSERT_TRUE(server.WaitDone(10000));
    const std::vector<FakeFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().id, 0x21Bu);
    EXPECT_EQ(frames.back().body, Words({1}) + Name20("me"));
}

}  // namespace
