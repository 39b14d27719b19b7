// The frame's timers, its redraw request, and the road by which it closes: WM_CLOSE, the quit
// message to the server, the chat control's consent and the connection's close callback.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/windows/AvartNull.h"
#include "client/windows/CtrlTimer.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/SharedRegistry.h"

namespace {

constexpr UINT kFlashTimerMs = 5000;
constexpr UINT kAvatarRefreshMs = 200;
constexpr int kFlashLastTick = 5;

}  // namespace

void CMainFrame::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerServerInput:
        OnServerInputTimer();
        break;
    case kTimerKeepAlive:
        OnKeepAliveTick();
        break;
    case kTimerHandEndFlash:
        OnHandEndFlashTick();
        break;
    case kTimerCountdown:
        KillTimer(kTimerCountdown);
        OnCountdownExpired();
        break;
    case kTimerSocketAlive:
        if (theApp.GetSocket().IsOpen())
            theApp.GetSocket().SendKeepAlive();
        else
            KillTimer(kTimerSocketAlive);
        break;
    case kTimerWelcomeTip:
        KillTimer(kTimerWelcomeTip);
        if (m_tipHtml.GetSafeHwnd())
            m_tipHtml.HideTooltip();
        break;
    case kTimerAvatarRefresh:
        KillTimer(kTimerAvatarRefresh);
        OnAvatarRefreshTick();
        break;
    case kTimerCloseRetry:
        KillTimer(kTimerCloseRetry);
        PostMessage(WM_CLOSE_CONFIRMED);
        break;
    case kTimerLiftSwap:
        OnPendingLiftTimer();
        break;
    case kTimerSeatBack:
        OnSeatBackTimeout();
        break;
    default:
        break;
    }
    CFrameWnd::OnTimer(id);
}

void CMainFrame::OnKeepAliveTick()
{
    CGameSocket& socket = theApp.GetSocket();
    if (++m_nKeepAliveTicks >= int(GetIdleSeconds())) {
        m_nKeepAliveTicks = 0;
        if (socket.IsOpen())
            socket.SendKeepAlive();
    }
    ++m_nSilentSeconds;
    ++m_nRearmTicks;
    if (m_nSilentSeconds >= kSilenceRearmSeconds && m_nRearmTicks >= kSilenceRearmSeconds) {
        // A receive whose notification was lost is delivered by switching notifications off and on.
        m_nRearmTicks = 0;
        socket.PauseNotify();
        socket.ResumeNotify();
    }
}

void CMainFrame::StartHandEndFlash()
{
    m_nFlashTicks = 0;
    SetTimer(kTimerHandEndFlash, kFlashTimerMs, nullptr);
}

void CMainFrame::OnHandEndFlashTick()
{
    ++m_nFlashTicks;
    if (m_nFlashTicks % 2 == 1)
        Redraw(ANIM_LAYER_BACKGROUND);
    if (m_nFlashTicks >= kFlashLastTick)
        KillTimer(kTimerHandEndFlash);
}

void CMainFrame::OnAvatarRefreshTick()
{
    for (CAvartNull* placeholder : m_pAvartNull) {
        if (placeholder != nullptr && placeholder->GetSafeHwnd())
            placeholder->Refresh();
    }
    // The clock shows the table beneath it too (a new skin's felt at once, not at its next second).
    if (m_pClock != nullptr && m_pClock->GetSafeHwnd() && m_pClock->IsWindowVisible()) {
        m_pClock->DrawTimer(m_pClock->GetMemDC());
        m_pClock->Invalidate(FALSE);
    }
}

void CMainFrame::RefreshAvatarsLater()
{
    if (m_hWnd != nullptr)
        ::SetTimer(m_hWnd, kTimerAvatarRefresh, kAvatarRefreshMs, nullptr);
}

void CMainFrame::OnClose()
{
    CGameSocket& socket = theApp.GetSocket();
    if (!socket.m_bCloseAllowed)
        return;
    if (socket.m_bServerClosed) {
        socket.SendQuitAndClose();
    } else if (socket.m_bTrusteeshipExit) {
        // The platform closed quietly: no quit message.
    } else if (!socket.IsOpen()) {
        // With the connection gone nothing is left to protect: whatever the frame's state word
        // says, the player can always close the window.
    } else {
        if (!theApp.ConfirmQuit())
            return;
        socket.SendQuitAndClose();
    }
    PostCloseConfirmed();
}

void CMainFrame::PostCloseConfirmed()
{
    m_nCloseTries = 0;
    PostMessage(WM_CLOSE_CONFIRMED);
}

BOOL CMainFrame::ChatAllowsClose()
{
    return m_chat.GetSafeHwnd() == nullptr || m_chat.Get56();
}

CMainFrame::CHandlerScope::~CHandlerScope()
{
    if (--m_pFrame->m_nHandlerDepth == 0 && m_pFrame->m_bDeleteWhenUnwound)
        m_pFrame->DeleteWhenUnwound();
}

// The frame's own handlers have returned, but a child's may still be on the stack (the button
// whose click ran a modal dialog inside which the table closed): the object goes once no window
// procedure of the thread runs, unless a handler of the frame has begun again meanwhile.
void CMainFrame::DeleteWhenUnwound()
{
    m_bDeleteWhenUnwound = FALSE;
    CMainFrame* frame = this;
    AfxRunWhenWndProcsReturn([frame] {
        if (frame->m_nHandlerDepth > 0)
            frame->m_bDeleteWhenUnwound = TRUE;
        else
            delete frame;
    });
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CHandlerScope scope(this);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::PostNcDestroy()
{
    if (m_nHandlerDepth > 0)
        m_bDeleteWhenUnwound = TRUE;
    else
        DeleteWhenUnwound();
}

LRESULT CMainFrame::OnCloseConfirmed(WPARAM, LPARAM)
{
    if (!ChatAllowsClose()) {
        // Asked again shortly, with the message loop free in between.
        ++m_nCloseTries;
        SetTimer(kTimerCloseRetry, kCloseRetryMs, nullptr);
        return 0;
    }
    KillTimer(kTimerCloseRetry);
    CFrameWnd::OnClose();
    return 0;
}

int CMainFrame::OnConnectionClosed(int reason)
{
    CHandlerScope scope(this);
    TheLog().Printf("【CMainFrame::OnConnectionClosed】connection closed (reason %d)", reason);
    KillTimer(kTimerKeepAlive);
    EndTakingSeatBack();
    theApp.SetQuitState(0, 1);
    PostMessage(WM_CLOSE);
    return 1;
}
