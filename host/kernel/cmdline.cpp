/*
 * Holds one process-wide argument list behind a mutex. A list that was set explicitly wins;
 * otherwise the first read fills it from /proc and later reads reuse that.
 */
#include "host/kernel/cmdline.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

std::mutex g_lock;  // guards g_args and g_set
std::vector<std::string> g_args;
// Separate from g_args being empty, so an empty list that was set is not replaced by the system's.
bool g_set = false;

std::vector<std::string> ReadFromSystem()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        // Arguments end in a zero byte, and empty ones are kept: "a\0\0b\0" gives "a", "" and "b".
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

} // namespace

void SetCommandLineArgs(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // A null argv stores an empty list, and a null entry becomes an empty string.
    for (int i = 0; i < argc && argv != nullptr; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    SetCommandLineArgs(args);
}

void SetCommandLineArgs(const std::vector<std::string>& args)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_args = args;
    g_set = true;
}

std::vector<std::string> GetCommandLineArgs()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_set) {
        g_args = ReadFromSystem();
        g_set = true;
    }
    return g_args;
}
