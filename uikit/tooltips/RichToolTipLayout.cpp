// The geometry and the pixels of the rich tooltip: where the tip goes and how it flips at the
// edges, its balloon region, its pre-rendered background and the composition of what lies
// beneath, the shadow and the semi-transparent body.

#include "uikit/tooltips/RichToolTip.h"

#include "host/user/menu.h"

#include <algorithm>

namespace {

// These are the high four bits of a direction code and name the window edge that carries the
// anchor, so kBottom puts the body above the point. The low four bits are the alignment: 0 near
// the left or top end, 1 near the right or bottom end, 2 centred.
enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

// Multiplies in 64 bits so the product cannot overflow an int; the quotient is cut toward zero,
// and a zero denominator yields 0.
int MulDivFloor(int value, int numerator, int denominator)
{
    return denominator == 0 ? 0 : int((long long)value * numerator / denominator);
}

// Alignment along a side of length `len`, for the point coordinate p inside [lo, hi].
int CheckAlignment(int align, int p, int len, int m, int lo, int hi)
{
    // With align 0 the window runs from p - m to p + len - m. If that passes hi, the mirrored
    // alignment is tried, then the centre. For p=950, len=200, m=20 and bounds 0 to 1000, 1130 is
    // too far, but 950 - 180 = 770 fits, so the result is 1.
    if (align == 0) {
        if (p + len - m > hi)
            return p - len + m >= lo ? 1 : 2;
    } else if (align == 1) {
        if (p - len + m < lo)
            return p + len - m <= hi ? 0 : 2;
    } else {
        // A centred anchor closer than m to a bound has no room for its base there, so it changes
        // to the alignment of that end; the low bound is tested first.
        if (p - lo <= m)
            return 0;
        if (hi - p <= m)
            return 1;
    }
    return align;
}

// The anchor's place along a side, kept so that the window stays inside [lo, hi].
int AnchorAlong(int align, int p, int len, int m, int lo, int hi)
{
    // The result is an offset from the window's start, so the window begins at p - a.
    int a = align == 0 ? m : align == 1 ? len - m : len / 2;
    // If just one end spills over, the centred window slides until that end touches the bound and
    // the anchor stays at p. For p=950, len=200, hi=1000, a becomes 150 and the window covers 800
    // to 1000.
    if (align == 2) {
        if (p + len / 2 > hi && p - len / 2 >= lo)
            a = len + p - hi;
        else if (p + len / 2 <= hi && p - len / 2 < lo)
            a = p - lo;
    }
    // Last correction: align 1 is held at the high bound, the other two at the low bound.
    if (align == 1) {
        if (len - a + p > hi)
            a = len - hi + p;
    } else if (p - a < lo) {
        a = p - lo;
    }
    return a;
}

} // namespace

// Works out alignment, side and anchor offset from numbers alone, without touching a window. For
// example, 0x12 asks for an anchor centred on the bottom edge. The caller puts the window at point
// minus out.anchor, which lands the anchor's tip on the point.
RichTipPlacement CRichToolTip::Place(UINT direction, POINT point, SIZE body, const int sizes[RTT_SIZE_COUNT],
                                     const RECT& area)
{
    RichTipPlacement out;
    int side = int(direction >> 4);
    int align = int(direction & 0x0F);
    int ah = sizes[RTT_SIZE_ANCHOR_CY];
    int m = sizes[RTT_SIZE_ANCHOR_MARGIN];
    out.body = RECT{0, 0, body.cx, body.cy};
    out.text = RECT{sizes[RTT_SIZE_MARGIN_CX], sizes[RTT_SIZE_MARGIN_CY], body.cx - sizes[RTT_SIZE_MARGIN_CX],
                    body.cy - sizes[RTT_SIZE_MARGIN_CY]};
    if (side > kRight || align > 2) {
        // Not one of the twelve codes: the body alone, its corner at the point.
        out.direction = direction;
        out.width = body.cx;
        out.height = body.cy;
        return out;
    }
    bool vertical = side == kTop || side == kBottom;
    // The anchor's height lengthens the window only along the axis it points in; body.cx and
    // body.cy stay the size of the balloon itself.
    int W = body.cx + (vertical ? 0 : ah);
    int H = body.cy + (vertical ? ah : 0);
    if (vertical) {
        // The side flips at most once, and the opposite side is not tested for room. With H=80 and
        // area.top=0, a bottom anchor at y=50 would start at -30, so it becomes a top anchor.
        align = CheckAlignment(align, point.x, W, m, area.left, area.right);
        if (side == kTop && point.y + H > area.bottom)
            side = kBottom;
        else if (side == kBottom && point.y - H < area.top)
            side = kTop;
        out.anchor.x = AnchorAlong(align, point.x, W, m, area.left, area.right);
        out.anchor.y = side == kTop ? 0 : H;
    } else {
        if (side == kLeft && point.x + W > area.right)
            side = kRight;
        else if (side == kRight && point.x - W < area.left)
            side = kLeft;
        align = CheckAlignment(align, point.y, H, m, area.top, area.bottom);
        out.anchor.y = AnchorAlong(align, point.y, H, m, area.top, area.bottom);
        out.anchor.x = side == kLeft ? 0 : W;
    }
    if (side == kTop) {
        ::OffsetRect(&out.body, 0, ah);
        ::OffsetRect(&out.text, 0, ah);
    } else if (side == kLeft) {
        ::OffsetRect(&out.body, ah, 0);
        ::OffsetRect(&out.text, ah, 0);
    }
    // Holds the side and alignment after flipping, which may differ from the request.
    // CreateBalloonRegion and BuildTipBitmap rely on this value to find the anchor strip.
    out.direction = UINT(side << 4 | align);
    out.width = W;
    out.height = H;
    return out;
}

// The caller owns the returned region and must delete it. It is null if the rounded rectangle
// cannot be created, and the balloon without an anchor if only the triangle fails.
HRGN CRichToolTip::CreateBalloonRegion(const RichTipPlacement& place, const int sizes[RTT_SIZE_COUNT])
{
    const RECT& b = place.body;
    // A rounded region stops short of its right and bottom coordinates; the added 1 makes up for
    // that.
    HRGN region = ::CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, sizes[RTT_SIZE_ROUNDED_CX],
                                       sizes[RTT_SIZE_ROUNDED_CY]);
    int side = int(place.direction >> 4);
    int align = int(place.direction & 0x0F);
    int aw = sizes[RTT_SIZE_ANCHOR_CX];
    int ah = sizes[RTT_SIZE_ANCHOR_CY];
    int m = sizes[RTT_SIZE_ANCHOR_MARGIN];
    // A zero anchor width or height, or a direction outside the twelve codes, gives a balloon
    // without a triangle.
    if (region == nullptr || side > kRight || align > 2 || aw == 0 || ah == 0)
        return region;
    bool vertical = side == kTop || side == kBottom;
    int lo = vertical ? b.left : b.top;
    int hi = vertical ? b.right : b.bottom;
    int tip = vertical ? place.anchor.x : place.anchor.y;
    // The triangle's base keeps its distance m from the body's end even when the tip was shifted
    // to stay on the screen, so the anchor may slant. For a body from 0 to 200 with m=20 and
    // aw=10, align 0 spans 20 to 30 and align 1 spans 180 to 170; align 2 centres the base on the
    // tip.
    int from = align == 0 ? lo + m : align == 1 ? hi - m : tip - aw / 2;
    int to = align == 1 ? from - aw : from + aw;
    int base = side == kTop ? b.top : side == kBottom ? b.bottom : side == kLeft ? b.left : b.right;
    POINT triangle[3];
    triangle[0] = place.anchor;
    triangle[1] = vertical ? POINT{from, base} : POINT{base, from};
    triangle[2] = vertical ? POINT{to, base} : POINT{base, to};
    HRGN anchor = ::CreatePolygonRgn(triangle, 3, ALTERNATE);
    if (anchor != nullptr) {
        ::CombineRgn(region, region, anchor, RGN_OR);
        ::DeleteObject(anchor);
    }
    return region;
}

// Lightens the shadow as the tip gets more transparent. Darkness 50 gives 127 at transparency 0,
// 191 at 50 and 255 at 100, which is the same white as the mask outside the balloon. Both inputs
// are clamped to 0..100.
int CRichToolTip::ShadowGrey(int darkness, int transparency)
{
    int t = std::clamp(transparency, 0, 100);
    int g = MulDivFloor(255, 100 - std::clamp(darkness, 0, 100), 100);
    return g + (255 - g) * t / 100;
}

// Overwrites the fields whose mask bit is clear. The mask itself is not changed, so filling the
// same tool again picks up the defaults then in force.
void CRichToolTip::FillDefaults(RichToolInfo& ti) const
{
    if ((ti.nMask & RTT_MASK_EFFECT) == 0) {
        ti.nEffect = m_nEffect;
        ti.nGranularity = m_nGranularity;
    }
    if ((ti.nMask & RTT_MASK_COLORS) == 0) {
        ti.crBegin = m_crBegin;
        ti.crMid = m_crMid;
        ti.crEnd = m_crEnd;
    }
    if ((ti.nMask & RTT_MASK_DIRECTION) == 0)
        ti.nDirection = m_nDirection;
    if ((ti.nMask & RTT_MASK_BEHAVIOUR) == 0)
        ti.nBehaviour = m_nBehaviour;
    if ((ti.nMask & RTT_MASK_TRANSPARENCY) == 0)
        ti.nTransparency = m_nDefTransparency;
}

// Clearing the handles makes a second call harmless and lets Paint return early until a new layout
// exists.
void CRichToolTip::FreeLayout()
{
    if (m_hBalloonRgn != nullptr)
        ::DeleteObject(m_hBalloonRgn);
    if (m_hTipBitmap != nullptr)
        ::DeleteObject(m_hTipBitmap);
    if (m_hSnapshot != nullptr)
        ::DeleteObject(m_hSnapshot);
    m_hBalloonRgn = nullptr;
    m_hTipBitmap = nullptr;
    m_hSnapshot = nullptr;
}

// Turns the pending tool into the current one: defaults, notification, measuring, placement,
// bitmaps, then the window itself. Returns FALSE when there is no text, leaving the previous
// layout and current tool as they were.
BOOL CRichToolTip::LayoutPending()
{
    RichToolInfo& ti = m_pendingTool;
    FillDefaults(ti);
    POINT point = m_ptLastMouse;
    // The receiver sees the defaults already filled in and can change the tool or the point.
    // SendMessage returns only after it has handled the message, so pointers to locals are valid
    // here. Emptying the text cancels the tip.
    if (m_hNotifyWnd != nullptr) {
        RichTipNotify notify{};
        notify.hdr.hwndFrom = m_hWnd;
        notify.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
        notify.hdr.code = RTT_NOTIFY_SHOW;
        notify.hwndTool = m_hPendingOwner;
        notify.pt = &point;
        notify.ti = &ti;
        ::SendMessage(m_hNotifyWnd, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    }
    if (ti.sTooltip.empty())
        return FALSE;
    SIZE text{};
    HDC dc = ::GetDC(m_hWnd);
    m_renderer.Measure(dc, ti.sTooltip.c_str(), &text);
    ::ReleaseDC(m_hWnd, dc);
    // Place takes the same margins off again, so the text rectangle has exactly the measured size:
    // text 100 wide with a margin of 12 gives a body of 124 and text from 12 to 112.
    SIZE body{text.cx + 2 * m_nSizes[RTT_SIZE_MARGIN_CX], text.cy + 2 * m_nSizes[RTT_SIZE_MARGIN_CY]};
    RECT area;
    area.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = point.y + 10;
    area.right = point.x + 73;
    area.bottom = point.y + 10 + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_placement = Place(ti.nDirection, point, body, m_nSizes, area);

    // The old handles must go before the next steps overwrite them, and m_placement must already
    // be set because both the region and the bitmap are built from it.
    FreeLayout();
    m_hBalloonRgn = CreateBalloonRegion(m_placement, m_nSizes);
    BuildTipBitmap(ti);
    // Transparency runs from 0 (opaque) to 100 (invisible). A tip that fades in starts invisible;
    // otherwise it starts at the tool's own value.
    m_nTransparency = (m_bFadeIn && m_nDelayFadeIn != 0) ? 100 : ti.nTransparency;

    // The window gets its own copy because SetWindowRgn hands the region to the system, while
    // m_hBalloonRgn is still needed for painting. CombineRgn needs an existing destination region,
    // hence the empty one.
    HRGN windowRgn = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(windowRgn, m_hBalloonRgn, nullptr, RGN_COPY);
    m_windowSize = SIZE{m_placement.width, m_placement.height};
    // The window must also cover the shadow: a 200 by 80 balloon with offsets 5 and 5 needs a 205
    // by 85 window.
    if (m_nShadowX != 0 || m_nShadowY != 0) {
        HRGN shadow = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(shadow, m_hBalloonRgn, nullptr, RGN_COPY);
        ::OffsetRgn(shadow, m_nShadowX, m_nShadowY);
        ::CombineRgn(windowRgn, windowRgn, shadow, RGN_OR);
        ::DeleteObject(shadow);
        m_windowSize.cx += m_nShadowX;
        m_windowSize.cy += m_nShadowY;
    }
    int x = point.x - m_placement.anchor.x;
    int y = point.y - m_placement.anchor.y;
    // What lies beneath, taken while the tip is not on the screen there.
    TakeSnapshot(x, y, m_windowSize.cx, m_windowSize.cy);
    // The system owns windowRgn after this call, so it is not deleted here. No redraw is
    // requested, as Invalidate follows below.
    SetWindowRgn(windowRgn, FALSE);
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | (m_nCurShowType == RTT_SHOW_MENU ? SWP_NOZORDER : 0);
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, m_windowSize.cx, m_windowSize.cy, flags);
    // The copy includes the filled defaults and whatever the notify window changed.
    m_hCurOwner = m_hPendingOwner;
    m_nCurShowType = m_nPendingShowType;
    m_curTool = m_pendingTool;
    Invalidate(FALSE);
    return TRUE;
}

// Renders the background alone; Paint adds text and border at every call, so they can change
// without rebuilding this bitmap. If creation fails the handle stays null and Paint draws nothing.
void CRichToolTip::BuildTipBitmap(const RichToolInfo& ti)
{
    int W = m_placement.width, H = m_placement.height;
    HDC wndDC = ::GetDC(m_hWnd);
    // Made from the window's DC because a fresh memory DC would give a monochrome bitmap.
    m_hTipBitmap = ::CreateCompatibleBitmap(wndDC, W, H);
    ::ReleaseDC(m_hWnd, wndDC);
    if (m_hTipBitmap == nullptr)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_hTipBitmap);
    const RECT& b = m_placement.body;
    m_renderer.GetEffectPainter().FillEffect(dc, int(ti.nEffect), &b, ti.crBegin, ti.crMid, ti.crEnd,
                                             ti.nGranularity, 5);
    // The anchor strip repeats a line of the body next to it.
    CEffectPainter& painter = m_renderer.GetEffectPainter();
    // With a top anchor and b.top = 15, rows 0 to 14 repeat row 16. The strip is filled along its
    // full length; clipping to the balloon region in Paint leaves just the triangle visible.
    switch (m_placement.direction >> 4) {
    case 0: painter.TileBlt(dc, 0, 0, W, b.top, dc, 0, b.top + 1, W, 1); break;
    case 1: painter.TileBlt(dc, 0, b.bottom, W, H - b.bottom, dc, 0, b.bottom - 1, W, 1); break;
    case 2: painter.TileBlt(dc, 0, 0, b.left, H, dc, b.left + 1, 0, 1, H); break;
    case 3: painter.TileBlt(dc, b.right, 0, W - b.right, H, dc, b.right - 1, 0, 1, H); break;
    default: break;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

// Copies screen pixels, x and y being screen coordinates. Paint blends over this copy each time,
// so repeated fade steps do not build up on each other. The old handle is not freed here;
// FreeLayout has to run first.
void CRichToolTip::TakeSnapshot(int x, int y, int w, int h)
{
    HDC screen = ::GetDC(nullptr);
    m_hSnapshot = ::CreateCompatibleBitmap(screen, w, h);
    if (m_hSnapshot != nullptr) {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, m_hSnapshot);
        ::BitBlt(dc, 0, 0, w, h, screen, x, y, SRCCOPY);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(nullptr, screen);
}

// Overridable border step. It draws into the body layer, so the border fades together with the
// body; a null brush or a zero thickness means no border.
void CRichToolTip::OnDrawBorder(HDC dc, HRGN region)
{
    if (m_hBorderBrush != nullptr && m_nBorderWidth > 0 && m_nBorderHeight > 0)
        ::FrameRgn(dc, region, m_hBorderBrush, m_nBorderWidth, m_nBorderHeight);
}

// Composes off screen in two layers, a for the opaque body and c for what lies beneath plus the
// shadow, then blends a into c and copies the result out in one step, which avoids flicker.
void CRichToolTip::Paint(HDC target, int transparency)
{
    if (m_hWnd == nullptr || m_hTipBitmap == nullptr || m_hBalloonRgn == nullptr)
        return;
    int t = std::clamp(transparency, 0, 100);
    int W = m_windowSize.cx, H = m_windowSize.cy;
    HDC ownDC = target == nullptr ? ::GetDC(m_hWnd) : nullptr;
    HDC dest = target != nullptr ? target : ownDC;
    HDC a = ::CreateCompatibleDC(dest);
    HDC c = ::CreateCompatibleDC(dest);
    HBITMAP aBitmap = ::CreateCompatibleBitmap(dest, W, H);
    HBITMAP cBitmap = ::CreateCompatibleBitmap(dest, W, H);
    if (a == nullptr || c == nullptr || aBitmap == nullptr || cBitmap == nullptr) {
        if (aBitmap)
            ::DeleteObject(aBitmap);
        if (cBitmap)
            ::DeleteObject(cBitmap);
        if (a)
            ::DeleteDC(a);
        if (c)
            ::DeleteDC(c);
        if (ownDC)
            ::ReleaseDC(m_hWnd, ownDC);
        return;
    }
    HGDIOBJ oldA = ::SelectObject(a, aBitmap);
    HGDIOBJ oldC = ::SelectObject(c, cBitmap);

    // A: the body with its text and border.
    HDC tip = ::CreateCompatibleDC(dest);
    // A bitmap can be selected into one DC at a time and cannot be deleted while selected, so it
    // is swapped out again right after the copy.
    HGDIOBJ oldTip = ::SelectObject(tip, m_hTipBitmap);
    ::BitBlt(a, 0, 0, m_placement.width, m_placement.height, tip, 0, 0, SRCCOPY);
    ::SelectObject(tip, oldTip);
    // Draw receives a rectangle but no markup, so it depends on the text the renderer was last
    // given.
    m_renderer.Draw(a, &m_placement.text);
    OnDrawBorder(a, m_hBalloonRgn);

    // C: what lies beneath.
    if (m_hSnapshot != nullptr) {
        ::SelectObject(tip, m_hSnapshot);
        ::BitBlt(c, 0, 0, W, H, tip, 0, 0, SRCCOPY);
        ::SelectObject(tip, oldTip);
    }
    ::DeleteDC(tip);

    // Taking the shadow offset off the window size gives back the size of the placement.
    int bodyW = W - m_nShadowX, bodyH = H - m_nShadowY;
    if (m_nShadowX != 0 || m_nShadowY != 0) {
        HBITMAP mask = ::CreateCompatibleBitmap(dest, bodyW, bodyH);
        HDC maskDC = ::CreateCompatibleDC(dest);
        // The mask is white with the balloon in grey. It is deselected again before DrawShadow,
        // which takes the bitmap itself.
        HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
        ::PatBlt(maskDC, 0, 0, bodyW, bodyH, WHITENESS);
        int g = ShadowGrey(m_nShadowDarkness, t);
        HBRUSH grey = ::CreateSolidBrush(RGB(g, g, g));
        ::FillRgn(maskDC, m_hBalloonRgn, grey);
        ::DeleteObject(grey);
        ::SelectObject(maskDC, oldMask);
        ::DeleteDC(maskDC);
        // The shadow goes into c before the body is blended, so the body covers it and a
        // semi-transparent body lets it show through.
        m_renderer.GetEffectPainter().DrawShadow(c, m_nShadowX, m_nShadowY, bodyW, bodyH, mask, m_bShadowBlurred,
                                                 m_nShadowBlurW, m_nShadowBlurH);
        ::DeleteObject(mask);
    }
    ::SelectClipRgn(c, m_hBalloonRgn);
    // Blending needs opacity, so transparency 30 becomes 70. The clip keeps the body layer's
    // corners and the unused part of the anchor strip from covering the backdrop and the shadow.
    m_renderer.GetEffectPainter().AlphaBlend(c, 0, 0, bodyW, bodyH, a, 0, 0, 100 - t);
    ::SelectClipRgn(c, nullptr);

    ::BitBlt(dest, 0, 0, W, H, c, 0, 0, SRCCOPY);
    // The copy covers the whole window, so the child check box is asked to draw itself again.
    if (m_bCheckBoxCreated && m_checkBox.IsWindowVisible())
        m_checkBox.Invalidate(FALSE);

    ::SelectObject(a, oldA);
    ::SelectObject(c, oldC);
    ::DeleteObject(aBitmap);
    ::DeleteObject(cBitmap);
    ::DeleteDC(a);
    ::DeleteDC(c);
    // Just the DC obtained here is released; one passed in stays with the caller.
    if (ownDC)
        ::ReleaseDC(m_hWnd, ownDC);
}
