// Where a message goes: sending (direct call on the window's own thread, queued call with a wait
// from other threads), posting, the order in which a thread's queue hands out messages, and
// dispatching. Timers and paint requests are generated here when nothing else is waiting.

#include "host/kernel/clock.h"
#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/hostwait.h"
#include "host/user/internal.h"

#include <condition_variable>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

void PollBackend()
{
    if (IUserBackend* backend = GetUserBackend())
        backend->PollInput();
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, GetTickCount(), WM().m_cursor};
}

struct CFilter {
    HWND hwnd;
    UINT first;
    UINT last;

    // A window filter takes the window's descendants too: a modal loop pumping for a dialog
    // delivers its controls' input and painting. The user lock must be held.
    bool Window(HWND target) const
    {
        if (hwnd == reinterpret_cast<HWND>(LONG_PTR(-1)))
            return target == nullptr;
        return !hwnd || target == hwnd || (target && WM().IsDescendant(hwnd, target));
    }
    bool Number(UINT message) const { return (first == 0 && last == 0) || (message >= first && message <= last); }
    bool Accepts(const MSG& msg) const { return msg.message == WM_QUIT || (Window(msg.hwnd) && Number(msg.message)); }
};

// Runs one message another thread sent to this one, with the lock released during the call.
void HandleOneSent(Lock& lock, CThreadQueue& queue)
{
    std::shared_ptr<CSentMessage> sent = queue.m_inbox.front();
    queue.m_inbox.pop_front();
    CWindowRecord* rec = WM().FindAlive(sent->msg.hwnd);
    WNDPROC proc = rec ? rec->proc : nullptr;
    if (rec && sent->msg.hwnd != WM().DesktopHandle())
        USER_CHECK_OWNER("HandleOneSent", sent->msg.hwnd, rec->threadId);
    lock.unlock();
    LRESULT result = proc ? proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam) : 0;
    lock.lock();
    sent->result = result;
    sent->done = true;
    if (sent->sender)
        sent->sender->Signal().notify_all();
}

void HandleSentMessages(Lock& lock, CThreadQueue& queue)
{
    while (!queue.m_inbox.empty())
        HandleOneSent(lock, queue);
}

// The key state that GetKeyState reports follows the input messages as the thread takes them.
void TrackKeyState(const MSG& msg)
{
    BYTE* keys = WM().m_syncKeys;
    auto set = [keys](UINT vk, bool down) {
        if (down && !(keys[vk] & 0x80))
            keys[vk] ^= 0x01;
        keys[vk] = BYTE((keys[vk] & 0x01) | (down ? 0x80 : 0));
    };
    switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: set(UINT(msg.wParam & 0xFF), true); break;
    case WM_KEYUP: case WM_SYSKEYUP: set(UINT(msg.wParam & 0xFF), false); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
    }
}

bool TakeFrom(std::deque<MSG>& list, const CFilter& filter, bool remove, MSG* out)
{
    for (auto it = list.begin(); it != list.end();) {
        // Messages for windows destroyed since they were posted are dropped (input still counts
        // for the key state).
        if (it->hwnd && !WM().FindAlive(it->hwnd)) {
            TrackKeyState(*it);
            it = list.erase(it);
            continue;
        }
        if (!filter.Accepts(*it)) {
            ++it;
            continue;
        }
        *out = *it;
        if (remove) {
            list.erase(it);
            TrackKeyState(*out);
        }
        return true;
    }
    return false;
}

// Posted messages first, then input.
bool TakePosted(CThreadQueue& queue, const CFilter& filter, bool remove, MSG* out)
{
    return TakeFrom(queue.m_posted, filter, remove, out) || TakeFrom(queue.m_input, filter, remove, out);
}

bool TakeQuit(CThreadQueue& queue, bool remove, MSG* out)
{
    if (!queue.m_quit)
        return false;
    *out = MakeMsg(nullptr, WM_QUIT, WPARAM(queue.m_quitCode), 0);
    if (remove)
        queue.m_quit = false;
    return true;
}

bool TakeTimer(CThreadQueue& queue, const CFilter& filter, bool remove, MSG* out)
{
    if (!filter.Number(WM_TIMER))
        return false;
    ULONGLONG now = GetTickCount64();
    const CTimer* timer = queue.m_timers.Due(now, [&](HWND hwnd) { return filter.Window(hwnd); });
    if (!timer)
        return false;
    *out = MakeMsg(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
    if (remove)
        queue.m_timers.Restart(timer->hwnd, timer->id, now);
    return true;
}

bool TakePaint(CThreadQueue& queue, const CFilter& filter, MSG* out)
{
    if (!filter.Number(WM_PAINT))
        return false;
    HWND hwnd = WM().NextToPaint(queue.ThreadId(), [&](HWND candidate) { return filter.Window(candidate); }, true);
    if (!hwnd)
        return false;
    *out = MakeMsg(hwnd, WM_PAINT, 0, 0);
    return true;
}

// The next message for the calling thread, in priority order: sent, posted (input among them), the
// quit request, WM_PAINT, and WM_TIMER last, so a busy timer never keeps a window from painting.
bool NextMessage(Lock& lock, CThreadQueue& queue, const CFilter& filter, bool remove, MSG* out)
{
    HandleSentMessages(lock, queue);
    return TakePosted(queue, filter, remove, out) || TakeQuit(queue, remove, out) ||
           TakePaint(queue, filter, out) || TakeTimer(queue, filter, remove, out);
}

void WaitRealMilliseconds(Lock& lock, CThreadQueue& queue, ULONGLONG ms)
{
    // <condition_variable> brings the duration type; <chrono> itself is not used.
    queue.Signal().wait_for(lock, std::chrono::milliseconds(ms));
}

// Blocks until something may have arrived: a post, a send, a due timer the filter lets through, or
// the backend's poll.
void WaitForWork(Lock& lock, CThreadQueue& queue, const CFilter& filter)
{
    if (!queue.m_inbox.empty())
        return;
    IUserBackend* backend = GetUserBackend();
    DWORD poll = backend ? backend->PollInterval() : INFINITE;
    ULONGLONG due = 0;
    bool timer = filter.Number(WM_TIMER) &&
                 queue.m_timers.NextDue(&due, [&](HWND hwnd) { return filter.Window(hwnd); });
    ULONGLONG now = GetTickCount64();
    if (timer && due <= now)
        return;
    if (timer && IsHostClockReplaced()) {
        // A replaced clock moves only when told: sleeping on it steps it to the next due timer.
        lock.unlock();
        Sleep(DWORD(due - now));
        lock.lock();
        return;
    }
    if (!timer && poll == INFINITE) {
        queue.Signal().wait(lock);
        return;
    }
    ULONGLONG wait = timer ? due - now : poll;
    if (poll != INFINITE && poll < wait)
        wait = poll;
    WaitRealMilliseconds(lock, queue, wait);
}

BOOL Enqueue(std::deque<MSG>& list, CThreadQueue& queue, const MSG& msg)
{
    if (list.size() >= CThreadQueue::kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    list.push_back(msg);
    queue.Signal().notify_all();
    return TRUE;
}

BOOL Enqueue(CThreadQueue& queue, const MSG& msg)
{
    return Enqueue(queue.m_posted, queue, msg);
}

LRESULT SendToOtherThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD threadId)
{
    Lock lock(WM().Lock());
    CThreadQueue* target = WM().QueueOf(threadId);
    if (!target)
        return 0;
    CThreadQueue& self = WM().CurrentQueue();
    auto sent = std::make_shared<CSentMessage>();
    sent->msg = MakeMsg(hwnd, message, wParam, lParam);
    sent->sender = &self;
    target->m_inbox.push_back(sent);
    target->Signal().notify_all();
    // While waiting, answer what others send to this thread, so two senders cannot deadlock.
    while (!sent->done) {
        if (!self.m_inbox.empty())
            HandleOneSent(lock, self);
        else
            self.Signal().wait(lock);
    }
    return sent->result;
}

LRESULT Broadcast(UINT message, WPARAM wParam, LPARAM lParam, bool post)
{
    std::vector<HWND> windows;
    {
        Lock lock(WM().Lock());
        windows = WM().TopLevel();
    }
    for (HWND hwnd : windows) {
        if (post)
            PostMessage(hwnd, message, wParam, lParam);
        else
            SendMessage(hwnd, message, wParam, lParam);
    }
    return post ? TRUE : 0;
}

// The paint request stays until validated; a handler that left it untouched is validated here.
// BeginPaint paints the frame; a frame still waiting after a handler that never called it is
// painted afterwards.
LRESULT CallPaint(WNDPROC proc, HWND hwnd, const MSG& msg)
{
    unsigned generation = 0;
    {
        Lock lock(WM().Lock());
        if (CWindowRecord* rec = WM().FindAlive(hwnd)) {
            generation = rec->paintGeneration;
            rec->paintedAt = ++WM().m_paintTurn;
        }
    }
    LRESULT result = proc(hwnd, msg.message, msg.wParam, msg.lParam);
    PaintFrameIfPending(hwnd);
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (rec)
        rec->internalPaint = false;  // asked once, answered once
    if (rec && rec->needsPaint && rec->paintGeneration == generation) {
        rec->needsPaint = false;
        rec->erase = false;
        rec->update.SetEmpty();
        ++rec->paintGeneration;
    }
    return result;
}

} // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST)
        return Broadcast(message, wParam, lParam, false);
    WNDPROC proc = nullptr;
    DWORD threadId = 0;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        proc = rec->proc;
        threadId = hwnd == WM().DesktopHandle() ? GetCurrentThreadId() : rec->threadId;
    }
    if (threadId == GetCurrentThreadId())
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    USER_CHECK_UNLOCKED("SendMessage");
    return SendToOtherThread(hwnd, message, wParam, lParam, threadId);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST)
        return BOOL(Broadcast(message, wParam, lParam, true));
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CThreadQueue* queue = WM().QueueOf(rec->threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return Enqueue(*queue, MakeMsg(hwnd, message, wParam, lParam));
}

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CThreadQueue* queue = rec ? WM().QueueOf(rec->threadId) : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Enqueue(queue->m_input, *queue, MakeMsg(hwnd, message, wParam, lParam));
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    Lock lock(WM().Lock());
    if (threadId == GetCurrentThreadId())
        WM().CurrentQueue();
    CThreadQueue* queue = WM().QueueOf(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return Enqueue(*queue, MakeMsg(nullptr, message, wParam, lParam));
}

void PostQuitMessage(int exitCode)
{
    Lock lock(WM().Lock());
    CThreadQueue& queue = WM().CurrentQueue();
    queue.m_quit = true;
    queue.m_quitCode = exitCode;
    queue.Signal().notify_all();
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    PollBackend();
    Lock lock(WM().Lock());
    CThreadQueue& queue = WM().CurrentQueue();
    // Without a place to put it the call fails, but a removal still takes the message away.
    MSG dropped;
    bool taken = NextMessage(lock, queue, CFilter{hwnd, first, last}, (remove & PM_REMOVE) != 0, msg ? msg : &dropped);
    return taken && msg ? TRUE : FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    CFilter filter{hwnd, first, last};
    for (;;) {
        PollBackend();
        Lock lock(WM().Lock());
        CThreadQueue& queue = WM().CurrentQueue();
        if (NextMessage(lock, queue, filter, true, msg))
            return msg->message != WM_QUIT;
        WaitForWork(lock, queue, filter);
    }
}

BOOL WaitMessage()
{
    PollBackend();
    Lock lock(WM().Lock());
    CThreadQueue& queue = WM().CurrentQueue();
    MSG msg;
    CFilter all{nullptr, 0, 0};
    if (!NextMessage(lock, queue, all, false, &msg))
        WaitForWork(lock, queue, all);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    WNDPROC proc = nullptr;
    {
        Lock lock(WM().Lock());
        if (msg->message == WM_TIMER && msg->lParam) {
            // The procedure is taken from the live timer, never from the message: a killed timer
            // calls nothing.
            const CTimer* timer = WM().CurrentQueue().m_timers.Find(msg->hwnd, UINT_PTR(msg->wParam));
            TIMERPROC timerProc = timer ? timer->proc : nullptr;
            lock.unlock();
            USER_CHECK_WINDOW_THREAD("DispatchMessage(WM_TIMER)", msg->hwnd);
            if (timerProc)
                timerProc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
            return 0;
        }
        CWindowRecord* rec = msg->hwnd ? WM().FindAlive(msg->hwnd) : nullptr;
        if (!rec || rec->threadId != GetCurrentThreadId())
            return 0;
        proc = rec->proc;
    }
    if (!proc)
        return 0;
    if (msg->message == WM_PAINT)
        return CallPaint(proc, msg->hwnd, *msg);
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ||
                      msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    if (msg->message == WM_KEYDOWN) {
        int ch = 0;
        switch (msg->wParam) {
        case VK_RETURN: ch = '\r'; break;
        case VK_BACK: ch = '\b'; break;
        case VK_TAB: ch = '\t'; break;
        case VK_ESCAPE: ch = 0x1B; break;
        default: break;
        }
        if (ch)
            PostMessage(msg->hwnd, WM_CHAR, WPARAM(ch), msg->lParam & 0x3FFFFFFF);
    }
    return keyMessage ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    USER_CHECK_WINDOW_THREAD("CallWindowProc", hwnd);
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

namespace {

// Whose timers a call works on: a window's timers live in its own thread's queue, whichever thread
// of the process asks; thread timers in the caller's. Null (last error set) for a dead window.
CThreadQueue* TimerQueue(HWND hwnd)
{
    if (!hwnd)
        return &WM().CurrentQueue();
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CThreadQueue* queue = rec ? WM().QueueOf(rec->threadId) : nullptr;
    if (!queue)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return queue;
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    Lock lock(WM().Lock());
    CThreadQueue* queue = TimerQueue(hwnd);
    if (!queue)
        return 0;
    UINT_PTR result = queue->m_timers.Set(hwnd, id, elapse, proc, GetTickCount64());
    queue->Signal().notify_all();
    // A window timer answers TRUE-like: its id, or 1 for id 0.
    return hwnd && result == 0 ? 1 : result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    Lock lock(WM().Lock());
    CThreadQueue* queue = TimerQueue(hwnd);
    return queue && queue->m_timers.Kill(hwnd, id) ? TRUE : FALSE;
}

BOOL WaitHandlingSentMessages(const std::function<bool()>& ready, DWORD timeoutMs)
{
    ULONGLONG start = SystemClock().TickCount();
    Lock lock(WM().Lock());
    CThreadQueue& queue = WM().CurrentQueue();
    for (;;) {
        HandleSentMessages(lock, queue);
        if (ready())
            return TRUE;
        ULONGLONG passed = SystemClock().TickCount() - start;
        if (timeoutMs != INFINITE && passed >= timeoutMs)
            return FALSE;
        if (timeoutMs == INFINITE)
            queue.Signal().wait(lock);
        else
            WaitRealMilliseconds(lock, queue, timeoutMs - passed);
    }
}

BOOL WaitForThreadMessage(DWORD realMs)
{
    PollBackend();
    Lock lock(WM().Lock());
    CThreadQueue& queue = WM().CurrentQueue();
    CFilter all{nullptr, 0, 0};
    MSG msg;
    if (NextMessage(lock, queue, all, false, &msg))
        return TRUE;
    WaitRealMilliseconds(lock, queue, realMs);
    return NextMessage(lock, queue, all, false, &msg) ? TRUE : FALSE;
}

void ChangeAndWakeWaiters(const std::function<void()>& change)
{
    Lock lock(WM().Lock());
    change();
    for (auto& [id, queue] : WM().Queues())
        queue->Signal().notify_all();
}

BOOL NextTimerDue(ULONGLONG* tick)
{
    if (!tick)
        return FALSE;
    Lock lock(WM().Lock());
    return WM().CurrentQueue().m_timers.NextDue(tick) ? TRUE : FALSE;
}
