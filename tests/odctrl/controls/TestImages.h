#pragma once
// A system image list of square test images: each a coloured square on a white ground, so a
// transparent draw leaves the ground out and the colour tells which image was drawn.

#include "host/gdi/afx/ImageList.h"
#include "tests/odctrl/core/Canvas.h"

#include <vector>

inline bool FillTestImages(CImageList& list, int size, const std::vector<COLORREF>& colours)
{
    if (!list.Create(size, size, ILC_COLOR32, int(colours.size()), 4))
        return false;
    const int n = int(colours.size());
    HBITMAP strip = MakeBitmap(size * n, size, [&](int x, int y) {
        const int cx = x % size;
        const bool inside = cx >= 3 && cx < size - 3 && y >= 3 && y < size - 3;
        return inside ? colours[size_t(x / size)] : RGB(255, 255, 255);
    });
    CBitmap bitmap;
    bitmap.Attach(strip);
    return list.Add(&bitmap, static_cast<CBitmap*>(nullptr)) == 0 && list.GetImageCount() == n;
}
