#pragma once
// The relay trace "RelayProxy.log": one line per decision, "yy/mm/dd HH:MM:SS  pid message",
// appended and flushed at once so a crash loses nothing. Written as UTF-8 like the process log.
// Any thread may write (the speed-test thread logs its own end).

#include "host/base/windef.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <mutex>

constexpr int kRelayLogMessageBytes = 1024;  // a message is cut to 1023 bytes
constexpr int kRelayLogRuleWidth = 85;       // the rule written after opening

class CRelayLog {
public:
    CRelayLog() = default;
    ~CRelayLog();
    CRelayLog(const CRelayLog&) = delete;
    CRelayLog& operator=(const CRelayLog&) = delete;

    // Opens the file for appending and writes the rule; FALSE (with a process-log line) when it
    // cannot be opened.
    BOOL Open(LPCSTR path);
    void Close();
    BOOL IsOpen() const;
    // One line; nothing happens while the log is closed.
    void Printf(LPCSTR format, ...) TORVA_LOG_FORMAT(2, 3);

private:
    mutable std::mutex m_lock;  // guards m_pFile and the line being written
    FILE* m_pFile = nullptr;
};
