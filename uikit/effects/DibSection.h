#pragma once
// A small palette-based bitmap: header, colour table and pixel rows in one block, drawn through a
// DIB section created on the first draw. The effect painter's texture canvas.

#include "host/gdi/gdi.h"

#include <vector>

class CDibSection {
public:
    CDibSection();
    virtual ~CDibSection();
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;

    void Destroy();
    // Returns the block, or null when the size cannot be held.
    BYTE* Create(int width, int height, UINT bitCount);
    BYTE* GetBits() const;
    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    DWORD GetStride() const { return m_stride; }
    int GetBitCount() const { return m_header.biBitCount; }
    WORD GetPaletteCount() const { return m_paletteEntries; }
    DWORD GetTotalSize() const;

    void BlendPalette(COLORREF color, DWORD percent);
    void Fill(BYTE index);
    // One byte per pixel at 8 bits; at 1 and 4 bits the index's low bits go into the pixel's bits.
    void SetPixel(int x, int y, BYTE index);
    void SetPaletteEntry(UINT index, BYTE red, BYTE green, BYTE blue);
    BYTE GetPixelIndex(int x, int y) const;
    RGBQUAD GetPaletteEntry(UINT index) const;
    void Draw(HDC dc, int x, int y);
    void CopyFrom(const CDibSection& other);
    void GrabFromDC(HDC dc, int x, int y);
    void SetGrayPalette();
    BOOL SaveBmp(LPCSTR fileName) const;

private:
    BOOL CreateSection(HDC dc);
    RGBQUAD* Palette() const;

    std::vector<BYTE> m_block;
    BITMAPINFOHEADER m_header{};
    DWORD m_stride = 0;
    WORD m_paletteEntries = 0;
    HBITMAP m_section = nullptr;
    HDC m_memDC = nullptr;
    void* m_sectionBits = nullptr;
};
