/*
 * Wraps one IPv4 TCP socket in calls that report by return code, with time-limited transfers built
 * from select and single sends or receives. The first object starts the socket library and the
 * last one ends it; g_started and Usable stop socket operations until start-up and Create have
 * succeeded. Connect, or Bind and Listen, come after Create. ReceiveAll, SendAll and
 * SendAllPumping loop over IsReadable or IsWritable, which go through Select, and then move as
 * many bytes as the socket takes. Fail stores the system's error as a Winsock code, where
 * GetLastError finds it.
 */
#include "platform/net/BlockSocket.h"

#include "host/base/gbk.h"
#include "host/afx/WinThread.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/ui/MsgBoxFrontEnd.h"

#include <cerrno>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Process-wide socket start-up, shared by every object; objects live on one thread.
int g_references = 0;
// True only between a start-up that agreed on version 1.1 and its WSACleanup.
bool g_started = false;
WSADATA g_wsaData{};

in_addr_t ParseDotted(LPCSTR text)
{
    return text ? inet_addr(text) : INADDR_NONE;
}

void CopyCut(LPSTR out, int capacity, LPCSTR text)
{
    lstrcpynA(out, text ? text : "", capacity);
}

} // namespace

CBlockSocket::CBlockSocket()
{
    // Only the first object tries the start-up. If it fails, later objects do not try again until
    // the count has gone back to 0.
    if (g_references++ > 0)
        return;
    if (WSAStartup(0x0101, &g_wsaData) != 0) {
        KQMessageBox("Initial Windows Socket Error", 0x1010, 0);
        g_started = false;
        return;
    }
    if (g_wsaData.wVersion != 0x0101) {
        KQMessageBox("Initial Windows Socket negotiate Socket Version 1.1 Error", 0x1010, 0);
        g_started = false;
        // WSAStartup itself succeeded and must be balanced here, because the destructor skips
        // WSACleanup while g_started is false.
        WSACleanup();
        return;
    }
    g_started = true;
}

CBlockSocket::~CBlockSocket()
{
    // A socket still open is reset and its unsent data dropped; call Close first for an orderly
    // end. This has to happen before WSACleanup.
    if (IsValid())
        Abort();
    if (--g_references == 0 && g_started) {
        WSACleanup();
        g_started = false;
    }
}

int CBlockSocket::GetLastError()
{
    return g_started ? WSAGetLastError() : WSANOTINITIALISED;
}

const WSADATA* CBlockSocket::GetWSAData()
{
    return g_started ? &g_wsaData : nullptr;
}

bool CBlockSocket::Usable() const
{
    return g_started && m_socket != INVALID_SOCKET;
}

int CBlockSocket::Fail(int result)
{
    // Call Fail straight after the failed system call, since a later call may change errno.
    WSASetLastError(WsaErrorFromErrno(errno));
    return result;
}

int CBlockSocket::Create()
{
    if (!g_started)
        return -1;
    // SOCK_CLOEXEC keeps the socket from passing to programs this process executes.
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return m_socket == INVALID_SOCKET ? Fail() : 0;
}

int CBlockSocket::Connect(LPCSTR host, UINT port)
{
    if (!Usable() || host == nullptr)
        return -1;
    m_dwConnectStatus = 0;
    char dotted[16];
    if (IsDottedAddress(host))
        CopyCut(dotted, sizeof(dotted), host);
    else if (ResolveToDotted(host, dotted, sizeof(dotted)) == 0)
        return -1;
    // Keeps the numeric address, not the name passed in, and does so before the attempt, so it
    // stays after a failed connect.
    CopyCut(m_szHost, sizeof(m_szHost), dotted);
    m_nPort = port;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = ParseDotted(dotted);
    if (address.sin_addr.s_addr == INADDR_NONE)
        return -1;
    // On a non-blocking socket an attempt still under way also counts as a failure here, and
    // m_bConnected is not set.
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return Fail();
    m_bConnected = TRUE;
    return 0;
}

int CBlockSocket::Bind(LPCSTR address, UINT port)
{
    if (!Usable())
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(port));
    // A null address binds to every local interface. With port 0 the system picks a port, which
    // GetSockName then tells.
    local.sin_addr.s_addr = address ? ParseDotted(address) : htonl(INADDR_ANY);
    if (local.sin_addr.s_addr == INADDR_NONE)
        return -1;
    return bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 ? 0 : Fail();
}

int CBlockSocket::Listen(int backlog)
{
    if (!Usable())
        return -1;
    return listen(m_socket, backlog) == 0 ? 0 : Fail();
}

int CBlockSocket::Send(const void* buffer, int length)
{
    if (!Usable() || buffer == nullptr || length < 0)
        return -1;
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
    // default ends the process. The result may be less than length.
    ssize_t sent = send(m_socket, buffer, size_t(length), MSG_NOSIGNAL);
    return sent < 0 ? Fail() : int(sent);
}

int CBlockSocket::Receive(void* buffer, int length)
{
    if (!Usable() || buffer == nullptr || length < 0)
        return -1;
    // For a length above 0, a result of 0 means the peer has finished sending.
    ssize_t got = recv(m_socket, buffer, size_t(length), 0);
    return got < 0 ? Fail() : int(got);
}

// Returns 0 when something is ready, 1 when the time ran out and -1 on failure. Only the flags
// asked for are watched; a timeout sets them to FALSE, a failure leaves them untouched.
int CBlockSocket::Select(BOOL* readable, BOOL* writable, BOOL* failed, DWORD timeoutMs)
{
    // An fd_set has room for descriptors below FD_SETSIZE; FD_SET with a larger one would write
    // outside it.
    if (!Usable() || m_socket >= FD_SETSIZE)
        return -1;
    fd_set readSet;
    fd_set writeSet;
    fd_set errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    if (readable)
        FD_SET(m_socket, &readSet);
    if (writable)
        FD_SET(m_socket, &writeSet);
    if (failed)
        FD_SET(m_socket, &errorSet);
    timeval wait{};
    int ready = select(m_socket + 1, &readSet, &writeSet, &errorSet, SelectTimeout(timeoutMs, &wait));
    if (ready < 0)
        return Fail();
    if (readable)
        *readable = FD_ISSET(m_socket, &readSet) ? TRUE : FALSE;
    if (writable)
        *writable = FD_ISSET(m_socket, &writeSet) ? TRUE : FALSE;
    if (failed)
        *failed = FD_ISSET(m_socket, &errorSet) ? TRUE : FALSE;
    return ready == 0 ? 1 : 0;
}

BOOL CBlockSocket::IsReadable(DWORD timeoutMs)
{
    BOOL readable = FALSE;
    BOOL failed = FALSE;
    // A timeout and a failed Select both give FALSE. A connection closed by the peer counts as
    // readable, and Receive then returns 0.
    return Select(&readable, nullptr, &failed, timeoutMs) == 0 && readable && !failed;
}

BOOL CBlockSocket::IsWritable(DWORD timeoutMs)
{
    BOOL writable = FALSE;
    BOOL failed = FALSE;
    return Select(nullptr, &writable, &failed, timeoutMs) == 0 && writable && !failed;
}

// Returns -1 on failure, -2 on timeout, 0 when the peer has closed, otherwise the bytes of a
// single Receive, which may be fewer than length.
int CBlockSocket::ReceiveTimeout(void* buffer, int length, DWORD timeoutMs)
{
    BOOL readable = FALSE;
    int ready = Select(&readable, nullptr, nullptr, timeoutMs);
    if (ready < 0)
        return -1;
    if (ready == 1)
        return -2;
    return Receive(buffer, length);
}

// The timeout applies to each wait, not to the whole: three pieces at 1000 ms may take nearly 3
// seconds. For length 10, pieces of 4 and 6 bytes land at offsets 0 and 4 and the result is 10. If
// the peer closes early the result is 0, even when some bytes are already in the buffer.
int CBlockSocket::ReceiveAll(void* buffer, int length, DWORD timeoutMs)
{
    if (buffer == nullptr || length < 0)
        return -1;
    int total = 0;
    while (total < length) {
        if (!IsReadable(timeoutMs))
            return -2;
        int got = Receive(static_cast<char*>(buffer) + total, length - total);
        if (got < 0)
            return -1;
        if (got == 0)
            return 0;
        total += got;
    }
    return total;
}

// After -1 or -2 a part may already have gone out, and the result does not say how much, so
// sending the whole buffer again could repeat data.
int CBlockSocket::SendAll(const void* buffer, int length, DWORD timeoutMs)
{
    if (buffer == nullptr || length < 0)
        return -1;
    int total = 0;
    while (total < length) {
        if (!IsWritable(timeoutMs))
            return -2;
        int sent = Send(static_cast<const char*>(buffer) + total, length - total);
        if (sent < 0)
            return -1;
        total += sent;
    }
    return total;
}

// Sends everything while still dispatching the thread's window messages. Returns the length, -1
// when the budget is used up, or -2 on a bad argument, a quit message or a failed send. Except for
// a bad argument, these failures abort the connection.
int CBlockSocket::SendAllPumping(const void* buffer, int length, int budgetMs)
{
    if (buffer == nullptr || length < 0)
        return -2;
    // 0 or less stands for 2147483647 ms, about 24 days.
    long long budget = budgetMs <= 0 ? 2147483647LL : budgetMs;
    const char* bytes = static_cast<const char*>(buffer);
    int total = 0;
    for (;;) {
        if (budget < 1) {
            Abort();
            return -1;
        }
        if (total >= length)
            return total;
        if (!IsWritable(10)) {
            // Only unsuccessful waits are charged, not the time spent sending or in message
            // handlers. A budget of 25 goes to 15, 5 and -5, so the third such wait ends the send.
            budget -= 10;
            MSG msg;
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                continue;
            if (msg.message == WM_QUIT) {
                // The quit stays for the thread's own loop; the send gives up.
                PostQuitMessage(int(msg.wParam));
                Abort();
                return -2;
            }
            // Handlers run inside this call, so the object and the buffer must outlive whatever
            // they do.
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        int sent = Send(bytes + total, length - total);
        if (sent < 1) {
            Abort();
            return -2;
        }
        total += sent;
    }
}

int CBlockSocket::ShutdownSend()
{
    if (!Usable())
        return -1;
    // Only the sending half ends: Receive still works, and the socket still has to be closed.
    m_bConnected = FALSE;
    return shutdown(m_socket, SHUT_WR) == 0 ? 0 : Fail();
}

int CBlockSocket::Close()
{
    if (m_socket == INVALID_SOCKET)
        return 0;
    int result = closesocket(m_socket);
    // Cleared even when closesocket reports an error, so a second Close returns 0 and does not
    // touch a descriptor number that may be in use again.
    m_socket = INVALID_SOCKET;
    m_bConnected = FALSE;
    return result;
}

int CBlockSocket::Abort()
{
    if (m_socket == INVALID_SOCKET)
        return 0;
    // Linger on with a time of 0 makes the close reset the connection and drop unsent data.
    linger reset{1, 0};
    if (setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset)) != 0)
        return Fail();
    return Close();
}

void CBlockSocket::Reset()
{
    // The socket is let go without being closed, so another owner must hold the handle by now.
    m_socket = INVALID_SOCKET;
    m_bConnected = FALSE;
    m_dwConnectStatus = 0;
}

int CBlockSocket::AddressOf(bool peer, LPSTR address, int capacity, UINT* port)
{
    if (!Usable() || address == nullptr || port == nullptr || capacity < 1)
        return -1;
    sockaddr_in name{};
    socklen_t size = sizeof(name);
    int result = peer ? getpeername(m_socket, reinterpret_cast<sockaddr*>(&name), &size)
                      : getsockname(m_socket, reinterpret_cast<sockaddr*>(&name), &size);
    if (result != 0)
        return Fail();
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &name.sin_addr, text, sizeof(text));
    if (int(std::strlen(text)) >= capacity)
        return -1;
    std::strcpy(address, text);
    *port = ntohs(name.sin_port);
    return 0;
}

int CBlockSocket::GetPeerName(LPSTR address, int capacity, UINT* port)
{
    return AddressOf(true, address, capacity, port);
}

int CBlockSocket::GetSockName(LPSTR address, int capacity, UINT* port)
{
    return AddressOf(false, address, capacity, port);
}

int CBlockSocket::SetBlocking(BOOL blocking)
{
    if (!Usable())
        return -1;
    // The request takes the opposite flag: nonzero turns blocking off.
    ULONG nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(m_socket, FIONBIO_REQUEST, &nonBlocking);
}

int CBlockSocket::GetBytesAvailable(DWORD* available)
{
    if (!Usable() || available == nullptr)
        return -1;
    ULONG count = 0;
    int result = ioctlsocket(m_socket, FIONREAD_REQUEST, &count);
    *available = DWORD(count);
    return result;
}

int CBlockSocket::SockOption(int name, int value)
{
    // Values below 1 are refused, so this cannot switch an option off with 0.
    if (!Usable() || value < 1)
        return -1;
    return setsockopt(m_socket, SOL_SOCKET, name, &value, sizeof(value)) == 0 ? 0 : Fail();
}

int CBlockSocket::GetSockOption(int name, int* value)
{
    if (!Usable() || value == nullptr)
        return -1;
    socklen_t size = sizeof(*value);
    return getsockopt(m_socket, SOL_SOCKET, name, value, &size) == 0 ? 0 : Fail();
}

int CBlockSocket::SetSendBufferSize(int size)
{
    return SockOption(SO_SNDBUF, size);
}

int CBlockSocket::SetReceiveBufferSize(int size)
{
    return SockOption(SO_RCVBUF, size);
}

// On Linux the kernel doubles the size that was set, so within its limits 8192 reads back as
// 16384.
int CBlockSocket::GetSendBufferSize(int* size)
{
    return GetSockOption(SO_SNDBUF, size);
}

int CBlockSocket::GetReceiveBufferSize(int* size)
{
    return GetSockOption(SO_RCVBUF, size);
}

BOOL CBlockSocket::IsDottedAddress(LPCSTR text)
{
    // inet_addr also takes short forms, so "127.1" counts as dotted.
    return text != nullptr && ParseDotted(text) != INADDR_NONE;
}

int CBlockSocket::LookupHost(LPCSTR host, LPSTR name, int nameCapacity, LPSTR alias, int aliasCapacity,
                             LPSTR address, int addressCapacity)
{
    if (host == nullptr || name == nullptr || alias == nullptr || address == nullptr || nameCapacity < 1 ||
        aliasCapacity < 1 || addressCapacity < 1)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int error = getaddrinfo(host, nullptr, &hints, &found);
    if (error != 0 || found == nullptr) {
        WSASetLastError(WsaErrorFromHostError(error));
        return -1;
    }
    // Only the first result is used. The AF_INET hint makes the cast to sockaddr_in valid.
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    char dotted[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &first->sin_addr, dotted, sizeof(dotted));
    char official[NI_MAXHOST] = {};
    if (IsDottedAddress(host)) {
        // A dotted host is looked up by its address, as the name service knows it.
        if (getnameinfo(found->ai_addr, found->ai_addrlen, official, sizeof(official), nullptr, 0, NI_NAMEREQD) != 0) {
            freeaddrinfo(found);
            WSASetLastError(WSAHOST_NOT_FOUND);
            return -1;
        }
    } else {
        lstrcpynA(official, found->ai_canonname ? found->ai_canonname : host, sizeof(official));
    }
    // Released only now, because ai_canonname points into this list.
    freeaddrinfo(found);
    CopyCut(name, nameCapacity, official);
    CopyCut(alias, aliasCapacity, "");
    CopyCut(address, addressCapacity, dotted);
    return 0;
}

// Returns the length of the text in out, or 0 on failure. A dotted host is copied without a
// lookup, so it need not have a name, as LookupHost would demand.
int CBlockSocket::ResolveToDotted(LPCSTR host, LPSTR out, int capacity)
{
    if (host == nullptr || out == nullptr || capacity < 1)
        return 0;
    if (IsDottedAddress(host)) {
        CopyCut(out, capacity, host);
        return int(std::strlen(out));
    }
    char name[256];
    char alias[256];
    if (LookupHost(host, name, sizeof(name), alias, sizeof(alias), out, capacity) != 0)
        return 0;
    return int(std::strlen(out));
}

timeval* CBlockSocket::SelectTimeout(DWORD timeoutMs, timeval* out)
{
    // A null timeval makes select wait without limit, so 0 is not a quick poll.
    if (timeoutMs == 0 || out == nullptr)
        return nullptr;
    // 1500 ms becomes 1 second and 500000 microseconds.
    out->tv_sec = long(timeoutMs / 1000);
    out->tv_usec = long(timeoutMs % 1000) * 1000;
    return out;
}

CString CBlockSocket::AddressToText(DWORD address)
{
    in_addr value{htonl(address)};
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return CString(text);
}

DWORD CBlockSocket::TextToAddress(LPCSTR text)
{
    return ntohl(ParseDotted(text));
}

int CBlockSocket::GetLocalHostName(LPSTR buffer, int length)
{
    if (buffer == nullptr || length < 1)
        return -1;
    return gethostname(buffer, size_t(length)) == 0 ? 0 : -1;
}

// Returns a bit mask, 1 for a, 2 for b and 3 for both; 0 means the time ran out, -1 an unusable
// socket and -2 a failed select.
int CBlockSocket::SelectReadablePair(CBlockSocket* a, CBlockSocket* b, DWORD timeoutMs)
{
    if (a == nullptr || b == nullptr || !a->IsValid() || !b->IsValid() || a->m_socket >= FD_SETSIZE ||
        b->m_socket >= FD_SETSIZE)
        return -1;
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(a->m_socket, &readSet);
    FD_SET(b->m_socket, &readSet);
    timeval wait{};
    // select wants the highest descriptor plus one: for 5 and 9 that is 10.
    int ready = select((a->m_socket > b->m_socket ? a->m_socket : b->m_socket) + 1, &readSet, nullptr, nullptr,
                       SelectTimeout(timeoutMs, &wait));
    if (ready < 0)
        return -2;
    if (ready == 0)
        return 0;
    return (FD_ISSET(a->m_socket, &readSet) ? 1 : 0) | (FD_ISSET(b->m_socket, &readSet) ? 2 : 0);
}
