/*
 * Builds image lists from strips, draws bitmaps with a key colour or darkened, copies between
 * bitmaps and duplicates resources into heap memory. The drawing functions prepare their pixels in
 * temporary bitmaps and then combine them with the target through raster operations. Temporary
 * bitmaps are released from their device contexts before they are deleted, which is why the
 * selections sit in inner blocks.
 */
#include "platform/util/BitmapDrawUtil.h"

#include "host/gdi/SelectedDC.h"

#include "host/gdi/gdi.h"
#include "host/kernel/resource.h"
#include "platform/util/DibUtil.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

}  // namespace

HIMAGELIST ImageListFromStrip(HBITMAP strip, int itemWidth, COLORREF maskColor, BOOL maskFromPixel, UINT colorFlag)
{
    const SIZE size = GetBitmapSize(strip);
    if (itemWidth < 1 || size.cx < itemWidth || size.cy < 1)
        return nullptr;
    // The corner pixel replaces the caller's maskColor, which is then ignored.
    if (maskFromPixel)
        maskColor = GetBitmapPixel(strip, 0, 0);
    // Columns that do not fill a whole cell are dropped: a strip 100 wide with cells of 16 gives 6
    // images, and the last 4 columns are unused.
    const int count = size.cx / itemWidth;
    HIMAGELIST list = ImageList_Create(itemWidth, size.cy, ILC_MASK | colorFlag, count, 1);
    if (!list)
        return nullptr;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    for (int i = 0; i < count && screen; ++i) {
        HBITMAP cell = CreateCompatibleBitmap(screen, itemWidth, size.cy);
        {
            // The inner block ends the selection of cell before ImageList_AddMasked, which needs a
            // bitmap that is not selected into any device context.
            CSelectedDC from(screen, strip), to(screen, cell);
            if (from.Ok() && to.Ok())
                BitBlt(to, 0, 0, itemWidth, size.cy, from, i * itemWidth, 0, SRCCOPY);
        }
        ImageList_AddMasked(list, cell, maskColor);
        DeleteObject(cell);
    }
    if (screen)
        DeleteDC(screen);
    return list;
}

BOOL DrawBitmapMasked(HDC dc, HBITMAP bitmap, COLORREF key, int mode, int x, int y, int width, int height, BOOL grey)
{
    const SIZE size = GetBitmapSize(bitmap);
    // Sizes count by their magnitude; the lowest int has none.
    if (!dc || size.cx < 1 || (mode != 1 && mode != 2) || width == INT_MIN || height == INT_MIN)
        return FALSE;
    // A zero in either size switches both to the bitmap's own size. Negative sizes do not mirror:
    // -32 draws 32 wide to the right of x.
    const int tw = (width == 0 || height == 0) ? size.cx : std::abs(width);
    const int th = (width == 0 || height == 0) ? size.cy : std::abs(height);
    // These colours decide how the one-bit mask is expanded on dc: its 0 bits take the text colour
    // and its 1 bits the background colour. Both are put back at the end.
    const COLORREF oldText = SetTextColor(dc, grey ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HBITMAP image = CreateCompatibleBitmap(dc, size.cx, size.cy);
    BOOL ok = FALSE;
    if (mask && image) {
        CSelectedDC source(dc, bitmap), maskDC(dc, mask), imageDC(dc, image);
        if (source.Ok() && maskDC.Ok() && imageDC.Ok()) {
            BitBlt(imageDC, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
            // When a colour bitmap is copied to a one-bit one, pixels equal to the source's
            // background colour become 1 and the others 0, so the mask marks the key pixels with
            // 1.
            SetBkColor(imageDC, key);
            BitBlt(maskDC, 0, 0, size.cx, size.cy, imageDC, 0, 0, SRCCOPY);
            // With black for 1 and white for 0, the AND below blackens the key pixels of the image
            // and keeps the others. Black then changes nothing under SRCPAINT or SRCINVERT.
            SetBkColor(imageDC, RGB(0, 0, 0));
            SetTextColor(imageDC, RGB(255, 255, 255));
            BitBlt(imageDC, 0, 0, size.cx, size.cy, maskDC, 0, 0, SRCAND);
            // This mode drops surplus pixels instead of combining them, so shrinking does not
            // merge image and mask rows at the edges.
            SetStretchBltMode(dc, COLORONCOLOR);
            if (mode == 1) {
                // White under the key pixels keeps the target there. The other pixels are cleared
                // to black, or to the grey text colour's bits when grey is set, ready for the OR
                // that adds the image.
                StretchBlt(dc, x, y, tw, th, maskDC, 0, 0, size.cx, size.cy, SRCAND);
                ok = StretchBlt(dc, x, y, tw, th, imageDC, 0, 0, size.cx, size.cy, SRCPAINT);
            } else {
                ok = StretchBlt(dc, x, y, tw, th, imageDC, 0, 0, size.cx, size.cy, SRCINVERT);
            }
        }
    }
    if (mask)
        DeleteObject(mask);
    if (image)
        DeleteObject(image);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return ok;
}

BOOL DrawDimmed(HDC dc, HBITMAP bitmap, int x, int y)
{
    const SIZE size = GetBitmapSize(bitmap);
    if (!dc || size.cx < 1)
        return FALSE;
    CSelectedDC source(dc, bitmap);
    if (!source.Ok())
        return FALSE;
    // Half the picture over a mid grey: AND with the grey, then OR the picture's own half.
    HBRUSH grey = CreateSolidBrush(RGB(0x7F, 0x7F, 0x7F));
    const RECT area{x, y, x + size.cx, y + size.cy};
    HBITMAP work = CreateCompatibleBitmap(dc, size.cx, size.cy);
    BOOL ok = FALSE;
    if (grey && work) {
        CSelectedDC workDC(dc, work);
        if (workDC.Ok()) {
            const RECT local{0, 0, size.cx, size.cy};
            FillRect(workDC, &local, grey);
            // The AND with 0x7F clears the top bit of each colour channel, so 0xC8 becomes 0x48
            // and no channel exceeds 0x7F.
            BitBlt(workDC, 0, 0, size.cx, size.cy, source, 0, 0, SRCAND);
            BitBlt(dc, area.left, area.top, size.cx, size.cy, workDC, 0, 0, SRCAND);
            ok = BitBlt(dc, area.left, area.top, size.cx, size.cy, workDC, 0, 0, SRCPAINT);
        }
    }
    if (grey)
        DeleteObject(grey);
    if (work)
        DeleteObject(work);
    return ok;
}

BOOL CopyBitmapRect(HBITMAP dest, const RECT& destRect, HBITMAP src, const RECT& srcRect, HPALETTE palette)
{
    if (!dest || !src)
        return FALSE;
    CSelectedDC from(nullptr, src), to(nullptr, dest);
    if (!from.Ok() || !to.Ok())
        return FALSE;
    HPALETTE old = nullptr;
    // Only a palette device needs the caller's palette selected and realized before the copy. On
    // other devices old stays null and nothing is selected back.
    if (palette && (GetDeviceCaps(to, RASTERCAPS) & RC_PALETTE)) {
        old = SelectPalette(to, palette, FALSE);
        RealizePalette(to);
    }
    const int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    SetStretchBltMode(to, COLORONCOLOR);
    const BOOL ok = (dw == sw && dh == sh)
                        ? BitBlt(to, destRect.left, destRect.top, dw, dh, from, srcRect.left, srcRect.top, SRCCOPY)
                        : StretchBlt(to, destRect.left, destRect.top, dw, dh, from, srcRect.left, srcRect.top, sw, sh,
                                     SRCCOPY);
    if (old)
        SelectPalette(to, old, FALSE);
    return ok;
}

DWORD LoadResourceCopy(void** buffer, HMODULE module, LPCSTR name, BOOL isString, WORD language)
{
    if (!buffer)
        return 0;
    *buffer = nullptr;
    if (isString) {
        char* text = static_cast<char*>(std::calloc(1024, 1));
        // For a string, name carries the numeric identifier in the pointer value itself, and
        // language is not used.
        const int length = text ? LoadString(module, UINT(reinterpret_cast<ULONG_PTR>(name)), text, 1024) : 0;
        if (length <= 0) {
            std::free(text);
            return 0;
        }
        *buffer = text;
        // The size counts the terminating zero, so a three-byte string returns 4, although the
        // buffer itself is 1024 bytes.
        return DWORD(length + 1);
    }
    HRSRC found = FindResourceEx(module, RT_DIALOG, name, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = data ? SizeofResource(module, found) : 0;
    if (size == 0)
        return 0;
    *buffer = std::malloc(size);
    if (!*buffer)
        return 0;
    // The locked data belongs to the module, so the caller gets a copy that it can change and
    // free.
    std::memcpy(*buffer, data, size);
    return size;
}
