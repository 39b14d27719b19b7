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

std::mutex g_pathLock;  // guards g_logPath
char g_logPath[MAX_PATH];

std::string Indent()
{
    int depth = CLogFile::GetScopeDepth();
    if (depth <= 0)
        return {};
    return std::string(size_t(depth > kMaxIndent ? kMaxIndent : depth), ' ');
}

} // namespace

std::atomic<int> CLogFile::s_nScopeDepth{0};

void SetLogFilePath(LPCSTR path)
{
    std::lock_guard<std::mutex> guard(g_pathLock);
    lstrcpynA(g_logPath, path ? path : "", MAX_PATH);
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
}

CLogFile::~CLogFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
    DeleteCriticalSection(&m_lock);
}

void CLogFile::EnsurePath()
{
    if (m_szPath[0] == 0)
        lstrcpynA(m_szPath, GetLogFilePath().c_str(), MAX_PATH);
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
    char message[kMessageBytes];
    if (std::vsnprintf(message, sizeof(message), format ? format : "", args) < 0)
        message[0] = 0;

    CSectionLock lock(&m_lock);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char header[96];
    std::snprintf(header, sizeof(header), "[%04d-%02d-%02d %02d:%02d:%02d:%03d %04u:%04u]", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                  GetCurrentProcessId(), GetCurrentThreadId());
    Write(header);

    const char* piece = message;
    while (const char* end = std::strchr(piece, '\n')) {
        std::string line = indent + std::string(piece, size_t(end - piece)) + "\n" + kContinuation;
        Write(line.c_str());
        piece = end + 1;
    }
    Write((indent + piece + "\n").c_str());

    if (ILogObserver* observer = m_pObserver.load())
        observer->OnLogEntry(message);
    return 1;
}

void CLogFile::HexDump(LPCSTR label, const void* data, int length)
{
    CSectionLock lock(&m_lock);
    Printf("%s(%d):", label ? label : "", length);
    if (data == nullptr || length <= 0)
        return;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::string indent = Indent();
    for (int row = 0; row < length; row += 8) {
        char hex[25] = {};
        char chars[9] = {};
        int count = length - row < 8 ? length - row : 8;
        for (int i = 0; i < 8; ++i) {
            if (i < count) {
                BYTE b = bytes[row + i];
                std::snprintf(hex + i * 3, 4, "%02X ", b);
                chars[i] = std::isprint(b) ? char(b) : '.';
            } else {
                std::memcpy(hex + i * 3, "   ", 3);
                chars[i] = ' ';
            }
        }
        std::string line = std::string(kContinuation) + indent + hex + "  " + chars + "\n";
        Write(line.c_str());
    }
}

int CLogFile::Write(LPCSTR text)
{
    return WriteToFile(text);
}

int CLogFile::WriteToFile(LPCSTR text)
{
    CSectionLock lock(&m_lock);
    EnsurePath();
    if (m_pFile == nullptr) {
        m_pFile = m_szPath[0] ? HostFopen(m_szPath, "a+") : nullptr;
        if (m_pFile == nullptr)
            return 0;
    }
    std::fputs(GbkToUtf8(text ? text : "").c_str(), m_pFile);
    std::fflush(m_pFile);
    return 1;
}
