// Frames handled per second from the socket to the frame's dispatcher (the game socket's default
// message callback, where the main frame registers its dispatcher), against a plain C loop that
// reads the same frames from the same kind of loopback socket in one thread with blocking reads
// of each header and body. Each round pours kFrames frames into the socket from a writer thread
// and times until the last one was handled. The client writes its log file as a player's does
// (a file in a folder of its own). Counters: both rates and their ratio (goal: the client at least
// a quarter of the plain loop), and what the log grew by per frame. Run by hand:
//   build-bench/bin/bench_client --benchmark_filter=FramePath

#include "bench/client/BenchLoopback.h"

#include "client/app/GameSocket.h"
#include "host/user/hostwait.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFrames = 20000;

// Seconds on the monotonic clock.
double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const std::string& Stream()
{
    static const std::string bytes = benchnet::GameFrameStream(kFrames);
    return bytes;
}

// The log file the client writes during the rounds, in a folder of its own; empty when none
// could be made (the rounds then run without a log, and the bench says so).
const std::string& LogPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/torva-bench-log-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return std::string();
        std::string file = std::string(pattern) + "/TORVA.log";
        SetLogFilePath(file.c_str());
        TheLog().Printf("frame path benchmark");
        return file;
    }();
    return path;
}

uintmax_t LogBytes()
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(LogPath(), error);
    return error ? 0 : size;
}

bool ReadAll(int fd, void* buffer, size_t length)
{
    char* out = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t got = recv(fd, out, length, 0);
        if (got <= 0)
            return false;
        out += got;
        length -= size_t(got);
    }
    return true;
}

// The plain loop: header, then body, one frame after the other. Seconds, or -1 on failure.
double PlainLoopRound()
{
    benchnet::CLoopbackPair pair;
    if (!pair.Open())
        return -1;
    benchnet::CStreamWriter writer;
    unsigned char body[0x10000];
    const double start = Now();
    writer.Start(pair.server, &Stream());
    int count = 0;
    for (; count < kFrames; ++count) {
        uint32_t head[2];
        if (!ReadAll(pair.client, head, sizeof(head)) || head[1] > sizeof(body) || !ReadAll(pair.client, body, head[1]))
            break;
        benchmark::DoNotOptimize(body[0]);
    }
    const double seconds = Now() - start;
    return writer.Join() && count == kFrames ? seconds : -1;
}

// The client: the game socket on the UI thread's message loop. Seconds, or -1 on failure.
double ClientRound()
{
    benchnet::CLoopbackPair pair;
    if (!pair.Open())
        return -1;
    CGameSocketOwner owner;
    CGameSocket socket;
    int count = 0;
    bool inOrder = true;
    socket.m_pOwner = &owner;
    socket.m_pfnDefault = [&](const ServerMessage* frame) {
        int sequence = -1;
        std::memcpy(&sequence, frame->Body(), sizeof(sequence));
        inOrder = inOrder && sequence == count;
        ++count;
        return 1;
    };
    if (!socket.Attach(pair.client, FD_ALL_EVENTS))
        return -1;
    pair.client = -1;  // the socket owns it now
    benchnet::CStreamWriter writer;
    const double start = Now();
    writer.Start(pair.server, &Stream());
    const double deadline = start + 30;
    while (count < kFrames && Now() < deadline) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitForThreadMessage(50);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    const double seconds = Now() - start;
    const bool written = writer.Join();
    socket.Close();
    return written && inOrder && count == kFrames ? seconds : -1;
}

void BM_FramePath(benchmark::State& state)
{
    if (LogPath().empty()) {
        state.SkipWithError("no folder for the log file");
        return;
    }
    const uintmax_t logBefore = LogBytes();
    double client = 0;
    double plain = 0;
    for (auto _ : state) {
        const double clientSeconds = ClientRound();
        const double plainSeconds = PlainLoopRound();
        if (clientSeconds < 0 || plainSeconds < 0) {
            state.SkipWithError("a round lost frames, delivered them out of order or failed to connect");
            return;
        }
        client += clientSeconds;
        plain += plainSeconds;
        state.SetIterationTime(clientSeconds);
    }
    const double frames = double(kFrames) * double(state.iterations());
    state.counters["client_frames_per_s"] = frames / client;
    state.counters["plain_frames_per_s"] = frames / plain;
    state.counters["client_over_plain"] = plain / client;
    state.counters["goal_ratio"] = 0.25;
    state.counters["log_bytes_per_frame"] = double(LogBytes() - logBefore) / frames;
}
BENCHMARK(BM_FramePath)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
