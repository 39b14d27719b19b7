// Reflection of the messages a control sends its parent for colours, owner drawing and scrolling
// back to the control's own object.

#include "host/afx/Menu.h"
#include "host/afx/Wnd.h"
#include "host/user/controls.h"

namespace {

// The popup menu the thread opened last (WM_INITMENUPOPUP), where owner-drawn menu items being
// measured are looked for.
thread_local HMENU t_lastPopup = nullptr;

// The object of the menu (the popup or one of its submenus) that holds the command id.
CMenu* MenuObjectHolding(HMENU menu, UINT id, int depth = 0)
{
    if (!menu || depth > 8)
        return nullptr;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (CMenu* found = MenuObjectHolding(sub, id, depth + 1))
                return found;
        } else if (::GetMenuItemID(menu, i) == id) {
            return CMenu::FromHandlePermanent(menu);
        }
    }
    return nullptr;
}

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
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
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

void AfxNoteMenuPopup(UINT message, WPARAM wParam)
{
    if (message == WM_INITMENUPOPUP)
        t_lastPopup = reinterpret_cast<HMENU>(wParam);
}

BOOL CWnd::ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_MEASUREITEM) {
        // An owner-drawn item of a menu that has an object is measured by it.
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        CMenu* menu = item && item->CtlType == ODT_MENU ? MenuObjectHolding(t_lastPopup, item->itemID) : nullptr;
        if (menu) {
            menu->MeasureItem(item);
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        }
    }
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
    if (!control || control == m_hWnd || !::IsChild(m_hWnd, control))
        return FALSE;
    return SendChildNotify(control, message, wParam, lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LRESULT ignored = 0;
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU &&
        ReflectToControl(WM_DRAWITEM, WPARAM(nIDCtl), reinterpret_cast<LPARAM>(lpDrawItemStruct), &ignored))
        return;
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    LRESULT ignored = 0;
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU &&
        ReflectToControl(WM_MEASUREITEM, WPARAM(nIDCtl), reinterpret_cast<LPARAM>(lpMeasureItemStruct), &ignored))
        return;
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl)))
        return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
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
