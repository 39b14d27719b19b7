#pragma once
// The one blit engine behind BitBlt, StretchBlt, PatBlt and the DIB-to-device calls.

#include "host/gdi/DeviceContext.h"

struct CBlitSource {
    const CSurface* surface = nullptr;
    bool monoDdb = false;             // monochrome device bitmap: colour rules apply
    COLORREF bkColor = RGB(255, 255, 255);  // source DC background (colour to mono)
    LONG x = 0, y = 0, width = 0, height = 0;  // source pixels; negative sizes mirror
};

// Destination rectangle in target pixels; a negative size mirrors (both sizes of an axis negative
// do not: the rectangles then run forward from x + width). src may be null for
// pattern-only raster operations. Returns false for a source rectangle that misses the source.
bool BlitToDC(CDeviceContext* dc, LONG x, LONG y, LONG width, LONG height, const CBlitSource* src, DWORD rop);

// Converts n native source values into the destination's native values.
void ConvertNative(const CSurface& src, bool srcMono, COLORREF srcBk, const CSurface& dst, bool dstMono,
                   COLORREF dstText, COLORREF dstBk, const DWORD* in, DWORD* out, int n);

// Source rectangle of a DC in its target pixels.
CBlitSource SourceOf(CDeviceContext* src, int x, int y, int width, int height);
bool IsMonoDdb(CDeviceContext* dc);
