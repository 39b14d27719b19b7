/*
 * Implements an event with a mutex and condition variable, and a scope lock that remembers whether
 * it holds its object. A waiter in CEvent::Lock wakes when the flag is set or the pulse count
 * moves on.
 */
#include "host/afx/SyncObjects.h"

// The first argument is the initial set state. The name and attributes are ignored, so equal names
// do not share an event.
CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR, void*)
    : m_set(bInitiallyOwn != FALSE), m_manualReset(bManualReset != FALSE)
{
}

BOOL CEvent::SetEvent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = false;
    return TRUE;
}

BOOL CEvent::PulseEvent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The flag ends up reset, so the changed count is what tells waiters about the pulse.
    ++m_pulses;
    m_set = false;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    return TRUE;
}

BOOL CEvent::IsSet()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_set ? TRUE : FALSE;
}

BOOL CEvent::Lock(DWORD dwTimeout)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Remembered at entry, so an earlier pulse does not release this wait.
    unsigned pulses = m_pulses;
    auto signalled = [&] { return m_set || m_pulses != pulses; };
    bool got = true;
    if (dwTimeout == INFINITE)
        m_changed.wait(lock, signalled);
    else
        // <condition_variable> brings the duration type; <chrono> itself is not used.
        got = m_changed.wait_for(lock, std::chrono::milliseconds(dwTimeout), signalled);
    // An auto-reset event is used up by the waiter it lets through.
    if (got && m_set && !m_manualReset)
        m_set = false;
    return got ? TRUE : FALSE;
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeout)
{
    // A lock already held is not taken twice, so one Unlock balances it.
    if (!m_pObject || m_bAcquired)
        return m_bAcquired;
    m_bAcquired = m_pObject->Lock(dwTimeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_pObject && m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
