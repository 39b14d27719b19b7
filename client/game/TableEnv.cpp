/*
 * Holds the process's single table environment and table lock, both built on first use. The lock
 * wraps a critical section and records which threads are blocked on it. On the outermost release
 * it can call a hook, after the section has been left.
 */
#include "client/game/TableEnv.h"

#include <algorithm>
#include <thread>

TableEnv& TheTableEnv()
{
    static TableEnv env;
    return env;
}

int TableMaxSlots()
{
    const int slots = TheTableEnv().maxSlots;
    // Held to 2 to 32: 1 gives 2, and 40 gives 32.
    if (slots < 2)
        return 2;
    return slots > 32 ? 32 : slots;
}

CTableLock& TheTableLock()
{
    static CTableLock lock;
    return lock;
}

void CTableLock::Lock()
{
    if (!TryEnterCriticalSection(&m_lock)) {
        const DWORD self = GetCurrentThreadId();
        {
            // The list has its own mutex, so IsWaiting can answer while another thread holds the
            // table lock.
            std::lock_guard<std::mutex> hold(m_waitersLock);
            m_waiters.push_back(self);
        }
        EnterCriticalSection(&m_lock);
        std::lock_guard<std::mutex> hold(m_waitersLock);
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), self));
    }
    ++m_nDepth;
}

void CTableLock::Unlock()
{
    // Counted before leaving, since afterwards another thread may change the depth.
    const bool released = --m_nDepth == 0;
    LeaveCriticalSection(&m_lock);
    if (released && m_bHooked.load())
        CallReleaseHook();
}

void CTableLock::CallReleaseHook()
{
    // Counted before the hook is taken: SetReleaseHook then waits for this call to end. The hook
    // may wait for another thread, so no lock is held through the call.
    ++m_nHookCalls;
    ReleaseHook hook;
    {
        std::lock_guard<std::mutex> hold(m_hookLock);
        hook = m_releaseHook;
    }
    if (hook)
        hook(GetCurrentThreadId());
    --m_nHookCalls;
}

bool CTableLock::IsWaiting(DWORD threadId) const
{
    std::lock_guard<std::mutex> hold(m_waitersLock);
    return std::find(m_waiters.begin(), m_waiters.end(), threadId) != m_waiters.end();
}

void CTableLock::SetReleaseHook(ReleaseHook hook)
{
    {
        std::lock_guard<std::mutex> hold(m_hookLock);
        m_releaseHook = std::move(hook);
        m_bHooked = bool(m_releaseHook);
    }
    // Must not be called from inside a hook: that call is itself counted, so the wait would never
    // end.
    while (m_nHookCalls.load() != 0)
        std::this_thread::yield();
}
