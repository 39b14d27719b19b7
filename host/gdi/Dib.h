#pragma once
// Reading a caller's BITMAPINFO: the checked description of a DIB's pixel layout.

#include "host/gdi/Surface.h"
#include "host/gdi/wingdi.h"

#include <vector>

struct CDibFormat {
    int width = 0;
    int height = 0;  // always positive
    bool topDown = false;
    int bpp = 0;
    bool rgb555 = false;
    int pitch = 0;  // DWORD-aligned row bytes
    DWORD masks[3] = {0, 0, 0};
    std::vector<RGBQUAD> colors;
};

// False for anything this layer cannot draw: unknown sizes, bit counts, compressions or masks.
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, CDibFormat& out);
// Wraps caller-owned pixel rows as a surface (rows = how many rows the memory holds, counted
// from the first row in memory).
void WrapDib(const CDibFormat& format, const void* bits, int rows, CSurface& out);
