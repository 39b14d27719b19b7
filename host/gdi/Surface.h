#pragma once
// A drawing target: a pixel format, a row pitch and scanlines. Bitmaps, DIB sections, the screen
// and (later) window surfaces are all surfaces; device contexts draw into one of them.

#include "host/gdi/wingdi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class CSurface {
public:
    CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Allocates zeroed storage of its own. rowAlign is 2 for device bitmaps, 4 for DIBs.
    // bpp 16 with rgb555 false is RGB565. Returns false on a bad size or bit count.
    bool Allocate(int width, int height, int bpp, bool rgb555, int rowAlign, bool bottomUp);
    // Uses memory owned by someone else (stride < 0 for bottom-up rows).
    void Wrap(BYTE* scan0, int width, int height, int bpp, ptrdiff_t stride, bool rgb555);

    static int RowBytes(int width, int bpp, int align);

    BYTE* Row(int y) const { return m_scan0 + m_stride * y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bpp() const { return m_bpp; }
    int Pitch() const { return int(m_stride < 0 ? -m_stride : m_stride); }
    ptrdiff_t Stride() const { return m_stride; }
    bool IsBottomUp() const { return m_stride < 0; }
    bool Is555() const { return m_bpp == 16 && m_rgb555; }
    bool IsIndexed() const { return m_bpp <= 8; }
    // The lowest address of the pixel block (the last row for bottom-up surfaces).
    BYTE* Block() const { return m_stride < 0 ? Row(m_height - 1) : m_scan0; }
    size_t BlockSize() const { return size_t(Pitch()) * size_t(m_height); }
    bool Empty() const { return m_scan0 == nullptr; }
    // True when the pixels are this surface's own calloc block (private anonymous memory).
    bool OwnsStorage() const { return m_storage != nullptr; }

    // Colour table of indexed formats (2, 16 or 256 entries).
    std::vector<RGBQUAD>& Colors()
    {
        m_lastColor = CLR_INVALID;
        return m_colors;
    }
    const std::vector<RGBQUAD>& Colors() const { return m_colors; }
    void SetDefaultColors();
    bool SameFormat(const CSurface& other) const;

    // Native pixel values: an index for indexed formats, the packed word otherwise
    // (0xAARRGGBB for 32 bpp, 0xRRGGBB for 24 bpp).
    DWORD NativeFromColor(COLORREF color) const;
    COLORREF ColorFromNative(DWORD native) const;
    DWORD GetNative(int x, int y) const;
    void SetNative(int x, int y, DWORD value);
    void ReadRow(int x, int y, int count, DWORD* out) const;
    void WriteRow(int x, int y, int count, const DWORD* in);

private:
    int NearestIndex(COLORREF color) const;

    struct CFreeBlock {
        void operator()(BYTE* block) const { std::free(block); }
    };
    // From calloc: a large block comes from the system already zeroed, so a surface that is only
    // partly drawn neither pays for a fill nor holds memory for the pages it never touches.
    std::unique_ptr<BYTE, CFreeBlock> m_storage;
    BYTE* m_scan0 = nullptr;
    ptrdiff_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    bool m_rgb555 = false;
    std::vector<RGBQUAD> m_colors;
    mutable COLORREF m_lastColor = CLR_INVALID;  // one-entry cache of NearestIndex
    mutable int m_lastIndex = 0;
};

// Conversions shared by blits and the benchmarked loops.
inline WORD Rgb565FromColor(COLORREF c)
{
    return WORD(((c & 0xF8) << 8) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x1F));
}
inline COLORREF ColorFrom565(DWORD w)
{
    DWORD r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
    return RGB(BYTE(r << 3 | r >> 2), BYTE(g << 2 | g >> 4), BYTE(b << 3 | b >> 2));
}
inline WORD Rgb555FromColor(COLORREF c)
{
    return WORD(((c & 0xF8) << 7) | ((c >> 6) & 0x03E0) | ((c >> 19) & 0x1F));
}
inline COLORREF ColorFrom555(DWORD w)
{
    DWORD r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
    return RGB(BYTE(r << 3 | r >> 2), BYTE(g << 3 | g >> 2), BYTE(b << 3 | b >> 2));
}
inline DWORD XrgbFromColor(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorFromXrgb(DWORD p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
inline WORD Rgb565FromXrgb(DWORD p)
{
    return WORD(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x1F));
}
inline DWORD XrgbFrom565(DWORD w)
{
    DWORD r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
