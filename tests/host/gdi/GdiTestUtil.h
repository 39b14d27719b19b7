/*
 * Gives pixel tests a memory DC whose drawing lands in memory that the test can read and write
 * directly. The constructor describes the bitmap in m_info, creates a DIB section from it and
 * selects that into the DC; the destructor undoes this. Pixel access goes through Row, which maps
 * a picture row counted from the top to its place in memory, so the pixel, fill and count helpers
 * work alike for both row orders.
 */
#pragma once
// Small DIB-section canvases for pixel tests.

#include "host/gdi/gdi.h"

#include <cstring>
#include <vector>

// A memory DC with a top-down DIB section of the given depth selected.
class CCanvas {
public:
    CCanvas(int width, int height, int bpp = 32, bool rgb555 = false, bool bottomUp = false)
    {
        std::memset(&m_info, 0, sizeof(m_info));
        m_info.h.biSize = 40;
        m_info.h.biWidth = width;
        m_info.h.biHeight = bottomUp ? height : -height;
        m_info.h.biPlanes = 1;
        m_info.h.biBitCount = WORD(bpp);
        // Under BI_RGB a 16-bit DIB is 5-5-5, so 5-6-5 needs BI_BITFIELDS and the three masks
        // below.
        m_info.h.biCompression = (bpp == 16 && !rgb555) ? BI_BITFIELDS : BI_RGB;
        if (bpp == 16 && !rgb555) {
            m_info.masks[0] = 0xF800;
            m_info.masks[1] = 0x07E0;
            m_info.masks[2] = 0x001F;
        }
        if (bpp <= 8) {
            // Grey ramp, entry i = i * 255 / (n - 1).
            int n = 1 << bpp;
            for (int i = 0; i < n; ++i) {
                BYTE v = BYTE(i * 255 / (n - 1));
                m_info.colors[i] = RGBQUAD{v, v, v, 0};
            }
        }
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        m_width = width;
        m_height = height;
        m_bpp = bpp;
        // Rows are padded to whole DWORDs: 3 pixels at 16 bpp are 48 bits, (48 + 31) / 32 = 2
        // DWORDs, so 8 bytes.
        m_pitch = ((width * bpp + 31) / 32) * 4;
        m_bottomUp = bottomUp;
    }
    ~CCanvas()
    {
        // The bitmap has to leave the DC first, because GDI does not delete one that is still
        // selected.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&m_info); }
    BYTE* Row(int y) const
    {
        // Bottom-up memory starts with the lowest row: at height 16, y = 0 gives r = 15.
        int r = m_bottomUp ? m_height - 1 - y : y;
        return static_cast<BYTE*>(m_bits) + size_t(r) * size_t(m_pitch);
    }
    DWORD& Px32(int x, int y) const { return reinterpret_cast<DWORD*>(Row(y))[x]; }
    WORD& Px16(int x, int y) const { return reinterpret_cast<WORD*>(Row(y))[x]; }
    void Fill32(DWORD v) const
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                Px32(x, y) = v;
    }
    void Fill16(WORD v) const
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                Px16(x, y) = v;
    }
    // Number of pixels (32 bpp) equal to v.
    int Count32(DWORD v) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += Px32(x, y) == v;
        return n;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    struct {
        BITMAPINFOHEADER h;
        union {
            DWORD masks[3];
            RGBQUAD colors[256];
        };
    } m_info;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
    int m_width = 0, m_height = 0, m_bpp = 0, m_pitch = 0;
    bool m_bottomUp = false;
};
