/*
 * Forks and execs one program with its output sent to a file, then follows it through waitpid.
 * Wait holds the polling loop, which Running and Stop reuse: the look that finds the child ended
 * stores its code and sets m_ended. Kill reaps with a blocking wait instead. Once m_ended is set,
 * no call signals or waits on the pid again, because the system may give it to another process.
 */
#include "tests/e2e/ChildProcess.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

CChildProcess::~CChildProcess()
{
    Kill();
}

bool CChildProcess::Start(const std::vector<std::string>& args, const std::string& folder,
                          const std::vector<std::string>& env, const std::string& outputFile)
{
    // The dup2 copies do not inherit O_CLOEXEC, so past execv the child holds this file only as
    // stdout and stderr.
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || args.empty())
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const std::string& entry : env)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves the stdio buffers and exit handlers copied
        // from the parent alone.
        _exit(127);
    }
    close(out);
    return m_pid > 0;
}

bool CChildProcess::Wait(int timeoutMs, int* code)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_ended && m_pid > 0) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_ended = true;
            m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // Between looks at the child: a short wait on nothing (there is no descriptor for its end).
        poll(nullptr, 0, 20);
    }
    if (code)
        *code = m_code;
    return m_ended;
}

bool CChildProcess::Running()
{
    return m_pid > 0 && !Wait(0, nullptr);
}

void CChildProcess::Kill()
{
    if (m_pid <= 0 || m_ended)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_ended = true;
    m_code = 128 + SIGKILL;
}

void CChildProcess::Stop(int timeoutMs)
{
    if (m_pid <= 0 || m_ended)
        return;
    kill(m_pid, SIGTERM);
    if (!Wait(timeoutMs, nullptr))
        Kill();
}
