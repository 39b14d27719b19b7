// The screen: its size from the display backend, and the fixed sizes of the window parts.

#include "host/user/backend.h"
#include "host/user/winuser.h"

#include <atomic>

namespace {

std::atomic<IUserBackend*> g_backend{nullptr};

struct CMetric {
    int index;
    int value;
};

// Sizes at 96 dots per inch.
constexpr CMetric kMetrics[] = {
    {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 19}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 16}, {SM_CXHTHUMB, 16}, {SM_CXICON, 32},
    {SM_CYICON, 32}, {SM_CXCURSOR, 32}, {SM_CYCURSOR, 32}, {SM_CYMENU, 19}, {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16}, {SM_CXMIN, 112}, {SM_CYMIN, 27}, {SM_CXSIZE, 18}, {SM_CYSIZE, 18},
    {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27}, {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2}, {SM_CYEDGE, 2}, {SM_CXSMICON, 16}, {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15}, {SM_CXDRAG, 4}, {SM_CYDRAG, 4}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
    {SM_MOUSEWHEELPRESENT, 1}, {SM_XVIRTUALSCREEN, 0}, {SM_YVIRTUALSCREEN, 0}, {SM_CMONITORS, 1},
};

} // namespace

IUserBackend* SetUserBackend(IUserBackend* backend)
{
    return g_backend.exchange(backend);
}

IUserBackend* GetUserBackend()
{
    return g_backend.load();
}

SIZE ScreenSize()
{
    IUserBackend* backend = GetUserBackend();
    return backend ? backend->ScreenSize() : kDefaultScreen;
}

int GetSystemMetrics(int index)
{
    SIZE screen = ScreenSize();
    switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXFULLSCREEN: case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED: return screen.cy;
    case SM_CYFULLSCREEN: return screen.cy - GetSystemMetrics(SM_CYCAPTION);
    default: break;
    }
    for (const CMetric& metric : kMetrics) {
        if (metric.index == index)
            return metric.value;
    }
    return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID data, UINT)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    case SPI_GETWORKAREA: {
        SIZE screen = ScreenSize();
        *static_cast<RECT*>(data) = RECT{0, 0, screen.cx, screen.cy};
        return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(data) = 3; return TRUE;
    default: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
