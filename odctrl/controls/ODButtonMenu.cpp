// The skinned button's drop-down menu: an owner-drawn menu loaded from a menu resource, shown
// under the button on a click, its items measured and its mnemonics answered by the menu.

#include "odctrl/controls/ODButton.h"

#include "host/afx/MessageMap.h"

// Replaces the button's menu; menuId 0 just removes it. If the toolbar images fail, the freshly
// loaded menu is destroyed too, so an error return leaves neither menu nor target.
DWORD CODButton::AttachMenu(UINT menuId, CWnd* target, BOOL xpLook, UINT toolbarId, COLORREF toolbarMask,
                            SIZE imageSize, BOOL repaint)
{
    if (m_menu.GetSafeHmenu() != nullptr)
        m_menu.DestroyMenu();
    m_hMenuTarget = nullptr;
    if (menuId == 0)
        return BTNST_OK;
    CODOwnerDrawMenu::SetLook(xpLook);
    if (!m_menu.LoadMenu(menuId))
        return BTNST_INVALIDRESOURCE;
    if (toolbarId != 0) {
        m_menu.SetMaskColor(toolbarMask);
        m_menu.SetImageSize(int(imageSize.cx), int(imageSize.cy));
        if (!m_menu.AddToolbarImages(toolbarId)) {
            m_menu.DestroyMenu();
            return BTNST_INVALIDRESOURCE;
        }
    }
    // Only the window handle is kept, and without a target OpenMenu drops the chosen command.
    m_hMenuTarget = target != nullptr ? target->GetSafeHwnd() : nullptr;
    Repaint(repaint);
    return BTNST_OK;
}

// The drop-down's owner-drawn items are measured by the menu that made them.
LRESULT CODButton::OnMeasureItemMsg(WPARAM wParam, LPARAM lParam)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis != nullptr && mis->CtlType == ODT_MENU && m_menu.HoldsItemData(mis->itemData)) {
        m_menu.MeasureItem(mis);
        return TRUE;
    }
    CButton::OnMeasureItem(int(wParam), mis);
    return TRUE;
}

LRESULT CODButton::OnMenuCharMsg(WPARAM wParam, LPARAM lParam)
{
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    // Menus of other kinds keep the default mnemonic handling.
    if (CODOwnerDrawMenu::IsMenu(menu))
        return CODOwnerDrawMenu::OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(menu));
    return Default();
}

DWORD CODButton::SetMenuNotify(HWND wnd, UINT message, LPARAM lParam)
{
    m_hMenuNotify = wnd;
    m_nMenuNotifyMsg = message;
    m_lMenuNotifyParam = lParam;
    return BTNST_OK;
}

void CODButton::OpenMenu()
{
    // The flag makes DrawItem paint the button pressed, and UpdateWindow forces that paint now,
    // before the menu's own message loop takes over.
    m_bMenuOpen = TRUE;
    Invalidate(TRUE);
    UpdateWindow();
    CODOwnerDrawMenu* popup = m_menu.GetSubMenu(0);
    if (popup != nullptr) {
        // Sent, not posted, so the receiver can change the popup before it is shown.
        if (m_hMenuNotify != nullptr) {
            ::SendMessage(m_hMenuNotify, m_nMenuNotifyMsg, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                          m_lMenuNotifyParam);
            popup = m_menu.GetSubMenu(0);  // the notified window may have attached another menu
        }
    }
    if (popup != nullptr) {
        RECT window{};
        GetWindowRect(&window);
        // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed,
        // instead of sending WM_COMMAND itself.
        const UINT command = UINT(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, window.left,
                                                        window.bottom, this));
        // Posted, so the command's handler runs after this method has released the button's
        // pressed look.
        if (command != 0 && m_hMenuTarget != nullptr)
            ::PostMessage(m_hMenuTarget, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    m_bMenuOpen = FALSE;
    Invalidate(TRUE);
}
