#include "host/user/TimerWheel.h"

UINT_PTR CTimerWheel::Set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, ULONGLONG now)
{
    if (!hwnd && id == 0)
        id = ++m_nextThreadTimer;
    // Periods below 10 ms are raised to 10 ms, as the system the program was made for does: a
    // 5 ms frame timer fires about every 10 ms, and a period of 0 cannot spin the queue.
    if (period < kMinPeriod)
        period = kMinPeriod;
    if (period > kMaxPeriod)
        period = kMaxPeriod;
    Kill(hwnd, id);
    m_timers.push_back(CTimer{hwnd, id, period, now + period, proc, ++m_order});
    return id;
}

BOOL CTimerWheel::Kill(HWND hwnd, UINT_PTR id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            m_timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void CTimerWheel::KillWindow(HWND hwnd)
{
    std::erase_if(m_timers, [hwnd](const CTimer& timer) { return timer.hwnd == hwnd; });
}

void CTimerWheel::Restart(HWND hwnd, UINT_PTR id, ULONGLONG now)
{
    for (CTimer& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer.due = now + timer.period;
            timer.order = ++m_order;
            return;
        }
    }
}

const CTimer* CTimerWheel::Find(HWND hwnd, UINT_PTR id) const
{
    for (const CTimer& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id)
            return &timer;
    }
    return nullptr;
}
