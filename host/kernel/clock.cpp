#include "host/kernel/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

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
    return previous ? previous : &SystemClock();
}

IHostClock& HostClock()
{
    IHostClock* clock = g_clock.load();
    return clock ? *clock : SystemClock();
}

DWORD GetTickCount()
{
    return DWORD(HostClock().TickCount());
}

ULONGLONG GetTickCount64()
{
    return HostClock().TickCount();
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (time)
        HostClock().LocalTime(time);
}

void Sleep(DWORD milliseconds)
{
    HostClock().Sleep(milliseconds);
}
