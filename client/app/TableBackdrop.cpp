/*
 * Paints the waiting table straight into the frame's back buffer: felt, a square table top, the
 * title and a status line. Init takes the buffer and its size and draws at once; SetStatusText
 * keeps the text and redraws when a buffer is held. The buffer is borrowed, so ReleaseResources
 * only forgets it.
 */
#include "client/app/TableBackdrop.h"

#include "host/base/CString.h"
#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

// Felt from a lighter centre to darker edges, in horizontal bands.
void DrawFelt(HDC dc, int width, int height)
{
    const int bands = 48;
    for (int i = 0; i < bands; ++i) {
        // Band 0 gives 100 and RGB(20, 65, 35), band 24 gives 0 and RGB(20, 110, 60), and the last
        // band, 47, gives 95.
        int distance = std::abs(2 * i - bands) * 100 / bands;  // 0 in the middle, 100 at the edges
        COLORREF colour = RGB(20, 110 - distance * 45 / 100, 60 - distance * 25 / 100);
        // Each band ends where the next begins, by the same formula, so integer rounding leaves no
        // gaps.
        RECT band{0, height * i / bands, width, height * (i + 1) / bands};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

void DrawTableTop(HDC dc, int width, int height)
{
    // A 1000x700 buffer gives a side of 385 at left 307, top 157.
    int side = std::min(width, height) * 55 / 100;
    int left = (width - side) / 2;
    int top = (height - side) / 2;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 170, 90));
    HBRUSH brush = CreateSolidBrush(RGB(16, 92, 52));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    RoundRect(dc, left, top, left + side, top + side, 40, 40);
    // The old objects go back first: a pen or brush must not be deleted while it is selected into
    // a DC.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawCentredText(HDC dc, LPCSTR text, int size, int weight, COLORREF colour, RECT area)
{
    HFONT font = CreateFont(size, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
}

} // namespace

BOOL CTableBackdrop::Init(HDC backBuffer, HBITMAP, int width, int height)
{
    if (backBuffer == nullptr || width <= 0 || height <= 0) {
        TheLog().Printf("【CTableBackdrop::Init】no back buffer (%dx%d)", width, height);
        return FALSE;
    }
    m_hBackBuffer = backBuffer;
    m_nWidth = width;
    m_nHeight = height;
    Draw();
    return TRUE;
}

void CTableBackdrop::ReleaseResources()
{
    m_hBackBuffer = nullptr;
}

void CTableBackdrop::SetStatusText(LPCSTR text)
{
    // Longer texts are cut to 127 bytes plus the terminator. A text set before Init is kept and
    // drawn by it.
    lstrcpynA(m_szStatus, text ? text : "", sizeof(m_szStatus));
    if (m_hBackBuffer)
        Draw();
}

void CTableBackdrop::Draw()
{
    // The felt covers the whole buffer, which also wipes the previous status line, so it has to
    // come first.
    DrawFelt(m_hBackBuffer, m_nWidth, m_nHeight);
    DrawTableTop(m_hBackBuffer, m_nWidth, m_nHeight);
    int middle = m_nHeight / 2;
    DrawCentredText(m_hBackBuffer, "渚岚麻将", 48, FW_BOLD, RGB(250, 220, 120), RECT{0, middle - 60, m_nWidth, middle});
    DrawCentredText(m_hBackBuffer, m_szStatus, 18, FW_NORMAL, RGB(230, 240, 230), RECT{0, middle + 10, m_nWidth, middle + 40});
}
