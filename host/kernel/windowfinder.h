#pragma once
// Windows of other processes. The program posts notices to windows of the platform's room
// process, which has no counterpart on Linux: by default nothing is found and nothing is sent.
// Tests install a finder that records what the program would have sent.

#include "host/base/handles.h"
#include "host/base/windef.h"

class IWindowFinder {
public:
    virtual ~IWindowFinder() = default;
    // A top-level window of another process by class name and/or title (either may be null).
    virtual HWND FindWindow(LPCSTR className, LPCSTR windowName) = 0;
    // The window a handle value names when another process stored it in shared memory.
    virtual HWND WindowFromValue(DWORD value) = 0;
    virtual BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A copy-data message (code, bytes) sent to the window; its reply.
    virtual LRESULT SendCopyData(HWND window, HWND sender, ULONG_PTR code, const void* data, DWORD size) = 0;
};

// The finder in force (the one that finds nothing unless another is installed).
IWindowFinder& CrossProcessWindows();
// Installs a finder; null restores the default. Returns the previous one.
IWindowFinder* SetCrossProcessWindows(IWindowFinder* finder);
