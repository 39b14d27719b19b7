// Menus: the table of menus, building and changing them, and loading them from menu resources.

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/kernel/resource.h"
#include "host/user/ControlKit.h"
#include "host/user/DialogState.h"
#include "host/user/MenuData.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Keeps menus in a process-wide table keyed by made-up handles and offers the Win32 menu calls on
// top of it. A popup item holds the handle of its submenu, not a pointer, so a menu tree is a set
// of table entries linked by handles. The public calls take g_menuLock and then go through Find or
// FindItem, which take no lock themselves. The resource loader works one layer higher: it parses a
// template and builds the menu through CreatePopupMenu and AppendMenu, so it must run without the
// lock.
struct CMenuRecord {
    bool popup = false;
    std::vector<CMenuItemData> items;
};

// Not recursive: code that holds it must not call a public menu function that locks it again.
std::mutex g_menuLock;  // guards g_menus and g_nextMenu
std::map<HMENU, std::unique_ptr<CMenuRecord>> g_menus;
// Handles are counter values, not addresses: the first menus get 0x30010, 0x30014 and so on. The
// counter is not turned back when a menu is destroyed, so a stale handle finds no entry instead of
// another menu.
UINT_PTR g_nextMenu = 0x30010;

void Log(const char* what, const std::string& reason)
{
    LogRefusal((std::string("Menu::") + what).c_str(), reason);
}

HMENU NewMenu(bool popup)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    HMENU handle = reinterpret_cast<HMENU>(g_nextMenu);
    g_nextMenu += 4;
    auto record = std::make_unique<CMenuRecord>();
    record->popup = popup;
    g_menus.emplace(handle, std::move(record));
    return handle;
}

// The caller must hold g_menuLock, and may use the pointer only while holding it, since
// DestroyTree frees the record. Returns null for an unknown handle.
CMenuRecord* Find(HMENU menu)
{
    auto it = g_menus.find(menu);
    return it == g_menus.end() ? nullptr : it->second.get();
}

// The item by position, or by command searching submenus too; *owner gets the menu holding it.
CMenuItemData* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, size_t* position = nullptr,
                        int depth = 0)
{
    CMenuRecord* record = Find(menu);
    // The depth limit ends the search if a menu has been linked, directly or through others, into
    // itself.
    if (!record || depth > 16)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= record->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (position)
            *position = item;
        return &record->items[item];
    }
    for (size_t i = 0; i < record->items.size(); ++i) {
        CMenuItemData& it = record->items[i];
        // A search by command passes over popups and separators, so a popup can be reached only
        // with MF_BYPOSITION. Items are tried in order and a submenu is searched where it stands,
        // so with duplicate ids the first one in that order wins.
        if (!it.sub && !(it.type & MFT_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            if (position)
                *position = i;
            return &it;
        }
        if (it.sub) {
            // The nested call fills owner and position itself, so they name the submenu that holds
            // the item and the index there, not the menu the search began in.
            if (CMenuItemData* found = FindItem(it.sub, item, flags, owner, position, depth + 1))
                return found;
        }
    }
    return nullptr;
}

// An item from the flags of AppendMenu / InsertMenu / ModifyMenu.
CMenuItemData ItemFromFlags(UINT flags, UINT_PTR newItem, LPCSTR text)
{
    CMenuItemData item;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    item.type = flags & (MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
    if (flags & MF_SEPARATOR) {
        item.type |= MFT_SEPARATOR;
    } else if (flags & MF_OWNERDRAW) {
        item.type |= MFT_OWNERDRAW;
        item.data = reinterpret_cast<ULONG_PTR>(text);
    } else if (flags & MF_BITMAP) {
        item.type |= MFT_BITMAP;
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    } else if (text && reinterpret_cast<ULONG_PTR>(text) >= 0x10000) {
        // Values below 0x10000 cannot be string addresses on Windows, so they are not dereferenced
        // and the text stays empty.
        item.text = text;
    }
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(newItem);
    else
        item.id = UINT(newItem);
    return item;
}

// Destroys a menu and the submenus below it. The caller must hold g_menuLock.
void DestroyTree(HMENU menu, int depth)
{
    auto it = g_menus.find(menu);
    if (it == g_menus.end() || depth > 16)
        return;
    // The record is taken out of the table before its submenus are visited. That keeps the items
    // alive for the loop, and a submenu that links back to this menu finds it already gone, so the
    // recursion ends.
    std::unique_ptr<CMenuRecord> record = std::move(it->second);
    g_menus.erase(it);
    for (const CMenuItemData& item : record->items) {
        if (item.sub)
            DestroyTree(item.sub, depth + 1);
    }
}

UINT FlagsOf(const CMenuItemData& item)
{
    UINT flags = item.state | item.type;
    if (item.type & MFT_SEPARATOR)
        flags |= MF_SEPARATOR;
    if (item.sub)
        flags |= MF_POPUP;
    // Only the low 16 bits are reported, where the classic MF_ flags lie.
    return flags & 0xFFFF;
}

// Menu resources: a version word and a header size, then items of u16 flags, u16 id (not for
// popups) and UTF-16 text, a popup's items following it, MF_END on each level's last item.
class CMenuReader {
public:
    CMenuReader(const BYTE* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
    // Failure is sticky: after one short read all later reads fail too, so a caller can read
    // several fields and test once.
    bool Failed() const { return m_failed; }
    WORD U16()
    {
        // m_at never passes m_size, so the subtraction cannot wrap. With 5 bytes and m_at at 4,
        // one byte is left and the read fails.
        if (m_failed || m_size - m_at < 2) {
            m_failed = true;
            return 0;
        }
        // Built byte by byte, low byte first, so the data needs no alignment: 0x34 0x12 gives
        // 0x1234.
        WORD value = WORD(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    void Skip(size_t count)
    {
        if (m_failed || m_size - m_at < count)
            m_failed = true;
        else
            m_at += count;
    }
    std::string Text()
    {
        std::u16string text;
        // A failed U16 returns 0, so text without a terminator ends the loop at the end of the
        // data.
        for (WORD ch = U16(); ch != 0 && !m_failed; ch = U16())
            text.push_back(char16_t(ch));
        return Utf16ToMultiByte(CP_GBK, text);
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};

// Reads one level of items into menu and recurses for popups. Returns false on short data or when
// nested too deep, leaving what was built so far for the caller to destroy. Must be called without
// g_menuLock, as CreatePopupMenu and AppendMenu take it.
bool ReadLevel(CMenuReader& reader, HMENU menu, int depth)
{
    // The top level is depth 0, so nine levels are accepted, 0 to 8.
    if (depth > 8)
        return false;
    for (;;) {
        WORD flags = reader.U16();
        // A popup has no id word in the template; reading one would take the first character of
        // its text and shift everything after it.
        WORD id = (flags & MF_POPUP) ? 0 : reader.U16();
        std::string text = reader.Text();
        if (reader.Failed())
            return false;
        // MF_END has the same value as MF_HILITE, 0x80, so it is masked out here; otherwise the
        // last item of a level would be stored as highlighted.
        UINT itemFlags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // The submenu is attached before it is filled, so if the nested read fails, destroying
            // the top menu frees it as well.
            AppendMenu(menu, itemFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            if (!ReadLevel(reader, sub, depth + 1))
                return false;
        } else if (id == 0 && text.empty()) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, itemFlags, id, text.c_str());
        }
        // These are this item's own flags, read before any nested level, so a popup that closes
        // its level is recognised after its children have been read.
        if (flags & MF_END)
            return true;
    }
}

} // namespace

// Gives the caller a copy to work on without the lock. Later changes to the menu do not show in
// it, and submenus are still handles that may be destroyed meanwhile. On an unknown menu, items is
// left untouched.
bool CopyMenuItems(HMENU menu, std::vector<CMenuItemData>* items)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* record = Find(menu);
    if (!record)
        return false;
    *items = record->items;
    return true;
}

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    if (!Find(menu))
        return FALSE;
    DestroyTree(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    return Find(menu) ? TRUE : FALSE;
}

// Returns a new menu owned by the caller, or null after logging the reason. Null data counts as
// size 0 and is refused at the header.
HMENU LoadMenuFromBytes(const BYTE* data, size_t size)
{
    CMenuReader reader(data, size);
    WORD version = reader.U16();
    WORD header = reader.U16();
    // The second word gives the number of extra header bytes before the first item, usually 0.
    reader.Skip(header);
    if (reader.Failed() || version != 0) {
        Log("LoadMenuFromBytes", "menu template refused: bad header");
        return nullptr;
    }
    HMENU menu = CreateMenu();
    if (!ReadLevel(reader, menu, 0)) {
        Log("LoadMenuFromBytes", "menu template refused: cut short or nested too deep");
        // Also destroys the submenus read so far, since they are already linked into the tree.
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuIndirect(const void* menuTemplate)
{
    // A template given only by a pointer is read at most this far.
    return LoadMenuFromBytes(static_cast<const BYTE*>(menuTemplate), 0x10000);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResource(instance, name, RT_MENU);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) {
        Log("LoadMenu", "no menu resource " + NameOrAtomText(name));
        return nullptr;
    }
    // The resource size bounds the reader, so a truncated resource is refused rather than read
    // past its end.
    return LoadMenuFromBytes(data, SizeofResource(instance, found));
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* record = Find(menu);
    if (!record)
        return FALSE;
    CMenuItemData item = ItemFromFlags(flags, newItem, text);
    // Position -1 appends whatever the flags say, and a position at or past the end appends too:
    // with 3 items, position 3 or 10 makes the new item the fourth.
    if (position == UINT(-1) || ((flags & MF_BYPOSITION) && position >= record->items.size())) {
        record->items.push_back(std::move(item));
        return TRUE;
    }
    if (flags & MF_BYPOSITION) {
        record->items.insert(record->items.begin() + long(position), std::move(item));
        return TRUE;
    }
    HMENU owner = nullptr;
    size_t at = 0;
    // By command, the new item goes in front of the one found, in the menu that holds it, which
    // may be a submenu of the one passed in.
    if (!FindItem(menu, position, flags, &owner, &at))
        return FALSE;
    CMenuRecord* holder = Find(owner);
    holder->items.insert(holder->items.begin() + long(at), std::move(item));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    return InsertMenu(menu, UINT(-1), flags | MF_BYPOSITION, newItem, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* item = FindItem(menu, position, flags);
    if (!item)
        return FALSE;
    *item = ItemFromFlags(flags, newItem, text);
    return TRUE;
}

// Takes the item out but leaves its submenu in the table, so the submenu's handle stays valid and
// the caller must destroy it. DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    HMENU owner = nullptr;
    size_t at = 0;
    if (!FindItem(menu, position, flags, &owner, &at))
        return FALSE;
    CMenuRecord* holder = Find(owner);
    holder->items.erase(holder->items.begin() + long(at));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU sub = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_menuLock);
        CMenuItemData* item = FindItem(menu, position, flags);
        if (!item)
            return FALSE;
        // Noted before the removal, because afterwards the item that held the handle is gone. The
        // block ends here to release the lock, which RemoveMenu and DestroyMenu take themselves.
        sub = item->sub;
    }
    if (!RemoveMenu(menu, position, flags))
        return FALSE;
    if (sub)
        DestroyMenu(sub);
    return TRUE;
}

// The check argument carries both the new mark and how to search, by position or by command.
// Returns the previous MF_CHECKED bit, or -1 if there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, check);
    if (!found)
        return DWORD(-1);
    DWORD old = found->state & MF_CHECKED;
    found->state = (found->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, enable);
    if (!found)
        return -1;
    UINT old = found->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together. MF_ENABLED is 0, so passing it clears them.
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    bool any = false;
    for (UINT i = first; i <= last; ++i) {
        CMenuItemData* item = FindItem(menu, i, flags);
        if (!item)
            continue;
        any = true;
        if (i == check) {
            item->state |= MFS_CHECKED;
            item->type |= MFT_RADIOCHECK;
        } else {
            item->state &= ~MFS_CHECKED;
        }
        // If last is the largest UINT, i <= last always holds and ++i would wrap to 0, so the loop
        // has to stop here.
        if (i == UINT(-1))
            break;
    }
    return any ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* record = Find(menu);
    return record ? int(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    // Negative positions are stopped before the cast, which would turn them into huge unsigned
    // ones. Popups have no command id and give -1, like a missing item.
    CMenuItemData* item = position < 0 ? nullptr : FindItem(menu, UINT(position), MF_BYPOSITION);
    if (!item || item->sub)
        return UINT(-1);
    return item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, flags);
    if (!found)
        return UINT(-1);
    UINT state = FlagsOf(*found);
    if (found->sub) {
        CMenuRecord* sub = Find(found->sub);
        // For a popup the second byte carries the submenu's item count: three items and no other
        // flags give 0x310, where 0x10 is MF_POPUP. A submenu already destroyed counts as 0.
        state = (state & 0xFF) | (UINT(sub ? sub->items.size() : 0) << 8) | MF_POPUP;
    }
    return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, flags);
    if (!found)
        return 0;
    // Without a buffer the full text length is returned, not counting the terminator. With one,
    // the result is the length actually copied: "Open" with maxCount 3 gives "Op" and 2.
    if (!buffer || maxCount <= 0)
        return int(found->text.size());
    lstrcpynA(buffer, found->text.c_str(), maxCount);
    return lstrlenA(buffer);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* item = position < 0 ? nullptr : FindItem(menu, UINT(position), MF_BYPOSITION);
    return item ? item->sub : nullptr;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info)
{
    // Accepts the older, shorter structure that ends before hbmpItem, the last field. That field
    // is not touched here.
    if (!info || info->cbSize < sizeof(MENUITEMINFO) - sizeof(HBITMAP))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found)
        return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = found->type;
    if (info->fMask & MIIM_STATE)
        info->fState = found->state;
    if (info->fMask & MIIM_ID)
        info->wID = found->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = found->sub;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = found->data;
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (info->dwTypeData && info->cch > 0)
            lstrcpynA(info->dwTypeData, found->text.c_str(), int(info->cch));
        // Reports the full length even when the copy was cut or no buffer was given, so a caller
        // can ask first and then allocate length plus one.
        info->cch = UINT(found->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info)
{
    if (!info || info->cbSize < sizeof(MENUITEMINFO) - sizeof(HBITMAP))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuItemData* found = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found)
        return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        found->type = info->fType;
    if (info->fMask & MIIM_STATE)
        found->state = info->fState;
    if (info->fMask & MIIM_ID)
        found->id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        found->sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        found->data = info->dwItemData;
    // Tests the type after it may have been replaced above, so switching an item to text and
    // setting its string works in one call. For owner-draw, separator and bitmap items dwTypeData
    // is not read as a string. A null pointer clears the text.
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && !(found->type & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP)))
        found->text = info->dwTypeData ? info->dwTypeData : "";
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info)
{
    if (!info || info->cbSize < sizeof(MENUITEMINFO) - sizeof(HBITMAP))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* target = Find(menu);
    size_t at = 0;
    if (!target)
        return FALSE;
    if (byPosition) {
        // Clamped to the end: with 3 items, position 10 becomes 3 and the item is appended.
        at = std::min<size_t>(item, target->items.size());
    } else {
        HMENU owner = nullptr;
        if (!FindItem(menu, item, MF_BYCOMMAND, &owner, &at))
            return FALSE;
        // The item found may sit in a submenu, so the insertion moves to the menu that holds it,
        // in front of that item.
        target = Find(owner);
    }
    CMenuItemData made;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        made.type = info->fType;
    if (info->fMask & MIIM_STATE)
        made.state = info->fState;
    if (info->fMask & MIIM_ID)
        made.id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        made.sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        made.data = info->dwItemData;
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData &&
        !(made.type & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP)))
        made.text = info->dwTypeData;
    target->items.insert(target->items.begin() + long(at), std::move(made));
    return TRUE;
}

// Looks at this menu's own items, not its submenus, and returns the first default one's position
// or id, or -1 if there is none.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* record = Find(menu);
    if (!record)
        return UINT(-1);
    for (size_t i = 0; i < record->items.size(); ++i) {
        if (record->items[i].state & MFS_DEFAULT)
            return byPosition ? UINT(i) : record->items[i].id;
    }
    return UINT(-1);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    CMenuRecord* record = Find(menu);
    if (!record)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < record->items.size(); ++i) {
        bool hit = byPosition ? i == item : record->items[i].id == item;
        // Clears the mark on items that do not match, so the old default goes away in the same
        // pass.
        record->items[i].state = (record->items[i].state & ~MFS_DEFAULT) | (hit ? MFS_DEFAULT : 0);
        found = found || hit;
    }
    // Item -1 means no default: it matches no position, the marks are cleared and the call still
    // succeeds.
    return found || item == UINT(-1) ? TRUE : FALSE;
}
