/*
 * Forwards menu operations to the Win32 functions of the same purpose, using the handle stored in
 * the object. A menu enters through Attach, directly or by way of the create and load methods, and
 * from then on the object owns it until Detach or DestroyMenu. Objects returned by FromHandle and
 * GetSubMenu may be temporary, so their pointers should not be kept beyond the next DeleteTempMap
 * on that thread.
 */
#pragma once
// CMenu: a menu handle as an object, with the handle map (permanent objects of attached menus,
// temporary ones made by FromHandle until the thread's next idle time).

#include "host/afx/Object.h"
#include "host/base/CString.h"
#include "host/user/winuser.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu() = default;
    // An attached menu is destroyed with the object.
    ~CMenu() override;
    // The permanent map holds one object per handle, so a copy could not be an owner as well.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Ownership comes from the permanent map, not from this field: a handle assigned here directly
    // is not registered, and the destructor leaves its menu alive.
    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU hMenu);
    static CMenu* FromHandlePermanent(HMENU hMenu);
    static void DeleteTempMap();
    // Refuses a null handle, and refuses any handle while the object already holds one.
    BOOL Attach(HMENU hMenu);
    // Hands the menu to the caller, who must then destroy it or give it to a window or parent
    // menu.
    HMENU Detach();

    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL DestroyMenu();

    // With MF_POPUP, nIDNewItem carries a submenu handle. Destroying the parent destroys that
    // submenu too, so a CMenu owning it should Detach once it has been added.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) { return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem); }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) { return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) { return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    // Takes a submenu out without destroying it, whereas DeleteMenu destroys it along with the
    // item.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return UINT(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck)); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return UINT(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable)); }
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) { return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags); }
    // Failure is -1 in Win32, which arrives here as 0xFFFFFFFF, so test for that before using the
    // count as a loop limit.
    UINT GetMenuItemCount() const { return UINT(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, LPTSTR buffer, int nMaxCount, UINT nFlags) const { return ::GetMenuString(m_hMenu, nIDItem, buffer, nMaxCount, nFlags); }
    int GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const;
    // Null when the item at nPos opens no submenu.
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO info, BOOL fByPos = FALSE) { return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, info); }
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO info, BOOL fByPos = FALSE) { return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, info); }
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    // With TPM_RETURNCMD in nFlags the result is the chosen item's id, or 0 if nothing was chosen,
    // rather than a success flag.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    BOOL TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);

    // Owner-drawn items of a menu with an object are measured and drawn here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};
