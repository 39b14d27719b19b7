/*
 * Carries WinSock calls over to POSIX sockets and translates their failures. closesocket and
 * ioctlsocket turn errno into a WinSock number, store it for the calling thread and return
 * SOCKET_ERROR. ResolveHostIPv4 returns its error instead, which lets a worker thread pass it on
 * to another one. Startup always succeeds, and both it and cleanup count their calls.
 */
#include "host/net/winsock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// One value per thread, so a failure on one thread does not overwrite the error another is about
// to read. The calls here leave it alone when they succeed, so it means something only after a
// failure.
thread_local int t_lastError = 0;
std::atomic<int> g_startups{0};
std::atomic<int> g_cleanups{0};

} // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    ++g_startups;
    if (data) {
        std::memset(data, 0, sizeof(*data));
        data->wVersion = versionRequested;
        data->wHighVersion = 0x0202;
        std::strcpy(data->szDescription, "POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
        data->iMaxSockets = 0xFFFF;
    }
    return 0;
}

int WSACleanup()
{
    ++g_cleanups;
    return 0;
}

int WSAStartupCount()
{
    return g_startups.load();
}

int WSACleanupCount()
{
    return g_cleanups.load();
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}

int WsaErrorFromErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect under way
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    // Writing to a connection that can no longer be written to gives EPIPE; it is folded into the
    // reset error.
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // An errno without a case of its own becomes WSAEINVAL, so that number need not mean a bad
    // argument.
    default: return WSAEINVAL;
    }
}

int WsaErrorFromHostError(int error)
{
    switch (error) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_NODATA: return WSANO_DATA;
    default: return WSAHOST_NOT_FOUND;
    }
}

int ResolveHostIPv4(LPCSTR host, in_addr_t* address)
{
    if (host == nullptr || address == nullptr || *host == '\0')
        return WSAHOST_NOT_FOUND;
    in_addr dotted{};
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        *address = dotted.s_addr;
        return 0;
    }
    addrinfo hints{};
    // Limits the results to IPv4, which the cast of ai_addr to sockaddr_in below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int error = getaddrinfo(host, nullptr, &hints, &found);
    // Success with an empty list passes 0 on, which falls to the default case and still gives
    // WSAHOST_NOT_FOUND.
    if (error != 0 || found == nullptr)
        return WsaErrorFromHostError(error);
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return 0;
}

int closesocket(SOCKET s)
{
    if (close(s) != 0) {
        WSASetLastError(WsaErrorFromErrno(errno));
        return SOCKET_ERROR;
    }
    return 0;
}

int ioctlsocket(SOCKET s, long command, ULONG* argp)
{
    if (argp == nullptr) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (command == FIONBIO_REQUEST) {
        int flags = fcntl(s, F_GETFL, 0);
        // Only O_NONBLOCK is changed; the other status flags read above are written back as they
        // were.
        if (flags < 0 || fcntl(s, F_SETFL, *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0) {
            WSASetLastError(WsaErrorFromErrno(errno));
            return SOCKET_ERROR;
        }
        return 0;
    }
    if (command == FIONREAD_REQUEST) {
        // FIONREAD stores an int, so it gets one of its own and the result is converted to ULONG
        // afterwards.
        int available = 0;
        if (ioctl(s, FIONREAD, &available) < 0) {
            WSASetLastError(WsaErrorFromErrno(errno));
            return SOCKET_ERROR;
        }
        *argp = ULONG(available);
        return 0;
    }
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
}
