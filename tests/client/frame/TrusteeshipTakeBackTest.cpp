// The own seat taken back from trusteeship with the button. From the click until the table's
// answer to it the moves the table made for the seat meanwhile fly in one frame each and a turn
// offered is left to the player; a state or a ready reply the table sent before it read the request
// does not end that. When the table hands the seat back the turn stays the player's; when it keeps
// the seat, or never answers, the seat is played as before the click and the button asks again.
// A seat the table played after its countdown ran out set its offers aside: the one still open
// when the seat comes back is shown then, and the table's repeat of it is not shown twice.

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
constexpr DWORD kDiscard = 0xB016;
// Past the client's wait for the table's answer to a request for the seat back.
constexpr DWORD kPastSeatBackWaitMs = 5000;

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
    // The table's turn offer to the own seat (0xB014): chair, number, flags, countdown.
    void OwnTurnOffer(DWORD number) { Dispatch(0xB014, Words({0, number, kOwnTurn, 15})); }
    void ClickAtClient(POINT pt)
    {
        ::ClientToScreen(m_pFrame->GetSafeHwnd(), &pt);
        InputMouseMove(pt.x, pt.y);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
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
    // Time goes by: the keep-alives it would send are left out of the requests counted.
    void Wait(DWORD ms)
    {
        m_pFrame->KillTimer(kTimerKeepAlive);
        m_pFrame->KillTimer(kTimerSocketAlive);
        clock.Advance(ms);
        PumpPending();
    }
    bool ButtonUsable() { return m_pFrame->GetTableButton(kTrusteeshipButton).IsWindowEnabled() != FALSE; }
    void ExpectRequests(const std::vector<DWORD>& expected, DWORD number)
    {
        const std::vector<FakeFrame> frames = Received();
        ASSERT_EQ(frames.size(), expected.size());
        EXPECT_EQ(frames[0].id, kTrusteeshipRequest);
        EXPECT_EQ(frames[0].body.substr(0, 4), Words({0})) << "the click asked for the seat back";
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].id, expected[i]);
            EXPECT_EQ(frames[i].body.substr(4, 4), Words({number})) << "the answer is for the turn offered";
        }
    }
    CMainFrame* m_pFrame = nullptr;
};

enum class Answer {
    HandedBack,
    Refused,
    KeptByTheTable,              // granted, but the state says the table plays the seat
    StaleStateThenHandedBack,    // a state and a ready reply sent before the table read the request
    AfterTheCatchUp,             // the answer comes behind moves that take the client long to show
    None,                        // the table never answers
};

struct TakeBackCase {
    const char* name;
    Answer answer;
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
    EXPECT_FALSE(ButtonUsable()) << "one request at a time";
    EXPECT_FALSE(TheTableEnv().Animate()) << "the moves before the table's answer fly in one frame";
    // The seat's turn, which the table offered before it read the request.
    OwnTurnOffer(52);
    EXPECT_EQ(game->GetActionFlags(), kOwnTurn) << "the turn is left to the player";

    switch (c.answer) {
    case Answer::HandedBack:
        TrusteeState(1, 0);
        break;
    case Answer::Refused:
        TrusteeState(0, 1);
        break;
    case Answer::KeptByTheTable:
        TrusteeState(1, 1);
        Wait(kPastSeatBackWaitMs);
        break;
    case Answer::StaleStateThenHandedBack:
        TrusteeState(1, 1);
        Dispatch(0x8000B003, Words({0}), 1);
        EXPECT_TRUE(m_pFrame->IsTakingSeatBack()) << "ended by what the table sent before it read the request";
        EXPECT_FALSE(ButtonUsable());
        EXPECT_EQ(game->GetActionFlags(), kOwnTurn) << "the turn is still left to the player";
        TrusteeState(1, 0);
        break;
    case Answer::AfterTheCatchUp:
        // Frames keep coming: the table is not silent, whatever the time since the click.
        for (DWORD next : {54u, 56u}) {
            Wait(kPastSeatBackWaitMs - 1000);
            Dispatch(0xB014, Words({1, next, kOwnTurn, 15}));
        }
        Wait(kPastSeatBackWaitMs - 1000);
        EXPECT_TRUE(m_pFrame->IsTakingSeatBack()) << "the wait ended while the table's moves still came";
        OwnTurnOffer(58);
        TrusteeState(1, 0);
        break;
    case Answer::None:
        Wait(kPastSeatBackWaitMs - 1);
        EXPECT_TRUE(m_pFrame->IsTakingSeatBack());
        Wait(1);
        break;
    }
    EXPECT_FALSE(m_pFrame->IsTakingSeatBack());
    EXPECT_TRUE(TheTableEnv().Animate());
    EXPECT_TRUE(ButtonUsable()) << "the button asks again";
    EXPECT_EQ(game->GetActionFlags() == kOwnTurn, c.leftToPlayer);
    ExpectRequests(expected, 52);
    EndGame();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TrusteeshipTakeBackCases,
    ::testing::Values(TakeBackCase{"HandedBack", Answer::HandedBack, {}, true},
                      // Refused, the seat stays with the table and its client plays the turn.
                      TakeBackCase{"Refused", Answer::Refused, {kDiscard}, false},
                      // The state says the table keeps the seat: the client plays it once its wait
                      // for the answer is over.
                      TakeBackCase{"KeptByTheTable", Answer::KeptByTheTable, {kDiscard}, false},
                      TakeBackCase{"StaleStateThenHandedBack", Answer::StaleStateThenHandedBack, {}, true},
                      TakeBackCase{"HandedBackAfterALongCatchUp", Answer::AfterTheCatchUp, {}, true},
                      TakeBackCase{"NeverAnswered", Answer::None, {kDiscard}, false}),
    [](const ::testing::TestParamInfo<TakeBackCase>& info) { return std::string(info.param.name); });

// The table plays the seat after its countdown ran out; its turn offer is set aside. The player
// takes the seat back before the table played the turn: the turn shows when the table hands the
// seat back, whether or not the table makes the offer again, and a click discards. The table's
// repeat, which may come after that discard, shows nothing.
class KeptOfferCases : public TrusteeshipTakeBackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptOfferCases, TheTurnSetAsideShowsWhenTheSeatComesBack)
{
    const bool repeated = GetParam();
    m_pFrame = StartGame({kTrusteeshipRequest, kDiscard});
    ASSERT_NE(m_pFrame, nullptr);
    theApp.GetSocket().m_dwExitResult = 1;
    TrusteeState(1, 2);
    OwnTurnOffer(52);
    EXPECT_EQ(game->GetActionFlags(), 0u) << "the table plays the seat";

    ClickTrusteeship();
    Dispatch(0x22A, Name20(game->OwnPlayer()->GetName()));
    EXPECT_EQ(game->GetActionFlags(), 0u) << "shown before the table handed the seat back";
    TrusteeState(1, 0);
    EXPECT_EQ(game->GetActionFlags(), kOwnTurn) << "the turn set aside did not show";
    EXPECT_EQ(game->GetActionSeq(), 52u);
    if (repeated) {
        OwnTurnOffer(52);
        EXPECT_EQ(game->GetActionFlags(), kOwnTurn);
    }
    ClickAtClient(Centre(HandTile(13)));
    EXPECT_EQ(game->GetActionFlags(), 0u) << "the click did not discard";
    // The repeat the table sent before it read the discard.
    OwnTurnOffer(52);
    EXPECT_EQ(game->GetActionFlags(), 0u) << "a turn already answered showed again";
    ExpectRequests({kTrusteeshipRequest, kDiscard}, 52);
    EndGame();
}

INSTANTIATE_TEST_SUITE_P(TheTable, KeptOfferCases, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "OffersAgain" : "DoesNotOfferAgain");
});

// An offer the table answered for the seat is no longer open: the seat that comes back after the
// table's move waits for the next offer.
TEST_F(TrusteeshipTakeBackTest, ATurnTheTablePlayedForTheSeatIsNotShownWhenItComesBack)
{
    m_pFrame = StartGame({kTrusteeshipRequest});
    ASSERT_NE(m_pFrame, nullptr);
    theApp.GetSocket().m_dwExitResult = 1;
    TrusteeState(1, 2);
    OwnTurnOffer(52);
    const TileCode code = HandTile(13)->GetCode();
    Dispatch(kDiscard, Words({0, 52, DWORD(code), 0}));
    ClickTrusteeship();
    TrusteeState(1, 0);
    EXPECT_EQ(game->GetActionFlags(), 0u);
    EXPECT_FALSE(m_pFrame->IsTakingSeatBack());
    ExpectRequests({kTrusteeshipRequest}, 52);
    EndGame();
}

} // namespace
