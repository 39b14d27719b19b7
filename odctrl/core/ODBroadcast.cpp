/*
 * Hands a message to windows picked by a property they carry, so that other programs' windows met
 * in an enumeration are passed over. The enumeration callbacks filter on a library-wide property,
 * ODBroadcastToType on that of one window type. Parameters are read during the enumeration, so
 * they may live on the caller's stack.
 */
#include "odctrl/core/ODBroadcast.h"

#include "host/user/winuser.h"
#include "odctrl/core/ODWindowProps.h"

namespace {

// Registered on first use: the window manager is there by then whatever the order of static
// initialisation.
const UINT& ChangeThemeMsgNumber()
{
    // A failed registration leaves 0 here for the rest of the run, so receivers have to test for
    // it.
    static const UINT number = RegisterWindowMessage("ChangeThemeMsg");
    return number;
}

void Deliver(HWND hWnd, LPARAM lParam, const char* prop)
{
    const auto* param = reinterpret_cast<const ODBroadcastParam*>(lParam);
    if (param == nullptr || !ODHasWindowProp(hWnd, prop, OD_PROP_VALUE))
        return;
    if (param->bSend)
        SendMessage(hWnd, param->message, param->wParam, param->lParam);
    else
        PostMessage(hWnd, param->message, param->wParam, param->lParam);
}

}  // namespace

UINT ODChangeThemeMsg()
{
    return ChangeThemeMsgNumber();
}

ODBroadcastParam ODChangeThemeBroadcast()
{
    return ODBroadcastParam{ODChangeThemeMsg(), 0, 0, FALSE};
}

BOOL ODCtrlBroadcastChildProc(HWND hWnd, LPARAM lParam)
{
    Deliver(hWnd, lParam, OD_PROP_CTRL);
    return TRUE;
}

BOOL ODCtrlBroadcastProc(HWND hWnd, LPARAM lParam)
{
    Deliver(hWnd, lParam, OD_PROP_CTRL);
    // EnumChildWindows already visits deeper descendants, hence a callback that does not enumerate
    // again: otherwise a grandchild would be reached twice.
    EnumChildWindows(hWnd, ODCtrlBroadcastChildProc, lParam);
    return TRUE;
}

BOOL ODThemeWndBroadcastChildProc(HWND hWnd, LPARAM lParam)
{
    Deliver(hWnd, lParam, "ODThemeWnd");
    return TRUE;
}

BOOL ODThemeWndBroadcastProc(HWND hWnd, LPARAM lParam)
{
    Deliver(hWnd, lParam, "ODThemeWnd");
    EnumChildWindows(hWnd, ODThemeWndBroadcastChildProc, lParam);
    return TRUE;
}

namespace {

// An enumeration callback gets a single LPARAM, so the type and the message travel together.
struct CTypedBroadcast {
    DWORD type;
    ODBroadcastParam param;
};

BOOL DeliverToType(HWND hWnd, LPARAM lParam)
{
    const auto* typed = reinterpret_cast<const CTypedBroadcast*>(lParam);
    if (!ODHasWindowProp(hWnd, ODWindowTypeProp(typed->type), typed->type))
        return TRUE;
    const ODBroadcastParam& p = typed->param;
    if (p.bSend)
        SendMessage(hWnd, p.message, p.wParam, p.lParam);
    else
        PostMessage(hWnd, p.message, p.wParam, p.lParam);
    return TRUE;
}

}  // namespace

void ODBroadcastToType(HWND hWnd, DWORD type, UINT message, WPARAM wParam, LPARAM lParam, BOOL send)
{
    // A null window must stop here, since EnumChildWindows would take it to mean the top-level
    // windows.
    if (hWnd == nullptr || ODWindowTypeProp(type) == nullptr)
        return;
    CTypedBroadcast typed{type, ODBroadcastParam{message, wParam, lParam, send}};
    // The enumeration leaves out hWnd itself.
    DeliverToType(hWnd, LPARAM(&typed));
    EnumChildWindows(hWnd, DeliverToType, LPARAM(&typed));
}
