// Device bitmaps, DIB sections and the DIB transfer calls.
#include "host/gdi/Blit.h"
#include "host/gdi/Dib.h"
#include "host/gdi/ResourceImages.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"

#include "host/base/lasterror.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

HBITMAP AddBitmap(std::unique_ptr<CBitmapObject> b) { return static_cast<HBITMAP>(GdiTable::Add(std::move(b))); }

// A device bitmap: WORD-aligned top-down rows of 1, 4, 8, 16, 24 or 32 bits.
HBITMAP NewDeviceBitmap(int width, int height, int bpp)
{
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        bpp = bpp <= 1 ? 1 : 32;
    if (width == 0 || height == 0)
        return GdiDefaultBitmap();  // an empty request gives the stock 1x1 monochrome bitmap
    auto b = std::make_unique<CBitmapObject>();
    if (!b->m_surface.Allocate(width, height, bpp, false, 2, false)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddBitmap(std::move(b));
}

// Every program that draws links this file: from then on resource images are drawing objects.
[[maybe_unused]] const bool g_resourceImagesInstalled = (GdiInstallResourceImages(), true);

// A DIB section of another size in the format of an existing one (masks and colour table kept).
HBITMAP DibSectionLike(HDC dc, const CBitmapObject& model, int width, int height)
{
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD rest[256];  // masks or colour table
    } info{};
    info.h = model.m_header;
    info.h.biSize = 40;
    info.h.biWidth = width;
    info.h.biHeight = model.m_header.biHeight < 0 ? -height : height;
    info.h.biSizeImage = 0;
    const std::vector<RGBQUAD>& colors = model.m_surface.Colors();
    if (info.h.biBitCount <= 8)
        std::copy_n(colors.begin(), std::min<size_t>(colors.size(), 256), info.rest);
    else if (info.h.biCompression == BI_BITFIELDS)
        std::memcpy(info.rest, model.m_masks, sizeof(model.m_masks));
    void* bits = nullptr;
    return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    // An empty request is the stock 1x1 monochrome bitmap, whatever planes and depth it names.
    if (width == 0 || height == 0)
        return GdiDefaultBitmap();
    if (width < 0 || height < 0 || planes != 1 || bitCount > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The depth asked, rounded up to one a bitmap can have.
    int bpp = 32;
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        if (bitCount <= UINT(depth)) {
            bpp = depth;
            break;
        }
    }
    HBITMAP handle = NewDeviceBitmap(width, height, bpp);
    if (handle != nullptr && bits != nullptr && width > 0 && height > 0) {
        CSurface& s = BitmapOf(handle)->m_surface;
        std::memcpy(s.Block(), bits, s.BlockSize());
    }
    return handle;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (bm == nullptr)
        return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // With a DIB section selected the new bitmap is a DIB section of the same format. Otherwise a
    // memory DC gives the depth of its bitmap (1 bpp for a fresh one) and screen DCs the screen's.
    CBitmapObject* selected = d->IsMemory() ? d->SelectedBitmap() : nullptr;
    if (selected != nullptr && selected->m_isDib && width > 0 && height > 0)
        return DibSectionLike(dc, *selected, width, height);
    int bpp = d->Target()->Bpp();
    if (bpp == 4 || bpp == 8 || !d->IsMemory())
        bpp = d->IsMemory() ? GdiGetScreenDepth() : d->Target()->Bpp();
    return NewDeviceBitmap(width, height, bpp);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits != nullptr)
        *bits = nullptr;
    CDibFormat format;
    if (!ReadDibFormat(info, usage, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_unique<CBitmapObject>();
    if (!b->m_surface.Allocate(format.width, format.height, format.bpp, format.rgb555, 4, !format.topDown)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (format.bpp <= 8)
        b->m_surface.Colors() = format.colors;
    b->m_isDib = true;
    b->m_header = info->bmiHeader;
    b->m_header.biSize = 40;
    if (b->m_header.biSizeImage == 0)
        b->m_header.biSizeImage = DWORD(format.pitch) * DWORD(format.height);
    if (format.bpp <= 8 && b->m_header.biClrUsed == 0)
        b->m_header.biClrUsed = DWORD(1) << format.bpp;  // 0 asked for the whole table
    std::memcpy(b->m_masks, format.masks, sizeof(b->m_masks));
    if (bits != nullptr)
        *bits = b->m_surface.Block();
    return AddBitmap(std::move(b));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    // The one height with no positive counterpart is refused before it is turned around.
    if (header == nullptr || header->biWidth <= 0 || header->biHeight == 0 ||
        header->biHeight == std::numeric_limits<LONG>::min()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Bits to copy in need a format they can be read in; the header alone only gives the size.
    CDibFormat format;
    if ((init & CBM_INIT) && info != nullptr && !ReadDibFormat(info, usage, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // A DC-compatible bitmap, unless the header asks for one bit per pixel.
    HBITMAP handle = nullptr;
    if (header->biBitCount == 1)
        handle = NewDeviceBitmap(header->biWidth, height, 1);
    else if (dc != nullptr)
        handle = CreateCompatibleBitmap(dc, header->biWidth, height);
    else
        handle = NewDeviceBitmap(header->biWidth, height, GdiGetScreenDepth());
    if (handle != nullptr && (init & CBM_INIT) && bits != nullptr && info != nullptr)
        SetDIBits(dc, handle, 0, UINT(height), bits, info, usage);
    return handle;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID out)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr || size < 0)
        return 0;
    // Device-bitmap layout: WORD-aligned rows, top-down.
    const CSurface& s = b->m_surface;
    int rowBytes = CSurface::RowBytes(s.Width(), s.Bpp(), 2);
    LONG total = LONG(rowBytes) * s.Height();
    if (out == nullptr)
        return total;
    LONG n = std::min(size, total);
    BYTE* o = static_cast<BYTE*>(out);
    for (int y = 0; y < s.Height() && LONG(y) * rowBytes < n; ++y)
        std::memcpy(o + size_t(y) * rowBytes, s.Row(y), size_t(std::min<LONG>(rowBytes, n - LONG(y) * rowBytes)));
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr || bits == nullptr)
        return 0;
    CSurface& s = b->m_surface;
    int rowBytes = CSurface::RowBytes(s.Width(), s.Bpp(), 2);
    LONG total = std::min<LONG>(LONG(size), LONG(rowBytes) * s.Height());
    const BYTE* in = static_cast<const BYTE*>(bits);
    for (int y = 0; y < s.Height() && LONG(y) * rowBytes < total; ++y)
        std::memcpy(s.Row(y), in + size_t(y) * rowBytes, size_t(std::min<LONG>(rowBytes, total - LONG(y) * rowBytes)));
    return total;
}

namespace {

// The whole DIB of a caller's memory as a surface.
void DibBand(const CDibFormat& f, const void* bits, CSurface& out) { WrapDib(f, bits, f.height, out); }

// Where the colour masks of a header go: the version 4 and 5 headers hold them (from byte 40),
// a plain header is followed by them.
BYTE* MaskPlace(LPBITMAPINFO info)
{
    DWORD size = info->bmiHeader.biSize;
    return reinterpret_cast<BYTE*>(info) + (size >= 52 ? 40 : size);
}

// Describes a bitmap in the caller's header when biBitCount is 0.
int DescribeOnly(CBitmapObject* b, LPBITMAPINFO info)
{
    const CSurface& s = b->m_surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biPlanes = 1;
    h.biBitCount = WORD(s.Bpp());
    // 565 and 32-bit pixels are described by their masks; a 32-bit bitmap's masks are written by
    // the next call, which asks for that format.
    bool bitfields = s.Bpp() == 16 && !s.Is555();
    h.biCompression = bitfields || s.Bpp() == 32 ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = DWORD(CSurface::RowBytes(s.Width(), s.Bpp(), 4)) * DWORD(s.Height());
    if (bitfields) {
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(MaskPlace(info), masks, sizeof(masks));
    }
    return 1;
}

bool ValidBitCount(WORD bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (DCOf(dc) == nullptr || b == nullptr || info == nullptr || info->bmiHeader.biSize < 40) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->bmiHeader.biBitCount == 0)
        return DescribeOnly(b, info);
    if (!ValidBitCount(info->bmiHeader.biBitCount) || info->bmiHeader.biSize > 124) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CSurface& s = b->m_surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (bits != nullptr && (h.biWidth <= 0 || h.biHeight == 0)) {
        // The header describes the caller's buffer: without a size it describes none, and rows
        // of the bitmap's own width would run past whatever the caller made room for.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (h.biWidth <= 0)
        h.biWidth = s.Width();
    if (h.biHeight == 0)
        h.biHeight = s.Height();
    if (h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)) {
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        if (h.biBitCount == 32)
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        std::memcpy(MaskPlace(info), masks, sizeof(masks));
    }
    if (h.biBitCount <= 8) {
        // The colour table comes from the bitmap when it has one of that size, else a ramp.
        CSurface probe;
        probe.Allocate(1, 1, h.biBitCount, false, 4, false);
        const std::vector<RGBQUAD>& table = s.Bpp() == h.biBitCount ? s.Colors() : probe.Colors();
        if (!table.empty())  // the table follows the header, whatever its version
            std::memcpy(reinterpret_cast<BYTE*>(info) + h.biSize, table.data(), table.size() * sizeof(RGBQUAD));
    }
    CDibFormat f;
    if (!ReadDibFormat(info, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    h.biSizeImage = DWORD(f.pitch) * DWORD(f.height);
    if (bits == nullptr)
        return int(s.Height());
    // Lines count from the bottom of the image the header describes, in either row order. That
    // image lies over the bitmap with their tops together; whatever of it lies outside the bitmap
    // reads as zero, and only the lines that came from the bitmap are counted. A start past the
    // last line copies nothing and answers 1, as the system does.
    UINT total = UINT(f.height);
    if (lines == 0)
        return 0;
    if (start >= total)
        return 1;
    lines = std::min(lines, total - start);
    CSurface out;
    WrapDib(f, bits, int(lines), out);  // row 0 is the highest line asked, in either order
    int top = int(total - start - lines);
    std::vector<DWORD> raw(static_cast<size_t>(s.Width())), conv(static_cast<size_t>(s.Width()));
    int w = std::min(f.width, s.Width());
    int copied = 0;
    for (int i = 0; i < int(lines); ++i) {
        std::memset(out.Row(i), 0, size_t(f.pitch));
        int row = top + i;
        if (row >= s.Height())
            continue;
        s.ReadRow(0, row, w, raw.data());
        ConvertNative(s, false, 0, out, false, 0, 0, raw.data(), conv.data(), w);
        out.WriteRow(0, i, w, conv.data());
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    CBitmapObject* b = BitmapOf(bitmap);
    CDibFormat f;
    if (b == nullptr || bits == nullptr || !ReadDibFormat(info, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CSurface& s = b->m_surface;
    UINT total = UINT(std::min(f.height, s.Height()));
    if (start >= total || lines == 0)
        return 0;
    lines = std::min(lines, total - start);
    CSurface in;
    WrapDib(f, bits, int(lines), in);
    int w = std::min(f.width, s.Width());
    std::vector<DWORD> raw(static_cast<size_t>(w)), conv(static_cast<size_t>(w));
    for (UINT i = 0; i < lines; ++i) {
        int dstRow = f.topDown ? int(start + i) : int(s.Height() - 1 - (start + i));
        int srcRow = f.topDown ? int(i) : int(lines - 1 - i);
        in.ReadRow(0, srcRow, w, raw.data());
        ConvertNative(in, false, 0, s, false, 0, 0, raw.data(), conv.data(), w);
        s.WriteRow(0, dstRow, w, conv.data());
    }
    return int(lines);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    CDeviceContext* d = DCOf(dc);
    CDibFormat f;
    if (d == nullptr || bits == nullptr || !ReadDibFormat(info, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CSurface band;
    DibBand(f, bits, band);
    // The source y counts from the bottom of the DIB, whichever way its rows are stored. Worked
    // out wide: the caller's values may lie anywhere in their range.
    long long sourceY = (long long)f.height - srcY - srcHeight;
    if (sourceY < std::numeric_limits<LONG>::min() || sourceY > std::numeric_limits<LONG>::max()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CBlitSource source;
    source.surface = &band;
    source.x = srcX;
    source.y = LONG(sourceY);
    source.width = srcWidth;
    source.height = srcHeight;
    if (!BlitToDC(d, d->SurfaceX(x), d->SurfaceY(y), width, height, &source, rop))
        return 0;
    return srcHeight < 0 ? -srcHeight : srcHeight;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    CDeviceContext* d = DCOf(dc);
    CDibFormat f;
    if (d == nullptr || bits == nullptr || !ReadDibFormat(info, usage, f) || width > 32767 || height > 32767) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The memory holds `lines` rows starting at startScan, counted from the bottom of the DIB.
    if (startScan >= UINT(f.height) || lines == 0)
        return 0;
    lines = std::min(lines, UINT(f.height) - startScan);
    CSurface band;
    WrapDib(f, bits, int(lines), band);
    // Source rows from the bottom [srcY, srcY + height), limited to the rows present.
    long long lo = std::max<long long>(srcY, startScan);
    long long hi = std::min<long long>((long long)srcY + height, (long long)startScan + lines);
    if (lo >= hi)
        return 0;
    // Within the band, the row counted from the bottom r lies at band row (lines - 1 - (r - startScan))
    // for bottom-up memory; for top-down memory band row r - startScan counts from the top of the band.
    LONG bandTop = f.topDown ? LONG(f.height - hi) - LONG(f.height - startScan - lines)
                             : LONG(startScan + lines - hi);
    long long destY = (long long)y + srcY + height - hi;
    if (destY < std::numeric_limits<LONG>::min() || destY > std::numeric_limits<LONG>::max()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CBlitSource source;
    source.surface = &band;
    source.x = srcX;
    source.y = bandTop;
    source.width = LONG(width);
    source.height = LONG(hi - lo);
    if (!BlitToDC(d, d->SurfaceX(x), d->SurfaceY(LONG(destY)), LONG(width), LONG(hi - lo), &source, SRCCOPY))
        return 0;
    return int(hi - lo);
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out)
{
    CDeviceContext* d = DCOf(dc);
    CBitmapObject* b = d == nullptr ? nullptr : d->SelectedBitmap();
    if (b == nullptr || !b->m_isDib || out == nullptr)
        return 0;
    const std::vector<RGBQUAD>& colors = b->m_surface.Colors();
    if (start >= colors.size())
        return 0;
    count = std::min<UINT>(count, UINT(colors.size()) - start);
    std::memcpy(out, colors.data() + start, count * sizeof(RGBQUAD));
    return count;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors)
{
    CDeviceContext* d = DCOf(dc);
    CBitmapObject* b = d == nullptr ? nullptr : d->SelectedBitmap();
    if (b == nullptr || !b->m_isDib || colors == nullptr)
        return 0;
    std::vector<RGBQUAD> table = b->m_surface.Colors();
    if (start >= table.size())
        return 0;
    count = std::min<UINT>(count, UINT(table.size()) - start);
    std::memcpy(table.data() + start, colors, count * sizeof(RGBQUAD));
    b->m_surface.Colors() = table;
    return count;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE out)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr || out == nullptr)
        return FALSE;
    *out = b->m_dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = b->m_dimension;
    b->m_dimension = SIZE{width, height};
    return TRUE;
}
