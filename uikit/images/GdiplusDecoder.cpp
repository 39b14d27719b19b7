// The decoder the host's image objects load pictures with: the format-sniffing loader, keeping
// the straight alpha of 32-bit pictures (PNG) and making every other picture opaque.
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "uikit/images/ImageComponents.h"
#include "uikit/images/ImageLoaders.h"

#include <cstring>

namespace {

bool DecodeForGdiplus(const BYTE* data, size_t size, std::vector<BYTE>& bgra, int& width, int& height)
{
    if (!data || size == 0 || size > 0xFFFFFFFFu)
        return false;
    HBITMAP bitmap = LoadImageFromMemory(data, DWORD(size));
    if (!bitmap)
        return false;
    DIBSECTION ds{};
    bool ok = false;
    if (GetObject(bitmap, sizeof(ds), &ds) == int(sizeof(ds)) && ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits) {
        width = ds.dsBm.bmWidth;
        height = ds.dsBm.bmHeight;
        bgra.resize(size_t(width) * size_t(height) * 4);
        const bool topDown = ds.dsBmih.biHeight < 0;
        for (int y = 0; y < height; ++y)
            std::memcpy(&bgra[size_t(y) * size_t(width) * 4],
                        static_cast<const BYTE*>(ds.dsBm.bmBits) +
                            size_t(topDown ? y : height - 1 - y) * size_t(ds.dsBm.bmWidthBytes),
                        size_t(width) * 4);
        ok = true;
    } else if (GetBitmapSize(bitmap, &width, &height)) {
        void* bits = nullptr;
        HBITMAP copy = CreateTopDownDIBSection(width, height, 32, &bits);
        if (copy && bits && BlitBitmap(copy, bitmap, nullptr, nullptr, nullptr)) {
            GdiFlush();
            bgra.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size_t(width) * size_t(height) * 4);
            for (size_t i = 3; i < bgra.size(); i += 4)
                bgra[i] = 255;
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
