#include "tests/host/user/UserTest.h"

#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <map>
#include <thread>

namespace {

struct CTick {
    HWND hwnd;
    UINT_PTR id;
    DWORD tick;
};
std::vector<CTick> g_ticks;
int g_killAfter = 0;

bool RecordTimer(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (message != WM_TIMER)
        return false;
    g_ticks.push_back(CTick{hwnd, UINT_PTR(wParam), GetTickCount()});
    int fired = 0;
    for (const CTick& t : g_ticks)
        fired += t.hwnd == hwnd && t.id == wParam;
    if (g_killAfter && fired == g_killAfter)
        KillTimer(hwnd, UINT_PTR(wParam));
    *result = 0;
    return true;
}

// Steps the manual clock one millisecond at a time up to `ms`, dispatching what is due at each.
void StepMs(CManualClock& clock, int ms)
{
    for (int i = 0; i < ms; ++i) {
        clock.Advance(1);
        PumpReady();
    }
}

class TimerTest : public UserTest {
protected:
    void SetUp() override
    {
        g_ticks.clear();
        g_killAfter = 0;
        m_log.m_handler = RecordTimer;
    }
    CManualClock m_clock{10000};
};

} // namespace

TEST_F(TimerTest, PeriodicTimerFiresOnItsTicks)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    StepMs(m_clock, 350);
    ASSERT_EQ(g_ticks.size(), 3u);
    EXPECT_EQ(g_ticks[0].tick, 10100u);
    EXPECT_EQ(g_ticks[1].tick, 10200u);
    EXPECT_EQ(g_ticks[2].tick, 10300u);
    // Setting the same id again restarts it.
    SetTimer(w, 5, 100, nullptr);
    StepMs(m_clock, 99);
    EXPECT_EQ(g_ticks.size(), 3u);
    StepMs(m_clock, 1);
    EXPECT_EQ(g_ticks.size(), 4u);
}

TEST_F(TimerTest, TimerKilledInsideItsOwnHandlerStops)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    g_killAfter = 2;
    SetTimer(w, 1, 10, nullptr);
    StepMs(m_clock, 100);
    EXPECT_EQ(g_ticks.size(), 2u);
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(TimerTest, SeveralWindowsFireInDueOrderAndSetOrderOnTies)
{
    HWND a = m_log.Create("A", WS_POPUP, nullptr);
    HWND b = m_log.Create("B", WS_POPUP, nullptr);
    SetTimer(b, 1, 30, nullptr);
    SetTimer(a, 2, 20, nullptr);
    SetTimer(a, 3, 30, nullptr);
    // Everything is due at once: the earliest due first, ties in the order they were set.
    m_clock.Advance(60);
    PumpReady();
    ASSERT_EQ(g_ticks.size(), 3u);
    EXPECT_EQ(g_ticks[0].id, 2u);
    EXPECT_EQ(g_ticks[1].hwnd, b);
    EXPECT_EQ(g_ticks[2].id, 3u);
    // A destroyed window's timers go with it.
    DestroyWindow(b);
    g_ticks.clear();
    StepMs(m_clock, 60);
    for (const CTick& t : g_ticks)
        EXPECT_EQ(t.hwnd, a);
    EXPECT_FALSE(g_ticks.empty());
}

TEST_F(TimerTest, TimerProcedureAndThreadTimer)
{
    static int calls = 0;
    calls = 0;
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    SetTimer(w, 9, 10, [](HWND, UINT, UINT_PTR id, DWORD) { calls += int(id); });
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { calls += 1000; });
    EXPECT_NE(threadTimer, 0u);
    StepMs(m_clock, 10);
    EXPECT_EQ(calls, 1009);
    EXPECT_TRUE(g_ticks.empty());  // the procedure runs instead of the window's WM_TIMER
    KillTimer(nullptr, threadTimer);
    // A timer cannot be set on a dead window.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x4444), 1, 10, nullptr), 0u);
}

TEST_F(TimerTest, GetMessageSleepsOnTheManualClockToTheNextTimer)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    SetTimer(w, 1, 250, nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(GetTickCount(), 10250u);
    EXPECT_EQ(m_clock.SleptTotal(), 250u);
}

TEST_F(TimerTest, FilteredGetMessageWaitsForItsOwnWindowsTimer)
{
    HWND a = m_log.Create("A", WS_POPUP, nullptr);
    HWND b = m_log.Create("B", WS_POPUP, nullptr);
    SetTimer(b, 1, 10, nullptr);
    SetTimer(a, 2, 40, nullptr);
    MSG msg;
    // B's timer is due first but does not pass the filter: the wait goes on to A's.
    ASSERT_TRUE(GetMessage(&msg, a, 0, 0));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(GetTickCount(), 10040u);
}

TEST_F(TimerTest, PeriodsBelowTenMillisecondsAreRaisedToTen)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    SetTimer(w, 1, 5, nullptr);
    SetTimer(w, 2, 0, nullptr);
    StepMs(m_clock, 25);
    ASSERT_EQ(g_ticks.size(), 4u);
    for (size_t i = 0; i < g_ticks.size(); ++i)
        EXPECT_EQ(g_ticks[i].tick, 10010u + 10u * DWORD(i / 2)) << i;
}

namespace {

CManualClock* g_busyClock = nullptr;
int g_paints = 0;

// A 10 ms animation timer whose handler invalidates the window and itself takes 10 ms, so the
// timer is due again as soon as it returns.
bool BusyAnimation(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message == WM_TIMER) {
        InvalidateRect(hwnd, nullptr, FALSE);
        g_busyClock->Advance(10);
        *result = 0;
        return true;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++g_paints;
        *result = 0;
        return true;
    }
    return false;
}

} // namespace

TEST_F(TimerTest, TimersNeverKeepAWindowFromPainting)
{
    g_busyClock = &m_clock;
    g_paints = 0;
    m_log.m_handler = BusyAnimation;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    UpdateWindow(w);
    g_paints = 0;
    SetTimer(w, 1, 10, nullptr);
    m_clock.Advance(10);
    // Twenty messages, taken as a message loop takes them.
    int timers = 0;
    MSG msg;
    for (int i = 0; i < 20 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        timers += msg.message == WM_TIMER;
        DispatchMessage(&msg);
    }
    EXPECT_GE(g_paints, 9);
    EXPECT_GE(timers, 9);
    g_busyClock = nullptr;
}

TEST_F(TimerTest, MessagesComePostedThenInputThenPaintThenTimer)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    SetFocus(w);
    PumpReady();
    m_log.Take();
    SetTimer(w, 1, 10, nullptr);
    m_clock.Advance(10);
    InvalidateRect(w, nullptr, FALSE);
    InputKey('A', TRUE);
    PostMessage(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (order.size() < 4 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessage(&msg);
    }
    // The key came first, yet posted messages go before input; paint and timers only when both
    // queues are empty.
    std::vector<UINT> expected{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER};
    EXPECT_EQ(order, expected);
}

// Another thread of the process may kill and set a window's timers; the timer stays the window's
// and fires on the window's own thread.
TEST_F(TimerTest, AnotherThreadSetsAndKillsAWindowsTimers)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    SetTimer(w, 0x19, 10, nullptr);
    BOOL killed = FALSE;
    UINT_PTR set = 0;
    std::thread other([&] {
        killed = KillTimer(w, 0x19);
        set = SetTimer(w, 7, 30, nullptr);
    });
    other.join();
    EXPECT_TRUE(killed);
    EXPECT_EQ(set, 7u);
    StepMs(m_clock, 30);
    ASSERT_EQ(g_ticks.size(), 1u);
    EXPECT_EQ(g_ticks[0].id, 7u);
    EXPECT_EQ(g_ticks[0].hwnd, w);
}
