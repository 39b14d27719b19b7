/*
 * Paints test windows in one colour kept in their user data, notes chosen messages in a watched
 * log, and reads pixels back from the composed screen or from a window.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/gdi/gdi.h"
#include "host/user/screen.h"

namespace {

CMessageLog* g_watch = nullptr;
// A mark above the 32 bits of a COLORREF, so that black, which is 0, differs from a window with no
// colour set.
constexpr LONG_PTR kPainted = LONG_PTR(1) << 32;

} // namespace

void PaintSolid(HWND hwnd, COLORREF color)
{
    SetWindowLongPtr(hwnd, GWLP_USERDATA, kPainted | LONG_PTR(color));
}

void WatchPainting(CMessageLog* log)
{
    g_watch = log;
}

bool SolidPainter(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    const char* name = message == WM_ERASEBKGND ? ":WM_ERASEBKGND"
                       : message == WM_NCPAINT  ? ":WM_NCPAINT"
                       : message == WM_MOUSEHOVER ? ":WM_MOUSEHOVER"
                                                  : nullptr;
    if (g_watch && name)
        g_watch->Note(g_watch->NameOf(hwnd) + name);
    LONG_PTR color = GetWindowLongPtr(hwnd, GWLP_USERDATA);
    // Other messages, and windows without a colour, go on to the default handling.
    if (message != WM_PAINT || !(color & kPainted))
        return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(COLORREF(color & 0xFFFFFF));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    *result = 0;
    return true;
}

COLORREF ScreenPixel(int x, int y)
{
    // Composed anew first, or the pixel could predate the latest painting.
    ComposeScreen(nullptr);
    const CSurface* screen = ScreenPixels();
    return screen->ColorFromNative(screen->GetNative(x, y));
}

COLORREF ClientPixel(HWND hwnd, int x, int y)
{
    HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return color;
}
