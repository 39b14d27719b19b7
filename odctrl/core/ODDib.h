#pragma once
// A palette-based device-independent bitmap held as one packed block (header, palette, bottom-up
// rows): the pixel buffer of the rich tooltip's fades and shades. Pixel and palette operations
// serve 8-bit images (one byte a pixel); images of other depths have no palette and ignore them.

#include "host/gdi/gdi.h"

class CODDib {
public:
    CODDib() = default;
    virtual ~CODDib();
    CODDib(const CODDib&) = delete;
    CODDib& operator=(const CODDib&) = delete;

    void Clear();
    // The block, or null (the image then empty) for a size below 1 or a failed allocation.
    BYTE* Create(int width, int height, int bitCount);
    DWORD GetTotalSize() const;
    DWORD GetPaletteSize() const { return DWORD(4 * m_nPaletteCount); }
    BYTE* GetBits() const;
    RGBQUAD* GetPalette() const;
    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    int GetStride() const { return m_nStride; }
    int GetBitCount() const { return m_header.biBitCount; }
    int GetPaletteCount() const { return m_nPaletteCount; }

    void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
    void SetGreyPalette();
    // Every entry moves percent (at most 100) of the way toward the colour.
    void BlendPalette(COLORREF color, unsigned percent);
    void Fill(BYTE index);
    // (x, y) counted from the top.
    void SetPixel(int x, int y, BYTE index);
    BYTE GetPixel(int x, int y) const;
    // Bytes copied; 0 when the block could not be made.
    DWORD CopyFrom(const CODDib& source);
    // Paints the image at (x, y) of dc through its DIB section, made on the first call.
    HBITMAP CreateBitmap(HDC dc, int x, int y);
    BOOL SaveBmp(const char* fileName) const;

private:
    BYTE* m_pBlock = nullptr;
    BITMAPINFOHEADER m_header{};
    int m_nStride = 0;
    int m_nPaletteCount = 0;
    HBITMAP m_hSection = nullptr;
    HDC m_hMemDC = nullptr;
    void* m_pSectionBits = nullptr;
};
