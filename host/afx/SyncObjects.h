#pragma once
// The framework's synchronisation objects: critical section, event, and a lock for a scope.

#include "host/afx/Object.h"
#include "host/kernel/sync.h"
#include "host/user/winuser.h"

#include <condition_variable>
#include <mutex>

class CSyncObject : public CObject {
public:
    virtual BOOL Lock(DWORD dwTimeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

// Re-entrant for the thread that holds it.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { DeleteCriticalSection(&m_sect); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock() { EnterCriticalSection(&m_sect); return TRUE; }
    // The time-out is not supported by a critical section: any value waits until it is free.
    BOOL Lock(DWORD) override { return Lock(); }
    BOOL Unlock() override { LeaveCriticalSection(&m_sect); return TRUE; }
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Manual-reset events stay set until ResetEvent; auto-reset ones let one waiter through and
// reset. Waits count real milliseconds: they wait for another thread, not for the program's clock.
class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                    void* lpsaAttribute = nullptr);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent();
    BOOL ResetEvent();
    // Lets the waiting threads go (one for auto-reset) and leaves the event reset.
    BOOL PulseEvent();
    // TRUE when the event was set within the time (INFINITE: no limit).
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    BOOL Unlock() override { return TRUE; }
    BOOL IsSet();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set;           // guarded by m_lock
    unsigned m_pulses = 0;  // guarded by m_lock; counts PulseEvent calls
    bool m_manualReset;
};

// Holds a synchronisation object for a scope.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
