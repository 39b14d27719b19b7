/*
 * Makes Send block for its caller while the thread's messages still get handled. Send loops over
 * the asynchronous send and calls WaitForRoom when there is no room; that polls the socket and
 * lets PumpOrWait dispatch one message or sleep briefly. Handlers run inside this wait, so
 * m_bBlocking turns nested sends away and makes DeferNotification keep notifications, which Send
 * reposts at the end.
 */
#include "host/net/Socket.h"

#include "host/afx/WinThread.h"
#include "host/user/winuser.h"

#include <poll.h>

IMPLEMENT_DYNAMIC(CSocket, CAsyncSocket)

namespace {

constexpr int kRoomWaitMs = 10;  // longest stretch without looking at the thread's messages

} // namespace

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_bBlocking) {
        WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    if (lpBuf == nullptr || nBufLen < 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    m_bBlocking = true;
    m_bCancelled = false;
    const char* bytes = static_cast<const char*>(lpBuf);
    int total = 0;
    int result = 0;
    while (total < nBufLen) {
        int sent = CAsyncSocket::Send(bytes + total, nBufLen - total, nFlags);
        if (sent > 0) {
            // A partial send moves the start on: of 1000 bytes with 600 taken, the next round
            // offers 400 from offset 600.
            total += sent;
            continue;
        }
        if (sent == 0 || WSAGetLastError() != WSAEWOULDBLOCK || !WaitForRoom()) {
            result = SOCKET_ERROR;
            break;
        }
    }
    // Saved because reposting may change the thread's last error, which the caller reads after a
    // failure.
    int error = WSAGetLastError();
    m_bBlocking = false;
    RepostDeferred();
    WSASetLastError(error);
    return result == SOCKET_ERROR ? SOCKET_ERROR : total;
}

void CSocket::CancelBlockingCall()
{
    if (m_bBlocking)
        m_bCancelled = true;
}

bool CSocket::WaitForRoom()
{
    for (;;) {
        if (m_bCancelled) {
            WSASetLastError(WSAEINTR);
            return false;
        }
        // A handler run by PumpOrWait may have closed the socket, so the handle is looked at again
        // on each round.
        if (m_hSocket == INVALID_SOCKET) {
            WSASetLastError(WSAENOTSOCK);
            return false;
        }
        pollfd fd{m_hSocket, POLLOUT, 0};
        if (poll(&fd, 1, 0) > 0)
            return true;  // room, or an error the next send reports
        if (!PumpOrWait()) {
            WSASetLastError(WSAEINTR);
            return false;
        }
    }
}

BOOL CSocket::PumpOrWait()
{
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        pollfd fd{m_hSocket, POLLOUT, 0};
        poll(&fd, 1, kRoomWaitMs);
        return TRUE;
    }
    if (msg.message == WM_QUIT) {
        // The quit belongs to the thread's own loop.
        PostQuitMessage(int(msg.wParam));
        return FALSE;
    }
    if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

BOOL CSocket::DeferNotification(LPARAM lParam)
{
    if (!m_bBlocking)
        return FALSE;
    m_deferred.push_back(lParam);
    return TRUE;
}

void CSocket::RepostDeferred()
{
    std::vector<LPARAM> deferred;
    // Emptying the member first leaves the next blocking call a fresh list.
    deferred.swap(m_deferred);
    for (LPARAM lParam : deferred)
        RepostNotification(lParam);
}
