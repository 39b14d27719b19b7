#pragma once
// The ways the platform layer shows a message: by text, by resource string, and the notice box
// that may ask for input. Each picks the skinned dialog once the game's paths are set (the skin
// flag) and the plain one before. Without a user interface installed the message is logged and
// the answer is IDCANCEL.

#include "host/base/CString.h"
#include "host/base/handles.h"
#include "host/base/windef.h"

// seconds: the box closes itself after that many seconds with its default answer; 0 never.
int KQMessageBox(LPCSTR text, UINT style, int seconds = 0);
int KQMessageBoxId(UINT stringId, UINT style, int seconds = 0);
// The same after closing the main window's open menus.
int KQMessageBoxCloseMenus(LPCSTR text, UINT style, int seconds = 0);
int KQMessageBoxIdCloseMenus(UINT stringId, UINT style, int seconds = 0);
// Closes open menus first. input null: no input is asked for; else it gets the text entered
// (empty when none).
int KQNoticeBox(LPCSTR text, UINT style, int seconds, CString* input);
// Posts WM_CANCELMODE to every child window of the given main window (nothing without one).
void KQCloseMenus(HWND mainWindow);
