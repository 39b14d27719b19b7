// The frame's timers (which stop themselves, the keep-alive, the silence re-arm, the hand-end
// flash) and the road to closing: the close matrix over the connection's flags and the chat
// control's consent, asked again on a timer until it agrees.

#include "host/kernel/clock.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/RefusingChat.h"
#include "tests/support/ManualClock.h"

#include <memory>

namespace {

TEST_F(MainFrameTest, OneShotTimersStopThemselvesAndThePeriodicOnesRun)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    const HWND window = frame->GetSafeHwnd();
    CGameSocket& socket = theApp.GetSocket();
    const struct {
        UINT_PTR id;
        bool stopsItself;
    } cases[] = {{kTimerServerInput, true}, {kTimerKeepAlive, false},   {kTimerCountdown, true},
                 {kTimerSocketAlive, false}, {kTimerWelcomeTip, true}, {kTimerAvatarRefresh, true},
                 {kTimerLiftSwap, true}};
    for (const auto& c : cases) {
        socket.PauseNotify();
        frame->SetTimer(c.id, 100000, nullptr);
        frame->SendMessage(WM_TIMER, c.id, 0);
        EXPECT_EQ(bool(::KillTimer(window, c.id)), !c.stopsItself) << c.id;
        // Only timer 1 turns the server's input back on.
        EXPECT_EQ(bool(socket.IsNotifyOn()), c.id == kTimerServerInput) << c.id;
        socket.ResumeNotify();
    }
    // Timer 6 keeps the socket alive while it is open and stops once it is gone.
    socket.Close();
    frame->SetTimer(kTimerSocketAlive, 100000, nullptr);
    frame->SendMessage(WM_TIMER, kTimerSocketAlive, 0);
    EXPECT_FALSE(::KillTimer(window, kTimerSocketAlive));
    EndRun();
}

TEST_F(MainFrameTest, RefreshingTheAvatarsLaterArmsTimer150For200Milliseconds)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    frame->KillTimer(kTimerAvatarRefresh);
    frame->RefreshAvatarsLater();
    EXPECT_TRUE(::KillTimer(frame->GetSafeHwnd(), kTimerAvatarRefresh));
    EndRun();
}

TEST_F(MainFrameTest, TheHandEndFlashRedrawsAtTicks1And3And5ThenStopsAndStartsAfreshNextTime)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    const HWND window = frame->GetSafeHwnd();
    // The render thread invalidates the window whenever it has drawn what was asked for, at a
    // time of its own: stopped, only the flash's own redraws mark the window.
    frame->GetCanvas().Stop();
    for (int hand = 0; hand < 2; ++hand) {
        frame->StartHandEndFlash();
        for (int tick = 1; tick <= 5; ++tick) {
            ::ValidateRect(window, nullptr);
            frame->SendMessage(WM_TIMER, kTimerHandEndFlash, 0);
            EXPECT_EQ(frame->GetFlashTicks(), tick);
            RECT update{};
            EXPECT_EQ(bool(::GetUpdateRect(window, &update, FALSE)), tick % 2 == 1) << hand << " " << tick;
        }
        EXPECT_FALSE(::KillTimer(window, kTimerHandEndFlash)) << hand;
    }
    EndRun();
}

TEST_F(MainFrameTest, TheKeepAliveGoesOutEvery120TicksWhateverTheServerSends)
{
    // The ready frame, then a marker the test sends after 119 ticks, then the keep-alive: a
    // keep-alive any earlier would stand where the marker is expected.
    CMainFrame* frame = Start(0, [](CFakeGameServer& s) { s.ExpectFrame(0x208).ExpectFrame(0x208).ExpectFrame(0x201); });
    ASSERT_NE(frame, nullptr);
    frame->KillTimer(kTimerSocketAlive);  // its own keep-alive would run on real time
    for (int tick = 1; tick < 120; ++tick) {
        if (tick == 60)
            frame->m_nSilentSeconds = 0;  // server traffic does not move the keep-alive
        frame->SendMessage(WM_TIMER, kTimerKeepAlive, 0);
    }
    EXPECT_EQ(frame->GetKeepAliveTicks(), 119);
    ASSERT_TRUE(theApp.GetSocket().SendReady());
    frame->SendMessage(WM_TIMER, kTimerKeepAlive, 0);
    EXPECT_EQ(frame->GetKeepAliveTicks(), 0);
    EXPECT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty()) << (server.Failures().empty() ? "" : server.Failures()[0]);
    EndRun();
}

TEST_F(MainFrameTest, SevenSilentSecondsReArmTheSocketAndDeliverAReceiveWhoseNoticeWasLost)
{
    CMainFrame* frame = Start(0, [](CFakeGameServer& s) {
        s.ExpectFrame(0x208).Pause().SendFrame(0xB0FE, std::string(4, '\0')).Pause().SendFrame(0xB0FE, std::string(4, '\0'));
    });
    ASSERT_NE(frame, nullptr);
    frame->KillTimer(kTimerSocketAlive);
    CGameSocket& socket = theApp.GetSocket();
    const int before = frame->m_nMessagesReceived;
    for (int round = 0; round < 2; ++round) {
        // The notice of the next frame is lost: the socket's events are off while notifications count as on.
        socket.AsyncSelect(0);
        server.Continue();
        EXPECT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }, 2000));
        for (int tick = 1; tick < kSilenceRearmSeconds; ++tick) {
            frame->SendMessage(WM_TIMER, kTimerKeepAlive, 0);
            PumpPending();
        }
        EXPECT_EQ(frame->m_nMessagesReceived, before + round) << round;
        EXPECT_EQ(frame->GetRearmTicks(), kSilenceRearmSeconds - 1) << round;
        frame->SendMessage(WM_TIMER, kTimerKeepAlive, 0);
        EXPECT_EQ(frame->GetRearmTicks(), 0) << round;
        EXPECT_TRUE(PumpUntil([&] { return frame->m_nMessagesReceived == before + round + 1; })) << round;
        // The message ended the silence.
        EXPECT_EQ(frame->m_nSilentSeconds, 0) << round;
    }
    EndRun();
}

// How a close request ends, by the connection's state.
struct CloseCase {
    const char* name;
    BOOL closeAllowed;
    BOOL serverClosed;
    BOOL quietClose;
    bool socketOpen;
    int frameState;
    bool gameStateAsks;  // the quit rules refuse with a notice
    bool closes;
    bool socketOpenAfter;
};

class CloseMatrixTest : public MainFrameTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseMatrixTest, WmCloseEndsAsTheConnectionAndTheRulesSay)
{
    const CloseCase& c = GetParam();
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CGameSocket& socket = theApp.GetSocket();
    if (!c.socketOpen)
        socket.Close();
    socket.m_bCloseAllowed = c.closeAllowed;
    socket.m_bServerClosed = c.serverClosed;
    socket.m_bTrusteeshipExit = c.quietClose;
    frame->m_nFrameState = c.frameState;
    // (0, 1): at the table between hands, which lets the frame go; (1, 0) asks for the server's
    // leave, which it has not given.
    theApp.SetQuitState(c.gameStateAsks ? 1 : 0, c.gameStateAsks ? 0 : 1);
    const size_t noticesBefore = m_notices.m_shown.size();
    frame->PostMessage(WM_CLOSE);
    PumpPending();
    EXPECT_EQ(theApp.GetMainFrame() == nullptr, c.closes);
    EXPECT_EQ(bool(socket.IsOpen()), c.socketOpenAfter);
    EXPECT_EQ(m_notices.m_shown.size() > noticesBefore, c.gameStateAsks);
    socket.m_bCloseAllowed = TRUE;
    EndRun();
}

const CloseCase kCloseCases[] = {
    {"CloseNotAllowed", FALSE, FALSE, FALSE, true, 0, false, false, true},
    {"ServerEndedTheGame", TRUE, TRUE, FALSE, true, 0, false, true, false},
    {"QuietClose", TRUE, FALSE, TRUE, true, 0, false, true, true},
    // Once the connection is gone a player can always close the window, whatever the frame's
    // state word says (a notice that ended the game, the result window's continue, ...).
    {"NoSocketFrameBusy", TRUE, FALSE, FALSE, false, 3, false, true, false},
    {"NoSocketAfterTheResult", TRUE, FALSE, FALSE, false, 5, false, true, false},
    {"NoSocketFrameIdle", TRUE, FALSE, FALSE, false, 0, false, true, false},
    {"OpenRulesLetItGo", TRUE, FALSE, FALSE, true, 0, false, true, false},
    {"OpenRulesKeepIt", TRUE, FALSE, FALSE, true, 0, true, false, true},
};

INSTANTIATE_TEST_SUITE_P(MainFrame, CloseMatrixTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, TheChatControlIsAskedAgainEvery100MillisecondsUntilItLetsTheFrameClose)
{
    auto answers = std::make_shared<ChatAnswers>();
    answers->refusals = 2;
    CScopedRefusingChat chat(answers);
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->GetChat().Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 600, 300, 700}, frame,
                                        IDC_CHAT_CONTROL));
    CManualClock clock(GetTickCount64());
    frame->PostMessage(WM_CLOSE_CONFIRMED);
    PumpPending();
    EXPECT_EQ(answers->asked, 1);
    EXPECT_EQ(frame->GetCloseTries(), 1);
    // Between tries the loop is free: no question until the 100 ms have passed.
    PumpPending();
    clock.Advance(kCloseRetryMs - 1);
    PumpPending();
    EXPECT_EQ(answers->asked, 1);
    clock.Advance(1);
    PumpPending();
    EXPECT_EQ(answers->asked, 2);
    ASSERT_EQ(theApp.GetMainFrame(), frame);
    clock.Advance(kCloseRetryMs);
    PumpPending();
    EXPECT_EQ(answers->asked, 3);
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EndRun();
}

TEST_F(MainFrameTest, TheConnectionsCloseStopsTheKeepAliveSetsTheQuitStateAndClosesTheFrame)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    frame->SetTimer(kTimerKeepAlive, 1000, nullptr);
    theApp.SetQuitState(1, 0);
    EXPECT_EQ(theApp.GetSocket().m_pfnClose(0), 1);
    EXPECT_FALSE(::KillTimer(frame->GetSafeHwnd(), kTimerKeepAlive));
    theApp.GetSocket().Close();
    PumpPending();
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EndRun();
}

}  // namespace
