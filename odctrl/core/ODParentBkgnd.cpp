/*
 * Keeps a snapshot of the parent's pixels to repaint behind a control: Draw captures when none is
 * held, and later draws reuse it until Reset or a new Capture, so changes in the parent do not
 * show by themselves.
 */
#include "odctrl/core/ODParentBkgnd.h"

CODParentBkgnd::~CODParentBkgnd()
{
    Reset();
}

void CODParentBkgnd::Reset()
{
    Free();
    m_bCaptured = FALSE;
}

BOOL CODParentBkgnd::Capture(CDC* parentDC, const RECT* area, const POINT* source)
{
    if (parentDC == nullptr || area == nullptr || source == nullptr)
        return FALSE;
    // Null arguments are refused before this, so they leave the earlier copy in place.
    Reset();
    const int w = area->right - area->left, h = area->bottom - area->top;
    if (w < 1 || h < 1)
        return TRUE;
    HDC mem = ::CreateCompatibleDC(*parentDC);
    HBITMAP copy = ::CreateCompatibleBitmap(*parentDC, w, h);
    if (mem != nullptr && copy != nullptr) {
        HGDIOBJ old = ::SelectObject(mem, copy);
        ::BitBlt(mem, 0, 0, w, h, *parentDC, source->x, source->y, SRCCOPY);
        ::SelectObject(mem, old);
        // The bitmap is already out of the DC, as GDI calls such as GetDIBits require.
        m_bCaptured = LoadFromBitmap(copy);
    }
    if (copy != nullptr)
        ::DeleteObject(copy);
    if (mem != nullptr)
        ::DeleteDC(mem);
    return TRUE;
}

BOOL CODParentBkgnd::Draw(CDC* dc, CDC* parentDC, const RECT* area, const POINT* source)
{
    if (dc == nullptr || parentDC == nullptr || area == nullptr)
        return FALSE;
    if (!m_bCaptured)
        Capture(parentDC, area, source);
    CKQMemBitmap::Draw(*dc, nullptr, area->left, area->top);
    return TRUE;
}
