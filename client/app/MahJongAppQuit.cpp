// The application's answers to the frame: may it close now, the quit state, the sound object and
// the pre-translation of messages.

#include "client/app/MahJongApp.h"

#include "client/app/Notices.h"
#include "client/app/QuitDecision.h"
#include "client/frame/MainFrame.h"
#include "client/windows/CountdownDlg.h"
#include "client/game/MahjongClientObj.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

namespace {

constexpr char kQuitQuestion[] =
    "游戏正在进行中，如果您现在退出，其他游戏者将无法继续进行游戏。您一定要退出本游戏吗？";

int ShowStringResource(UINT id, int kind)
{
    CString text;
    text.LoadString(id);
    return ShowMessage(text, kind);
}

// The ten-second exit confirmation; without the theme's pictures, the same choice as a question.
int RunQuitCountdown()
{
    CCountdownDlg dialog(10, theApp.m_pMainWnd);
    const INT_PTR result = dialog.DoModal();
    // -1 means that the dialog could not be shown, not that the user answered.
    if (result == -1)
        return ShowStringResource(3, 1);
    // Anything but OK counts as staying, in the same 1 or 0 form that the caller expects from a
    // question.
    return result == IDOK ? 1 : 0;
}

// DecideQuit receives this function as a callback, so the rules choose which question to ask and
// this side only shows it and hands back the answer.
int AskQuitQuestion(QuitQuestion question)
{
    switch (question) {
    case QuitQuestion::GameRunning: return ShowMessage(kQuitQuestion, 1);
    case QuitQuestion::CannotLeaveNow: return ShowStringResource(13209, 0);
    case QuitQuestion::LeaveCounts: return ShowStringResource(13102, 0);
    case QuitQuestion::LeaveToComputer: return ShowStringResource(3, 1);
    case QuitQuestion::Countdown: return RunQuitCountdown();
    }
    return 0;
}

} // namespace

void CMahJongApp::SetQuitState(int state1, int state2)
{
    m_nQuitState1 = state1;
    m_nQuitState2 = state2;
}

// FALSE also when there is no frame, no game or nobody in the chair. For a watcher the chair is
// the watched one: launch seat 6 looks at chair 2.
BOOL CMahJongApp::IsOwnPlayerAutoPlay() const
{
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->m_pGame == nullptr)
        return FALSE;
    const CMahjongPlayer* player = frame->m_pGame->GetSeatPlayer(GetOwnChair());
    return player && player->IsAutoPlay();
}

BOOL CMahJongApp::IsOwnPlayerDeclared() const
{
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->m_pGame == nullptr)
        return FALSE;
    const CMahjongPlayer* player = frame->m_pGame->GetSeatPlayer(GetOwnChair());
    return player && player->GetClaimState() == 1;
}

// Collects the facts first, with a missing socket or frame counting as false, and leaves the
// choice to DecideQuit, which may put a question to the user before it returns.
BOOL CMahJongApp::ConfirmQuit()
{
    CMainFrame* frame = GetMainFrame();
    QuitFacts facts;
    facts.socketOpen = m_socket && m_socket->IsOpen();
    facts.watcher = m_bWatcher;
    facts.quitState1 = m_nQuitState1;
    facts.quitState2 = m_nQuitState2;
    facts.ownAutoPlay = IsOwnPlayerAutoPlay();
    facts.allSeatsReady = frame && frame->AllSeatsReady();
    // Only the lowest bit counts: a result of 3 allows the exit, 2 does not.
    facts.exitAllowed = m_socket && (m_socket->m_dwExitResult & 1) != 0;
    facts.allSeatsHaveRecords = frame && frame->AllSeatsHaveRecords();
    facts.trusteeship = frame && frame->m_bTrusteeOnQuit != 0;
    QuitDecision decision = DecideQuit(facts, AskQuitQuestion);
    if (decision.sendTrusteeship)
        m_socket->SendTrusteeship();
    return decision.mayClose;
}

// TRUE does not promise an object: an older platform is a success without one, so GetSoundObject
// may still be null. An existing object is kept, and after a failure the next call tries again
// with the same DLL holder.
BOOL CMahJongApp::CreateSoundObject()
{
    if (m_nPlatformVersion < kSoundObjectMinVersion)
        return TRUE;
    if (m_pSoundObject == nullptr) {
        HWND window = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
        if (!m_soundDll)
            m_soundDll.emplace();
        m_pSoundObject = m_soundDll->CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, window);
    }
    return m_pSoundObject != nullptr;
}

// The frame is asked first, then the sound object, and the first to take the message ends the
// chain. The frame's handle is checked because m_pMainWnd is set before its window exists. The
// tooltip relay only watches, so the message still goes on to the base class.
BOOL CMahJongApp::PreTranslateMessage(MSG* pMsg)
{
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetSafeHwnd() && frame->PreTranslateMessage(pMsg))
        return TRUE;
    if (m_pSoundObject && m_pSoundObject->PreTranslateMessage(pMsg))
        return TRUE;
    if (m_toolTipRelay.GetSafeHwnd())
        m_toolTipRelay.RelayEvent(pMsg);
    return CWinApp::PreTranslateMessage(pMsg);
}
