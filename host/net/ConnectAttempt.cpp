/*
 * Runs one TCP connect as a small state machine that never waits. Start opens the socket and
 * either connects to a dotted address or hands the name to the resolver; repeated Poll calls then
 * move the attempt through the lookup and the connect to Connected or Failed. TakeSocket passes
 * the result on, while Abandon, also run by Start and the destructor, drops whatever is left.
 */
#include "host/net/ConnectAttempt.h"

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>

CConnectAttempt::~CConnectAttempt()
{
    Abandon();
}

CConnectAttempt::State CConnectAttempt::Fail(int error)
{
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_nError = error;
    WSASetLastError(error);
    m_state = State::Failed;
    return m_state;
}

BOOL CConnectAttempt::Start(LPCSTR host, UINT port)
{
    // Ends any earlier attempt, so one object can be started again and again.
    Abandon();
    m_nError = 0;
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return Fail(WsaErrorFromErrno(errno)) == State::Pending;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        return Fail(WsaErrorFromErrno(errno)) == State::Pending;
    m_nPort = port;
    if (host == nullptr || *host == '\0')
        return Fail(WSAHOST_NOT_FOUND) == State::Pending;
    in_addr dotted{};
    if (inet_pton(AF_INET, host, &dotted) == 1)
        return BeginConnect(dotted.s_addr) == State::Pending;
    // A name service may take seconds: the caller keeps polling (and may give up) meanwhile.
    if (!m_resolver.Start(host))
        return Fail(WSAENOBUFS) == State::Pending;
    m_bResolving = true;
    m_state = State::Pending;
    return TRUE;
}

CConnectAttempt::State CConnectAttempt::BeginConnect(in_addr_t address)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(m_nPort));
    target.sin_addr.s_addr = address;
    // Even a connect that succeeds at once stays Pending; the next Poll finds the socket writable
    // and reports it.
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0 && errno != EINPROGRESS)
        return Fail(WsaErrorFromErrno(errno));
    m_state = State::Pending;
    return m_state;
}

CConnectAttempt::State CConnectAttempt::PollResolver()
{
    int error = 0;
    in_addr_t address = 0;
    if (m_resolver.Poll(&error, &address) != CHostResolver::State::Done)
        return m_state;
    m_bResolving = false;
    if (error != 0)
        return Fail(error);
    return BeginConnect(address);
}

CConnectAttempt::State CConnectAttempt::Poll()
{
    if (m_state != State::Pending)
        return m_state;
    if (m_bResolving) {
        PollResolver();
        // Goes on only if the lookup has just finished and its connect has started.
        if (m_bResolving || m_state != State::Pending)
            return m_state;
    }
    pollfd entry{m_socket, POLLOUT, 0};
    // The timeout of 0 makes this a pure check; a result of 0 means the connect is still under
    // way.
    if (poll(&entry, 1, 0) <= 0)
        return m_state;
    int error = 0;
    socklen_t size = sizeof(error);
    // A socket becomes writable when the connect fails as well, so SO_ERROR decides which it was.
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0)
        return Fail(WsaErrorFromErrno(error));
    m_state = State::Connected;
    return m_state;
}

SOCKET CConnectAttempt::TakeSocket()
{
    if (m_state != State::Connected)
        return INVALID_SOCKET;
    SOCKET s = m_socket;
    // Cleared so that a later Abandon cannot close a socket the caller now owns.
    m_socket = INVALID_SOCKET;
    m_state = State::Idle;
    return s;
}

void CConnectAttempt::Abandon()
{
    m_resolver.Stop();
    m_bResolving = false;
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_state = State::Idle;
}
