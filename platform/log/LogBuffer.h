#pragma once
// A log whose entries are held in memory until Flush writes them, in order, to the file.

#include "platform/log/LogFile.h"

#include <mutex>
#include <string>
#include <vector>

class CLogBuffer : public CLogFile {
public:
    explicit CLogBuffer(LPCSTR path = nullptr) : CLogFile(path) {}

    // Holds the text instead of writing it.
    int Write(LPCSTR text) override;
    // Logs the title, then writes every held text to the file and forgets them.
    void Flush(LPCSTR format, ...) TORVA_LOG_FORMAT(2, 3);
    void Clear();
    size_t GetHeldCount();

private:
    std::mutex m_listLock;  // guards m_held
    std::vector<std::string> m_held;
};

CLogBuffer& TheLogBuffer();
