#pragma once
// Window services of the platform layer: the main frame's status text, its visibility, the screen
// size and the display's colour depth.

#include "host/base/windef.h"

// The framework's message for the frame's status text (a frame without a status bar ignores it).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;

// FALSE when there is no main window.
BOOL SetMainStatusText(LPCSTR text);
BOOL SetMainStatusTextById(UINT stringId);
BOOL IsMainWindowVisible();
int GetScreenWidth();
int GetScreenHeight();
// TRUE for a display of 8 bits per pixel or less, and when the display cannot be asked.
BOOL IsLowColorDisplay();
