#pragma once
// Helpers shared by the common controls (internal to host/user).

#include "host/user/ControlKit.h"
#include "host/user/commctrl.h"

// Fills the record's NMHDR (the control's window, id and the code) and sends WM_NOTIFY to the
// control's parent; the parent's answer, 0 without a parent.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);

// Window procedures of the common control classes.
LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
