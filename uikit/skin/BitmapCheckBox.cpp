#include "uikit/skin/BitmapCheckBox.h"

#include "uikit/effects/EffectPainter.h"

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
    if (item != nullptr && item->itemAction == ODA_DRAWENTIRE)
        DrawBox(item->hDC);
}

void CBitmapCheckBox::DrawBox(HDC dc)
{
    if (dc == nullptr)
        return;
    HBITMAP shown = GetShownBitmap();
    if (shown != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, shown);
        BitBlt(dc, 0, 0, m_nWidth, m_nHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    char text[256] = {};
    ::GetWindowText(m_hWnd, text, sizeof(text));
    if (text[0] == '\0')
        return;
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, "宋体", sizeof(lf.lfFaceName) - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, m_nWidth + 5, 0, text, int(std::strlen(text)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void CBitmapCheckBox::OnLButtonUp(UINT flags, CPoint point)
{
    m_bChecked = !m_bChecked;
    HDC dc = ::GetDC(m_hWnd);
    DrawBox(dc);
    ::ReleaseDC(m_hWnd, dc);
    CButton::OnLButtonUp(flags, point);
}
