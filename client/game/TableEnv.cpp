#include "client/game/TableEnv.h"

#include <algorithm>

TableEnv& TheTableEnv()
{
    static TableEnv env;
    return env;
}

int TableMaxSlots()
{
    const int slots = TheTableEnv().maxSlots;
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
            std::lock_guard<std::mutex> hold(m_hooksLock);
            m_waiters.push_back(self);
        }
        EnterCriticalSection(&m_lock);
        std::lock_guard<std::mutex> hold(m_hooksLock);
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), self));
    }
    ++m_nDepth;
}

void CTableLock::Unlock()
{
    const bool released = --m_nDepth == 0;
    LeaveCriticalSection(&m_lock);
    if (!released || !m_bHooked.load())
        return;
    ReleaseHook hook;
    {
        std::lock_guard<std::mutex> hold(m_hooksLock);
        hook = m_releaseHook;
    }
    if (hook)
        hook(GetCurrentThreadId());
}

bool CTableLock::IsWaiting(DWORD threadId) const
{
    std::lock_guard<std::mutex> hold(m_hooksLock);
    return std::find(m_waiters.begin(), m_waiters.end(), threadId) != m_waiters.end();
}

void CTableLock::SetReleaseHook(ReleaseHook hook)
{
    std::lock_guard<std::mutex> hold(m_hooksLock);
    m_releaseHook = std::move(hook);
    m_bHooked = bool(m_releaseHook);
}
