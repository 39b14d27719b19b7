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

bool IsPlainText(LPCSTR text)
{
    for (LPCSTR p = text; *p; ++p) {
        if (BYTE(*p) <= ' ' || *p == 0x7F)
            return false;
    }
    return true;
}

bool IsWebAddress(LPCSTR url)
{
    if (_strnicmp(url, "http://", 7) != 0 && _strnicmp(url, "https://", 8) != 0)
        return false;
    return IsPlainText(url);
}

BOOL HandToOpener(const std::string& address)
{
    PageOpener opener;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        opener = g_opener;
    }
    std::vector<std::string> argv = {"xdg-open", address};
    return opener ? opener(argv) : SpawnDetached(argv);
}

} // namespace

BOOL OpenMailAddress(LPCSTR address)
{
    if (address == nullptr || !IsPlainText(address) || _strnicmp(address, "mailto:", 7) == 0) {
        TheLog().Printf("【OpenMailAddress】not a mail address: \"%s\"", address ? address : "");
        return FALSE;
    }
    const std::string mailto = "mailto:" + GbkToUtf8(address);
    if (!HandToOpener(mailto)) {
        TheLog().Printf("【OpenMailAddress】the mail client could not be started for %s", mailto.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL OpenPageURL(LPCSTR url)
{
    if (url == nullptr || !IsWebAddress(url)) {
        TheLog().Printf("【OpenPageURL】not an http or https address: \"%s\"", url ? url : "");
        return FALSE;
    }
    BOOL opened = HandToOpener(GbkToUtf8(url));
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
