#pragma once
// Delivering a message to the library's windows: window-enumeration callbacks that take an
// ODBroadcastParam as their lParam.
//
//     ODBroadcastParam param = ODChangeThemeBroadcast();
//     EnumWindows(ODCtrlBroadcastProc, LPARAM(&param));        // every library window
//     EnumWindows(ODThemeWndBroadcastProc, LPARAM(&param));    // only the theme windows

#include "host/base/handles.h"
#include "host/base/windef.h"

struct ODBroadcastParam {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL bSend;  // TRUE sends and waits, FALSE posts
};

// The registered message "ChangeThemeMsg": the same number in every program that registers it.
UINT ODChangeThemeMsg();
// { ChangeThemeMsg, 0, 0, FALSE }: a theme change, posted.
ODBroadcastParam ODChangeThemeBroadcast();

// Deliver to hWnd when it carries "ODCtrl" = 0x1000; the top-level form then does the same for
// every descendant of hWnd. Both answer TRUE so the enumeration goes on.
BOOL ODCtrlBroadcastProc(HWND hWnd, LPARAM lParam);
BOOL ODCtrlBroadcastChildProc(HWND hWnd, LPARAM lParam);
// The same, for windows that carry "ODThemeWnd" = 0x1000.
BOOL ODThemeWndBroadcastProc(HWND hWnd, LPARAM lParam);
BOOL ODThemeWndBroadcastChildProc(HWND hWnd, LPARAM lParam);

// Sends (send TRUE) or posts the message to hWnd and to every descendant of it that carries its
// class's type property (ODWindowTypeProp (type) = type, ODWindowProps.h): what the classes'
// own broadcast helpers (labels, progress bars) do.
void ODBroadcastToType(HWND hWnd, DWORD type, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);
