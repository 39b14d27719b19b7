/*
 * Turns pens, brushes and raster operation codes into pixel writes on the DC's target surface.
 * Area fills enter through BrushRect, which cuts them at the clip and hands the pieces to
 * BrushPart; solid brushes then end in Rop2Span, while hatches and patterns take a row of values
 * from BrushRow and are mixed in place. Pen drawing comes in through PenSpan and PenPixel, which
 * also respect the clip. Rop2Span, Rop3Row and BrushRow do no clipping, so their callers must pass
 * ranges that fit the surface and buffers.
 */
#include "host/gdi/Paint.h"

#include "host/gdi/gdi.h"

#include <algorithm>
#include <cstring>

namespace Paint {

namespace {

// Hatch rows, top to bottom; bit 7 is the leftmost pixel.
const BYTE kHatch[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0xFF},                               // HS_HORIZONTAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},           // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},           // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},           // HS_BDIAGONAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},           // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},           // HS_DIAGCROSS
};

// Remainder that is never negative for a positive m, so tiles repeat evenly left of and above the
// brush origin. For a = -3 and m = 8, % gives -3 and the result is 5.
int Mod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

// The rop byte is a truth table indexed by 4*P + 2*S + D. The shift lines up the entries with S =
// 1 against those with S = 0, and any difference means the source matters. For 0xCC that compares
// 0x33 with 0; for 0xF0 both sides are 0x30.
bool RopUsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// Compares the half of the table with P = 1 against the half with P = 0; 0xF0 gives 0x0F against
// 0, so it needs a pattern.
bool RopUsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
// Compares neighbouring entries, which differ only in D: 0x55 gives 0 against 0x55 and needs the
// target, while 0xCC gives 0x44 on both sides.
bool RopUsesDest(BYTE rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

// The listed codes are shortcuts and must give the same values as the general Rop3 loop at the
// end.
void Rop3Row(BYTE rop, DWORD* d, const DWORD* s, const DWORD* p, int n)
{
    switch (rop) {
    case 0xCC:
        // memcpy requires that the source and target rows do not overlap.
        std::memcpy(d, s, size_t(n) * 4);
        return;
    case 0x88:
        for (int i = 0; i < n; ++i)
            d[i] &= s[i];
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i)
            d[i] |= s[i];
        return;
    case 0x66:
        for (int i = 0; i < n; ++i)
            d[i] ^= s[i];
        return;
    case 0x33:
        for (int i = 0; i < n; ++i)
            d[i] = ~s[i];
        return;
    case 0xF0:
        std::memcpy(d, p, size_t(n) * 4);
        return;
    case 0x5A:
        for (int i = 0; i < n; ++i)
            d[i] ^= p[i];
        return;
    case 0x55:
        for (int i = 0; i < n; ++i)
            d[i] = ~d[i];
        return;
    default:
        break;
    }
    // A null row is read as zeros, which cannot affect the result as long as the rop ignores that
    // operand.
    for (int i = 0; i < n; ++i)
        d[i] = Rop3(rop, p ? p[i] : 0, s ? s[i] : 0, d[i]);
}

// The stock DC_PEN is recognised by object address, not by its stored colour, and takes its colour
// from the DC.
COLORREF PenColor(CDeviceContext* dc, const CPenObject* pen)
{
    if (pen == PenOf(static_cast<HPEN>(GetStockObject(DC_PEN))))
        return dc->m_state.dcPenColor;
    return pen->m_color;
}

COLORREF BrushColor(CDeviceContext* dc, const CBrushObject* brush)
{
    if (brush == BrushOf(static_cast<HBRUSH>(GetStockObject(DC_BRUSH))))
        return dc->m_state.dcBrushColor;
    return brush->m_color;
}

void Rop2Span(CSurface& t, int y, int x0, int x1, DWORD native, int rop2)
{
    int n = x1 - x0;
    if (n <= 0)
        return;
    // This mix keeps the target as it is, so reading and rewriting the row would be wasted work.
    if (rop2 == R2_NOP)
        return;
    // At 32 and 16 bits a pixel is a whole DWORD or WORD, so a plain copy can fill row memory
    // directly. Other depths go through the buffer and WriteRow.
    if (rop2 == R2_COPYPEN && t.Bpp() == 32) {
        DWORD* row = reinterpret_cast<DWORD*>(t.Row(y)) + x0;
        std::fill(row, row + n, native);
        return;
    }
    if (rop2 == R2_COPYPEN && t.Bpp() == 16) {
        WORD* row = reinterpret_cast<WORD*>(t.Row(y)) + x0;
        std::fill(row, row + n, WORD(native));
        return;
    }
    std::vector<DWORD> buf(size_t(n), native);
    if (rop2 != R2_COPYPEN) {
        t.ReadRow(x0, y, n, buf.data());
        DWORD mask = t.Bpp() == 32 ? 0x00FFFFFF : 0xFFFFFFFF;  // drawing leaves alpha 0
        // Inverting mixes would set the top byte: R2_NOT on 0x00FFFFFF gives 0xFF000000, which the
        // mask brings to 0.
        for (DWORD& v : buf)
            v = Rop2(rop2, native, v) & mask;
    }
    t.WriteRow(x0, y, n, buf.data());
}

void PenSpan(CDeviceContext* dc, LONG y, LONG x0, LONG x1, DWORD native)
{
    CSurface& t = *dc->Target();
    ForEachClipRect(dc, RECT{x0, y, x1, y + 1}, [&](const RECT& part) {
        Rop2Span(t, part.top, part.left, part.right, native, dc->m_state.rop2);
    });
}

void PenPixel(CDeviceContext* dc, LONG x, LONG y, DWORD native)
{
    if (!dc->Clip().Contains(x, y))
        return;
    CSurface& t = *dc->Target();
    DWORD d = t.GetNative(x, y);
    DWORD mask = t.Bpp() == 32 ? 0x00FFFFFF : 0xFFFFFFFF;  // drawing leaves alpha 0
    // The mask binds to the Rop2 branch only; a copied pen value is written exactly as passed in.
    t.SetNative(x, y, dc->m_state.rop2 == R2_COPYPEN ? native : Rop2(dc->m_state.rop2, native, d) & mask);
}

void BrushRow(CDeviceContext* dc, const CBrushObject* brush, int x, int y, int n, DWORD* out, BYTE* opaque)
{
    CSurface& t = *dc->Target();
    const CDCState& s = dc->m_state;
    if (opaque != nullptr)
        std::memset(opaque, 1, size_t(n));
    // The brush origin is relative to the DC, so m_origin is added to compare it with target
    // pixels.
    int ox = s.brushOrg.x + dc->m_origin.x, oy = s.brushOrg.y + dc->m_origin.y;
    if (brush->m_style == BS_HATCHED) {
        // One table row serves the whole call because y is fixed. The clamp keeps an odd hatch
        // number inside the table, and a y one above the origin picks row 7.
        BYTE bits = kHatch[std::clamp(brush->m_hatch, 0, 5)][Mod(y - oy, 8)];
        DWORD fore = t.NativeFromColor(brush->m_color), back = t.NativeFromColor(s.bkColor);
        for (int i = 0; i < n; ++i) {
            bool on = (bits >> (7 - Mod(x + i - ox, 8))) & 1;
            out[i] = on ? fore : back;
            if (opaque != nullptr && !on && s.bkMode == TRANSPARENT)
                opaque[i] = 0;
        }
        return;
    }
    if (brush->m_style == BS_PATTERN && brush->m_pattern) {
        const CSurface& p = *brush->m_pattern;
        int py = Mod(y - oy, p.Height());
        bool mono = p.Bpp() == 1;
        // A monochrome pattern takes the DC's colours: 0 text colour, 1 background colour.
        DWORD zero = t.NativeFromColor(s.textColor), one = t.NativeFromColor(s.bkColor);
        for (int i = 0; i < n; ++i) {
            DWORD v = p.GetNative(Mod(x + i - ox, p.Width()), py);
            // Pattern and target may store pixels differently, so coloured patterns are converted
            // through COLORREF.
            out[i] = mono ? (v ? one : zero) : t.NativeFromColor(p.ColorFromNative(v));
        }
        return;
    }
    // Also reached by a pattern brush that has no pattern surface; it paints with its plain
    // colour.
    std::fill(out, out + n, t.NativeFromColor(BrushColor(dc, brush)));
}

namespace {

void BrushPart(CDeviceContext* dc, CBrushObject* brush, const RECT& part)
{
    CSurface& t = *dc->Target();
    int rop2 = dc->m_state.rop2;
    if (brush->m_style == BS_SOLID) {
        DWORD native = t.NativeFromColor(BrushColor(dc, brush));
        for (LONG y = part.top; y < part.bottom; ++y)
            Rop2Span(t, y, part.left, part.right, native, rop2);
        return;
    }
    int n = part.right - part.left;
    std::vector<DWORD> pat(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
    std::vector<BYTE> opaque(static_cast<size_t>(n));
    for (LONG y = part.top; y < part.bottom; ++y) {
        BrushRow(dc, brush, part.left, y, n, pat.data(), opaque.data());
        // Target pixels are read first so that those marked transparent are written back
        // unchanged.
        t.ReadRow(part.left, y, n, dst.data());
        for (int i = 0; i < n; ++i) {
            if (opaque[size_t(i)])
                dst[size_t(i)] = rop2 == R2_COPYPEN ? pat[size_t(i)] : Rop2(rop2, pat[size_t(i)], dst[size_t(i)]);
        }
        t.WriteRow(part.left, y, n, dst.data());
    }
}

}  // namespace

void BrushRect(CDeviceContext* dc, const RECT& targetRect, CBrushObject* brush)
{
    if (brush == nullptr || brush->m_style == BS_NULL)
        return;
    ForEachClipRect(dc, targetRect, [&](const RECT& part) { BrushPart(dc, brush, part); });
}

// Rectangles of a region do not overlap, so an inverting rop2 touches each pixel once.
void BrushRegion(CDeviceContext* dc, const CRegion& targetRegion, CBrushObject* brush)
{
    for (const RECT& r : targetRegion.Rects())
        BrushRect(dc, r, brush);
}

}  // namespace Paint
