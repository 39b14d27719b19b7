#pragma once
// The user lock and the window manager's thread rules.
//
// The lock guards every window, class, queue and the input state. Rules: window procedures, hooks
// and timer procedures run with the lock free (they call back into the window manager); state is
// read and changed with it held. A window belongs to the thread that made it: its procedure, its
// timers and its drawing run on that thread; other threads reach it by SendMessage (answered by
// the owner) or PostMessage.
//
// Debug builds (and every sanitizer build) check these rules and abort with a line naming the
// call, the window and the threads; release builds check nothing and pay nothing.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <mutex>

#ifndef TORVA_USER_CHECKS
#ifdef NDEBUG
#define TORVA_USER_CHECKS 0
#else
#define TORVA_USER_CHECKS 1
#endif
#endif

class CUserLock {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex m_mutex;
};

// A rule was broken: writes the line to standard error and aborts.
[[noreturn]] void UserRuleBroken(const char* where, const char* format, ...);
// where: the class and method that checks, e.g. "CWindowManager::Find".
void UserCheckLocked(const char* where);
void UserCheckUnlocked(const char* where);
// The calling thread must be owner, the thread of hwnd (lock held or not: no lookup).
void UserCheckOwner(const char* where, HWND hwnd, DWORD owner);
// The same when only the handle is known; takes the lock to find the owner, so call it with the lock
// free. Unknown windows and the desktop (any thread may use it) pass.
void UserCheckWindowThread(const char* where, HWND hwnd);

#if TORVA_USER_CHECKS
#define USER_CHECK_LOCKED(where) UserCheckLocked(where)
#define USER_CHECK_UNLOCKED(where) UserCheckUnlocked(where)
#define USER_CHECK_OWNER(where, hwnd, owner) UserCheckOwner(where, hwnd, owner)
#define USER_CHECK_WINDOW_THREAD(where, hwnd) UserCheckWindowThread(where, hwnd)
#else
#define USER_CHECK_LOCKED(where) ((void)0)
#define USER_CHECK_UNLOCKED(where) ((void)0)
#define USER_CHECK_OWNER(where, hwnd, owner) ((void)0)
#define USER_CHECK_WINDOW_THREAD(where, hwnd) ((void)0)
#endif
