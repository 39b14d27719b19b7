/*
 * Runs the connection's closing, its request waits and its notification switch. SendRequest sends
 * a frame, claims a reply slot and loops in WaitStep, which normally handles one thread message
 * per turn, so the reply arrives through the same message handling as other frames. Failures lead
 * to OnClose, which tears down through Close and Reset before telling the user. Pauses and holds
 * are kept apart, and ReArm resumes input when neither blocks it. Because handlers run inside
 * waits and message boxes, the connection may be closed or replaced by the time such a call
 * returns.
 */
#include "platform/net/KQSocket.h"

#include "host/afx/WinThread.h"
#include "host/afx/Wnd.h"
#include "host/kernel/clock.h"
#include "host/kernel/sync.h"
#include "host/user/hostwait.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/ui/MsgBoxFrontEnd.h"

IMPLEMENT_DYNAMIC(CKQSocket, CSocket)

namespace {

constexpr UINT IDS_FRAME_TOO_LONG = 29674;
constexpr UINT IDS_WAIT_TIMEOUT_QUESTION = 29910;

// The string the user sees for a close error; 0 for none.
UINT CloseErrorStringId(int error)
{
    // An orderly end (0) reads like a reset to the user, while -1 and a cancelled wait show
    // nothing.
    switch (error) {
    case -1: return 0;
    case 0:
    case WSAECONNRESET: return 29900;
    case WSAECONNREFUSED: return 29901;
    case WSAENETRESET: return 29902;
    case WSAECONNABORTED: return 29903;
    case WSAETIMEDOUT: return 29907;
    case KQ_ERR_CANCELLED: return 0;
    case KQ_ERR_PROXY_CONNECT: return 29904;
    case KQ_ERR_PROXY_HANDSHAKE: return 29905;
    case WSAHOST_NOT_FOUND: return 29909;
    default: return 29906;
    }
}

} // namespace

CKQSocket::CKQSocket()
{
    Reset();
}

CKQSocket::~CKQSocket()
{
    CKQSocket::Close();
}

// Clearing the reply slots is what ends the waits still on the stack: their tickets are no longer
// live. Holds and the wait depth drop to 0 even while scopes that raised them are open, so the
// code that lowers them checks for a positive count first.
void CKQSocket::Reset()
{
    m_nConnectState = 0;
    m_nCloseError = KQ_ERR_NOT_CONNECTED;
    m_bCancelled = FALSE;
    m_replies.Clear();
    m_bEventsOn = TRUE;
    m_bReadPending = FALSE;
    m_nHold = 0;
    m_assembler.Reset();
    ClearQueue();
    m_bStreamBroken = FALSE;
    m_nStreamError = 0;
    m_bEndAfterReceived = FALSE;
    m_nEndError = 0;
    m_bPendingPosted = FALSE;
    m_proxy.m_bEnabled = FALSE;
    m_nWaitDepth = 0;
    m_nDispatchDepth = 0;
    m_bLoginPending = FALSE;
}

void CKQSocket::Close()
{
    // While this is set, an OnClose that arrives during the teardown records its error and
    // returns, so it cannot start a second Close.
    m_bInClose = TRUE;
    m_connect.Abandon();
    CSocket::Close();
    Reset();
    m_bCloseAllowed = TRUE;
    m_bInClose = FALSE;
}

void CKQSocket::OnClose(int nErrorCode)
{
    // Done ahead of the m_bInClose check, so the registration is also undone when the close began
    // on this side.
    if (m_bRegistered) {
        RegisterGameProcess(ExecutableFileName(), GetCurrentProcessId(), FALSE);
        m_bRegistered = FALSE;
    }
    m_nCloseError = nErrorCode;
    if (m_bInClose)
        return;
    CSocket::OnClose(nErrorCode);
    Close();
    // Uses the parameter, a copy, because Close has just put m_nCloseError back to
    // KQ_ERR_NOT_CONNECTED.
    UINT id = CloseErrorStringId(nErrorCode);
    TheLog().Printf("【CKQSocket::OnClose】error %d", nErrorCode);
    if (m_bShowMessages && !m_bCancelled && id != 0)
        ShowId(id, 0x30, -1);
}

int CKQSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    // Skips CSocket's Receive, which in MFC waits for data and handles messages meanwhile; Send
    // keeps the CSocket behaviour.
    return CAsyncSocket::Receive(lpBuf, nBufLen, nFlags);
}

int CKQSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return CSocket::Send(lpBuf, nBufLen, nFlags);
}

BOOL CKQSocket::SendRequest(const ServerMessage* frame, ReplyWait wait, FramePtr* reply, DWORD expectedId)
{
    if (!IsOpen() || m_bLoginPending)
        return FALSE;
    if (frame) {
        ULONGLONG size = frame->TotalSize();
        if (size > KQ_MAX_FRAME) {
            TheLog().Printf("【CKQSocket::SendRequest】frame 0x%08X of %llu bytes refused", frame->m_dwId,
                            static_cast<unsigned long long>(size));
            ShowId(IDS_FRAME_TOO_LONG, 0x40, -1);
            return FALSE;
        }
        if (Send(frame, int(size)) != int(size))
            return FALSE;
    }
    if (wait == ReplyWait::None)
        return TRUE;
    // Without an explicit id, a request 0x100 waits for 0x80000100.
    DWORD expected = expectedId ? expectedId : ((frame ? frame->m_dwId : 0) | KQ_REPLY_BIT);
    const CReplySlotTable::Ticket ticket = m_replies.Claim(expected, wait == ReplyWait::Keep);
    if (!ticket.IsValid()) {
        TheLog().Printf("【CKQSocket::SendRequest】no free reply slot");
        OnClose(m_nCloseError);
        return FALSE;
    }
    // From here until the wait ends, requests made by handlers running inside it are refused by
    // the check at the top.
    if (frame && (frame->m_dwId == 0x100 || frame->m_dwId == 0x200))
        m_bLoginPending = TRUE;

    DWORD start = GetTickCount();
    ++m_nWaitDepth;
    // A close during the wait has already set the depth to 0, hence the test before counting down.
    auto leave = [this](BOOL result) {
        if (m_nWaitDepth > 0)
            --m_nWaitDepth;
        return result;
    };
    for (;;) {
        // A close (or a new connection after it) cleared the slot: this wait has nothing left.
        if (!m_replies.IsLive(ticket))
            return FALSE;
        if (m_replies.HasReply(ticket)) {
            FramePtr kept = m_replies.Release(ticket);
            if (reply && kept)
                *reply = std::move(kept);
            m_bLoginPending = FALSE;
            return leave(IsOpen());
        }
        if (!IsOpen()) {
            m_replies.Release(ticket);
            return FALSE;
        }
        if (!WaitStep(&start, m_bPump)) {
            m_replies.Release(ticket);
            // A refused login must not leave every later request refused.
            m_bLoginPending = FALSE;
            // A failed Dispatch wait leaves the connection open; a Keep wait closes it with the
            // error WaitStep stored.
            if (wait != ReplyWait::Dispatch)
                OnClose(m_nCloseError);
            // Set after OnClose, so calls made while closing cannot overwrite the code the caller
            // reads.
            WSASetLastError(KQ_ERR_REQUEST_WAIT);
            return leave(FALSE);
        }
    }
}

BOOL CKQSocket::SendAndWaitFailed(const ServerMessage* frame, DWORD expectedId)
{
    return !SendRequest(frame, ReplyWait::Dispatch, nullptr, expectedId);
}

BOOL CKQSocket::WaitStep(DWORD* start, BOOL pump)
{
    // Unsigned subtraction stays right when the tick count wraps. Whole seconds are compared: with
    // a time-out of 30, 29999 ms gives 29 and goes on, 30000 ms ends the wait or asks.
    if ((GetTickCount() - *start) / 1000 >= DWORD(m_nReplyTimeout)) {
        if (!m_bShowMessages && !m_bPrompt2) {
            m_nCloseError = WSAETIMEDOUT;
            return FALSE;
        }
        // Yes grants another full time-out from now. Another answer also raises the outside flag,
        // so other waits watching it end as well.
        if (ShowId(IDS_WAIT_TIMEOUT_QUESTION, 0x24, -1) != IDYES) {
            if (m_pCancelFlag)
                *m_pCancelFlag = 1;
            m_bCancelled = TRUE;
            m_nCloseError = WSAETIMEDOUT;
            return FALSE;
        }
        *start = GetTickCount();
    }
    if (m_pCancelFlag && *m_pCancelFlag) {
        m_bCancelled = TRUE;
        m_nCloseError = KQ_ERR_CANCELLED;
        return FALSE;
    }
    if (!pump) {
        Sleep(10);
        return TRUE;
    }
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitForThreadMessage(1);
        return TRUE;
    }
    if (msg.message == WM_QUIT) {
        // The quit belongs to the thread's own loop; the wait gives up.
        PostQuitMessage(int(msg.wParam));
        m_nCloseError = KQ_ERR_CANCELLED;
        return FALSE;
    }
    if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

void CKQSocket::PauseNotify()
{
    m_bEventsOn = FALSE;
    if (IsOpen())
        AsyncSelect(0);
}

void CKQSocket::ResumeNotify()
{
    if (m_bEventsOn)
        return;
    m_bEventsOn = TRUE;
    ReArm();
}

// Holds nest: with two boxes open the count is 2, and closing the inner one leaves 1, so input
// stays off.
void CKQSocket::HoldNotify()
{
    ++m_nHold;
    if (IsOpen())
        AsyncSelect(0);
}

void CKQSocket::ReleaseNotify()
{
    if (m_nHold > 0)
        --m_nHold;
    ReArm();
}

// Safe to call at any time, as it does nothing while the socket is closed, paused or held.
// Notifications come back first; then frames already queued, or data noted as unread, are taken up
// here, since no new notification need announce them.
void CKQSocket::ReArm()
{
    if (!IsOpen() || !CanDeliver())
        return;
    AsyncSelect(FD_ALL_EVENTS);
    if (!m_bReadPending && m_pending.empty())
        return;
    // Cleared before OnReceive, so a flag raised during that call is not lost.
    m_bReadPending = FALSE;
    if (m_nDispatchDepth > 0) {
        // A frame's handler switched input back on: the loop that called it goes on with the
        // frames waiting once it returns, and a message loop inside it takes them from the read
        // notification. Handing them on from here would nest one handler per frame.
        PostReadNotification();
        return;
    }
    OnReceive(0);
}

DWORD CKQSocket::GetBufferedSize(DWORD* expectedTotal) const
{
    return m_assembler.Buffered(expectedTotal);
}

// Returns the previous value so that a caller can put it back after one slow request.
int CKQSocket::SetReplyTimeout(int seconds)
{
    int old = m_nReplyTimeout;
    m_nReplyTimeout = seconds;
    return old;
}

// The pointer is kept, so the flag must outlive its use here or be replaced with null. Zeroing it
// stops an old cancel from ending the next wait.
void CKQSocket::SetCancelFlag(volatile LONG* flag)
{
    m_pCancelFlag = flag;
    if (flag)
        *flag = 0;
}

HWND CKQSocket::GetMainWindowHandle() const
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

BOOL CKQSocket::IsMainWindowVisible() const
{
    HWND main = GetMainWindowHandle();
    return main && IsWindowVisible(main);
}

int CKQSocket::ShowText(LPCSTR text, UINT style, int seconds)
{
    KQCloseMenus(GetMainWindowHandle());
    // Lives until the box's result has been returned, so its release can hand waiting frames on
    // before the caller continues.
    CInputHold hold(this);
    if (m_pfnText)
        return m_pfnText(text, style, seconds);
    // The callback above gets a negative time unchanged, while the built-in box gets 0 for it.
    return KQMessageBox(text, style, seconds < 0 ? 0 : seconds);
}

int CKQSocket::ShowId(UINT stringId, UINT style, int seconds)
{
    KQCloseMenus(GetMainWindowHandle());
    CInputHold hold(this);
    if (m_pfnId)
        return m_pfnId(stringId, style, seconds);
    return KQMessageBoxId(stringId, style, seconds < 0 ? 0 : seconds);
}

// The format may use one string argument; a null name prints as empty text.
void CKQSocket::Ticker(LPCSTR format, LPCSTR name)
{
    if (!m_pTicker)
        return;
    CString line;
    line.Format(format, name ? name : "");
    m_pTicker->AddMessage(line);
}

void CKQSocket::SetPort80Override(int port, DWORD extra)
{
    m_nPort80 = port;
    m_dwPort80Extra = extra;
}

void CKQSocket::SetOwnRecordName(LPCSTR name)
{
    m_strOwnRecordName = name ? name : "";
}
