#pragma once
// A program run as a child process with its own working folder and environment, its output to a
// file; killed when the object goes if it is still running.

#include <string>
#include <sys/types.h>
#include <vector>

class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // env: "NAME=value" entries added to this process's environment.
    bool Start(const std::vector<std::string>& args, const std::string& folder, const std::vector<std::string>& env,
               const std::string& outputFile);
    // Waits up to timeoutMs for the end; true with the exit code (128 + signal when killed).
    bool Wait(int timeoutMs, int* code);
    bool Running();
    void Kill();
    // Asks the program to end (SIGTERM) and waits up to timeoutMs for it; killed when it does not.
    void Stop(int timeoutMs = 30000);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_code = 0;
};
