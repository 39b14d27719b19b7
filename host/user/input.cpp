// Input routing: a pointer, button, wheel or key event becomes a message posted to the window that
// should get it (capture, the window under the pointer, focus or active window).

#include "host/user/input.h"

#include "host/kernel/clock.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <cstdlib>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

struct CTarget {
    HWND hwnd = nullptr;
    int hit = HTNOWHERE;
    bool captured = false;
};

// The capture window takes everything as client input; otherwise the window under the point
// answers WM_NCHITTEST, and a transparent child passes the point on to its parent.
CTarget MouseTarget(POINT pt)
{
    HWND hwnd = nullptr;
    {
        Lock lock(WM().Lock());
        if (WM().FindAlive(WM().m_capture))
            return CTarget{WM().m_capture, HTCLIENT, true};
        hwnd = WM().WindowFromPoint(pt);
    }
    while (hwnd) {
        int hit = int(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
        if (hit != HTTRANSPARENT)
            return CTarget{hwnd, hit, false};
        HWND parent = GetAncestor(hwnd, GA_PARENT);
        hwnd = parent == GetDesktopWindow() ? nullptr : parent;
    }
    return CTarget{};
}

// The window under the pointer chooses the pointer's shape (not while the mouse is captured). A
// disabled window answers for the error case and takes no mouse input.
bool SetCursorFor(const CTarget& target, UINT mouseMessage)
{
    if (!target.hwnd || target.captured)
        return true;
    bool enabled = IsWindowEnabled(target.hwnd) && IsWindowEnabled(GetAncestor(target.hwnd, GA_ROOT));
    int hit = enabled ? target.hit : HTERROR;
    SendMessage(target.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.hwnd), MAKELPARAM(hit, mouseMessage));
    return enabled;
}

} // namespace

WPARAM MouseKeyFlags()
{
    const BYTE* keys = WM().m_asyncKeys;
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

namespace {

// Posts a mouse message; a pointer move replaces one still waiting at the end of the queue, so a
// busy window sees the latest position instead of a backlog.
void PostMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CThreadQueue* queue = rec ? WM().QueueOf(rec->threadId) : nullptr;
    if (!queue)
        return;
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), WM().m_cursor};
    bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
    if (move && !queue->m_input.empty() && queue->m_input.back().hwnd == hwnd &&
        queue->m_input.back().message == message) {
        queue->m_input.back() = msg;
    } else if (queue->m_input.size() < CThreadQueue::kMaxPosted) {
        queue->m_input.push_back(msg);
    }
    queue->Signal().notify_all();
}

void PostPointerMessage(const CTarget& target, UINT clientMessage, UINT ncMessage)
{
    POINT pt{};
    WPARAM flags = 0;
    {
        Lock lock(WM().Lock());
        pt = WM().m_cursor;
        flags = MouseKeyFlags();
    }
    if (target.hit == HTCLIENT) {
        ScreenToClient(target.hwnd, &pt);
        PostMouse(target.hwnd, clientMessage, flags, MAKELPARAM(pt.x, pt.y));
    } else {
        PostMouse(target.hwnd, ncMessage, WPARAM(target.hit), MAKELPARAM(pt.x, pt.y));
    }
}

// A press in a child's client area: its parents hear of it first (WM_PARENTNOTIFY), each with the
// point in its own client coordinates.
void NotifyParentsOfPress(HWND child, UINT message, POINT screen)
{
    WORD id = 0;
    for (HWND parent : ParentsToNotify(child, &id)) {
        POINT pt = screen;
        ScreenToClient(parent, &pt);
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(message, 0), MAKELPARAM(pt.x, pt.y));
    }
}

struct CButtonMessages {
    UINT down;
    UINT up;
    UINT dblclk;
    UINT ncDown;
    UINT ncUp;
    UINT ncDblclk;
};

const CButtonMessages* ButtonMessages(UINT button)
{
    static const CButtonMessages left{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                      WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};
    static const CButtonMessages right{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK,
                                       WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK};
    static const CButtonMessages middle{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK,
                                        WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK};
    switch (button) {
    case VK_LBUTTON: return &left;
    case VK_RBUTTON: return &right;
    case VK_MBUTTON: return &middle;
    default: return nullptr;
    }
}

// Whether this press completes a double-click: same window, button and area, within the time and
// the distance. A double-click is not the first press of the next one.
bool IsDoubleClick(const CTarget& target, UINT button)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(target.hwnd);
    if (!rec)
        return false;
    bool client = target.hit == HTCLIENT;
    ULONGLONG now = GetTickCount64();
    CLastClick& last = WM().m_lastClick;
    POINT pt = WM().m_cursor;
    bool wanted = !client || (rec->cls->style & CS_DBLCLKS);
    bool again = last.hwnd == target.hwnd && last.button == button && last.client == client &&
                 now - last.tick <= GetDoubleClickTime() &&
                 std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (again && wanted) {
        last = CLastClick{};
        return true;
    }
    last = CLastClick{target.hwnd, button, now, pt, client};
    return false;
}

// A press on an inactive top-level window asks it whether to activate and whether to eat the press.
bool ActivateOnPress(const CTarget& target, UINT downMessage)
{
    HWND top = GetAncestor(target.hwnd, GA_ROOT);
    if (!top || top == GetActiveWindow())
        return false;
    int answer = int(SendMessage(target.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                 MAKELPARAM(target.hit, downMessage)));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
        {
            Lock lock(WM().Lock());
            WM().m_foreground = true;  // a click brings the application to the front
        }
        ActivateWindow(top, WA_CLICKACTIVE);
    }
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

void SetKey(BYTE* keys, UINT vk, bool down)
{
    BYTE& state = keys[vk & 0xFF];
    if (down && !(state & 0x80))
        state ^= 0x01;
    state = BYTE((state & 0x01) | (down ? 0x80 : 0));
}

void SetAsyncKey(UINT vk, bool down)
{
    SetKey(WM().m_asyncKeys, vk, down);
}

// An event no window receives still changes the key state the thread reports: no message will.
void SetUnsentKey(UINT vk, bool down)
{
    Lock lock(WM().Lock());
    SetKey(WM().m_syncKeys, vk, down);
}

// Left and right modifier keys also move the shared one.
UINT SharedModifier(UINT vk)
{
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

HWND KeyboardTarget(bool* system)
{
    Lock lock(WM().Lock());
    HWND focus = WM().FindAlive(WM().m_focus) ? WM().m_focus : nullptr;
    bool alt = (WM().m_asyncKeys[VK_MENU] & 0x80) != 0;
    *system = alt || !focus;
    return focus ? focus : (WM().FindAlive(WM().m_active) ? WM().m_active : nullptr);
}

} // namespace

void InputMouseMove(int x, int y)
{
    {
        Lock lock(WM().Lock());
        WM().m_cursor = POINT{x, y};
    }
    if (TrackPointerMove(POINT{x, y}))
        return;
    CTarget target = MouseTarget(POINT{x, y});
    FollowMouseTracking(target.hwnd, target.hit, POINT{x, y});
    if (SetCursorFor(target, WM_MOUSEMOVE) && target.hwnd)
        PostPointerMessage(target, WM_MOUSEMOVE, WM_NCMOUSEMOVE);
}

void InputMouseButton(UINT button, BOOL down)
{
    const CButtonMessages* messages = ButtonMessages(button);
    if (!messages)
        return;
    POINT pt{};
    {
        Lock lock(WM().Lock());
        SetAsyncKey(button, down != FALSE);
        pt = WM().m_cursor;
    }
    if (button == VK_LBUTTON && !down && TrackButtonUp()) {
        SetUnsentKey(button, false);
        return;
    }
    CTarget target = MouseTarget(pt);
    bool client = target.hit == HTCLIENT;
    UINT message = down ? (client ? messages->down : messages->ncDown) : (client ? messages->up : messages->ncUp);
    bool enabled = SetCursorFor(target, message);
    if (!target.hwnd || !enabled) {
        SetUnsentKey(button, down != FALSE);
        return;
    }
    if (!down) {
        PostPointerMessage(target, messages->up, messages->ncUp);
        return;
    }
    if (ActivateOnPress(target, target.hit == HTCLIENT ? messages->down : messages->ncDown)) {
        SetUnsentKey(button, true);
        return;
    }
    if (IsDoubleClick(target, button)) {
        PostPointerMessage(target, messages->dblclk, messages->ncDblclk);
        return;
    }
    if (client)
        NotifyParentsOfPress(target.hwnd, messages->down, pt);
    PostPointerMessage(target, messages->down, messages->ncDown);
}

void InputMouseWheel(int delta)
{
    HWND target = nullptr;
    POINT pt{};
    WPARAM flags = 0;
    {
        Lock lock(WM().Lock());
        target = WM().FindAlive(WM().m_focus) ? WM().m_focus : WM().m_active;
        pt = WM().m_cursor;
        flags = MouseKeyFlags();
    }
    if (target)
        PostInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(int(flags), delta), MAKELPARAM(pt.x, pt.y));
}

void InputKey(UINT vk, BOOL down)
{
    vk &= 0xFF;
    bool wasDown = false;
    {
        Lock lock(WM().Lock());
        wasDown = (WM().m_asyncKeys[vk] & 0x80) != 0;
        SetAsyncKey(vk, down != FALSE);
        if (UINT shared = SharedModifier(vk))
            SetAsyncKey(shared, down != FALSE);
    }
    bool system = false;
    HWND target = KeyboardTarget(&system);
    if (!target) {
        SetUnsentKey(vk, down != FALSE);
        if (UINT shared = SharedModifier(vk))
            SetUnsentKey(shared, down != FALSE);
        return;
    }
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Key messages name a modifier without its side.
    UINT shared = SharedModifier(vk);
    // Repeat count 1; bit 29 Alt held; bit 30 the key was down before; bit 31 released.
    LPARAM lParam = 1 | (system && vk != VK_MENU ? 1 << 29 : 0) | (wasDown ? 1 << 30 : 0);
    if (!down)
        lParam |= LPARAM(LONG(0x80000000u)) | (1 << 30);
    PostInputMessage(target, message, WPARAM(shared ? shared : vk), lParam);
}

void InputText(LPCSTR text)
{
    if (!text)
        return;
    bool system = false;
    HWND target = KeyboardTarget(&system);
    if (!target)
        return;
    for (const char* p = text; *p; ++p)
        PostInputMessage(target, system ? WM_SYSCHAR : WM_CHAR, WPARAM(BYTE(*p)), 1);
}

void InputAppActive(BOOL active)
{
    HWND restore = nullptr;
    {
        Lock lock(WM().Lock());
        if (WM().m_foreground == (active != FALSE))
            return;
        WM().m_foreground = active != FALSE;
        if (!active)
            WM().m_lastActive = WM().m_active;
        restore = WM().FindAlive(WM().m_lastActive) ? WM().m_lastActive : nullptr;
    }
    if (!active) {
        ActivateWindow(nullptr, WA_INACTIVE);
        return;
    }
    if (restore)
        ActivateWindow(restore, WA_ACTIVE);
    else
        ActivateNextAfter(nullptr);
}
