// The real client program (headless) against the local game server in this process: start-up
// until the server receives the client's ready message, and the client's resident memory at the
// table once three whole hands have been played. Headless nobody clicks the start button, so once
// the client is ready the table takes seat 0's hand-ready request as if it had come; the seat then
// goes to trusteeship after a one-second countdown and the hands play themselves. Counters give each figure beside its goal.
// The program torva and its share folder are taken from beside this benchmark (bin/, data/).
// Run by hand:
//   build-rel/bin/bench_client --benchmark_filter=Client

#include "server/GameServer.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr DWORD kHandReady = 0xB003;  // the start button's request
constexpr DWORD kPlatformReady = 0x208;  // the client's ready message, sent once the table shows

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string BinFolder()
{
    char path[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe = length > 0 ? std::string(path, size_t(length)) : std::string();
    return exe.substr(0, exe.rfind('/'));
}

// A fresh home for the client (log, settings, registry) with the share folder registered.
std::string MakeHome(const std::string& share)
{
    char pattern[] = "/tmp/torva-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return {};
    const std::string home = pattern;
    FILE* registry = std::fopen((home + "/registry.txt").c_str(), "w");
    if (!registry)
        return {};
    std::fprintf(registry, "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]\n\"Path\"=\"%s\"\n", share.c_str());
    std::fclose(registry);
    return home;
}

// The client at seat 0, headless, its output into the home folder. 0 on failure.
pid_t StartClient(const std::string& home, uint16_t port)
{
    const std::string bin = BinFolder();
    const std::string program = bin + "/torva";
    const std::string share = bin + "/../data";
    const std::string portText = std::to_string(port);
    pid_t pid = fork();
    if (pid != 0)
        return pid < 0 ? 0 : pid;
    int out = open((home + "/client-output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    if (chdir(share.c_str()) != 0)
        _exit(127);
    setenv("TORVA_BACKEND", "headless", 1);
    setenv("TORVA_HOME", home.c_str(), 1);
    setenv("TORVA_AUDIO", "null", 1);
    execl(program.c_str(), "torva", "1", "player", "local", "", "0", "", "127.0.0.1", portText.c_str(), "",
          "127.0.0.1", "0", "", "0", static_cast<char*>(nullptr));
    _exit(127);
}

void StopClient(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Resident memory of the process in bytes (VmRSS); 0 when unknown.
double ResidentBytes(pid_t pid)
{
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1)
            break;
    std::fclose(status);
    return kb * 1024;
}

// User and system CPU seconds the process has used so far; 0 when unknown. On a busy machine
// this, not the wall time, shows what start-up costs.
double CpuSeconds(pid_t pid)
{
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat)
        return 0;
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, stat);
    std::fclose(stat);
    // The name field may hold spaces: the fields counted here follow its closing parenthesis.
    const char* rest = length > 0 ? std::strrchr(text, ')') : nullptr;
    unsigned long user = 0, system = 0;
    if (!rest || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

bool ReadySeen(CGameServer& server)
{
    for (const auto& [seat, frame] : server.Table().Received())
        if (seat == 0 && frame && frame->m_dwId == kPlatformReady)
            return true;
    return false;
}

// A server in a folder of its own (it writes its fan tables where it runs).
struct CBenchTable {
    std::string home;
    CGameServer* server = nullptr;
    pid_t client = 0;

    bool Start(int countdownSeconds)
    {
        const std::string share = BinFolder() + "/../data";
        home = MakeHome(share);
        if (home.empty() || chdir(home.c_str()) != 0)
            return false;
        TableOptions options;
        options.recordRequests = true;
        options.countdownSeconds = countdownSeconds;
        server = new CGameServer(options);
        if (!server->Start(0))
            return false;
        client = StartClient(home, server->Port());
        return client != 0;
    }
    // Pumps the server until done() or the bound; false when the client ended or time ran out.
    template <class Done>
    bool PumpUntil(Done done, double seconds)
    {
        const double deadline = Now() + seconds;
        while (Now() < deadline) {
            server->Pump(2);
            if (done())
                return true;
            if (Exited(client)) {
                client = 0;
                return false;
            }
        }
        return false;
    }
    ~CBenchTable()
    {
        StopClient(client);
        delete server;
    }
};

void BM_ClientStartUpToReady(benchmark::State& state)
{
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        CBenchTable table;
        const double start = Now();
        if (!table.Start(15) || !table.PumpUntil([&] { return ReadySeen(*table.server); }, 60)) {
            state.SkipWithError(("the client did not send its ready message; see " + table.home).c_str());
            return;
        }
        const double seconds = Now() - start;
        cpu += CpuSeconds(table.client);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["startup_ms"] = total * 1000 / double(state.iterations());
    state.counters["client_cpu_ms"] = cpu * 1000 / double(state.iterations());
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_ClientStartUpToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClientMemoryAfterThreeHands(benchmark::State& state)
{
    double rss = 0;
    for (auto _ : state) {
        CBenchTable table;
        const double start = Now();
        if (!table.Start(1) || !table.PumpUntil([&] { return ReadySeen(*table.server); }, 60)) {
            state.SkipWithError(("the client did not send its ready message; see " + table.home).c_str());
            return;
        }
        FramePtr startRequest = AllocFrame(kHandReady, 4);
        table.server->Table().OnRequest(0, *startRequest);
        if (!table.PumpUntil([&] { return table.server->Table().History().size() >= 3; }, 600)) {
            state.SkipWithError(("three hands were not played; see " + table.home).c_str());
            return;
        }
        state.SetIterationTime(Now() - start);
        rss = ResidentBytes(table.client);
    }
    state.counters["rss_MB"] = rss / (1024 * 1024);
    state.counters["goal_MB"] = 64;
}
BENCHMARK(BM_ClientMemoryAfterThreeHands)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
