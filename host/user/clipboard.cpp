// The clipboard: one per process, opened by one thread at a time. Text (code page 936) is shared
// with the display backend's clipboard: put there when the clipboard is closed after a change, and
// taken from there when it holds something else than what this process put.

#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/sync.h"
#include "host/user/backend.h"
#include "host/user/winuser.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct CClipboard {
    std::mutex lock;  // guards everything below
    bool open = false;
    DWORD openThread = 0;
    HWND openOwner = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
    bool textChanged = false;  // CF_TEXT was set since the clipboard was opened
};

CClipboard& Board()
{
    static CClipboard* board = new CClipboard;  // may be used by static destructors
    return *board;
}

void Release(UINT format, HANDLE data)
{
    if (format == CF_BITMAP)
        DeleteObject(data);
    else
        GlobalFree(data);
}

void Clear(CClipboard& c)
{
    for (auto& [format, data] : c.data)
        Release(format, data);
    c.data.clear();
}

bool OpenedHere(const CClipboard& c)
{
    return c.open && c.openThread == GetCurrentThreadId();
}

// The text of a CF_TEXT block up to its first zero, never past its end.
std::string BlockText(HANDLE data)
{
    SIZE_T size = GlobalSize(data);
    const char* bytes = static_cast<const char*>(GlobalLock(data));
    if (!bytes)
        return std::string();
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(data);
    return text;
}

HGLOBAL TextBlock(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

bool DisplayText(std::string* text)
{
    IUserBackend* backend = GetUserBackend();
    return backend && backend->GetClipboardText(text);
}

// Text another program put on the display's clipboard replaces what this process had.
void TakeDisplayText(CClipboard& c)
{
    std::string shown;
    if (!DisplayText(&shown))
        return;
    auto it = c.data.find(CF_TEXT);
    if (it != c.data.end() && BlockText(it->second) == shown)
        return;
    if (HGLOBAL block = TextBlock(shown)) {
        Clear(c);
        c.data[CF_TEXT] = block;
        c.owner = nullptr;
    }
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    CClipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.open && c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.openThread = GetCurrentThreadId();
    c.openOwner = owner;
    c.textChanged = false;
    TakeDisplayText(c);
    return TRUE;
}

BOOL CloseClipboard()
{
    CClipboard& c = Board();
    std::string text;
    bool publish = false;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!OpenedHere(c))
            return FALSE;
        c.open = false;
        auto it = c.data.find(CF_TEXT);
        publish = c.textChanged && it != c.data.end();
        if (publish)
            text = BlockText(it->second);
    }
    if (publish) {
        if (IUserBackend* backend = GetUserBackend())
            backend->SetClipboardText(text);
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    CClipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Clear(c);
    c.owner = c.openOwner;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    CClipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedHere(c) || !data) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto it = c.data.find(format);
    if (it != c.data.end() && it->second != data)
        Release(format, it->second);
    c.data[format] = data;
    if (format == CF_TEXT)
        c.textChanged = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    CClipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedHere(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    CClipboard& c = Board();
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (c.data.count(format))
            return TRUE;
    }
    std::string text;
    return format == CF_TEXT && DisplayText(&text) ? TRUE : FALSE;
}

HWND GetClipboardOwner()
{
    CClipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.owner;
}
