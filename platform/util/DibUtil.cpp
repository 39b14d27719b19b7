/*
 * Creates, packs, saves and loads device-independent bitmaps and answers small questions about
 * bitmaps. RowBytes and DibColorCount supply the sizes from which the creating, packing and
 * loading code works out its layouts. BitmapToDib produces the global block that SaveDib writes
 * and FreeDib releases. DibFromBmpMemory is the checked way in for BMP data, and LoadBmpDib feeds
 * it from a resource or a file. Bitmap handles returned here belong to the caller.
 */
#include "platform/util/DibUtil.h"

#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The most entries a colour table may have: a palette at 8 bits and fewer, an optimising table
// at the higher depths.
constexpr DWORD kMaxPaletteColors = 256;
constexpr DWORD kMaxColorTable = 65536;

// The caller ends the returned context with DeleteDC.
HDC ScreenDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

// Bytes in one row, rounded up to a multiple of four as DIB rows require. Ten pixels at 24 bits
// are 240 bits, rounded to 256, so 32 bytes. A result of 0 means the width or depth is refused,
// and callers test for it before they divide or allocate.
size_t RowBytes(long long width, int bpp)
{
    if (width <= 0 || width > 0x7FFF || bpp <= 0 || bpp > 32)
        return 0;
    return size_t(((width * bpp + 31) & ~31LL) / 8);
}

}  // namespace

// For a refused depth or size *bits is left unwritten. After a failed section it is set to
// whatever CreateDIBSection left in pixels, which starts as null.
HBITMAP CreateDIB(int width, int height, int bitsPerPixel, void** bits)
{
    const int bpp = bitsPerPixel;
    if (!(bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) || width < 1 ||
        height < 1 || width > 0x7FFF || height > 0x7FFF)
        return nullptr;
    // A BITMAPINFO has room for a single colour, so this block puts a full 256-entry table
    // directly behind the header.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = width;
    // The negative height makes the section top-down, with row 0 first in memory.
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(bpp);
    info.h.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
    if (bpp == 16) {
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        // With BI_BITFIELDS the three channel masks stand where the colour table would begin: five
        // red, six green and five blue bits.
        std::memcpy(info.colors, masks, sizeof(masks));
    } else if (bpp <= 8) {
        // Palettes of 2, 4, 16 or 256 entries from the default palette (its 20 colours, then black).
        const int entries = 1 << bpp;
        PALETTEENTRY stock[256]{};
        const UINT have = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 256, stock);
        for (int i = 0; i < entries && UINT(i) < have; ++i)
            info.colors[i] = RGBQUAD{stock[i].peBlue, stock[i].peGreen, stock[i].peRed, 0};
        // Replaces the second colour of the default palette so that set bits show white.
        if (bpp == 1)
            info.colors[1] = RGBQUAD{255, 255, 255, 0};
        info.h.biClrUsed = DWORD(entries);
    }
    HDC screen = ScreenDC();
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (screen)
        DeleteDC(screen);
    // The rows have no gaps beyond the padding in RowBytes, so row size times height covers the
    // whole image.
    if (section && pixels)
        std::memset(pixels, 0, RowBytes(width, bpp) * size_t(height));
    if (bits)
        *bits = pixels;
    return section;
}

int DibColorCount(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    // A 12-byte core header holds only size, width, height, planes and bit count.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(header);
    DWORD size = 0;
    // The size is read by itself first, because a core header is shorter than BITMAPINFOHEADER and
    // the later fields may not be read from it.
    std::memcpy(&size, bytes, 4);
    WORD bits = 0;
    if (size == 12) {
        std::memcpy(&bits, bytes + 10, 2);
    } else {
        // A count from outside sizes tables and offsets: one no table can hold is refused here
        // rather than cut to an int that wraps those sizes.
        const DWORD used = header->biClrUsed;
        if (used > (header->biBitCount <= 8 ? kMaxPaletteColors : kMaxColorTable))
            return -1;
        if (used)
            return int(used);
        bits = header->biBitCount;
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int DibPaletteSize(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    DWORD size = 0;
    std::memcpy(&size, header, 4);
    const int count = DibColorCount(header);
    // 256 colours take 768 bytes under a core header and 1024 otherwise. A refused count is passed
    // on as -1, not multiplied.
    return count < 0 ? -1 : count * (size == 12 ? 3 : 4);
}

// The returned block is the caller's and is released with FreeDib. The positive height in its
// header means rows run from the bottom up.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette)
{
    BITMAP info{};
    // BI_BITFIELDS is refused because the layout below has no place for the channel masks.
    if (!bitmap || compression == BI_BITFIELDS || !GetObject(bitmap, sizeof(info), &info))
        return nullptr;
    if (!palette)
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = info.bmWidth;
    h.biHeight = info.bmHeight;
    h.biPlanes = 1;
    // Planes and bits per pixel are multiplied, so a bitmap of 4 planes at 1 bit is treated as 4
    // bits.
    h.biBitCount = WORD(info.bmPlanes * info.bmBitsPixel);
    h.biCompression = compression;
    const size_t row = RowBytes(h.biWidth, h.biBitCount);
    if (row == 0 || h.biHeight <= 0)
        return nullptr;
    size_t image = row * size_t(h.biHeight);
    // Compressed output may be larger than the raw rows, so half as much again is reserved: 1000
    // bytes become 1500.
    if (compression != BI_RGB)
        image = image * 3 / 2;
    h.biSizeImage = DWORD(image);
    // biClrUsed is still 0 in h, so the count follows from the depth and cannot be -1. A 100 x 50
    // bitmap at 8 bits needs 40 + 1024 + 5000 bytes.
    const size_t table = size_t(DibColorCount(&h)) * sizeof(RGBQUAD);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(h) + table + image);
    BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    HDC screen = ScreenDC();
    bool ok = false;
    if (p && screen) {
        HPALETTE old = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        std::memcpy(p, &h, sizeof(h));
        // The header must already be in the block, since GetDIBits reads the wanted format from it
        // and writes any colour table right behind it.
        ok = GetDIBits(screen, bitmap, 0, UINT(h.biHeight), p + sizeof(h) + table, reinterpret_cast<BITMAPINFO*>(p),
                       DIB_RGB_COLORS) != 0;
        if (old)
            SelectPalette(screen, old, FALSE);
    }
    if (screen)
        DeleteDC(screen);
    if (p)
        GlobalUnlock(block);
    if (!ok && block) {
        GlobalFree(block);
        block = nullptr;
    }
    return block;
}

BOOL SaveDib(HGLOBAL dib, LPCSTR path)
{
    // The size of the whole block decides the length of the file, so everything in the block is
    // written after the file header.
    const SIZE_T size = dib ? GlobalSize(dib) : 0;
    const BYTE* data = dib ? static_cast<const BYTE*>(GlobalLock(dib)) : nullptr;
    if (!data || !path || size < sizeof(BITMAPINFOHEADER)) {
        if (data)
            GlobalUnlock(dib);
        return FALSE;
    }
    BITMAPINFOHEADER h{};
    std::memcpy(&h, data, sizeof(h));
    const int palette = DibPaletteSize(&h);
    // The pixels begin behind the file header, info header and palette: 14 + 40 + 1024 = 1078 for
    // a full 8-bit table. A refused palette counts as 0 here and is rejected by the next test.
    const size_t offBits = 14 + size_t(h.biSize) + size_t(std::max(palette, 0));
    if (h.biSize < 12 || palette < 0 || offBits - 14 > size) {
        TheLog().Printf("【SaveDib】damaged DIB: header %u, %zu bytes", h.biSize, size_t(size));
        GlobalUnlock(dib);
        return FALSE;
    }
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = DWORD(size + 14);
    file.bfOffBits = DWORD(offBits);
    FILE* out = std::fopen(HostPath(path).c_str(), "wb");
    bool ok = out && std::fwrite(&file, 1, 2, out) == 2 &&
              std::fwrite(reinterpret_cast<const BYTE*>(&file) + 2, 1, 12, out) == 12;
    for (size_t done = 0; ok && done < size; done += 32768) {
        const size_t piece = std::min<size_t>(32768, size - done);
        ok = std::fwrite(data + done, 1, piece, out) == piece;
    }
    // Buffered bytes may not reach the disk until the close, so a failing fclose makes the save
    // fail too.
    if (out && std::fclose(out) != 0)
        ok = false;
    GlobalUnlock(dib);
    return ok ? TRUE : FALSE;
}

void FreeDib(HGLOBAL dib)
{
    if (dib)
        GlobalFree(dib);
}

HBITMAP DibFromBmpMemory(const void* data, DWORD size)
{
    const BYTE* b = static_cast<const BYTE*>(data);
    if (!b || size < 14 + sizeof(BITMAPINFOHEADER))
        return nullptr;
    // Other picture formats are turned away without a log line, unlike damaged BMP data below.
    // "PNG" is looked for at offset 1 because a non-text byte precedes it.
    if (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0 || std::memcmp(b + 1, "PNG", 3) == 0)
        return nullptr;
    BITMAPFILEHEADER file{};
    std::memcpy(&file, b, sizeof(file));
    BITMAPINFOHEADER h{};
    std::memcpy(&h, b + 14, sizeof(h));
    if (file.bfType != 0x4D42 || file.bfSize != size) {
        TheLog().Printf("【DibFromBmpMemory】not a BMP of %u bytes", unsigned(size));
        return nullptr;
    }
    const int bpp = h.biBitCount;
    // Widened before the sign change, since the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const long long rows = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    const size_t row = RowBytes(h.biWidth, bpp);
    const size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    const int colors = DibColorCount(&h);
    if (colors < 0) {
        TheLog().Printf("【DibFromBmpMemory】a colour count of %u at %d bits refused", unsigned(h.biClrUsed), bpp);
        return nullptr;
    }
    const size_t table = size_t(colors) * 4;
    const bool known = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // The order matters: row is known to be non-zero and bfOffBits to lie within size before the
    // last test subtracts and divides. Dividing avoids a product of row and rows. The table limit
    // refuses, for example, 200 colours at 4 bits, as 800 bytes exceed 4 << 4 = 64.
    if (!known || h.biSize != sizeof(h) || row == 0 || rows < 1 || rows > 0x7FFF ||
        (bpp <= 8 && table > (size_t(4) << bpp)) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
        file.bfOffBits < 14 + h.biSize + masks + table || file.bfOffBits > size ||
        (size - file.bfOffBits) / row < size_t(rows)) {
        TheLog().Printf("【DibFromBmpMemory】BMP %d x %lld at %d bits does not fit its %u bytes", int(h.biWidth), rows, bpp,
                        unsigned(size));
        return nullptr;
    }
    std::vector<BYTE> info(b + 14, b + 14 + h.biSize + masks + table);
    // Padded with zeros to room for header, masks and 256 colours, so that reading a full table
    // stays inside the vector even when the file holds a shorter one.
    info.resize(std::max(info.size(), sizeof(h) + 12 + 256 * 4), 0);
    HDC screen = ScreenDC();
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                       nullptr, 0);
    if (screen)
        DeleteDC(screen);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return nullptr;
    }
    // The section was made from the file's own header, so it has the same row order and the rows
    // can be copied in one piece.
    std::memcpy(bits, b + file.bfOffBits, row * size_t(rows));
    return section;
}

HBITMAP LoadBmpDib(HMODULE module, LPCSTR type, LPCSTR nameOrPath, WORD language)
{
    if (!nameOrPath)
        return nullptr;
    // With a module, nameOrPath is a resource name and type and language take part in the search.
    // Without one it is a file path and both are ignored.
    if (module) {
        HRSRC found = FindResourceEx(module, type, nameOrPath, language);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        return data ? DibFromBmpMemory(data, SizeofResource(module, found)) : nullptr;
    }
    std::string bytes;
    // The size is passed on as a DWORD, so a larger file is refused before the cast could cut it.
    if (!ReadWholeFile(nameOrPath, bytes) || bytes.size() > 0xFFFFFFFFu)
        return nullptr;
    return DibFromBmpMemory(bytes.data(), DWORD(bytes.size()));
}

HBITMAP LoadBitmapFile(LPCSTR path)
{
    return static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

SIZE BitmapSize(const BITMAP& bitmap)
{
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

SIZE GetBitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return SIZE{0, 0};
    return BitmapSize(info);
}

SIZE GetBitmapSize(CBitmap* bitmap)
{
    return bitmap ? GetBitmapSize(static_cast<HBITMAP>(*bitmap)) : SIZE{0, 0};
}

SIZE SizeFromBitmapInfo(const BITMAPINFOHEADER* header)
{
    if (!header)
        return SIZE{0, 0};
    // The lowest height has no positive twin to stand for a top-down picture of that size.
    if (header->biHeight == std::numeric_limits<LONG>::min()) {
        TheLog().Printf("【SizeFromBitmapInfo】height %d refused", int(header->biHeight));
        return SIZE{0, 0};
    }
    return SIZE{header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight};
}

COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y)
{
    const SIZE size = GetBitmapSize(bitmap);
    // A null or unreadable bitmap has size {0, 0}, so every coordinate fails here.
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy)
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc ? SelectObject(dc, bitmap) : nullptr;
    // A failed selection leaves old null and gives CLR_INVALID as well.
    const COLORREF color = old ? GetPixel(dc, x, y) : CLR_INVALID;
    if (old)
        SelectObject(dc, old);
    if (dc)
        DeleteDC(dc);
    return color;
}

BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y)
{
    const SIZE size = GetBitmapSize(bitmap);
    if (!dc || size.cx < 1)
        return FALSE;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = source ? SelectObject(source, bitmap) : nullptr;
    const BOOL ok = old && BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the context before that is deleted, so it is free to be selected
    // elsewhere.
    if (old)
        SelectObject(source, old);
    if (source)
        DeleteDC(source);
    return ok;
}
