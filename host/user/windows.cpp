// Windows as objects: creation and destruction with their messages, the parent, owner and sibling
// relations, enumeration and search.

#include "host/base/gbk.h"
#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/internal.h"
#include "host/user/menu.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Fills in CW_USEDEFAULT: a top-level window gets three quarters of the screen at the origin.
void ApplyDefaultPlacement(CREATESTRUCT& cs, bool child)
{
    SIZE screen = ScreenSize();
    if (cs.x == CW_USEDEFAULT) {
        cs.x = 0;
        cs.y = 0;
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = child ? 0 : screen.cx * 3 / 4;
        cs.cy = child ? 0 : screen.cy * 3 / 4;
    }
}

// Makes the record under the lock; null (with the last error set) when the arguments refuse it.
HWND MakeRecord(CREATESTRUCT& cs, DWORD style, bool& visible)
{
    Lock lock(WM().Lock());
    std::shared_ptr<CWindowClass> cls = WM().FindClass(cs.lpszClass);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // WS_POPUP wins over WS_CHILD: such a window is an owned top-level window (popup menus).
    bool child = (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
    CWindowRecord* parent = cs.hwndParent ? WM().FindAlive(cs.hwndParent) : nullptr;
    if (cs.hwndParent && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    ApplyDefaultPlacement(cs, child);
    auto rec = std::make_unique<CWindowRecord>();
    rec->hwnd = WM().NewHandle();
    rec->threadId = GetCurrentThreadId();
    rec->cls = cls;
    rec->proc = cls->proc;
    // The creation hooks see the caller's style without WS_VISIBLE; what the system adds comes
    // after them (LinkNewWindow).
    visible = (style & WS_VISIBLE) != 0;
    rec->style = style & ~WS_VISIBLE;
    rec->needSize = (style & (WS_CHILD | WS_POPUP)) == 0;
    rec->exStyle = cs.dwExStyle;
    rec->parent = child ? parent->hwnd : WM().DesktopHandle();
    rec->owner = !child && parent ? WM().Root(parent->hwnd) : nullptr;
    rec->id = reinterpret_cast<UINT_PTR>(cs.hMenu);
    rec->hInstance = cs.hInstance;
    rec->extra.assign(size_t(cls->cbWndExtra > 0 ? cls->cbWndExtra : 0), 0);
    rec->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    rec->client = rec->rect;
    rec->restore = rec->rect;
    ++cls->windows;
    HWND hwnd = rec->hwnd;
    WM().Insert(std::move(rec));
    WM().CurrentQueue();
    return hwnd;
}

// After the creation hooks: the window takes its place among its siblings (new children at the
// bottom, so siblings keep their creation order; new top-level windows at the top of their band).
// A top-level window that is not a popup always has a caption and clips its siblings; the
// minimised and maximised states are entered later, when the window is made.
void LinkNewWindow(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return;
    rec->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    bool topLevel = WM().IsTopLevel(*rec);
    if (topLevel && !(rec->style & (WS_CHILD | WS_POPUP)))
        rec->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    WM().Link(*rec, topLevel ? HWND_TOP : HWND_BOTTOM);
}

// Sends WM_NCDESTROY and removes the record with everything that refers to it.
void FinishWindow(HWND hwnd)
{
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    FreeSystemMenu(hwnd);
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return;
    if (CThreadQueue* queue = WM().QueueOf(rec->threadId))
        queue->m_timers.KillWindow(hwnd);
    WM().Unlink(*rec);
    --rec->cls->windows;
    CWindowManager& wm = WM();
    for (HWND* slot : {&wm.m_active, &wm.m_lastActive, &wm.m_focus, &wm.m_capture, &wm.m_track.hwnd, &wm.m_lastClick.hwnd}) {
        if (*slot == hwnd)
            *slot = nullptr;
    }
    WM().Erase(hwnd);
}

// Removes a window whose creation was refused before WM_NCCREATE ran.
void DiscardRecord(HWND hwnd)
{
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().Find(hwnd)) {
        WM().Unlink(*rec);
        --rec->cls->windows;
        WM().Erase(hwnd);
    }
}

void SendInitialSizeAndMove(HWND hwnd)
{
    RECT client{};
    POINT origin{};
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return;
        client = rec->client;
        origin = POINT{client.left, client.top};
    }
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

int InitialShowCommand(DWORD style)
{
    if (style & WS_MAXIMIZE)
        return SW_SHOWMAXIMIZED;
    if (style & WS_MINIMIZE)
        return SW_SHOWMINIMIZED;
    return SW_SHOW;
}

// A window with size limits is asked them before anything else and starts within its track sizes.
void ApplyCreationLimits(HWND hwnd, DWORD style, CREATESTRUCT& cs)
{
    if (!HasSizeLimits(style))
        return;
    MINMAXINFO limits = QueryMinMaxInfo(hwnd);
    int cx = cs.cx, cy = cs.cy;
    ClampToTrackSize(limits, &cx, &cy);
    cs.cx = cx;
    cs.cy = cy;
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().FindAlive(hwnd)) {
        rec->rect = RECT{cs.x, cs.y, cs.x + cx, cs.y + cy};
        rec->client = rec->rect;
        rec->restore = rec->rect;
    }
}

void NotifyParents(HWND child, WORD event, LPARAM lParam)
{
    WORD id = 0;
    std::vector<HWND> parents = ParentsToNotify(child, &id);
    for (HWND parent : parents)
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), lParam);
}

// Created with WS_MAXIMIZE: the window is maximised even while hidden (showing it later keeps the
// state, restoring gives back the size it was created with).
void EnterInitialState(HWND hwnd, DWORD style)
{
    if (!(style & WS_MAXIMIZE) || (style & WS_MINIMIZE))
        return;
    MINMAXINFO limits = QueryMinMaxInfo(hwnd);
    RECT place{};
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return;
        rec->restore = rec->rect;
        rec->style |= WS_MAXIMIZE;
        if (WM().IsTopLevel(*rec)) {
            POINT at = limits.ptMaxPosition;
            place = RECT{at.x, at.y, at.x + limits.ptMaxSize.x, at.y + limits.ptMaxSize.y};
        } else if (CWindowRecord* parent = WM().Find(rec->parent)) {
            place = RECT{0, 0, parent->client.right - parent->client.left, parent->client.bottom - parent->client.top};
        }
    }
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool ClassMatches(const CWindowRecord& rec, LPCSTR className)
{
    if (!className)
        return true;
    if (IsIntAtom(className))
        return rec.cls->atom == ATOM(reinterpret_cast<ULONG_PTR>(className));
    return _stricmp(rec.cls->name.c_str(), className) == 0;
}

bool TextMatches(const CWindowRecord& rec, LPCSTR name)
{
    return !name || _stricmp(rec.text.c_str(), name) == 0;
}

// hwnd and its descendants, every window after its children, siblings in z-order.
void ChildrenFirst(HWND hwnd, std::vector<HWND>& out)
{
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return;
    for (HWND child : rec->children)
        ChildrenFirst(child, out);
    out.push_back(hwnd);
}

BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND hwnd : list) {
        if (!IsWindow(hwnd))
            continue;
        if (!proc(hwnd, lParam))
            return FALSE;
    }
    return TRUE;
}

} // namespace

std::vector<HWND> ParentsToNotify(HWND child, WORD* id)
{
    std::vector<HWND> parents;
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(child);
    if (!rec)
        return parents;
    *id = WORD(rec->id);
    while (rec && (rec->style & (WS_CHILD | WS_POPUP)) == WS_CHILD && !(rec->exStyle & WS_EX_NOPARENTNOTIFY) &&
           !WM().IsTopLevel(*rec)) {
        parents.push_back(rec->parent);
        rec = WM().FindAlive(rec->parent);
    }
    return parents;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    bool visible = false;
    HWND hwnd = MakeRecord(cs, style, visible);
    if (!hwnd)
        return nullptr;
    if (CallCreateHooks(hwnd, &cs) != 0) {
        DiscardRecord(hwnd);
        return nullptr;
    }
    LinkNewWindow(hwnd);
    ApplyCreationLimits(hwnd, style, cs);
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        FinishWindow(hwnd);
        return nullptr;
    }
    RecalcClient(hwnd, FALSE);
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if ((style & (WS_CHILD | WS_POPUP)) != 0)
        SendInitialSizeAndMove(hwnd);
    EnterInitialState(hwnd, style);
    if (IsWindow(hwnd))
        NotifyParents(hwnd, WM_CREATE, reinterpret_cast<LPARAM>(hwnd));
    if (visible && IsWindow(hwnd))
        ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOW : InitialShowCommand(style));
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> owned;
    bool visible = false;
    bool child = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec || hwnd == WM().DesktopHandle()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (rec->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (rec->state == CWindowRecord::State::Destroying)
            return TRUE;
        for (auto& [other, otherRec] : WM().Windows()) {
            if (otherRec->owner == hwnd && otherRec->state == CWindowRecord::State::Alive)
                owned.push_back(other);
        }
        visible = (rec->style & WS_VISIBLE) != 0;
        child = !WM().IsTopLevel(*rec);
    }
    // The parents hear of it before anything else happens.
    if (child)
        NotifyParents(hwnd, WM_DESTROY, reinterpret_cast<LPARAM>(hwnd));
    for (HWND window : owned)
        DestroyWindow(window);
    // Hidden first, so activation and focus move on while the window can still answer: a child
    // as ShowWindow hides it (WM_SHOWWINDOW), a top-level window quietly.
    if (visible && child)
        ShowWindow(hwnd, SW_HIDE);
    else if (visible)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The activation passes on first; the window activated then takes the focus from it.
    if (GetActiveWindow() == hwnd)
        ActivateNextAfter(hwnd);
    LoseCaptureWithin(hwnd);
    LoseFocusWithin(hwnd);
    std::vector<HWND> tree;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec || rec->state == CWindowRecord::State::Destroying)
            return TRUE;
        tree = WM().Subtree(hwnd);
        for (HWND window : tree)
            WM().Find(window)->state = CWindowRecord::State::Destroying;
    }
    for (HWND window : tree)
        SendMessage(window, WM_DESTROY, 0, 0);
    std::vector<HWND> order;
    {
        Lock lock(WM().Lock());
        ChildrenFirst(hwnd, order);
    }
    for (HWND window : order)
        FinishWindow(window);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    Lock lock(WM().Lock());
    return hwnd && WM().Find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    while (rec && !WM().IsTopLevel(*rec) && rec->hwnd != WM().DesktopHandle()) {
        if (rec->parent == parent)
            return TRUE;
        rec = WM().Find(rec->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || hwnd == WM().DesktopHandle())
        return nullptr;
    // The present style decides: a popup names its owner, a child its parent, others nothing.
    if (rec->style & WS_POPUP)
        return rec->owner;
    if (rec->style & WS_CHILD)
        return rec->parent;
    return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    HWND target = newParent ? newParent : WM().DesktopHandle();
    CWindowRecord* parentRec = WM().FindAlive(target);
    if (!rec || !parentRec || hwnd == WM().DesktopHandle() || WM().IsDescendant(hwnd, target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND old = rec->parent;
    WM().Unlink(*rec);
    rec->parent = target;
    // The owner stays: a popup placed inside another window still names it (GetParent,
    // GA_ROOTOWNER), and goes with it.
    if (target != WM().DesktopHandle())
        rec->surface.reset();  // it draws into its new tree's surface now
    WM().Link(*rec, HWND_TOP);
    RefreshTreeDCs(hwnd);
    lock.unlock();
    InvalidateArea(hwnd, nullptr, true, true, true);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT kind)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || hwnd == WM().DesktopHandle())
        return nullptr;
    if (kind == GA_PARENT)
        return rec->parent;
    if (kind != GA_ROOTOWNER)
        return WM().Root(hwnd);
    // Up the GetParent chain from the window itself, which follows the present WS_CHILD /
    // WS_POPUP style through parents and owners alike: a window that names no parent is its own
    // root owner, and a child of the desktop ends at the desktop.
    lock.unlock();
    HWND root = hwnd;
    int steps = 0;  // an owner chain made circular through GWLP_HWNDPARENT must still end
    for (HWND up = GetParent(hwnd); up && up != hwnd && ++steps < 256; up = GetParent(up))
        root = up;
    return root;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return nullptr;
    if (relation == GW_CHILD)
        return rec->children.empty() ? nullptr : rec->children.front();
    if (relation == GW_OWNER)
        return rec->owner;
    CWindowRecord* parent = WM().Find(rec->parent);
    if (!parent)
        return nullptr;
    const std::vector<HWND>& list = parent->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    // A window not linked yet (the creation hooks see it so) has no neighbours.
    bool linked = it != list.end();
    switch (relation) {
    case GW_HWNDFIRST: return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST: return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT: return linked && it + 1 < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return linked && it != list.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetDesktopWindow()
{
    return WM().DesktopHandle();
}

HWND GetDlgItem(HWND parent, int id)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(parent);
    if (!rec)
        return nullptr;
    for (HWND child : rec->children) {
        if (WM().Find(child)->id == UINT_PTR(id))
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec ? int(rec->id) : 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        Lock lock(WM().Lock());
        list = WM().TopLevel();
    }
    return EnumList(list, proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!parent)
        return EnumWindows(proc, lParam);
    std::vector<HWND> list;
    {
        Lock lock(WM().Lock());
        list = WM().Subtree(parent);
    }
    if (!list.empty())
        list.erase(list.begin());
    return EnumList(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        Lock lock(WM().Lock());
        for (HWND hwnd : WM().TopLevel()) {
            if (WM().Find(hwnd)->threadId == threadId)
                list.push_back(hwnd);
        }
    }
    return EnumList(list, proc, lParam);
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    Lock lock(WM().Lock());
    CWindowRecord* parentRec = WM().Find(parent ? parent : WM().DesktopHandle());
    if (!parentRec)
        return nullptr;
    const std::vector<HWND>& list = parentRec->children;
    auto it = list.begin();
    if (childAfter) {
        it = std::find(list.begin(), list.end(), childAfter);
        if (it == list.end())
            return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it) {
        CWindowRecord* rec = WM().FindAlive(*it);
        if (rec && ClassMatches(*rec, className) && TextMatches(*rec, windowName))
            return *it;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return rec->threadId;
}
