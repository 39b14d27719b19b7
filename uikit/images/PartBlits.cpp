#include "uikit/images/PartBlits.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"

#include <algorithm>

BOOL BlitBitmapPart(HDC dc, HBITMAP bitmap, int destX, int destY, int srcX, int srcY, int width, int height)
{
    if (!dc || !bitmap)
        return FALSE;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return FALSE;
    HGDIOBJ old = SelectObject(source, bitmap);
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    BitBlt(dc, destX, destY, width, height, source, srcX, srcY, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    SelectObject(source, old);
    DeleteDC(source);
    return TRUE;
}

BOOL BlitBitmapPart(CDC* dc, HBITMAP bitmap, int destX, int destY, int srcX, int srcY, int width, int height)
{
    return BlitBitmapPart(dc ? dc->GetSafeHdc() : nullptr, bitmap, destX, destY, srcX, srcY, width, height);
}

namespace {

// One direction of the tiling: where each tile lands and which part of the source it shows.
struct CTileAxis {
    int tile = 0;   // tile length
    int count = 0;  // tiles needed

    CTileAxis(int dest, int src)
    {
        tile = dest == src ? src : src / 3;
        if (tile < 1)
            tile = src;
        count = (dest + tile - 1) / tile;
    }
    // Source offset (within the part) of tile i: first, last, else the one after the first. A part
    // too small for thirds is its own single tile.
    int SourceOffset(int i, int src) const
    {
        if (i == 0)
            return 0;
        if (i == count - 1)
            return src - tile;
        return tile < src ? tile : 0;
    }
    // Destination offset: the last tile ends exactly at the edge.
    int DestOffset(int i, int dest) const { return i == count - 1 ? dest - tile : i * tile; }
};

}  // namespace

BOOL TileBitmapPart(HDC dc, HBITMAP bitmap, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                    int srcWidth, int srcHeight)
{
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    if (destWidth == srcWidth && destHeight == srcHeight)
        return BlitBitmapPart(dc, bitmap, destX, destY, srcX, srcY, destWidth, destHeight);
    // A destination smaller than the part in either direction gets the part's start, cut to the
    // destination so nothing is drawn outside it.
    if (destWidth < srcWidth || destHeight < srcHeight)
        return BlitBitmapPart(dc, bitmap, destX, destY, srcX, srcY, std::min(destWidth, srcWidth),
                              std::min(destHeight, srcHeight));
    const CTileAxis across(destWidth, srcWidth), down(destHeight, srcHeight);
    for (int row = 0; row < down.count; ++row)
        for (int col = 0; col < across.count; ++col)
            BlitBitmapPart(dc, bitmap, destX + across.DestOffset(col, destWidth), destY + down.DestOffset(row, destHeight),
                           srcX + across.SourceOffset(col, srcWidth), srcY + down.SourceOffset(row, srcHeight),
                           across.tile, down.tile);
    return TRUE;
}

BOOL TileBitmapPart(CDC* dc, HBITMAP bitmap, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                    int srcWidth, int srcHeight)
{
    return TileBitmapPart(dc ? dc->GetSafeHdc() : nullptr, bitmap, destX, destY, destWidth, destHeight, srcX, srcY,
                          srcWidth, srcHeight);
}
