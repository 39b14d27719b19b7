// The progress bar's painting: background, bar by mode, text and border.

#include "odctrl/popups/ODProgressCtrl.h"

#include "host/afx/PaintDC.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <cmath>

namespace {

// Turns the control's position, colours and images into pixels. OnPaint sets up a buffered,
// clipped DC and hands it to PaintTo, which layers background, bar and border in that order.
// DrawBar picks a painter by mode and passes the lit rectangle on to DrawText, so the caption can
// change colour where the bar covers it. Orientation and direction come from m_dwStyle, which
// DrawBar refreshes from the window before the bar and text code reads it. AutoSize goes the other
// way and fits the window to the bar's images or blocks.
int Along(const RECT& r, BOOL vertical)
{
    return vertical ? r.bottom - r.top : r.right - r.left;
}

}  // namespace

// The client rectangle less the border widths, which come in the order left, top, right, bottom. A
// client too small for its border gives an empty rectangle, not an inverted one: 3 pixels high
// with widths of 2 gives top 2 and bottom 1, and bottom is raised to 2.
RECT CODProgressCtrl::InnerRect(const RECT& client) const
{
    int w[4] = {};
    GetBorderWidths(w);
    RECT inner{client.left + w[0], client.top + w[1], client.right - w[2], client.bottom - w[3]};
    if (inner.right < inner.left)
        inner.right = inner.left;
    if (inner.bottom < inner.top)
        inner.bottom = inner.top;
    return inner;
}

void CODProgressCtrl::OnPaint()
{
    // Constructed before the early return below, because BeginPaint is what validates the window;
    // without it an empty client would keep getting WM_PAINT.
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    if (m_hClip != nullptr)
        ::SelectClipRgn(paint.GetSafeHdc(), m_hClip);
    {
        // The braces end the memory DC's life before the clip region is taken off, so anything it
        // copies to the window on destruction still passes through m_hClip.
        CODMemDC dc(&paint, &client, FALSE);
        PaintTo(&dc, client);
    }
    if (m_hClip != nullptr)
        ::SelectClipRgn(paint.GetSafeHdc(), nullptr);
}

// The border comes last and gets the full client rectangle, while background and bar stay within
// the inner one.
void CODProgressCtrl::PaintTo(CDC* dc, const RECT& client)
{
    const RECT inner = InnerRect(client);
    DrawBackground(dc, &inner);
    DrawBar(dc, &inner);
    DrawBorder(dc, &client);
}

void CODProgressCtrl::DrawBackground(CDC* dc, const RECT* rect)
{
    CWnd* parent = m_hWnd != nullptr ? GetParent() : nullptr;
    // A parent mode without a parent, like an image mode with an empty image, falls through to the
    // plain colour at the end.
    if (m_nBkMode == BK_PARENT && parent != nullptr) {
        // The inner rectangle's corner in the parent's client coordinates tells which of the
        // parent's pixels lie behind the bar.
        RECT onParent = *rect;
        ::MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&onParent), 2);
        const POINT source{onParent.left, onParent.top};
        CClientDC parentDC(parent);
        m_parentBk.Draw(dc, &parentDC, rect, &source);
        return;
    }
    if (m_nBkMode == BK_IMAGE && !m_imgBk.IsEmpty()) {
        m_imgBk.Draw(dc, rect, 0);
        return;
    }
    // Colour -1 means no fill: what is already in the DC stays.
    if (m_colors[COLOR_BKGND] != COLORREF(-1))
        dc->FillSolidRect(rect, m_colors[COLOR_BKGND]);
}

void CODProgressCtrl::DrawBar(CDC* dc, const RECT* rect)
{
    // Merges the window's own style bits so that IsVertical sees PBS_VERTICAL. The OR adds bits
    // and does not clear any.
    if (m_hWnd != nullptr)
        m_dwStyle |= GetStyle();
    const BOOL vertical = IsVertical();
    // The block painter keeps its own orientation and direction, so both must be set before its
    // Draw runs.
    SetVertical(vertical);
    SetReverse((m_dwStyle & PRG_REVERSE) != 0);
    const double fraction = GetFraction();
    RECT bar{rect->left, rect->top, rect->left, rect->top};
    // An image mode whose image is empty ends in the gradient branch, so the bar still shows
    // progress.
    if (m_nPrgMode == BAR_IMAGE && !m_imgBar.IsEmpty()) {
        DrawSlidingImage(dc, *rect, fraction);
        // The whole inner rectangle counts as bar here, so the caption appears entirely in the
        // on-bar colour.
        bar = *rect;
    } else if (m_nPrgMode == BAR_GROW && !m_imgGrow.IsEmpty()) {
        DrawGrowImage(dc, *rect, fraction);
        bar = GradientRect(*rect, fraction);
    } else if (m_nPrgMode == BAR_BLOCKS) {
        CODProgressPainter::Draw(dc, rect, float(fraction));
        // The proportional rectangle stands in for the lit blocks when the caption is coloured;
        // its edge need not match a block's edge.
        bar = GradientRect(*rect, fraction);
    } else {
        DrawGradient(dc, *rect, fraction, &bar);
    }
    DrawText(dc, *rect, bar);
}

// Start and end are distances from the bar's origin, mapped to a side only at the end. With 200
// pixels, range 0..100, position 50 and a snake tail at 10, end is 100 and start is 20; left to
// right that lights pixels 20..100, reversed it lights the same stretch measured from the right
// edge.
RECT CODProgressCtrl::GradientRect(const RECT& inner, double fraction) const
{
    const BOOL vertical = IsVertical();
    const BOOL reverse = (m_dwStyle & PRG_REVERSE) != 0;
    const int length = Along(inner, vertical);
    const int end = int(fraction * length);
    int start = 0;
    // Widened to 64 bits because the span of two int bounds can exceed an int, as with -2000000000
    // and 2000000000.
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    if ((m_dwStyle & PRG_SNAKE) && span > 0)
        start = int(double(static_cast<long long>(m_nTail) - m_nMin) / double(span) * length);
    // A tail past the head gives an empty bar, not an inverted rectangle.
    if (start > end)
        start = end;
    RECT r = inner;
    if (vertical) {
        // Bottom up; top down when reversed.
        if (reverse) {
            r.top = inner.top + start;
            r.bottom = inner.top + end;
        } else {
            r.bottom = inner.bottom - start;
            r.top = inner.bottom - end;
        }
    } else if (reverse) {
        r.right = inner.right - start;
        r.left = inner.right - end;
    } else {
        r.left = inner.left + start;
        r.right = inner.left + end;
    }
    return r;
}

void CODProgressCtrl::DrawGradient(CDC* dc, const RECT& inner, double fraction, RECT* bar)
{
    *bar = GradientRect(inner, fraction);
    // An empty bar paints nothing, but *bar is already filled in for DrawText.
    if (bar->right <= bar->left || bar->bottom <= bar->top)
        return;
    const BOOL reverse = (m_dwStyle & PRG_REVERSE) != 0;
    if (IsVertical())
        SetDirection(reverse ? DIR_TOP_BOTTOM : DIR_BOTTOM_TOP);
    else
        SetDirection(reverse ? DIR_RIGHT_LEFT : DIR_LEFT_RIGHT);
    SetColors(m_colors[COLOR_BAR_START], m_colors[COLOR_BAR_END]);
    CODGradient::Draw(dc, *bar, 0, -1, 0);
}

// The bar image at its own size slides along the background image.
void CODProgressCtrl::DrawSlidingImage(CDC* dc, const RECT& inner, double fraction)
{
    // The background image is drawn here whatever the background mode, since the bar image slides
    // over it.
    if (!m_imgBk.IsEmpty())
        m_imgBk.Draw(dc, &inner, 0);
    const BOOL vertical = IsVertical();
    const BOOL reverse = (m_dwStyle & PRG_REVERSE) != 0;
    const SIZE cell = m_imgBar.GetFrameSize();
    const int image = vertical ? cell.cy : cell.cx;
    // The travel includes the image's own length, so it can enter at one end and leave at the
    // other. With 200 pixels from 0 and a 30 pixel image, travel is 230: fraction 0 puts it at
    // -28, leaving 2 pixels in view, and fraction 1 at 202, just past the end.
    const int travel = Along(inner, vertical) + image;
    const int start = vertical ? inner.top : inner.left;
    // Coordinates grow downwards, so a vertical bar moves towards larger values only when
    // reversed.
    const bool forward = vertical ? reverse : !reverse;
    const int at = forward ? start + int(travel * fraction) - image + 2
                           : start + int(travel * (1.0 - fraction)) - image - 2;
    RECT r{};
    if (vertical) {
        r.left = inner.left + (inner.right - inner.left - cell.cx) / 2;
        r.top = at;
    } else {
        r.left = at;
        r.top = inner.top + (inner.bottom - inner.top - cell.cy) / 2;
    }
    r.right = r.left + cell.cx;
    r.bottom = r.top + cell.cy;
    // The image overhangs the inner rectangle at both ends of its travel; the clip keeps it off
    // the border, and RestoreDC lifts that clip again.
    const int saved = dc->SaveDC();
    ::IntersectClipRect(dc->GetSafeHdc(), inner.left, inner.top, inner.right, inner.bottom);
    m_imgBar.Draw(dc, &r, 0);
    dc->RestoreDC(saved);
}

// Start cap, tiled body over the grown length, end cap; always from state 0 to state 2.
void CODProgressCtrl::DrawGrowImage(CDC* dc, const RECT& inner, double fraction)
{
    if (fraction <= 0.0)
        return;
    const BOOL vertical = IsVertical();
    const BOOL reverse = (m_dwStyle & PRG_REVERSE) != 0;
    const SIZE cell = m_imgGrow.GetFrameSize();
    const int capLen = vertical ? cell.cy : cell.cx;
    // Only the body grows; both caps are drawn at full size for any fraction above 0. With 200
    // pixels and 10 pixel caps, half progress gives a body of 90 and a total of 110. If the caps
    // alone exceed the space, the body is 0.
    int grown = int((Along(inner, vertical) - 2 * capLen) * fraction);
    if (grown < 0)
        grown = 0;
    const int total = grown + 2 * capLen;
    // The draw mode belongs to the shared image, so the caller's mode is kept and put back at the
    // end. Caps are drawn once, the body is tiled.
    const int oldMode = m_imgGrow.SetDrawMode(CODSkinImage::DRAW_ONCE);
    if (vertical) {
        const int left = inner.left + (inner.right - inner.left - cell.cx) / 2;
        // Reversing moves the whole strip to the other edge without mirroring it: state 0 stays at
        // the bottom end and state 2 at the top.
        const int bottom = reverse ? inner.top + total : inner.bottom;
        RECT start{left, bottom - capLen, left + cell.cx, bottom};
        RECT body{left, bottom - capLen - grown, left + cell.cx, bottom - capLen};
        RECT end{left, body.top - capLen, left + cell.cx, body.top};
        m_imgGrow.Draw(dc, &start, 0);
        m_imgGrow.SetDrawMode(CODSkinImage::DRAW_TILE);
        if (grown > 0)
            m_imgGrow.Draw(dc, &body, 1);
        m_imgGrow.SetDrawMode(CODSkinImage::DRAW_ONCE);
        m_imgGrow.Draw(dc, &end, 2);
    } else {
        const int top = inner.top + (inner.bottom - inner.top - cell.cy) / 2;
        // As in the vertical case, reversing only shifts the strip: state 0 remains its left end.
        const int left = reverse ? inner.right - total : inner.left;
        RECT start{left, top, left + capLen, top + cell.cy};
        RECT body{start.right, top, start.right + grown, top + cell.cy};
        RECT end{body.right, top, body.right + capLen, top + cell.cy};
        m_imgGrow.Draw(dc, &start, 0);
        m_imgGrow.SetDrawMode(CODSkinImage::DRAW_TILE);
        if (grown > 0)
            m_imgGrow.Draw(dc, &body, 1);
        m_imgGrow.SetDrawMode(CODSkinImage::DRAW_ONCE);
        m_imgGrow.Draw(dc, &end, 2);
    }
    m_imgGrow.SetDrawMode(oldMode);
}

void CODProgressCtrl::DrawText(CDC* dc, const RECT& inner, const RECT& bar)
{
    const std::string text = FormatText(m_dwStyle, m_caption);
    if (text.empty())
        return;
    const COLORREF onBar = m_colors[COLOR_TEXT_ON_BAR];
    if (m_dwStyle & PRG_TEXT_ON_BAR) {
        // Only when the bar holds the whole text.
        CFont font;
        font.CreateFontIndirect(&m_font);
        CFont* old = dc->SelectObject(&font);
        const SIZE extent = dc->GetTextExtent(text.c_str(), int(text.size()));
        // The font must leave the DC before its destructor runs, as GDI does not delete a selected
        // font.
        dc->SelectObject(old);
        // The measure is the unrotated text: its height on a vertical bar, its width on a
        // horizontal one.
        const int need = IsVertical() ? extent.cy : extent.cx;
        if (Along(bar, IsVertical()) >= need)
            TextAt(dc, inner, text, onBar, &bar);
        return;
    }
    // Two passes: the whole text in the normal colour, then the same text clipped to the bar in
    // the on-bar colour, so a letter crossed by the bar's edge shows both. Equal colours or an
    // empty bar make the second pass needless.
    TextAt(dc, inner, text, m_colors[COLOR_TEXT], nullptr);
    if (onBar != m_colors[COLOR_TEXT] && bar.right > bar.left && bar.bottom > bar.top)
        TextAt(dc, inner, text, onBar, &bar);
}

// Draws the text rotated by the angle, its extent centred in inner or moved to the edges the
// style names; clipped to clip when given.
void CODProgressCtrl::TextAt(CDC* dc, const RECT& inner, const std::string& text, COLORREF color, const RECT* clip)
{
    CFont font;
    if (!font.CreateFontIndirect(&m_font))
        return;
    // The saved state covers clip, font, colours and alignment. RestoreDC also deselects the font
    // before it is destroyed.
    const int saved = dc->SaveDC();
    if (clip != nullptr)
        ::IntersectClipRect(dc->GetSafeHdc(), clip->left, clip->top, clip->right, clip->bottom);
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
    ::SetTextAlign(dc->GetSafeHdc(), TA_CENTER | TA_BOTTOM);
    const SIZE extent = dc->GetTextExtent(text.c_str(), int(text.size()));
    const double a = m_nTextAngle * 3.14159265358979 / 180.0;
    const double s = std::sin(a);
    const double c = std::cos(a);
    // Size of the box around the turned text: 60 by 16 at 90 degrees becomes 16 by 60. The angle
    // affects placement only; the glyphs turn only if m_font already carries the rotation.
    const int w = int(std::fabs(extent.cx * c) + std::fabs(extent.cy * s));
    const int h = int(std::fabs(extent.cx * s) + std::fabs(extent.cy * c));
    double cx = (inner.left + inner.right) / 2.0;
    double cy = (inner.top + inner.bottom) / 2.0;
    // Left wins over right and top over bottom when both bits are set.
    if (m_dwStyle & PRG_TEXT_LEFT)
        cx = inner.left + w / 2.0;
    else if (m_dwStyle & PRG_TEXT_RIGHT)
        cx = inner.right - w / 2.0;
    if (m_dwStyle & PRG_TEXT_TOP)
        cy = inner.top + h / 2.0;
    else if (m_dwStyle & PRG_TEXT_BOTTOM)
        cy = inner.bottom - h / 2.0;
    // The bottom centre of the unrotated text, turned with it about the extent's centre.
    const int x = int(std::lround(cx + extent.cy / 2.0 * s));
    // TextOut takes the bottom centre as its reference point. For 60 by 16 text centred at (100,
    // 50), angle 0 gives (100, 58) and 90 degrees gives (108, 50).
    const int y = int(std::lround(cy + extent.cy / 2.0 * c));
    dc->TextOut(x, y, text.c_str(), int(text.size()));
    dc->RestoreDC(saved);
}

void CODProgressCtrl::DrawBorder(CDC* dc, const RECT* rect)
{
    CODSkinBorder::Draw(dc, rect, m_bHover ? 1 : 0);
}

// Starts from the current inner size, replaces what the images or blocks dictate, then adds the
// border back. A 204 by 20 client with borders of 2 and 20 blocks spaced by 1 has 200 inner
// pixels; the blocks fill 199, so the window shrinks by 1.
SIZE CODProgressCtrl::AutoSize()
{
    int w[4] = {};
    GetBorderWidths(w);
    RECT client{};
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    const RECT inner = InnerRect(client);
    SIZE size{inner.right - inner.left, inner.bottom - inner.top};
    const BOOL vertical = IsVertical();
    // References into size, so they still refer to the right sides after FitSize assigns the whole
    // structure.
    LONG& along = vertical ? size.cy : size.cx;
    LONG& across = vertical ? size.cx : size.cy;
    const CODSkinImage* image = m_nPrgMode == BAR_IMAGE ? &m_imgBar : m_nPrgMode == BAR_GROW ? &m_imgGrow : nullptr;
    if (image != nullptr && !image->IsEmpty()) {
        const SIZE cell = image->GetFrameSize();
        across = vertical ? cell.cx : cell.cy;
    } else if (m_nPrgMode == BAR_BLOCKS) {
        // FitSize goes by the orientation last given to SetVertical, which DrawBar sets on
        // painting.
        size = FitSize(inner);
    }
    if (m_nBkMode == BK_IMAGE && !m_imgBk.IsEmpty()) {
        const SIZE cell = m_imgBk.GetFrameSize();
        // A background image decides the length, even over the one FitSize has just rounded.
        along = vertical ? cell.cy : cell.cx;
    }
    const SIZE outer{size.cx + w[0] + w[2], size.cy + w[1] + w[3]};
    if (m_hWnd != nullptr) {
        RECT win{};
        GetWindowRect(&win);
        // Applies the client's change to the window rectangle, so any non-client frame keeps its
        // thickness.
        const SIZE grow{outer.cx - (client.right - client.left), outer.cy - (client.bottom - client.top)};
        SetWindowPos(nullptr, 0, 0, win.right - win.left + grow.cx, win.bottom - win.top + grow.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return outer;
}
