#pragma once
// Painting: update regions and WM_PAINT, the device contexts of windows, scrolling a window's
// pixels, window shapes and layered windows. Text is code page 936 bytes.
//
// Every top-level window draws into a surface of its own; its child windows draw into the same
// surface, each clipped to where it may be seen in its window. The surfaces are composited onto the
// virtual screen (host/user/screen.h) in z-order.

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "host/gdi/wingdi.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when WM_ERASEBKGND left the background to the painter
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// The update area is a region in client coordinates. WM_PAINT is generated while it is not empty
// (or the frame waits to be painted): parents before their children, lower siblings before upper
// ones. Invalidating a window without WS_CLIPCHILDREN also invalidates its children under the area.
// A WM_PAINT handler that neither validates nor invalidates is validated after it returns.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// Paints the window and its children now when they wait for it.
BOOL UpdateWindow(HWND hwnd);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// rect and region (client coordinates) may both be null for the whole window; hwnd null is every
// top-level window.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Sends WM_NCPAINT when the frame waits to be painted and WM_ERASEBKGND when the update area asks
// for erasing, validates the update area and returns a DC that draws only inside it.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_EXCLUDEUPDATE = 0x00000100;
constexpr DWORD DCX_INTERSECTUPDATE = 0x00000200;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
constexpr DWORD DCX_VALIDATE = 0x00200000;

// A DC of the client area (GetDC) or of the whole window (GetWindowDC). hwnd null is the screen,
// which is composited first so that reading it gives what is shown. A window's DC reads its own
// pixels; where nothing was drawn yet after the window was shown, that is what was on the screen
// beneath it. Windows whose class has CS_OWNDC keep one DC, whose state survives ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// DCX_INTERSECTRGN / DCX_EXCLUDERGN take a region in screen coordinates (the WM_NCPAINT wParam; 1
// stands for the whole window).
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
// Removes the update area from the DC's drawing area; returns the update area's complexity.
int ExcludeUpdateRgn(HDC dc, HWND hwnd);

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
constexpr UINT SW_SMOOTHSCROLL = 0x0010;
// Moves the client pixels inside scroll (null: the client area), keeping to clip, by (dx, dy);
// the uncovered part becomes the update area (SW_INVALIDATE) and is returned in updateRegion /
// updateRect (client coordinates). SW_SCROLLCHILDREN moves the children inside scroll along.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT updateRect, UINT flags);
// ScrollWindowEx with SW_INVALIDATE | SW_ERASE; with no scroll rectangle the children move too.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// The window's shape in window coordinates; the window owns the region afterwards (null removes
// the shape). Input outside the shape passes to what is beneath.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the shape into region; ERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);
int GetWindowRgnBox(HWND hwnd, LPRECT rect);

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
// Layered windows (WS_EX_LAYERED): the window's pixels are blended with a constant alpha and/or
// leave out one colour. Fails for windows without the style.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
// Gives a layered window its picture from source (32 bpp sources keep their premultiplied alpha
// with ULW_ALPHA) and optionally moves and sizes it (position and size may be null). From then on
// the picture is what is shown, until SetLayeredWindowAttributes is called.
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourceOrigin, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);
