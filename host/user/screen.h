#pragma once
// The virtual screen: the top-level windows composited in z-order over the desktop. Display
// backends and tests use this; program code sees the screen through GetDC(nullptr).

#include "host/gdi/Surface.h"
#include "host/user/winuser.h"

// Composites what changed since the last call onto the virtual screen (which takes the size the
// display backend gives). Returns whether anything changed, and its bounds in screen pixels.
// Call on the thread that owns the windows.
bool ComposeScreen(RECT* changed);
// The virtual screen's pixels after the last ComposeScreen.
const CSurface* ScreenPixels();
// Composites and saves the screen as PNG.
bool SaveScreenPng(const char* path);
// Saves a window's own pixels (its frame included) as PNG, whatever covers it on the screen.
bool SaveWindowPng(HWND hwnd, const char* path);
