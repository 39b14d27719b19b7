#pragma once
// Steps shared between the files of the window manager. Call without the user lock held.

#include "host/user/winuser.h"

// Makes a top-level window the active one (null: none), sending WM_NCACTIVATE and WM_ACTIVATE to
// the old and the new window and WM_ACTIVATEAPP when the application gains or loses its first
// active window. how: WA_ACTIVE or WA_CLICKACTIVE. Returns the previous active window.
HWND ActivateWindow(HWND top, UINT how);
// The active window is going away (hidden, minimised, destroyed): activates its owner when that can
// take it, else the next visible and enabled top-level window of the same thread, else none.
void ActivateNextAfter(HWND leaving);
// Focus or capture held by hwnd or one of its descendants is dropped.
void LoseFocusWithin(HWND hwnd);
void LoseCaptureWithin(HWND hwnd);
// Sends WM_NCCALCSIZE for the window's present rectangle and stores the client rectangle.
void RecalcClient(HWND hwnd, BOOL calcValidRects);
// The client rectangle DefWindowProc gives a window rectangle, from the styles.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& window);
// Calls the creation hooks of the calling thread; non-zero refuses the creation.
LRESULT CallCreateHooks(HWND hwnd, CREATESTRUCT* cs);
