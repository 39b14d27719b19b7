/*
 * Appends time-stamped lines to a trace file that stays open between calls. Each public method
 * takes m_lock for its whole run, so lines from several threads do not mix and Close cannot pull
 * the file away from a Printf under way. None of them may call another while holding the lock,
 * because the mutex is not recursive.
 */
#include "platform/net/RelayLog.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/kernel/clock.h"
#include "host/kernel/paths.h"
#include "host/kernel/sync.h"

#include <cstdarg>
#include <string>

CRelayLog::~CRelayLog()
{
    Close();
}

BOOL CRelayLog::Open(LPCSTR path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A second Open keeps the first file, whatever path is given, and writes no new rule.
    if (m_pFile)
        return TRUE;
    m_pFile = HostFopen(path, "at+");
    if (!m_pFile) {
        TheLog().Printf("【CRelayLog::Open】cannot open %s", path ? path : "");
        return FALSE;
    }
    std::fputs((std::string(kRelayLogRuleWidth, '-') + "\n").c_str(), m_pFile);
    std::fflush(m_pFile);
    return TRUE;
}

void CRelayLog::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

BOOL CRelayLog::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pFile != nullptr;
}

void CRelayLog::Printf(LPCSTR format, ...)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_pFile)
        return;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf, which only measures, uses up args; the second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    // A message is at most 1023 bytes, and a cut never leaves half a double-byte character.
    text.resize(GbkFitLength(text.c_str(), kRelayLogMessageBytes - 1));

    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[40];
    std::snprintf(stamp, sizeof(stamp), "%02d/%02d/%02d %02d:%02d:%02d", now.wYear % 100, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    char head[64];
    std::snprintf(head, sizeof(head), "%s %5d ", stamp, int(GetCurrentProcessId()));
    // Converted after the cut, so the limit counts GBK bytes and the UTF-8 line can be longer.
    std::string line = head + GbkToUtf8(text) + "\n";
    std::fputs(line.c_str(), m_pFile);
    std::fflush(m_pFile);
}
