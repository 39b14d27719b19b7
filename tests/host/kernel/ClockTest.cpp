#include "host/kernel/clock.h"
#include "host/kernel/sync.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Clock, ManualClockStepsInsteadOfSleeping)
{
    DWORD realBefore = GetTickCount();
    {
        CManualClock clock(5000);
        EXPECT_EQ(GetTickCount(), 5000u);
        Sleep(200);
        clock.Advance(50);
        EXPECT_EQ(GetTickCount(), 5250u);
        EXPECT_EQ(clock.SleptTotal(), 200u);
        SYSTEMTIME now{};
        GetLocalTime(&now);
        EXPECT_EQ(now.wYear, 2026);
        EXPECT_EQ(now.wSecond, 5);
        EXPECT_EQ(now.wMilliseconds, 257);
    }
    EXPECT_GE(GetTickCount() - realBefore, 0u);
    EXPECT_LT(GetTickCount() - realBefore, 60000u);
}

// A clock a test installs on its stack goes while other threads (the socket poller, the render
// thread) ask the time: once its replacement returns, no call is inside it any more. Each clock
// here is freed as soon as it is replaced, and notes a call that reaches it after that; the
// sanitizers see any read of a freed clock.
TEST(Clock, AReplacedClockIsLeftByEveryCallBeforeTheReplacementReturns)
{
    class CCountingClock final : public IHostClock {
    public:
        ~CCountingClock() override { m_bGone = true; }
        ULONGLONG TickCount() override
        {
            late += m_bGone ? 1 : 0;
            return m_now++;
        }
        void LocalTime(SYSTEMTIME* time) override { *time = SYSTEMTIME{}; }
        void Sleep(DWORD milliseconds) override { m_now += milliseconds; }
        std::atomic<int> late{0};

    private:
        std::atomic<bool> m_bGone{false};
        std::atomic<ULONGLONG> m_now{1};
    };
    std::atomic<bool> stop{false};
    std::vector<std::thread> askers;
    for (int i = 0; i < 3; ++i)
        askers.emplace_back([&] {
            while (!stop.load())
                GetTickCount64();
        });
    int lateCalls = 0;
    for (int round = 0; round < 20000; ++round) {
        auto* clock = new CCountingClock;
        SetHostClock(clock);
        SetHostClock(nullptr);
        lateCalls += clock->late.load();
        delete clock;
    }
    stop = true;
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(lateCalls, 0);
}

TEST(Sync, CriticalSectionIsReentrantAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    BOOL otherGot = TRUE;
    DWORD otherId = 0;
    std::thread other([&] {
        otherGot = TryEnterCriticalSection(&section);
        otherId = GetCurrentThreadId();
    });
    other.join();
    EXPECT_FALSE(otherGot);
    EXPECT_NE(otherId, GetCurrentThreadId());
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}
