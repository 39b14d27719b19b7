// Reflection of the messages a control sends its parent for colours, owner drawing and scrolling
// back to the control's own object.

#include "host/afx/Menu.h"
#include "host/afx/Wnd.h"
#include "host/user/controls.h"

namespace {

// Finds the child window a message concerns, or null when the message names none or is not one
// that gets reflected.
HWND ControlOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    // A window's own scroll bars send a null lParam here, which ends up as "no control", so such
    // scrolling is not reflected.
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, so it must not be taken for a control.
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // This structure carries no window handle, just the id, so the control is looked up among
        // the parent's children.
        return item && item->CtlType != ODT_MENU ? ::GetDlgItem(parent, int(item->CtlID)) : nullptr;
    }
    case WM_COMPAREITEM: {
        auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        return item ? item->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
        auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        return item ? item->hwndItem : nullptr;
    }
    default:
        (void)wParam;
        return nullptr;
    }
}

} // namespace

// Tries the menu object first, then the control found by ControlOf. FALSE means nobody took the
// message and pResult was not set here, so the caller must go on with its own handling.
BOOL CWnd::ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        // An owner-drawn item of a menu that has an object is drawn by it.
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        CMenu* menu = item && item->CtlType == ODT_MENU
                          ? CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem))
                          : nullptr;
        if (menu) {
            menu->DrawItem(item);
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        }
    }
    HWND control = ControlOf(m_hWnd, message, wParam, lParam);
    // The handle comes out of message data, so it must be a descendant of this window. Excluding
    // the window itself keeps the message from being sent back to its sender.
    if (!control || control == m_hWnd || !::IsChild(m_hWnd, control))
        return FALSE;
    return SendChildNotify(control, message, wParam, lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // The control's answer is itself the brush, passed back as the message result. Without an
    // answer the default handling picks one.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl)))
        return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The pointer is null when the window's own bar scrolls. The cast works because CWnd is the
    // sole base of CScrollBar, so both share one address.
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd))
        return;
    Default();
}
