// The scroll bar's painting: the sprite sheet when the owner gave one, else the classic style.

#include "odctrl/controls/ODScrollBarCtrl.h"

#include "host/afx/PaintDC.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "uikit/images/KQMemBitmap.h"

#include <algorithm>
#include <cstdio>

namespace {

// A zero or inverted side counts as empty, so pieces squeezed out by a short bar can be skipped
// instead of stretched.
BOOL IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// An entry of the sprite table (x, y, width, height) as a source rectangle.
RECT SourceOf(const RECT& sprite)
{
    // The right and bottom fields of a table entry hold a width and a height, so {10, 20, 16, 8}
    // becomes the rectangle {10, 20, 26, 28}.
    return RECT{sprite.left, sprite.top, sprite.left + sprite.right, sprite.top + sprite.bottom};
}

// The sheet row of a state: pressed before hot before normal; disabled parts use the normal row.
int RowOf(UINT state)
{
    // Tested first, so a disabled part that is also marked pressed or hot still gets row 0.
    if (state & CODScrollBarCtrl::STATE_DISABLED)
        return 0;
    if (state & CODScrollBarCtrl::STATE_PRESSED)
        return 2;
    return (state & CODScrollBarCtrl::STATE_HOT) ? 1 : 0;
}

}  // namespace

// The CPaintDC is made before the visibility test because its construction validates the update
// region. Without that, a bar with drawing turned off would keep receiving WM_PAINT.
void CODScrollBarCtrl::OnPaint()
{
    CPaintDC dc(this);
    // During a drag the thumb is drawn at the track position, otherwise at the scroll position.
    if (m_bVisible && m_bDrawEnabled)
        PaintTo(&dc, m_bDragging);
}

// Claims the background as erased, so Windows does not fill it before PaintTo draws the channel,
// which would flicker.
BOOL CODScrollBarCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

// Draws at once through a client DC instead of waiting for WM_PAINT. IsWindowVisible also fails
// when an ancestor is hidden, so such a bar is left to a later paint.
void CODScrollBarCtrl::DrawBar(BOOL atTrackPos)
{
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd) || !m_bVisible || !m_bDrawEnabled)
        return;
    CClientDC dc(this);
    PaintTo(&dc, atTrackPos);
}

// Draws back to front: channel, held page area, arrows, thumb. The order matters because the
// classic page area inverts what is already there, and the thumb has to end up on top.
void CODScrollBarCtrl::PaintTo(CDC* target, BOOL atTrackPos)
{
    if (m_hWnd == nullptr || target == nullptr)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    CODOffscreenDC dc;
    dc.Begin(target, client);
    const BOOL disabled = !::IsWindowEnabled(m_hWnd);
    const UINT off = disabled ? STATE_DISABLED : 0;
    ODSBPartDraw part{&dc, client, PART_CHANNEL, off};
    DrawPart(&part);
    if (m_bPagePressed && m_nPressedHit != HIT_NONE) {
        // Folds the horizontal and vertical hit codes together: 2 and 32 both give 2, 3 and 33
        // both give 3. These equal PART_PAGE1 and PART_PAGE2, so the result serves as the part
        // code too. The thumb's 10 matches neither.
        const int code = m_nPressedHit % 30;
        if (code == 2 || code == 3) {
            part.part = code;
            part.state = STATE_PRESSED | off;
            GetChannelRect(code == 2 ? 1 : 2, &part.rc);
            if (!IsEmptyRect(part.rc))
                DrawPart(&part);
        }
    }
    for (int which = 0; which < 2; ++which) {
        const BOOL pressed = which == 0 ? m_bArrow1Pressed : m_bArrow2Pressed;
        const BOOL enabled = which == 0 ? m_bArrow1Enabled : m_bArrow2Enabled;
        // Gives HIT_LEFT or HIT_RIGHT (0, 1) for a horizontal bar and HIT_UP or HIT_DOWN (30, 31)
        // for a vertical one; which itself doubles as the arrow's part code.
        const int hit = (IsVertical() ? 30 : 0) + which;
        part.part = which;
        part.state = pressed ? STATE_PRESSED : 0;
        if (m_bHotTracking && m_nHotHit == hit && !pressed)
            part.state |= STATE_HOT;
        if (disabled || !enabled)
            part.state |= STATE_DISABLED;
        GetArrowRect(which, &part.rc);
        DrawPart(&part);
    }
    part.part = PART_THUMB;
    GetThumbRect(&part.rc, atTrackPos);
    const BOOL overThumb = m_nHotHit == HIT_THUMB;
    part.state = 0;
    // While dragging, hot is added to pressed when the pointer is over the thumb. The skin shows
    // the pressed row either way, but the classic thumb looks at the hot bit alone to choose its
    // colour.
    if (m_bDragging && m_bHotTracking)
        part.state = STATE_PRESSED | (overThumb ? STATE_HOT : 0);
    else if (!m_bDragging && m_bHotTracking && overThumb)
        part.state = STATE_HOT;
    if (disabled || !m_bArrow2Enabled)
        part.state |= STATE_DISABLED;
    DrawPart(&part);
    dc.End(TRUE);
}

// An override sees the channel as a single part, since the skin path splits it by calling
// DrawSkinPart directly. Going through here also ensures that m_pSkin is used only after
// HasSkinImage() agreed.
void CODScrollBarCtrl::DrawPart(const ODSBPartDraw* part)
{
    if (part == nullptr || part->dc == nullptr)
        return;
    if (HasSkinImage())
        DrawSkinPart(part);
    else
        DrawClassicPart(part);
}

void CODScrollBarCtrl::DrawSkinPart(const ODSBPartDraw* part)
{
    // The sheet is not asked for a channel sprite: the channel is made of the two page areas,
    // which keep the state of the copied part.
    if (part->part == PART_CHANNEL) {
        ODSBPartDraw piece = *part;
        piece.part = PART_PAGE1;
        GetChannelRect(1, &piece.rc);
        DrawSkinPart(&piece);
        piece.part = PART_PAGE2;
        GetChannelRect(2, &piece.rc);
        DrawSkinPart(&piece);
        return;
    }
    const int row = RowOf(part->state);
    if (part->part == PART_THUMB) {
        DrawSkinThumb(part, row);
        return;
    }
    RECT src{};
    // Each orientation has three state rows of eight entries, horizontal from 0 and vertical from
    // 24. A pressed down arrow is 24 + 2 * 8 + 1 = 41. The two grips follow at 48 and 49 and have
    // no state rows.
    if (part->part >= PART_ARROW1 && part->part <= PART_PAGE2)
        src = SourceOf(m_sprites[(IsVertical() ? 24 : 0) + row * 8 + part->part]);
    else if (part->part == PART_GRIP1 || part->part == PART_GRIP2)
        src = SourceOf(m_sprites[48 + part->part - PART_GRIP1]);
    else
        return;
    if (!IsEmptyRect(part->rc))
        m_pSkin->StretchDraw(part->dc->GetSafeHdc(), &src, &part->rc);
}

// Start piece at the leading edge, the middle stretched, the end piece against the trailing edge.
void CODScrollBarCtrl::DrawSkinThumb(const ODSBPartDraw* part, int row)
{
    const RECT* pieces = &m_sprites[(IsVertical() ? 24 : 0) + row * 8];
    const RECT& rc = part->rc;
    const int cap = IsVertical() ? m_halves[3] : m_halves[0];
    const int length = IsVertical() ? rc.bottom - rc.top : rc.right - rc.left;
    // With a length of 40, a cap of 8 and a layout value of 16 the middle is 24, giving spans 0-8,
    // 8-32 and 32-40. At a length of 12 the middle is clamped to 0 and skipped, and the end piece,
    // drawn last, overlaps the start piece.
    const int middle = length - (IsVertical() ? m_layout[3] : m_layout[0]);
    const int lead = IsVertical() ? rc.top : rc.left;
    const int trail = IsVertical() ? rc.bottom : rc.right;
    RECT dest[3];
    const int spans[3][2] = {{lead, lead + cap}, {lead + cap, lead + cap + std::max(middle, 0)}, {trail - cap, trail}};
    for (int i = 0; i < 3; ++i) {
        // Starts from the whole thumb so the thickness across the bar is kept; just the two edges
        // along the axis are replaced.
        dest[i] = rc;
        (IsVertical() ? dest[i].top : dest[i].left) = spans[i][0];
        (IsVertical() ? dest[i].bottom : dest[i].right) = spans[i][1];
        const RECT src = SourceOf(pieces[5 + i]);
        if (!IsEmptyRect(dest[i]))
            m_pSkin->StretchDraw(part->dc->GetSafeHdc(), &src, &dest[i]);
    }
}

void CODScrollBarCtrl::DrawClassicPart(const ODSBPartDraw* part)
{
    CDC* dc = part->dc;
    RECT rc = part->rc;
    switch (part->part) {
    case PART_CHANNEL: {
        if (part->state & STATE_DISABLED) {
            dc->FillSolidRect(&rc, m_crChannel);
            break;
        }
        DWORD bits[64];
        const DWORD grey = 0x7F7F7F;
        // A 32-bit bitmap pixel holds red in the high colour byte while a COLORREF holds it in the
        // low one, so the channels are swapped: RGB(255, 0, 0) becomes 0xFF0000.
        const DWORD channel = (GetRValue(m_crChannel) << 16) | (GetGValue(m_crChannel) << 8) | GetBValue(m_crChannel);
        for (int i = 0; i < 64; ++i)
            bits[i] = ((i / 8 + i % 8) % 2) ? channel : grey;
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 32, bits);
        HBRUSH brush = ::CreatePatternBrush(pattern);
        ::FillRect(dc->GetSafeHdc(), &rc, brush);
        ::DeleteObject(brush);
        ::DeleteObject(pattern);
        break;
    }
    case PART_ARROW1:
    case PART_ARROW2: {
        UINT kind = IsVertical() ? (part->part == PART_ARROW1 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN)
                                 : (part->part == PART_ARROW1 ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
        if (part->state & STATE_PRESSED)
            kind |= DFCS_PUSHED;
        if (part->state & STATE_DISABLED)
            kind |= DFCS_INACTIVE;
        dc->DrawFrameControl(&rc, DFC_SCROLL, kind);
        break;
    }
    // Inverts the channel already drawn beneath it, so this part must come after PART_CHANNEL and
    // be drawn once per paint.
    case PART_PAGE1:
    case PART_PAGE2:
        ::InvertRect(dc->GetSafeHdc(), &rc);
        break;
    case PART_THUMB:
        DrawClassicThumb(part);
        break;
    case PART_GRIP1:
    case PART_GRIP2:
        dc->DrawFrameControl(&rc, DFC_SCROLL, part->part == PART_GRIP1 ? DFCS_SCROLLSIZEGRIP : DFCS_SCROLLSIZEGRIPRIGHT);
        break;
    default:
        break;
    }
}

void CODScrollBarCtrl::DrawClassicThumb(const ODSBPartDraw* part)
{
    CDC* dc = part->dc;
    RECT rc = part->rc;
    if (IsEmptyRect(rc))
        return;
    const COLORREF face = (part->state & STATE_HOT) ? m_crThumbHot : m_crThumb;
    const COLORREF light = ::GetSysColor(COLOR_3DHILIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc->FillSolidRect(&rc, face);
    dc->Draw3dRect(&rc, face, RGB(0, 0, 0));
    // Inset by one pixel so the raised edge lies inside the outer frame instead of over it.
    RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    dc->Draw3dRect(&inner, light, shadow);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const BOOL vertical = IsVertical();
    if (m_nGripStyle == GRIP_BARS) {
        // Four bars two pixels thick with one pixel between them: around a centre of 50 they cover
        // 44-46, 47-49, 50-52 and 53-55.
        for (int offset : {-6, -3, 0, 3}) {
            RECT bar = vertical ? RECT{rc.left + 2, cy + offset, rc.right - 2, cy + offset + 2}
                                : RECT{cx + offset, rc.top + 2, cx + offset + 2, rc.bottom - 2};
            dc->Draw3dRect(&bar, light, shadow);
        }
    } else if (m_nGripStyle == GRIP_CIRCLE) {
        // A system bar 17 pixels wide gives a radius of 3. Ellipse leaves out its right and bottom
        // edge, hence the + 1 below.
        const int r = (::GetSystemMetrics(SM_CXVSCROLL) - 10) / 2;
        HBRUSH brush = ::CreateSolidBrush(face);
        HPEN pen = ::CreatePen(PS_SOLID, 1, shadow);
        // The old objects are selected back before the deletes, as GDI objects must not be deleted
        // while a DC holds them.
        HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), brush);
        HGDIOBJ oldPen = ::SelectObject(dc->GetSafeHdc(), pen);
        ::Ellipse(dc->GetSafeHdc(), cx - r, cy - r, cx + r + 1, cy + r + 1);
        ::SelectObject(dc->GetSafeHdc(), oldBrush);
        ::SelectObject(dc->GetSafeHdc(), oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
        // The upper-left arc in the highlight colour.
        dc->SetPixel(cx - r, cy, light);
        dc->SetPixel(cx, cy - r, light);
    } else if (m_nGripStyle == GRIP_GROOVE) {
        RECT groove = vertical ? RECT{rc.left + 1, cy - 1, rc.right - 1, cy + 1} : RECT{cx - 1, rc.top + 1, cx + 1, rc.bottom - 1};
        dc->Draw3dRect(&groove, shadow, light);
    } else if (m_nGripStyle == GRIP_TEXT) {
        char text[16];
        // The longest int, -2147483648, takes 12 bytes with its terminator and fits the buffer.
        // The number comes from GetScrollPos() even when the thumb is drawn at the track position.
        std::snprintf(text, sizeof(text), "%d", GetScrollPos());
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc->DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
    }
}
