/*
 * Supplies the macros that turn control, scroll and menu messages into map entries calling a typed
 * member function. The entry's thunk unpacks wParam and lParam, calls the handler on self and,
 * where the message needs an answer, stores it in *pResult. Parent-side colour entries use the
 * plain message number; the reflected ones add WM_REFLECT_BASE and run in the control itself. The
 * notification shorthands expand to ON_CONTROL with the code filled in.
 */
#pragma once
// Message-map entries for dialogs, controls and menus: the parent's handlers of the control
// messages, the notification shorthands, and the reflected forms a control handles itself.

#include "host/afx/Menu.h"
#include "host/afx/MessageMap.h"

// The nCtlColor codes of OnCtlColor / CtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
// The codes follow the order of the WM_CTLCOLOR* messages, so each equals the message's distance
// from WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC is 0x0138, and 0x0138 - 0x0132 = 6.
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// The brush returned by the handler becomes the message result, which is where Windows looks for
// it.
#define AFX_CTLCOLOR_ENTRY(message, call) AFX_ON(message, *pResult = reinterpret_cast<LRESULT>(call))
// Expands to the handler's three arguments. It uses wParam (the device context) and lParam (the
// control's window) by name, so it works only inside a thunk that has them.
#define AFX_CTLCOLOR_ARGS(code) CDC::FromHandle(reinterpret_cast<HDC>(wParam)), AFX_WND(lParam), code
// HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR()                                                                               \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_MSGBOX)))          \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_EDIT)))              \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_LISTBOX)))        \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORBTN, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_BTN)))                \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORDLG, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_DLG)))                \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_SCROLLBAR)))    \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC, self->OnCtlColor(AFX_CTLCOLOR_ARGS(CTLCOLOR_STATIC)))

// A control's own colours: HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush lets the parent's
// default stand.
#define AFX_REFLECT_CTLCOLOR(message, code)                                                                \
    {WM_REFLECT_BASE + (message), 0, 0, 0, nullptr,                                                         \
     AFX_MSG_THUNK(HBRUSH brush = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), code);     \
                   *pResult = reinterpret_cast<LRESULT>(brush); return brush != nullptr)},
// Covers the five messages that child controls cause; the message-box and dialog ones concern the
// window itself. The entry answers false for a null brush, although CtlColor has already run and
// may have changed the device context.
#define ON_WM_CTLCOLOR_REFLECT()                                    \
    AFX_REFLECT_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)             \
    AFX_REFLECT_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)       \
    AFX_REFLECT_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)               \
    AFX_REFLECT_CTLCOLOR(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR)   \
    AFX_REFLECT_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)

// wParam is the control's id, or 0 when the item belongs to a menu. The result TRUE tells Windows
// that the message was processed.
#define ON_WM_DRAWITEM() \
    AFX_ON(WM_DRAWITEM, self->OnDrawItem(int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE)
// The handler answers by writing the item's size into the structure, so it takes effect without a
// return value.
#define ON_WM_MEASUREITEM() \
    AFX_ON(WM_MEASUREITEM, self->OnMeasureItem(int(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE)
// The position is a signed 16-bit value widened before the cast to UINT: 0xFFFF becomes
// 0xFFFFFFFF, so a handler gets -1 back with a cast to int. lParam is zero for the window's own
// scroll bar.
#define ON_WM_HSCROLL() \
    AFX_ON(WM_HSCROLL, self->OnHScroll(UINT(LOWORD(wParam)), UINT(SHORT(HIWORD(wParam))), reinterpret_cast<CScrollBar*>(AFX_WND(lParam))))
#define ON_WM_VSCROLL() \
    AFX_ON(WM_VSCROLL, self->OnVScroll(UINT(LOWORD(wParam)), UINT(SHORT(HIWORD(wParam))), reinterpret_cast<CScrollBar*>(AFX_WND(lParam))))
// The low word of lParam is the position of the item that opens the popup; the high word is
// nonzero for the window menu.
#define ON_WM_INITMENUPOPUP() \
    AFX_ON(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), UINT(LOWORD(lParam)), BOOL(HIWORD(lParam))))
// The low word is a command id, or an item position if the flags contain MF_POPUP. Flags of 0xFFFF
// with a null menu mean that the menu was closed.
#define ON_WM_MENUSELECT() \
    AFX_ON(WM_MENUSELECT, self->OnMenuSelect(UINT(LOWORD(wParam)), UINT(HIWORD(wParam)), reinterpret_cast<HMENU>(lParam)))
// wParam tells whether a dialog or a menu is idle, and lParam names the window it belongs to.
#define ON_WM_ENTERIDLE() AFX_ON(WM_ENTERIDLE, self->OnEnterIdle(UINT(wParam), AFX_WND(lParam)))

// Notification shorthands (void Handler()).
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
// Buttons send their focus notifications only with the BS_NOTIFY style.
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// Static controls send click notifications only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// Sent before the changed text is drawn, whereas EN_CHANGE comes after the drawing.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// List boxes need the LBS_NOTIFY style for this. The code is 1, the same as CBN_SELCHANGE, so the
// control id is what keeps such entries apart.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// Comes before the altered text is shown; CBN_EDITCHANGE follows once it is on screen.
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
// Sent when the list closes without its choice being accepted, the counterpart of CBN_SELENDOK.
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
