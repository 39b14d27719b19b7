// The frame's scroll bars: range, page and position with their clamping, showing and hiding as
// the range asks, their geometry (arrows, track, thumb) and drawing.

#include "host/gdi/gdi.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Least thumb length in pixels, so that a small page in a huge range still leaves something to
// grab.
constexpr int kMinThumb = 8;

// Any value but SB_VERT maps to the horizontal style, so callers check the bar with ValidBar or
// pass a known one.
DWORD BarStyle(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// Also guards the index into the record's scroll array; SB_CTL and SB_BOTH are refused.
bool ValidBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

// The largest position: the last page ends at max.
int MaxPos(const CScrollBarState& s)
{
    return s.max - std::max(s.page - 1, 0);
}

// With a page, the bar is idle once the page covers the whole range: for 0..100 a page of 101 is
// idle, while a page of 100 still leaves positions 0 and 1.
bool NothingToScroll(const CScrollBarState& s)
{
    return s.page == 0 ? s.max <= s.min : s.page > s.max - s.min;
}

// Restores the limits on page and positions after any change. The page goes first because MaxPos
// depends on it: with 0..100 and page 10 the last position is 91, so 95 becomes 91.
void Clamp(CScrollBarState& s)
{
    // Computed in 64 bits because the count of a very wide int range does not fit an int.
    long long range = (long long)s.max - s.min + 1;
    if (s.page < 0)
        s.page = 0;
    if (s.page > range)
        s.page = int(range);
    // The upper bound is raised to min where needed, since std::clamp requires its low bound not
    // to exceed its high one.
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
    s.trackPos = std::clamp(s.trackPos, s.min, std::max(s.min, MaxPos(s)));
}

// The parts of a bar in window coordinates, laid out along its length.
struct CBarGeometry {
    bool vertical = false;
    RECT bar{};
    RECT first{};   // up or left arrow
    RECT second{};  // down or right arrow
    RECT thumb{};   // empty when there is nothing to scroll
    int trackStart = 0;  // along the bar's length
    int trackLength = 0;
    int thumbLength = 0;
};

// Turns a stretch along the bar's length into a rectangle across its full thickness, so the layout
// code need not treat the two directions apart.
RECT Span(bool vertical, const RECT& bar, int from, int to)
{
    return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// Lays out a bar from the record's current state, for drawing and hit testing alike, so both agree
// on where the parts are. Callers hold the lock, as it reads the record. A hidden bar gives empty
// rectangles; an idle or fully disabled one gives arrows and track but no thumb.
CBarGeometry Geometry(const CWindowRecord& rec, int bar)
{
    CBarGeometry g;
    g.vertical = bar == SB_VERT;
    g.bar = ScrollBarRect(rec, bar);
    if (IsRectEmpty(&g.bar))
        return g;
    int start = g.vertical ? g.bar.top : g.bar.left;
    int end = g.vertical ? g.bar.bottom : g.bar.right;
    int thickness = g.vertical ? g.bar.right - g.bar.left : g.bar.bottom - g.bar.top;
    // On a bar too short for two square arrows, each gets half the length and the track shrinks to
    // at most one pixel.
    int arrow = std::min(thickness, (end - start) / 2);
    g.first = Span(g.vertical, g.bar, start, start + arrow);
    g.second = Span(g.vertical, g.bar, end - arrow, end);
    g.trackStart = start + arrow;
    g.trackLength = end - start - 2 * arrow;
    const CScrollBarState& s = rec.scroll[bar];
    if (NothingToScroll(s) || s.disabled == ESB_DISABLE_BOTH)
        return g;
    long long range = (long long)s.max - s.min + 1;
    // The thumb takes the page's share of the track: a track of 68 pixels with range 0..99 and
    // page 25 gives 68 * 25 / 100 = 17. Page 0 has no share, so the system thumb size is used.
    int thumb = s.page ? int(g.trackLength * (long long)s.page / range)
                       : GetSystemMetrics(g.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    thumb = std::max(thumb, kMinThumb);
    // A track shorter than the thumb leaves the thumb empty and thumbLength 0, which drawing and
    // hit testing treat like an idle bar.
    if (thumb > g.trackLength)
        return g;
    g.thumbLength = thumb;
    long long travel = (long long)MaxPos(s) - s.min;
    // Maps the position onto the free part of the track. In the example above 51 pixels are free
    // and positions run 0..75, so position 75 puts the thumb at 51 and its end exactly at the
    // track's end.
    int at = travel > 0 ? int((long long)(g.trackLength - thumb) * ((long long)s.pos - s.min) / travel) : 0;
    g.thumb = Span(g.vertical, g.bar, g.trackStart + at, g.trackStart + at + thumb);
    return g;
}

// Shows, hides or enables the bar as its range asks. Returns whether the frame changed.
bool FollowRange(CWindowRecord& rec, int bar, bool keepWhenEmpty)
{
    CScrollBarState& s = rec.scroll[bar];
    bool empty = NothingToScroll(s);
    DWORD before = rec.style;
    // The bar stays visible here and its arrows are switched instead. That does not count as a
    // frame change, so it shows up through the redraw path of SetInfo.
    if (keepWhenEmpty) {
        rec.style |= BarStyle(bar);
        s.disabled = empty ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH;
    } else if (empty) {
        rec.style &= ~BarStyle(bar);
    } else {
        rec.style |= BarStyle(bar);
    }
    return before != rec.style;
}

// Moves, sizes and reorders nothing; it just has the frame worked out again after a bar's style
// bit was switched.
void FrameChanged(HWND hwnd)
{
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RepaintBars(HWND hwnd)
{
    if (!IsWindowVisible(hwnd))
        return;
    HDC dc = GetWindowDC(hwnd);
    PaintScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

void DrawBar(HDC dc, const CBarGeometry& g, UINT disabled)
{
    FillRect(dc, &g.bar, GetSysColorBrush(COLOR_SCROLLBAR));
    RECT first = g.first;
    RECT second = g.second;
    UINT firstKind = g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT secondKind = g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    // Without a thumb there is nothing to scroll, so both arrows are drawn inactive whatever the
    // disabled bits say.
    bool noThumb = IsRectEmpty(&g.thumb);
    DrawFrameControl(dc, &first, DFC_SCROLL, firstKind | ((disabled & ESB_DISABLE_LTUP) || noThumb ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &second, DFC_SCROLL, secondKind | ((disabled & ESB_DISABLE_RTDN) || noThumb ? DFCS_INACTIVE : 0));
    if (!noThumb) {
        RECT thumb = g.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// Common path for every change to a frame bar's range, page or position. The record is changed
// under the lock, and the frame update or repaint follows after its release. Returns the clamped
// position, or 0 for a dead window or an unknown bar.
int SetInfo(HWND hwnd, int bar, const SCROLLINFO& info, BOOL redraw)
{
    bool frameChanged = false;
    int pos = 0;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || !ValidBar(bar))
            return 0;
        CScrollBarState& s = rec->scroll[bar];
        if (info.fMask & SIF_RANGE) {
            s.min = info.nMin;
            // A maximum below the minimum is raised to it, giving a range of one position.
            s.max = std::max(info.nMax, info.nMin);
        }
        // nPage is unsigned while the stored page is an int, so larger values are cut to the int
        // limit before the conversion.
        if (info.fMask & SIF_PAGE)
            s.page = int(std::min<UINT>(info.nPage, 0x7FFFFFFF));
        if (info.fMask & SIF_POS)
            s.pos = info.nPos;
        // Runs after all fields are taken over, so a position passed together with a new range is
        // judged by the new range, not the old one.
        Clamp(s);
        pos = s.pos;
        // A position change alone never shows or hides a bar, so one hidden through ShowScrollBar
        // stays hidden.
        if (info.fMask & (SIF_RANGE | SIF_PAGE))
            frameChanged = FollowRange(*rec, bar, (info.fMask & SIF_DISABLENOSCROLL) != 0);
    }
    // A frame change is carried out even when redraw is FALSE, because the bar appeared or
    // vanished and the layout has to follow.
    if (frameChanged)
        FrameChanged(hwnd);
    else if (redraw)
        RepaintBars(hwnd);
    return pos;
}

// Copies the state out under the lock, so callers work on a consistent snapshot.
bool GetState(HWND hwnd, int bar, CScrollBarState* out)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !ValidBar(bar))
        return false;
    *out = rec->scroll[bar];
    return true;
}

} // namespace

RECT ScrollBarRect(const CWindowRecord& rec, int bar)
{
    if (!ValidBar(bar) || !(rec.style & BarStyle(bar)))
        return RECT{};
    // The client rectangle is shifted to window coordinates. Bars lie just outside it, each as
    // long as the client side it touches.
    RECT c = rec.client;
    OffsetRect(&c, -rec.rect.left, -rec.rect.top);
    if (bar == SB_HORZ)
        return RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    int width = GetSystemMetrics(SM_CXVSCROLL);
    if (rec.exStyle & WS_EX_LEFTSCROLLBAR)
        return RECT{c.left - width, c.top, c.left, c.bottom};
    return RECT{c.right, c.top, c.right + width, c.bottom};
}

void PaintScrollBars(HWND hwnd, HDC windowDC)
{
    // Geometry and arrow states are copied under the lock and drawn after its release.
    CBarGeometry bars[2];
    UINT disabled[2] = {};
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return;
        for (int bar : {SB_HORZ, SB_VERT}) {
            bars[bar] = Geometry(*rec, bar);
            disabled[bar] = rec->scroll[bar].disabled;
        }
    }
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!IsRectEmpty(&bars[bar].bar))
            DrawBar(windowDC, bars[bar], disabled[bar]);
    }
    // With both bars showing, neither covers the square where they meet, so it is filled
    // separately.
    if (!IsRectEmpty(&bars[SB_HORZ].bar) && !IsRectEmpty(&bars[SB_VERT].bar)) {
        RECT corner{bars[SB_VERT].bar.left, bars[SB_HORZ].bar.top, bars[SB_VERT].bar.right, bars[SB_HORZ].bar.bottom};
        FillRect(windowDC, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// Tells which request a press at a screen point stands for, with SB_ENDSCROLL meaning none. The
// line and page codes have the same values for both directions, so the vertical names serve a
// horizontal bar too. thumbOffset is written only for a press on the thumb.
UINT ScrollBarPart(HWND hwnd, int bar, POINT screen, int* thumbOffset)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !ValidBar(bar))
        return SB_ENDSCROLL;
    CBarGeometry g = Geometry(*rec, bar);
    RECT window = WM().ScreenRect(*rec);
    POINT pt{screen.x - window.left, screen.y - window.top};
    if (IsRectEmpty(&g.thumb) || !PtInRect(&g.bar, pt))
        return SB_ENDSCROLL;  // nothing to scroll: the bar ignores presses
    UINT disabled = rec->scroll[bar].disabled;
    int along = g.vertical ? pt.y : pt.x;
    int thumbStart = g.vertical ? g.thumb.top : g.thumb.left;
    if (PtInRect(&g.first, pt))
        return (disabled & ESB_DISABLE_LTUP) ? SB_ENDSCROLL : SB_LINEUP;
    if (PtInRect(&g.second, pt))
        return (disabled & ESB_DISABLE_RTDN) ? SB_ENDSCROLL : SB_LINEDOWN;
    if (PtInRect(&g.thumb, pt)) {
        if (thumbOffset)
            *thumbOffset = along - thumbStart;
        return SB_THUMBTRACK;
    }
    // Arrows and thumb are ruled out by now, so the point lies on the track before or after the
    // thumb.
    return along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
}

// The reverse of the thumb placement in Geometry. Subtracting thumbOffset keeps the grabbed spot
// of the thumb under the pointer.
int ScrollBarThumbPos(HWND hwnd, int bar, POINT screen, int thumbOffset)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !ValidBar(bar))
        return 0;
    CBarGeometry g = Geometry(*rec, bar);
    const CScrollBarState& s = rec->scroll[bar];
    RECT window = WM().ScreenRect(*rec);
    int along = g.vertical ? screen.y - window.top : screen.x - window.left;
    int room = g.trackLength - g.thumbLength;
    if (room <= 0)
        return s.min;
    // A pointer beyond the track's ends gives the first or last position.
    int at = std::clamp(along - thumbOffset - g.trackStart, 0, room);
    long long travel = (long long)MaxPos(s) - s.min;
    // Adding half of room rounds to the nearest position: with 51 free pixels and positions 0..75,
    // pixel 10 gives (750 + 25) / 51 = 15, which Geometry places at pixel 10 again.
    return int(s.min + (travel * at + room / 2) / room);
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info)
        return 0;
    // For SB_CTL the handle is the scroll bar control itself, so the request goes to it as a
    // message and the frame state is not touched.
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    return SetInfo(hwnd, bar, *info, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (bar == SB_CTL)
        return info && SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info));
    CScrollBarState s;
    if (!info || !GetState(hwnd, bar, &s))
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = UINT(s.page);
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.trackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_SETPOS, WPARAM(pos), redraw));
    CScrollBarState before;
    if (!GetState(hwnd, bar, &before))
        return 0;
    // The mask names the position alone, so the zeros for range and page are ignored.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetInfo(hwnd, bar, info, redraw);
    return before.pos;
}

int GetScrollPos(HWND hwnd, int bar)
{
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    CScrollBarState s;
    return GetState(hwnd, bar, &s) ? s.pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    if (bar == SB_CTL) {
        SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), LPARAM(max));
        return TRUE;
    }
    CScrollBarState s;
    if (!GetState(hwnd, bar, &s))
        return FALSE;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    SetInfo(hwnd, bar, info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max)
{
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
        return TRUE;
    }
    CScrollBarState s;
    if (!GetState(hwnd, bar, &s))
        return FALSE;
    if (min)
        *min = s.min;
    if (max)
        *max = s.max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    bool changed = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || (!ValidBar(bar) && bar != SB_BOTH))
            return FALSE;
        DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : BarStyle(bar);
        DWORD before = rec->style;
        // Switches just the style bits; range, page and position survive hiding.
        rec->style = show ? (rec->style | bits) : (rec->style & ~bits);
        changed = before != rec->style;
    }
    if (changed)
        FrameChanged(hwnd);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || (!ValidBar(int(bar)) && bar != SB_BOTH))
            return FALSE;
        for (int b : {SB_HORZ, SB_VERT}) {
            // The mask drops any bits beyond the two arrow flags.
            if (bar == SB_BOTH || int(bar) == b)
                rec->scroll[b].disabled = arrows & ESB_DISABLE_BOTH;
        }
    }
    RepaintBars(hwnd);
    return TRUE;
}
