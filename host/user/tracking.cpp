// Drags the window manager follows itself while the left button is down: moving a window by its
// caption, sizing it by its border, working a frame scroll bar and pressing a caption button. The
// input layer hands the pointer to the drag until the button comes up, so the drag needs no loop
// of its own and input can be injected while it runs.

#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/internal.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;
using Kind = CTracking::Kind;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Relies on the border hit codes being consecutive from HTLEFT to HTBOTTOMRIGHT.
bool IsSizingHit(int hit)
{
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

bool IsCaptionButton(int hit)
{
    return hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
}

UINT ScrollMessage(int bar)
{
    return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
}

// Returns a copy, so that messages can be sent without holding the lock. Changes to the drag must
// go to m_tracking itself.
CTracking Current()
{
    Lock lock(WM().Lock());
    return WM().m_tracking;
}

MINMAXINFO TrackLimits(HWND hwnd)
{
    return QueryMinMaxInfo(hwnd);
}

// The rectangle a move or size drag asks for, in screen coordinates.
RECT DraggedRect(const CTracking& t, RECT start, POINT pt)
{
    // Measured from the start of the drag, not from the last move, so limits hit on the way leave
    // no accumulated error.
    LONG dx = pt.x - t.start.x, dy = pt.y - t.start.y;
    RECT r = start;
    if (t.hit == HTCAPTION) {
        OffsetRect(&r, dx, dy);
        return r;
    }
    MINMAXINFO limits = TrackLimits(t.hwnd);
    // A maximum below the minimum gives way to the minimum, which also keeps the bounds valid for
    // std::clamp.
    auto fit = [](LONG size, LONG low, LONG high) { return std::clamp(size, low, std::max(low, high)); };
    // The edge opposite the dragged one stays fixed. With width 200 and minimum 120, pulling the
    // left edge 100 to the right asks for 100, gets 120, and left becomes right - 120. Corners
    // match one horizontal and one vertical test.
    if (t.hit == HTLEFT || t.hit == HTTOPLEFT || t.hit == HTBOTTOMLEFT)
        r.left = r.right - fit(r.right - r.left - dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    if (t.hit == HTRIGHT || t.hit == HTTOPRIGHT || t.hit == HTBOTTOMRIGHT)
        r.right = r.left + fit(r.right - r.left + dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    if (t.hit == HTTOP || t.hit == HTTOPLEFT || t.hit == HTTOPRIGHT)
        r.top = r.bottom - fit(r.bottom - r.top - dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    if (t.hit == HTBOTTOM || t.hit == HTBOTTOMLEFT || t.hit == HTBOTTOMRIGHT)
        r.bottom = r.top + fit(r.bottom - r.top + dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    return r;
}

void DragTo(const CTracking& t, POINT pt)
{
    // The window's rectangle at the start, in screen coordinates, and its parent's origin.
    POINT base{0, 0};
    if (HWND parent = GetAncestor(t.hwnd, GA_PARENT); parent && parent != GetDesktopWindow())
        ClientToScreen(parent, &base);
    // The stored rectangle is relative to the parent, while the pointer and the rectangle in the
    // message are in screen coordinates. The offset is taken off again before SetWindowPos.
    RECT start = t.startRect;
    OffsetRect(&start, base.x, base.y);
    RECT r = DraggedRect(t, start, pt);
    bool sizing = t.hit != HTCAPTION;
    // The window may alter r through the pointer, and what it leaves there is applied below. The
    // sizing edge codes start at 1 in the order of the hit codes, so HTLEFT gives 1 and
    // HTBOTTOMRIGHT gives 8.
    SendMessage(t.hwnd, sizing ? WM_SIZING : WM_MOVING, sizing ? WPARAM(t.hit - HTLEFT + 1) : 0,
                reinterpret_cast<LPARAM>(&r));
    OffsetRect(&r, -base.x, -base.y);
    SetWindowPos(t.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0 : SWP_NOSIZE));
}

bool OverButton(const CTracking& t, POINT pt)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(t.hwnd);
    if (!rec)
        return false;
    RECT window = WM().ScreenRect(*rec);
    RECT button = CaptionButtonRect(rec->style, rec->exStyle, window.right - window.left, t.hit);
    OffsetRect(&button, window.left, window.top);
    return PtInRect(&button, pt) != FALSE;
}

void SetTrackPos(HWND hwnd, int bar, int pos)
{
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().FindAlive(hwnd))
        rec->scroll[bar].trackPos = pos;
}

int TrackPos(HWND hwnd, int bar)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    return rec ? rec->scroll[bar].trackPos : 0;
}

// Finds the part under the press and records it in the shared state, since t is a copy. An arrow
// or track press sends its request at once; a thumb press waits for the pointer to move.
void BeginScrollBar(CTracking t)
{
    int offset = 0;
    UINT part = ScrollBarPart(t.hwnd, t.bar, t.start, &offset);
    // The press hit nothing that works, so the drag set up by BeginTracking is dropped.
    if (part == SB_ENDSCROLL) {
        Lock lock(WM().Lock());
        WM().m_tracking = CTracking{};
        return;
    }
    {
        Lock lock(WM().Lock());
        WM().m_tracking.request = part;
        WM().m_tracking.thumbOffset = offset;
        // Starts the tracked position at the current one, so releasing the thumb unmoved reports
        // the position it had.
        if (CWindowRecord* rec = WM().FindAlive(t.hwnd))
            rec->scroll[t.bar].trackPos = rec->scroll[t.bar].pos;
    }
    if (part != SB_THUMBTRACK)
        SendMessage(t.hwnd, ScrollMessage(t.bar), MAKEWPARAM(int(part), 0), 0);
}

// The third button toggles: it restores a maximised window and maximises any other.
UINT CaptionCommand(HWND hwnd, int hit)
{
    if (hit == HTCLOSE)
        return SC_CLOSE;
    if (hit == HTMINBUTTON)
        return SC_MINIMIZE;
    return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
}

} // namespace

// Starts a drag from a press on the frame. The state is stored under the lock first and messages
// go out after its release, so their handlers already find the drag in place.
void BeginTracking(HWND hwnd, int hit)
{
    CTracking t;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        // A drag needs the left button still down and no other drag running; otherwise the call
        // does nothing.
        if (!rec || !(WM().m_asyncKeys[VK_LBUTTON] & 0x80) || WM().m_tracking.kind != Kind::None)
            return;
        t.hwnd = hwnd;
        t.hit = hit;
        t.start = WM().m_cursor;
        t.startRect = rec->rect;
        if (hit == HTCAPTION || IsSizingHit(hit)) {
            if (rec->style & WS_MAXIMIZE)
                return;  // a maximised window stays where it is
            t.kind = Kind::MoveSize;
        } else if (hit == HTHSCROLL || hit == HTVSCROLL) {
            t.kind = Kind::ScrollBar;
            t.bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
        } else if (IsCaptionButton(hit)) {
            t.kind = Kind::CaptionButton;
        } else {
            return;
        }
        WM().m_tracking = t;
    }
    switch (t.kind) {
    case Kind::MoveSize: SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0); break;
    case Kind::ScrollBar: BeginScrollBar(t); break;
    case Kind::CaptionButton: SendMessage(hwnd, WM_NCPAINT, 1, 0); break;
    case Kind::None: break;
    }
}

// Returns true when the drag used the pointer move, false when it is an ordinary move. Works on a
// snapshot, because the messages sent may change the shared state.
bool TrackPointerMove(POINT screen)
{
    CTracking t = Current();
    if (t.kind == Kind::None)
        return false;
    if (!IsWindow(t.hwnd)) {
        // The window went while dragged: the pointer is an ordinary pointer again.
        Lock lock(WM().Lock());
        WM().m_tracking = CTracking{};
        return false;
    }
    switch (t.kind) {
    case Kind::MoveSize:
        DragTo(t, screen);
        break;
    case Kind::ScrollBar:
        if (t.request == SB_THUMBTRACK) {
            int pos = ScrollBarThumbPos(t.hwnd, t.bar, screen, t.thumbOffset);
            // Several pixels can map to the same position, so a message goes out only when the
            // position changes.
            if (pos != TrackPos(t.hwnd, t.bar)) {
                // Stored before the message: that carries just the low 16 bits, so 70000 arrives
                // as 4464, while GetScrollInfo with SIF_TRACKPOS gives the handler the full value.
                SetTrackPos(t.hwnd, t.bar, pos);
                SendMessage(t.hwnd, ScrollMessage(t.bar), MAKEWPARAM(int(SB_THUMBTRACK), pos), 0);
            }
        }
        break;
    case Kind::CaptionButton: {
        bool inside = OverButton(t, screen);
        // Repaints only when the pointer crosses the button's edge, with the new state stored
        // first.
        if (inside != t.inside) {
            {
                Lock lock(WM().Lock());
                WM().m_tracking.inside = inside;
            }
            SendMessage(t.hwnd, WM_NCPAINT, 1, 0);
        }
        break;
    }
    case Kind::None: break;
    }
    return true;
}

bool TrackButtonUp()
{
    CTracking t;
    {
        Lock lock(WM().Lock());
        t = WM().m_tracking;
        // Cleared before any message goes out, so handlers run with no drag in progress and may
        // begin another.
        WM().m_tracking = CTracking{};
    }
    if (t.kind == Kind::None)
        return false;
    // The release still belonged to the drag, so it counts as used even though the window is gone.
    if (!IsWindow(t.hwnd))
        return true;
    switch (t.kind) {
    case Kind::MoveSize:
        SendMessage(t.hwnd, WM_EXITSIZEMOVE, 0, 0);
        break;
    case Kind::ScrollBar:
        // A thumb drag reports its final position before the SB_ENDSCROLL that closes every scroll
        // bar drag.
        if (t.request == SB_THUMBTRACK)
            SendMessage(t.hwnd, ScrollMessage(t.bar), MAKEWPARAM(int(SB_THUMBPOSITION), TrackPos(t.hwnd, t.bar)), 0);
        SendMessage(t.hwnd, ScrollMessage(t.bar), MAKEWPARAM(int(SB_ENDSCROLL), 0), 0);
        break;
    case Kind::CaptionButton: {
        SendMessage(t.hwnd, WM_NCPAINT, 1, 0);
        POINT pt{};
        GetCursorPos(&pt);
        // Releasing outside the button cancels the press; t.inside holds the result of the last
        // pointer move that changed it.
        if (t.inside)
            SendMessage(t.hwnd, WM_SYSCOMMAND, CaptionCommand(t.hwnd, t.hit), MAKELPARAM(pt.x, pt.y));
        break;
    }
    case Kind::None: break;
    }
    return true;
}
