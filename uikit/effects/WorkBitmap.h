#pragma once
// A 32-bit DIB section of a given size with its own memory DC: the painter's scratch surface.
// Rows are stored bottom-up; Pixels() runs over them in storage order.

#include "host/gdi/gdi.h"

class CWorkBitmap {
public:
    CWorkBitmap(int width, int height);
    ~CWorkBitmap();
    CWorkBitmap(const CWorkBitmap&) = delete;
    CWorkBitmap& operator=(const CWorkBitmap&) = delete;

    bool Ok() const { return m_bitmap != nullptr && m_dc != nullptr; }
    HDC DC() const { return m_dc; }
    DWORD* Pixels() const { return m_bits; }
    int Count() const { return m_width * m_height; }
    // Pixel at (x, y) counted from the top.
    DWORD& At(int x, int y) const { return m_bits[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)]; }
    // Hands the bitmap to the caller (deselected); the object keeps nothing.
    HBITMAP Detach();

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// A memory DC with a bitmap selected, restored and deleted at the end of the scope.
class CSelectedBitmap {
public:
    explicit CSelectedBitmap(HBITMAP bitmap);
    ~CSelectedBitmap();
    CSelectedBitmap(const CSelectedBitmap&) = delete;
    CSelectedBitmap& operator=(const CSelectedBitmap&) = delete;
    HDC DC() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};
