// Drawing a bitmap by skin mode: one copy, tiled, three parts across or nine parts.
#include "uikit/images/ImageLoaders.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"

#include <algorithm>

namespace {

// Holds what the modes share: d is the destination, s the source, cw and ch a third of the
// source's size rounded down. For a source 10 wide cw is 3, so the thirds used are columns 0-2,
// 3-5 and 7-9.
struct CModeDraw {
    HDC dest;
    HDC image;
    RECT d;
    RECT s;
    int sw, sh, cw, ch;

    // One band of rows: the source's left third, its middle third repeated, its right third.
    void Band(int y, int height, int srcY) const
    {
        // A destination narrower than a third gets just the first columns of the left one; x then
        // equals d.right and nothing more is drawn.
        const int left = std::min(cw, int(d.right - d.left));
        BitBlt(dest, d.left, y, left, height, image, s.left, srcY, SRCCOPY);
        int x = d.left + left;
        for (; x < d.right - cw; x += cw)
            BitBlt(dest, x, y, std::min(cw, int(d.right - cw - x)), height, image, s.left + cw, srcY, SRCCOPY);
        // With thirds of 10 and a destination 15 wide, the left third takes 10, the middle is
        // skipped and the last 5 columns come from s.right - 5.
        const int room = d.right - x;
        if (room > 0) {
            // The right third fills what is left, taken from its right end when the room is short.
            const int from = room < cw ? s.right - room : s.right - cw;
            BitBlt(dest, x, y, room, height, image, from, srcY, SRCCOPY);
        }
    }
};

}  // namespace

void DrawBitmapByMode(CDC* dc, const RECT* destRect, HBITMAP bitmap, int mode, const RECT* srcRect, int unused)
{
    (void)unused;
    int bw = 0, bh = 0;
    if (!dc || !destRect || !GetBitmapSize(bitmap, &bw, &bh))
        return;
    HDC dest = dc->GetSafeHdc();
    HDC image = CreateCompatibleDC(dest);
    if (!image)
        return;
    HGDIOBJ old = SelectObject(image, bitmap);
    const RECT s = srcRect ? *srcRect : RECT{0, 0, bw, bh};
    const RECT d = *destRect;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    const CModeDraw draw{dest, image, d, s, sw, sh, sw / 3, sh / 3};
    if (sw > 0 && sh > 0) {
        switch (mode) {
        case 3:
            // Tiles start at the top left corner; the last column and row are cut to the room
            // left.
            for (int y = d.top; y < d.bottom; y += sh)
                for (int x = d.left; x < d.right; x += sw)
                    BitBlt(dest, x, y, std::min(sw, int(d.right - x)), std::min(sh, int(d.bottom - y)), image, s.left,
                           s.top, SRCCOPY);
            break;
        case 1:
            BitBlt(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, image, s.left, s.top, SRCCOPY);
            break;
        case 4:
            // With a third of zero Band's loop would never move on, so a source under 3 pixels
            // wide draws nothing.
            if (draw.cw > 0)
                for (int y = d.top; y < d.bottom; y += sh)
                    draw.Band(y, std::min(sh, int(d.bottom - y)), s.top);
            break;
        case 5:
            if (draw.cw > 0 && draw.ch > 0) {
                // With ch 10 and 35 rows to fill, bands start at 0, 10, 20 and 30: top, middle,
                // middle, then 5 rows taken from s.bottom - 5.
                for (int y = d.top, band = 0; y < d.bottom; y += draw.ch, ++band) {
                    const int height = std::min(draw.ch, int(d.bottom - y));
                    int srcY = s.top + draw.ch;  // middle third
                    if (band == 0)
                        srcY = s.top;
                    else if (y >= d.bottom - draw.ch)
                        srcY = s.bottom - draw.ch;
                    if (band > 0 && height < draw.ch)
                        srcY = s.bottom - height;  // the last rows of the bottom third
                    draw.Band(y, height, srcY);
                }
            }
            break;
        default:
            // COLORONCOLOR drops or repeats whole pixels instead of blending them, so stretching
            // brings in no new colours.
            SetStretchBltMode(dest, COLORONCOLOR);
            StretchBlt(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, image, s.left, s.top, sw, sh, SRCCOPY);
            break;
        }
    }
    SelectObject(image, old);
    DeleteDC(image);
}
