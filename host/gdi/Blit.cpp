#include "host/gdi/Blit.h"

#include "host/gdi/Paint.h"
#include "host/gdi/UntouchedPages.h"
#include "host/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

bool IsMonoDdb(CDeviceContext* dc)
{
    CBitmapObject* b = dc->SelectedBitmap();
    if (dc->IsMemory() && b == nullptr)
        return true;
    return b != nullptr && !b->m_isDib && b->m_surface.Bpp() == 1;
}

CBlitSource SourceOf(CDeviceContext* src, int x, int y, int width, int height)
{
    CBlitSource s;
    s.surface = src->Target();
    s.monoDdb = IsMonoDdb(src);
    s.bkColor = src->m_state.bkColor;
    s.x = src->SurfaceX(x);
    s.y = src->SurfaceY(y);
    s.width = width;
    s.height = height;
    return s;
}

void ConvertNative(const CSurface& src, bool srcMono, COLORREF srcBk, const CSurface& dst, bool dstMono,
                   COLORREF dstText, COLORREF dstBk, const DWORD* in, DWORD* out, int n)
{
    if (srcMono && dstMono) {
        std::memcpy(out, in, size_t(n) * 4);
        return;
    }
    if (srcMono) {
        // Monochrome to colour: 1 takes the background colour, 0 the text colour.
        DWORD one = dst.NativeFromColor(dstBk), zero = dst.NativeFromColor(dstText);
        for (int i = 0; i < n; ++i)
            out[i] = in[i] ? one : zero;
        return;
    }
    if (dstMono) {
        // Colour to monochrome: pixels of the source's background colour become 1.
        DWORD key = src.NativeFromColor(srcBk);
        DWORD mask = src.Bpp() == 32 ? 0xFFFFFF : 0xFFFFFFFF;
        for (int i = 0; i < n; ++i)
            out[i] = (in[i] & mask) == key ? 1 : 0;
        return;
    }
    if (src.SameFormat(dst)) {
        std::memcpy(out, in, size_t(n) * 4);
        return;
    }
    if (dst.Bpp() == 32 && src.Bpp() == 16 && !src.Is555()) {
        for (int i = 0; i < n; ++i)
            out[i] = XrgbFrom565(in[i]);
        return;
    }
    if (dst.Bpp() == 16 && !dst.Is555() && (src.Bpp() == 32 || src.Bpp() == 24)) {
        for (int i = 0; i < n; ++i)
            out[i] = Rgb565FromXrgb(in[i]);
        return;
    }
    if ((dst.Bpp() == 32 && src.Bpp() == 24) || (dst.Bpp() == 24 && src.Bpp() == 32)) {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] & 0xFFFFFF;
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = dst.NativeFromColor(src.ColorFromNative(in[i]));
}

namespace {

struct CBlitJob {
    CDeviceContext* dc;
    CSurface* dst;
    bool dstMono;
    const CBlitSource* src;
    BYTE rop;
    // Destination rectangle (target pixels, normalised) and source rectangle (normalised).
    RECT d;
    RECT s;
    bool mirrorX, mirrorY;
    // The mirror comes from the source's negative extent (the destination's being positive).
    bool sourceMirrorX, sourceMirrorY;
};

// Source column/row for destination offset i of n, mapping onto m source pixels.
inline LONG MapCoord(LONG i, LONG n, LONG m, bool mirror)
{
    LONG j = LONG((long long)i * m / n);
    return mirror ? m - 1 - j : j;
}

bool StraightCopy(const CBlitJob& job)
{
    const CSurface& s = *job.src->surface;
    return job.rop == 0xCC && !job.mirrorX && !job.mirrorY && job.s.right - job.s.left == job.d.right - job.d.left &&
           job.s.bottom - job.s.top == job.d.bottom - job.d.top && s.Bpp() >= 8 && s.SameFormat(*job.dst) &&
           job.src->monoDdb == job.dstMono;
}

// Below this many bytes a copy is not worth asking the kernel which pages were never touched.
constexpr size_t kSparseCopyBytes = size_t(1) << 20;

// The lowest and the highest address of a rectangle of rows (either row order).
void RowSpan(const CSurface& surface, LONG x, LONG top, LONG rows, size_t n, const BYTE** low, const BYTE** high)
{
    const BYTE* first = surface.Row(top) + size_t(x) * size_t(surface.Bpp() / 8);
    const BYTE* last = surface.Row(top + rows - 1) + size_t(x) * size_t(surface.Bpp() / 8);
    *low = std::min(first, last);
    *high = std::max(first, last) + n;
}

// One row, page piece by page piece: where the source was never touched it holds zeros, which an
// untouched target piece already holds too.
void CopySparseRow(BYTE* d, const BYTE* s, size_t n, const CUntouchedPages& source, const CUntouchedPages& target)
{
    while (n > 0) {
        const size_t step = std::min({n, CUntouchedPages::ToPageEnd(s), CUntouchedPages::ToPageEnd(d)});
        if (!source.Untouched(s, step))
            std::memcpy(d, s, step);
        else if (!target.Untouched(d, step))
            std::memset(d, 0, step);
        d += step;
        s += step;
        n -= step;
    }
}

// A large copy between two surfaces of their own leaves the pages that would only receive zeros
// where they are: a canvas much larger than what is drawn on it stays mostly unmapped.
bool CopySparse(const CBlitJob& job, const RECT& part, LONG sx, LONG sy, size_t n)
{
    const CSurface& s = *job.src->surface;
    CSurface& d = *job.dst;
    const LONG rows = part.bottom - part.top;
    if (&s == &d || !s.OwnsStorage() || !d.OwnsStorage() || n * size_t(rows) < kSparseCopyBytes)
        return false;
    const BYTE *sourceLow, *sourceHigh, *targetLow, *targetHigh;
    RowSpan(s, sx, sy, rows, n, &sourceLow, &sourceHigh);
    RowSpan(d, part.left, part.top, rows, n, &targetLow, &targetHigh);
    const CUntouchedPages source(sourceLow, sourceHigh);
    const CUntouchedPages target(targetLow, targetHigh);
    const size_t bytesPerPixel = size_t(s.Bpp() / 8);
    for (LONG y = 0; y < rows; ++y) {
        CopySparseRow(d.Row(part.top + y) + size_t(part.left) * bytesPerPixel,
                      s.Row(sy + y) + size_t(sx) * bytesPerPixel, n, source, target);
    }
    return true;
}

void CopyPart(const CBlitJob& job, const RECT& part)
{
    const CSurface& s = *job.src->surface;
    int bytesPerPixel = s.Bpp() / 8;
    size_t n = size_t(part.right - part.left) * size_t(bytesPerPixel);
    LONG sx = job.s.left + (part.left - job.d.left), sy = job.s.top + (part.top - job.d.top);
    if (CopySparse(job, part, sx, sy, n))
        return;
    for (LONG y = part.top; y < part.bottom; ++y) {
        std::memmove(job.dst->Row(y) + size_t(part.left) * bytesPerPixel,
                     s.Row(sy + (y - part.top)) + size_t(sx) * bytesPerPixel, n);
    }
}

// Unstretched copies between RGB565 and 32 bits: the path a 16-bit picture takes to the screen.
bool ConvertingCopy(const CBlitJob& job)
{
    const CSurface& s = *job.src->surface;
    const CSurface& d = *job.dst;
    bool pair = (s.Bpp() == 16 && !s.Is555() && d.Bpp() == 32) || (s.Bpp() == 32 && d.Bpp() == 16 && !d.Is555());
    return pair && job.rop == 0xCC && !job.mirrorX && !job.mirrorY &&
           job.s.right - job.s.left == job.d.right - job.d.left && job.s.bottom - job.s.top == job.d.bottom - job.d.top;
}

void ConvertPart(const CBlitJob& job, const RECT& part)
{
    const CSurface& s = *job.src->surface;
    LONG n = part.right - part.left;
    LONG sx = job.s.left + (part.left - job.d.left), sy = job.s.top + (part.top - job.d.top);
    for (LONG y = part.top; y < part.bottom; ++y) {
        const BYTE* from = s.Row(sy + (y - part.top));
        BYTE* to = job.dst->Row(y);
        if (s.Bpp() == 16) {
            const WORD* in = reinterpret_cast<const WORD*>(from) + sx;
            DWORD* out = reinterpret_cast<DWORD*>(to) + part.left;
            for (LONG i = 0; i < n; ++i)
                out[i] = XrgbFrom565(in[i]);
        } else {
            const DWORD* in = reinterpret_cast<const DWORD*>(from) + sx;
            WORD* out = reinterpret_cast<WORD*>(to) + part.left;
            for (LONG i = 0; i < n; ++i)
                out[i] = Rgb565FromXrgb(in[i]);
        }
    }
}

// The source pixels [lo, hi) that destination offset i of n covers when m source pixels map onto
// n; at least one.
void SourceSpan(LONG i, LONG n, LONG m, bool mirror, LONG* lo, LONG* hi)
{
    LONG a = LONG((long long)i * m / n), b = LONG((long long)(i + 1) * m / n);
    if (b <= a)
        b = a + 1;
    *lo = mirror ? m - b : a;
    *hi = mirror ? m - a : b;
}

// The source pixels a shrinking blit joins for destination offset i of n. A destination one
// pixel across takes all but the last of its m source pixels in BLACKONWHITE, unless the source
// is read backwards (a negative source extent): then it joins them all.
void CombinedSpan(LONG i, LONG n, LONG m, bool mirror, bool backwards, bool useOr, LONG* lo, LONG* hi)
{
    if (n == 1 && m > 1 && !useOr && !backwards) {
        *lo = 0;
        *hi = m - 1;
        return;
    }
    SourceSpan(i, n, m, mirror, lo, hi);
}

// One destination row of a shrinking blit: every source pixel a destination pixel covers, joined
// by AND (black wins on white) or OR (white wins on black).
void CombinedRow(const CBlitJob& job, LONG x, LONG y, int n, bool useOr, DWORD* out)
{
    const CSurface& s = *job.src->surface;
    LONG dw = job.d.right - job.d.left, dh = job.d.bottom - job.d.top;
    LONG sw = job.s.right - job.s.left, sh = job.s.bottom - job.s.top;
    LONG y0 = 0, y1 = 0;
    CombinedSpan(y - job.d.top, dh, sh, job.mirrorY, job.sourceMirrorY, useOr, &y0, &y1);
    for (int i = 0; i < n; ++i) {
        LONG x0 = 0, x1 = 0;
        CombinedSpan(x - job.d.left + i, dw, sw, job.mirrorX, job.sourceMirrorX, useOr, &x0, &x1);
        DWORD v = useOr ? 0 : 0xFFFFFFFF;
        for (LONG sy = y0; sy < y1; ++sy) {
            for (LONG sx = x0; sx < x1; ++sx) {
                DWORD p = s.GetNative(job.s.left + sx, job.s.top + sy);
                v = useOr ? (v | p) : (v & p);
            }
        }
        out[i] = v;
    }
}

void BlitPart(const CBlitJob& job, const RECT& part)
{
    if (job.src != nullptr && StraightCopy(job)) {
        CopyPart(job, part);
        return;
    }
    if (job.src != nullptr && ConvertingCopy(job)) {
        ConvertPart(job, part);
        return;
    }
    const CDCState& st = job.dc->m_state;
    bool useS = job.src != nullptr && Paint::RopUsesSource(job.rop);
    bool useP = Paint::RopUsesPattern(job.rop);
    int n = part.right - part.left;
    std::vector<DWORD> raw(static_cast<size_t>(n)), src(static_cast<size_t>(n)), pat(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
    CBrushObject* brush = BrushOf(st.brush);
    LONG dw = job.d.right - job.d.left, dh = job.d.bottom - job.d.top;
    LONG sw = job.s.right - job.s.left, sh = job.s.bottom - job.s.top;
    std::vector<LONG> xmap;
    if (useS) {
        xmap.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            xmap[size_t(i)] = job.s.left + MapCoord(part.left - job.d.left + i, dw, sw, job.mirrorX);
    }
    bool contiguous = useS && !job.mirrorX && sw == dw;
    // Shrinking in BLACKONWHITE / WHITEONBLACK keeps the dropped pixels by AND / OR.
    int mode = st.stretchMode;
    bool combine = useS && (sw > dw || sh > dh) && (mode == BLACKONWHITE || mode == WHITEONBLACK);
    // The raster operation works on whole pixels: a 32-bit pixel's fourth byte goes through it too
    // (converted sources, brushes and colours bring 0 there).
    for (LONG y = part.top; y < part.bottom; ++y) {
        if (useS) {
            const CSurface& s = *job.src->surface;
            LONG sy = job.s.top + MapCoord(y - job.d.top, dh, sh, job.mirrorY);
            if (combine)
                CombinedRow(job, part.left, y, n, mode == WHITEONBLACK, raw.data());
            else if (contiguous)
                s.ReadRow(xmap[0], sy, n, raw.data());
            else
                for (int i = 0; i < n; ++i)
                    raw[size_t(i)] = s.GetNative(xmap[size_t(i)], sy);
            ConvertNative(s, job.src->monoDdb, job.src->bkColor, *job.dst, job.dstMono, st.textColor, st.bkColor,
                          raw.data(), src.data(), n);
        }
        if (useP) {
            if (brush != nullptr && brush->m_style != BS_NULL)
                Paint::BrushRow(job.dc, brush, part.left, y, n, pat.data(), nullptr);
            else
                std::fill(pat.begin(), pat.end(), 0);
        }
        if (Paint::RopUsesDest(job.rop))
            job.dst->ReadRow(part.left, y, n, dst.data());
        Paint::Rop3Row(job.rop, dst.data(), useS ? src.data() : nullptr, useP ? pat.data() : nullptr, n);
        job.dst->WriteRow(part.left, y, n, dst.data());
    }
}

// A negative size runs from the given pixel backwards: x = 3, width = -4 covers pixels 0 to 3.
RECT MirroredRect(LONG x, LONG y, LONG width, LONG height)
{
    LONG left = width < 0 ? x + width + 1 : x, top = height < 0 ? y + height + 1 : y;
    return RECT{left, top, left + (width < 0 ? -width : width), top + (height < 0 ? -height : height)};
}

// A source read backwards from its origin whose only pixel outside the bitmap is the origin
// itself, one past the bitmap's far edge. The system tests the origin against that edge rather
// than the pixel before it, finds nothing to cut and reads the source as it stands: the origin's
// destination pixel, at the other end, is the one left out.
bool OnlyTheOriginIsPastTheEdge(LONG cutLow, LONG cutHigh)
{
    return cutLow == 0 && cutHigh == 1;
}

// Cuts the source rectangle to the source surface, shrinking the destination in proportion.
bool ClipSource(CBlitJob& job)
{
    const CSurface& s = *job.src->surface;
    RECT bounds{0, 0, s.Width(), s.Height()};
    RECT cut = RectIntersect(job.s, bounds);
    if (RectEmpty(cut))
        return false;
    LONG sw = job.s.right - job.s.left, sh = job.s.bottom - job.s.top;
    LONG dw = job.d.right - job.d.left, dh = job.d.bottom - job.d.top;
    auto scale = [](LONG v, LONG num, LONG den) { return LONG((long long)v * num / den); };
    // Offsets of the cut within the source. The destination loses them on the same sides, and
    // what remains of the source fills the rest, reversed where either extent is negative.
    LONG l = cut.left - job.s.left, r = job.s.right - cut.right;
    LONG t = cut.top - job.s.top, b = job.s.bottom - cut.bottom;
    if (job.sourceMirrorX && OnlyTheOriginIsPastTheEdge(l, r))
        std::swap(l, r);
    if (job.sourceMirrorY && OnlyTheOriginIsPastTheEdge(t, b))
        std::swap(t, b);
    RECT d{job.d.left + scale(l, dw, sw), job.d.top + scale(t, dh, sh), job.d.right - scale(r, dw, sw),
           job.d.bottom - scale(b, dh, sh)};
    job.s = cut;
    job.d = d;
    return !RectEmpty(d);
}

}  // namespace

bool BlitToDC(CDeviceContext* dc, LONG x, LONG y, LONG width, LONG height, const CBlitSource* src, DWORD rop)
{
    // Sizes beyond any surface would overflow the rectangle arithmetic.
    constexpr LONG kMax = 1 << 24;
    if (width < -kMax || width > kMax || height < -kMax || height > kMax || x < -kMax || x > kMax || y < -kMax ||
        y > kMax)
        return false;
    if (src != nullptr && (src->width < -kMax || src->width > kMax || src->height < -kMax || src->height > kMax ||
                           src->x < -kMax || src->x > kMax || src->y < -kMax || src->y > kMax))
        return false;
    CBlitJob job{};
    job.dc = dc;
    job.dst = dc->Target();
    job.dstMono = IsMonoDdb(dc);
    job.rop = BYTE(rop >> 16);
    job.src = Paint::RopUsesSource(job.rop) ? src : nullptr;
    // Both extents negative along one axis is no mirror: the two rectangles are taken as running
    // forward from x + width (x = 1, width = -2 covers pixels -1 and 0).
    CBlitSource unmirrored;
    if (job.src != nullptr && ((width < 0 && src->width < 0) || (height < 0 && src->height < 0))) {
        unmirrored = *src;
        if (width < 0 && src->width < 0) {
            x += width;
            width = -width;
            unmirrored.x += unmirrored.width;
            unmirrored.width = -unmirrored.width;
        }
        if (height < 0 && src->height < 0) {
            y += height;
            height = -height;
            unmirrored.y += unmirrored.height;
            unmirrored.height = -unmirrored.height;
        }
        job.src = src = &unmirrored;
    }
    job.mirrorX = width < 0;
    job.mirrorY = height < 0;
    job.d = MirroredRect(x, y, width, height);
    if (job.src != nullptr) {
        if (job.src->surface == nullptr || job.src->surface->Empty())
            return false;
        job.sourceMirrorX = src->width < 0;
        job.sourceMirrorY = src->height < 0;
        job.mirrorX = job.mirrorX != job.sourceMirrorX;
        job.mirrorY = job.mirrorY != job.sourceMirrorY;
        job.s = MirroredRect(src->x, src->y, src->width, src->height);
        if (RectEmpty(job.s) || RectEmpty(job.d))
            return true;
        if (!ClipSource(job))
            return true;
    }
    if (RectEmpty(job.d))
        return true;
    // A blit within one surface whose areas overlap reads from a copy.
    std::unique_ptr<CSurface> copy;
    CBlitSource copySource;
    if (job.src != nullptr && job.src->surface == job.dst) {
        const CSurface& s = *job.src->surface;
        copy = std::make_unique<CSurface>();
        LONG w = job.s.right - job.s.left, h = job.s.bottom - job.s.top;
        copy->Allocate(w, h, s.Bpp(), s.Is555(), 4, false);
        copy->Colors() = s.Colors();
        std::vector<DWORD> row(static_cast<size_t>(w));
        for (LONG r = 0; r < h; ++r) {
            s.ReadRow(job.s.left, job.s.top + r, w, row.data());
            copy->WriteRow(0, r, w, row.data());
        }
        copySource = *job.src;
        copySource.surface = copy.get();
        job.src = &copySource;
        job.s = RECT{0, 0, w, h};
    }
    Paint::ForEachClipRect(dc, job.d, [&](const RECT& part) { BlitPart(job, part); });
    return true;
}

// ---- The calls ------------------------------------------------------------------------------

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    CDeviceContext* d = DCOf(dest);
    if (d == nullptr)
        return FALSE;
    BYTE code = BYTE(rop >> 16);
    CBlitSource source;
    if (Paint::RopUsesSource(code)) {
        CDeviceContext* s = DCOf(src);
        if (s == nullptr)
            return FALSE;
        source = SourceOf(s, srcX, srcY, srcWidth, srcHeight);
    }
    return BlitToDC(d, d->SurfaceX(x), d->SurfaceY(y), width, height, &source, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || Paint::RopUsesSource(BYTE(rop >> 16)))
        return FALSE;
    return BlitToDC(d, d->SurfaceX(x), d->SurfaceY(y), width, height, nullptr, rop) ? TRUE : FALSE;
}
