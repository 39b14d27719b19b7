#pragma once
// Window animations, clipboard bitmaps and small shell, display and registry services.

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "platform/settings/WindowHelpers.h"

// Slides a window off the screen or onto it over duration milliseconds (below 1 counts as 1),
// then puts it at the final rectangle. Direction 1 left, 2 right, 3 up, other down.
void SlideWindowOut(HWND window, int direction, const RECT& final, int duration);
void SlideWindowIn(HWND window, int direction, const RECT& final, int duration);

// The bitmap (CF_BITMAP) on the clipboard, or null; putting one gives it to the clipboard.
HBITMAP GetClipboardBitmap();
BOOL SetClipboardBitmap(HBITMAP bitmap);

// The screen's size, as the shared window helpers report it.
inline SIZE GetScreenSize()
{
    return SIZE{GetScreenWidth(), GetScreenHeight()};
}

// Creates or opens root\subKey and stores value as REG_DWORD; 1 on success.
BOOL WriteRegDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD value);
// XORs each byte of text (length bytes, or up to its zero when length is negative) with key.
void XorText(char* text, int length, BYTE key);
constexpr DWORD GetUtilityTag()
{
    return 0x04000001;
}
constexpr DWORD_PTR Identity(DWORD_PTR value)
{
    return value;
}
