/*
 * Keeps one atomic pointer to the finder in use, which starts at a do-nothing object and is never
 * null, so callers can use the reference without a check.
 */
#include "host/kernel/windowfinder.h"

#include <atomic>

namespace {

class CNoWindows final : public IWindowFinder {
public:
    HWND FindWindow(LPCSTR, LPCSTR) override { return nullptr; }
    HWND WindowFromValue(DWORD) override { return nullptr; }
    BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) override { return FALSE; }
    LRESULT SendCopyData(HWND, HWND, ULONG_PTR, const void*, DWORD) override { return 0; }
};

CNoWindows g_none;
std::atomic<IWindowFinder*> g_finder{&g_none};

} // namespace

IWindowFinder& CrossProcessWindows()
{
    return *g_finder.load();
}

IWindowFinder* SetCrossProcessWindows(IWindowFinder* finder)
{
    IWindowFinder* previous = g_finder.exchange(finder ? finder : &g_none);
    // The default is reported as null, so passing the result back in restores it.
    return previous == &g_none ? nullptr : previous;
}
