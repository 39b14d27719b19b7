/*
 * Lets the framework tests read and empty a shared trace, pump messages without blocking, and
 * start each test with no leftover windows.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/kernel/sync.h"

Trace g_trace;

Trace TakeTrace()
{
    Trace out;
    out.swap(g_trace);
    return out;
}

int PumpReady()
{
    int count = 0;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // The quit message is only peeked, so it stays queued and uncounted.
        if (msg.message == WM_QUIT)
            break;
        if (!AfxPumpMessage())
            break;
        ++count;
    }
    return count;
}

namespace {

BOOL Collect(HWND hwnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

} // namespace

void AfxTest::TearDown()
{
    // Handles are gathered first, so no window is destroyed during the enumeration.
    std::vector<HWND> windows;
    ::EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        ::DestroyWindow(hwnd);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    CWnd::DeleteTempMap();
}
