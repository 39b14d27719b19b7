/*
 * Checks the message queue: the order in which posts, quit, paint and timers come out, how filters
 * pick messages, when posting is refused, and how sends between threads are answered while the
 * receiver waits. Two of the tests with a worker thread share the atomic flag g_workerDone, and
 * one of them g_inPump too: one side changes a flag through ChangeAndWakeWaiters, the other waits
 * on it in WaitHandlingSentMessages, which must go on answering sent messages meanwhile.
 */
#include "tests/host/user/UserTest.h"

#include "host/kernel/sync.h"
#include "host/user/hostwait.h"
#include "tests/support/ManualClock.h"

#include <atomic>
#include <thread>

using Log = std::vector<std::string>;

TEST_F(UserTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    CManualClock clock;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    PumpReady();
    m_log.Take();
    // Timer and paint are requested before the posts and still expected after them, so the order
    // shows priority and not the order of the calls. The clock is moved the full 10 so that the
    // timer is due before the first peek.
    SetTimer(w, 1, 10, nullptr);
    clock.Advance(10);
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER, 0, 0);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    std::vector<UINT> order;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT)
            EXPECT_EQ(msg.wParam, 3u);
        else
            DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT, WM_PAINT, WM_TIMER}));
    // DefWindowProc validated the window: no further paint request.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(UserTest, PaintHandlerThatDoesNotValidateDoesNotRepeat)
{
    m_log.m_handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        *result = 0;
        return message == WM_PAINT;  // handled, but nothing validated
    };
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    PumpReady();
    m_log.Take();
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(PumpReady(), 1);
    EXPECT_EQ(m_log.Take(), (Log{"W:WM_PAINT"}));
    // A hidden window gets no WM_PAINT until shown.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    PumpReady();
    m_log.Take();
    ShowWindow(w, SW_SHOWNA);
    PumpReady();
    Log log = m_log.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "W:WM_PAINT"), 1);
}

TEST_F(UserTest, FiltersAndPeekWithoutRemoving)
{
    HWND a = m_log.Create("A", WS_POPUP, nullptr);
    HWND b = m_log.Create("B", WS_POPUP, nullptr);
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_USER + 1, 2, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 3, 0);
    MSG msg;
    // The filter passes over A's earlier message, and PM_NOREMOVE leaves B's in the queue for the
    // range filter below to take.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // As a window filter, -1 selects messages posted to the thread, which have a null hwnd.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // A message for a window destroyed since is dropped.
    DestroyWindow(a);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, PostingRefusesUnknownThreadsAndARunawayQueue)
{
    EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    int accepted = 0;
    // The bound of 20000 ends the loop if no post is ever refused; the post after the 10000th is
    // expected to fail.
    while (PostMessage(w, WM_USER, 0, 0) && accepted < 20000)
        ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

namespace {

// The UI window answers WM_USER with wParam + 1; WM_USER + 1 runs a nested pump until the worker's
// answer arrives, as a blocking request does.
std::atomic<bool> g_workerDone{false};
std::atomic<bool> g_inPump{false};
DWORD g_handlerThread = 0;

bool AnswerAndPump(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (message == WM_USER) {
        g_handlerThread = GetCurrentThreadId();
        *result = LRESULT(wParam + 1);
        return true;
    }
    if (message == WM_USER + 1) {
        ChangeAndWakeWaiters([] { g_inPump = true; });
        MSG msg;
        // The worker's send is answered inside PeekMessage or inside the wait, so the loop must
        // keep reaching one of them; only g_workerDone ends it.
        while (!g_workerDone) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                WaitHandlingSentMessages([] { return g_workerDone.load(); }, INFINITE);
        }
        *result = 1;
        return true;
    }
    return false;
}

} // namespace

TEST_F(UserTest, CrossThreadSendIsAnsweredInsideANestedPump)
{
    m_log.m_handler = AnswerAndPump;
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    m_log.Take();
    DWORD uiThread = GetCurrentThreadId();
    // The flags outlive a test, and a g_workerDone left true would end the nested pump before the
    // worker had its answer.
    g_workerDone = false;
    LRESULT answer = 0;
    g_handlerThread = 0;
    g_inPump = false;
    std::thread worker([&] {
        // Sends only once the UI thread is inside its nested pump.
        WaitHandlingSentMessages([] { return g_inPump.load(); }, INFINITE);
        answer = SendMessage(w, WM_USER, 41, 0);
        ChangeAndWakeWaiters([] { g_workerDone = true; });
    });
    PostMessage(w, WM_USER + 1, 0, 0);
    PumpReady();  // runs the nested pump, which answers the worker
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(g_handlerThread, uiThread);
    Log log = m_log.Take();
    // The outer message is logged on entry, so it stands before the WM_USER that arrives while it
    // is still being handled.
    EXPECT_EQ(log, (Log{"W:WM_USER+1", "W:WM_USER"}));
}

TEST_F(UserTest, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    // The worker owns a window and sends to the UI window, whose handler sends back to the worker's
    // window: both waits answer the other side.
    m_log.m_handler = [](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (message != WM_USER)
            return false;
        *result = SendMessage(reinterpret_cast<HWND>(lParam), WM_USER, wParam * 2, 0) + 1;
        return true;
    };
    HWND ui = m_log.Create("UI", WS_POPUP, nullptr);
    LRESULT result = 0;
    std::thread worker([&] {
        WNDCLASS wc{};
        // A procedure of its own keeps this window away from the handler above, which would send
        // once more.
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            return m == WM_USER ? LRESULT(w + 100) : DefWindowProc(h, m, w, l);
        };
        wc.lpszClassName = "WorkerWindow";
        RegisterClass(&wc);
        HWND mine = CreateWindowEx(0, "WorkerWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        result = SendMessage(ui, WM_USER, 5, reinterpret_cast<LPARAM>(mine));
        DestroyWindow(mine);
        ChangeAndWakeWaiters([] { g_workerDone = true; });
    });
    g_workerDone = false;
    // Joining at once would block this thread while the worker's SendMessage needs it; the wait
    // answers that send first.
    WaitHandlingSentMessages([] { return g_workerDone.load(); }, INFINITE);
    worker.join();
    // The handler gets 5 and sends 10 to the worker's window, which answers 110; the handler adds
    // 1, giving 111.
    EXPECT_EQ(result, 5 * 2 + 100 + 1);
}

TEST_F(UserTest, GetMessageReturnsFalseForQuitAfterPostedMessages)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(7);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    // FALSE marks the quit, yet msg is still filled in, with the exit code in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(UserTest, WaitHandlingSentMessagesTimesOut)
{
    EXPECT_FALSE(WaitHandlingSentMessages([] { return false; }, 1));
    // A condition that already holds succeeds even with no time to wait.
    EXPECT_TRUE(WaitHandlingSentMessages([] { return true; }, 0));
}

TEST_F(UserTest, WindowsLeftByAnEndedThreadGoWithIt)
{
    HWND left = nullptr;
    std::thread worker([&] {
        left = m_log.Create("L", WS_POPUP, nullptr);
        PostMessage(left, WM_USER, 0, 0);
    });
    // The window belongs to the worker thread, so it is expected to be gone once the thread has
    // ended.
    worker.join();
    EXPECT_FALSE(IsWindow(left));
    EXPECT_FALSE(PostMessage(left, WM_USER, 0, 0));
}
