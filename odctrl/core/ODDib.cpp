/*
 * Keeps an image as one malloc'ed block laid out as header, palette and bottom-up rows, the same
 * layout that GDI and a BMP file expect. Create sizes the block and must succeed before the
 * palette, pixel, copy, paint and save methods have any effect. They find their data by offset
 * from the block's start, while m_header repeats the header for quick size checks. Painting copies
 * the rows into a DIB section that is kept between calls, and Clear releases it together with the
 * block.
 */
#include "odctrl/core/ODDib.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Depths above 8 bits store colours in the pixels themselves, so they get 0 entries. GetPalette
// then returns null, which is what turns the palette and pixel methods off for them.
int PaletteCountFor(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Larger images than this are refused: the block's size must stay well inside a DWORD.
constexpr long long kMaxImageBytes = 256LL * 1024 * 1024;

}  // namespace

CODDib::~CODDib()
{
    Clear();
}

// Puts every field back to its initial value as well as freeing, so the object can be used again
// and a second call does nothing. The memory DC goes before the section.
void CODDib::Clear()
{
    if (m_hMemDC != nullptr)
        DeleteDC(m_hMemDC);
    if (m_hSection != nullptr)
        DeleteObject(m_hSection);
    std::free(m_pBlock);
    m_pBlock = nullptr;
    m_header = BITMAPINFOHEADER{};
    m_nStride = 0;
    m_nPaletteCount = 0;
    m_hSection = nullptr;
    m_hMemDC = nullptr;
    m_pSectionBits = nullptr;
}

// Drops the old image first, so pointers from GetBits or GetPalette and the handle from
// CreateBitmap are invalid after the call, even when it fails. Palette and pixels of the new block
// are not initialised.
BYTE* CODDib::Create(int width, int height, int bitCount)
{
    Clear();
    if (width < 1 || height < 1 || bitCount < 1 || bitCount > 32)
        return nullptr;
    // Rows are padded to whole 32-bit units, as DIBs require. An 8-bit image 5 pixels wide needs
    // 40 bits, so (40 + 31) / 32 = 2 units, or 8 bytes. The product is taken in 64 bits because
    // width times depth can exceed an int.
    const long long stride = ((static_cast<long long>(bitCount) * width + 31) / 32) * 4;
    if (stride * height > kMaxImageBytes) {
        TheLog().Printf("【CODDib::Create】image too large: %dx%d", width, height);
        return nullptr;
    }
    const int palette = PaletteCountFor(bitCount);
    const size_t total = sizeof(BITMAPINFOHEADER) + size_t(4 * palette) + size_t(stride * height);
    m_pBlock = static_cast<BYTE*>(std::malloc(total));
    if (m_pBlock == nullptr)
        return nullptr;
    // The fields are filled only after the allocation worked, so the earlier returns leave an
    // empty image. The positive height marks the rows as bottom-up.
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = WORD(bitCount);
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = DWORD(stride * height);
    m_nStride = int(stride);
    m_nPaletteCount = palette;
    std::memcpy(m_pBlock, &m_header, sizeof(m_header));
    return m_pBlock;
}

DWORD CODDib::GetTotalSize() const
{
    return DWORD(sizeof(BITMAPINFOHEADER)) + GetPaletteSize() + m_header.biSizeImage;
}

RGBQUAD* CODDib::GetPalette() const
{
    if (m_pBlock == nullptr || m_nPaletteCount == 0)
        return nullptr;
    return reinterpret_cast<RGBQUAD*>(m_pBlock + sizeof(BITMAPINFOHEADER));
}

BYTE* CODDib::GetBits() const
{
    if (m_pBlock == nullptr)
        return nullptr;
    // The header's length is read from the block itself; the palette follows it, and the pixels
    // follow the palette.
    DWORD headerSize = 0;
    std::memcpy(&headerSize, m_pBlock, sizeof(headerSize));
    return m_pBlock + headerSize + GetPaletteSize();
}

void CODDib::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue)
{
    RGBQUAD* palette = GetPalette();
    // Wraps any index into 0..255: -1 becomes 255 and 256 becomes 0. The second remainder is
    // needed because % keeps the sign of a negative index. A slot beyond a smaller palette is then
    // ignored.
    const int slot = ((index % 256) + 256) % 256;
    if (palette == nullptr || slot >= m_nPaletteCount)
        return;
    palette[slot] = RGBQUAD{blue, green, red, 0};
}

void CODDib::SetGreyPalette()
{
    if (GetPalette() == nullptr)
        return;
    for (int i = 0; i < m_nPaletteCount; ++i)
        SetPaletteEntry(i, BYTE(i), BYTE(i), BYTE(i));
    SetPaletteEntry(0, 0, 0, 0);
    SetPaletteEntry(m_nPaletteCount - 1, 255, 255, 255);
}

// Works on the entries as they stand, so repeated calls add up. With percent 25, a channel of 100
// moves toward 200 as (100 * 75 + 200 * 25) / 100 = 125.
void CODDib::BlendPalette(COLORREF color, unsigned percent)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    const unsigned p = std::min(percent, 100u);
    for (int i = 0; i < m_nPaletteCount; ++i) {
        RGBQUAD& e = palette[i];
        e.rgbBlue = BYTE((e.rgbBlue * (100 - p) + GetBValue(color) * p) / 100);
        e.rgbGreen = BYTE((e.rgbGreen * (100 - p) + GetGValue(color) * p) / 100);
        e.rgbRed = BYTE((e.rgbRed * (100 - p) + GetRValue(color) * p) / 100);
    }
}

// Sets the padding bytes at the row ends along with the pixels, since biSizeImage counts whole
// strides.
void CODDib::Fill(BYTE index)
{
    if (BYTE* bits = GetBits())
        std::memset(bits, index, m_header.biSizeImage);
}

void CODDib::SetPixel(int x, int y, BYTE index)
{
    if (GetPalette() == nullptr || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    // The bottom row is stored first, so y is flipped: in an image 4 rows high, y = 0 lies 3
    // strides into the pixels.
    GetBits()[size_t(GetHeight() - y - 1) * size_t(m_nStride) + size_t(x)] = index;
}

BYTE CODDib::GetPixel(int x, int y) const
{
    if (GetPalette() == nullptr || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return 0;
    return GetBits()[size_t(GetHeight() - y - 1) * size_t(m_nStride) + size_t(x)];
}

DWORD CODDib::CopyFrom(const CODDib& source)
{
    // Copying from itself must stop here, because Create would free the block that is about to be
    // read.
    if (&source == this || source.m_pBlock == nullptr)
        return 0;
    if (Create(source.GetWidth(), source.GetHeight(), source.GetBitCount()) == nullptr)
        return 0;
    std::memcpy(m_pBlock, source.m_pBlock, GetTotalSize());
    return GetTotalSize();
}

// The returned bitmap still belongs to this object: Clear, Create and the destructor delete it, so
// the caller must not.
HBITMAP CODDib::CreateBitmap(HDC dc, int x, int y)
{
    if (m_pBlock == nullptr)
        return nullptr;
    if (m_hSection == nullptr) {
        m_hSection = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(m_pBlock), DIB_RGB_COLORS,
                                      &m_pSectionBits, nullptr, 0);
        if (m_hSection == nullptr)
            return nullptr;
        if (m_pSectionBits == nullptr) {
            DeleteObject(m_hSection);
            m_hSection = nullptr;
            return nullptr;
        }
    }
    // Copied on each call, so pixels changed in the block since the last paint show up.
    std::memcpy(m_pSectionBits, GetBits(), m_header.biSizeImage);
    if (m_hMemDC == nullptr)
        m_hMemDC = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(m_hMemDC, m_hSection);
    BitBlt(dc, x, y, GetWidth(), GetHeight(), m_hMemDC, 0, 0, SRCCOPY);
    // The section is taken out of the memory DC again, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(m_hMemDC, old);
    return m_hSection;
}

BOOL CODDib::SaveBmp(const char* fileName) const
{
    if (fileName == nullptr || *fileName == '\0' || m_pBlock == nullptr)
        return FALSE;
    std::FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) {
        TheLog().Printf("【CODDib::SaveBmp】cannot create %s", fileName);
        return FALSE;
    }
    BYTE head[14] = {'B', 'M'};
    const DWORD fileSize = GetTotalSize() + 14;
    // Distance from the file's start to the pixels; for an 8-bit image 14 + 40 + 1024 = 1078.
    const DWORD offset = 14 + DWORD(sizeof(BITMAPINFOHEADER)) + GetPaletteSize();
    std::memcpy(head + 2, &fileSize, 4);
    std::memcpy(head + 10, &offset, 4);
    bool ok = std::fwrite(head, 1, sizeof(head), file) == sizeof(head);
    ok = ok && std::fwrite(m_pBlock, 1, GetTotalSize(), file) == GetTotalSize();
    // fclose comes first in the expression so the file is closed even after a failed write. Its
    // result counts too, because buffered data may only reach the disk at that point.
    ok = std::fclose(file) == 0 && ok;
    return ok ? TRUE : FALSE;
}
