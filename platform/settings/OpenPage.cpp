#include "platform/settings/OpenPage.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the program detached: a child starts a grandchild and exits at once, so nothing is left
// to reap and the browser outlives us. A pipe closed on exec tells whether the program started.
BOOL SpawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return FALSE;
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
        return FALSE;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::mutex g_lock;  // guards g_opener
PageOpener g_opener;

bool IsWebAddress(LPCSTR url)
{
    if (_strnicmp(url, "http://", 7) != 0 && _strnicmp(url, "https://", 8) != 0)
        return false;
    for (LPCSTR p = url; *p; ++p) {
        if (BYTE(*p) <= ' ' || *p == 0x7F)
            return false;
    }
    return true;
}

} // namespace

BOOL OpenPageURL(LPCSTR url)
{
    if (url == nullptr || !IsWebAddress(url)) {
        TheLog().Printf("【OpenPageURL】not an http or https address: \"%s\"", url ? url : "");
        return FALSE;
    }
    PageOpener opener;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        opener = g_opener;
    }
    std::vector<std::string> argv = {"xdg-open", GbkToUtf8(url)};
    BOOL opened = opener ? opener(argv) : SpawnDetached(argv);
    if (!opened)
        TheLog().Printf("【OpenPageURL】the page opener could not be started for %s", url);
    return opened;
}

PageOpener SetPageOpener(PageOpener opener)
{
    std::lock_guard<std::mutex> guard(g_lock);
    PageOpener previous = std::move(g_opener);
    g_opener = std::move(opener);
    return previous;
}
