// The windows' system menus: a copy per window, made on request, destroyed with the window.

#include "host/user/WindowManager.h"
#include "host/user/menu.h"
#include "host/user/messages.h"
#include "host/user/winuser.h"

#include <mutex>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

struct CSystemItem {
    UINT id;
    const char* text;
};

// The standard items; GBK text as every menu text.
const CSystemItem kItems[] = {
    {SC_RESTORE, "\xBB\xB9\xD4\xAD(&R)"},     // 还原
    {SC_MOVE, "\xD2\xC6\xB6\xAF(&M)"},        // 移动
    {SC_SIZE, "\xB4\xF3\xD0\xA1(&S)"},        // 大小
    {SC_MINIMIZE, "\xD7\xEE\xD0\xA1\xBB\xAF(&N)"},  // 最小化
    {SC_MAXIMIZE, "\xD7\xEE\xB4\xF3\xBB\xAF(&X)"},  // 最大化
    {0, nullptr},
    {SC_CLOSE, "\xB9\xD8\xB1\xD5(&C)\tAlt+F4"},  // 关闭
};

HMENU MakeSystemMenu()
{
    HMENU menu = CreatePopupMenu();
    for (const CSystemItem& item : kItems) {
        if (item.text == nullptr)
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(menu, MF_STRING, item.id, item.text);
    }
    return menu;
}

// Takes the window's menu out of its record (null when none or no such window).
HMENU TakeMenu(HWND wnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(wnd);
    if (rec == nullptr)
        return nullptr;
    HMENU menu = rec->sysMenu;
    rec->sysMenu = nullptr;
    return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND wnd, BOOL revert)
{
    if (revert) {
        if (HMENU old = TakeMenu(wnd))
            DestroyMenu(old);
        return nullptr;
    }
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(wnd);
        if (rec == nullptr)
            return nullptr;
        if (rec->sysMenu != nullptr)
            return rec->sysMenu;
    }
    // Made outside the window manager's lock: the menus have a lock of their own.
    HMENU made = MakeSystemMenu();
    HMENU kept = nullptr;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(wnd);
        if (rec != nullptr && rec->sysMenu == nullptr)
            rec->sysMenu = made;
        kept = rec != nullptr ? rec->sysMenu : nullptr;
    }
    if (kept != made)
        DestroyMenu(made);
    return kept;
}

BOOL TrackSystemMenu(HWND wnd)
{
    HMENU menu = GetSystemMenu(wnd, FALSE);
    RECT rect{};
    if (menu == nullptr || !GetWindowRect(wnd, &rect))
        return FALSE;
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.top, 0,
                                            wnd, nullptr));
    if (chosen == 0)
        return FALSE;
    SendMessage(wnd, WM_SYSCOMMAND, chosen, 0);
    return TRUE;
}

void FreeSystemMenu(HWND wnd)
{
    if (HMENU menu = TakeMenu(wnd))
        DestroyMenu(menu);
}
