#include "host/kernel/clock.h"
#include "host/kernel/sync.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <thread>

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
