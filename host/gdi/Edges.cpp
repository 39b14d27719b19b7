// Three-dimensional edges and the standard frame controls, in the fixed system colours.
#include "host/gdi/Region.h"
#include "host/gdi/gdi.h"

namespace {

// Fills the half-open box r, so right and bottom lie just outside it. An empty or inverted box is
// dropped here, which lets callers pass a rectangle that has shrunk to nothing without checking it
// first.
void Solid(HDC dc, const RECT& r, COLORREF color)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// One ring of an edge: top and left lines in one colour, bottom and right in the other.
void Ring(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags)
{
    if (flags & BF_TOP)
        Solid(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    if (flags & BF_LEFT)
        Solid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    // The bottom and right lines go last and win the corners they share with the others: in a box
    // from 0,0 to 10,10 the pixels 9,0 and 0,9 take bottomRight.
    if (flags & BF_BOTTOM)
        Solid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT)
        Solid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    // Only a side that was drawn moves in, and only after all four lines have used the same
    // rectangle. The caller's r then bounds the space left for the next ring.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

// Chooses the two colours of one ring. BF_MONO wins over BF_FLAT, and either makes both colours
// equal, so the raised and sunken bits no longer matter.
void EdgeColors(UINT part, UINT flags, bool outer, COLORREF& tl, COLORREF& br)
{
    if (flags & BF_MONO) {
        tl = br = GetSysColor(COLOR_WINDOWFRAME);
        return;
    }
    if (flags & BF_FLAT) {
        tl = br = outer ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNFACE);
        return;
    }
    // A part without the raised bit of this ring counts as sunken.
    bool raised = (part & (outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER)) != 0;
    if (outer) {
        tl = raised ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_BTNSHADOW);
        br = raised ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT);
        // BF_SOFT changes only the top and left colour, giving each ring the one the other ring
        // normally has. When raised, the outer ring gets the highlight and the inner one the light
        // colour.
        if (flags & BF_SOFT)
            tl = raised ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_3DDKSHADOW);
    } else {
        tl = raised ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_3DDKSHADOW);
        br = raised ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_3DLIGHT);
        if (flags & BF_SOFT)
            tl = raised ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_BTNSHADOW);
    }
}

void Arrow(HDC dc, const RECT& r, UINT kind, COLORREF color)
{
    // A filled triangle of half the box's smaller side, centred.
    LONG w = r.right - r.left, h = r.bottom - r.top;
    // A 16 by 16 box gives size 5: lines of 1, 3, 5, 7 and 9 pixels from the tip at i = 0 to the
    // base. The minimum of 2 keeps a tip and a base in very small boxes.
    LONG size = (w < h ? w : h) / 3;
    if (size < 2)
        size = 2;
    LONG cx = r.left + w / 2, cy = r.top + h / 2;
    for (LONG i = 0; i < size; ++i) {
        RECT line{};
        switch (kind) {
        case DFCS_SCROLLUP:
            line = RECT{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1};
            break;
        case DFCS_SCROLLDOWN:
            line = RECT{cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1};
            break;
        case DFCS_SCROLLLEFT:
            line = RECT{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1};
            break;
        // Any kind but the three above points right.
        default:
            line = RECT{cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1};
            break;
        }
        Solid(dc, line, color);
    }
}

// The caption button pictures: a cross, a bar at the bottom, a window, two windows.
void CaptionGlyph(HDC dc, const RECT& r, UINT kind, COLORREF color)
{
    LONG w = r.right - r.left, h = r.bottom - r.top;
    // Three fifths of the smaller side, but at least 4: a box 16 wide and 14 high gives 8, placed
    // 4 from the left and 3 from the top.
    LONG size = (w < h ? w : h) * 3 / 5;
    if (size < 4)
        size = 4;
    LONG x = r.left + (w - size) / 2, y = r.top + (h - size) / 2;
    switch (kind) {
    case DFCS_CAPTIONCLOSE:
        // Two strokes, each two pixels wide, start at opposite top corners and cross by moving one
        // pixel per row. With size 8, row 0 covers columns 0-1 and 6-7.
        for (LONG i = 0; i < size; ++i) {
            Solid(dc, RECT{x + i, y + i, x + i + 2, y + i + 1}, color);
            Solid(dc, RECT{x + size - 2 - i, y + i, x + size - i, y + i + 1}, color);
        }
        break;
    case DFCS_CAPTIONMIN:
        Solid(dc, RECT{x, y + size - 2, x + size - 2, y + size}, color);
        break;
    case DFCS_CAPTIONMAX:
        Solid(dc, RECT{x, y, x + size, y + 2}, color);
        Solid(dc, RECT{x, y, x + 1, y + size}, color);
        Solid(dc, RECT{x + size - 1, y, x + size, y + size}, color);
        Solid(dc, RECT{x, y + size - 1, x + size, y + size}, color);
        break;
    default: {
        // Size 9 gives s = 6, with one window at 3,0 and the other at 0,3. Only outlines are
        // drawn, so both stay visible where they overlap.
        LONG s = size * 2 / 3;
        for (LONG k = 0; k < 2; ++k) {
            LONG bx = x + (k == 0 ? size - s : 0), by = y + (k == 0 ? 0 : size - s);
            Solid(dc, RECT{bx, by, bx + s, by + 2}, color);
            Solid(dc, RECT{bx, by, bx + 1, by + s}, color);
            Solid(dc, RECT{bx + s - 1, by, bx + s, by + s}, color);
            Solid(dc, RECT{bx, by + s - 1, bx + s, by + s}, color);
        }
        break;
    }
    }
}

void CheckMark(HDC dc, const RECT& r, COLORREF color)
{
    LONG x = r.left + (r.right - r.left) / 2 - 3, y = r.top + (r.bottom - r.top) / 2 - 1;
    for (LONG i = 0; i < 7; ++i) {
        // The offsets run 0, 1, 2, 1, 0, -1, -2: a short stroke down, then a longer one up. The
        // mark does not scale; the box only decides where its seven columns are centred.
        LONG dy = i < 3 ? i : 4 - i;
        Solid(dc, RECT{x + i, y + dy, x + i + 1, y + dy + 3}, color);
    }
}

}  // namespace

// Works inward on a copy, outer ring first. EDGE_RAISED with BF_RECT on 0,0,20,20 leaves
// 2,2,18,18, which BF_MIDDLE fills and BF_ADJUST hands back to the caller.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (rect == nullptr)
        return FALSE;
    RECT r = *rect;
    COLORREF tl, br;
    if (edge & BDR_OUTER) {
        EdgeColors(edge, flags, true, tl, br);
        Ring(dc, r, tl, br, flags);
    }
    if (edge & BDR_INNER) {
        EdgeColors(edge, flags, false, tl, br);
        Ring(dc, r, tl, br, flags);
    }
    if (flags & BF_MIDDLE)
        Solid(dc, r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

// Draws on a copy, so the caller's rectangle stays as it was. A null rectangle, or a type other
// than scroll, caption or button, gives FALSE.
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    if (rect == nullptr)
        return FALSE;
    RECT r = *rect;
    bool pushed = (state & DFCS_PUSHED) != 0;
    bool flat = (state & DFCS_FLAT) != 0;
    COLORREF glyph = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    if (type == DFC_SCROLL) {
        if (state & (DFCS_SCROLLSIZEGRIP | DFCS_SCROLLSIZEGRIPRIGHT)) {
            Solid(dc, r, GetSysColor(COLOR_BTNFACE));
            // Diagonals of 3, 7, 11 and so on pixels climb from the bottom edge to the right edge;
            // the two loop limits keep them inside the box.
            for (LONG k = 3; k < r.right - r.left; k += 4) {
                for (LONG i = 0; i < k && i < r.bottom - r.top; ++i) {
                    RECT dot{r.right - k + i, r.bottom - 1 - i, r.right - k + i + 1, r.bottom - i};
                    Solid(dc, dot, GetSysColor(COLOR_BTNSHADOW));
                }
            }
            return TRUE;
        }
        DrawEdge(dc, &r, pushed || flat ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | (flat ? BF_FLAT : 0));
        // The pushed arrow is shifted by moving the origin of the DC, which must be moved back
        // straight after, or all later drawing on it would be shifted too.
        if (pushed)
            OffsetViewportOrgEx(dc, 1, 1, nullptr);
        Arrow(dc, r, state & 0x0F, glyph);
        if (pushed)
            OffsetViewportOrgEx(dc, -1, -1, nullptr);
        return TRUE;
    }
    if (type == DFC_CAPTION) {
        DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | (flat ? BF_FLAT : 0));
        if (pushed)
            RectOffset(r, 1, 1);
        CaptionGlyph(dc, r, state & 0x0F, glyph);
        return TRUE;
    }
    if (type != DFC_BUTTON)
        return FALSE;
    // The low five bits name the button kind; flags such as pushed, checked and flat lie above
    // them.
    UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | (flat ? BF_FLAT : 0));
        return TRUE;
    }
    // Check boxes and radio buttons: a sunken white box, with the mark when checked.
    Solid(dc, r, GetSysColor((state & DFCS_INACTIVE) || pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    if (kind & DFCS_BUTTONRADIO) {
        HRGN round = CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
        HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRgn(dc, round, shadow, 1, 1);
        DeleteObject(shadow);
        DeleteObject(round);
        if (state & DFCS_CHECKED) {
            // The dot is 4 by 4 pixels at any box size: a box from 0 to 13 has its centre at 6 and
            // the dot covers 4 to 7.
            LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            Solid(dc, RECT{cx - 2, cy - 2, cx + 2, cy + 2}, glyph);
        }
        return TRUE;
    }
    RECT box = r;
    // BF_ADJUST shrinks box to the inside of the edge, so the mark is centred there and not in the
    // whole control.
    DrawEdge(dc, &box, (state & DFCS_MONO) ? BDR_SUNKENOUTER : EDGE_SUNKEN,
             BF_RECT | BF_ADJUST | ((state & DFCS_MONO) ? BF_MONO : 0));
    if (state & DFCS_CHECKED)
        CheckMark(dc, box, glyph);
    return TRUE;
}
