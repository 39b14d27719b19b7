/*
 * Tests message loops and threads together: nested modal loops, workers that send to the UI
 * thread, threads with their own loop, and a whole application run on a manual clock. A worker's
 * SendMessage blocks until the receiving thread handles it, so the UI thread has to be in a modal
 * loop or in Join at that moment. Threads that are joined start suspended, so that automatic
 * deletion can be switched off before they run. The last test covers events and critical sections
 * without any windows.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/user/hostwait.h"
#include "tests/support/ManualClock.h"

#include <atomic>

namespace {

constexpr UINT WM_FROM_WORKER = WM_APP + 1;
constexpr UINT WM_FINISH = WM_APP + 2;

class CModalWnd : public CWnd {
protected:
    afx_msg LRESULT OnFinish(WPARAM wParam, LPARAM)
    {
        g_trace.push_back("finish");
        // Only marks the loop as ended; RunModalLoop returns wParam once this handler is done.
        EndModalLoop(int(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalWnd, CWnd)
    ON_MESSAGE(WM_FINISH, OnFinish)
END_MESSAGE_MAP()

class CMainWnd : public CWnd {
public:
    // Shows that a message sent by a worker is handled on the window's own thread, not on the
    // worker's.
    DWORD m_handlerThread = 0;

protected:
    afx_msg LRESULT OnFromWorker(WPARAM wParam, LPARAM)
    {
        m_handlerThread = GetCurrentThreadId();
        g_trace.push_back("worker said " + std::to_string(wParam));
        return LRESULT(wParam * 2);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_MESSAGE(WM_FROM_WORKER, OnFromWorker)
END_MESSAGE_MAP()

struct CWorkerJob {
    HWND main;
    HWND modal;
    // Written by the worker before it posts WM_FINISH, so it is ready when the modal loop has
    // returned.
    LRESULT answer = 0;
};

// Sends to the UI thread's window, then tells the modal window to end with code 42.
UINT SendThenFinish(LPVOID param)
{
    auto* job = static_cast<CWorkerJob*>(param);
    // Blocks until the UI thread answers from inside its modal loop: 21 goes in, 42 comes back.
    job->answer = ::SendMessage(job->main, WM_FROM_WORKER, 21, 0);
    ::PostMessage(job->modal, WM_FINISH, 42, 0);
    return 0;
}

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("LoopTests") {}
};

} // namespace

TEST_F(AfxTest, WorkerSendsIntoANestedModalLoopWhichEndsWithItsCode)
{
    CTestApp app;
    CMainWnd main;
    CModalWnd modal;
    main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    modal.CreateEx(0, nullptr, "modal", WS_POPUP, 0, 0, 50, 50, main.m_hWnd, nullptr);
    app.m_pMainWnd = &main;
    // Lives on this stack, so the worker must be joined before the test returns.
    CWorkerJob job{main.m_hWnd, modal.m_hWnd};
    CWinThread* worker = AfxBeginThread(SendThenFinish, &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    // An object that deleted itself when its thread ended could not be joined or deleted below.
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();

    // This 42 is the wParam of WM_FINISH, while the 42 in job.answer is 21 * 2 from OnFromWorker.
    EXPECT_EQ(modal.RunModalLoop(), 42);
    EXPECT_EQ(job.answer, 42);
    EXPECT_EQ(main.m_handlerThread, GetCurrentThreadId());
    EXPECT_EQ(TakeTrace(), (Trace{"worker said 21", "finish"}));
    EXPECT_TRUE(worker->Join());
    delete worker;
    app.m_pMainWnd = nullptr;
}

TEST_F(AfxTest, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop)
{
    CModalWnd modal;
    modal.CreateEx(0, nullptr, "modal", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    ::PostQuitMessage(9);
    EXPECT_EQ(modal.RunModalLoop(), -1);
    MSG msg;
    // The modal loop passed WM_QUIT on with its code 9 instead of using it up, so an outer loop
    // would end as well.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9u);
    // A modal window destroyed meanwhile ends its loop too.
    modal.PostMessage(WM_CLOSE);
    EXPECT_EQ(modal.RunModalLoop(), -1);
}

namespace {

// Works until asked to stop; on the way out tells the UI thread, which is waiting in Join.
UINT WorkUntilStopped(LPVOID param)
{
    // The window handle itself is the thread parameter, so no shared structure has to be kept
    // alive.
    HWND main = static_cast<HWND>(param);
    CWinThread* self = AfxGetThread();
    // Checked again after each wait, so that only a stop request leads out of the loop.
    while (!self->IsStopRequested())
        WaitHandlingSentMessages([self] { return self->IsStopRequested(); }, INFINITE);
    ::SendMessage(main, WM_FROM_WORKER, 3, 0);
    return 17;
}

} // namespace

TEST_F(AfxTest, WorkerThreadAskedToStopIsJoined)
{
    CMainWnd main;
    main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    CWinThread* worker = AfxBeginThread(WorkUntilStopped, main.m_hWnd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    worker->m_bAutoDelete = FALSE;
    // The thread id is filled in only once the thread is resumed.
    EXPECT_EQ(worker->m_nThreadID, 0u);
    worker->ResumeThread();
    EXPECT_NE(worker->m_nThreadID, 0u);
    EXPECT_FALSE(worker->IsStopRequested());
    worker->RequestStop();
    DWORD code = 0;
    // Join answers the worker's SendMessage, so the two cannot deadlock.
    ASSERT_TRUE(worker->Join(&code));
    EXPECT_EQ(code, 17u);
    EXPECT_EQ(TakeTrace(), (Trace{"worker said 3"}));
    EXPECT_FALSE(worker->Join());  // only once
    delete worker;
}

namespace {

// A thread with its own message loop and window.
class CUiThread : public CWinThread {
    DECLARE_DYNCREATE(CUiThread)

public:
    BOOL InitInstance() override
    {
        // Created here, on the new thread, because a window belongs to the thread that creates it.
        m_pMainWnd = new CMainWnd;
        return m_pMainWnd->CreateEx(0, nullptr, "ui thread", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    int ExitInstance() override
    {
        // Saved first, since destroying the window clears m_pMainWnd and the object still has to
        // be deleted.
        CWnd* main = m_pMainWnd;
        main->DestroyWindow();  // no longer the main window afterwards
        EXPECT_EQ(m_pMainWnd, nullptr);
        delete main;
        // The base returns 0 after a requested stop, so Join reports 5.
        return CWinThread::ExitInstance() + 5;
    }
};

IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

} // namespace

TEST_F(AfxTest, ThreadWithMessageLoopStopsOnRequest)
{
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    // Its queue exists at once: a posted message is not lost.
    EXPECT_TRUE(::PostThreadMessage(thread->m_nThreadID, WM_NULL, 0, 0));
    thread->RequestStop();
    DWORD code = 0;
    ASSERT_TRUE(thread->Join(&code));
    EXPECT_EQ(code, 5u);
    delete thread;
    // CWnd is not a thread class, so no thread is started.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
}

namespace {

class CTimerFrame : public CFrameWnd {
public:
    int m_ticks = 0;
    DWORD m_lastTick = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id)
    {
        ++m_ticks;
        m_lastTick = GetTickCount();
        g_trace.push_back("tick " + std::to_string(id));
        // The third tick ends the run. The frame deletes itself with its window, so nothing may
        // touch its members after this call.
        if (m_ticks == 3)
            DestroyWindow();  // the main window's end ends the application's loop
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerFrame, CFrameWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CTimerApp : public CWinApp {
public:
    CTimerApp() : CWinApp("TimerApp") {}
    int m_idleCalls = 0;
    // FALSE makes start-up fail after the main window and its timer already exist.
    BOOL m_initResult = TRUE;

    BOOL InitInstance() override
    {
        auto* frame = new CTimerFrame;
        frame->Create(nullptr, "timers", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100));
        m_pMainWnd = frame;
        frame->SetTimer(6, 1000);
        return m_initResult;
    }
    BOOL OnIdle(LONG lCount) override
    {
        ++m_idleCalls;
        return CWinApp::OnIdle(lCount);
    }
    // Adds 30 to the base's 0, so an exit code of 30 proves that this function ran.
    int ExitInstance() override { return CWinApp::ExitInstance() + 30; }
};

} // namespace

TEST_F(AfxTest, ApplicationRunsTimersOnTheManualClockUntilTheMainWindowCloses)
{
    CManualClock clock(1000);
    CTimerApp app;
    char name[] = "/opt/game/TORVA.exe";
    char arg1[] = "one";
    char arg2[] = "two";
    char* argv[] = {name, arg1, arg2};
    EXPECT_EQ(AfxWinMain(3, argv), 30);
    // The directory and extension are stripped from the program path, and the remaining arguments
    // are joined with a space.
    EXPECT_STREQ(app.m_pszExeName, "TORVA");
    EXPECT_STREQ(app.m_lpCmdLine, "one two");
    EXPECT_EQ(TakeTrace(), (Trace{"tick 6", "tick 6", "tick 6"}));
    // The clock starts at 1000 and the timer fires every 1000 ms, so the ticks come at 2000, 3000
    // and 4000.
    EXPECT_EQ(GetTickCount(), 4000u);  // the loop slept on the manual clock from tick to tick
    EXPECT_GT(app.m_idleCalls, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxTest, FailedInitInstanceDestroysTheMainWindowAndExits)
{
    CTimerApp app;
    app.m_initResult = FALSE;
    char name[] = "app";
    char* argv[] = {name};
    // ExitInstance runs even though InitInstance failed, hence 30 again.
    EXPECT_EQ(AfxWinMain(1, argv), 30);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(::FindWindow(nullptr, "timers"), nullptr);
}

TEST(AfxSync, EventsResetAndTimeOut)
{
    // By default an event starts unset and resets itself after letting one waiter through.
    CEvent autoReset;
    EXPECT_FALSE(autoReset.Lock(0));
    autoReset.SetEvent();
    EXPECT_TRUE(autoReset.Lock(0));
    EXPECT_FALSE(autoReset.Lock(0));  // one waiter let through, then reset

    // Starts unset, with manual reset: it stays set for every waiter until ResetEvent.
    CEvent manual(FALSE, TRUE);
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(0));
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(1));

    CEvent started;
    std::thread other([&] { started.SetEvent(); });
    EXPECT_TRUE(started.Lock());
    other.join();

    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        bool otherGot = true;
        // The attempt has to come from another thread, because a thread that owns a critical
        // section can enter it again.
        std::thread contender([&] { otherGot = TryEnterCriticalSection(section); });
        contender.join();
        EXPECT_FALSE(otherGot);
    }
    EXPECT_TRUE(TryEnterCriticalSection(section));
    LeaveCriticalSection(section);
}
