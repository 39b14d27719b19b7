#pragma once
// Waits that keep a thread answering messages other threads send to it, so that two threads
// waiting for each other through SendMessage cannot deadlock.

#include "host/user/winuser.h"

#include <functional>

// Waits until ready() is true, handling messages sent to the calling thread meanwhile. ready() is
// called under the window manager's lock and must only read state. FALSE when timeoutMs (real
// milliseconds, INFINITE for none) passed first.
BOOL WaitHandlingSentMessages(const std::function<bool()>& ready, DWORD timeoutMs);
// Runs change() under the window manager's lock and wakes every thread waiting for messages or in
// WaitHandlingSentMessages, so they look at their state again.
void ChangeAndWakeWaiters(const std::function<void()>& change);
// Waits until the calling thread has something to take (a posted message, a quit request, a due
// timer or a window to paint), handling messages sent to it meanwhile; gives up after realMs real
// milliseconds. Never moves a replaced clock. TRUE when something is there.
BOOL WaitForThreadMessage(DWORD realMs);
// The tick (host clock) at which the calling thread's earliest timer falls due; FALSE when the
// thread has no timer.
BOOL NextTimerDue(ULONGLONG* tick);
