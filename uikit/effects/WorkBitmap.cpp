/*
 * Wraps GDI bitmaps and the memory DCs they are selected into, so that both are released in the
 * right order. CWorkBitmap makes its own 32-bit section and exposes its pixels; CSelectedBitmap
 * borrows a bitmap and never deletes it. Either constructor can stop early, so callers must check
 * Ok() or DC() before drawing.
 */
#include "uikit/effects/WorkBitmap.h"

#include <cstring>

CWorkBitmap::CWorkBitmap(int width, int height)
{
    // Working areas are at most screen-sized; a larger request is refused rather than allocated.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up, which At() counts on when it flips y.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(width) * DWORD(height);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap == nullptr || bits == nullptr)
        return;
    m_dc = CreateCompatibleDC(nullptr);
    if (m_dc == nullptr)
        return;
    m_old = SelectObject(m_dc, m_bitmap);
    m_bits = static_cast<DWORD*>(bits);
    m_width = width;
    m_height = height;
}

CWorkBitmap::~CWorkBitmap()
{
    if (m_dc != nullptr) {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
}

HBITMAP CWorkBitmap::Detach()
{
    // Deselecting first lets the caller select the bitmap into another DC; the destructor then
    // finds both handles null and frees nothing.
    if (m_dc != nullptr) {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    HBITMAP out = m_bitmap;
    m_bitmap = nullptr;
    m_bits = nullptr;
    return out;
}

CSelectedBitmap::CSelectedBitmap(HBITMAP bitmap)
{
    m_dc = CreateCompatibleDC(nullptr);
    if (m_dc == nullptr || bitmap == nullptr)
        return;
    // A bitmap already selected into another DC cannot be selected here; the caller sees no DC.
    m_old = SelectObject(m_dc, bitmap);
    if (m_old == nullptr) {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
}

CSelectedBitmap::~CSelectedBitmap()
{
    if (m_dc == nullptr)
        return;
    if (m_old != nullptr)
        SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
}
