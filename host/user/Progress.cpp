// The progress bar ("msctls_progress32"): a range, a position kept inside it and a step; drawn
// as a filled share of its client area, horizontally or (PBS_VERTICAL) from the bottom up.

#include "host/gdi/gdi.h"
#include "host/user/CommonKit.h"

#include <algorithm>

namespace {

// Keeps a range, a position, a step and two colours per window and turns them into a partly filled
// rectangle. ProgressProc attaches a CProgressState at WM_NCCREATE, finds it again through State
// for later messages and drops it at WM_NCDESTROY. Position changes go through MoveTo, which
// clamps and asks for a repaint when the value really changed; SetRange reuses it to pull the old
// position into the new limits. Paint works from the stored state, so a message handler has just
// to store and invalidate.
constexpr const char* kProp = "TorvaProgressState";

struct CProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

CProgressState* State(HWND hwnd)
{
    return ControlState<CProgressState>(hwnd, kProp);
}

// Sets the position (kept inside the range) and returns the one before.
LRESULT MoveTo(HWND hwnd, CProgressState* s, long long pos)
{
    int old = s->pos;
    // A range may be stored upside down (low 100, high 0), and std::clamp needs its bounds in
    // order.
    int lo = std::min(s->low, s->high);
    int hi = std::max(s->low, s->high);
    s->pos = int(std::clamp<long long>(pos, lo, hi));
    if (s->pos != old)
        InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// PBM_SETRANGE / PBM_SETRANGE32: the old range (16-bit halves); the position is kept inside.
LRESULT SetRange(HWND hwnd, CProgressState* s, int low, int high)
{
    LRESULT old = MAKELONG(WORD(s->low), WORD(s->high));
    s->low = low;
    s->high = high;
    MoveTo(hwnd, s, s->pos);
    // MoveTo repaints only if the position moved, yet the filled share changes with the range too.
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void Paint(HWND hwnd, CProgressState* s, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH back = s->background == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(s->background);
    FillRect(dc, &r, back);
    // System colour brushes are shared and must not be deleted; a brush created here must be, or
    // it leaks on every paint.
    if (s->background != CLR_DEFAULT)
        DeleteObject(back);
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
    long long span = static_cast<long long>(s->high) - s->low;
    // An empty or reversed range shows just background and edge; this also keeps the divisions
    // below from dividing by zero.
    if (span <= 0 || r.right <= r.left || r.bottom <= r.top)
        return;
    long long done = static_cast<long long>(s->pos) - s->low;
    bool vertical = (GetWindowLongPtr(hwnd, GWL_STYLE) & PBS_VERTICAL) != 0;
    RECT fill = r;
    // Position 25 in 0..100 on a bar 198 pixels wide inside its edge fills 25 * 198 / 100 = 49
    // pixels.
    if (vertical)
        fill.top = r.bottom - int(done * (r.bottom - r.top) / span);
    else
        fill.right = r.left + int(done * (r.right - r.left) / span);
    HBRUSH bar = s->bar == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(s->bar);
    FillRect(dc, &fill, bar);
    if (s->bar != CLR_DEFAULT)
        DeleteObject(bar);
}

} // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachControlState<CProgressState>(hwnd, kProp);
    CProgressState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        DropControlState<CProgressState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case PBM_SETRANGE:
        return SetRange(hwnd, s, LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, s, int(wParam), int(lParam));
    case PBM_GETRANGE: {
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{s->low, s->high};
        return wParam ? s->low : s->high;
    }
    case PBM_SETPOS:
        return MoveTo(hwnd, s, int(wParam));
    case PBM_DELTAPOS:
        // Added in 64 bits, so a position near INT_MAX plus a delta reaches MoveTo's clamp without
        // overflowing.
        return MoveTo(hwnd, s, static_cast<long long>(s->pos) + int(wParam));
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = int(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again from the other end.
        long long next = static_cast<long long>(s->pos) + s->step;
        // With 0..100, position 95 and step 10, next is 105 and wraps to 0 + 5 = 5; a step longer
        // than the range is still clamped by MoveTo.
        if (next > std::max(s->low, s->high))
            next = std::min(s->low, s->high) + (next - std::max(s->low, s->high));
        else if (next < std::min(s->low, s->high))
            next = std::max(s->low, s->high) - (std::min(s->low, s->high) - next);
        return MoveTo(hwnd, s, next);
    }
    case PBM_GETPOS:
        return s->pos;
    case PBM_SETBARCOLOR: {
        COLORREF old = s->bar;
        s->bar = COLORREF(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(old);
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = s->background;
        s->background = COLORREF(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(old);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
