/*
 * Holds a bitmap as one block of memory, with header, palette and bottom-up pixel rows in a row,
 * and lets callers change pixels and palette there directly. Create must succeed first; until then
 * the other calls do nothing or give null, zero or FALSE. A GDI section and a memory DC are added
 * when drawing needs them: Draw copies the block into the section and on to the DC, and GrabFromDC
 * goes the opposite way. Create and Destroy drop everything, so pointers into the old block become
 * invalid.
 */
#include "uikit/effects/DibSection.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kHeaderSize = 40;
// Textures are at most screen-sized; anything larger is a caller's mistake, not a picture.
constexpr long long kMaxImageBytes = 256LL * 1024 * 1024;

// Zero means the pixels hold colours rather than indexes; SetPixel and GetPixelIndex use that to
// turn such depths away.
WORD PaletteEntriesFor(UINT bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

}  // namespace

CDibSection::CDibSection() = default;

CDibSection::~CDibSection()
{
    Destroy();
}

// The section can be deleted because Draw and GrabFromDC always select it out again; GDI will not
// delete a bitmap that is still selected into a DC. Clearing the header makes GetTotalSize return
// 0.
void CDibSection::Destroy()
{
    if (m_memDC != nullptr)
        DeleteDC(m_memDC);
    if (m_section != nullptr)
        DeleteObject(m_section);
    m_memDC = nullptr;
    m_section = nullptr;
    m_sectionBits = nullptr;
    m_block.clear();
    m_block.shrink_to_fit();
    std::memset(&m_header, 0, sizeof(m_header));
    m_stride = 0;
    m_paletteEntries = 0;
}

// Returns the start of the block, which is the header; GetBits gives the pixels. The old picture
// goes first, so a refused size leaves the object empty.
BYTE* CDibSection::Create(int width, int height, UINT bitCount)
{
    Destroy();
    bitCount &= 0xFFFF;
    bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                      bitCount == 32;
    if (width < 0 || height < 0 || !knownDepth) {
        TheLog().Printf("【CDibSection::Create】refused %d x %d at %u bits", width, height, bitCount);
        return nullptr;
    }
    // Rows are padded to whole groups of four bytes: 10 pixels at 24 bits need 30 bytes, and (240
    // + 31) >> 5 is 8, times 4 gives 32.
    long long stride = ((static_cast<long long>(bitCount) * width + 31) >> 5) << 2;
    long long image = stride * height;
    if (image > kMaxImageBytes) {
        TheLog().Printf("【CDibSection::Create】%d x %d at %u bits is too large", width, height, bitCount);
        return nullptr;
    }
    m_stride = DWORD(stride);
    m_paletteEntries = PaletteEntriesFor(bitCount);
    m_header.biSize = kHeaderSize;
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = WORD(bitCount);
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = DWORD(image);
    // The header and palette count must be set by now, as GetTotalSize adds them up. The zeros
    // make the palette black and each pixel 0.
    m_block.assign(GetTotalSize(), 0);
    std::memcpy(m_block.data(), &m_header, kHeaderSize);
    return m_block.data();
}

DWORD CDibSection::GetTotalSize() const
{
    if (m_header.biSize == 0)
        return 0;
    return kHeaderSize + 4u * m_paletteEntries + m_header.biSizeImage;
}

BYTE* CDibSection::GetBits() const
{
    if (m_block.empty())
        return nullptr;
    return const_cast<BYTE*>(m_block.data()) + kHeaderSize + 4u * m_paletteEntries;
}

RGBQUAD* CDibSection::Palette() const
{
    if (m_block.empty() || m_paletteEntries == 0)
        return nullptr;
    return reinterpret_cast<RGBQUAD*>(const_cast<BYTE*>(m_block.data()) + kHeaderSize);
}

void CDibSection::BlendPalette(COLORREF color, DWORD percent)
{
    RGBQUAD* table = Palette();
    if (table == nullptr)
        return;
    DWORD p = std::min<DWORD>(percent, 100);
    // At 0 percent the entry stays and at 100 it becomes the target; 200 towards 100 at 25 percent
    // gives 175. The table is changed in place, so repeated calls add up.
    auto mix = [p](DWORD own, DWORD target) { return BYTE((own * (100 - p) + target * p) / 100); };
    for (WORD i = 0; i < m_paletteEntries; ++i) {
        table[i].rgbBlue = mix(table[i].rgbBlue, GetBValue(color));
        table[i].rgbGreen = mix(table[i].rgbGreen, GetGValue(color));
        table[i].rgbRed = mix(table[i].rgbRed, GetRValue(color));
    }
}

void CDibSection::Fill(BYTE index)
{
    BYTE* bits = GetBits();
    // The value fills whole bytes, not pixels: at 4 bits, filling with index 1 takes 0x11.
    if (bits != nullptr)
        std::memset(bits, index, m_header.biSizeImage);
}

void CDibSection::SetPixel(int x, int y, BYTE index)
{
    BYTE* bits = GetBits();
    if (bits == nullptr || m_paletteEntries == 0)
        return;
    if (x < 0 || y < 0 || x >= m_header.biWidth || y >= m_header.biHeight)
        return;
    // Rows are stored bottom-up: y = 0 is the last row of the block.
    BYTE* row = bits + size_t(m_header.biHeight - y - 1) * m_stride;
    int bpp = m_header.biBitCount;
    if (bpp == 8) {
        row[x] = index;
        return;
    }
    int perByte = 8 / bpp;
    // The leftmost pixel sits in the highest bits. At 1 bit, x = 2 gives shift 5 and mask 0x20; at
    // 4 bits, x = 3 is the low half of byte 1.
    int shift = (perByte - 1 - x % perByte) * bpp;
    BYTE mask = BYTE(((1 << bpp) - 1) << shift);
    BYTE& cell = row[x / perByte];
    cell = BYTE((cell & ~mask) | ((index << shift) & mask));
}

// The 0 returned for a point outside the picture cannot be told from a real index 0.
BYTE CDibSection::GetPixelIndex(int x, int y) const
{
    const BYTE* bits = GetBits();
    if (bits == nullptr || m_paletteEntries == 0 || x < 0 || y < 0 || x >= m_header.biWidth ||
        y >= m_header.biHeight)
        return 0;
    const BYTE* row = bits + size_t(m_header.biHeight - y - 1) * m_stride;
    int bpp = m_header.biBitCount;
    if (bpp == 8)
        return row[x];
    int perByte = 8 / bpp;
    int shift = (perByte - 1 - x % perByte) * bpp;
    return BYTE((row[x / perByte] >> shift) & ((1 << bpp) - 1));
}

void CDibSection::SetPaletteEntry(UINT index, BYTE red, BYTE green, BYTE blue)
{
    RGBQUAD* table = Palette();
    index &= 0xFF;
    if (table == nullptr || index >= m_paletteEntries)
        return;
    table[index] = RGBQUAD{blue, green, red, 0};
}

RGBQUAD CDibSection::GetPaletteEntry(UINT index) const
{
    RGBQUAD* table = Palette();
    if (table == nullptr || index >= m_paletteEntries)
        return RGBQUAD{0, 0, 0, 0};
    return table[index];
}

// Callers check first that the block is not empty, because its start is read as the BITMAPINFO. An
// existing section is reused until Destroy.
BOOL CDibSection::CreateSection(HDC dc)
{
    if (m_section != nullptr)
        return TRUE;
    void* bits = nullptr;
    m_section = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(m_block.data()), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
    if (m_section == nullptr)
        return FALSE;
    if (bits == nullptr) {
        DeleteObject(m_section);
        m_section = nullptr;
        return FALSE;
    }
    m_sectionBits = bits;
    return TRUE;
}

void CDibSection::Draw(HDC dc, int x, int y)
{
    if (m_block.empty() || m_header.biWidth == 0 || m_header.biHeight == 0 || !CreateSection(dc))
        return;
    // Copied on every draw so that pixels set since the last one show.
    std::memcpy(m_sectionBits, GetBits(), m_header.biSizeImage);
    if (m_memDC == nullptr)
        m_memDC = CreateCompatibleDC(dc);
    if (m_memDC == nullptr)
        return;
    HGDIOBJ old = SelectObject(m_memDC, m_section);
    BitBlt(dc, x, y, m_header.biWidth, m_header.biHeight, m_memDC, 0, 0, SRCCOPY);
    SelectObject(m_memDC, old);
}

void CDibSection::CopyFrom(const CDibSection& other)
{
    if (&other == this || other.m_block.empty())
        return;
    // Equal size and depth give blocks of equal length, so one copy carries header, palette and
    // pixels. The section is not shared; this object makes its own.
    if (Create(other.GetWidth(), other.GetHeight(), UINT(other.GetBitCount())) != nullptr)
        std::memcpy(m_block.data(), other.m_block.data(), m_block.size());
}

void CDibSection::GrabFromDC(HDC dc, int x, int y)
{
    if (m_block.empty() || !CreateSection(dc))
        return;
    HDC temp = CreateCompatibleDC(dc);
    if (temp == nullptr)
        return;
    HGDIOBJ old = SelectObject(temp, m_section);
    BitBlt(temp, 0, 0, m_header.biWidth, m_header.biHeight, dc, x, y, SRCCOPY);
    SelectObject(temp, old);
    DeleteDC(temp);
    std::memcpy(GetBits(), m_sectionBits, m_header.biSizeImage);
}

void CDibSection::SetGrayPalette()
{
    if (Palette() == nullptr)
        return;
    for (UINT i = 0; i < m_paletteEntries; ++i)
        SetPaletteEntry(i, BYTE(i), BYTE(i), BYTE(i));
    SetPaletteEntry(0, 0, 0, 0);
    // A full 256-entry ramp already ends in white, but with two entries the loop leaves the last
    // at 1, so it is set here.
    SetPaletteEntry(m_paletteEntries - 1u, 255, 255, 255);
}

BOOL CDibSection::SaveBmp(LPCSTR fileName) const
{
    if (fileName == nullptr || fileName[0] == '\0' || m_block.empty())
        return FALSE;
    std::FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) {
        TheLog().Printf("【CDibSection::SaveBmp】cannot create %s", fileName);
        return FALSE;
    }
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42;
    head.bfSize = GetTotalSize() + 14;
    // Pixels start after the 14-byte file header, the info header and the palette: 14 + 40 + 1024
    // = 1078 at 8 bits.
    head.bfOffBits = 14 + kHeaderSize + 4u * m_paletteEntries;
    bool ok = std::fwrite(&head, 14, 1, file) == 1 && std::fwrite(m_block.data(), m_block.size(), 1, file) == 1;
    // fclose stands first so that it runs even after a failed write, and its result counts because
    // buffered data may fail only then.
    ok = std::fclose(file) == 0 && ok;
    return ok ? TRUE : FALSE;
}
