// End to end: the real client program against the real local server on loopback, headless. A
// recording relay between the two sees every frame the client sends on its way to the server.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Starts a program with its output on a pipe; the child's end of the pipe is closed here.
pid_t Spawn(const std::vector<std::string>& args, const std::string& folder, const std::vector<std::string>& env,
            int* output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // Both output streams share the one pipe, so the parent finds messages and errors alike on
        // a single descriptor.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        // A child that cannot get as far as the program leaves with _exit, which skips the exit
        // handlers and buffered output it inherited from the test process.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // putenv keeps the pointer itself; the strings stay valid because the child holds its own
        // copy of env until execv copies the environment.
        for (const std::string& entry : env)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this end open, a read on the other would not report the end of output
    // after the child is gone.
    close(pipeFds[1]);
    *output = pipeFds[0];
    return pid;
}

// Reads the child's output until the line that starts with prefix; "" when the output ends or the
// time runs out first.
std::string ReadLineStarting(int fd, const std::string& prefix, int timeoutMs)
{
    std::string text;
    char buffer[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, timeoutMs) > 0) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        // The whole text is searched again after each read, since a line can arrive in pieces;
        // without its newline it is not returned, or a port could lose its last digits.
        size_t at = text.find(prefix);
        size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end != std::string::npos)
            return text.substr(at, end - at);
    }
    return {};
}

// Waits for the child's end, bounded; its exit status, or -1 when it did not end in time.
int WaitExit(pid_t pid, int timeoutMs)
{
    // waitpid has no time limit of its own. A pidfd becomes readable when the process ends, so
    // poll can supply the limit and waitpid then collects the status at once.
    int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        close(pidfd);
        if (ready <= 0)
            return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS: on Linux an
    // exit code of 1 arrives here as 256.
    return status;
}

int Listen(uint16_t* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in address is still 0, so the system picks a free one and getsockname reads it
    // back; tests running side by side do not collide. On failure *port keeps its old value.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

int ConnectTo(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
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

// Passes bytes both ways between one client and the server and records the ids of the frames
// the client sends. Ends when either side closes or the stop pipe is written.
class CRecordingRelay {
public:
    explicit CRecordingRelay(uint16_t serverPort) : m_serverPort(serverPort)
    {
        // Listening starts before the thread does, so Port() is known on return, and a client that
        // connects early waits in the queue until Run accepts it.
        m_listener = Listen(&m_port);
        if (pipe(m_stop) != 0)
            m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { Run(); });
    }
    ~CRecordingRelay()
    {
        if (m_stop[1] >= 0 && write(m_stop[1], "x", 1) < 0)
            m_stop[1] = -1;
        // The byte in the stop pipe wakes whichever poll the thread is in. Joining comes before
        // the closes, so the thread cannot use a descriptor that is already closed.
        m_thread.join();
        for (int fd : {m_listener, m_stop[0], m_stop[1]}) {
            if (fd >= 0)
                close(fd);
        }
    }
    uint16_t Port() const { return m_port; }
    std::vector<uint32_t> ClientFrames()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ids;
    }

private:
    void Run()
    {
        pollfd waitAccept[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(waitAccept, 2, 60000) <= 0 || !(waitAccept[0].revents & POLLIN))
            return;
        int client = accept(m_listener, nullptr, nullptr);
        int server = ConnectTo(m_serverPort);
        if (client >= 0 && server >= 0)
            Pass(client, server);
        for (int fd : {client, server}) {
            if (fd >= 0)
                close(fd);
        }
    }
    void Pass(int client, int server)
    {
        char buffer[4096];
        for (;;) {
            pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(fds, 3, 60000) <= 0 || fds[2].revents)
                return;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
                if (n <= 0)
                    return;
                // Recorded before it is passed on, so the id of a completed frame is in the list
                // by the time the server can answer it.
                if (i == 0)
                    Record(buffer, size_t(n));
                if (write(fds[1 - i].fd, buffer, size_t(n)) != n)
                    return;
            }
        }
    }
    // Cuts the client's stream into frames: id, length, the extra word of replies, the body.
    void Record(const char* bytes, size_t size)
    {
        m_pending.append(bytes, size);
        for (;;) {
            if (m_pending.size() < 8)
                return;
            uint32_t id, length;
            std::memcpy(&id, m_pending.data(), 4);
            std::memcpy(&length, m_pending.data() + 4, 4);
            // The top bit of the id marks a reply, which has four more header bytes. With a length
            // of 10, id 0x200 takes 18 bytes and 0x80000200 takes 22.
            size_t whole = ((id & 0x80000000u) ? 12 : 8) + size_t(length);
            // An unfinished frame stays in m_pending for the next read; one read may also finish
            // several, hence the loop.
            if (m_pending.size() < whole)
                return;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_ids.push_back(id);
            }
            m_pending.erase(0, whole);
        }
    }

    uint16_t m_serverPort;
    uint16_t m_port = 0;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::string m_pending;  // relay thread only
    std::mutex m_lock;      // guards m_ids
    std::vector<uint32_t> m_ids;
    std::thread m_thread;
};

// A file that cannot be opened reads as an empty string, so a check for some text in the log fails
// as an ordinary expectation.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(ClientServer, RealClientLogsInSendsReadyAndLeavesCleanly)
{
    // The share folder the build lays out: language strings and the control library's skins.
    CTempDir home;
    const std::string share = TORVA_SHARE_DIR;
    std::filesystem::create_directories(home.Path() + "/server");
    std::ofstream(home.Path() + "/registry.txt")
        << "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]\n\"Path\"=\"" << share << "\"\n";
    const std::vector<std::string> env = {"TORVA_HOME=" + home.Path(), "TORVA_BACKEND=headless"};

    int serverOutput = -1;
    pid_t server = Spawn({std::string(TORVA_BIN_DIR) + "/torva_server", "--port", "0"}, home.Path() + "/server", env,
                         &serverOutput);
    ASSERT_GT(server, 0);
    std::string listening = ReadLineStarting(serverOutput, "torva_server listening on 127.0.0.1:", 30000);
    ASSERT_FALSE(listening.empty());
    uint16_t serverPort = uint16_t(std::stoi(listening.substr(listening.rfind(':') + 1)));

    int clientStatus = -1;
    std::vector<uint32_t> frames;
    {
        CRecordingRelay relay(serverPort);
        int clientOutput = -1;
        std::vector<std::string> clientEnv = env;
        clientEnv.push_back("TORVA_SECONDS=2");
        pid_t client = Spawn({std::string(TORVA_BIN_DIR) + "/torva", "1", "player", "local", "", "0", "", "127.0.0.1",
                              std::to_string(relay.Port()), "", "127.0.0.1", "0", "", "0"},
                             share, clientEnv, &clientOutput);
        ASSERT_GT(client, 0);
        clientStatus = WaitExit(client, 120000);
        // A client that overran is killed so it does not outlive the test. clientStatus stays -1,
        // for which WIFEXITED is false, so the assertion below reports it.
        if (clientStatus == -1)
            kill(client, SIGKILL);
        // Held open until the client has ended: a write to a pipe without a reader would raise
        // SIGPIPE in it.
        close(clientOutput);
        frames = relay.ClientFrames();
    }
    kill(server, SIGTERM);
    WaitExit(server, 30000);
    close(serverOutput);

    ASSERT_TRUE(WIFEXITED(clientStatus)) << clientStatus;
    EXPECT_EQ(WEXITSTATUS(clientStatus), 0);
    // Three is the least that lets the first, second and last frame be different ones. Others may
    // come in between, so their number is not fixed.
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], 0x200u);  // login
    EXPECT_EQ(frames[1], 0x208u);  // ready
    EXPECT_EQ(frames.back(), 0x202u);  // goodbye at the close
    std::string log = ReadFile(home.Path() + "/TORVA/TORVA.log");
    EXPECT_NE(log.find("logged in: seat 0"), std::string::npos) << log;
    EXPECT_NE(log.find("ready sent"), std::string::npos);
    EXPECT_NE(log.find("settings saved"), std::string::npos);
}

TEST(ClientServer, StartThatCannotLogInEndsWithAFailure)
{
    CTempDir home;
    std::ofstream(home.Path() + "/registry.txt")
        << "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]\n\"Path\"=\"" << TORVA_SHARE_DIR << "\"\n";
    // A port nobody listens on: bound, then closed.
    uint16_t port = 0;
    close(Listen(&port));
    int output = -1;
    pid_t client = Spawn({std::string(TORVA_BIN_DIR) + "/torva", "1", "player", "local", "", "0", "", "127.0.0.1",
                          std::to_string(port), "", "127.0.0.1", "0", "", "0"},
                         TORVA_SHARE_DIR, {"TORVA_HOME=" + home.Path(), "TORVA_BACKEND=headless"}, &output);
    ASSERT_GT(client, 0);
    int status = WaitExit(client, 120000);
    if (status == -1)
        kill(client, SIGKILL);
    close(output);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // A program that could not be started would end with 127 from Spawn, so 1 shows that the
    // client ran and gave up itself.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string log = ReadFile(home.Path() + "/TORVA/TORVA.log");
    EXPECT_NE(log.find("login failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("ready sent"), std::string::npos);
}
