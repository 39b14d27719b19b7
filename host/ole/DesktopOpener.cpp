#include "host/ole/DesktopOpener.h"

#include "host/base/codepage.h"
#include "host/base/windef.h"
#include "host/base/gbk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::mutex g_lock;  // guards g_opener
DesktopPageOpener g_opener;

// A child starts a grandchild and exits at once, so nothing is left to reap and the browser
// outlives us; a pipe closed on exec tells whether the program started.
bool SpawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(args[0], args.data());
            char failed = 1;
            ssize_t ignored = write(report[1], &failed, 1);
            (void)ignored;
            _exit(127);
        }
        close(report[1]);
        if (grandchild < 0)
            _exit(1);
        char failed = 0;
        ssize_t got = read(report[0], &failed, 1);
        _exit(got == 1 ? 1 : 0);
    }
    close(report[0]);
    close(report[1]);
    if (child < 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsHandable(const std::string& url)
{
    if (_strnicmp(url.c_str(), "http://", 7) != 0 && _strnicmp(url.c_str(), "https://", 8) != 0)
        return false;
    for (char c : url)
        if (BYTE(c) <= ' ' || c == 0x7F)
            return false;
    return true;
}

}  // namespace

bool OpenInDesktopBrowser(const std::string& url)
{
    if (!IsHandable(url)) {
        std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", "OpenInDesktopBrowser",
                     "not an http or https address:", GbkToUtf8(url).c_str());
        return false;
    }
    DesktopPageOpener opener;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        opener = g_opener;
    }
    std::vector<std::string> argv = {"xdg-open", GbkToUtf8(url)};
    bool opened = opener ? opener(argv) : SpawnDetached(argv);
    if (!opened)
        std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", "OpenInDesktopBrowser",
                     "the page opener could not be started for", argv[1].c_str());
    return opened;
}

DesktopPageOpener SetDesktopPageOpener(DesktopPageOpener opener)
{
    std::lock_guard<std::mutex> guard(g_lock);
    DesktopPageOpener previous = std::move(g_opener);
    g_opener = std::move(opener);
    return previous;
}
