#include "host/kernel/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

namespace {

class CSystemClock final : public IHostClock {
public:
    ULONGLONG TickCount() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return ULONGLONG(now.tv_sec) * 1000 + ULONGLONG(now.tv_nsec / 1000000);
    }

    void LocalTime(SYSTEMTIME* time) override
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        time->wYear = WORD(local.tm_year + 1900);
        time->wMonth = WORD(local.tm_mon + 1);
        time->wDayOfWeek = WORD(local.tm_wday);
        time->wDay = WORD(local.tm_mday);
        time->wHour = WORD(local.tm_hour);
        time->wMinute = WORD(local.tm_min);
        time->wSecond = WORD(local.tm_sec);
        time->wMilliseconds = WORD(now.tv_nsec / 1000000);
    }

    void Sleep(DWORD milliseconds) override
    {
        // <chrono> cannot be compiled with the GBK execution character set, hence nanosleep.
        timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

std::atomic<IHostClock*> g_clock{nullptr};
// The calls under way into the installed clock, from any thread. A clock that is replaced is
// waited out: once SetHostClock returns, no thread is still inside it, and its owner may destroy
// it (a test's clock on the stack, while the socket poller or the render thread asks the time).
std::atomic<int> g_nCalls{0};

// One call into the installed clock, counted for its whole length.
class CClockCall {
public:
    CClockCall() { g_nCalls.fetch_add(1); }
    ~CClockCall() { g_nCalls.fetch_sub(1); }
    CClockCall(const CClockCall&) = delete;
    CClockCall& operator=(const CClockCall&) = delete;
    IHostClock& Clock() const
    {
        IHostClock* clock = g_clock.load();
        return clock ? *clock : SystemClock();
    }
};

} // namespace

IHostClock& SystemClock()
{
    // Never destroyed: a thread still winding down while the process exits may ask the time.
    static CSystemClock* clock = new CSystemClock;
    return *clock;
}

IHostClock* SetHostClock(IHostClock* clock)
{
    IHostClock* previous = g_clock.exchange(clock);
    // A call counted from now on finds the new clock; one counted before may be inside the old.
    while (g_nCalls.load() != 0)
        std::this_thread::yield();
    return previous ? previous : &SystemClock();
}

bool IsHostClockReplaced()
{
    IHostClock* clock = g_clock.load();
    return clock != nullptr && clock != &SystemClock();
}

DWORD GetTickCount()
{
    const CClockCall call;
    return DWORD(call.Clock().TickCount());
}

ULONGLONG GetTickCount64()
{
    const CClockCall call;
    return call.Clock().TickCount();
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (time == nullptr)
        return;
    const CClockCall call;
    call.Clock().LocalTime(time);
}

void Sleep(DWORD milliseconds)
{
    {
        const CClockCall call;
        IHostClock& clock = call.Clock();
        // An installed clock sleeps by stepping its time; the real sleep is waited outside the
        // count, so that a clock's replacement never waits for it.
        if (&clock != &SystemClock()) {
            clock.Sleep(milliseconds);
            return;
        }
    }
    SystemClock().Sleep(milliseconds);
}
