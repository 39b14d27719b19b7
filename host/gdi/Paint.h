#pragma once
// Span filling under the DC's clip, raster operations and brush patterns: the primitives every
// drawing call ends in.

#include "host/gdi/DeviceContext.h"

#include <vector>

namespace Paint {

// Result of a ternary raster operation (the rop's index byte) on native pixel values.
inline DWORD Rop3(BYTE rop, DWORD p, DWORD s, DWORD d)
{
    DWORD r = 0;
    for (int i = 0; i < 8; ++i) {
        if ((rop >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}
// d[i] = rop(p[i], s[i], d[i]); s or p may be null when the rop does not use them.
void Rop3Row(BYTE rop, DWORD* d, const DWORD* s, const DWORD* p, int n);
bool RopUsesSource(BYTE rop);
bool RopUsesPattern(BYTE rop);
bool RopUsesDest(BYTE rop);

// Binary raster operation of SetROP2 on native values.
inline DWORD Rop2(int rop2, DWORD pen, DWORD d)
{
    int code = rop2 - 1;
    DWORD r = 0;
    for (int i = 0; i < 4; ++i) {
        if ((code >> i) & 1)
            r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Calls f(rect) for every part of r (target pixels) the DC may draw to.
template <class F>
void ForEachClipRect(CDeviceContext* dc, const RECT& r, F&& f)
{
    if (RectEmpty(r))
        return;
    for (const RECT& c : dc->Clip().Rects()) {
        if (c.top >= r.bottom)
            break;
        RECT part = RectIntersect(c, r);
        if (!RectEmpty(part))
            f(part);
    }
}

COLORREF PenColor(CDeviceContext* dc, const CPenObject* pen);
COLORREF BrushColor(CDeviceContext* dc, const CBrushObject* brush);

// Fills target pixels [x0, x1) of row y, unclipped, with a native colour under rop2.
void Rop2Span(CSurface& target, int y, int x0, int x1, DWORD native, int rop2);
// Same, through the DC clip.
void PenSpan(CDeviceContext* dc, LONG y, LONG x0, LONG x1, DWORD native);
void PenPixel(CDeviceContext* dc, LONG x, LONG y, DWORD native);
// Brush fill of target pixels under rop2 and the clip; hatch backgrounds follow the bk mode.
void BrushRect(CDeviceContext* dc, const RECT& targetRect, CBrushObject* brush);
void BrushRegion(CDeviceContext* dc, const CRegion& targetRegion, CBrushObject* brush);
// Native brush values for target pixels [x, x+n) of row y; opaque[i] = 0 marks a transparent
// hatch background pixel (opaque may be null).
void BrushRow(CDeviceContext* dc, const CBrushObject* brush, int x, int y, int n, DWORD* out, BYTE* opaque);

}  // namespace Paint
