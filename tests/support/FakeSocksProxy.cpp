/*
 * Serves one client connection on a worker thread: Run accepts it, reads the version byte and
 * hands over to Socks4 or Socks5, marks the handshake done, then passes bytes between client and
 * target until one side ends. What the client sent is stored under m_lock, which the getters on
 * the test's thread take too. The stored values are complete once WaitHandshakeDone has returned
 * true.
 */
#include "tests/support/FakeSocksProxy.h"

#include "tests/support/LoopbackListener.h"

#include <condition_variable>
#include <poll.h>
#include <sys/socket.h>

using namespace testnet;

namespace {

std::condition_variable g_doneChanged;

} // namespace

CFakeSocksProxy::CFakeSocksProxy(SocksBehaviour behaviour) : m_behaviour(behaviour)
{
    m_listener = Listen(&m_port);
    // Started in the body, not the initialiser list: by now the listener is open and the members
    // declared after m_thread, m_lock among them, are constructed, so Run can use them all.
    m_thread = std::thread([this] { Run(); });
}

CFakeSocksProxy::~CFakeSocksProxy()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        // shutdown makes a poll or recv in the worker return at once, while m_stop ends the wait
        // in Accept.
        if (m_client >= 0)
            shutdown(m_client, SHUT_RDWR);
        if (m_target >= 0)
            shutdown(m_target, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, so the worker cannot touch a descriptor number that the system
    // has given out again.
    CloseFd(m_client);
    CloseFd(m_target);
    CloseFd(m_listener);
}

std::string CFakeSocksProxy::HandshakeBytes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handshake;
}

uint16_t CFakeSocksProxy::RequestedPort()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requestedPort;
}

std::string CFakeSocksProxy::RequestedHost()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requestedHost;
}

bool CFakeSocksProxy::WasContacted()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_contacted;
}

std::string CFakeSocksProxy::LoginUser()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loginUser;
}

std::string CFakeSocksProxy::LoginPassword()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loginPassword;
}

bool CFakeSocksProxy::WaitHandshakeDone(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Returns at once if the handshake has already ended; false means the time ran out first. A
    // failed handshake counts as done too.
    return g_doneChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

void CFakeSocksProxy::MarkDone()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = true;
    }
    g_doneChanged.notify_all();
}

bool CFakeSocksProxy::ReadRecorded(int fd, void* buffer, size_t length)
{
    // The lock is taken after the blocking read, so getters do not wait on a silent client. A
    // partial read is not recorded.
    if (!ReadExact(fd, buffer, length))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_handshake.append(static_cast<const char*>(buffer), length);
    return true;
}

void CFakeSocksProxy::Run()
{
    int client = Accept(m_listener, &m_stop);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_client = client;
        m_contacted = client >= 0;
    }
    uint8_t version = 0;
    bool socks4 = !m_behaviour.relayMode;
    // With relayMode set, version 4 matches neither branch and is dropped unanswered.
    bool granted = client >= 0 && ReadRecorded(client, &version, 1) &&
                   (version == 4 && socks4 ? Socks4(client, version) : version == 5 && Socks5(client));
    // Reached on every outcome, even when no client came, so a waiting test is not left to its
    // time-out.
    MarkDone();
    if (granted && !m_behaviour.closeAfterHandshake)
        Forward(client, m_behaviour.forwardPort ? m_behaviour.forwardPort : RequestedPort());
    if (client >= 0)
        shutdown(client, SHUT_RDWR);
}

bool CFakeSocksProxy::Socks4(int fd, uint8_t)
{
    uint8_t head[7];
    if (!ReadRecorded(fd, head, sizeof(head)))
        return false;
    std::string user;
    if (!ReadZeroTerminated(fd, user))
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // ReadZeroTerminated does not record and drops the zero, so both are added here to keep
        // the record byte for byte.
        m_handshake += user + '\0';
        // Port in network byte order: bytes 0x1F 0x90 give 0x1F90, port 8080.
        m_requestedPort = uint16_t(head[1] << 8 | head[2]);
    }
    bool named = head[3] == 0 && head[4] == 0 && head[5] == 0 && head[6] != 0;
    if (named) {
        std::string host;
        if (!ReadZeroTerminated(fd, host))
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        m_handshake += host + '\0';
        m_requestedHost = host;
    }
    uint8_t reply[8] = {0, m_behaviour.socks4Reply, head[1], head[2], head[3], head[4], head[5], head[6]};
    return WriteAll(fd, reply, sizeof(reply)) && m_behaviour.socks4Reply == 0x5A;
}

bool CFakeSocksProxy::Socks5(int fd)
{
    uint8_t count = 0;
    std::string methods(256, '\0');
    if (!ReadRecorded(fd, &count, 1) || !ReadRecorded(fd, methods.data(), count))
        return false;
    if (m_behaviour.holdGreeting) {
        WaitForClose(fd);
        return false;
    }
    // Outside relay mode the scripted method is sent whether the client offered it or not. The
    // login step runs only for method 2, so relayMode alone does not ask for credentials.
    uint8_t method = m_behaviour.socks5Method;
    if (m_behaviour.relayMode && methods.substr(0, count).find('\x02') == std::string::npos)
        method = 0xFF;
    uint8_t choice[2] = {5, method};
    if (!WriteAll(fd, choice, 2) || method == 0xFF)
        return false;
    if (method == 0x02 && !Socks5Login(fd))
        return false;
    uint8_t request[4];
    if (!ReadRecorded(fd, request, 4))
        return false;
    if (request[3] == 1) {
        uint8_t address[4];
        if (!ReadRecorded(fd, address, 4))
            return false;
    } else if (request[3] == 3) {
        uint8_t length = 0;
        std::string host(256, '\0');
        if (!ReadRecorded(fd, &length, 1) || !ReadRecorded(fd, host.data(), length))
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        m_requestedHost = host.substr(0, length);
    } else {
        return false;
    }
    uint8_t port[2];
    if (!ReadRecorded(fd, port, 2))
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requestedPort = uint16_t(port[0] << 8 | port[1]);
    }
    std::string reply = {5, char(m_behaviour.socks5Reply), 0, char(m_behaviour.socks5ReplyAddressType)};
    // The bound address is filler: a length byte 9 and nine characters for a name, 16 bytes for
    // IPv6, else 4. The port after it is a constant 8080, not the one forwarded to.
    if (m_behaviour.socks5ReplyAddressType == 3)
        reply += std::string("\x09proxy.lan", 10);
    else
        reply += std::string(m_behaviour.socks5ReplyAddressType == 4 ? 16 : 4, '\x7F');
    reply += std::string("\x1F\x90", 2);
    return WriteAll(fd, reply) && m_behaviour.socks5Reply == 0;
}

// Version, user, password; the status is the scripted one unless relay credentials are required
// and these differ.
bool CFakeSocksProxy::Socks5Login(int fd)
{
    uint8_t length = 0;
    std::string fields[2];
    if (!ReadRecorded(fd, &length, 1))
        return false;
    for (std::string& field : fields) {
        if (!ReadRecorded(fd, &length, 1))
            return false;
        field.assign(length, '\0');
        if (length > 0 && !ReadRecorded(fd, field.data(), length))
            return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_loginUser = fields[0];
        m_loginPassword = fields[1];
    }
    uint8_t verdict = m_behaviour.socks5AuthStatus;
    if (!m_behaviour.relayUser.empty() &&
        (fields[0] != m_behaviour.relayUser || fields[1] != m_behaviour.relayPassword))
        verdict = 1;
    uint8_t status[2] = {1, verdict};
    return WriteAll(fd, status, 2) && verdict == 0;
}

void CFakeSocksProxy::Forward(int client, uint16_t port)
{
    int target = ConnectLoopback(port);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_target = target;
    }
    if (target < 0)
        return;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
        // An idle stretch of kWaitMs in both directions ends the forwarding.
        if (poll(fds, 2, kWaitMs) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = recv(fds[i].fd, buffer, sizeof(buffer), 0);
            if (got <= 0 || !WriteAll(fds[1 - i].fd, buffer, size_t(got))) {
                shutdown(fds[1 - i].fd, SHUT_RDWR);
                return;
            }
        }
    }
}
