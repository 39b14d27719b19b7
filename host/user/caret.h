#pragma once
// The caret: one per thread, shown in the window that made it, blinking on the host clock.

#include "host/base/handles.h"
#include "host/base/windef.h"

// bitmap null: a solid caret of width x height (0: one border's width, the font's height); (HBITMAP)1:
// a grey one. The caret starts hidden.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Hiding counts: the caret shows again after as many ShowCaret calls.
BOOL HideCaret(HWND hwnd);
BOOL ShowCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);
// Whether the caret's pixels are drawn at this moment (for tests and the display).
BOOL IsCaretDrawn();
