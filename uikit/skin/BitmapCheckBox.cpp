/*
 * Paints a check box as one of two bitmaps with its caption to the right, both on an owner-draw
 * request and directly on a mouse release. SetBitmaps fixes the picture size, BoxSize fits it to
 * the client area anew for each drawing, and DrawBox uses the result for the picture and for the
 * caption's place.
 */
#include "uikit/skin/BitmapCheckBox.h"

#include "uikit/effects/EffectPainter.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CBitmapCheckBox, CButton)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CBitmapCheckBox::SetBitmaps(HBITMAP unchecked, HBITMAP checked)
{
    m_hUnchecked = unchecked;
    m_hChecked = checked;
    SIZE size{};
    CEffectPainter::GetBitmapSize(unchecked, &size);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
}

BOOL CBitmapCheckBox::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CButton::Create(text, style, rect, parent, id))
        return FALSE;
    ::SendMessage(m_hWnd, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    return TRUE;
}

void CBitmapCheckBox::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The box paints itself; the button only keeps its clicks.
    ::SendMessage(m_hWnd, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
}

void CBitmapCheckBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // Requests that report only a focus or selection change draw nothing.
    if (item != nullptr && item->itemAction == ODA_DRAWENTIRE)
        DrawBox(item->hDC);
}

void CBitmapCheckBox::DrawBox(HDC dc)
{
    if (dc == nullptr)
        return;
    const SIZE box = BoxSize();
    HBITMAP shown = GetShownBitmap();
    if (shown != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, shown);
        if (box.cx == m_nWidth && box.cy == m_nHeight) {
            BitBlt(dc, 0, 0, m_nWidth, m_nHeight, source, 0, 0, SRCCOPY);
        } else {
            // HALFTONE averages source pixels when shrinking; the old mode is put back because the
            // device context is the caller's.
            const int mode = SetStretchBltMode(dc, HALFTONE);
            StretchBlt(dc, 0, 0, box.cx, box.cy, source, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
            SetStretchBltMode(dc, mode);
        }
        SelectObject(source, old);
        DeleteDC(source);
    }
    char text[256] = {};
    ::GetWindowText(m_hWnd, text, sizeof(text));
    if (text[0] == '\0')
        return;
    LOGFONT lf{};
    // A negative height asks for characters 12 pixels high, not for a 12-pixel line cell.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, "宋体", sizeof(lf.lfFaceName) - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, box.cx + 5, 0, text, int(std::strlen(text)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

SIZE CBitmapCheckBox::BoxSize() const
{
    RECT client{};
    if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, &client) || m_nWidth <= 0 || m_nHeight <= 0)
        return {m_nWidth, m_nHeight};
    const int width = client.right - client.left, height = client.bottom - client.top;
    // A picture that already fits keeps its own size and is never enlarged.
    if (width <= 0 || height <= 0 || (m_nWidth <= width && m_nHeight <= height))
        return {m_nWidth, m_nHeight};
    // Shrunk by the tighter of the two sides, so the whole picture shows in its shape.
    using Wide = long long;
    // Cross products compare the proportions without fractions: a 40x20 picture in a 20x20 window
    // gives 800 > 400, so the width decides and the result is 20x10.
    if (Wide(m_nWidth) * height > Wide(m_nHeight) * width)
        return {width, std::max(1, int(Wide(m_nHeight) * width / m_nWidth))};
    return {std::max(1, int(Wide(m_nWidth) * height / m_nHeight)), height};
}

void CBitmapCheckBox::OnLButtonUp(UINT flags, CPoint point)
{
    // The flag must flip before DrawBox, which picks the bitmap by it.
    m_bChecked = !m_bChecked;
    HDC dc = ::GetDC(m_hWnd);
    DrawBox(dc);
    ::ReleaseDC(m_hWnd, dc);
    CButton::OnLButtonUp(flags, point);
}
