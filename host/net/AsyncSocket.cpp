/*
 * Drives an IPv4 socket without blocking and turns its readiness into calls of the On... handlers.
 * Create and Attach store the descriptor, then Register ties it to the shared poller and to this
 * thread's socket window under a notify id. Messages come back through HandleNotification, which
 * checks the selected events or, for readability, probes the socket first. Accept, Receive and a
 * refused Send enable their event again, so the flow of notifications depends on the owner making
 * those calls. Close and Detach end the registration before the descriptor is closed or handed
 * back.
 */
#include "host/net/AsyncSocket.h"

#include "host/net/SocketPoller.h"
#include "host/net/SocketWindow.h"
#include "host/user/winuser.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

namespace {

bool MakeNonBlocking(SOCKET s)
{
    // The present flags are read first so that setting O_NONBLOCK keeps the others.
    int flags = fcntl(s, F_GETFL, 0);
    return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}

BOOL NotASocket()
{
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
}

BOOL AddressText(const sockaddr_in& address, CString& text, UINT& port)
{
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted));
    text = dotted;
    port = ntohs(address.sin_port);
    return TRUE;
}

} // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket()
{
    // An id or a descriptor alone is enough to need cleaning up. The call is qualified because a
    // destructor no longer reaches an override in a derived class.
    if (m_hSocket != INVALID_SOCKET || m_nNotifyId != 0)
        CAsyncSocket::Close();
}

// Must run directly after the failing system call, since any later call may change errno. The
// FALSE it returns lets callers end with "return Fail()".
BOOL CAsyncSocket::Fail()
{
    WSASetLastError(WsaErrorFromErrno(errno));
    return FALSE;
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCSTR lpszSocketAddress)
{
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKET s = socket(AF_INET, nSocketType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s == INVALID_SOCKET)
        return Fail();
    m_hSocket = s;
    if (!Bind(nSocketPort, lpszSocketAddress) || !Register(lEvent)) {
        // Close makes further calls that may replace the last error, so the reason for the failure
        // is kept and set again.
        int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent)
{
    if (hSocket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
        WSASetLastError(hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEINVAL);
        return FALSE;
    }
    if (!MakeNonBlocking(hSocket))
        return Fail();
    m_hSocket = hSocket;
    if (!Register(lEvent)) {
        // On failure the descriptor is dropped without being closed: it still belongs to the
        // caller, which is why Accept closes it itself.
        m_hSocket = INVALID_SOCKET;
        return FALSE;
    }
    // An attached socket may already be connected, so it is activated at once. Create leaves this
    // out because a new socket is neither connected nor listening; Listen and Connect tell the
    // poller when that changes.
    CSocketPoller::Instance().Activate(m_nNotifyId);
    return TRUE;
}

BOOL CAsyncSocket::Register(long lEvent)
{
    HWND hwnd = GetThreadSocketWindow();
    UINT_PTR id = hwnd ? CSocketPoller::Instance().Register(m_hSocket, hwnd, WM_SOCKET_NOTIFY) : 0;
    if (id == 0) {
        WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // The id has to be stored before AsyncSelect runs, which refuses to work while it is 0. The
    // target is also entered before any event is selected, so a notification finds its object.
    m_nNotifyId = id;
    m_hNotifyWnd = hwnd;
    m_bEndReported = false;
    AddNotifyTarget(id, this);
    return AsyncSelect(lEvent);
}

void CAsyncSocket::Unregister()
{
    // An id of 0 makes a repeated call harmless, as when the destructor follows Close or Detach.
    if (m_nNotifyId == 0)
        return;
    RemoveNotifyTarget(m_nNotifyId);
    CSocketPoller::Instance().Unregister(m_nNotifyId);
    m_nNotifyId = 0;
    m_hNotifyWnd = nullptr;
    m_lEvent = 0;
}

SOCKET CAsyncSocket::Detach()
{
    Unregister();
    SOCKET s = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    m_bListening = false;
    return s;
}

void CAsyncSocket::Close()
{
    // The registration goes first: once the descriptor is closed, the system may give the same
    // number to another socket.
    Unregister();
    if (m_hSocket != INVALID_SOCKET)
        closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
    m_bEndReported = false;
    m_bListening = false;
}

BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    if (m_nNotifyId == 0)
        return NotASocket();
    m_lEvent = lEvent;
    CSocketPoller::Instance().Select(m_nNotifyId, lEvent);
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCSTR lpszSocketAddress)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(nSocketPort));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // inet_pton returns 1 only for a valid dotted address, so a host name is refused here with
    // WSAEINVAL; only the Connect overload that takes text looks names up.
    if (lpszSocketAddress && inet_pton(AF_INET, lpszSocketAddress, &local.sin_addr) != 1) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 ? TRUE : Fail();
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    if (listen(m_hSocket, nConnectionBacklog) != 0)
        return Fail();
    m_bListening = true;
    if (m_nNotifyId)
        CSocketPoller::Instance().Activate(m_nNotifyId);
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    socklen_t size = lpSockAddrLen ? socklen_t(*lpSockAddrLen) : 0;
    // The new descriptor is not made non-blocking here, because Attach does that for every socket
    // it takes over.
    SOCKET s = accept4(m_hSocket, lpSockAddr, lpSockAddr ? &size : nullptr, SOCK_CLOEXEC);
    // A waiting connection shows as readability of the listening socket, hence FD_READ and not
    // FD_ACCEPT. It is enabled even when accept4 fails, so later connections are still announced.
    if (m_nNotifyId)
        CSocketPoller::Instance().Enable(m_nNotifyId, FD_READ);
    if (s == INVALID_SOCKET)
        return Fail();
    if (lpSockAddrLen)
        *lpSockAddrLen = int(size);
    // The new socket inherits the listener's events except FD_ACCEPT. If it cannot be attached,
    // nobody else owns the descriptor and it is closed here.
    if (!rConnectedSocket.Attach(s, m_lEvent & ~FD_ACCEPT)) {
        closesocket(s);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Connect(LPCSTR lpszHostAddress, UINT nHostPort)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(nHostPort));
    // The lookup runs inside this call, so the thread waits for it. Its result is 0 or an error
    // that is already a WinSock number.
    int error = ResolveHostIPv4(lpszHostAddress, &target.sin_addr.s_addr);
    if (error != 0) {
        WSASetLastError(error);
        return FALSE;
    }
    return Connect(reinterpret_cast<const sockaddr*>(&target), sizeof(target));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    int result = connect(m_hSocket, lpSockAddr, socklen_t(nSockAddrLen));
    // EINPROGRESS is the normal answer of a non-blocking connect and means that the attempt has
    // started.
    if (result != 0 && errno != EINPROGRESS)
        return Fail();
    // Either way the end is told through OnConnect, as for any connect.
    if (m_nNotifyId)
        CSocketPoller::Instance().ExpectConnect(m_nNotifyId);
    if (result != 0) {
        WSASetLastError(WSAEWOULDBLOCK);
        return FALSE;
    }
    return TRUE;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET || lpBuf == nullptr || nBufLen < 0) {
        WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEFAULT);
        return SOCKET_ERROR;
    }
    ssize_t got = recv(m_hSocket, lpBuf, size_t(nBufLen), nFlags | MSG_DONTWAIT);
    // errno is saved before the poller is called, which may change it.
    int error = got < 0 ? errno : 0;
    // Reading enables the read events again: what is still waiting is announced anew.
    if (m_nNotifyId)
        CSocketPoller::Instance().Enable(m_nNotifyId, FD_READ);
    if (got < 0) {
        WSASetLastError(WsaErrorFromErrno(error));
        return SOCKET_ERROR;
    }
    return int(got);
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET || lpBuf == nullptr || nBufLen < 0) {
        WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEFAULT);
        return SOCKET_ERROR;
    }
    // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising
    // SIGPIPE, which would end the process by default.
    ssize_t sent = send(m_hSocket, lpBuf, size_t(nBufLen), nFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0)
        return int(sent);
    int error = WsaErrorFromErrno(errno);
    // Write readiness is asked for only after a send found no room. A partial send returns its
    // smaller count without enabling FD_WRITE, so the caller sends the rest until it is refused.
    if (error == WSAEWOULDBLOCK && m_nNotifyId)
        CSocketPoller::Instance().Enable(m_nNotifyId, FD_WRITE);
    WSASetLastError(error);
    return SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    if (lpArgument == nullptr) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    // The value goes through a ULONG because that is what ioctlsocket takes, and its width may
    // differ from DWORD. The caller's argument changes only on success.
    ULONG value = *lpArgument;
    if (ioctlsocket(m_hSocket, lCommand, &value) != 0)
        return FALSE;
    *lpArgument = DWORD(value);
    return TRUE;
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    // Any value other than SD_RECEIVE and SD_SEND shuts down both directions.
    int how = nHow == SD_RECEIVE ? SHUT_RD : nHow == SD_SEND ? SHUT_WR : SHUT_RDWR;
    return shutdown(m_hSocket, how) == 0 ? TRUE : Fail();
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    if (lpSockAddr == nullptr || lpSockAddrLen == nullptr) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    socklen_t size = socklen_t(*lpSockAddrLen);
    if (getsockname(m_hSocket, lpSockAddr, &size) != 0)
        return Fail();
    *lpSockAddrLen = int(size);
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort)
{
    sockaddr_in address{};
    int size = sizeof(address);
    if (!GetSockName(reinterpret_cast<sockaddr*>(&address), &size))
        return FALSE;
    return AddressText(address, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    if (getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return Fail();
    return AddressText(address, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    return setsockopt(m_hSocket, nLevel, nOptionName, lpOptionValue, socklen_t(nOptionLen)) == 0 ? TRUE : Fail();
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel)
{
    if (m_hSocket == INVALID_SOCKET)
        return NotASocket();
    if (lpOptionLen == nullptr) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    socklen_t size = socklen_t(*lpOptionLen);
    if (getsockopt(m_hSocket, nLevel, nOptionName, lpOptionValue, &size) != 0)
        return Fail();
    *lpOptionLen = int(size);
    return TRUE;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

// The base class keeps nothing back, so each notification is handled at once. An override that
// returns TRUE takes over the lParam and can hand it to RepostNotification later.
BOOL CAsyncSocket::DeferNotification(LPARAM)
{
    return FALSE;
}

void CAsyncSocket::RepostNotification(LPARAM lParam)
{
    // After Close or Detach both fields are cleared, and a kept notification is dropped instead of
    // being posted under a dead id.
    if (m_nNotifyId && m_hNotifyWnd)
        PostMessage(m_hNotifyWnd, WM_SOCKET_NOTIFY, WPARAM(m_nNotifyId), lParam);
}

void CAsyncSocket::HandleNotification(LPARAM lParam)
{
    if (DeferNotification(lParam))
        return;
    long event = WSAGETSELECTEVENT(lParam);
    int error = WSAGETSELECTERROR(lParam);
    // Each handler may close or delete this object: nothing of it is touched afterwards.
    switch (event) {
    case FD_READ: HandleReadable(); break;
    // The mask is tested again on delivery, so an event switched off after its message was posted
    // is dropped here. FD_READ makes its own checks in HandleReadable.
    case FD_WRITE: if (m_lEvent & FD_WRITE) OnSend(error); break;
    case FD_OOB: if (m_lEvent & FD_OOB) OnOutOfBandData(error); break;
    case FD_CONNECT: if (m_lEvent & FD_CONNECT) OnConnect(error); break;
    case FD_CLOSE: if (m_lEvent & FD_CLOSE) OnClose(error); break;
    default: break;
    }
}

// A readable socket holds data, has reached the end of its stream or has failed; which one is
// decided now, when the owner takes the notification.
void CAsyncSocket::HandleReadable()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // This comes before the probe because recv on a listening socket fails and would be taken for
    // a broken connection.
    if (m_bListening) {
        if (m_lEvent & FD_ACCEPT)
            OnAccept(0);  // Accept enables the notification again
        return;
    }
    char probe = 0;
    // MSG_PEEK leaves the byte in the socket, so the owner's Receive still gets it. A result of 0
    // means the peer ended the stream.
    ssize_t got = recv(m_hSocket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
        // Told even when reading was switched off after the notification was posted.
        OnReceive(0);
        return;
    }
    int error = got == 0 ? 0 : WsaErrorFromErrno(errno);
    // Nothing waits after all, for example because an earlier handler already read the data. The
    // event is enabled again, or later data would go unannounced.
    if (got < 0 && error == WSAEWOULDBLOCK) {
        CSocketPoller::Instance().Enable(m_nNotifyId, FD_READ);
        return;
    }
    if (m_bEndReported || !(m_lEvent & FD_CLOSE))
        return;
    // Set before the call because OnClose may delete this object. It limits the report to one for
    // each registration.
    m_bEndReported = true;
    OnClose(error);
}
