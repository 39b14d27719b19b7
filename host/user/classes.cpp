// Window classes, registered message numbers and the creation hooks.

#include "host/base/gbk.h"
#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <algorithm>
#include <cstring>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

ATOM AddClass(const WNDCLASSEX& wc)
{
    // The order of these tests matters: an integer atom is a small number in a pointer, so it has
    // to be refused before *lpszClassName reads through it.
    if (!wc.lpszClassName || IsIntAtom(wc.lpszClassName) || !*wc.lpszClassName || !wc.lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held from the lookup to push_back, so two threads cannot both find the name free and
    // register it twice.
    Lock lock(WM().Lock());
    if (WM().FindClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<CWindowClass>();
    cls->name = wc.lpszClassName;
    cls->atom = WM().Atom(cls->name);
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->cbClsExtra = wc.cbClsExtra;
    cls->cbWndExtra = wc.cbWndExtra;
    cls->hInstance = wc.hInstance;
    cls->hIcon = wc.hIcon;
    cls->hIconSm = wc.hIconSm;
    cls->hCursor = wc.hCursor;
    cls->hbrBackground = wc.hbrBackground;
    // A menu given by number is dropped and menuName stays empty.
    if (wc.lpszMenuName && !IsIntAtom(wc.lpszMenuName))
        cls->menuName = wc.lpszMenuName;
    WM().Classes().push_back(cls);
    return cls->atom;
}

// Copies the class under the lock, leaving out untouched when the name is unknown. The menu name
// is always reported as null, and lpszClassName is the caller's own pointer, valid only as long as
// the caller's string.
bool ReadClass(LPCSTR className, WNDCLASSEX* out)
{
    Lock lock(WM().Lock());
    std::shared_ptr<CWindowClass> cls = WM().FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    *out = WNDCLASSEX{sizeof(WNDCLASSEX), cls->style, cls->proc, cls->cbClsExtra, cls->cbWndExtra, cls->hInstance,
                      cls->hIcon, cls->hCursor, cls->hbrBackground, nullptr, className, cls->hIconSm};
    return true;
}

} // namespace

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // WNDCLASS has no small icon, hence the null at the end.
    WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                  wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return AddClass(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AddClass(*wc);
}

// The instance is ignored, since classes are found by name alone.
BOOL UnregisterClass(LPCSTR className, HINSTANCE)
{
    Lock lock(WM().Lock());
    std::shared_ptr<CWindowClass> cls = WM().FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Compares pointers, so just this record goes; the local cls keeps it alive until the return.
    std::erase(WM().Classes(), cls);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc)
{
    WNDCLASSEX ex{};
    if (!wc || !ReadClass(className, &ex))
        return FALSE;
    *wc = WNDCLASS{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance,
                   ex.hIcon, ex.hCursor, ex.hbrBackground, nullptr, className};
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc)
{
    // cbSize is not read here but filled in with the other fields.
    return wc && ReadClass(className, wc) ? TRUE : FALSE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec) {
        buffer[0] = '\0';
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Cuts the name to maxCount - 1 characters plus the zero, and the result counts what was
    // copied: "SysHeader32" with maxCount 8 gives "SysHead" and 7.
    lstrcpynA(buffer, rec->cls->name.c_str(), maxCount);
    return lstrlenA(buffer);
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || IsIntAtom(name) || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock(WM().Lock());
    // Message numbers come from the same Atom call as class atoms.
    return WM().Atom(name);
}

HHOOK SetWindowsHookEx(int type, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (type != WH_CBT || !proc) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    Lock lock(WM().Lock());
    // Handles are counter values, not pointers: the first hook gets 0x20000, the next 0x20001. The
    // lock guards the counter too.
    static UINT_PTR nextHook = 0x20000;
    HHOOK hook = reinterpret_cast<HHOOK>(nextHook++);
    // A thread id of 0 means the calling thread here, not every thread.
    DWORD owner = threadId ? threadId : GetCurrentThreadId();
    // The newest hook is called first.
    WM().Hooks().insert(WM().Hooks().begin(), CHook{hook, type, proc, owner});
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    Lock lock(WM().Lock());
    auto& hooks = WM().Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const CHook& h) { return h.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    // If a hook is removed while its own procedure runs, a later CallNextHookEx with that handle
    // finds nothing and returns 0, which ends the chain.
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    HOOKPROC next = nullptr;
    {
        // The lock covers only the search. The procedure is copied out and called after release,
        // because it may take long or call window functions, and the list may change meanwhile.
        Lock lock(WM().Lock());
        auto& hooks = WM().Hooks();
        auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const CHook& h) { return h.handle == hook; });
        if (it == hooks.end())
            return 0;
        DWORD threadId = it->threadId;
        int type = it->type;
        // Starts behind the caller's own entry and skips other threads: with C (thread 1), B
        // (thread 2), A (thread 1) in the list, C passes on to A.
        auto after = std::find_if(it + 1, hooks.end(),
                                  [&](const CHook& h) { return h.threadId == threadId && h.type == type; });
        if (after != hooks.end())
            next = after->proc;
    }
    return next ? next(code, wParam, lParam) : 0;
}

// Calls only the newest CBT hook of the creating thread; older ones run only if that hook calls
// CallNextHookEx. Without a hook the result is 0, the CBT answer that lets creation go on.
LRESULT CallCreateHooks(HWND hwnd, CREATESTRUCT* cs)
{
    HOOKPROC first = nullptr;
    {
        Lock lock(WM().Lock());
        DWORD self = GetCurrentThreadId();
        for (const CHook& hook : WM().Hooks()) {
            if (hook.type == WH_CBT && hook.threadId == self) {
                first = hook.proc;
                break;
            }
        }
    }
    if (!first)
        return 0;
    // Lives on this stack frame, so a hook must not keep the pointer after returning. It holds cs
    // itself, not a copy, so changes a hook makes there reach the caller.
    CBT_CREATEWND create{cs, HWND_TOP};
    return first(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&create));
}
