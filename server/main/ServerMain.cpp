// The local game server program: torva_server [--port N] [--seed N] [--hands N] [--scramble]
// [--humans N] [--empty N] [--countdown S] [--pace MS] [--base N] [--cap N] [--stakes] [--flowers]
// [--triples] [--swap]. Listens on 127.0.0.1 only and prints the port it got.

#include "server/GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

// A chair in trusteeship moves about as fast as a player would.
constexpr long kPlayerPaceMs = 1000;

void OnSignal(int)
{
    g_stop = 1;
}

constexpr const char* kUsage =
    "usage: torva_server [--port N] [--seed N] [--hands N] [--humans N] [--empty N] [--countdown S] [--pace MS] "
    "[--base N] [--cap N] [--stakes] [--scramble] [--flowers] [--triples] [--swap]";

bool ReadNumber(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TableOptions options;
    options.trusteePaceMs = int(kPlayerPaceMs);
    long port = 0;
    // Asked anywhere, the usage is the answer: before any word is taken as a value.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s\n", kUsage);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--scramble") {
            options.scramble = true;
        } else if (arg == "--flowers") {
            options.flowers = true;
        } else if (arg == "--triples") {
            options.triples = true;
        } else if (arg == "--swap") {
            options.swap = true;
        } else if (arg == "--port" && hasValue && ReadNumber(argv[++i], 0, 65535, &value)) {
            port = value;
        } else if (arg == "--seed" && hasValue && ReadNumber(argv[++i], 1, 0xFFFFFFFFL, &value)) {
            options.seed = uint32_t(value);
        } else if (arg == "--hands" && hasValue && ReadNumber(argv[++i], 0, 1000000, &value)) {
            options.handLimit = int(value);
        } else if (arg == "--humans" && hasValue && ReadNumber(argv[++i], 0, 4, &value)) {
            options.humansToStart = int(value);
        } else if (arg == "--countdown" && hasValue && ReadNumber(argv[++i], 1, 3600, &value)) {
            options.countdownSeconds = int(value);
        } else if (arg == "--pace" && hasValue && ReadNumber(argv[++i], 0, 60000, &value)) {
            options.trusteePaceMs = int(value);
        } else if (arg == "--empty" && hasValue && ReadNumber(argv[++i], 0, 3, &value)) {
            options.emptyChairs = int(value);
        } else if (arg == "--base" && hasValue && ReadNumber(argv[++i], 1, 10000, &value)) {
            options.baseScore = int(value);
        } else if (arg == "--cap" && hasValue && ReadNumber(argv[++i], 1, 1000, &value)) {
            options.fanCap = int(value);
        } else if (arg == "--stakes") {
            options.stakes = true;
        } else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    CGameServer server(options);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "torva_server: cannot start (see the log)\n");
        return 1;
    }
    std::printf("torva_server listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    std::fflush(stdout);
    unsigned long rounds = 0;
    while (!g_stop && !server.Table().IsDone()) {
        server.Pump(200);
        ++rounds;
    }
    // Let the last frames go out before leaving.
    for (int i = 0; i < 10 && server.ConnectionCount() > 0; ++i)
        server.Pump(50);
    std::printf("torva_server: %d hands played\n", int(server.Table().History().size()));
    // How often the loop woke: a loop that spins shows here.
    std::printf("torva_server: %lu rounds\n", rounds);
    return 0;
}
