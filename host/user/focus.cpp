// Who gets input: the active window, the keyboard focus, the mouse capture and the foreground; the
// key state and the pointer position.

#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/input.h"
#include "host/user/internal.h"

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Reads the window records without taking the lock, so the caller must hold it. The handles are
// copied out so that messages can be sent to them once the lock is released.
std::vector<HWND> ThreadTopLevel(DWORD threadId)
{
    std::vector<HWND> list;
    for (HWND hwnd : WM().TopLevel()) {
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (rec && rec->threadId == threadId)
            list.push_back(hwnd);
    }
    return list;
}

void SendActivateApp(const std::vector<HWND>& windows, BOOL active)
{
    for (HWND hwnd : windows)
        SendMessage(hwnd, WM_ACTIVATEAPP, active, 0);
}

// A window that can take the activation from `leaving`.
bool CanActivate(CWindowRecord* rec, HWND leaving, DWORD threadId)
{
    // A null record is refused first, so a FindAlive result can be passed in unchecked.
    return rec && rec->hwnd != leaving && rec->threadId == threadId && (rec->style & WS_VISIBLE) &&
           !(rec->style & (WS_DISABLED | WS_MINIMIZE)) && !(rec->exStyle & WS_EX_NOACTIVATE);
}

// Hides windows of other threads: a handle whose record belongs to another thread reads as null.
// The caller holds the lock.
HWND OwnThread(HWND hwnd)
{
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && rec->threadId == GetCurrentThreadId() ? hwnd : nullptr;
}

} // namespace

// Makes the root window of `top` active and returns the window that was active before; null
// deactivates without a successor. The lock is dropped around every SendMessage, so handlers may
// change the state between the steps.
HWND ActivateWindow(HWND top, UINT how)
{
    HWND old = nullptr;
    std::vector<HWND> appWindows;
    {
        Lock lock(WM().Lock());
        if (top) {
            top = WM().Root(top);
            if (!top || !WM().FindAlive(top))
                return nullptr;
        }
        old = WM().m_active;
        // An already active window gets no messages and is not raised in the z-order either.
        if (old == top)
            return old;
        appWindows = ThreadTopLevel(GetCurrentThreadId());
    }
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(top));
    }
    {
        // The record changes only after the old window was told, so its WM_NCACTIVATE and
        // WM_ACTIVATE handlers still see it as active.
        Lock lock(WM().Lock());
        WM().m_active = top;
        if (CWindowRecord* rec = top ? WM().FindAlive(top) : nullptr)
            WM().BringToTop(*rec);
    }
    // The application gains or loses its active window.
    if (!old && top)
        SendActivateApp(appWindows, TRUE);
    // Passing the activation straight from one window to another sends no WM_ACTIVATEAPP; only
    // going to or from null does.
    if (old && !top)
        SendActivateApp(appWindows, FALSE);
    // With no active window no window has the focus either.
    if (!top && GetFocus())
        SetFocus(nullptr);
    // m_active must already be `top` here: DefWindowProc answers WM_ACTIVATE by calling SetFocus,
    // which would otherwise activate the window again.
    if (top) {
        SendMessage(top, WM_NCACTIVATE, TRUE, 0);
        SendMessage(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top)), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

// The owner is preferred, then the first suitable window in top-level order. When none qualifies,
// `next` stays null and ActivateWindow clears both activation and focus.
void ActivateNextAfter(HWND leaving)
{
    HWND next = nullptr;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(leaving);
        DWORD threadId = rec ? rec->threadId : GetCurrentThreadId();
        if (rec && CanActivate(WM().FindAlive(rec->owner), leaving, threadId)) {
            next = rec->owner;
        } else {
            for (HWND hwnd : WM().TopLevel()) {
                if (CanActivate(WM().FindAlive(hwnd), leaving, threadId)) {
                    next = hwnd;
                    break;
                }
            }
        }
    }
    ActivateWindow(next, WA_ACTIVE);
}

// Takes the focus away without naming a successor and leaves the activation alone. The focus is
// cleared before WM_KILLFOCUS, so GetFocus gives null inside the handler.
void LoseFocusWithin(HWND hwnd)
{
    HWND focus = nullptr;
    {
        Lock lock(WM().Lock());
        focus = WM().m_focus;
        if (!focus || !WM().IsDescendant(hwnd, focus))
            return;
        WM().m_focus = nullptr;
    }
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
}

void LoseCaptureWithin(HWND hwnd)
{
    HWND capture = nullptr;
    {
        Lock lock(WM().Lock());
        capture = WM().m_capture;
        if (!capture || !WM().IsDescendant(hwnd, capture))
            return;
        WM().m_capture = nullptr;
    }
    SendMessage(capture, WM_CAPTURECHANGED, 0, 0);
}

HWND SetFocus(HWND hwnd)
{
    HWND root = nullptr;
    if (hwnd) {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || rec->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        root = WM().Root(hwnd);
    }
    // Activation can itself move the focus, so m_focus is read only afterwards. Focusing a child
    // of an inactive window whose WM_ACTIVATE reaches DefWindowProc first focuses the root; the
    // root then gets WM_KILLFOCUS and is what this call returns.
    if (root && GetActiveWindow() != root)
        ActivateWindow(root, WA_ACTIVE);
    HWND old = nullptr;
    {
        Lock lock(WM().Lock());
        old = WM().m_focus;
        if (old == hwnd)
            return old;
    }
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    {
        Lock lock(WM().Lock());
        // The WM_KILLFOCUS handler may have destroyed the new window, so it is looked up again
        // before it is recorded.
        if (hwnd && !WM().FindAlive(hwnd))
            return old;
        WM().m_focus = hwnd;
    }
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    Lock lock(WM().Lock());
    return OwnThread(WM().m_focus);
}

HWND SetCapture(HWND hwnd)
{
    HWND old = nullptr;
    {
        Lock lock(WM().Lock());
        if (hwnd && !WM().FindAlive(hwnd))
            return nullptr;
        // The new capture is recorded before the old window hears of it, so its WM_CAPTURECHANGED
        // handler already sees the change.
        old = WM().m_capture;
        WM().m_capture = hwnd;
    }
    if (old && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = nullptr;
    {
        Lock lock(WM().Lock());
        old = WM().m_capture;
        // Cleared before the message, so a handler that calls ReleaseCapture again finds no
        // capture and sends nothing.
        WM().m_capture = nullptr;
    }
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    Lock lock(WM().Lock());
    return OwnThread(WM().m_capture);
}

HWND SetActiveWindow(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND GetActiveWindow()
{
    Lock lock(WM().Lock());
    return OwnThread(WM().m_active);
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    {
        Lock lock(WM().Lock());
        WM().m_foreground = true;
    }
    ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

BOOL FlashWindow(HWND hwnd, BOOL invert)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top)
        return FALSE;
    if (invert) {
        if (IUserBackend* backend = GetUserBackend())
            backend->FlashWindow(top);
    }
    // The answer tells whether the window's root is active, not whether it flashed.
    return GetActiveWindow() == top ? TRUE : FALSE;
}

HWND GetForegroundWindow()
{
    Lock lock(WM().Lock());
    // Unlike GetActiveWindow, this does not filter by the calling thread.
    return WM().m_foreground ? WM().m_active : nullptr;
}

SHORT GetKeyState(int key)
{
    Lock lock(WM().Lock());
    BYTE state = WM().m_syncKeys[key & 0xFF];
    // Bit 7 moves to the sign bit and bit 0 stays: 0x81 becomes 0x8001, which is negative as a
    // SHORT, and 0x01 stays 1.
    return SHORT(WORD((state & 0x80 ? 0x8000 : 0) | (state & 0x01)));
}

SHORT GetAsyncKeyState(int key)
{
    Lock lock(WM().Lock());
    // Only the down bit is reported; the low bit is always 0 here.
    return SHORT(WORD(WM().m_asyncKeys[key & 0xFF] & 0x80 ? 0x8000 : 0));
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    Lock lock(WM().Lock());
    *point = WM().m_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    InputMouseMove(x, y);
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return 500;
}
