#pragma once
// Helpers shared by the dialog manager and the standard controls (internal to host/user).

#include "host/user/caret.h"
#include "host/user/controls.h"
#include "host/user/dialog.h"
#include "host/user/menu.h"
#include "host/user/winuser.h"

#include <string>

// Each control keeps its state in an object named by a window property; the object is made on
// WM_NCCREATE and deleted on WM_NCDESTROY.
template <class T>
T* ControlState(HWND hwnd, const char* prop)
{
    return static_cast<T*>(GetProp(hwnd, prop));
}
template <class T>
T* AttachControlState(HWND hwnd, const char* prop)
{
    T* state = new T;
    SetProp(hwnd, prop, static_cast<HANDLE>(state));
    return state;
}
template <class T>
void DropControlState(HWND hwnd, const char* prop)
{
    delete static_cast<T*>(RemoveProp(hwnd, prop));
}

// A line on the error output, "【Class::Method】text" (the brackets written as UTF-8).
void LogRefusal(const char* classAndMethod, const std::string& text);
// WM_COMMAND (id, code) to the control's parent.
void NotifyParent(HWND control, UINT code);
// Asks the parent for the control's colours (message: a WM_CTLCOLOR*); a parent that gives no
// brush gets the default colours of that kind.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
// The colours DefWindowProc and DefDlgProc give for a WM_CTLCOLOR* message.
HBRUSH DefaultControlColors(UINT message, HDC dc);
// The font a control draws with: its own, else the default GUI font.
HFONT ControlFont(HFONT font);
// The window text as a string.
std::string WindowTextOf(HWND hwnd);
// Whether hwnd is a window of the dialog class (or any class that uses DefDlgProc's state).
bool IsDialogWindow(HWND hwnd);
// Sends WM_DRAWITEM for a control to its parent.
void SendDrawItem(HWND control, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data);

// Window procedures of the classes the host registers.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarCtlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A list box that serves a combo box sends its notifications, measure and draw requests on the
// combo box's behalf.
void ListBoxServeCombo(HWND listBox, HWND combo);
// The caret hides while its window paints (the controls call these around their painting).
void CaretHideForPaint(HWND hwnd);
void CaretShowAfterPaint(HWND hwnd);

// Between a combo box and its list (private to these classes): the list reports a pick (wParam:
// the index) or a dismissal (wParam: -1) while dropped.
constexpr UINT kComboListDone = 0x1F10;
