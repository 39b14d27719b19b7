/*
 * Animates windows by moving them step by step, and wraps a few clipboard, registry and
 * byte-mixing tasks. Both slide functions work out a start and an end point and leave the movement
 * to Slide, which holds the calling thread until the duration has passed. Slide then applies the
 * caller's final rectangle, whatever the end point was.
 */
#include "platform/util/ShellUtil.h"

#include "host/gdi/gdi.h"
#include "host/kernel/clock.h"
#include "host/kernel/registry.h"
#include "host/user/cursor.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"

#include <cstring>

namespace {

constexpr UINT kSlideFlags = 0x2235;  // no size, no z-order, no activation, frame changed, ...
constexpr DWORD kStepMs = 10;

// Moves the window from start to end (its left-top) over the duration, a linear share per step.
void Slide(HWND window, POINT start, POINT end, int duration, const RECT& final)
{
    if (!window)
        return;
    // A negative duration would turn into a huge DWORD in the comparison below and keep the loop
    // running for weeks.
    if (duration < 1)
        duration = 1;
    const DWORD begin = GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps to 0.
        const DWORD elapsed = GetTickCount() - begin;
        if (elapsed >= DWORD(duration))
            break;
        // The position follows the elapsed time, not the number of steps, so slow drawing skips
        // positions without lengthening the slide. From 100 to 500, 250 of 1000 ms give 200. The
        // product is taken in 64 bits so that it cannot overflow.
        const int x = start.x + int((long long)(end.x - start.x) * elapsed / duration);
        const int y = start.y + int((long long)(end.y - start.y) * elapsed / duration);
        SetWindowPos(window, nullptr, x, y, 0, 0, kSlideFlags);
        UpdateWindow(window);
        UpdateWindow(GetDesktopWindow());
        Sleep(kStepMs);
    }
    // The loop leaves before it reaches the end point, so this call is what brings the window to
    // its resting place and size.
    SetWindowPos(window, nullptr, final.left, final.top, final.right - final.left, final.bottom - final.top,
                 0x0014);  // no z-order, no activation
}

}  // namespace

void SlideWindowOut(HWND window, int direction, const RECT& final, int duration)
{
    RECT r{};
    if (!window || !GetWindowRect(window, &r))
        return;
    const SIZE screen = GetScreenSize();
    POINT end{r.left, r.top};
    switch (direction) {
    // Minus the window's width: a window from 100 to 400 ends at -300, just past the left edge.
    case 1: end.x = r.left - r.right; break;
    case 2: end.x = screen.cx; break;
    case 3: end.y = r.top - r.bottom; break;
    default: end.y = screen.cy; break;
    }
    Slide(window, POINT{r.left, r.top}, end, duration, final);
}

void SlideWindowIn(HWND window, int direction, const RECT& final, int duration)
{
    RECT r{};
    if (!window || !GetWindowRect(window, &r))
        return;
    const SIZE screen = GetScreenSize();
    const int w = r.right - r.left, h = r.bottom - r.top;
    POINT start{final.left, final.top};
    POINT end{final.left, final.top};
    // The window slides in until it touches the screen edge, using its present size, and Slide
    // then moves it to the final rectangle. The other axis keeps the final position throughout.
    switch (direction) {
    case 1: start.x = -w; end.x = 0; break;
    case 2: start.x = screen.cx; end.x = screen.cx - w; break;
    case 3: start.y = -h; end.y = 0; break;
    default: start.y = screen.cy; end.y = screen.cy - h; break;
    }
    // Moves the window off the screen before Slide starts its clock.
    SetWindowPos(window, nullptr, start.x, start.y, 0, 0, kSlideFlags);
    Slide(window, start, end, duration, final);
}

HBITMAP GetClipboardBitmap()
{
    if (!OpenClipboard(nullptr))
        return nullptr;
    // The handle still belongs to the clipboard after closing, so the caller must not delete it
    // and should copy the bitmap to keep it.
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    CloseClipboard();
    return bitmap;
}

BOOL SetClipboardBitmap(HBITMAP bitmap)
{
    if (!bitmap || !OpenClipboard(nullptr))
        return FALSE;
    // Emptying comes first, and nothing is stored if it fails. After success the system owns the
    // bitmap; after FALSE it is still the caller's.
    const bool ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return ok ? TRUE : FALSE;
}

BOOL WriteRegDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The result is kept so that the key is closed after a failed write too.
    const LONG result = RegSetValueEx(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

void XorText(char* text, int length, BYTE key)
{
    if (!text)
        return;
    // A byte equal to key turns into 0, so a second pass that should restore the text needs the
    // real length, not a negative one.
    const size_t count = length < 0 ? std::strlen(text) : size_t(length);
    for (size_t i = 0; i < count; ++i)
        text[i] = char(BYTE(text[i]) ^ key);
}
