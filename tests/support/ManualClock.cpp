/*
 * Replaces the host clock with one whose time is a counter, and puts the previous clock back on
 * destruction, so nested clocks must be destroyed in reverse order.
 */
#include "tests/support/ManualClock.h"

CManualClock::CManualClock(ULONGLONG start, SYSTEMTIME localTime)
    : m_now(start), m_start(start), m_localTime(localTime)
{
    m_pPrevious = SetHostClock(this);
}

CManualClock::~CManualClock()
{
    SetHostClock(m_pPrevious == &SystemClock() ? nullptr : m_pPrevious);
}

void CManualClock::LocalTime(SYSTEMTIME* time)
{
    *time = m_localTime;
    ULONGLONG ms = m_localTime.wMilliseconds + 1000ULL * (m_localTime.wSecond + 60ULL * (m_localTime.wMinute + 60ULL * m_localTime.wHour));
    // Wraps at midnight without changing the date: 23:59:59.500 plus 700 ms gives 00:00:00.200 on
    // the same day.
    ms = (ms + (m_now - m_start)) % (24ULL * 3600 * 1000);
    time->wMilliseconds = WORD(ms % 1000);
    time->wSecond = WORD(ms / 1000 % 60);
    time->wMinute = WORD(ms / 60000 % 60);
    time->wHour = WORD(ms / 3600000);
}

void CManualClock::Sleep(DWORD milliseconds)
{
    m_now += milliseconds;
    m_slept += milliseconds;
}
