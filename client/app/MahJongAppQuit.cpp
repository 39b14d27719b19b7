// The application's answers to the frame: may it close now, the quit state, the sound object and
// the pre-translation of messages.

#include "client/app/MahJongApp.h"

#include "client/app/Notices.h"
#include "client/frame/MainFrame.h"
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

} // namespace

void CMahJongApp::SetQuitState(int state1, int state2)
{
    m_nQuitState1 = state1;
    m_nQuitState2 = state2;
}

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

BOOL CMahJongApp::ConfirmQuit()
{
    if (!m_socket || !m_socket->IsOpen())
        return TRUE;
    if (m_bWatcher)
        return TRUE;
    if (m_nQuitState1 == 0 && m_nQuitState2 != 0)
        return ConfirmQuitAtTable();
    return ConfirmQuitOtherwise();
}

// A hand may be running: only a question stands between the user and the door.
BOOL CMahJongApp::ConfirmQuitAtTable()
{
    if (IsOwnPlayerAutoPlay())
        return TRUE;
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !frame->AllSeatsReady(m_nPlayerCount))
        return TRUE;
    return ShowMessage(kQuitQuestion, 1) == 1;
}

BOOL CMahJongApp::ConfirmQuitOtherwise()
{
    if ((m_socket->m_dwExitResult & 1) == 0) {
        ShowStringResource(13209, 0);
        return FALSE;
    }
    if (m_nQuitState2 == 0 && ShowStringResource(13102, 0) != 1)
        return FALSE;
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !frame->AllSeatsHaveRecords(m_nPlayerCount))
        return TRUE;
    if (!frame->m_bTrusteeship)
        return ShowStringResource(3, 1) == 1;
    // Until the countdown dialog exists, the same choice as a question.
    CString text;
    text.LoadString(3);
    if (ShowMessage(text, 1) != 1)
        return FALSE;
    m_socket->SendTrusteeship();
    return TRUE;
}

BOOL CMahJongApp::CreateSoundObject()
{
    if (m_nPlatformVersion < kSoundObjectMinVersion)
        return TRUE;
    if (m_pSoundObject == nullptr) {
        HWND window = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
        m_pSoundObject = m_soundDll.CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, window);
    }
    return m_pSoundObject != nullptr;
}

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
