// The rich tooltip: relayed messages, show and hide timers, placement, window region and paint.

#include "odctrl/popups/ODTooltip.h"

#include "host/afx/PaintDC.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <algorithm>

namespace {

// Button presses, double clicks and key presses, in the client area or the window frame, count as
// dismissing input. Button releases and the wheel do not, so they leave a shown tip alone.
bool HidesTip(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Messages that reach the tooltip's own window take the same route as those its owner relays, so a
// click on the tip itself also hides it.
BOOL CODTooltip::PreTranslateMessage(MSG* msg)
{
    RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// Tests m_ptLast, the last relayed position, not the live cursor, so RelayEvent has to store the
// new point before it calls this.
BOOL CODTooltip::CursorOverTip() const
{
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd))
        return FALSE;
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    return ::PtInRect(&r, m_ptLast);
}

// Drives the tip from the owner's messages. A mouse move is hit-tested against the tools and ends
// in hiding, keeping or Prepare; Prepare then reaches ShowStep, through the show timer or
// directly, and ShowStep calls ShowAt. Hiding by a click or key leaves m_nDisplayed on the tool,
// so further moves inside that tool do not bring the tip back unless BEHAVE_REARM is set.
void CODTooltip::RelayEvent(const MSG* msg)
{
    if (msg == nullptr || m_pParent == nullptr)
        return;
    if (HidesTip(msg->message)) {
        HideTooltip();
        return;
    }
    if (msg->message != WM_MOUSEMOVE)
        return;
    POINT screen = msg->pt;
    // Windows also sends WM_MOUSEMOVE when a window appears or goes under a resting cursor.
    // Without this test, showing the tip could itself count as a move and hide it again.
    if (screen.x == m_ptLast.x && screen.y == m_ptLast.y)
        return;
    // A tip put up by ShowTip belongs to no tool, so mouse moves neither hide nor replace it.
    if (m_nPending == TIP_SHOWTIP || m_nDisplayed == TIP_SHOWTIP)
        return;
    // GetActiveWindow sees the calling thread's windows, so without STYLE_NO_ACTIVE moves are
    // ignored while this thread has no active window.
    if (!(m_dwStyles & STYLE_NO_ACTIVE) && ::GetActiveWindow() == nullptr)
        return;
    m_ptLast = screen;
    POINT client = screen;
    ::ScreenToClient(m_pParent->GetSafeHwnd(), &client);
    const int hit = FindTool(client);
    const BOOL visible = m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
    if (hit < 0) {
        // With BEHAVE_KEEP the cursor may travel from the tool onto the tip without closing it.
        // Otherwise, leaving the tools clears both indices, so coming back to the same tool starts
        // afresh.
        if (visible && CursorOverTip() && (m_current.behaviour & BEHAVE_KEEP))
            return;
        HideTooltip();
        m_nPending = -1;
        m_nDisplayed = -1;
        return;
    }
    // The cursor moved within the tool whose tip was already painted. BEHAVE_KEEP leaves a visible
    // tip up; failing that, BEHAVE_REARM hides it and starts the initial delay again, and with
    // neither the tip goes and stays away.
    if (hit == m_nDisplayed) {
        const DWORD behaviour = GetBehaviour(hit);
        if (visible && (behaviour & BEHAVE_KEEP))
            return;
        if (!(behaviour & BEHAVE_REARM))
            HideTooltip();
        else
            Prepare(hit, TRUE);
        return;
    }
    // While a tip is visible, moving to another tool shows the new one at once. With none visible,
    // the move restarts the delay, so the tip waits until the cursor has rested for the full
    // initial time.
    Prepare(hit, !visible);
}

// The index must be valid, as it is used unchecked. The order matters: icons owned by an earlier
// ShowTip tip are found through m_current, so they must be released before the tool's copy
// overwrites it.
void CODTooltip::Prepare(int index, BOOL delay)
{
    m_nDisplayed = -1;
    HideTooltip();
    ReleaseShowTipHandles();
    m_current = m_tools[size_t(index)];
    m_nPending = index;
    if (delay && m_hWnd != nullptr)
        SetTimer(TIMER_SHOW, UINT(m_nInitial), nullptr);
    else
        ShowStep();
}

// Stops both timers as well as hiding, so a pending tip is cancelled too. A tool's index stays in
// m_nDisplayed because RelayEvent uses it to tell a dismissed tool from a new one; the ShowTip
// marker is cleared so that mouse moves count again.
void CODTooltip::HideTooltip()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        KillTimer(TIMER_SHOW);
        KillTimer(TIMER_HIDE);
        ShowWindow(SW_HIDE);
    }
    if (m_nDisplayed == TIP_SHOWTIP)
        m_nDisplayed = -1;
}

// The show timer's step: the tip appears when the cursor still rests on the pending tool.
void CODTooltip::ShowStep()
{
    HideTooltip();
    // For a ShowTip tip the point stays m_ptLast, which makes the stillness test below pass
    // wherever the real cursor is.
    POINT cursor = m_ptLast;
    if (m_nPending != TIP_SHOWTIP) {
        ::GetCursorPos(&cursor);
        if (m_pParent == nullptr)
            return;
        POINT client = cursor;
        ::ScreenToClient(m_pParent->GetSafeHwnd(), &client);
        // The tool is looked up again at the live cursor position, since the cursor or the tool
        // list may have changed while the timer ran.
        if (FindTool(client) != m_nPending)
            return;
    }
    const bool still = cursor.x == m_ptLast.x && cursor.y == m_ptLast.y;
    if (!still || !(IsExistTool(m_nPending) || m_nPending == TIP_SHOWTIP))
        return;
    const int direction = (m_current.mask & MASK_DIRECTION) ? m_current.direction : m_nDirection;
    POINT at = cursor;
    // Directions 2 and 3 hang below the point, so the tip starts 20 pixels lower to clear the
    // cursor: a cursor at y 300 gives 320. Directions 0 and 1 sit above and need no shift.
    if (direction >= 2)
        at.y += 20;
    ShowAt(at);
    const DWORD behaviour = (m_current.mask & MASK_BEHAVIOUR) ? m_current.behaviour : m_dwBehaviour;
    // An autopop time of 0 means no limit, the same as BEHAVE_NO_AUTOPOP.
    if (m_nAutopop != 0 && !(behaviour & BEHAVE_NO_AUTOPOP) && m_hWnd != nullptr)
        SetTimer(TIMER_HIDE, UINT(m_nAutopop), nullptr);
}

// Shows a tip at once, without the initial delay. The tip starts with an empty mask and so takes
// the default settings, and a null text counts as empty. The icon remains the caller's and must
// outlive the tip, because m_bOwnHandles is off after the release.
void CODTooltip::ShowTip(POINT parentClient, LPCSTR text, HICON icon)
{
    if (m_pParent == nullptr)
        return;
    HideTooltip();
    ReleaseShowTipHandles();
    m_nDisplayed = -1;
    m_nPending = TIP_SHOWTIP;
    m_current = ODTOOLINFO{};
    m_current.hWnd = m_pParent->GetSafeHwnd();
    m_current.hIcon = icon;
    m_current.text = text != nullptr ? text : "";
    POINT screen = parentClient;
    ::ClientToScreen(m_pParent->GetSafeHwnd(), &screen);
    m_ptLast = screen;
    ShowStep();
}

void CODTooltip::ShowTip(POINT parentClient, UINT idString, HICON icon)
{
    // The temporary string lives until the call ends, long enough for ShowTip to copy it into
    // m_current.
    ShowTip(parentClient, LoadTipString(idString).c_str(), icon);
}

void CODTooltip::ShowTip(POINT parentClient, LPCSTR text, UINT iconId, int cx, int cy)
{
    HICON icon = LoadTipIcon(iconId, cx, cy);
    // Without a parent, ShowTip would return without taking the icon, so it is destroyed here.
    if (m_pParent == nullptr) {
        if (icon != nullptr)
            ::DestroyIcon(icon);
        return;
    }
    // Ownership must be set after this call: ShowTip first releases the previous tip's handles and
    // clears the flag, so setting it earlier would be undone.
    ShowTip(parentClient, text, icon);
    // Loaded here, so the tip's: released when the next tip takes its place or the window goes.
    m_bOwnHandles = icon != nullptr;
}

void CODTooltip::ShowTip(POINT parentClient, UINT idString, UINT iconId, int cx, int cy)
{
    ShowTip(parentClient, LoadTipString(idString).c_str(), iconId, cx, cy);
}

void CODTooltip::ReleaseShowTipHandles()
{
    // Handles of a ShowTip tip belong to it; those of tools stay with the tool list.
    if (!m_bOwnHandles)
        return;
    if (m_current.hIcon != nullptr)
        ::DestroyIcon(m_current.hIcon);
    if (m_current.hBitmap != nullptr)
        ::DeleteObject(m_current.hBitmap);
    // Cleared so that measuring and painting cannot use a destroyed icon, and so that a second
    // call does nothing.
    m_current.hIcon = nullptr;
    m_current.hBitmap = nullptr;
    m_bOwnHandles = FALSE;
}

// Fills in the defaults for those groups of settings whose mask bit is clear. The mask itself is
// left unchanged, so a later call overwrites the same groups again.
void CODTooltip::Effective(ODTOOLINFO& tip) const
{
    if (!(tip.mask & MASK_STYLES))
        tip.styles = m_dwStyles;
    if (!(tip.mask & MASK_EFFECT)) {
        tip.effect = m_nEffect;
        tip.granularity = m_nGranularity;
    }
    if (!(tip.mask & MASK_COLORS)) {
        tip.crBegin = m_colors[COLOR_BK_BEGIN];
        tip.crMid = m_colors[COLOR_BK_MID];
        tip.crEnd = m_colors[COLOR_BK_END];
    }
    if (!(tip.mask & MASK_DIRECTION))
        tip.direction = m_nDirection;
    if (!(tip.mask & MASK_BEHAVIOUR))
        tip.behaviour = m_dwBehaviour;
}

// Besides returning the size, this leaves m_szText and m_szIcon for PaintTip. For example, with
// text 100 by 16, an icon 32 by 32, margins 12 and 7, pointer height 20 and shadow 8 by 9, the
// width is 100 + 32 + 12 + 24 + 8 = 176 and the height 32 + 20 + 14 + 9 = 75.
SIZE CODTooltip::MeasureTip()
{
    Effective(m_current);
    // With the full mask set, the values are fixed for this tip, and later changes to the defaults
    // do not alter it.
    m_current.mask = MASK_STYLES | MASK_EFFECT | MASK_COLORS | MASK_DIRECTION | MASK_BEHAVIOUR;
    if (m_current.hIcon == nullptr && m_current.text.empty())
        return SIZE{0, 0};
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    RECT bounds{0, 0, 4096, 4096};
    DrawTipText(&m_szText, &dc, bounds, m_current.text, TRUE);
    ::DeleteDC(dc.Detach());
    m_szIcon = SIZE{0, 0};
    ICONINFO info{};
    if (m_current.hIcon != nullptr && ::GetIconInfo(m_current.hIcon, &info)) {
        // An icon's hot spot is its centre, so doubling it gives the size: 16, 16 means 32 by 32.
        // GetIconInfo hands over copies of both bitmaps, which have to be deleted here.
        m_szIcon = SIZE{LONG(info.xHotspot * 2), LONG(info.yHotspot * 2)};
        if (info.hbmColor != nullptr)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            ::DeleteObject(info.hbmMask);
    }
    SIZE size{m_szText.cx + m_szIcon.cx, std::max(m_szText.cy, m_szIcon.cy)};
    if (m_szText.cx > 0 && m_szIcon.cx > 0)
        size.cx += m_sizes[SIZE_MARGIN_X];
    size.cx += 2 * m_sizes[SIZE_MARGIN_X];
    size.cy += m_sizes[SIZE_POINTER_HEIGHT] + 2 * m_sizes[SIZE_MARGIN_Y];
    if (m_current.styles & STYLE_SHADOW) {
        size.cx += m_sizes[SIZE_SHADOW_X];
        size.cy += m_sizes[SIZE_SHADOW_Y];
    }
    return size;
}

void CODTooltip::ShowAt(POINT point)
{
    if (!m_bActive || m_hWnd == nullptr)
        return;
    // Defaults are resolved before the notification so the receiver sees the values in effect.
    // MeasureTip resolves them again, so a receiver that changes a group must also set its mask
    // bit for the change to last.
    Effective(m_current);
    if (m_hNotify != nullptr) {
        ODTOOLINFO copy = m_current;
        // The receiver gets the tool's rectangle in the parent's client coordinates. The original
        // is put back afterwards, so changes to the rectangle are dropped while the other fields
        // are taken over.
        if (m_pParent != nullptr)
            ::MapWindowPoints(copy.hWnd, m_pParent->GetSafeHwnd(), reinterpret_cast<POINT*>(&copy.rect), 2);
        ODTIPNOTIFY notify{{m_hWnd, UINT_PTR(GetDlgCtrlID()), NOTIFY_BEFORE_SHOW}, &point, &copy};
        ::SendMessage(m_hNotify, WM_NOTIFY, WPARAM(notify.hdr.idFrom), LPARAM(&notify));
        copy.rect = m_current.rect;
        m_current = copy;
    }
    const SIZE size = MeasureTip();
    if (size.cx == 0 && size.cy == 0)
        return;
    if (m_current.effect >= 7 && m_current.effect <= 15)
        BuildEffect(0, 0, size.cx, size.cy, m_current.effect, m_current.granularity, 5, m_current.crBegin);
    RECT r = Place(point, size);
    // The window is 2 pixels larger than r each way. For a width of 100 it is 102, and both
    // PaintTip, which takes off 1, and the body region, which adds 1, then end at 101.
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left + 2, r.bottom - r.top + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
    BuildRegions(r, point);
    Invalidate(FALSE);
}

// Bit 0 of the direction picks the horizontal side and bit 1 the vertical: 0 is up and left, 1 up
// and right, 2 down and left, 3 down and right. A side that does not fit is flipped. On a
// 1920-wide screen, with x 1900, offset 20 and width 200, direction 3 spans 1880 to 2080, so it
// becomes 2 and spans 1720 to 1920.
RECT CODTooltip::Place(POINT point, SIZE size)
{
    HDC screen = ::GetDC(nullptr);
    const int sw = ::GetDeviceCaps(screen, HORZRES);
    const int sh = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    const int offset = m_sizes[SIZE_POINTER_OFFSET];
    auto horizontal = [&](int dir, RECT& r) {
        if (dir == 0 || dir == 2) {
            r.right = std::min(LONG(point.x + offset), LONG(sw));
            r.left = r.right - size.cx;
        } else {
            r.left = point.x < offset ? 0 : point.x - offset;
            r.right = r.left + size.cx;
        }
        return r.left >= 0 && r.right <= sw;
    };
    auto vertical = [&](int dir, RECT& r) {
        if (dir == 0 || dir == 1) {
            r.bottom = std::min(LONG(point.y), LONG(sh));
            r.top = r.bottom - size.cy;
        } else {
            r.top = std::max(LONG(point.y), LONG(0));
            r.bottom = r.top + size.cy;
        }
        return r.top >= 0 && r.bottom <= sh;
    };
    int dir = m_current.direction & 3;
    RECT r{};
    if (!horizontal(dir, r)) {
        dir ^= 1;
        horizontal(dir, r);
    }
    if (!vertical(dir, r)) {
        dir ^= 2;
        vertical(dir, r);
    }
    // BuildRegions and PaintTip must use the direction chosen here, not the one asked for, or the
    // pointer would be on the wrong side.
    m_nCurDirection = dir;
    // The size includes the shadow on the right, so tips that extend leftwards shift by it to
    // bring the body's edge, not the shadow's, to the intended x.
    if ((m_current.styles & STYLE_SHADOW) && (dir == 0 || dir == 2))
        ::OffsetRect(&r, m_sizes[SIZE_SHADOW_X], m_sizes[SIZE_SHADOW_Y]);
    return r;
}

// Works in window coordinates and relies on m_nCurDirection from Place. The point must be the one
// Place was given, since it becomes the pointer's tip.
void CODTooltip::BuildRegions(const RECT& window, POINT point)
{
    if (m_hBalloon != nullptr)
        ::DeleteObject(m_hBalloon);
    if (m_hShadow != nullptr)
        ::DeleteObject(m_hShadow);
    m_hShadow = nullptr;
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    const bool shadow = (m_current.styles & STYLE_SHADOW) != 0;
    if (shadow) {
        r.right -= m_sizes[SIZE_SHADOW_X];
        r.bottom -= m_sizes[SIZE_SHADOW_Y];
    }
    // Regions leave out their right and bottom edges, hence the extra pixel. The strip for the
    // pointer is then cut from the side facing the point.
    RECT body{0, 0, r.right + 1, r.bottom + 1};
    const int dir = m_nCurDirection;
    if (dir <= 1)
        body.bottom -= m_sizes[SIZE_POINTER_HEIGHT];
    else
        body.top += m_sizes[SIZE_POINTER_HEIGHT];
    m_hBalloon = (m_current.styles & STYLE_ROUNDED)
                     ? ::CreateRoundRectRgn(body.left, body.top, body.right, body.bottom, m_sizes[SIZE_ROUND_X],
                                            m_sizes[SIZE_ROUND_Y])
                     : ::CreateRectRgn(body.left, body.top, body.right, body.bottom);
    if ((m_current.styles & STYLE_BALLOON) && m_sizes[SIZE_POINTER_HEIGHT] > 0) {
        const int offset = m_sizes[SIZE_POINTER_OFFSET];
        const int base = m_sizes[SIZE_POINTER_BASE];
        // The base lies one pixel inside the body so that the two shapes join without a gap.
        const int edge = dir <= 1 ? body.bottom - 1 : body.top + 1;
        POINT tri[3];
        tri[0] = POINT{point.x - window.left, point.y - window.top};
        if (dir == 0 || dir == 2) {
            tri[1] = POINT{body.right - offset, edge};
            tri[2] = POINT{body.right - offset - base, edge};
        } else {
            // With offset 20 and base 12 the base runs from x 20 to 32, and an unclamped tip has
            // its point at x 20, straight over the first corner.
            tri[1] = POINT{body.left + offset, edge};
            tri[2] = POINT{body.left + offset + base, edge};
        }
        HRGN pointer = ::CreatePolygonRgn(tri, 3, ALTERNATE);
        ::CombineRgn(m_hBalloon, m_hBalloon, pointer, RGN_OR);
        ::DeleteObject(pointer);
    }
    // SetWindowRgn hands the region to the system, so the window gets a separate copy while
    // m_hBalloon and m_hShadow stay available for painting.
    HRGN windowRgn = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(windowRgn, m_hBalloon, nullptr, RGN_COPY);
    if (shadow) {
        m_hShadow = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(m_hShadow, m_hBalloon, nullptr, RGN_COPY);
        ::OffsetRgn(m_hShadow, m_sizes[SIZE_SHADOW_X], m_sizes[SIZE_SHADOW_Y]);
        ::CombineRgn(windowRgn, windowRgn, m_hShadow, RGN_OR);
    }
    if (m_hWnd != nullptr)
        ::SetWindowRgn(m_hWnd, windowRgn, FALSE);
    else
        ::DeleteObject(windowRgn);
}

// ---- Messages ----

void CODTooltip::OnTimer(UINT_PTR id)
{
    if (id == TIMER_SHOW) {
        // Windows timers repeat, so this one is stopped to fire once per rest.
        KillTimer(TIMER_SHOW);
        ShowStep();
    } else if (id == TIMER_HIDE) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        RECT r{};
        GetWindowRect(&r);
        const bool over = IsWindowVisible() && ::PtInRect(&r, cursor);
        // When BEHAVE_KEEP_OVER spares the tip, the timer keeps running and the test is repeated
        // after another autopop time, until the cursor is off the tip.
        if (!(over && (m_current.behaviour & BEHAVE_KEEP_OVER)))
            HideTooltip();
    }
    CWnd::OnTimer(id);
}

void CODTooltip::OnDestroy()
{
    KillTimer(TIMER_SHOW);
    KillTimer(TIMER_HIDE);
    ReleaseShowTipHandles();
    CWnd::OnDestroy();
}

void CODTooltip::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    HideTooltip();
}

BOOL CODTooltip::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

// Our compositor keeps no saved pixels under popups, so a shown tip draws itself on every paint.
void CODTooltip::OnPaint()
{
    // Constructed before any return, because WM_PAINT would keep coming if the update region were
    // not validated.
    CPaintDC paint(this);
    // A tip counts as displayed from its first paint, not from ShowAt. Later paints find nothing
    // pending and redraw the same tip.
    if (IsExistTool(m_nPending) || m_nPending == TIP_SHOWTIP) {
        m_nDisplayed = m_nPending;
        m_nPending = -1;
    }
    if (!(IsExistTool(m_nDisplayed) || m_nDisplayed == TIP_SHOWTIP))
        return;
    RECT client{};
    GetClientRect(&client);
    CODMemDC dc(&paint, &client, TRUE);
    PaintTip(&dc, client);
}

// Depends on the text and icon sizes from MeasureTip and on the regions and direction set by
// ShowAt. The shadow is drawn first so that the body covers the part beneath it.
void CODTooltip::PaintTip(CDC* dc, RECT rect)
{
    rect.right -= 1;
    rect.bottom -= 1;
    dc->SetBkMode(TRANSPARENT);
    HDC hdc = dc->GetSafeHdc();
    if ((m_current.styles & STYLE_SHADOW) && m_hShadow != nullptr) {
        HBRUSH shadow = ::CreateSolidBrush(m_colors[COLOR_SHADOW]);
        const int oldRop = ::SetROP2(hdc, R2_MASKPEN);
        ::FillRgn(hdc, m_hShadow, shadow);
        ::SetROP2(hdc, oldRop);
        ::DeleteObject(shadow);
        rect.right -= m_sizes[SIZE_SHADOW_X];
        rect.bottom -= m_sizes[SIZE_SHADOW_Y];
    }
    // The clip to the balloon shape applies to the background alone; restoring the state lifts it
    // before the border, icon and text are drawn.
    const int saved = dc->SaveDC();
    if (m_hBalloon != nullptr)
        ::ExtSelectClipRgn(hdc, m_hBalloon, RGN_AND);
    DrawBackground(dc, &rect);
    dc->RestoreDC(saved);
    if (m_hBalloon != nullptr) {
        HBRUSH border = ::CreateSolidBrush(m_colors[COLOR_BORDER]);
        ::FrameRgn(hdc, m_hBalloon, border, m_sizes[SIZE_BORDER_X], m_sizes[SIZE_BORDER_Y]);
        ::DeleteObject(border);
    }
    ::InflateRect(&rect, -m_sizes[SIZE_MARGIN_X], -m_sizes[SIZE_MARGIN_Y]);
    // Takes the pointer strip off the content area, on the same side that BuildRegions cut from
    // the body.
    if (m_nCurDirection >= 2)
        rect.top += m_sizes[SIZE_POINTER_HEIGHT];
    else
        rect.bottom -= m_sizes[SIZE_POINTER_HEIGHT];
    if (m_current.hIcon != nullptr) {
        int y = rect.top;
        // Centring wins if both icon bits are set. A 32-pixel icon in a 40-pixel area starts 4
        // pixels down.
        if (m_current.styles & STYLE_ICON_VCENTER)
            y = rect.top + (rect.bottom - rect.top - m_szIcon.cy) / 2;
        else if (m_current.styles & STYLE_ICON_BOTTOM)
            y = rect.bottom - m_szIcon.cy;
        ::DrawState(hdc, nullptr, nullptr, LPARAM(m_current.hIcon), 0, rect.left, y, m_szIcon.cx, m_szIcon.cy,
                    DST_ICON);
        // The same gap that MeasureTip added between icon and text; the two must agree or the text
        // would not fit its area.
        rect.left += m_szIcon.cx + m_sizes[SIZE_MARGIN_X];
    }
    if (m_current.styles & STYLE_VCENTER)
        rect.top += (rect.bottom - rect.top - m_szText.cy) / 2;
    else if (m_current.styles & STYLE_BOTTOM)
        rect.top = rect.bottom - m_szText.cy;
    SIZE unused{};
    DrawTipText(&unused, dc, rect, m_current.text, FALSE);
}
