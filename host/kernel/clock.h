#pragma once
// The process clock. Everything that depends on time asks this clock, so tests can install a
// manual one and step it instead of sleeping.

#include "host/base/windef.h"

class IHostClock {
public:
    virtual ~IHostClock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit counter.
    virtual ULONGLONG TickCount() = 0;
    virtual void LocalTime(SYSTEMTIME* time) = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
};

// The real clock (monotonic ticks, local wall time, a real sleep).
IHostClock& SystemClock();
// Installs a clock for the whole process; null restores the real one. Returns the previous one,
// once no other thread is still inside it: its owner may destroy it then.
IHostClock* SetHostClock(IHostClock* clock);
// Whether a clock other than the real one is installed.
bool IsHostClockReplaced();

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);
void Sleep(DWORD milliseconds);
