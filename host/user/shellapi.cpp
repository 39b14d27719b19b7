// The declared task bar and the application-bar query.

#include "host/user/shellapi.h"

#include "host/user/backend.h"

#include <mutex>

namespace {

// The default state means no task bar; clearing puts it back.
struct Taskbar {
    bool present = false;
    UINT edge = ABE_BOTTOM;
    RECT rect{0, 0, 0, 0};
};

// Guards g_taskbar: a backend may declare it from its own thread.
std::mutex g_taskbarLock;
Taskbar g_taskbar;

}  // namespace

BOOL HostSetTaskbar(UINT edge, const RECT& rect)
{
    // The edge values run from 0 to ABE_BOTTOM and UINT has no negatives, so one comparison
    // catches every unknown edge.
    if (edge > ABE_BOTTOM)
        return FALSE;
    std::lock_guard<std::mutex> lock(g_taskbarLock);
    g_taskbar = Taskbar{true, edge, rect};
    return TRUE;
}

void HostClearTaskbar()
{
    std::lock_guard<std::mutex> lock(g_taskbarLock);
    g_taskbar = Taskbar{};
}

UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data)
{
    // A record larger than APPBARDATA is accepted, a shorter one is not, since the fields written
    // below might lie outside it.
    if (message != ABM_GETTASKBARPOS || !data || data->cbSize < sizeof(APPBARDATA))
        return FALSE;
    std::lock_guard<std::mutex> lock(g_taskbarLock);
    if (!g_taskbar.present)
        return FALSE;
    data->uEdge = g_taskbar.edge;
    data->rc = g_taskbar.rect;
    return TRUE;
}

RECT HostWorkArea()
{
    // Queried before the lock is taken, so g_taskbarLock is not held during the call.
    const SIZE screen = ScreenSize();
    RECT work{0, 0, screen.cx, screen.cy};
    std::lock_guard<std::mutex> lock(g_taskbarLock);
    if (!g_taskbar.present)
        return work;
    const RECT& bar = g_taskbar.rect;
    // The bar's inner side becomes the work area's edge: on an 800 by 600 screen, a bottom bar
    // starting at 570 leaves {0, 0, 800, 570}.
    switch (g_taskbar.edge) {
    case ABE_LEFT: work.left = bar.right; break;
    case ABE_RIGHT: work.right = bar.left; break;
    case ABE_TOP: work.top = bar.bottom; break;
    default: work.bottom = bar.top; break;
    }
    return work;
}
