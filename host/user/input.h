#pragma once
// The window manager's input, fed by the display backends and by tests through the headless
// backend. Each call turns one event into the message the window under the pointer (or the
// capture, focus or active window) receives, posted to that window's queue. Call on the UI thread:
// finding the window under the pointer asks it WM_NCHITTEST.

#include "host/base/windef.h"

// Moves the pointer to a screen point: WM_MOUSEMOVE (client area) or WM_NCMOUSEMOVE, and
// WM_MOUSELEAVE to a window that tracks the leave.
void InputMouseMove(int x, int y);
// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON. A press on an inactive top-level window asks
// WM_MOUSEACTIVATE first; a second press on the same window within the double-click time and
// distance becomes a double-click (client area: only for classes with CS_DBLCLKS).
void InputMouseButton(UINT button, BOOL down);
// WM_MOUSEWHEEL to the focus window; delta in WHEEL_DELTA units (120 per notch).
void InputMouseWheel(int delta);
// WM_KEYDOWN / WM_KEYUP to the focus window (WM_SYSKEY... while Alt is down or no window has the
// focus, then to the active window).
void InputKey(UINT vk, BOOL down);
// Text as code page 936 bytes: one WM_CHAR per byte, the lead byte of a double-byte character first.
void InputText(LPCSTR text);
// The application gains or loses the foreground: WM_ACTIVATEAPP and the activation messages.
void InputAppActive(BOOL active);
