#include "client/app/GameSocket.h"

#include "host/kernel/sync.h"
#include "platform/log/LogFile.h"

#include <poll.h>

int CGameSocket::CallMessage(const MessageCallback& callback, const ServerMessage* frame)
{
    if (!callback || m_pOwner == nullptr)
        return 0;
    // A copy: the owner may unregister (its window closing) while the call runs.
    const MessageCallback call = callback;
    return call(frame);
}

void CGameSocket::OnClose(int nErrorCode)
{
    int reason = m_nCloseReason;
    m_nCloseReason = 0;
    CRelayProxySocket::OnClose(nErrorCode);
    if (m_pfnClose && m_pOwner != nullptr) {
        const CloseCallback call = m_pfnClose;
        call(reason);
    }
}

BOOL CGameSocket::OnPlatformMessage(ServerMessage* frame)
{
    if (CRelayProxySocket::OnPlatformMessage(frame))
        return TRUE;
    if (!m_pfnDefault || m_pOwner == nullptr)
        return FALSE;
    CallMessage(m_pfnDefault, frame);
    return TRUE;
}

void CGameSocket::DropConnection(int reserved)
{
    if (m_pfnDropConnection && m_pOwner != nullptr) {
        const DropCallback call = m_pfnDropConnection;
        call(reserved);
        return;
    }
    CRelayProxySocket::DropConnection(reserved);
}

void CGameSocket::OnPlayerDropped(const ServerMessage* frame)
{
    if (!m_pfnPlayerDropped || m_pOwner == nullptr) {
        CRelayProxySocket::OnPlayerDropped(frame);
        return;
    }
    if (m_bBaseOnDropped)
        CRelayProxySocket::OnPlayerDropped(frame);
    CallMessage(m_pfnPlayerDropped, frame);
}

void CGameSocket::OnPlayerBack(const ServerMessage* frame)
{
    if (!m_pfnPlayerBack || m_pOwner == nullptr) {
        CRelayProxySocket::OnPlayerBack(frame);
        return;
    }
    if (m_bBaseOnBack)
        CRelayProxySocket::OnPlayerBack(frame);
    CallMessage(m_pfnPlayerBack, frame);
}

void CGameSocket::OnTrusteeshipCancelReply(const ServerMessage* frame)
{
    m_nLastTrusteeshipResult = m_pfnTrusteeshipCancel ? CallMessage(m_pfnTrusteeshipCancel, frame) : 1;
}

void CGameSocket::OnTrusteeshipReply(const ServerMessage* frame)
{
    m_nLastTrusteeshipResult = m_pfnTrusteeship ? CallMessage(m_pfnTrusteeship, frame) : 1;
}

BOOL CGameSocket::Connect(LPCSTR host, UINT port, BOOL showMessages)
{
    m_dwOwnerThread = GetCurrentThreadId();
    return CRelayProxySocket::Connect(host, port, showMessages);
}

void CGameSocket::Close()
{
    std::lock_guard<std::recursive_mutex> hold(m_writeLock);
    CRelayProxySocket::Close();
    m_nLostError = 0;
    m_bLostPosted = FALSE;
}

int CGameSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    std::lock_guard<std::recursive_mutex> hold(m_writeLock);
    if (m_nLostError != 0) {
        WSASetLastError(m_nLostError);
        return SOCKET_ERROR;
    }
    const int sent = GetCurrentThreadId() == m_dwOwnerThread ? CRelayProxySocket::Send(lpBuf, nBufLen, nFlags)
                                                             : SendFromWorker(lpBuf, nBufLen, nFlags);
    if (sent == SOCKET_ERROR)
        NoteWriteError(WSAGetLastError());
    return sent;
}

namespace {

// Write errors after which nothing more reaches the server on this connection.
bool EndsConnection(int error)
{
    switch (error) {
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
    case WSAENOTCONN:
    case WSAESHUTDOWN:
    case WSAETIMEDOUT:
    case WSAENETDOWN:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        return true;
    default:
        return false;
    }
}

} // namespace

void CGameSocket::NoteWriteError(int error)
{
    if (!EndsConnection(error) || m_nLostError != 0 || !IsOpen())
        return;
    TheLog().Printf("【CGameSocket::NoteWriteError】the connection is gone (error %d); it closes after the frames "
                    "received",
                    error);
    m_nLostError = error;
    // The close runs from the owner's message loop, not inside the handler that was sending.
    m_bLostPosted = TRUE;
    RepostNotification(WSAMAKESELECTREPLY(FD_CLOSE, error));
    WSASetLastError(error);
}

BOOL CGameSocket::DeferNotification(LPARAM lParam)
{
    if (CRelayProxySocket::DeferNotification(lParam))
        return TRUE;
    if (WSAGETSELECTEVENT(lParam) != FD_CLOSE)
        return FALSE;
    int error = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_writeLock);
        if (!m_bLostPosted)
            return FALSE;
        m_bLostPosted = FALSE;
        error = m_nLostError;
    }
    // Nothing more can be sent, but the frames the server sent before its end (a hand's results,
    // the game's end) are still shown: they are handed on as usual, pauses honoured, and the close
    // follows the last of them.
    EndAfterReceived(error);
    return TRUE;
}

int CGameSocket::SendFromWorker(const void* lpBuf, int nBufLen, int nFlags)
{
    if (lpBuf == nullptr || nBufLen < 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // The owner's blocking write keeps its state for the owner's thread; here only the plain
    // non-blocking write is used, with a bounded wait for room between the pieces.
    // Counted in waits, not clock time: a test's manual clock must not hold a worker forever.
    constexpr int kWaitMs = 50;
    int waits = 0;
    const char* bytes = static_cast<const char*>(lpBuf);
    int total = 0;
    while (total < nBufLen) {
        const int sent = CAsyncSocket::Send(bytes + total, nBufLen - total, nFlags);
        if (sent > 0) {
            total += sent;
            continue;
        }
        if (sent == 0 || WSAGetLastError() != WSAEWOULDBLOCK || ++waits > m_nWorkerWriteMs / kWaitMs) {
            const int error = WSAGetLastError();
            TheLog().Printf("【CGameSocket::SendFromWorker】%d of %d bytes written; error %d", total, nBufLen, error);
            // Part of a frame is on the wire: whatever follows would be read as its rest, so the
            // connection can carry no frame any more. It is closed instead of sent to again.
            WSASetLastError(total > 0 ? WSAECONNABORTED : error);
            return SOCKET_ERROR;
        }
        pollfd fd{m_hSocket, POLLOUT, 0};
        poll(&fd, 1, kWaitMs);
    }
    return total;
}
