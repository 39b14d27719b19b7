// The decoder the host's image objects load pictures with: the format-sniffing loader, keeping
// the straight alpha of 32-bit pictures (PNG) and making every other picture opaque.
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "uikit/images/ImageComponents.h"
#include "uikit/images/ImageLoaders.h"

namespace {

bool DecodeForGdiplus(const BYTE* data, size_t size, std::vector<DWORD>& pixels, int& width, int& height)
{
    if (!data || size == 0 || size > 0xFFFFFFFFu)
        return false;
    // PNG, the common case, decodes straight into the pixels, without a bitmap to copy out of.
    if (SniffImageFormat(data, DWORD(size)) == ImageFormat::Png)
        return DecodePngPixels(data, DWORD(size), pixels, width, height);
    HBITMAP bitmap = LoadImageFromMemory(data, DWORD(size));
    if (!bitmap)
        return false;
    DIBSECTION ds{};
    bool ok = false;
    if (GetObject(bitmap, sizeof(ds), &ds) == int(sizeof(ds)) && ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits) {
        width = ds.dsBm.bmWidth;
        height = ds.dsBm.bmHeight;
        pixels.resize(size_t(width) * size_t(height));
        // The description does not say which way the rows lie: read them back top row first.
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC dc = CreateCompatibleDC(nullptr);
        ok = dc && GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
        if (dc)
            DeleteDC(dc);
    } else if (GetBitmapSize(bitmap, &width, &height)) {
        void* bits = nullptr;
        HBITMAP copy = CreateTopDownDIBSection(width, height, 32, &bits);
        if (copy && bits && BlitBitmap(copy, bitmap, nullptr, nullptr, nullptr)) {
            GdiFlush();
            const DWORD* first = static_cast<const DWORD*>(bits);
            pixels.assign(first, first + size_t(width) * size_t(height));
            for (DWORD& pixel : pixels)
                pixel |= 0xFF000000u;
            ok = true;
        }
        if (copy)
            DeleteObject(copy);
    }
    DeleteObject(bitmap);
    return ok;
}

}  // namespace

void InstallGdiplusImageDecoder()
{
    SetGdiplusImageDecoder(&DecodeForGdiplus);
}
