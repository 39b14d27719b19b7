#pragma once
// Reading a packed DIB (BITMAPINFOHEADER, colour table or masks, pixels) from outside: the header,
// colour table and every row are checked against the bytes really there.

#include "host/gdi/wingdi.h"

#include <cstddef>
#include <vector>

class CPackedDibReader {
public:
    // False (with a log line naming the caller) for any size, depth or layout it cannot read:
    // depths 1, 4, 8, 16 (RGB565 masks or 555), 24 and 32, uncompressed or bit fields.
    bool Open(const void* data, size_t size, const char* caller);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // One row, top row 0, as BGR triples (width x 3 bytes).
    void RowBgr(int y, BYTE* out) const;

private:
    const BYTE* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bpp = 0;
    bool m_565 = false;
    size_t m_pitch = 0;
    std::vector<RGBQUAD> m_colors;
};

// Row bytes of a DIB: ((width x bpp + 31) / 32) x 4, computed without overflow; 0 when too large.
size_t DibRowBytes(long long width, int bpp);
