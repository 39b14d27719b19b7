/*
 * Wraps menu handles in CMenu objects and keeps two per-thread maps from handle to object. Attach
 * registers an object as the permanent owner of its handle, and Detach removes that entry.
 * FromHandle looks in the permanent map first, then finds or makes a temporary wrapper.
 * DestroyMenu, which the destructor also runs, destroys the menu only when the permanent map names
 * this very object.
 */
#include "host/afx/Menu.h"

#include "host/afx/Wnd.h"
#include "host/kernel/resource.h"

#include <map>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// The thread's maps: menus are used on the UI thread only.
thread_local std::map<HMENU, CMenu*> t_permanent;
// Held by pointer, so a CMenu* from FromHandle stays put while other entries are added.
thread_local std::map<HMENU, std::unique_ptr<CMenu>> t_temporary;

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    // The permanent object wins, so callers get the owner, with its own DrawItem and MeasureItem
    // overrides, rather than a plain wrapper.
    if (CMenu* permanent = FromHandlePermanent(hMenu))
        return permanent;
    auto it = t_temporary.find(hMenu);
    if (it != t_temporary.end())
        return it->second.get();
    auto made = std::make_unique<CMenu>();
    made->m_hMenu = hMenu;  // a temporary object never destroys the menu
    CMenu* result = made.get();
    t_temporary.emplace(hMenu, std::move(made));
    return result;
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    auto it = t_permanent.find(hMenu);
    return it == t_permanent.end() ? nullptr : it->second;
}

void CMenu::DeleteTempMap()
{
    // The handle is cleared first so that the destructor's DestroyMenu returns at once. Otherwise
    // it would run Detach, which erases by handle alone and could drop the entry of a permanent
    // object attached to the same menu since.
    for (auto& entry : t_temporary)
        entry.second->m_hMenu = nullptr;
    t_temporary.clear();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    t_permanent[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu)
        t_permanent.erase(hMenu);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HINSTANCE instance = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    // A failed load gives a null handle, which Attach turns into FALSE.
    return Attach(::LoadMenu(instance, lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // A temporary object (not in the permanent map) only lets go of the handle.
    bool own = FromHandlePermanent(m_hMenu) == this;
    // Ownership has to be settled before this call, because Detach erases the map entry it is
    // judged by.
    HMENU hMenu = Detach();
    return own ? ::DestroyMenu(hMenu) : FALSE;
}

int CMenu::GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const
{
    int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    // The first call only measures. A text of 5 bytes gets a 6-byte buffer, and the second call
    // may fill all 6 with the terminator. When the item has no text or is not found, length is 0
    // and the zeroed single byte makes the result an empty string.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    int got = ::GetMenuString(m_hMenu, nIDItem, buffer.data(), length + 1, nFlags);
    text = buffer.data();
    return got;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd ? pWnd->GetSafeHwnd() : nullptr, lptpm);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
