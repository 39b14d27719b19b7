/*
 * Passes an address to a replaceable opener, or by default starts xdg-open in a process of its
 * own. The default forks twice and learns through a pipe whether the exec worked.
 */
#include "host/kernel/desktopopen.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::mutex g_lock;  // guards g_opener
DesktopOpener g_opener;

// A child starts a grandchild and exits at once, so nothing is left to reap and the program
// outlives us. A pipe closed on exec tells whether the program started.
BOOL SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return FALSE;
    // Built before the fork, so the new processes need not allocate memory. The pointers refer to
    // argv's strings, and execvp needs the null at the end.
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
            // Reached when execvp has failed. The byte reports that, while a successful exec
            // closes the pipe and sends nothing.
            char failed = 1;
            ssize_t ignored = write(report[1], &failed, 1);
            (void)ignored;
            _exit(127);
        }
        // The child drops its own write end first; otherwise its read would never see the end of
        // the pipe after a successful exec.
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
    // A signal can interrupt the wait, so it is repeated until the child's status arrives.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

BOOL OpenWithDesktop(const std::string& address)
{
    DesktopOpener opener;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Copied under the lock and called outside it, so an opener may itself call
        // SetDesktopOpener without deadlock.
        opener = g_opener;
    }
    const std::vector<std::string> argv = {"xdg-open", address};
    return opener ? opener(argv) : SpawnDetached(argv);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    std::lock_guard<std::mutex> guard(g_lock);
    DesktopOpener previous = std::move(g_opener);
    g_opener = std::move(opener);
    return previous;
}
