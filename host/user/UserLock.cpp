/*
 * Wraps the mutex that guards the window manager and, in checking builds, notes per thread whether
 * it is held. The lock methods keep that flag, the UserCheck functions read it, and a broken rule
 * ends in UserRuleBroken, which prints a line and aborts. The flag is kept only with
 * TORVA_USER_CHECKS on, so the checks have to be reached through the USER_CHECK_ macros, which
 * otherwise expand to nothing.
 */
#include "host/user/UserLock.h"

#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// There is one user lock in the process, so one flag per thread tells whether it holds it.
thread_local bool t_holdsUserLock = false;

} // namespace

void CUserLock::lock()
{
#if TORVA_USER_CHECKS
    // Taking it again would hang the thread for good: say where instead.
    if (t_holdsUserLock)
        UserRuleBroken("CUserLock::lock", "the user lock is taken again by thread %lu, which holds it already",
                       (unsigned long)GetCurrentThreadId());
#endif
    m_mutex.lock();
#if TORVA_USER_CHECKS
    t_holdsUserLock = true;
#endif
}

void CUserLock::unlock()
{
#if TORVA_USER_CHECKS
    if (!t_holdsUserLock)
        UserRuleBroken("CUserLock::unlock", "thread %lu lets go of the user lock without holding it",
                       (unsigned long)GetCurrentThreadId());
    t_holdsUserLock = false;
#endif
    m_mutex.unlock();
}

bool CUserLock::try_lock()
{
    if (!m_mutex.try_lock())
        return false;
#if TORVA_USER_CHECKS
    // Set only once the mutex is really taken; a failed try leaves the flag as it was.
    t_holdsUserLock = true;
#endif
    return true;
}

void UserRuleBroken(const char* where, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 511 characters.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fprintf(stderr, "【%s】%s\n", where, text);
    std::fflush(stderr);
    std::abort();
}

void UserCheckLocked(const char* where)
{
    if (!t_holdsUserLock)
        UserRuleBroken(where, "needs the user lock, but thread %lu does not hold it",
                       (unsigned long)GetCurrentThreadId());
}

void UserCheckUnlocked(const char* where)
{
    if (t_holdsUserLock)
        UserRuleBroken(where, "must run with the user lock free, but thread %lu holds it",
                       (unsigned long)GetCurrentThreadId());
}

void UserCheckOwner(const char* where, HWND hwnd, DWORD owner)
{
    DWORD caller = GetCurrentThreadId();
    // An owner of 0 stands for an unknown window or the desktop, and passes on any thread.
    if (owner != 0 && owner != caller)
        UserRuleBroken(where, "window %p belongs to thread %lu but is used on thread %lu", (void*)hwnd,
                       (unsigned long)owner, (unsigned long)caller);
}

void UserCheckWindowThread(const char* where, HWND hwnd)
{
    // Checked first, because the lookup below takes the lock itself and would hang a thread that
    // already holds it.
    UserCheckUnlocked(where);
    if (!hwnd)
        return;
    DWORD owner = 0;
    {
        CWindowManager& wm = CWindowManager::Instance();
        std::unique_lock<CUserLock> lock(wm.Lock());
        CWindowRecord* rec = hwnd == wm.DesktopHandle() ? nullptr : wm.Find(hwnd);
        // The id is copied out under the lock, as the record may be gone once it is released.
        owner = rec ? rec->threadId : 0;
    }
    UserCheckOwner(where, hwnd, owner);
}
