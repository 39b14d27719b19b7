#pragma once
// Critical sections (re-entrant for the owning thread) and the process and thread ids.

#include "host/base/windef.h"

#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

// Holds a critical section for a scope, also when an exception passes.
class CSectionLock {
public:
    explicit CSectionLock(LPCRITICAL_SECTION section) : m_section(section) { EnterCriticalSection(section); }
    ~CSectionLock() { LeaveCriticalSection(m_section); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    LPCRITICAL_SECTION m_section;
};
