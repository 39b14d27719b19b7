// The frame's send operation and the switch of server input. Requests may come from any thread
// (the deal animation acknowledges from its own); the socket writes each frame whole under its
// write lock, so frames of different threads never interleave, and a frame it could only write in
// part closes the connection, which ends the retries.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "host/kernel/clock.h"
#include "host/kernel/sync.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"

namespace {

constexpr DWORD kSeatRequest = 0x1AB;
constexpr DWORD kRetryStepMs = 100;

}  // namespace

CGameSocket& CMainFrame::RequestSocket()
{
    return m_pRequestSocket ? *m_pRequestSocket : theApp.GetSocket();
}

BOOL CMainFrame::SendMsg(const ServerMessage* request, int)
{
    if (request == nullptr)
        return FALSE;
    if (request->TotalSize() > KQ_MAX_FRAME) {
        TheLog().Printf("【CMainFrame::SendMsg】request 0x%08X of %u body bytes is too long; not sent", request->m_dwId,
                        request->m_dwLength);
        return FALSE;
    }
    CGameSocket& socket = RequestSocket();
    // A spectator may ask for a seat and nothing else.
    if (theApp.m_bWatcher)
        return request->m_dwId == kSeatRequest ? socket.SendRequest(request) : FALSE;
    BOOL sent = socket.SendRequest(request);
    for (int attempt = 1; !sent && attempt <= kSendRetries; ++attempt) {
        if (!socket.IsOpenLocked())
            break;
        TheLog().Printf("【CMainFrame::SendMsg】发送消息(0x%08X)失败！", request->m_dwId);
        const DWORD pause = kRetryStepMs * DWORD(attempt);
        if (m_pfnSendPause)
            m_pfnSendPause(pause);
        else
            Sleep(pause);
        sent = socket.SendRequest(request);
    }
    return sent;
}

void CMainFrame::PauseServerInput(int ms)
{
    if (ms <= 0)
        return;
    if (m_hWnd)
        KillTimer(kTimerServerInput);
    SetServerInput(FALSE);
    // A second pause replaces the running one.
    if (m_hWnd)
        SetTimer(kTimerServerInput, UINT(ms), nullptr);
}

void CMainFrame::OnServerInputTimer()
{
    KillTimer(kTimerServerInput);
    // A pause that ends during the deal must not let moves in before the deal's own "on".
    if (m_pGame != nullptr && m_pGame->IsDealing())
        return;
    SetServerInput(TRUE);
}

void CMainFrame::SetServerInput(BOOL on)
{
    // Sent, not posted: the caller (the deal thread among them) goes on only once it took effect.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::SendMessage(m_hWnd, WM_SET_SERVER_INPUT, on ? 1 : 0, 0);
    else
        OnSetServerInput(on ? 1 : 0, 0);
}

LRESULT CMainFrame::OnSetServerInput(WPARAM on, LPARAM)
{
    CGameSocket& socket = RequestSocket();
    if (on)
        socket.ResumeNotify();
    else
        socket.PauseNotify();
    return 1;
}

LRESULT CMainFrame::OnPauseServerInputPosted(WPARAM ms, LPARAM)
{
    PauseServerInput(int(ms));
    return 1;
}

// A message handler's pause takes effect before the socket hands over the next frame it holds;
// a posted one would let every buffered frame through first. Other threads post.
bool CMainFrame::CFrameTableLink::OnFrameThread() const
{
    return !m_pFrame->m_hWnd || ::GetWindowThreadProcessId(m_pFrame->m_hWnd, nullptr) == ::GetCurrentThreadId();
}

void CMainFrame::CFrameTableLink::PauseServerInput(DWORD milliseconds)
{
    if (OnFrameThread())
        m_pFrame->PauseServerInput(int(milliseconds));
    else
        ::PostMessage(m_pFrame->m_hWnd, WM_PAUSE_SERVER_INPUT, milliseconds, 0);
}

void CMainFrame::CFrameTableLink::SetServerInput(BOOL on)
{
    if (OnFrameThread())
        m_pFrame->OnSetServerInput(on ? 1 : 0, 0);
    else
        ::PostMessage(m_pFrame->m_hWnd, WM_SET_SERVER_INPUT, on ? 1 : 0, 0);
}

void CMainFrame::CFrameTableLink::QueueServerInput(BOOL on)
{
    if (m_pFrame->m_hWnd)
        ::PostMessage(m_pFrame->m_hWnd, WM_SET_SERVER_INPUT, on ? 1 : 0, 0);
    else
        m_pFrame->OnSetServerInput(on ? 1 : 0, 0);
}

void CMainFrame::CFrameTableLink::PostVoice(DWORD action, DWORD code)
{
    // The render thread has the frame's thread play it; without a window there is no other
    // thread to hand it to.
    if (m_pFrame->m_hWnd)
        ::PostMessage(m_pFrame->m_hWnd, WM_PLAY_VOICE, action, code);
    else
        m_pFrame->OnPlayVoiceMessage(action, LPARAM(code));
}
