// The "ScrollBar" class: a scroll bar control (SBS_HORZ / SBS_VERT) that tells its parent what
// the user asks for with WM_HSCROLL / WM_VSCROLL; held arrows and shaft repeat on the host clock.

#include "host/gdi/gdi.h"
#include "host/user/ControlKit.h"

#include <algorithm>

namespace {

// Turns mouse and keyboard input into scroll requests for the parent and draws arrows, shaft and
// thumb. Geometry converts the stored range, page and position into pixels; PartAt uses it to name
// the part under the pointer, and Paint uses it to draw. A press stores that part in request,
// takes the capture and, except on the thumb, starts a timer that Repeat keeps going until the
// button comes up or the capture is lost. User input does not change pos: the parent answers a
// request by setting the position through an SBM_ message.
constexpr const char* kProp = "TorvaScrollBarState";
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat waits longer than the later ones, so a short click sends a single request.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

// The setters keep min <= max and pos between min and MaxPos; Geometry and Clamp rely on both.
struct CScrollState {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    // The position under the dragged thumb. It is kept apart from pos, which stays as it was until
    // the parent sets it.
    int trackPos = 0;
    UINT disabled = ESB_ENABLE_BOTH;
    // Idle is UINT(-1) and not 0, because SB_LINEUP is 0.
    UINT request = UINT(-1);  // the SB_ request being held; SB_THUMBTRACK while dragging the thumb
    int grab = 0;             // pointer distance from the thumb's start while dragging
    bool inside = false;      // the pointer is over the part that was pressed
};

CScrollState* State(HWND hwnd)
{
    return ControlState<CScrollState>(hwnd, kProp);
}

bool Vertical(HWND hwnd)
{
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// The highest position at which the last page still ends at max: 0..100 with page 10 gives 100 - 9
// = 91, while page 0 or 1 gives 100. The outer max keeps the result from falling below min when
// the page is larger than the range, which std::clamp in Clamp needs.
int MaxPos(const CScrollState* s)
{
    return std::max(s->min, s->max - std::max(s->page - 1, 0));
}

int Clamp(const CScrollState* s, int pos)
{
    return std::clamp(pos, s->min, MaxPos(s));
}

// The bar's length along its direction, its thickness, and the thumb's place in it.
struct CGeometry {
    int length;
    int arrow;
    int thumbStart;
    int thumbSize;
};

// Takes the position as an argument so that Paint can place the thumb at trackPos during a drag
// while PartAt measures with the stored pos.
CGeometry Geometry(HWND hwnd, const CScrollState* s, int pos)
{
    RECT client;
    GetClientRect(hwnd, &client);
    bool vertical = Vertical(hwnd);
    int length = vertical ? client.bottom : client.right;
    int thickness = vertical ? client.right : client.bottom;
    // On a bar too short for two square arrows they take half the length each, and the shaft
    // shrinks to nothing.
    int arrow = std::min(thickness, length / 2);
    int shaft = std::max(0, length - 2 * arrow);
    int range = s->max - s->min + 1;
    // The thumb's share of the shaft is the page's share of the range, but at least 8 pixels. With
    // length 200 and thickness 16 the shaft is 168; page 10 in 0..100 gives 168 * 10 / 101 = 16.
    // Without a page the thumb is as long as an arrow.
    int thumb = s->page > 0 ? std::max(8, int(static_cast<long long>(shaft) * s->page / std::max(1, range))) : arrow;
    thumb = std::min(thumb, shaft);
    int travel = MaxPos(s) - s->min;
    // Continuing that example, position 45 of 91 lies (168 - 16) * 45 / 91 = 75 pixels into the
    // shaft, so thumbStart is 91. With no travel the thumb rests at the shaft's start.
    int offset = travel > 0 ? int(static_cast<long long>(shaft - thumb) * (pos - s->min) / travel) : 0;
    return CGeometry{length, arrow, arrow + offset, thumb};
}

// The arrows are tested first, so what is left lies on the shaft and need only be compared with
// the thumb. The vertical names serve a horizontal bar too, since SB_LINELEFT and SB_PAGELEFT have
// the same values.
UINT PartAt(HWND hwnd, const CScrollState* s, POINT pt)
{
    CGeometry g = Geometry(hwnd, s, s->pos);
    int at = Vertical(hwnd) ? pt.y : pt.x;
    if (at < g.arrow)
        return SB_LINEUP;
    if (at >= g.length - g.arrow)
        return SB_LINEDOWN;
    if (at < g.thumbStart)
        return SB_PAGEUP;
    if (at >= g.thumbStart + g.thumbSize)
        return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// The control's handle in lParam tells the parent that this is not one of its own window scroll
// bars. The position travels in 16 bits, so 70000 arrives as 4464; SIF_TRACKPOS in GetInfo gives
// it whole.
void Tell(HWND hwnd, UINT request, int pos)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, pos),
                    reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, CScrollState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        EndPaint(hwnd, &ps);
        return;
    }
    bool vertical = Vertical(hwnd);
    // During a drag the thumb follows the pointer even if the parent has not set a new position.
    int pos = s->request == SB_THUMBTRACK ? s->trackPos : s->pos;
    CGeometry g = Geometry(hwnd, s, pos);
    RECT client;
    GetClientRect(hwnd, &client);
    auto span = [&](int from, int to) {
        return vertical ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
    };
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR);
    RECT shaft = span(g.arrow, g.length - g.arrow);
    FillRect(dc, &shaft, brush);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    RECT first = span(0, g.arrow);
    RECT last = span(g.length - g.arrow, g.length);
    UINT pushedFirst = s->request == SB_LINEUP && s->inside ? DFCS_PUSHED | DFCS_FLAT : 0;
    UINT pushedLast = s->request == SB_LINEDOWN && s->inside ? DFCS_PUSHED | DFCS_FLAT : 0;
    DrawFrameControl(dc, &first, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | pushedFirst |
                                                 (!enabled || (s->disabled & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &last, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | pushedLast |
                                                (!enabled || (s->disabled & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0));
    // With nowhere to scroll, or when disabled, the bar shows an empty shaft.
    if (enabled && g.thumbSize > 0 && MaxPos(s) > s->min) {
        RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbSize);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
    EndPaint(hwnd, &ps);
}

void Repeat(HWND hwnd, UINT_PTR, CScrollState* s)
{
    if (s->request == UINT(-1) || s->request == SB_THUMBTRACK)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    // Tested anew at each tick: paging stops once the thumb has arrived under the pointer, and an
    // arrow pauses while the pointer is off it.
    s->inside = PartAt(hwnd, s, pt) == s->request;
    if (s->inside)
        Tell(hwnd, s->request, 0);
    // Setting the same timer id again replaces the long first delay with the short one. It is set
    // outside the pointer test too, so repeating resumes when the pointer comes back.
    SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
}

LRESULT Mouse(HWND hwnd, CScrollState* s, UINT message, LPARAM lParam)
{
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_TABSTOP)
            SetFocus(hwnd);
        UINT part = PartAt(hwnd, s, pt);
        if ((part == SB_LINEUP && (s->disabled & ESB_DISABLE_LTUP)) ||
            (part == SB_LINEDOWN && (s->disabled & ESB_DISABLE_RTDN)))
            return 0;
        s->request = part;
        s->inside = true;
        SetCapture(hwnd);
        if (part == SB_THUMBTRACK) {
            CGeometry g = Geometry(hwnd, s, s->pos);
            // Remembering where the thumb was gripped keeps it from jumping: start 91 and pointer
            // 97 give a grab of 6.
            s->grab = (Vertical(hwnd) ? pt.y : pt.x) - g.thumbStart;
            s->trackPos = s->pos;
        } else {
            Tell(hwnd, part, 0);
            SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (s->request == SB_THUMBTRACK) {
            // Only lengths are read from this geometry, and they do not depend on the position
            // passed.
            CGeometry g = Geometry(hwnd, s, s->min);
            int shaft = g.length - 2 * g.arrow - g.thumbSize;
            int at = (Vertical(hwnd) ? pt.y : pt.x) - s->grab - g.arrow;
            int travel = MaxPos(s) - s->min;
            // The reverse of Geometry's offset, rounded to nearest by adding half the divisor.
            // Here shaft is the thumb's free way, 152 in the example: pointer 107 less grab 6 and
            // arrow 16 is 85, and (85 * 91 + 76) / 152 gives position 51.
            int pos = shaft > 0 ? s->min + int((static_cast<long long>(std::clamp(at, 0, shaft)) * travel + shaft / 2) / shaft) : s->min;
            if (pos != s->trackPos) {
                s->trackPos = pos;
                Tell(hwnd, SB_THUMBTRACK, pos);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        } else if (s->request != UINT(-1)) {
            bool inside = PartAt(hwnd, s, pt) == s->request;
            if (inside != s->inside) {
                s->inside = inside;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        UINT request = s->request;
        if (request == UINT(-1))
            return 0;
        // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds nothing
        // held; the local copy still tells what was released.
        s->request = UINT(-1);
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (request == SB_THUMBTRACK)
            Tell(hwnd, SB_THUMBPOSITION, s->trackPos);
        Tell(hwnd, SB_ENDSCROLL, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT SetInfo(HWND hwnd, CScrollState* s, const SCROLLINFO* info, bool redraw)
{
    if (!info)
        return s->pos;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
    }
    // The page is limited against the new range, so the range must be stored first: 500 in 0..100
    // becomes 101.
    if (info->fMask & SIF_PAGE)
        s->page = int(std::min<UINT>(info->nPage, UINT(s->max - s->min + 1)));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // Done even without SIF_POS, because a new range or page can leave the old position outside
    // the limits.
    s->pos = Clamp(s, s->pos);
    if (redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
    return s->pos;
}

LRESULT GetInfo(const CScrollState* s, SCROLLINFO* info)
{
    if (!info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = UINT(s->page);
    if (info->fMask & SIF_POS)
        info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s->request == SB_THUMBTRACK ? s->trackPos : s->pos;
    return TRUE;
}

// Arrow keys across the bar's direction are ignored; the page, Home and End keys work either way.
// SB_ENDSCROLL follows at once, as no key is tracked as held.
LRESULT Key(HWND hwnd, WPARAM key)
{
    bool vertical = Vertical(hwnd);
    UINT request = UINT(-1);
    switch (key) {
    case VK_UP: request = vertical ? SB_LINEUP : UINT(-1); break;
    case VK_DOWN: request = vertical ? SB_LINEDOWN : UINT(-1); break;
    case VK_LEFT: request = vertical ? UINT(-1) : SB_LINELEFT; break;
    case VK_RIGHT: request = vertical ? UINT(-1) : SB_LINERIGHT; break;
    case VK_PRIOR: request = SB_PAGEUP; break;
    case VK_NEXT: request = SB_PAGEDOWN; break;
    case VK_HOME: request = SB_TOP; break;
    case VK_END: request = SB_BOTTOM; break;
    default: return 0;
    }
    if (request != UINT(-1)) {
        Tell(hwnd, request, 0);
        Tell(hwnd, SB_ENDSCROLL, 0);
    }
    return 0;
}

LRESULT BarMessage(HWND hwnd, CScrollState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETPOS: {
        int old = s->pos;
        s->pos = Clamp(s, int(wParam));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s->pos;
        s->min = int(wParam);
        s->max = std::max(int(wParam), int(lParam));
        s->pos = Clamp(s, s->pos);
        if (message == SBM_SETRANGEREDRAW)
            InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (auto* low = reinterpret_cast<int*>(wParam))
            *low = s->min;
        if (auto* high = reinterpret_cast<int*>(lParam))
            *high = s->max;
        return 0;
    case SBM_ENABLE_ARROWS:
        s->disabled = UINT(wParam) & ESB_DISABLE_BOTH;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case SBM_SETSCROLLINFO:
        return SetInfo(hwnd, s, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO:
        return GetInfo(s, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT ScrollBarCtlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachControlState<CScrollState>(hwnd, kProp);
    CScrollState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        DropControlState<CScrollState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_TIMER:
        if (wParam == kRepeatTimer)
            Repeat(hwnd, wParam, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        return Mouse(hwnd, s, message, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the capture, so no button-up may come to end the hold; without this
        // the repeat timer would go on.
        if (s->request != UINT(-1) && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->request = UINT(-1);
            KillTimer(hwnd, kRepeatTimer);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        return Key(hwnd, wParam);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return BarMessage(hwnd, s, message, wParam, lParam);
    }
}
