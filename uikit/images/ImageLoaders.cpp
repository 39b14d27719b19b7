/*
 * Turns image bytes, files and resources into bitmaps, and draws, copies and saves bitmaps through
 * GDI. LoadImageBitmap takes bytes from a resource or from ReadWholeFile and passes them to
 * LoadImageFromMemory, which picks a decoder by the leading bytes: BMP is parsed here, the other
 * formats go through the image library wrappers. The drawing functions select bitmaps into
 * temporary device contexts, so a bitmap given to them must not be selected elsewhere at that
 * moment. Loaded bitmaps belong to the caller, and the buffers from GetBitmapDIB and
 * LoadDialogResource are released with free.
 */
#include "uikit/images/ImageLoaders.h"

#include "platform/util/DibUtil.h"
#include "host/gdi/SelectedDC.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/paths.h"
#include "host/user/cursor.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/PackedDib.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kMaxFileBytes = 64L * 1024 * 1024;

HDC ScreenDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

// A decoded picture that came with a palette is turned into a screen-compatible bitmap.
HBITMAP WithoutPalette(HBITMAP bitmap, HPALETTE palette, int width, int height)
{
    // With a palette, both handles are taken over: the palette is deleted whatever happens, and
    // the bitmap is replaced only if the copy worked, so a failed conversion still returns the
    // original.
    if (!palette)
        return bitmap;
    HDC screen = ScreenDC();
    HBITMAP plain = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (screen)
        DeleteDC(screen);
    if (plain && BlitBitmap(plain, bitmap, palette, nullptr, nullptr)) {
        DeleteObject(bitmap);
        bitmap = plain;
    } else if (plain) {
        DeleteObject(plain);
    }
    DeleteObject(palette);
    return bitmap;
}

HBITMAP DecodeGifFirstImage(const void* data, DWORD size)
{
    CGifTgaHandle gif;
    if (gif.LoadGifFromMem(data, size, 1) != 0)
        return nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    int width = 0, height = 0;
    if (gif.GetNextImage(nullptr, nullptr, &width, &height, &bitmap, nullptr, nullptr, &palette, nullptr, nullptr) != 1)
        return nullptr;
    return WithoutPalette(bitmap, palette, width, height);
}

}  // namespace

// Six bytes are enough for each test, the PNG one reading offsets 1 to 5 and skipping the first
// byte. Data that matches nothing counts as Jpeg without a signature check, which leaves it to the
// JPEG decoder to accept or refuse.
ImageFormat SniffImageFormat(const void* data, DWORD size)
{
    const BYTE* b = static_cast<const BYTE*>(data);
    if (!b || size < 6)
        return ImageFormat::Unknown;
    if (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)
        return ImageFormat::Gif;
    if (std::memcmp(b + 1, "PNG\r\n", 5) == 0)
        return ImageFormat::Png;
    if (b[0] == 'B' && b[1] == 'M')
        return ImageFormat::Bmp;
    return ImageFormat::Jpeg;
}

HBITMAP LoadImageFromMemory(const void* data, DWORD size)
{
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    int width = 0, height = 0;
    switch (SniffImageFormat(data, size)) {
    case ImageFormat::Unknown:
        return nullptr;
    case ImageFormat::Gif:
        return DecodeGifFirstImage(data, size);
    case ImageFormat::Bmp:
        return LoadBmpFromMemory(data, size);
    case ImageFormat::Png:
        if (!LoadPNGFromMem(data, size, &bitmap, &palette, &width, &height) || !bitmap)
            return nullptr;
        return WithoutPalette(bitmap, palette, width, height);
    case ImageFormat::Jpeg:
        if (!LoadJpgFromMem(data, size, &bitmap, &palette, &width, &height) || !bitmap)
            return nullptr;
        return WithoutPalette(bitmap, palette, width, height);
    }
    return nullptr;
}

HBITMAP LoadBmpFromMemory(const void* data, DWORD size)
{
    const BYTE* b = static_cast<const BYTE*>(data);
    BITMAPFILEHEADER file{};
    if (!b || size < sizeof(file) + sizeof(BITMAPINFOHEADER)) {
        TheLog().Printf("【LoadImageFromMemory】BMP of %u bytes is too short", unsigned(size));
        return nullptr;
    }
    std::memcpy(&file, b, sizeof(file));
    // The stated file size must equal the buffer size exactly, so a BMP with trailing bytes is
    // refused. The lower bound on bfOffBits guarantees the 40 info bytes copied into h below.
    if (file.bfType != 0x4D42 || file.bfSize != size || file.bfOffBits < sizeof(file) + sizeof(BITMAPINFOHEADER) ||
        file.bfOffBits > size) {
        TheLog().Printf("【LoadImageFromMemory】BMP header disagrees with its %u bytes", unsigned(size));
        return nullptr;
    }
    // The pixels must follow the header and colour table: read the whole as one packed DIB
    // whose pixels start where the file says.
    const size_t infoBytes = file.bfOffBits - sizeof(file);
    CPackedDibReader reader;
    // Copied because it is enlarged later and handed to GDI as a BITMAPINFO. An 8-bit file with a
    // full table has bfOffBits 14 + 40 + 1024 = 1078, so 1064 bytes are copied.
    std::vector<BYTE> info(b + sizeof(file), b + file.bfOffBits);
    BITMAPINFOHEADER h{};
    std::memcpy(&h, info.data(), sizeof(h));
    if (h.biSize < sizeof(h) || h.biSize > infoBytes) {
        TheLog().Printf("【LoadImageFromMemory】BMP header size %u does not fit", h.biSize);
        return nullptr;
    }
    const int bpp = h.biBitCount;
    // A negative height marks a top-down picture; widening before the negation keeps the lowest
    // 32-bit value from overflowing.
    const long long rows = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    const size_t pitch = DibRowBytes(h.biWidth, bpp);
    const bool known = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // Order matters: pitch is tested for 0 before it divides. Dividing avoids the overflow that
    // pitch times rows could bring: 320 pixel bytes at a pitch of 32 hold ten rows, so a height of
    // eleven is refused. Run-length compression is refused because the pixels are copied as they
    // stand.
    if (!known || pitch == 0 || rows < 1 || rows > 0x7FFF || (size - file.bfOffBits) / pitch < size_t(rows) ||
        !(h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS)) {
        TheLog().Printf("【LoadImageFromMemory】BMP %d x %lld at %d bits does not fit its data", int(h.biWidth), rows, bpp);
        return nullptr;
    }
    // Colour table (or masks) must lie inside the info block.
    const size_t tableEntries = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp)) : 0;
    const size_t maskBytes = h.biCompression == BI_BITFIELDS ? 12 : 0;
    // A biClrUsed of 0 stands for the full table: 16 entries at 4 bits, so a 40-byte header needs
    // 40 + 64 = 104 info bytes. The entry count is capped first, before it enters the sum.
    if ((bpp <= 8 && tableEntries > (size_t(1) << bpp)) || h.biSize + maskBytes + tableEntries * 4 > infoBytes) {
        TheLog().Printf("【LoadImageFromMemory】BMP colour table does not fit");
        return nullptr;
    }
    // A full 256-entry table behind the header, so GDI never reads past our copy.
    info.resize(std::max(info.size(), size_t(h.biSize) + maskBytes + 256 * 4), 0);
    HDC screen = ScreenDC();
    void* bits = nullptr;
    HBITMAP section = screen ? CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                                &bits, nullptr, 0)
                             : nullptr;
    if (screen)
        DeleteDC(screen);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        TheLog().Printf("【LoadImageFromMemory】cannot make a %d-bit DIB section", bpp);
        return nullptr;
    }
    // The section was made from the file's own header, height sign included, so its rows lie in
    // the file's order and one copy is enough.
    std::memcpy(bits, b + file.bfOffBits, pitch * size_t(rows));
    return section;
}

// An empty file succeeds with an empty vector, which SniffImageFormat then turns down for being
// under six bytes. On failure out is left empty, not partly filled.
bool ReadWholeFile(LPCSTR path, std::vector<BYTE>& out)
{
    out.clear();
    if (!path)
        return false;
    FILE* file = std::fopen(HostPath(path).c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok)
        out.clear();
    return ok;
}

// module decides what name means: a resource name, looked up with type and language, or, when
// module is null, a file path for which those two are ignored.
HBITMAP LoadImageBitmap(HMODULE module, LPCSTR name, LPCSTR type, WORD language)
{
    if (!name)
        return nullptr;
    if (module) {
        HRSRC found = FindResourceEx(module, type, name, language);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        return data ? LoadImageFromMemory(data, SizeofResource(module, found)) : nullptr;
    }
    std::vector<BYTE> data;
    if (!ReadWholeFile(name, data))
        return nullptr;
    return LoadImageFromMemory(data.data(), DWORD(data.size()));
}

HBITMAP CreateTopDownDIBSection(int width, int height, int bpp, void** bits)
{
    int rowBytes = 0;
    int entries = 0;
    switch (bpp) {
    case 1: rowBytes = ((width / 8) + 3) & ~3; entries = 2; break;
    case 2: rowBytes = ((width / 4) + 3) & ~3; entries = 4; break;
    case 4: rowBytes = ((width / 2) + 3) & ~3; entries = 16; break;
    case 8: rowBytes = (width + 3) & ~3; entries = 256; break;
    // entries is 3 because the channel masks take the first three colour slots. Rows round up to 4
    // bytes: a width of 3 gives 6 + 2 = 8.
    case 16: rowBytes = (width * 2 + 2) & ~3; entries = 3; break;
    case 24: rowBytes = (width * 3 + 3) & ~3; break;
    case 32: rowBytes = width * 4; break;
    default: return nullptr;
    }
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF || rowBytes == 0)
        return nullptr;
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = width;
    // The negative height puts the top row first in memory.
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(bpp);
    info.h.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
    info.h.biSizeImage = DWORD(rowBytes) * DWORD(height);
    info.h.biClrUsed = DWORD(entries);
    if (bpp == 16) {
        // Five bits of red, six of green, five of blue; BI_BITFIELDS makes GDI read these values
        // right after the header in place of a colour table.
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(info.colors, masks, sizeof(masks));
    } else if (bpp <= 8) {
        PALETTEENTRY stock[256]{};
        // Stock palette colours fill the table from the start; slots beyond the entries returned
        // stay black.
        const UINT have = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 256, stock);
        for (UINT i = 0; i < have && int(i) < entries; ++i)
            info.colors[i] = RGBQUAD{stock[i].peBlue, stock[i].peGreen, stock[i].peRed, 0};
    }
    void* pixels = nullptr;
    HDC screen = ScreenDC();
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (screen)
        DeleteDC(screen);
    if (!section)
        return nullptr;
    // A caller that passes bits gets the pixel address and is expected to fill the picture; the
    // explicit clearing is done only when no address was asked for.
    if (bits)
        *bits = pixels;
    else if (pixels)
        std::memset(pixels, 0, size_t(rowBytes) * size_t(height));
    return section;
}

BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    if (width)
        *width = info.bmWidth;
    if (height)
        *height = info.bmHeight;
    return TRUE;
}

int BlitBitmap(HBITMAP dest, HBITMAP src, HPALETTE palette, const RECT* srcRect, const RECT* destRect)
{
    int sw = 0, sh = 0, dw = 0, dh = 0;
    if (!dest || !src || !GetBitmapSize(src, &sw, &sh) || !GetBitmapSize(dest, &dw, &dh))
        return 0;
    // A null rectangle stands for the whole bitmap, so two nulls stretch all of src over all of
    // dest.
    const RECT s = srcRect ? *srcRect : RECT{0, 0, sw, sh};
    const RECT d = destRect ? *destRect : RECT{0, 0, dw, dh};
    CSelectedDC from(nullptr, src);
    CSelectedDC to(nullptr, dest);
    if (!from.Ok() || !to.Ok())
        return 0;
    HPALETTE oldPalette = nullptr;
    // The palette counts only on a palette device; it goes into the source context, and the old
    // one is put back before that context is released.
    if (palette && (GetDeviceCaps(from, RASTERCAPS) & RC_PALETTE)) {
        oldPalette = SelectPalette(from, palette, FALSE);
        RealizePalette(from);
    }
    // COLORONCOLOR drops surplus rows and columns; the default mode would AND them together and
    // darken a shrunk picture.
    SetStretchBltMode(to, COLORONCOLOR);
    const int sWidth = s.right - s.left, sHeight = s.bottom - s.top;
    const int dWidth = d.right - d.left, dHeight = d.bottom - d.top;
    BOOL result = (sWidth == dWidth && sHeight == dHeight)
                      ? BitBlt(to, d.left, d.top, dWidth, dHeight, from, s.left, s.top, SRCCOPY)
                      : StretchBlt(to, d.left, d.top, dWidth, dHeight, from, s.left, s.top, sWidth, sHeight, SRCCOPY);
    if (oldPalette)
        SelectPalette(from, oldPalette, FALSE);
    return result;
}

// Pixels of the key colour are left out by means of a 1-bit mask made from the scaled picture.
// Mode 1 clears the picture's shape in the destination and then ORs the picture in. Mode 2 XORs
// the picture, so drawing it twice in the same place restores what was there.
BOOL DrawTransparentBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC dc, int x, int y, int width, int height, BOOL grey)
{
    int bw = 0, bh = 0;
    // Sizes count by their magnitude; the lowest int has none.
    if ((mode != 1 && mode != 2) || !bitmap || !dc || width == INT_MIN || height == INT_MIN ||
        !GetBitmapSize(bitmap, &bw, &bh))
        return FALSE;
    // These colours expand the mask when mode 1 blits it to dc: 1 bits turn white and keep the
    // destination under SRCAND, 0 bits take the text colour. Both settings stay on dc after the
    // call.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, grey ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    // A zero in either size selects the bitmap's own size for both. A negative size loses its sign
    // without mirroring: -20 by 10 draws 20 by 10.
    const int tw = (width == 0 || height == 0) ? bw : std::abs(width);
    const int th = (width == 0 || height == 0) ? bh : std::abs(height);
    HBITMAP image = CreateCompatibleBitmap(dc, tw, th);
    HBITMAP mask = CreateBitmap(tw, th, 1, 1, nullptr);
    BOOL ok = FALSE;
    if (image && mask) {
        CSelectedDC source(dc, bitmap);
        CSelectedDC imageDC(dc, image);
        CSelectedDC maskDC(dc, mask);
        if (source.Ok() && imageDC.Ok() && maskDC.Ok()) {
            // Scaling comes before the key test; this mode blends no colours, so key pixels still
            // match exactly.
            SetStretchBltMode(imageDC, COLORONCOLOR);
            StretchBlt(imageDC, 0, 0, tw, th, source, 0, 0, bw, bh, SRCCOPY);
            // A colour-to-monochrome blit writes 1 where the source equals its context's
            // background colour, so the mask is 1 for key pixels and 0 elsewhere.
            SetBkColor(imageDC, key);
            BitBlt(maskDC, 0, 0, tw, th, imageDC, 0, 0, SRCCOPY);
            // From 1-bit back to colour, 1 takes the destination's background colour and 0 its
            // text colour. Key pixels are thus ANDed to black and the rest kept; the OR or XOR
            // below needs that black to leave the destination alone.
            SetBkColor(imageDC, RGB(0, 0, 0));
            SetTextColor(imageDC, RGB(255, 255, 255));
            BitBlt(imageDC, 0, 0, tw, th, maskDC, 0, 0, SRCAND);
            if (mode == 1) {
                BitBlt(dc, x, y, tw, th, maskDC, 0, 0, SRCAND);
                ok = BitBlt(dc, x, y, tw, th, imageDC, 0, 0, SRCPAINT);
            } else {
                ok = BitBlt(dc, x, y, tw, th, imageDC, 0, 0, SRCINVERT);
            }
        }
    }
    // The contexts holding these bitmaps are out of scope by now; a bitmap cannot be deleted while
    // it is selected into one.
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
    return ok;
}

BOOL DrawBitmapInRect(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom)
{
    int w = 0, h = 0;
    if (!dc || !GetBitmapSize(bitmap, &w, &h))
        return FALSE;
    CSelectedDC from(dc, bitmap);
    if (!from.Ok())
        return FALSE;
    if (right - left == w && bottom - top == h)
        return BitBlt(dc, left, top, w, h, from, 0, 0, SRCCOPY);
    // The context belongs to the caller, so its stretch mode is put back after the blit.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    const BOOL ok = StretchBlt(dc, left, top, right - left, bottom - top, from, 0, 0, w, h, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return ok;
}

// A key of 0xFFFFFFFF means an opaque draw. Only mode 3 stretches to the rectangle; other modes
// keep the bitmap's own size, starting at the top-left corner.
BOOL DrawBitmapInRect(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode, int flags, COLORREF key)
{
    (void)flags;
    int w = 0, h = 0;
    if (!dc || !rect || !GetBitmapSize(bitmap, &w, &h))
        return FALSE;
    const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    if (key != 0xFFFFFFFF)
        return DrawTransparentBitmap(bitmap, key, 1, dc->GetSafeHdc(), rect->left, rect->top, mode == 3 ? rw : w,
                                     mode == 3 ? rh : h, FALSE);
    if (mode == 3)
        return DrawBitmapInRect(dc->GetSafeHdc(), bitmap, rect->left, rect->top, rect->right, rect->bottom);
    CSelectedDC from(dc->GetSafeHdc(), bitmap);
    // Cut to the rectangle, not scaled: a 40 x 40 bitmap in a 24 x 30 rectangle shows its top-left
    // 24 x 30 pixels.
    return from.Ok() && BitBlt(dc->GetSafeHdc(), rect->left, rect->top, std::min(w, rw), std::min(h, rh), from, 0, 0, SRCCOPY);
}

HGLOBAL DDBToDIB(HBITMAP bitmap, DWORD compression, HPALETTE palette)
{
    return BitmapToDib(bitmap, compression, palette);
}

// After success the clipboard owns the bitmap and the caller must not delete it; after FALSE it is
// still the caller's.
BOOL CopyBitmapToClipboard(HBITMAP bitmap)
{
    if (!bitmap || !OpenClipboard(nullptr))
        return FALSE;
    const bool ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return ok ? TRUE : FALSE;
}

// Hands the caller a malloc copy to release with free. A result of 0 leaves *buffer null when
// buffer itself is given.
DWORD LoadDialogResource(void** buffer, HMODULE module, LPCSTR name)
{
    if (!buffer)
        return 0;
    *buffer = nullptr;
    HRSRC found = FindResource(module, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = data ? SizeofResource(module, found) : 0;
    if (size == 0)
        return 0;
    *buffer = std::malloc(size);
    if (!*buffer)
        return 0;
    std::memcpy(*buffer, data, size);
    return size;
}

BOOL WriteDIBToBmpFile(LPCSTR path, HGLOBAL dib)
{
    const SIZE_T size = dib ? GlobalSize(dib) : 0;
    const BYTE* data = dib ? static_cast<const BYTE*>(GlobalLock(dib)) : nullptr;
    CPackedDibReader reader;
    if (!path || !data || !reader.Open(data, size, "WriteDIBToBmpFile")) {
        if (data)
            GlobalUnlock(dib);
        return FALSE;
    }
    BITMAPINFOHEADER h{};
    std::memcpy(&h, data, sizeof(h));
    const size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount)) : 0;
    const size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = DWORD(size + sizeof(file));
    // Pixels start after the headers, masks and colours: 14 + 40 + 16 * 4 = 118 for a 4-bit DIB
    // with biClrUsed 0. bfSize above is the full file length, which LoadBmpFromMemory insists on.
    file.bfOffBits = DWORD(sizeof(file) + h.biSize + masks + colors * sizeof(RGBQUAD));
    FILE* out = std::fopen(HostPath(path).c_str(), "wb");
    bool ok = out && std::fwrite(&file, 1, 2, out) == 2 &&
              std::fwrite(reinterpret_cast<const BYTE*>(&file) + 2, 1, 12, out) == 12;
    // ok is already false if the file did not open, so out is not null inside the loop. 70000
    // bytes go out as 32768, 32768 and 4464.
    for (size_t done = 0; ok && done < size; done += 32768) {
        const size_t piece = std::min<size_t>(32768, size - done);
        ok = std::fwrite(data + done, 1, piece, out) == piece;
    }
    // Closing writes what is still buffered, so a full disk may show up only here.
    if (out && std::fclose(out) != 0)
        ok = false;
    GlobalUnlock(dib);
    return ok ? TRUE : FALSE;
}

// 16- and 32-bit bitmaps keep their depth and others are converted to 24, so the pixels need no
// colour table. The positive height asks for bottom-up rows. On failure *header is not written.
BOOL GetBitmapDIB(HBITMAP bitmap, BITMAPINFOHEADER* header, void** bits)
{
    BITMAP info{};
    if (!bitmap || !header || !bits || !GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    *bits = nullptr;
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } desc{};
    desc.h.biSize = sizeof(BITMAPINFOHEADER);
    desc.h.biWidth = info.bmWidth;
    desc.h.biHeight = info.bmHeight;
    desc.h.biPlanes = 1;
    desc.h.biBitCount = info.bmBitsPixel == 16 || info.bmBitsPixel == 32 ? info.bmBitsPixel : 24;
    desc.h.biCompression = BI_RGB;
    const size_t size = DibRowBytes(desc.h.biWidth, desc.h.biBitCount) * size_t(info.bmHeight);
    void* pixels = size ? std::malloc(size) : nullptr;
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const bool ok = pixels && display &&
                    GetDIBits(display, bitmap, 0, UINT(info.bmHeight), pixels, reinterpret_cast<BITMAPINFO*>(&desc),
                              DIB_RGB_COLORS) != 0;
    if (display)
        DeleteDC(display);
    if (!ok) {
        std::free(pixels);
        return FALSE;
    }
    *header = desc.h;
    *bits = pixels;
    return TRUE;
}
