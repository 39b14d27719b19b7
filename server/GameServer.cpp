/*
 * Serves one table over loopback TCP, one Pump call per round. A round accepts, reads, drops late
 * logins, ticks the table, writes and sweeps. Bytes read go through Take to Handle, which demands
 * a login first and later passes requests to the table; answers are only appended to a
 * connection's output and leave in the write pass. Close marks a connection with fd -1 but leaves
 * it in the list, so references and indexes hold until Sweep erases it. Pump does nothing until
 * Start has opened the listener.
 */
#include "server/GameServer.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "platform/net/LoginRequest.h"
#include "server/TableProtocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace table_ids;

namespace {

// Descriptors kept for everything but the connections: standard streams, the listener, the log,
// the fan tables file.
constexpr rlim_t kReservedDescriptors = 16;
// BuildLoginReply divides the length of the joined records by this to get their number.
constexpr size_t kUserRecordSize = 48;
constexpr WORD kProtocolValue = 2;
// Limits the newcomers taken in one round, so that a rush of them does not hold up the connections
// already served.
constexpr int kAcceptsPerRound = 16;

// The connection bound the descriptors allow.
int DescriptorBound(int wanted)
{
    // With a limit of 64 descriptors and 100 connections wanted, 64 - 16 = 48 are allowed. A limit
    // of 17 or less still gives 1, and an unknown or unlimited one leaves the wanted number.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    if (limit.rlim_cur <= kReservedDescriptors + 1)
        return 1;
    return int(std::min<rlim_t>(rlim_t(wanted), limit.rlim_cur - kReservedDescriptors));
}

bool SetNonBlocking(int fd)
{
    // F_SETFL replaces the whole set of status flags, so the present ones are read and kept.
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

CGameServer::CGameServer(const TableOptions& options, const ServerLimits& limits)
    : m_table(options, this), m_limits(limits)
{
}

CGameServer::~CGameServer()
{
    Stop();
}

bool CGameServer::Start(uint16_t port)
{
    if (!m_table.Init())
        return false;
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never beyond this machine
    address.sin_port = htons(port);
    socklen_t size = sizeof(address);
    const int yes = 1;
    // Reading the address back after bind gives the real port, so asking for port 0 ends with the
    // kernel's choice in m_port. The listener must not block, because Accept calls accept4 until
    // it fails or the round's share is used up.
    if (m_listener < 0 || setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) != 0 ||
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || !SetNonBlocking(m_listener)) {
        TheLog().Printf("【CGameServer::Start】cannot listen on 127.0.0.1:%u (errno %d)", unsigned(port), errno);
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    // At least one connection is wanted even when the configured maximum is zero or negative.
    m_nConnectionBound = DescriptorBound(std::max(1, m_limits.maxConnections));
    return true;
}

void CGameServer::Stop()
{
    // Sockets are closed directly rather than through Close, so the table gets no Leave and unsent
    // output is dropped. A second call finds an empty list and no listener, and does nothing.
    for (auto& connection : m_connections) {
        if (connection->fd >= 0)
            close(connection->fd);
    }
    m_connections.clear();
    if (m_listener >= 0)
        close(m_listener);
    m_listener = -1;
}

int CGameServer::ConnectionCount() const
{
    // Counts closed connections too until Sweep removes them; LiveConnections leaves them out.
    return int(m_connections.size());
}

int CGameServer::LiveConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& c) { return c->fd >= 0; }));
}

size_t CGameServer::HeldBytes() const
{
    // Adds up allocated capacity rather than content, so memory kept by emptied buffers shows as
    // well.
    size_t held = 0;
    for (const auto& connection : m_connections)
        held += connection->input.Capacity() + connection->output.capacity();
    return held;
}

size_t CGameServer::PendingOutput() const
{
    size_t pending = 0;
    for (const auto& connection : m_connections)
        pending += connection->output.size();
    return pending;
}

std::vector<int> CGameServer::Sockets() const
{
    std::vector<int> fds;
    if (m_listener >= 0)
        fds.push_back(m_listener);
    for (const auto& connection : m_connections) {
        if (connection->fd >= 0)
            fds.push_back(connection->fd);
    }
    return fds;
}

void CGameServer::Pump(int timeoutMs)
{
    if (m_listener < 0)
        return;
    const ULONGLONG now = GetTickCount64();
    // After a failed accept the listener rests: it would stay readable and spin the loop.
    const bool listening = now >= m_acceptResume;
    // The wait ends no later than the listener's rest: with 300 ms of rest left, a timeout of 1000
    // ms becomes 300.
    if (!listening)
        timeoutMs = int(std::min<ULONGLONG>(ULONGLONG(std::max(timeoutMs, 0)), m_acceptResume - now));
    std::vector<pollfd> entries;
    // poll skips a negative descriptor, so entry 0 exists even while the listener rests and entry
    // i + 1 always belongs to connection i.
    entries.push_back(pollfd{listening ? m_listener : -1, POLLIN, 0});
    for (auto& connection : m_connections) {
        short events = POLLIN;
        // POLLOUT is asked for only with output waiting; an idle socket is nearly always writable
        // and would end every poll at once.
        if (!connection->output.empty())
            events |= POLLOUT;
        entries.push_back(pollfd{connection->fd, events, 0});
    }
    // An interrupted poll still runs the rest of the round, so the timeouts and the table keep
    // going; revents were set to 0 above.
    if (poll(entries.data(), entries.size(), timeoutMs) < 0 && errno != EINTR)
        return;
    if (entries[0].revents & POLLIN)
        Accept();
    // Connections taken in by Accept have no poll entry yet. They are appended at the end and
    // nothing is erased before Sweep, so the pairing of indexes holds.
    const size_t polled = entries.size() - 1;
    for (size_t i = 0; i < polled && i < m_connections.size(); ++i) {
        Connection& connection = *m_connections[i];
        if (entries[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
            Read(connection);
    }
    // Runs after the reads, so a login that was read in this round still counts.
    CloseLateLogins();
    m_table.Tick();
    if (!m_bGameEnded && m_table.IsDone())
        EndGame();
    // Comes after the tick, so that answers and table messages of this round go out without
    // waiting for the next poll.
    for (auto& connection : m_connections)
        Write(*connection);
    Sweep();
}

void CGameServer::Sweep()
{
    for (size_t i = 0; i < m_connections.size();) {
        Connection& connection = *m_connections[i];
        // A closing connection stays until its output has gone, which lets a refusal reach the
        // client first.
        if (connection.fd < 0 || (connection.closing && connection.output.empty())) {
            if (connection.fd >= 0)
                close(connection.fd);
            m_connections.erase(m_connections.begin() + long(i));
            continue;
        }
        ++i;
    }
}

void CGameServer::Accept()
{
    for (int i = 0; i < kAcceptsPerRound; ++i) {
        // MakeRoom sets a descriptor to -1, so the live count falls at once although the entry
        // stays until Sweep.
        if (LiveConnections() >= m_nConnectionBound && !MakeRoom()) {
            // Every connection has logged in: the newcomer is let in only to be turned away, so
            // the listener does not stay readable.
            const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return AcceptFailed(errno);
            TheLog().Printf("【CGameServer::Accept】%d connections: a new one refused", int(m_connections.size()));
            close(fd);
            continue;
        }
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return AcceptFailed(errno);
        // Table messages are small and answered at once: no waiting to gather them.
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        // What waits for a slow reader is counted against the bounds here, not hidden in the kernel.
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_limits.socketSendBuffer, sizeof(m_limits.socketSendBuffer));
        auto connection = std::make_unique<Connection>(m_limits.maxRequestUnpacked);
        connection->fd = fd;
        // Starts the login timeout and also decides who is oldest in MakeRoom.
        connection->since = GetTickCount64();
        m_connections.push_back(std::move(connection));
    }
}

void CGameServer::AcceptFailed(int error)
{
    // These pass by themselves: nobody is waiting, a signal came, or the peer gave up before it
    // was accepted. The listener needs no rest for them.
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED)
        return;
    // Out of descriptors or memory: rest the listener, and free a descriptor for the next try.
    TheLog().Printf("【CGameServer::Accept】accept failed (errno %d); the listener rests %u ms", error,
                    unsigned(m_limits.acceptBackoffMs));
    m_acceptResume = GetTickCount64() + m_limits.acceptBackoffMs;
    MakeRoom();
}

bool CGameServer::MakeRoom()
{
    Connection* oldest = nullptr;
    for (auto& connection : m_connections) {
        // Players and watchers are never put out for a newcomer; only connections without a login
        // are candidates.
        if (connection->fd >= 0 && !connection->LoggedIn() && (!oldest || connection->since < oldest->since))
            oldest = connection.get();
    }
    if (!oldest)
        return false;
    Close(*oldest, "made room for a new connection");  // swept at the end of the round
    return true;
}

void CGameServer::CloseLateLogins()
{
    // Read after Accept has run, so it is not earlier than any since value and the unsigned
    // difference cannot wrap.
    const ULONGLONG now = GetTickCount64();
    for (auto& connection : m_connections) {
        if (connection->fd >= 0 && !connection->LoggedIn() && now - connection->since > m_limits.loginTimeoutMs)
            Close(*connection, "no login in time");
    }
}

void CGameServer::Read(Connection& connection)
{
    // A bounded share per round: a client that sends without pause must not starve the others.
    char buffer[16384];
    size_t budget = m_limits.readPerRound;
    while (budget > 0) {
        if (connection.fd < 0 || connection.closing)
            return;
        // With a budget of 40000 the reads ask for at most 16384, 16384 and 7232 bytes. What is
        // left stays in the kernel, and the next poll reports it again.
        const ssize_t n = recv(connection.fd, buffer, std::min(sizeof(buffer), budget), 0);
        if (n > 0) {
            budget -= size_t(n);
            if (!Take(connection, buffer, size_t(n)))
                return;
            continue;
        }
        // A result of 0 means the peer has ended its side; it is no error and falls through to
        // Close.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        Close(connection, "connection closed");
        return;
    }
}

bool CGameServer::Take(Connection& connection, const char* data, size_t length)
{
    connection.input.Append(data, length);
    while (FramePtr frame = connection.input.Next()) {
        Handle(connection, *frame);
        // Handling a frame may end the connection, and the frames still buffered behind it must
        // then not be handled.
        if (connection.fd < 0 || connection.closing)
            return false;
    }
    // Next gives null both for an unfinished frame and for a broken stream, so the difference has
    // to be asked for here.
    if (connection.input.IsBroken()) {
        TheLog().Printf("【CGameServer::Read】chair %d: malformed frame (%s)", connection.seat,
                        connection.input.Error().c_str());
        Close(connection, "malformed frame");
        return false;
    }
    return true;
}

void CGameServer::Handle(Connection& connection, const ServerMessage& frame)
{
    // Neither a seat nor a watched chair means that no login has succeeded yet.
    if (connection.seat < 0 && connection.watching < 0) {
        if (frame.m_dwId != kLogin) {
            TheLog().Printf("【CGameServer::Handle】0x%X before the login", unsigned(frame.m_dwId));
            Close(connection, "no login");
            return;
        }
        Login(connection, frame);
        return;
    }
    if (frame.m_dwId == kQuit || frame.m_dwId == kQuitToo) {
        Close(connection, "quit");
        return;
    }
    if (frame.m_dwId == kKeepAlive)
        return;
    if (frame.m_dwId == kSeatChange) {
        ChangeSeat(connection, frame);
        return;
    }
    if (frame.m_dwId == kKick && connection.seat >= 0) {
        Kick(connection, frame);
        return;
    }
    // Watchers may quit, keep alive and change seat above. Everything else, a kick included, stops
    // here, since they have no seat to pass to the table.
    if (connection.watching >= 0) {
        TheLog().Printf("【CGameServer::Handle】watcher of chair %d: 0x%X ignored", connection.watching,
                        unsigned(frame.m_dwId));
        return;
    }
    if (!m_table.OnRequest(connection.seat, frame))
        Close(connection, "malformed request");
}

void CGameServer::Login(Connection& connection, const ServerMessage& frame)
{
    CBodyReader body(&frame);
    WORD seat = 0;
    // The length is checked before any field is used; the wanted seat is the word at offset 102.
    if (body.Length() < KQ_LOGIN_BODY || !body.U16(102, &seat)) {
        TheLog().Printf("【CGameServer::Login】login body of %u bytes refused", unsigned(body.Length()));
        Close(connection, "short login");
        return;
    }
    std::string name = body.Text(0, 20).GetString();
    if (name.empty())
        name = "玩家";
    connection.name = name;
    // Values 4 to 7 ask to watch chairs 0 to 3, so 6 watches chair 2. Any other value is masked to
    // a chair to play on.
    if (seat >= 4 && seat < 8) {
        Watch(connection, seat & 3, name);
        return;
    }
    const int chair = m_table.FindSeat(seat & 3, name);
    if (chair < 0) {
        FramePtr refused = AllocFrame(kLoginReply, 0, 2);
        connection.output += FrameToWire(*refused);
        // Close would throw away the output and the refusal with it, so the connection is only
        // marked and Sweep closes it once the reply is sent.
        connection.closing = true;
        return;
    }
    FramePtr accepted = BuildLoginReply(chair, name);
    // Set before Join, so that frames the table delivers to this chair meanwhile reach this
    // connection, queued behind the login reply and the room options.
    connection.seat = chair;
    connection.output += FrameToWire(*accepted);
    SendRoomOptions(connection);
    m_table.Join(chair, name);
}

FramePtr CGameServer::BuildLoginReply(int chair, const std::string& name) const
{
    // One user record per chair of the table, in chair order, the new player already in its chair;
    // then an empty extra block and the trailing word.
    const std::string records = m_table.BuildUserRecords(chair, name);
    CBodyWriter reply;
    // The count comes from the length: 192 bytes of records make 4.
    reply.U16(WORD(records.size() / kUserRecordSize)).U16(kProtocolValue);
    reply.Bytes(records.data(), records.size());
    reply.U32(0).U32(0);
    return reply.Frame(kLoginReply, 1);
}

void CGameServer::SendRoomOptions(Connection& connection)
{
    // The option word travels both as the reply's extra word and as body word 0.
    CBodyWriter options;
    options.U32(kRoomOptionTrusteeship);
    connection.output += FrameToWire(*options.Frame(kRoomOptions, kRoomOptionTrusteeship));
}

void CGameServer::Watch(Connection& connection, int chair, const std::string& name)
{
    // This connection is not among those counted, because its watching field is set only after the
    // limit has been passed.
    const auto watchers = std::count_if(m_connections.begin(), m_connections.end(),
                                        [](const auto& c) { return c->fd >= 0 && c->watching >= 0; });
    if (watchers >= m_limits.maxWatchers) {
        TheLog().Printf("【CGameServer::Watch】%d watchers already: %s refused", int(watchers), name.c_str());
        connection.output += FrameToWire(*AllocFrame(kLoginReply, 0, 2));
        connection.closing = true;
        return;
    }
    // Chair -1 because a watcher takes no chair of the table.
    connection.output += FrameToWire(*BuildLoginReply(-1, name));
    connection.watching = chair;
    for (const FramePtr& frame : m_table.BuildWatchFrames(chair))
        connection.output += FrameToWire(*frame);
    // May close this very connection if its opening frames make it the one with the most waiting
    // output.
    BoundTotalOutput();
    TheLog().Printf("【CGameServer::Watch】%s watches chair %d", name.c_str(), chair);
}

void CGameServer::EndGame()
{
    // Set before the frame is made, so Pump calls this once even if no frame could be allocated.
    m_bGameEnded = true;
    const FramePtr end = AllocFrame(kGameEnded, 0, 1);
    if (end == nullptr)
        return;
    const std::string wire = FrameToWire(*end);
    int told = 0;
    for (auto& connection : m_connections) {
        if (connection->fd < 0 || connection->closing || !connection->LoggedIn())
            continue;
        connection->output += wire;
        ++told;
    }
    TheLog().Printf("【CGameServer::EndGame】%d hands played: the end of the game goes to %d clients",
                    int(m_table.History().size()), told);
}

void CGameServer::Deliver(int seat, const ServerMessage& frame)
{
    for (auto& connection : m_connections) {
        // A chair's frames go to its player and to each of its watchers.
        const bool to = connection->seat == seat || (connection->seat < 0 && connection->watching == seat);
        if (!to || connection->fd < 0 || connection->closing)
            continue;
        // Tested before the frame is added, so the output may pass the bound by one frame and the
        // connection is closed at the next delivery.
        if (connection->output.size() > m_limits.maxPendingOutput) {
            Close(*connection, "client reads nothing");
            continue;
        }
        connection->output += FrameToWire(frame);
    }
    BoundTotalOutput();
}

void CGameServer::BoundTotalOutput()
{
    size_t total = PendingOutput();
    while (total > m_limits.maxTotalPendingOutput) {
        // With a bound of 10 and outputs of 6, 5 and 2, the total of 13 costs the first its
        // connection and the remaining 7 fit.
        auto most = std::max_element(m_connections.begin(), m_connections.end(), [](const auto& a, const auto& b) {
            return a->output.size() < b->output.size();
        });
        TheLog().Printf("【CGameServer::Deliver】%zu bytes wait to go out in all: the slowest reader is let go", total);
        // Subtracted first, because Close empties the output and its size would then read 0.
        total -= (*most)->output.size();
        Close(**most, "client reads too slowly");
    }
}

void CGameServer::Write(Connection& connection)
{
    while (connection.fd >= 0 && !connection.output.empty()) {
        // MSG_NOSIGNAL makes a send to a vanished peer fail with an error instead of raising
        // SIGPIPE, which would end the process by default.
        const ssize_t n = send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (n > 0) {
            connection.output.erase(0, size_t(n));
            continue;
        }
        // The kernel's buffer is full or a signal came; the rest stays in output, and the next
        // round asks for POLLOUT.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        Close(connection, "send failed");
        return;
    }
}

void CGameServer::Close(Connection& connection, const char* why)
{
    // Makes a second Close harmless, so the descriptor is closed once and the table gets one
    // Leave.
    if (connection.fd < 0)
        return;
    TheLog().Printf("【CGameServer::Close】chair %d: %s", connection.seat, why);
    // The seat is kept aside and cleared before Leave, so whatever the table delivers to that
    // chair during the call no longer matches this connection.
    const int seat = connection.seat;
    close(connection.fd);
    connection.fd = -1;
    connection.seat = -1;
    connection.output.clear();
    if (seat >= 0)
        m_table.Leave(seat);
}
