/*
 * Turns a caller's bitmap header into a checked CDibFormat and lays a CSurface over the pixel rows
 * it describes. ReadDibFormat has to succeed first, because WrapDib takes width, pitch, row
 * direction and colours from its result without checking them again. The two share no state beyond
 * that format, and the pixel memory stays the caller's.
 */
#include "host/gdi/Dib.h"

#include <cstring>

namespace {

bool ReadMasks(const BITMAPINFO* info, CDibFormat& out)
{
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    // Version 4/5 headers carry the masks inside the header, version 1 right after it.
    std::memcpy(out.masks, base + (h.biSize >= 52 ? 40 : h.biSize), sizeof(out.masks));
    // For 16 bits only 5-6-5 and 5-5-5 layouts pass. rgb555 is what tells them apart later, so it
    // stays false for 5-6-5.
    if (h.biBitCount == 16) {
        if (out.masks[0] == 0xF800 && out.masks[1] == 0x07E0 && out.masks[2] == 0x001F)
            return true;
        if (out.masks[0] == 0x7C00 && out.masks[1] == 0x03E0 && out.masks[2] == 0x001F) {
            out.rgb555 = true;
            return true;
        }
        return false;
    }
    return out.masks[0] == 0xFF0000 && out.masks[1] == 0xFF00 && out.masks[2] == 0xFF;
}

}  // namespace

bool ReadDibFormat(const BITMAPINFO* info, UINT usage, CDibFormat& out)
{
    if (info == nullptr)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    bool knownBpp = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // The height limits also make the negation below free of overflow.
    if (h.biSize < 40 || h.biSize > 124 || h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 ||
        h.biHeight < -32767 || h.biHeight > 32767 || !knownBpp || (h.biPlanes != 1 && h.biPlanes != 0))
        return false;
    // The result is reset only once the basic checks pass. A later failure leaves it partly
    // filled, so it is meaningful only when true is returned.
    out = CDibFormat{};
    out.width = h.biWidth;
    out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out.topDown = h.biHeight < 0;
    out.bpp = bpp;
    out.pitch = CSurface::RowBytes(out.width, bpp, 4);
    if (h.biCompression == BI_BITFIELDS) {
        if ((bpp != 16 && bpp != 32) || !ReadMasks(info, out))
            return false;
    } else if (h.biCompression == BI_RGB) {
        out.rgb555 = bpp == 16;
        if (bpp == 16)
            out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
    } else {
        return false;
    }
    if (bpp <= 8) {
        DWORD full = DWORD(1) << bpp;
        // With 4 bits, a count of 0 reads all 16 entries, while a count of 5 reads 5 and leaves
        // the other 11 black. Every possible pixel value therefore has an entry.
        DWORD used = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
        const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
        out.colors.assign(full, RGBQUAD{0, 0, 0, 0});
        for (DWORD i = 0; i < used; ++i) {
            if (usage == 1) {
                // Palette indices: on this true-colour device they name grey levels of a ramp.
                WORD index;
                std::memcpy(&index, table + i * 2, 2);
                BYTE v = BYTE(index);
                out.colors[i] = RGBQUAD{v, v, v, 0};
            } else {
                std::memcpy(&out.colors[i], table + i * 4, 4);
                out.colors[i].rgbReserved = 0;
            }
        }
    }
    return true;
}

void WrapDib(const CDibFormat& format, const void* bits, int rows, CSurface& out)
{
    BYTE* first = static_cast<BYTE*>(const_cast<void*>(bits));
    if (rows <= 0) {
        // No rows: no pointer into the caller's memory is formed (a bottom-up start would lie
        // before it).
        out.Wrap(first, format.width, 0, format.bpp, format.pitch, format.rgb555);
        return;
    }
    if (format.topDown) {
        out.Wrap(first, format.width, rows, format.bpp, format.pitch, format.rgb555);
    } else {
        // Bottom-up rows start at the last row in memory and step backwards: with a pitch of 16
        // and 3 rows, the top row is at byte 32 and the next at 16.
        out.Wrap(first + size_t(format.pitch) * size_t(rows - 1), format.width, rows, format.bpp, -ptrdiff_t(format.pitch),
                 format.rgb555);
    }
    if (format.bpp <= 8)
        out.Colors() = format.colors;
}
