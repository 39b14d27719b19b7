// What clients from outside can make the server hold or spend: a flooding watcher, requests that
// unpack to much, connections that never log in, silent watchers, descriptors running out, and
// chairs left by players who do not come back.

#include "platform/net/FrameCompression.h"
#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace table_ids;

namespace {

std::string Wire(DWORD id, DWORD bodyLength)
{
    FramePtr frame = AllocFrame(id, bodyLength);
    return std::string(reinterpret_cast<const char*>(frame.get()), size_t(frame->TotalSize()));
}

// A loopback connection that sends what it is given and reads nothing unless asked.
int RawConnect(uint16_t port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string LoginWire(const std::string& name, int seat)
{
    CBodyWriter login;
    login.Text(name, 20).Text("", 40).Text("", 40).U16(1).U16(WORD(seat)).U32(3);
    FramePtr frame = login.Frame(kLogin);
    return std::string(reinterpret_cast<const char*>(frame.get()), size_t(frame->TotalSize()));
}

// Descriptors the process holds.
int OpenDescriptors(pid_t pid)
{
    DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    int count = 0;
    while (folder && readdir(folder))
        ++count;
    if (folder)
        closedir(folder);
    return count - 2;  // "." and ".."
}

// True once the peer closed the connection (reads and drops whatever came before).
bool PeerClosed(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
}

// Writes the same frames over and over into a socket from a thread of its own, until asked to
// stop or a byte bound is reached.
class CFlood {
public:
    CFlood(int fd, const std::string& frames, size_t bound) : m_fd(fd), m_frames(frames), m_bound(bound)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~CFlood() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Running() const { return !m_done; }
    size_t Sent() const { return m_sent; }

private:
    void Run()
    {
        size_t at = 0;
        while (!m_stop && m_sent < m_bound) {
            pollfd entry{m_fd, POLLOUT, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            const ssize_t n = send(m_fd, m_frames.data() + at, m_frames.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0)
                break;
            m_sent += size_t(n);
            at = (at + size_t(n)) % m_frames.size();
        }
        m_done = true;
    }
    int m_fd;
    std::string m_frames;
    size_t m_bound;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<size_t> m_sent{0};
    std::thread m_thread;
};

} // namespace

// A watcher that sends keep-alives without pause, large ones straddling every read or the
// smallest ones, neither makes the server hold more memory nor keeps a player from its hands. The
// hands are counted only once the flood is under way (4 MiB sent, so most of it read by the
// server), so the outcome does not depend on which thread the scheduler runs first.
TEST_F(RobotTableTest, FloodingWatcherLeavesMemoryFlatAndThePlayerPlaying)
{
    const struct {
        const char* name;
        DWORD frameSize;
    } cases[] = {{"keep-alives of 65521 bytes", 65521}, {"keep-alives of 8 bytes", 8}};
    constexpr size_t kUnderWay = size_t(4) << 20;
    for (const auto& c : cases) {
        TableOptions options;
        options.seed = 9;
        StartServer(options);
        robots.clear();
        CRobotClient& player = AddRobot("player", 0);
        CRobotClient& watcher = AddRobot("flood", 4 + 1);
        ASSERT_TRUE(PumpUntil([&] { return player.IsLoggedIn() && watcher.IsLoggedIn(); })) << c.name;
        std::string frames;
        while (frames.size() < 256 * 1024)
            frames += Wire(kKeepAlive, c.frameSize - 8);
        size_t held = 0;
        bool underWay = false;
        bool servedWhileFlooding = false;
        size_t handsBefore = 0;
        {
            CFlood flood(watcher.Socket(), frames, size_t(1) << 30);
            underWay = PumpUntil([&] {
                held = std::max(held, server->HeldBytes());
                return flood.Sent() >= kUnderWay || held > (4u << 20) || !flood.Running();
            });
            underWay = underWay && flood.Sent() >= kUnderWay && flood.Running();
            handsBefore = player.Hands().size();
            if (underWay) {
                PumpUntil(
                    [&] {
                        held = std::max(held, server->HeldBytes());
                        servedWhileFlooding = flood.Running() && player.Hands().size() >= handsBefore + 3;
                        return servedWhileFlooding || held > (4u << 20) || !flood.Running();
                    },
                    200000, 0);
            }
            flood.Stop();
        }
        EXPECT_TRUE(underWay) << c.name << ": the flood did not get going";
        EXPECT_LT(held, size_t(1) << 20) << c.name;
        EXPECT_TRUE(servedWhileFlooding) << c.name << ": " << player.Hands().size() - handsBefore << " hands";
        EXPECT_FALSE(watcher.IsClosed()) << c.name;
        robots.clear();
        server.reset();
    }
}

// A client's request is small: a packed one that unpacks to far more is a malformed frame.
TEST_F(RobotTableTest, PackedRequestUnpackingPastItsBoundClosesTheConnection)
{
    TableOptions options;
    options.humansToStart = 2;
    StartServer(options);
    CRobotClient& player = AddRobot("player", 0);
    CRobotClient& packer = AddRobot("packer", 1);
    ASSERT_TRUE(PumpUntil([&] { return player.IsLoggedIn() && packer.IsLoggedIn(); }));
    FramePtr big = AllocFrame(kKeepAlive, (1 << 20) - 8);  // the largest any frame may unpack to
    FramePtr packed = CompressFrame(big.get());
    ASSERT_NE(packed, nullptr);
    ASSERT_LT(packed->TotalSize(), 4096u);
    CLogCapture log;
    packer.SendFrame(*packed);
    ASSERT_TRUE(PumpUntil([&] { return packer.IsClosed(); }, 2000));
    EXPECT_TRUE(log.Contains("【CGameServer::Close】chair 1: malformed frame"));
    EXPECT_TRUE(log.Contains("does not unpack within"));
    EXPECT_FALSE(player.IsClosed());
    // A small packed request is still taken.
    FramePtr small = AllocFrame(kKeepAlive, 2000);
    FramePtr fine = CompressFrame(small.get());
    ASSERT_NE(fine, nullptr);
    player.SendFrame(*fine);
    EXPECT_FALSE(PumpUntil([&] { return player.IsClosed(); }, 50, 10));
}

// Connections that never log in are closed once the login time has run out (host clock).
TEST_F(RobotTableTest, ConnectionsThatDoNotLogInAreClosedInTime)
{
    CManualClock clock;
    ServerLimits limits;
    limits.loginTimeoutMs = 5000;
    server = std::make_unique<CGameServer>(TableOptions(), limits);
    ASSERT_TRUE(server->Start(0));
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(RawConnect(server->Port()));
    CRobotClient& player = AddRobot("player", 0);
    ASSERT_TRUE(PumpUntil([&] { return player.IsLoggedIn() && server->ConnectionCount() == 4; }));
    clock.Advance(5000);
    PumpUntil([] { return false; }, 20, 0);
    EXPECT_EQ(server->ConnectionCount(), 4);
    CLogCapture log;
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }, 200));
    EXPECT_TRUE(log.Contains("【CGameServer::Close】chair -1: no login in time"));
    for (int fd : idle) {
        EXPECT_TRUE(PeerClosed(fd));
        close(fd);
    }
    EXPECT_FALSE(player.IsClosed());
}

// Watchers that read nothing: their number is bounded, and so is the output waiting for all of
// them; the table and its player go on.
TEST_F(RobotTableTest, SilentWatchersAreBoundedInNumberAndInWaitingOutput)
{
    ServerLimits limits;
    limits.maxWatchers = 6;
    limits.maxTotalPendingOutput = 256 << 10;
    TableOptions options;
    options.seed = 4;
    options.handLimit = 30;
    server = std::make_unique<CGameServer>(options, limits);
    ASSERT_TRUE(server->Start(0));
    CLogCapture log;
    std::vector<int> silent;
    for (int i = 0; i < 8; ++i) {
        silent.push_back(RawConnect(server->Port(), 2048));
        const std::string login = LoginWire("silent" + std::to_string(i), 4 + i % 4);
        ASSERT_EQ(send(silent.back(), login.data(), login.size(), MSG_NOSIGNAL), ssize_t(login.size()));
    }
    CRobotClient& player = AddRobot("player", 0);
    size_t most = 0;
    ASSERT_TRUE(PumpUntil([&] {
        most = std::max(most, server->PendingOutput());
        return server->Table().IsFinished() && player.Hands().size() == 30;
    }));
    EXPECT_LE(most, limits.maxTotalPendingOutput);
    EXPECT_TRUE(log.Contains("【CGameServer::Watch】6 watchers already: silent6 refused"));
    EXPECT_TRUE(log.Contains("the slowest reader is let go"));
    EXPECT_TRUE(player.Failures().empty());
    for (int fd : silent)
        close(fd);
}

namespace {

// The server program in a child process with the given descriptor limit, 300 connections that
// never log in, then a player.
void RunIdleConnections(rlim_t descriptors)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        const rlimit limit{descriptors, descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
        const char* argv[] = {TORVA_SERVER_PROGRAM, "--port", "0", "--seed", "3", "--hands", "1", nullptr};
        execv(TORVA_SERVER_PROGRAM, const_cast<char**>(argv));
        _exit(127);
    }
    close(out[1]);
    FILE* text = fdopen(out[0], "r");
    ASSERT_NE(text, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "torva_server listening on 127.0.0.1:%u", &port), 1) << line;

    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        idle.push_back(fd);
    }
    // Every one of them connected (a short listen queue lets them in slowly) before the player
    // comes, within a bound.
    std::vector<pollfd> waiting;
    for (int fd : idle)
        waiting.push_back(pollfd{fd, POLLOUT, 0});
    for (int step = 0; step < 300 && !waiting.empty(); ++step) {
        poll(waiting.data(), waiting.size(), 100);
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](const pollfd& p) { return p.revents != 0; }),
                      waiting.end());
    }
    EXPECT_TRUE(waiting.empty()) << waiting.size() << " connections never got through";
    for (int fd : idle)
        send(fd, "\x00\x02", 2, MSG_NOSIGNAL);  // the start of a frame, never its end
    // Until the server has dealt with them: made room by closing most (a bounded server), or
    // taken all its descriptors (one that is not).
    for (int step = 0; step < 600; ++step) {
        std::vector<pollfd> open;
        for (int fd : idle) {
            if (!PeerClosed(fd))
                open.push_back(pollfd{fd, POLLIN, 0});
        }
        if (idle.size() - open.size() >= 200 || OpenDescriptors(pid) + 4 >= int(descriptors))
            break;
        poll(open.data(), open.size(), 100);  // a closing connection wakes this
    }
    CRobotClient player("latecomer", 0);
    EXPECT_TRUE(player.Connect(uint16_t(port)));
    for (int step = 0; step < 600 && !player.IsClosed() && player.Hands().size() < 1; ++step) {
        player.Pump();
        pollfd entry{player.Socket(), POLLIN, 0};
        poll(&entry, 1, 100);
    }
    EXPECT_TRUE(player.IsLoggedIn());
    EXPECT_EQ(player.Hands().size(), 1u);
    for (int step = 0; step < 600 && !player.IsClosed(); ++step) {
        player.Pump();
        pollfd entry{player.Socket(), POLLIN, 0};
        poll(&entry, 1, 100);
    }
    for (int fd : idle)
        close(fd);
    kill(pid, SIGTERM);  // a server that locked the player out is stopped here; one done has ended
    int status = -1;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    EXPECT_EQ(std::string(line), "torva_server: 1 hands played\n");
    // Rounds of the server's loop: a few per connection and move, never a busy loop.
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    unsigned long rounds = 0;
    ASSERT_EQ(std::sscanf(line, "torva_server: %lu rounds", &rounds), 1) << line;
    EXPECT_LT(rounds, 20000u);
    std::fclose(text);
}

} // namespace

// Under a 256-descriptor limit (and a 128 one, which the first connections already exhaust), 300
// connections that never log in neither make the server spin nor keep a new player out.
TEST_F(RobotTableTest, IdleConnectionsUnderADescriptorLimitNeitherSpinNorLockOut)
{
    for (rlim_t descriptors : {256, 128}) {
        SCOPED_TRACE(descriptors);
        RunIdleConnections(descriptors);
    }
}

// A chair its player left between hands is free for anyone: four short logins with new names
// leave the table open to a fifth.
TEST_F(RobotTableTest, FifthNameGetsTheChairTheFirstOneLeft)
{
    TableOptions options;
    options.humansToStart = 4;
    StartServer(options);
    std::vector<int> seats;
    for (const char* name : {"first", "second", "third", "fourth"}) {
        CRobotClient& visitor = AddRobot(name, 0);
        ASSERT_TRUE(PumpUntil([&] { return visitor.IsLoggedIn() || visitor.IsClosed(); })) << name;
        ASSERT_TRUE(visitor.IsLoggedIn()) << name;
        seats.push_back(visitor.Seat());
        visitor.SendFrame(*AllocFrame(kQuit, 0));
        ASSERT_TRUE(PumpUntil([&] { return visitor.IsClosed(); })) << name;
    }
    CRobotClient& fifth = AddRobot("fifth", 0);
    ASSERT_TRUE(PumpUntil([&] { return fifth.IsLoggedIn() || fifth.IsClosed(); }));
    EXPECT_TRUE(fifth.IsLoggedIn());
    EXPECT_EQ(fifth.Seat(), seats[0]);
}

// During a hand the chair is kept for its player; once the hand is over it is free.
TEST_F(RobotTableTest, ChairLeftDuringAHandIsFreedWhenTheHandEnds)
{
    CManualClock clock;  // the hand waits for the silent player until the test lets it run out
    TableOptions options;
    options.seed = 21;
    options.humansToStart = 2;
    options.handLimit = 1;
    options.countdownSeconds = 10;
    StartServer(options);
    CRobotClient& leaving = AddRobot("leaving", 0);
    CRobotClient& staying = AddRobot("staying", 1);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().InHand(); }));
    staying.SetSilent(true);
    leaving.Close();
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsTrustee(0); }));
    CRobotClient& during = AddRobot("during", 0);
    ASSERT_TRUE(PumpUntil([&] { return during.IsLoggedIn(); }));
    EXPECT_NE(during.Seat(), 0);  // kept for its player while the hand runs
    EXPECT_TRUE(server->Table().IsTaken(0));
    ASSERT_TRUE(server->Table().InHand());
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(3000);
        return !server->Table().History().empty();
    }));
    EXPECT_FALSE(server->Table().IsTaken(0));
    CRobotClient& after = AddRobot("after", 0);
    ASSERT_TRUE(PumpUntil([&] { return after.IsLoggedIn(); }));
    EXPECT_EQ(after.Seat(), 0);
    EXPECT_TRUE(staying.Failures().empty());
}
