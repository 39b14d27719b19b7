// Where windows are: position, size, z-order, show state, coordinate conversion, the enabled
// state, and the update area that turns into WM_PAINT.

#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/internal.h"

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Where a minimised window is kept: off every screen, so no point finds it.
constexpr RECT kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 24};

struct CPlacement {
    bool minimized;
    bool maximized;
    bool topLevel;
    bool visible;
    bool parentVisible;  // children: the parent and its ancestors are visible
    bool firstSize;      // overlapped: the first WM_SIZE and WM_MOVE still wait
};

bool ReadPlacement(HWND hwnd, CPlacement* out)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || hwnd == WM().DesktopHandle())
        return false;
    bool topLevel = WM().IsTopLevel(*rec);
    CWindowRecord* parent = topLevel ? nullptr : WM().FindAlive(rec->parent);
    *out = CPlacement{(rec->style & WS_MINIMIZE) != 0, (rec->style & WS_MAXIMIZE) != 0, topLevel,
                      (rec->style & WS_VISIBLE) != 0, topLevel || (parent && WM().IsVisibleChain(*parent)),
                      rec->needSize};
    return true;
}

// Changes the minimised and maximised bits and gives the rectangle the new state takes. A window
// being maximised was asked its limits (WM_GETMINMAXINFO) beforehand.
RECT EnterState(HWND hwnd, int command, const MINMAXINFO& limits)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    // The restored rectangle is kept through minimising and maximising alike.
    if (!(rec->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        rec->restore = rec->rect;
    if (command == SW_MINIMIZE)
        rec->restoreMaximized = (rec->style & WS_MAXIMIZE) != 0 || (rec->restoreMaximized && (rec->style & WS_MINIMIZE));
    rec->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    switch (command) {
    case SW_MAXIMIZE: {
        rec->style |= WS_MAXIMIZE;
        if (WM().IsTopLevel(*rec)) {
            POINT at = limits.ptMaxPosition;
            return RECT{at.x, at.y, at.x + limits.ptMaxSize.x, at.y + limits.ptMaxSize.y};
        }
        CWindowRecord* parent = WM().Find(rec->parent);
        return RECT{0, 0, parent->client.right - parent->client.left, parent->client.bottom - parent->client.top};
    }
    case SW_MINIMIZE:
        rec->style |= WS_MINIMIZE;
        return kMinimizedRect;
    default:
        return rec->restore;
    }
}

int StateOf(int command, const CPlacement& now)
{
    switch (command) {
    case SW_SHOWMAXIMIZED: return SW_MAXIMIZE;
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE: return SW_MINIMIZE;
    case SW_SHOWNORMAL: case SW_RESTORE: case SW_SHOWNOACTIVATE: case SW_SHOWDEFAULT:
        return now.minimized || now.maximized ? SW_RESTORE : -1;
    default: return -1;
    }
}

// A window already shown the way the command asks gets no messages, and neither activation nor
// focus moves.
bool AlreadyShownAs(int command, const CPlacement& now)
{
    if (!now.visible)
        return false;
    switch (command) {
    case SW_SHOW: case SW_SHOWNA: return true;
    case SW_SHOWNOACTIVATE: return !now.minimized && !now.maximized;
    case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: case SW_SHOWMINIMIZED: return now.minimized;
    default: return false;
    }
}

// A child inside a hidden parent has nothing on the screen: showing or hiding it only changes
// WS_VISIBLE.
void SetVisibleBit(HWND hwnd, bool visible)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return;
    if (visible) {
        rec->style |= WS_VISIBLE;
        rec->redraw = true;
    } else {
        rec->style &= ~WS_VISIBLE;
    }
    RefreshTreeDCs(hwnd);
}

// SW_HIDE: the window hides; when it was active the activation passes on, and when it had the
// focus itself the focus goes to its parent (none for a top-level window).
BOOL HideWindow(HWND hwnd, const CPlacement& now)
{
    if (!now.visible)
        return FALSE;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    bool active = now.topLevel && GetActiveWindow() == hwnd;
    // The active window passes the activation on, so it is placed without SWP_NOACTIVATE.
    UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | (active ? 0 : SWP_NOZORDER | SWP_NOACTIVATE);
    if (now.parentVisible)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    else
        SetVisibleBit(hwnd, false);
    if (active && GetActiveWindow() == hwnd)
        ActivateNextAfter(hwnd);
    if (GetFocus() == hwnd)
        SetFocus(now.topLevel ? nullptr : GetAncestor(hwnd, GA_PARENT));
    return TRUE;
}

// An overlapped window hears its first WM_SIZE and WM_MOVE when ShowWindow first shows it (a
// window first shown by SetWindowPos never does).
void FirstSizeAndMove(HWND hwnd)
{
    RECT client{};
    DWORD style = 0;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return;
        rec->needSize = false;
        client = rec->client;
        style = rec->style;
    }
    WPARAM type = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

bool RestoresMaximized(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    return rec && rec->restoreMaximized;
}

bool Activates(int command)
{
    return command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE &&
           command != SW_MINIMIZE;
}

struct CMoveResult {
    bool moved = false;
    bool sized = false;
    bool restacked = false;  // the window's place among its siblings changed
    bool shown = false;
    bool hidden = false;
    bool topLevel = false;
    RECT oldRect{};
    RECT oldClient{};
    RECT oldScreenRect{};
};

// Invalidates the part of the parent where a child window was, with the siblings there.
void InvalidateParentArea(HWND hwnd, const RECT& rectInParent)
{
    HWND parent = nullptr;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        CWindowRecord* parentRec = rec ? WM().Find(rec->parent) : nullptr;
        if (!parentRec || parentRec->hwnd == WM().DesktopHandle())
            return;
        parent = parentRec->hwnd;
    }
    CRegion area(rectInParent);
    InvalidateArea(parent, &area, true, false, true);
}

// What a change of size leaves to repaint: everything with CS_HREDRAW / CS_VREDRAW for the
// direction that changed, else the client area that was not there before; the frame always.
void InvalidateAfterSizing(HWND hwnd, const RECT& oldClient)
{
    CRegion area;
    bool whole = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return;
        LONG oldWidth = oldClient.right - oldClient.left, oldHeight = oldClient.bottom - oldClient.top;
        LONG width = rec->client.right - rec->client.left, height = rec->client.bottom - rec->client.top;
        UINT style = rec->cls->style;
        whole = ((style & CS_HREDRAW) && width != oldWidth) || ((style & CS_VREDRAW) && height != oldHeight);
        area = CRegion::Combine(CRegion(RECT{0, 0, width, height}), CRegion(RECT{0, 0, oldWidth, oldHeight}), RGN_DIFF);
    }
    InvalidateArea(hwnd, whole ? nullptr : &area, true, true, false);
}

// The surfaces, the DCs and the screen follow the window's new place.
void FollowPlacement(HWND hwnd, const CMoveResult& result, UINT flags)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return;
    if (result.topLevel) {
        DamageScreen(result.oldScreenRect);
        if (result.shown)
            RenewSurface(*rec, false);
        else if (result.sized && rec->surface)
            RenewSurface(*rec, true);
        DamageWindow(*rec);
    } else if (!(flags & SWP_NOZORDER) || result.moved || result.sized || result.shown || result.hidden) {
        DamageWindow(*rec);
    }
    RefreshTreeDCs(hwnd);
}

// Applies a WINDOWPOS (after WM_WINDOWPOSCHANGING had its say) to the record.
bool ApplyWindowPos(WINDOWPOS& wp, UINT requested, CMoveResult* out)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(wp.hwnd);
    if (!rec)
        return false;
    out->oldRect = rec->rect;
    out->oldClient = rec->client;
    out->oldScreenRect = WM().ScreenRect(*rec);
    RECT next{wp.x, wp.y, wp.x + (wp.cx > 0 ? wp.cx : 0), wp.y + (wp.cy > 0 ? wp.cy : 0)};
    if (wp.flags & SWP_NOMOVE)
        OffsetRect(&next, rec->rect.left - next.left, rec->rect.top - next.top);
    if (wp.flags & SWP_NOSIZE) {
        next.right = next.left + (rec->rect.right - rec->rect.left);
        next.bottom = next.top + (rec->rect.bottom - rec->rect.top);
    }
    out->moved = next.left != rec->rect.left || next.top != rec->rect.top;
    out->sized = next.right - next.left != rec->rect.right - rec->rect.left ||
                 next.bottom - next.top != rec->rect.bottom - rec->rect.top;
    OffsetRect(&rec->client, next.left - rec->rect.left, next.top - rec->rect.top);
    rec->rect = next;
    CWindowRecord* parent = WM().Find(rec->parent);
    std::vector<HWND> siblings = parent ? parent->children : std::vector<HWND>{};
    if (!(wp.flags & SWP_NOZORDER)) {
        if (wp.hwndInsertAfter == HWND_TOPMOST)
            rec->exStyle |= WS_EX_TOPMOST;
        else if (wp.hwndInsertAfter == HWND_NOTOPMOST)
            rec->exStyle &= ~WS_EX_TOPMOST;
        if (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST)
            WM().BringToTop(*rec);
        else
            WM().Link(*rec, wp.hwndInsertAfter);
        out->restacked = parent && parent->children != siblings;
    }
    out->shown = (requested & SWP_SHOWWINDOW) && !(rec->style & WS_VISIBLE);
    out->hidden = (requested & SWP_HIDEWINDOW) && (rec->style & WS_VISIBLE);
    if (out->shown) {
        rec->style |= WS_VISIBLE;
        rec->redraw = true;
        rec->needSize = false;
    }
    if (out->hidden)
        rec->style &= ~WS_VISIBLE;
    out->topLevel = WM().IsTopLevel(*rec);
    wp.x = next.left;
    wp.y = next.top;
    wp.cx = next.right - next.left;
    wp.cy = next.bottom - next.top;
    return true;
}

bool IsChildStyle(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    return rec && (rec->style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
}

POINT Origin(HWND hwnd, bool* ok)
{
    if (!hwnd || hwnd == WM().DesktopHandle()) {
        *ok = true;
        return POINT{0, 0};
    }
    CWindowRecord* rec = WM().Find(hwnd);
    *ok = rec != nullptr;
    return rec ? WM().ClientOrigin(*rec) : POINT{0, 0};
}

} // namespace

void RecalcClient(HWND hwnd, BOOL calcValidRects)
{
    NCCALCSIZE_PARAMS params{};
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec)
            return;
        params.rgrc[0] = rec->rect;
        params.rgrc[1] = rec->rect;
        params.rgrc[2] = rec->client;
    }
    if (calcValidRects)
        SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    else
        SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return;
    // The client area never reaches outside the window.
    RECT client = params.rgrc[0];
    if (!IntersectRect(&rec->client, &client, &rec->rect))
        rec->client = RECT{rec->rect.left, rec->rect.top, rec->rect.left, rec->rect.top};
}

namespace {

// What SetWindowPos reports once the flags are cleaned: a show of a visible window and a hide of a
// hidden one are dropped, and what did not change counts as its SWP_NO flag.
bool CleanFlags(WINDOWPOS& wp, const CMoveResult& result)
{
    if (!result.moved)
        wp.flags |= SWP_NOMOVE;
    if (!result.sized)
        wp.flags |= SWP_NOSIZE;
    if (!result.restacked)
        wp.flags |= SWP_NOZORDER;
    if (!result.shown)
        wp.flags &= ~SWP_SHOWWINDOW;
    if (!result.hidden)
        wp.flags &= ~SWP_HIDEWINDOW;
    return result.moved || result.sized || result.restacked || result.shown || result.hidden ||
           (wp.flags & SWP_FRAMECHANGED);
}

// The flags the window is told in WM_WINDOWPOSCHANGING: a minimised top-level window keeps its
// size unless its state changes.
UINT AmendFlags(HWND hwnd, UINT flags, bool stateChange)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (rec && WM().IsTopLevel(*rec) && (rec->style & WS_MINIMIZE) && !stateChange)
        flags |= SWP_NOSIZE;
    return flags;
}

// Added once WM_WINDOWPOSCHANGING has had its say: a child shown inside a hidden parent draws
// nothing.
UINT QuietFlags(HWND hwnd, UINT flags)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CWindowRecord* parent = rec && !WM().IsTopLevel(*rec) ? WM().FindAlive(rec->parent) : nullptr;
    if ((flags & SWP_SHOWWINDOW) && parent && !(rec->style & WS_VISIBLE) && !WM().IsVisibleChain(*parent))
        return SWP_NOREDRAW;
    return 0;
}

// What WM_WINDOWPOSCHANGED says of the client area: SWP_NOCLIENTMOVE and SWP_NOCLIENTSIZE where it
// kept its place (in its parent) or its size, whatever happened to the frame.
UINT ClientFlags(HWND hwnd, const RECT& oldClient)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return 0;
    const RECT& now = rec->client;
    UINT flags = 0;
    if (now.left == oldClient.left && now.top == oldClient.top)
        flags |= SWP_NOCLIENTMOVE;
    if (now.right - now.left == oldClient.right - oldClient.left && now.bottom - now.top == oldClient.bottom - oldClient.top)
        flags |= SWP_NOCLIENTSIZE;
    return flags;
}

// SetWindowPos, with the minimised size unlocked for a change of state (ShowWindow).
bool PlaceWindow(HWND hwnd, HWND insertAfter, const RECT& place, UINT flags, bool stateChange, CMoveResult* out)
{
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || hwnd == WM().DesktopHandle()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
    }
    flags = AmendFlags(hwnd, flags, stateChange);
    WINDOWPOS wp{hwnd, insertAfter, int(place.left), int(place.top), int(place.right - place.left),
                 int(place.bottom - place.top), flags};
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    wp.flags |= QuietFlags(hwnd, flags);
    CMoveResult& result = *out;
    if (!ApplyWindowPos(wp, flags, &result))
        return false;
    if (result.sized || (wp.flags & SWP_FRAMECHANGED))
        RecalcClient(hwnd, TRUE);
    FollowPlacement(hwnd, result, wp.flags);
    // A top-level window keeps its pixels when it only moves; a child is drawn again where it
    // went (or when it may have come above a sibling), and its parent where it was.
    bool restacked = !(wp.flags & SWP_NOZORDER);
    bool whole = result.shown || (wp.flags & SWP_FRAMECHANGED) || (!result.topLevel && (result.moved || restacked));
    if (whole)
        InvalidateArea(hwnd, nullptr, true, true, true);
    else if (result.sized)
        InvalidateAfterSizing(hwnd, result.oldClient);
    if (!result.topLevel && (result.hidden || result.moved || result.sized) && !(wp.flags & SWP_NOREDRAW))
        InvalidateParentArea(hwnd, result.oldRect);
    // Hiding through SetWindowPos leaves activation and focus where they are; ShowWindow moves them.
    if (result.topLevel && !result.hidden && !(wp.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd))
        ActivateWindow(hwnd, WA_ACTIVE);
    // A child is told instead when it is placed without SWP_NOACTIVATE.
    if (!result.topLevel && !(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsChildStyle(hwnd))
        SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    if (CleanFlags(wp, result) && IsWindow(hwnd)) {
        wp.flags |= ClientFlags(hwnd, result.oldClient);
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    return true;
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    CMoveResult result;
    return PlaceWindow(hwnd, insertAfter, RECT{x, y, x + cx, y + cy}, flags, false, &result) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// SW_SHOWNA on a visible top-level window: it is told again, and nothing changes.
BOOL ShowAgain(HWND hwnd)
{
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    CMoveResult result;
    PlaceWindow(hwnd, nullptr, RECT{}, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false,
                &result);
    return TRUE;
}

bool FocusWithin(HWND hwnd)
{
    HWND focus = GetFocus();
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

// Focus after a change of state: SW_SHOWMINIMIZED keeps the activation but takes the focus from
// the window and its children, the other minimising commands pass the activation on, and a
// window restored while active takes the focus itself.
void FollowStateWithFocus(HWND hwnd, int command, int state, bool wasMinimized)
{
    if (state == SW_MINIMIZE && GetActiveWindow() == hwnd) {
        if (Activates(command))
            LoseFocusWithin(hwnd);
        else
            ActivateNextAfter(hwnd);
    } else if (state >= 0 && state != SW_MINIMIZE && wasMinimized && GetActiveWindow() == hwnd && !FocusWithin(hwnd)) {
        SetFocus(hwnd);
    }
}

} // namespace

BOOL ShowWindow(HWND hwnd, int command)
{
    CPlacement now{};
    if (!ReadPlacement(hwnd, &now)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (command == SW_HIDE)
        return HideWindow(hwnd, now);
    if (command == SW_SHOWNA && now.visible && now.topLevel)
        return ShowAgain(hwnd);
    if (AlreadyShownAs(command, now))
        return TRUE;
    int state = StateOf(command, now);
    if (!now.parentVisible && state < 0) {
        if (now.visible)
            return TRUE;
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetVisibleBit(hwnd, true);
        return FALSE;
    }
    // Maximising a hidden window shows it without WM_SHOWWINDOW.
    if (!now.visible && command != SW_SHOWMAXIMIZED)
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    bool activate = now.topLevel && Activates(command);
    UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE | SWP_NOZORDER);
    if (state == SW_RESTORE && now.minimized && RestoresMaximized(hwnd))
        state = SW_MAXIMIZE;
    MINMAXINFO limits{};
    if (state == SW_MAXIMIZE)
        limits = QueryMinMaxInfo(hwnd);
    RECT place{};
    if (state >= 0)
        place = EnterState(hwnd, state, limits);
    else
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (state == SW_MINIMIZE || state == SW_MAXIMIZE || state == SW_RESTORE)
        flags |= SWP_FRAMECHANGED;
    CMoveResult result;
    PlaceWindow(hwnd, HWND_TOP, place, flags, true, &result);
    FollowStateWithFocus(hwnd, command, state, now.minimized);
    // DefWindowProc's WM_WINDOWPOSCHANGED has told a window that moved or changed size.
    if (now.firstSize && !result.moved && !result.sized)
        FirstSizeAndMove(hwnd);
    return now.visible ? TRUE : FALSE;
}

MINMAXINFO QueryMinMaxInfo(HWND hwnd)
{
    SIZE screen = ScreenSize();
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.cx, screen.cy};
    info.ptMaxPosition = POINT{0, 0};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize =
        POINT{screen.cx + 2 * GetSystemMetrics(SM_CXFRAME), screen.cy + 2 * GetSystemMetrics(SM_CYFRAME)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool HasSizeLimits(DWORD style)
{
    return !(style & WS_MINIMIZE) && ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)));
}

void ClampToTrackSize(const MINMAXINFO& limits, int* cx, int* cy)
{
    *cx = std::max<int>(std::min<int>(*cx, limits.ptMaxTrackSize.x), limits.ptMinTrackSize.x);
    *cy = std::max<int>(std::min<int>(*cy, limits.ptMaxTrackSize.y), limits.ptMinTrackSize.y);
}

BOOL IsWindowVisible(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && WM().IsVisibleChain(*rec) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && (rec->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && (rec->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return FALSE;
        wasDisabled = (rec->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
    }
    // WM_CANCELMODE comes while the window is still enabled.
    if (!enable)
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return FALSE;
        if (enable)
            rec->style &= ~WS_DISABLED;
        else
            rec->style |= WS_DISABLED;
    }
    // A disabled window keeps the focus (the modal dialog path disables its owner while the focus
    // is still there); it only loses the mouse capture.
    if (!enable)
        LoseCaptureWithin(hwnd);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec && !(rec->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = WM().ScreenRect(*rec);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (hwnd == WM().DesktopHandle())
        *rect = WM().Desktop().rect;
    else if (rec->style & WS_MINIMIZE)
        *rect = RECT{};
    else
        *rect = RECT{0, 0, rec->client.right - rec->client.left, rec->client.bottom - rec->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    if (!point || !IsWindow(hwnd))
        return FALSE;
    MapWindowPoints(hwnd, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    if (!point || !IsWindow(hwnd))
        return FALSE;
    MapWindowPoints(nullptr, hwnd, point, 1);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    Lock lock(WM().Lock());
    bool okFrom = false;
    bool okTo = false;
    POINT a = Origin(from, &okFrom);
    POINT b = Origin(to, &okTo);
    if (!okFrom || !okTo) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return int(MAKELONG(WORD(dx), WORD(dy)));
}

HWND WindowFromPoint(POINT point)
{
    Lock lock(WM().Lock());
    return WM().WindowFromPoint(point);
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(parent);
    if (!rec)
        return nullptr;
    POINT origin = WM().ClientOrigin(*rec);
    POINT screen{point.x + origin.x, point.y + origin.y};
    RECT r = WM().ScreenRect(*rec);
    if (!PtInRect(&r, screen))
        return nullptr;
    for (HWND child : rec->children) {
        CWindowRecord* c = WM().FindAlive(child);
        if (!c || !WM().HitsShape(*c, screen))
            continue;
        if (((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) ||
            ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) ||
            ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)))
            continue;
        return child;
    }
    return parent;
}

HWND RealChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}
