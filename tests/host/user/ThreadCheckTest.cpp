// The window manager's debug checks: a window used on a thread other than its own, and the user
// lock held where it must be free or missing where it is needed, abort with a line that names the
// call, the window and the threads. The legitimate ways across threads keep working with the
// checks on.

#include "tests/host/user/UserTest.h"

#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/hostwait.h"

#include <atomic>
#include <thread>

namespace {

class ThreadCheckDeathTest : public UserTest {
protected:
    void SetUp() override
    {
        if (!TORVA_USER_CHECKS)
            GTEST_SKIP() << "the checks are off in this build";
        // The statements start threads: the child runs the test again from the start.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

void CallFromWorker(HWND hwnd)
{
    std::thread worker([hwnd] { CallWindowProc(DefWindowProc, hwnd, WM_USER, 0, 0); });
    worker.join();
}

void GetDCFromWorker(HWND hwnd)
{
    std::thread worker([hwnd] { ReleaseDC(hwnd, GetDC(hwnd)); });
    worker.join();
}

} // namespace

TEST_F(ThreadCheckDeathTest, WindowProcedureOnAForeignThreadAborts)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    EXPECT_DEATH(CallFromWorker(w), "【CallWindowProc】window 0x[0-9a-f]+ belongs to thread [0-9]+ but is used on thread [0-9]+");
}

TEST_F(ThreadCheckDeathTest, DrawingOnAForeignThreadAborts)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    EXPECT_DEATH(GetDCFromWorker(w), "【GetDCEx】window 0x[0-9a-f]+ belongs to thread");
}

TEST_F(ThreadCheckDeathTest, LockRulesAbort)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    CWindowManager& wm = CWindowManager::Instance();
    // Window state read without the lock.
    EXPECT_DEATH(wm.Find(w), "【CWindowManager::Find】needs the user lock, but thread [0-9]+ does not hold it");
    // A call that takes the lock itself, made with it held, would hang for good.
    EXPECT_DEATH(
        {
            std::unique_lock<CUserLock> lock(wm.Lock());
            PostMessage(w, WM_USER, 0, 0);
        },
        "【CUserLock::lock】the user lock is taken again by thread [0-9]+");
    // A window procedure called with the lock held.
    EXPECT_DEATH(
        {
            std::unique_lock<CUserLock> lock(wm.Lock());
            CallWindowProc(DefWindowProc, w, WM_USER, 0, 0);
        },
        "【CallWindowProc】must run with the user lock free");
}

// The ways another thread may reach a window: a send answered by the owner and a post; each
// procedure call lands on the owning thread. (A timer set from elsewhere: TimerTest.)
TEST_F(UserTest, CrossThreadPathsRunOnTheOwnerWithChecksOn)
{
    static std::atomic<DWORD> s_foreignCalls{0};
    static std::atomic<int> s_calls{0};
    static DWORD s_owner = 0;
    s_foreignCalls = 0;
    s_calls = 0;
    s_owner = GetCurrentThreadId();
    m_log.m_handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_USER && message != WM_USER + 1)
            return false;
        if (GetCurrentThreadId() != s_owner)
            ++s_foreignCalls;
        ++s_calls;
        *result = 7;
        return true;
    };
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    std::atomic<bool> done{false};
    LRESULT answer = 0;
    std::thread worker([&] {
        answer = SendMessage(w, WM_USER, 0, 0);
        PostMessage(w, WM_USER + 1, 0, 0);
        ChangeAndWakeWaiters([&] { done = true; });
    });
    WaitHandlingSentMessages([&] { return done.load(); }, INFINITE);
    worker.join();
    PumpReady();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(s_foreignCalls, 0u);
}
