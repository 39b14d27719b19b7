// The own seat in the trusteeship its player asked for, taken back with the button: from the click
// until the table answers, the moves the table made for the seat meanwhile fly in one frame each
// and a turn offered is left to the player. When the table hands the seat back the turn stays the
// player's; when it keeps the seat, the automatic step plays the turn after all.

#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "host/user/input.h"
#include "tests/client/frame/MainFrameTableFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTrusteeshipButton = 14;  // command 183
constexpr DWORD kTrusteeshipRequest = 0x21B;
constexpr DWORD kOwnTurn = 0x20;

class TrusteeshipTakeBackTest : public MainFrameTableTest {
protected:
    void Dispatch(DWORD id, const std::string& body, DWORD extra = 0)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        m_pFrame->DispatchServerMessage(*message);
        PumpPending();
    }
    // The table's word on the own seat's trusteeship (0x8000021B): result, state, the own name.
    void TrusteeState(DWORD result, WORD state)
    {
        Dispatch(0x8000021B, U16(state) + U16(0) + Name20(game->OwnPlayer()->GetName()), result);
    }
    // The trusteeship button, enabled by the table's last word, clicked as the user's hand does it.
    void ClickTrusteeship()
    {
        CSkinButton& button = m_pFrame->GetTableButton(kTrusteeshipButton);
        ASSERT_TRUE(button.IsWindowEnabled());
        RECT rect{};
        button.GetWindowRect(&rect);
        InputMouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    CMainFrame* m_pFrame = nullptr;
};

struct TakeBackCase {
    const char* name;
    DWORD result;  // the table's answer: 1 granted, 0 refused
    WORD state;    // the state it gives the seat
    std::vector<DWORD> requests;  // after the click's request
    bool leftToPlayer;            // the turn still waits for the player at the end
};

class TrusteeshipTakeBackCases : public TrusteeshipTakeBackTest, public ::testing::WithParamInterface<TakeBackCase> {};

TEST_P(TrusteeshipTakeBackCases, TheTurnOfferedWhileTheSeatIsTakenBackWaitsForTheTablesAnswer)
{
    const TakeBackCase& c = GetParam();
    std::vector<DWORD> expected = {kTrusteeshipRequest};
    expected.insert(expected.end(), c.requests.begin(), c.requests.end());
    m_pFrame = StartGame(expected);
    ASSERT_NE(m_pFrame, nullptr);
    theApp.GetSocket().m_dwExitResult = 1;  // the platform allows trusteeship
    TrusteeState(1, 1);                     // the player asked for it: the client plays the seat
    ASSERT_TRUE(game->OwnPlayer()->IsAutoPlay());
    ASSERT_TRUE(TheTableEnv().Animate());

    ClickTrusteeship();
    EXPECT_TRUE(m_pFrame->IsTakingSeatBack());
    EXPECT_FALSE(TheTableEnv().Animate()) << "the moves before the table's answer fly in one frame";
    // The seat's turn, which the table offered before it read the request.
    Dispatch(0xB014, Words({0, 52, kOwnTurn, 15}));
    EXPECT_EQ(game->GetActionFlags(), kOwnTurn) << "the turn is left to the player";

    TrusteeState(c.result, c.state);
    EXPECT_FALSE(m_pFrame->IsTakingSeatBack());
    EXPECT_TRUE(TheTableEnv().Animate());
    EXPECT_EQ(game->GetActionFlags() == kOwnTurn, c.leftToPlayer);
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), expected.size());
    EXPECT_EQ(frames[0].id, kTrusteeshipRequest);
    EXPECT_EQ(frames[0].body.substr(0, 4), Words({0})) << "the click asked for the seat back";
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].id, expected[i]);
        EXPECT_EQ(frames[i].body.substr(4, 4), Words({52})) << "the answer is for the turn offered";
    }
    EndGame();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TrusteeshipTakeBackCases,
    ::testing::Values(TakeBackCase{"HandedBack", 1, 0, {}, true},
                      // Refused, the seat stays with the table and its client plays the turn.
                      TakeBackCase{"Refused", 0, 1, {0xB016}, false},
                      // Granted, but the table keeps the seat in its own hands: its client plays it.
                      TakeBackCase{"KeptByTheTable", 1, 1, {0xB016}, false}),
    [](const ::testing::TestParamInfo<TakeBackCase>& info) { return std::string(info.param.name); });

} // namespace
