/*
 * Collects log text in memory through an overriding Write, so what Printf produces is held until
 * Flush writes it or Clear drops it.
 */
#include "platform/log/LogBuffer.h"

#include <cstdarg>
#include <cstdio>

CLogBuffer& TheLogBuffer()
{
    static CLogBuffer buffer;
    return buffer;
}

int CLogBuffer::Write(LPCSTR text)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    m_held.emplace_back(text ? text : "");
    return 1;
}

void CLogBuffer::Flush(LPCSTR format, ...)
{
    char title[1024];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(title, sizeof(title), format ? format : "", args) < 0)
        title[0] = 0;
    va_end(args);
    // This reaches Write too, so the title is held behind the earlier texts.
    Printf("%s", title);

    // Swapped out, then written unlocked: Printf takes m_lock before m_listLock, and the reverse
    // order here could deadlock.
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        held.swap(m_held);
    }
    for (const std::string& text : held)
        WriteToFile(text.c_str());
}

void CLogBuffer::Clear()
{
    std::lock_guard<std::mutex> guard(m_listLock);
    m_held.clear();
}

size_t CLogBuffer::GetHeldCount()
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_held.size();
}
