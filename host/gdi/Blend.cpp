// Colour-keyed and alpha blits and rectangle gradients. The 16 and 32 bpp loops are kept plain
// so the compiler can vectorise them.
#include "host/gdi/Blit.h"
#include "host/gdi/BlendRows.h"
#include "host/gdi/Paint.h"
#include "host/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Combines source pixels with what a device context already shows, and paints colour ramps. The
// two blits share one path: Prepare checks the call and fills a CMapping, which must succeed
// before ForEachRow reads it; ForEachRow then clips, scales and hands over one row at a time. Each
// row goes to an in-place loop when the pixel formats allow it. Otherwise it is read into scratch
// buffers, converted, combined and written back. Gradients skip the mapping and paint one-pixel
// bands through the same clip walk.
struct CMapping {
    CDeviceContext* dst;
    const CSurface* src;
    RECT d;  // target pixels
    RECT s;  // source pixels
    bool srcMono;
    COLORREF srcBk;
};

// Sets up source and destination rectangles; false when the call is invalid.
bool Prepare(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
             bool requireInside, CMapping& m)
{
    // Negative sizes are refused, so no mirroring reaches the row code. A zero size passes:
    // ForEachRow then visits nothing and the blit still returns TRUE.
    CDeviceContext* d = DCOf(dest);
    CDeviceContext* s = DCOf(src);
    if (d == nullptr || s == nullptr || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return false;
    m.dst = d;
    m.src = s->Target();
    m.srcMono = IsMonoDdb(s);
    m.srcBk = s->m_state.bkColor;
    m.d = RECT{d->SurfaceX(x), d->SurfaceY(y), d->SurfaceX(x) + width, d->SurfaceY(y) + height};
    // Only the origin goes through the device context's mapping; the size is added in pixels, so
    // both rectangles are half-open and exactly as large as the caller asked.
    m.s = RECT{s->SurfaceX(srcX), s->SurfaceY(srcY), s->SurfaceX(srcX) + srcWidth, s->SurfaceY(srcY) + srcHeight};
    RECT bounds{0, 0, m.src->Width(), m.src->Height()};
    RECT inside = RectIntersect(m.s, bounds);
    // AlphaBlend demands a source wholly inside its surface, while TransparentBlt accepts an
    // overhang that the row code handles. An empty source is exempt because it reads no pixels.
    if (requireInside && !RectEmpty(m.s) &&
        (inside.left != m.s.left || inside.top != m.s.top || inside.right != m.s.right || inside.bottom != m.s.bottom))
        return false;
    return true;
}

// Calls row(destY, destX0, n, srcY, xmap or null when contiguous from srcX0, srcX0) per clipped row.
template <class RowFn>
void ForEachRow(const CMapping& m, RowFn&& row)
{
    LONG dw = m.d.right - m.d.left, dh = m.d.bottom - m.d.top;
    LONG sw = m.s.right - m.s.left, sh = m.s.bottom - m.s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Equal sizes need no column map. The null xmap this produces is what lets the callers use
    // their contiguous row loops.
    bool straight = dw == sw && dh == sh;
    std::vector<LONG> xmap;
    Paint::ForEachClipRect(m.dst, m.d, [&](const RECT& part) {
        LONG n = part.right - part.left;
        if (!straight) {
            xmap.resize(size_t(n));
            // Offsets count from the whole target's left edge, not the clip piece's, so a picture
            // split by clipping keeps one scaling. Two source columns over four target pixels give
            // 0, 0, 1, 1; four over two give 0, 2. The 64-bit product prevents overflow before the
            // division.
            for (LONG i = 0; i < n; ++i)
                xmap[size_t(i)] = m.s.left + LONG((long long)(part.left - m.d.left + i) * sw / dw);
        }
        for (LONG y = part.top; y < part.bottom; ++y) {
            LONG sy = m.s.top + LONG((long long)(y - m.d.top) * sh / dh);
            LONG sx0 = m.s.left + (part.left - m.d.left);
            // The in-place loops take row addresses directly, so a row outside the source must be
            // dropped here.
            if (sy < 0 || sy >= m.src->Height())
                continue;
            // Columns falling outside the source are left alone.
            LONG lo = 0, hi = n;
            // With sx0 = -3, n = 10 and a source 5 wide, lo is 3 and hi is 8: five pixels are
            // drawn, starting at source column 0. If nothing overlaps, lo reaches hi and the row
            // is skipped.
            if (straight) {
                lo = std::max<LONG>(0, -sx0);
                hi = std::min<LONG>(n, m.src->Width() - sx0);
            }
            if (lo < hi)
                row(y, part.left + lo, hi - lo, sy, straight ? nullptr : xmap.data() + lo, sx0 + lo);
        }
    });
}

void ReadSource(const CMapping& m, LONG sy, const LONG* xmap, LONG sx0, LONG n, DWORD* out)
{
    if (xmap == nullptr) {
        m.src->ReadRow(sx0, sy, n, out);
        return;
    }
    for (LONG i = 0; i < n; ++i) {
        // Scaled rows are not trimmed by ForEachRow, so the clamp keeps the read in range: a
        // mapped column of -2 reads column 0.
        LONG sx = std::clamp<LONG>(xmap[i], 0, m.src->Width() - 1);
        out[i] = m.src->GetNative(sx, sy);
    }
}

// The fourth byte is ignored in the comparison but copied with the pixel. With key 0xFF00FF, a
// source of 0x80FF00FF leaves the target alone. The key itself must have a zero top byte or
// nothing would match.
void KeyRow32(DWORD* d, const DWORD* s, LONG n, DWORD key)
{
    for (LONG i = 0; i < n; ++i)
        d[i] = (s[i] & 0xFFFFFF) == key ? d[i] : s[i];
}

// All 16 bits take part in the comparison, so the key must be in the same native format as the
// row.
void KeyRow16(WORD* d, const WORD* s, LONG n, WORD key)
{
    for (LONG i = 0; i < n; ++i)
        d[i] = s[i] == key ? d[i] : s[i];
}

}  // namespace

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT keyColor)
{
    CMapping m{};
    if (!Prepare(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, false, m))
        return FALSE;
    CSurface& t = *m.dst->Target();
    const CDCState& st = m.dst->m_state;
    bool dstMono = IsMonoDdb(m.dst);
    // Monochrome bitmaps are excluded even when formats agree, because their pixels stand for text
    // and background colours and have to go through ConvertNative.
    bool same = m.src->SameFormat(t) && !m.srcMono && !dstMono;
    // The key is expressed in the source's format, since pixels are tested before conversion; two
    // source colours may become one in a narrower target.
    DWORD key = m.src->NativeFromColor(keyColor);
    std::vector<DWORD> raw, conv, out;
    ForEachRow(m, [&](LONG dy, LONG dx, LONG n, LONG sy, const LONG* xmap, LONG sx0) {
        if (same && xmap == nullptr && t.Bpp() == 32) {
            KeyRow32(reinterpret_cast<DWORD*>(t.Row(dy)) + dx, reinterpret_cast<const DWORD*>(m.src->Row(sy)) + sx0, n, key);
            return;
        }
        if (same && xmap == nullptr && t.Bpp() == 16) {
            KeyRow16(reinterpret_cast<WORD*>(t.Row(dy)) + dx, reinterpret_cast<const WORD*>(m.src->Row(sy)) + sx0, n,
                     WORD(key));
            return;
        }
        // The buffers live outside the lambda so their storage is reused from row to row.
        raw.resize(size_t(n));
        conv.resize(size_t(n));
        out.resize(size_t(n));
        ReadSource(m, sy, xmap, sx0, n, raw.data());
        ConvertNative(*m.src, m.srcMono, m.srcBk, t, dstMono, st.textColor, st.bkColor, raw.data(), conv.data(), int(n));
        // The whole span is written back below, so it must first hold the target's pixels for the
        // keyed positions to survive.
        t.ReadRow(dx, dy, int(n), out.data());
        DWORD mask = m.src->Bpp() == 32 ? 0xFFFFFF : 0xFFFFFFFF;
        for (LONG i = 0; i < n; ++i)
            if ((raw[size_t(i)] & mask) != key)
                out[size_t(i)] = conv[size_t(i)];
        t.WriteRow(dx, dy, int(n), out.data());
    });
    return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend)
{
    CMapping m{};
    // The operation is tested first, so m is filled only for a supported blend.
    if (blend.BlendOp != AC_SRC_OVER ||
        !Prepare(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, true, m))
        return FALSE;
    CSurface& t = *m.dst->Target();
    DWORD c = blend.SourceConstantAlpha;
    // Per-pixel alpha needs a 32-bit source. With other depths the flag has no effect and the
    // constant alpha alone decides the mix.
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && m.src->Bpp() == 32;
    bool t565 = t.Bpp() == 16 && !t.Is555();
    std::vector<DWORD> srow, drow;
    ForEachRow(m, [&](LONG dy, LONG dx, LONG n, LONG sy, const LONG* xmap, LONG sx0) {
        // The 565 constant blend works on the packed channels directly, so both surfaces must
        // share the format; this loop truncates its divisions where the 32-bit one rounds.
        if (!perPixel && xmap == nullptr && t565 && m.src->SameFormat(t)) {
            BlendRowConst565(reinterpret_cast<WORD*>(t.Row(dy)) + dx, reinterpret_cast<const WORD*>(m.src->Row(sy)) + sx0,
                             n, c);
            return;
        }
        if (perPixel && xmap == nullptr && t565) {
            BlendRowAlpha32To565(reinterpret_cast<WORD*>(t.Row(dy)) + dx,
                                 reinterpret_cast<const DWORD*>(m.src->Row(sy)) + sx0, n, c);
            return;
        }
        // Both loops also blend the fourth byte. At c = 128, a constant blend of 200 over 100
        // gives 38300 / 255, rounded to 150. Per-pixel, a premultiplied 100 with alpha 128 over
        // 200 gives 50 + 200 x 191 / 255 = 200.
        if (xmap == nullptr && t.Bpp() == 32 && m.src->Bpp() == 32) {
            DWORD* d = reinterpret_cast<DWORD*>(t.Row(dy)) + dx;
            const DWORD* s = reinterpret_cast<const DWORD*>(m.src->Row(sy)) + sx0;
            perPixel ? BlendRowAlpha32(d, s, n, c) : BlendRowConst32(d, s, n, c);
            return;
        }
        // Any other pair: both rows as 0xAARRGGBB, blended, converted back.
        srow.resize(size_t(n));
        drow.resize(size_t(n));
        ReadSource(m, sy, xmap, sx0, n, srow.data());
        t.ReadRow(dx, dy, int(n), drow.data());
        for (LONG i = 0; i < n; ++i) {
            // The trip through COLORREF carries colour only, so the top byte is saved from the
            // native pixel first; formats without one contribute 0.
            DWORD a = m.src->Bpp() == 32 ? srow[size_t(i)] & 0xFF000000 : 0;
            srow[size_t(i)] = a | XrgbFromColor(m.src->ColorFromNative(srow[size_t(i)]));
            DWORD da = t.Bpp() == 32 ? drow[size_t(i)] & 0xFF000000 : 0;
            drow[size_t(i)] = da | XrgbFromColor(t.ColorFromNative(drow[size_t(i)]));
        }
        perPixel ? BlendRowAlpha32(drow.data(), srow.data(), n, c) : BlendRowConst32(drow.data(), srow.data(), n, c);
        for (LONG i = 0; i < n; ++i) {
            DWORD v = drow[size_t(i)];
            // A 32-bit target keeps the blended top byte; other depths drop it before conversion.
            drow[size_t(i)] = t.Bpp() == 32 ? v : t.NativeFromColor(ColorFromXrgb(v & 0xFFFFFF));
        }
        t.WriteRow(dx, dy, int(n), drow.data());
    });
    return TRUE;
}

BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr || vertices == nullptr || mesh == nullptr ||
        (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const GRADIENT_RECT* rects = static_cast<const GRADIENT_RECT*>(mesh);
    CSurface& t = *dc->Target();
    for (ULONG k = 0; k < meshCount; ++k) {
        // Indices are checked as each rectangle is reached, so a bad one returns FALSE with the
        // earlier rectangles already painted.
        if (rects[k].UpperLeft >= vertexCount || rects[k].LowerRight >= vertexCount)
            return FALSE;
        TRIVERTEX a = vertices[rects[k].UpperLeft], b = vertices[rects[k].LowerRight];
        // Only the coordinates are exchanged, on local copies: the UpperLeft vertex's colour stays
        // at the left or top edge even when the corners arrive reversed.
        if (a.x > b.x)
            std::swap(a.x, b.x);
        if (a.y > b.y)
            std::swap(a.y, b.y);
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        LONG span = horizontal ? b.x - a.x : b.y - a.y;
        // A zero span runs no iterations, which also keeps the division in lerp from seeing zero.
        for (LONG i = 0; i < span; ++i) {
            // Channels are 16-bit and the high byte is kept. From 0 to 0xFF00 over four pixels
            // gives 63 at i = 1, 127 at 2 and 191 at 3, so the end colour itself is not reached.
            // The signed 64-bit product lets a channel fall as well as rise.
            auto lerp = [&](COLOR16 from, COLOR16 to) { return BYTE((from + (long long)(to - from) * i / span) >> 8); };
            COLORREF color = RGB(lerp(a.Red, b.Red), lerp(a.Green, b.Green), lerp(a.Blue, b.Blue));
            // Each band is one unit thick along the ramp and half-open across it, so the right and
            // bottom edges are left unpainted.
            RECT band = horizontal ? RECT{a.x + i, a.y, a.x + i + 1, b.y} : RECT{a.x, a.y + i, b.x, a.y + i + 1};
            DWORD native = t.NativeFromColor(color);
            Paint::ForEachClipRect(dc, dc->SurfaceRect(band), [&](const RECT& part) {
                for (LONG y = part.top; y < part.bottom; ++y)
                    Paint::Rop2Span(t, y, part.left, part.right, native, R2_COPYPEN);
            });
        }
    }
    return TRUE;
}
