#pragma once
// Small helpers for picture tests: memory bitmaps filled from tables, a 32-bit canvas and PNG
// output for looking at what was drawn.

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "tests/uikit/PictureFolder.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <cstdlib>
#include <string>

// Pixel (x, y) = seed + x * 37 + y * 101, a pattern no two neighbours share.
inline void FillPattern(CKQMemBitmap& bitmap, int seed)
{
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            bitmap.Row(y)[x] = WORD(seed + x * 37 + y * 101);
}

inline void Fill(CKQMemBitmap& bitmap, WORD word)
{
    bitmap.FillRect565(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), word);
}

// Saves a memory bitmap as PNG through a 32-bit canvas.
inline void SaveMemBitmap(const CKQMemBitmap& bitmap, const std::string& name, int scale = 1)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateTopDownDIBSection(bitmap.GetWidth() * scale, bitmap.GetHeight() * scale, 32);
    HGDIOBJ old = SelectObject(dc, canvas);
    if (scale == 1) {
        bitmap.Draw(dc, nullptr, 0, 0);
    } else {
        RECT dest{0, 0, bitmap.GetWidth() * scale, bitmap.GetHeight() * scale};
        bitmap.StretchDraw(dc, nullptr, &dest);
    }
    GdiSaveDCPng(dc, PicturePath(name).c_str());
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}
