#pragma once
// The pointer's shape and the clipboard.

#include "host/base/handles.h"
#include "host/base/windef.h"

// The system's cursors: LoadCursor(nullptr, IDC_...) gives a handle the display backend shows as
// its own cursor of that kind.
#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32512)))
#define IDC_IBEAM (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32513)))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32514)))
#define IDC_CROSS (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32515)))
#define IDC_UPARROW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32516)))
#define IDC_SIZENWSE (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32642)))
#define IDC_SIZENESW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32643)))
#define IDC_SIZEWE (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32644)))
#define IDC_SIZENS (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32645)))
#define IDC_SIZEALL (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32646)))
#define IDC_NO (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32648)))
#define IDC_HAND (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32649)))
#define IDC_APPSTARTING (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32650)))

// The system cursor kind a handle stands for (32512...), or 0 for a cursor made from pictures.
UINT SystemCursorId(HCURSOR cursor);
HCURSOR SystemCursor(UINT id);

// The shape shown for the pointer from now on; returns the one before. Null hides the pointer.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The pointer shows while the display count is 0 or more; returns the new count.
int ShowCursor(BOOL show);

// The clipboard holds text in code page 936 (CF_TEXT) and bitmaps (CF_BITMAP). Data given to
// SetClipboardData (a GlobalAlloc block, or a bitmap) belongs to the clipboard afterwards. Text
// also goes to the display backend's clipboard, and text the backend has is what GetClipboardData
// gives when nothing of this process was put there since.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_UNICODETEXT = 13;
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data stays the clipboard's: valid until the clipboard is emptied.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
