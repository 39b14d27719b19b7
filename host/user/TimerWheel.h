#pragma once
// One thread's timers: SetTimer entries keyed by window and id, each due at a tick of the host
// clock. The earliest due timer fires first; timers due at the same tick fire in the order they
// were set.

#include "host/user/winuser.h"

#include <vector>

struct CTimer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    ULONGLONG due;
    TIMERPROC proc;
    ULONGLONG order;
};

class CTimerWheel {
public:
    static constexpr UINT kMinPeriod = 10;          // shorter periods are raised to this
    static constexpr UINT kMaxPeriod = 0x7FFFFFFF;  // longer ones are cut to this

    // Sets or replaces the timer (hwnd, id); a thread timer (no window) with id 0 gets a new id.
    // Returns the id.
    UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, ULONGLONG now);
    BOOL Kill(HWND hwnd, UINT_PTR id);
    void KillWindow(HWND hwnd);
    // The earliest timer due at now whose window passes the filter, or null.
    template <class Filter>
    const CTimer* Due(ULONGLONG now, Filter accepts) const
    {
        const CTimer* best = nullptr;
        for (const CTimer& timer : m_timers) {
            if (timer.due > now || !accepts(timer.hwnd))
                continue;
            if (!best || timer.due < best->due || (timer.due == best->due && timer.order < best->order))
                best = &timer;
        }
        return best;
    }
    // A fired timer starts its next period now.
    void Restart(HWND hwnd, UINT_PTR id, ULONGLONG now);
    const CTimer* Find(HWND hwnd, UINT_PTR id) const;
    // The tick of the earliest timer (whose window passes the filter); false when there is none.
    bool NextDue(ULONGLONG* due) const
    {
        return NextDue(due, [](HWND) { return true; });
    }
    template <class Filter>
    bool NextDue(ULONGLONG* due, Filter accepts) const
    {
        bool any = false;
        for (const CTimer& timer : m_timers) {
            if (!accepts(timer.hwnd))
                continue;
            if (!any || timer.due < *due)
                *due = timer.due;
            any = true;
        }
        return any;
    }

private:
    std::vector<CTimer> m_timers;
    ULONGLONG m_order = 0;
    UINT_PTR m_nextThreadTimer = 0x7FF0;
};
