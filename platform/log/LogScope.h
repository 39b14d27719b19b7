#pragma once
// Traces a scope in the log: its title and "{" on entry, "} // <ms>" on exit, and everything
// logged in between indented four more spaces.

#include "platform/log/LogFile.h"

class CLogScope : public CLogFile {
public:
    explicit CLogScope(LPCSTR format, ...) TORVA_LOG_FORMAT(2, 3);
    ~CLogScope() override;

private:
    DWORD m_dwStart;
};
