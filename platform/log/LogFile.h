#pragma once
// The process log: one text file, one time-stamped entry per call, no levels, flushed after
// every entry. Text is GBK in the program and UTF-8 in the file. The file is capped: an entry
// that would start past the cap first moves the file aside to "<path>.1" (replacing the one
// there) and starts a new one, so the log never holds more than about twice the cap.

#include "host/base/windef.h"
#include "host/kernel/sync.h"

#include <atomic>
#include <cstdio>
#include <string>

#define TORVA_LOG_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

// Sees every entry's message text (GBK, without the header) as it is logged. Tests use it.
class ILogObserver {
public:
    virtual ~ILogObserver() = default;
    virtual void OnLogEntry(const std::string& message) = 0;
};

class CLogFile {
public:
    // A null or empty path writes to the process-wide log path (SetLogFilePath), and follows it
    // when it is set again: the next entry goes to the new file.
    explicit CLogFile(LPCSTR path = nullptr);
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Appends one entry; a multi-line message continues under the header's width. Returns 1.
    int Printf(LPCSTR format, ...) TORVA_LOG_FORMAT(2, 3);
    int PrintfV(LPCSTR format, va_list args);
    // "label(length):", then 8 bytes a row in hex and as characters.
    void HexDump(LPCSTR label, const void* data, int length);

    // Appends the text as it is; 0 when the file cannot be opened.
    virtual int Write(LPCSTR text);

    LPCSTR GetPath() const { return m_szPath; }
    void SetObserver(ILogObserver* observer) { m_pObserver = observer; }
    // The size past which the file is moved aside (0: never); kMaxFileBytes by default.
    static constexpr long kMaxFileBytes = 10L * 1024 * 1024;
    void SetMaxFileBytes(long bytes);
    // The moved-aside file of a log at path.
    static std::string RotatedPath(LPCSTR path);

    // Spaces placed before every logged line, shared by all log objects.
    static void AddScopeDepth(int delta) { s_nScopeDepth += delta; }
    static int GetScopeDepth() { return s_nScopeDepth; }

protected:
    int WriteToFile(LPCSTR text);

    char m_szPath[MAX_PATH];
    // Made without a path: m_szPath is the process-wide path as of m_nPathSetting (m_lock).
    bool m_bProcessPath = false;
    unsigned m_nPathSetting = 0;
    // m_lock serialises the entries and guards the file: m_pFile, m_nFileBytes, m_nMaxFileBytes,
    // m_nEntryDepth.
    FILE* m_pFile = nullptr;
    long m_nFileBytes = 0;  // the file's size as this object knows it
    long m_nMaxFileBytes = kMaxFileBytes;
    int m_nEntryDepth = 0;  // inside an entry: its lines go to one file and are flushed at its end
    CRITICAL_SECTION m_lock;
    std::atomic<ILogObserver*> m_pObserver{nullptr};

private:
    // Takes the process-wide path when it changed since it was last taken, closing the file of
    // the old one. m_lock held.
    void EnsurePath();
    // Opens the file when it is not open; false when it cannot be.
    bool OpenFile();
    // Moves a file grown past the cap aside. m_lock held, outside any entry.
    void RotateIfFull();
    void EndEntry();

    static std::atomic<int> s_nScopeDepth;
};

// The process-wide log path the application fixes before logging (at most 259 bytes kept).
void SetLogFilePath(LPCSTR path);
std::string GetLogFilePath();

// The one log of the process, created at its first use.
CLogFile& TheLog();
