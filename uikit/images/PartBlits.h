#pragma once
// Copying a part of a bitmap into a device context, unchanged or tiled from its three thirds.

#include "host/gdi/wingdi.h"

class CDC;

// SRCCOPY (stretch mode COLORONCOLOR) through a temporary DC; 1 (0 for a null DC or bitmap).
BOOL BlitBitmapPart(HDC dc, HBITMAP bitmap, int destX, int destY, int srcX, int srcY, int width, int height);
BOOL BlitBitmapPart(CDC* dc, HBITMAP bitmap, int destX, int destY, int srcX, int srcY, int width, int height);

// Fills the destination from the source part: the first row and column from the source's first
// third, the last from its last third, the rest from the middle third, the last row and column
// moved back to end at the destination's edge. 0 when any size is 0.
BOOL TileBitmapPart(HDC dc, HBITMAP bitmap, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                    int srcWidth, int srcHeight);
BOOL TileBitmapPart(CDC* dc, HBITMAP bitmap, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                    int srcWidth, int srcHeight);
