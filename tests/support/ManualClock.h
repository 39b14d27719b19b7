#pragma once
// A clock that moves only when told: Sleep advances it instead of waiting. Installed for the
// life of the object.

#include "host/kernel/clock.h"

#include <atomic>

class CManualClock final : public IHostClock {
public:
    explicit CManualClock(ULONGLONG start = 1000, SYSTEMTIME localTime = {2026, 12, 6, 12, 9, 30, 5, 7});
    ~CManualClock() override;
    CManualClock(const CManualClock&) = delete;
    CManualClock& operator=(const CManualClock&) = delete;

    void Advance(DWORD milliseconds) { m_now += milliseconds; }
    ULONGLONG SleptTotal() const { return m_slept; }

    ULONGLONG TickCount() override { return m_now; }
    // The fixed local time plus the milliseconds advanced since construction (within the day).
    void LocalTime(SYSTEMTIME* time) override;
    void Sleep(DWORD milliseconds) override;

private:
    std::atomic<ULONGLONG> m_now;
    std::atomic<ULONGLONG> m_slept{0};
    ULONGLONG m_start;
    SYSTEMTIME m_localTime;
    IHostClock* m_pPrevious;
};
