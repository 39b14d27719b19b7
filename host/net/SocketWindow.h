#pragma once
// The hidden window each thread with asynchronous sockets gets, and the table from poller
// registrations to socket objects that its procedure dispatches through.

#include "host/base/handles.h"
#include "host/base/windef.h"

class CAsyncSocket;

// The message the poller posts to a socket window (wParam: registration, lParam: event and error).
constexpr UINT WM_SOCKET_NOTIFY = 0x0373;

// The calling thread's socket window, made on first use; null when it cannot be made.
HWND GetThreadSocketWindow();
void AddNotifyTarget(UINT_PTR id, CAsyncSocket* socket);
void RemoveNotifyTarget(UINT_PTR id);
