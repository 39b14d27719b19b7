/*
 * Lays out, moves and paints one text bubble that rises and fades. Start measures the text, makes
 * the off-screen surface and the GDI objects, and derives the whole motion from the parent's
 * client height. Step advances a counter from which both position and opacity are computed; Draw
 * composes the bubble on the surface and blends it onto the given dc. The idle flag gates Step and
 * Draw: a successful Start clears it, and Step sets it when the steps run out.
 */
#include "client/windows/TickerItem.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"

CTickerItem::~CTickerItem()
{
    FreeDrawing();
}

// Nulls the handles after deleting them, so it can run repeatedly: before each layout, after a
// failed one and from the destructor.
void CTickerItem::FreeDrawing()
{
    m_surface.Free();
    if (m_hPen)
        DeleteObject(m_hPen);
    if (m_hBrush)
        DeleteObject(m_hBrush);
    if (m_hRegion)
        DeleteObject(m_hRegion);
    m_hPen = nullptr;
    m_hBrush = nullptr;
    m_hRegion = nullptr;
}

BOOL CTickerItem::MeasureText(HDC dc, SIZE* size)
{
    HGDIOBJ oldFont = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
    BOOL ok = GetTextExtentPoint32(dc, m_strText, m_strText.GetLength(), size);
    if (oldFont)
        SelectObject(dc, oldFont);
    return ok && size->cx > 0 && size->cy > 0;
}

BOOL CTickerItem::Start(HWND parent, LPCSTR text, const Setup& setup)
{
    if (text == nullptr || *text == '\0' || parent == nullptr || !IsWindow(parent))
        return FALSE;
    FreeDrawing();
    RECT client{};
    GetClientRect(parent, &client);
    m_hParent = parent;
    m_strText = text;
    m_hFont = setup.font;
    m_crText = setup.textColour;
    m_crBack = setup.backColour;
    // Zero means unset, so a bubble cannot be told to end at 0 percent: toPercent 0 gives 20.
    m_nFrom = setup.fromPercent != 0 ? setup.fromPercent : kDefaultFrom;
    m_nTo = setup.toPercent != 0 ? setup.toPercent : kDefaultTo;
    m_nCentreX = setup.centreX != 0 ? setup.centreX : client.right / 2;
    m_nDuration = setup.durationMs > 0 ? setup.durationMs : kDefaultDuration;
    m_hPen = CreatePen(PS_SOLID, 1, m_crBack);
    m_hBrush = CreateSolidBrush(m_crBack);
    HDC screen = GetDC(parent);
    SIZE size{};
    // The bubble is the text's box, widened by 6 to the right and downward.
    const BOOL measured = MeasureText(screen, &size);
    // Released before the result is tested, so the failure path gives the dc back too.
    ReleaseDC(parent, screen);
    if (!measured || !m_surface.Make(size.cx + 6, size.cy + 6, nullptr)) {
        FreeDrawing();
        return FALSE;
    }
    SetBkMode(m_surface.Dc(), OPAQUE);
    const int width = size.cx + 6;
    const int height = size.cy + 6;
    m_hRegion = CreateRoundRectRgn(0, 0, width + 1, height + 1, 14, 14);
    const int top = client.bottom * m_nFrom / 100;
    m_rcStart = {m_nCentreX - width / 2, top, m_nCentreX - width / 2 + width, top + height};
    m_rcCurrent = m_rcStart;
    m_rcPrevious = m_rcStart;
    // With 3000 ms, (3000 + 100) / 100 = 31 steps; a 600-pixel parent rising from 70 to 20 percent
    // then moves 300 / 31 = 9.68 pixels a step. Even 1 ms gives one step, which keeps the divisors
    // below from being zero.
    m_nSteps = (m_nDuration + kStepMs) / kStepMs;
    m_dPixelsPerStep = client.bottom * (m_nFrom - m_nTo) * 0.01 / m_nSteps;
    m_dAlphaPerStep = double(kStartAlpha) / m_nSteps;
    m_nStep = 0;
    m_bIdle = FALSE;
    InvalidateRect(parent, &m_rcStart, TRUE);
    return TRUE;
}

BOOL CTickerItem::Step(RECT* invalid)
{
    if (m_bIdle)
        return FALSE;
    ++m_nStep;
    if (m_nStep > m_nSteps) {
        m_bIdle = TRUE;
        return FALSE;
    }
    m_rcPrevious = m_rcCurrent;
    // Computed from the start each time, so rounding does not add up: step 10 at 9.68 pixels is 96
    // pixels up.
    m_rcCurrent = m_rcStart;
    OffsetRect(&m_rcCurrent, 0, -int(m_nStep * m_dPixelsPerStep));
    if (invalid) {
        RECT both{};
        UnionRect(&both, &m_rcPrevious, &m_rcCurrent);
        if (IsRectEmpty(invalid))
            *invalid = both;
        else
            UnionRect(invalid, invalid, &both);
    }
    return TRUE;
}

int CTickerItem::GetAlpha() const
{
    // Once idle, the counter stands one past the last step and the result would be negative, hence
    // the clamp.
    const int alpha = int(kStartAlpha - m_nStep * m_dAlphaPerStep);
    return alpha < 0 ? 0 : alpha;
}

void CTickerItem::Draw(HDC dc)
{
    HDC bubble = m_surface.Dc();
    if (m_bIdle || dc == nullptr || bubble == nullptr)
        return;
    const int width = m_rcCurrent.right - m_rcCurrent.left;
    const int height = m_rcCurrent.bottom - m_rcCurrent.top;
    // What lies under the bubble first, so that its rounded corners keep the parent's picture.
    BitBlt(bubble, 0, 0, width, height, dc, m_rcCurrent.left, m_rcCurrent.top, SRCCOPY);
    // The old objects go back in afterwards, because a pen or brush still selected into a dc
    // cannot be deleted by FreeDrawing.
    HGDIOBJ oldPen = SelectObject(bubble, m_hPen);
    HGDIOBJ oldBrush = SelectObject(bubble, m_hBrush);
    RoundRect(bubble, 0, 0, width, height, 14, 14);
    SelectObject(bubble, oldBrush);
    SelectObject(bubble, oldPen);
    HGDIOBJ oldFont = m_hFont ? SelectObject(bubble, m_hFont) : nullptr;
    SetTextColor(bubble, m_crText);
    SetBkColor(bubble, m_crBack);
    // The offset of 3 centres the text in the 6 extra pixels.
    TextOut(bubble, 3, 3, m_strText, m_strText.GetLength());
    if (oldFont)
        SelectObject(bubble, oldFont);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(GetAlpha()), 0};
    AlphaBlend(dc, m_rcCurrent.left, m_rcCurrent.top, width, height, bubble, 0, 0, width, height, blend);
}
