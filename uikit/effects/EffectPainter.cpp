/*
 * Does the pixel arithmetic and the plain drawing of the effect painter: blending, gradients,
 * background fills, tiling, frames and lines. The blends copy source and target into 32-bit work
 * bitmaps, mix them pixel by pixel and write the target back once. FillEffect chooses between
 * GradientFill, the texture canvas and a solid brush. Failures are not reported: a call that
 * cannot get its bitmap, pen or brush just returns, and a gradient may then be partly drawn.
 */
#include "uikit/effects/EffectPainter.h"

#include "uikit/effects/WorkBitmap.h"

#include <algorithm>

namespace {

DWORD Channel(DWORD pixel, int shift) { return (pixel >> shift) & 0xFF; }
// Nothing is masked here, so each channel must already be 0..255; a larger one would spill into
// its neighbour.
DWORD Pack(DWORD r, DWORD g, DWORD b) { return (r << 16) | (g << 8) | b; }

int PenStyleOf(int style)
{
    switch (style) {
    case PEN_DASH: return PS_DASH;
    case PEN_DOT: return PS_DOT;
    case PEN_DASHDOT: return PS_DASHDOT;
    case PEN_DASHDOTDOT: return PS_DASHDOTDOT;
    // PEN_DOUBLE lands here as well; DrawFrame and DrawLine make it by drawing twice.
    default: return PS_SOLID;
    }
}

// Draws a polyline with a pen made for it, then frees the pen.
void PenLine(HDC dc, const POINT* points, int count, int style, int width, COLORREF color)
{
    HPEN pen = CreatePen(PenStyleOf(style), width, color);
    if (pen == nullptr)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i)
        LineTo(dc, points[i].x, points[i].y);
    // GDI does not delete a pen that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

CEffectPainter::CEffectPainter() = default;
CEffectPainter::~CEffectPainter() = default;

DWORD CEffectPainter::GrayPixel(DWORD pixel)
{
    // The sum is truncated: pure red gives 0.299 * 255 = 76.245, so 76.
    DWORD v = DWORD(0.299 * Channel(pixel, 16) + 0.587 * Channel(pixel, 8) + 0.114 * Channel(pixel, 0));
    return Pack(v, v, v);
}

DWORD CEffectPainter::GrayPixelRgb(COLORREF color)
{
    // Unlike GrayPixel this takes COLORREF byte order and returns a bare level of 0..255, not a
    // packed pixel.
    return DWORD(0.299 * GetRValue(color) + 0.587 * GetGValue(color) + 0.114 * GetBValue(color));
}

DWORD CEffectPainter::InvertPixel(DWORD pixel)
{
    return Pack(255 - Channel(pixel, 16), 255 - Channel(pixel, 8), 255 - Channel(pixel, 0));
}

DWORD CEffectPainter::DarkenPixel(DWORD pixel, double factor)
{
    // A shadow factor of 1.0 returns here with the colour unchanged, as does a factor out of
    // range.
    if (factor < 0.0 || factor >= 1.0)
        return pixel & 0x00FFFFFF;
    auto f = [factor](DWORD c) { return DWORD(c * factor); };
    return Pack(f(Channel(pixel, 16)), f(Channel(pixel, 8)), f(Channel(pixel, 0)));
}

DWORD CEffectPainter::LightenPixel(DWORD pixel, double factor)
{
    if (factor <= 0.0 || factor > 1.0)
        return pixel & 0x00FFFFFF;
    // The cap is needed because Pack does not mask: with 0.25, 100 becomes 125, while 220 would
    // reach 275 and stops at 255. Black stays black.
    auto f = [factor](DWORD c) { return std::min<DWORD>(DWORD(c * (1.0 + factor)), 255); };
    return Pack(f(Channel(pixel, 16)), f(Channel(pixel, 8)), f(Channel(pixel, 0)));
}

DWORD CEffectPainter::MixPixels(DWORD a, double wa, DWORD b, double wb)
{
    // The weights are meant to add up to 1; a larger sum wraps within its channel instead of
    // spilling over.
    auto mix = [&](int shift) { return DWORD(Channel(a, shift) * wa + Channel(b, shift) * wb) & 0xFF; };
    return Pack(mix(16), mix(8), mix(0));
}

void CEffectPainter::GetIconSize(HICON icon, SIZE* out)
{
    if (out == nullptr)
        return;
    *out = SIZE{0, 0};
    // The icon's own bitmap size: twice the hot spot would lose a pixel of an odd-sized icon.
    if (icon == nullptr || !GdiIconSize(icon, out))
        *out = SIZE{0, 0};
}

void CEffectPainter::GetBitmapSize(HBITMAP bitmap, SIZE* out)
{
    if (out == nullptr)
        return;
    *out = SIZE{0, 0};
    BITMAP bm{};
    if (bitmap != nullptr && GetObject(bitmap, sizeof(bm), &bm) != 0)
        *out = SIZE{bm.bmWidth, bm.bmHeight};
}

void CEffectPainter::AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int percent)
{
    if (w <= 0 || h <= 0)
        return;
    if (percent >= 100) {
        BitBlt(dest, x, y, w, h, src, sx, sy, SRCCOPY);
        return;
    }
    CWorkBitmap a(w, h), b(w, h);
    if (!a.Ok() || !b.Ok())
        return;
    BitBlt(a.DC(), 0, 0, w, h, src, sx, sy, SRCCOPY);
    BitBlt(b.DC(), 0, 0, w, h, dest, x, y, SRCCOPY);
    // At 25 percent a source of 200 over a target of 100 gives 50 + 75 = 125. A negative percent
    // counts as 0.
    double p = std::max(percent, 0) * 0.01;
    for (int i = 0; i < a.Count(); ++i)
        b.Pixels()[i] = MixPixels(a.Pixels()[i], p, b.Pixels()[i], 1.0 - p);
    BitBlt(dest, x, y, w, h, b.DC(), 0, 0, SRCCOPY);
}

void CEffectPainter::AlphaBlendPerPixel(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    CWorkBitmap a(w, h), b(w, h);
    if (!a.Ok() || !b.Ok())
        return;
    BitBlt(a.DC(), 0, 0, w, h, src, sx, sy, SRCCOPY);
    BitBlt(b.DC(), 0, 0, w, h, dest, x, y, SRCCOPY);
    for (int i = 0; i < a.Count(); ++i) {
        // The colour is weighted by alpha here, so the source must not be premultiplied. Alpha 0
        // keeps the target colour, 255 takes the source's.
        double p = Channel(a.Pixels()[i], 24) / 255.0;
        b.Pixels()[i] = MixPixels(a.Pixels()[i], p, b.Pixels()[i], 1.0 - p);
    }
    BitBlt(dest, x, y, w, h, b.DC(), 0, 0, SRCCOPY);
}

void CEffectPainter::GradientFill(HDC dc, const RECT* rect, COLORREF from, COLORREF to, BOOL horizontal)
{
    if (rect == nullptr)
        return;
    int extent = horizontal ? rect->right - rect->left : rect->bottom - rect->top;
    // i stops at 63, so the last band falls just short of the end colour: from 0 to 255 it is 63 *
    // 255 / 64 = 251.
    auto band = [](int f, int t, int i) { return BYTE(((f * 64 + i * (t - f)) >> 6) & 255); };
    for (int i = 0; i < 64; ++i) {
        // Each band ends where the next begins, so rounding leaves no gaps. Below 64 pixels some
        // bands are empty and are skipped.
        int start = (i * extent) >> 6;
        int end = ((i + 1) * extent) >> 6;
        if (end - start <= 0)
            continue;
        RECT r = *rect;
        if (horizontal) {
            r.left = rect->left + start;
            r.right = rect->left + end;
        } else {
            r.top = rect->top + start;
            r.bottom = rect->top + end;
        }
        COLORREF c = RGB(band(GetRValue(from), GetRValue(to), i), band(GetGValue(from), GetGValue(to), i),
                         band(GetBValue(from), GetBValue(to), i));
        HBRUSH brush = CreateSolidBrush(c);
        if (brush == nullptr)
            return;
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
}

void CEffectPainter::FillEffect(HDC dc, int type, const RECT* rect, COLORREF c1, COLORREF c2, COLORREF c3,
                                int granularity, int tint)
{
    if (rect == nullptr)
        return;
    RECT a = *rect, b = *rect;
    int midX = rect->left + (rect->right - rect->left) / 2;
    int midY = rect->top + (rect->bottom - rect->top) / 2;
    // Both halves share the middle edge. The second gets the extra pixel of an odd extent: 7
    // splits into 3 and 4.
    a.right = b.left = midX;
    RECT top = *rect, bottom = *rect;
    top.bottom = bottom.top = midY;
    // The two-colour gradients run between c1 and c3 and ignore c2.
    switch (type) {
    case FILL_HGRADIENT: GradientFill(dc, rect, c1, c3, TRUE); return;
    case FILL_VGRADIENT: GradientFill(dc, rect, c1, c3, FALSE); return;
    case FILL_HCGRADIENT: GradientFill(dc, &a, c1, c3, TRUE); GradientFill(dc, &b, c3, c1, TRUE); return;
    case FILL_VCGRADIENT: GradientFill(dc, &top, c1, c3, FALSE); GradientFill(dc, &bottom, c3, c1, FALSE); return;
    case FILL_3HGRADIENT: GradientFill(dc, &a, c1, c2, TRUE); GradientFill(dc, &b, c2, c3, TRUE); return;
    case FILL_3VGRADIENT: GradientFill(dc, &top, c1, c2, FALSE); GradientFill(dc, &bottom, c2, c3, FALSE); return;
    default: break;
    }
    if (type >= FILL_NOISE && type <= FILL_METAL) {
        FillTexture(*rect, type, granularity, tint, c1, c2, c3);
        m_texture.Draw(dc, rect->left, rect->top);
        return;
    }
    // FILL_SOLID and unknown types end up here, filled with c1.
    HBRUSH brush = CreateSolidBrush(c1);
    if (brush == nullptr)
        return;
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

void CEffectPainter::TileBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int tileW, int tileH)
{
    if (w <= 0 || h <= 0 || tileW <= 0 || tileH <= 0)
        return;
    for (int cx = 0; cx < w; cx += tileW) {
        // The last column and row are cut to fit: a width of 50 with tiles of 20 gives 20, 20 and
        // 10.
        int cw = std::min(tileW, w - cx);
        for (int cy = 0; cy < h; cy += tileH)
            BitBlt(dest, x + cx, y + cy, cw, std::min(tileH, h - cy), src, sx, sy, SRCCOPY);
    }
}

void CEffectPainter::DrawFrame(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, int style,
                               int width)
{
    if (rect == nullptr || style == PEN_NONE || width < 1)
        return;
    // GDI centres a wide pen on its path, so the path moves in by half the width.
    int half = width / 2;
    int x1 = rect->left + half, y1 = rect->top + half, x2 = rect->right - half, y2 = rect->bottom - half;
    auto frame = [&](int inset) {
        POINT first[3] = {{x1 + inset, y2 - inset}, {x1 + inset, y1 + inset}, {x2 - inset, y1 + inset}};
        POINT second[3] = {{x2 - inset, y1 + inset}, {x2 - inset, y2 - inset}, {x1 + inset, y2 - inset}};
        PenLine(dc, first, 3, style, width, topLeft);
        PenLine(dc, second, 3, style, width, bottomRight);
    };
    frame(0);
    // Moving in by twice the width leaves a gap of one width between the two frames.
    if (style == PEN_DOUBLE)
        frame(2 * width);
}

void CEffectPainter::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width)
{
    if (style == PEN_NONE || width < 1)
        return;
    POINT line[2] = {{x1, y1}, {x2, y2}};
    PenLine(dc, line, 2, style, width, color);
    if (style != PEN_DOUBLE)
        return;
    // A horizontal line gets its twin below, a vertical one to the right, and a slanted one is
    // shifted both ways.
    int dy = x1 != x2 ? 2 * width : 0;
    int dx = y1 != y2 ? 2 * width : 0;
    POINT second[2] = {{x1 + dx, y1 + dy}, {x2 + dx, y2 + dy}};
    PenLine(dc, second, 2, style, width, color);
}
