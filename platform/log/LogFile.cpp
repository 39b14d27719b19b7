/*
 * Turns log calls into entries and appends them, converted from GBK to UTF-8, to a file opened on
 * demand. PrintfV builds the header and the lines and hands them to the virtual Write, which in
 * this class goes on to WriteToFile. m_nEntryDepth ties the pieces together: while it is above 0,
 * an open file is neither switched nor rotated, and flushing waits for EndEntry. The process-wide
 * path has its own lock and a counter, by which an object notices a new setting.
 */
#include "platform/log/LogFile.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/kernel/clock.h"
#include "host/kernel/paths.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMessageBytes = 4096;
constexpr int kMaxIndent = 63;
constexpr const char* kContinuation = "                                   ";  // the header's width: 35

std::mutex g_pathLock;  // guards g_logPath and g_pathSettings
char g_logPath[MAX_PATH];
unsigned g_pathSettings = 0;  // how often the path was set

std::string Indent()
{
    int depth = CLogFile::GetScopeDepth();
    if (depth <= 0)
        return {};
    // A CLogScope adds 4, so sixteen nested scopes make 64, which is cut to 63.
    return std::string(size_t(depth > kMaxIndent ? kMaxIndent : depth), ' ');
}

} // namespace

std::atomic<int> CLogFile::s_nScopeDepth{0};

void SetLogFilePath(LPCSTR path)
{
    std::lock_guard<std::mutex> guard(g_pathLock);
    lstrcpynA(g_logPath, path ? path : "", MAX_PATH);
    ++g_pathSettings;
}

std::string GetLogFilePath()
{
    std::lock_guard<std::mutex> guard(g_pathLock);
    return g_logPath;
}

CLogFile& TheLog()
{
    static CLogFile log;
    return log;
}

CLogFile::CLogFile(LPCSTR path)
{
    InitializeCriticalSection(&m_lock);
    lstrcpynA(m_szPath, path ? path : "", MAX_PATH);
    // The process's path is taken at the first write, the first setting counted as a change.
    m_bProcessPath = m_szPath[0] == 0;
    m_nPathSetting = ~0u;
}

CLogFile::~CLogFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
    DeleteCriticalSection(&m_lock);
}

void CLogFile::EnsurePath()
{
    // An entry's lines stay in one file.
    if (!m_bProcessPath || (m_nEntryDepth > 0 && m_pFile != nullptr))
        return;
    std::lock_guard<std::mutex> guard(g_pathLock);
    if (g_pathSettings == m_nPathSetting)
        return;
    m_nPathSetting = g_pathSettings;
    // Setting the same path again leaves the open file alone.
    if (std::strcmp(m_szPath, g_logPath) == 0)
        return;
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_nFileBytes = 0;
    lstrcpynA(m_szPath, g_logPath, MAX_PATH);
}

int CLogFile::Printf(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
    return 1;
}

int CLogFile::PrintfV(LPCSTR format, va_list args)
{
    std::string indent = Indent();
    // Longer messages are cut to 4095 bytes.
    char message[kMessageBytes];
    if (std::vsnprintf(message, sizeof(message), format ? format : "", args) < 0)
        message[0] = 0;

    CSectionLock lock(&m_lock);
    // Both calls must come before the depth goes up, because inside an entry they leave an open
    // file as it is. EnsurePath is called by itself because RotateIfFull returns early when the
    // cap is 0.
    EnsurePath();
    RotateIfFull();
    ++m_nEntryDepth;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char header[96];
    std::snprintf(header, sizeof(header), "[%04d-%02d-%02d %02d:%02d:%02d:%03d %04u:%04u]", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                  GetCurrentProcessId(), GetCurrentThreadId());
    Write(header);

    const char* piece = message;
    // With an indent of 4, "a\nb" gives the header, then "    a", a newline and 35 spaces, then "
    // b" and a newline, so both texts start in the same column when the header is 35 wide.
    while (const char* end = std::strchr(piece, '\n')) {
        std::string line = indent + std::string(piece, size_t(end - piece)) + "\n" + kContinuation;
        Write(line.c_str());
        piece = end + 1;
    }
    Write((indent + piece + "\n").c_str());
    EndEntry();

    // m_lock is still held here, so an observer must not wait for another thread that logs to this
    // object.
    if (ILogObserver* observer = m_pObserver.load())
        observer->OnLogEntry(message);
    return 1;
}

void CLogFile::HexDump(LPCSTR label, const void* data, int length)
{
    // Held over label and rows, so no other thread's entry gets between them; Printf enters the
    // same critical section again, which its owner may do.
    CSectionLock lock(&m_lock);
    Printf("%s(%d):", label ? label : "", length);
    if (data == nullptr || length <= 0)
        return;
    // The rows form an entry of their own: one flush at the end, and no rotation halfway through.
    ++m_nEntryDepth;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::string indent = Indent();
    for (int row = 0; row < length; row += 8) {
        char hex[25] = {};
        char chars[9] = {};
        int count = length - row < 8 ? length - row : 8;
        for (int i = 0; i < 8; ++i) {
            if (i < count) {
                BYTE b = bytes[row + i];
                // The terminator falls on the next cell's first byte and is overwritten there; the
                // eighth cell's falls on hex[24].
                std::snprintf(hex + i * 3, 4, "%02X ", b);
                chars[i] = std::isprint(b) ? char(b) : '.';
            } else {
                // Blank cells keep the character column in place: 10 bytes give a second row with
                // 2 values and 6 blanks.
                std::memcpy(hex + i * 3, "   ", 3);
                chars[i] = ' ';
            }
        }
        std::string line = std::string(kContinuation) + indent + hex + "  " + chars + "\n";
        Write(line.c_str());
    }
    EndEntry();
}

int CLogFile::Write(LPCSTR text)
{
    return WriteToFile(text);
}

int CLogFile::WriteToFile(LPCSTR text)
{
    CSectionLock lock(&m_lock);
    if (m_nEntryDepth == 0)
        RotateIfFull();
    if (!OpenFile())
        return 0;
    const std::string utf8 = GbkToUtf8(text ? text : "");
    std::fputs(utf8.c_str(), m_pFile);
    // Counted after the conversion, since the cap applies to bytes in the file.
    m_nFileBytes += long(utf8.size());
    if (m_nEntryDepth == 0)
        std::fflush(m_pFile);
    return 1;
}

void CLogFile::EndEntry()
{
    if (m_nEntryDepth > 0)
        --m_nEntryDepth;
    if (m_nEntryDepth == 0 && m_pFile != nullptr)
        std::fflush(m_pFile);
}

bool CLogFile::OpenFile()
{
    EnsurePath();
    if (m_pFile != nullptr)
        return true;
    m_pFile = m_szPath[0] ? HostFopen(m_szPath, "a+") : nullptr;
    if (m_pFile == nullptr)
        return false;
    // What an existing file already holds counts towards the cap.
    std::fseek(m_pFile, 0, SEEK_END);
    m_nFileBytes = std::ftell(m_pFile);
    if (m_nFileBytes < 0)
        m_nFileBytes = 0;
    return true;
}

void CLogFile::SetMaxFileBytes(long bytes)
{
    CSectionLock lock(&m_lock);
    m_nMaxFileBytes = bytes > 0 ? bytes : 0;
}

std::string CLogFile::RotatedPath(LPCSTR path)
{
    return std::string(path ? path : "") + ".1";
}

void CLogFile::RotateIfFull()
{
    if (m_nEntryDepth > 0 || m_nMaxFileBytes <= 0 || !OpenFile() || m_nFileBytes < m_nMaxFileBytes)
        return;
    std::fclose(m_pFile);
    m_pFile = nullptr;
    const std::string current = HostPath(m_szPath);
    const std::string rotated = HostPath(RotatedPath(m_szPath));
    std::remove(rotated.c_str());
    if (std::rename(current.c_str(), rotated.c_str()) != 0) {
        // The old file cannot be kept: it is started again, so the log stays within its cap.
        if (FILE* emptied = HostFopen(m_szPath, "w"))
            std::fclose(emptied);
    }
    // Opening reads the size again, so m_nFileBytes matches the file now in place.
    OpenFile();
}
