// What a window holds besides its place: window data selectors, text and properties.

#include "host/user/WindowManager.h"

#include <cstring>

namespace {

using Lock = std::unique_lock<CUserLock>;

// Reads and changes what a CWindowRecord stores: styles, procedure, owner, id, user value, extra
// bytes and the property list. The pointer-sized getter and setter do the main work; the LONG
// versions handle extra bytes themselves, refuse pointer indexes and pass the remaining ones on.
// Records are looked up and touched under the user lock, which is given up before a message goes
// out, so a record has to be looked up again afterwards. Window text is not taken from the record
// here but asked for and set by message.
CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Fails without touching value unless the whole item fits: with 8 extra bytes a 4-byte LONG at
// index 4 passes (4 + 4 = 8), at index 6 it fails (10 > 8). The negative test comes first because
// size_t would turn -1 into a huge number.
template <class T>
bool ReadExtra(const CWindowRecord& rec, int index, T* value)
{
    if (index < 0 || size_t(index) + sizeof(T) > rec.extra.size())
        return false;
    // memcpy, because index need not be aligned for T.
    std::memcpy(value, rec.extra.data() + index, sizeof(T));
    return true;
}

template <class T>
bool WriteExtra(CWindowRecord& rec, int index, T value)
{
    if (index < 0 || size_t(index) + sizeof(T) > rec.extra.size())
        return false;
    std::memcpy(rec.extra.data() + index, &value, sizeof(T));
    return true;
}

// Style changes are announced before (the handler may amend the new style) and after.
LONG_PTR ChangeStyle(HWND hwnd, int index, DWORD value)
{
    STYLESTRUCT change{};
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec)
            return 0;
        change.styleOld = index == GWL_STYLE ? rec->style : rec->exStyle;
        change.styleNew = value;
    }
    // Sent without the lock, because the handler may call back into the window functions. The
    // lookup is repeated below since the handler may also have destroyed the window.
    SendMessage(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&change));
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec)
            return 0;
        (index == GWL_STYLE ? rec->style : rec->exStyle) = change.styleNew;
    }
    SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&change));
    return LONG_PTR(change.styleOld);
}

// The caller holds the lock. Named indexes come from the record's fields; other values are taken
// as an offset into the extra bytes, so an unknown negative index ends with ok false and a result
// of 0.
LONG_PTR ReadLong(CWindowRecord& rec, int index, bool& ok)
{
    ok = true;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(rec.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(rec.hInstance);
    case GWLP_HWNDPARENT:
        // One index serves two relations: the owner of a top-level window, the parent of a child.
        return reinterpret_cast<LONG_PTR>(WM().IsTopLevel(rec) ? rec.owner : rec.parent);
    case GWLP_ID: return LONG_PTR(rec.id);
    // Going through LONG keeps the sign: where LONG_PTR has 64 bits, style 0x80000000 reads as
    // 0xFFFFFFFF80000000.
    case GWL_STYLE: return LONG_PTR(LONG(rec.style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(rec.exStyle));
    case GWLP_USERDATA: return rec.userData;
    default: break;
    }
    LONG_PTR value = 0;
    ok = ReadExtra(rec, index, &value);
    return value;
}

bool IsPointerIndex(int index)
{
    return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

} // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool ok = false;
    LONG_PTR value = ReadLong(*rec, index, ok);
    // A stored zero also returns 0; in that case the last error is left as it was.
    if (!ok)
        SetLastError(ERROR_INVALID_INDEX);
    return value;
}

namespace {

// GWLP_HWNDPARENT on a child: the child moves to the new parent, as SetParent moves it.
LONG_PTR ReparentChild(HWND hwnd, LONG_PTR value)
{
    HWND old = SetParent(hwnd, reinterpret_cast<HWND>(value));
    return reinterpret_cast<LONG_PTR>(old);
}

// The desktop counts as no child, so SetWindowLongPtr goes on to its own desktop check. The lock
// is released on return, before SetParent takes it.
bool IsChildWindow(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && hwnd != WM().DesktopHandle() && !WM().IsTopLevel(*rec);
}

} // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    // Styles and reparenting are handled before the lock is taken, since both paths take it
    // themselves and the style path sends messages.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return IsWindow(hwnd) ? ChangeStyle(hwnd, index, DWORD(value)) : 0;
    if (index == GWLP_HWNDPARENT && IsChildWindow(hwnd))
        return ReparentChild(hwnd, value);
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || hwnd == WM().DesktopHandle()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool ok = false;
    // The old value is read before the switch overwrites it. ok needs no test here: for extra
    // bytes WriteExtra checks the same range.
    LONG_PTR old = ReadLong(*rec, index, ok);
    switch (index) {
    case GWLP_WNDPROC:
        // A window always has a procedure: a null one is ignored.
        if (value)
            rec->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE: rec->hInstance = reinterpret_cast<HINSTANCE>(value); break;
    // Children were sent to ReparentChild above, so this is the owner of a top-level window.
    case GWLP_HWNDPARENT: rec->owner = reinterpret_cast<HWND>(value); break;
    case GWLP_ID: rec->id = UINT_PTR(value); break;
    case GWLP_USERDATA: rec->userData = value; break;
    default:
        if (!WriteExtra(*rec, index, value)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        break;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    // These values are pointers or handles, which a 32-bit LONG may not hold.
    if (IsPointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Extra bytes are read here as 4 bytes instead of through GetWindowLongPtr: with 4 extra
    // bytes, index 0 works here, while an 8-byte LONG_PTR would not fit.
    if (index >= 0) {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        LONG value = 0;
        if (!rec || !ReadExtra(*rec, index, &value))
            SetLastError(rec ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return value;
    }
    return LONG(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    if (IsPointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (index >= 0) {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        LONG old = 0;
        // The order matters: the old value is fetched before the write replaces it, and a failed
        // lookup or range check stops before anything is written.
        if (!rec || !ReadExtra(*rec, index, &old) || !WriteExtra(*rec, index, value)) {
            SetLastError(rec ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return LONG(SetWindowLongPtr(hwnd, index, LONG_PTR(DWORD(value))));
    // The value is sign-extended to LONG_PTR and replaces the whole field; the old value comes
    // back cut to 32 bits.
    return LONG(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return BOOL(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // Leaves an empty string if the handler of WM_GETTEXT writes nothing.
    buffer[0] = '\0';
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// A name already present gets its data replaced, so the list holds one entry per folded name.
// GetProp and RemoveProp fold the name too, and must keep doing so to find it.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !name) {
        SetLastError(rec ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::string key = FoldName(name);
    for (auto& prop : rec->props) {
        if (prop.first == key) {
            prop.second = data;
            return TRUE;
        }
    }
    rec->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !name)
        return nullptr;
    std::string key = FoldName(name);
    for (auto& prop : rec->props) {
        if (prop.first == key)
            return prop.second;
    }
    // The same answer as for a property stored with null data.
    return nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !name)
        return nullptr;
    std::string key = FoldName(name);
    for (auto it = rec->props.begin(); it != rec->props.end(); ++it) {
        if (it->first == key) {
            // Copied out first, because erase destroys the entry.
            HANDLE data = it->second;
            rec->props.erase(it);
            return data;
        }
    }
    return nullptr;
}
