#include "host/kernel/sync.h"

#include <sys/syscall.h>
#include <unistd.h>

// The mutex is constructed with the object, so initialising and deleting have nothing to do;
// they stay so the calling code keeps its shape.
void InitializeCriticalSection(LPCRITICAL_SECTION) {}
void DeleteCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.unlock();
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

DWORD GetCurrentThreadId()
{
    return DWORD(syscall(SYS_gettid));
}
