#include "platform/settings/OpenPage.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the program detached: the child starts a grandchild and exits at once, so nothing is
// left to reap and the browser outlives us.
BOOL SpawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = fork();
    if (child < 0)
        return FALSE;
    if (child == 0) {
        if (fork() == 0) {
            execvp(args[0], args.data());
            _exit(127);
        }
        _exit(0);
    }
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
