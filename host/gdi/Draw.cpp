// Lines, shapes, rectangle fills and pixels.
#include "host/gdi/Paint.h"
#include "host/gdi/Shapes.h"
#include "host/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Dash patterns of cosmetic pens, in pixels: on, off, on, off...
const int kDash[] = {18, 6};
const int kDot[] = {3, 3};
const int kDashDot[] = {9, 6, 3, 6};
const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
const int kAlternate[] = {1, 1};

// One dash pattern as alternating on and off lengths. A count of 0 stands for an unbroken line,
// which is also what styles without a pattern get.
struct CStyle {
    const int* steps = nullptr;
    int count = 0;
};

CStyle StyleOf(int style)
{
    switch (style) {
    case PS_DASH:
        return {kDash, 2};
    case PS_DOT:
        return {kDot, 2};
    case PS_DASHDOT:
        return {kDashDot, 4};
    case PS_DASHDOTDOT:
        return {kDashDotDot, 6};
    case PS_ALTERNATE:
        return {kAlternate, 2};
    default:
        return {};
    }
}

// On/off state of the pen style at step position pos along a line.
bool StyleOn(const CStyle& s, int pos)
{
    if (s.count == 0)
        return true;
    int period = 0;
    for (int i = 0; i < s.count; ++i)
        period += s.steps[i];
    // The position is reduced to one period and the steps are then taken off in turn. For kDashDot
    // the period is 24, so position 40 becomes 16, then 7, then 1, which lies in the third step:
    // even index, so on.
    int p = pos % period;
    for (int i = 0; i < s.count; ++i) {
        if (p < s.steps[i])
            return (i % 2) == 0;
        p -= s.steps[i];
    }
    return true;
}

// Walks the pixels from the first point towards the second and hands each to plot with a step
// number that starts at 0. Equal end points plot nothing. From (0, 0) to (3, 1) it plots (0, 0),
// (1, 0) and (2, 1).
template <class F>
void Bresenham(LONG x0, LONG y0, LONG x1, LONG y1, F&& plot)
{
    LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    int step = 0;
    // The last point is not drawn.
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0, step++);
        // Both tests use the error as it was before this step, so x and y can advance together for
        // a diagonal move.
        LONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Cuts a long line to the box (Liang-Barsky) so that only pixels near the clip are walked.
bool CutLine(const RECT& box, LONG& x0, LONG& y0, LONG& x1, LONG& y1)
{
    // The line is taken as start + t * (dx, dy), with t from 0 to 1. Each box edge narrows the
    // range t0 to t1. For a box of 0 to 100 both ways, the line (-100, 50) to (300, 50) keeps t
    // from 0.25 to 0.5, giving (0, 50) to (100, 50).
    double t0 = 0, t1 = 1, dx = double(x1) - x0, dy = double(y1) - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x0) - box.left, double(box.right) - x0, double(y0) - box.top, double(box.bottom) - y0};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so it is either wholly outside it or not limited by
        // it. The division below would fail here.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the line enters across this edge and raises t0; a positive one means
        // it leaves and lowers t1.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // All four results are computed before the arguments are overwritten, and a rejected line
    // leaves them untouched.
    LONG nx0 = LONG(std::lround(x0 + t0 * dx)), ny0 = LONG(std::lround(y0 + t0 * dy));
    LONG nx1 = LONG(std::lround(x0 + t1 * dx)), ny1 = LONG(std::lround(y0 + t1 * dy));
    x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    return true;
}

// Draws the line between target pixels with the selected pen.
void PenLine(CDeviceContext* dc, LONG x0, LONG y0, LONG x1, LONG y1)
{
    // Lines far longer than the surface are cut first; the pixels kept stay on the same line.
    constexpr long long kLong = 1 << 15;
    // The differences are taken in 64 bits because two LONG coordinates can lie further apart than
    // a LONG holds. Cutting also bounds the number of steps and the size of the error term in
    // Bresenham.
    if (std::llabs((long long)x1 - x0) > kLong || std::llabs((long long)y1 - y0) > kLong) {
        RECT box = dc->Clip().Bounds();
        // The margin puts newly cut ends outside the clip bounds, so the undrawn last point of a
        // cut line does not show as a gap.
        LONG margin = 64;
        box = RECT{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
        if (!CutLine(box, x0, y0, x1, y1))
            return;
    }
    CPenObject* pen = PenOf(dc->m_state.pen);
    if (pen == nullptr || pen->m_style == PS_NULL)
        return;
    CSurface& t = *dc->Target();
    DWORD fore = t.NativeFromColor(Paint::PenColor(dc, pen));
    DWORD back = t.NativeFromColor(dc->m_state.bkColor);
    bool opaqueGaps = dc->m_state.bkMode == OPAQUE;
    int width = pen->m_width;
    // Dash patterns apply only to pens one pixel wide; wider pens draw unbroken.
    CStyle style = width == 1 ? StyleOf(pen->m_style) : CStyle{};
    Bresenham(x0, y0, x1, y1, [&](LONG x, LONG y, int step) {
        bool on = StyleOn(style, step);
        if (!on && !opaqueGaps)
            return;
        DWORD c = on ? fore : back;
        if (width == 1) {
            Paint::PenPixel(dc, x, y, c);
            return;
        }
        // A wide pen stamps a width by width square at every step. Width 3 at y = 10 covers rows 9
        // to 11, and width 4 covers rows 8 to 11, the extra row going above.
        LONG half = width / 2;
        for (LONG r = y - half; r < y - half + width; ++r)
            Paint::PenSpan(dc, r, x - half, x - half + width, c);
    });
}

void PenRegion(CDeviceContext* dc, const CRegion& region)
{
    CPenObject* pen = PenOf(dc->m_state.pen);
    if (pen == nullptr || pen->m_style == PS_NULL)
        return;
    DWORD native = dc->Target()->NativeFromColor(Paint::PenColor(dc, pen));
    for (const RECT& r : region.Rects())
        for (LONG y = r.top; y < r.bottom; ++y)
            Paint::PenSpan(dc, y, r.left, r.right, native);
}

// Returns 0 when nothing is to be drawn, which OutlineShape uses as its sign that there is no
// ring.
int PenWidth(CDeviceContext* dc)
{
    CPenObject* pen = PenOf(dc->m_state.pen);
    return pen == nullptr || pen->m_style == PS_NULL ? 0 : pen->m_width;
}

RECT Shrink(const RECT& r, LONG by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

HBRUSH ResolveBrush(HBRUSH brush)
{
    // Small values name a system colour plus one, as window classes do.
    UINT_PTR value = reinterpret_cast<UINT_PTR>(brush);
    // The value 6, which is COLOR_WINDOW + 1, becomes colour index 5. Null is outside the range
    // and is passed on unchanged.
    if (value >= 1 && value <= 31)
        return GetSysColorBrush(int(value - 1));
    return brush;
}

// Fills an outline shape: interior with the brush, ring with the pen. The ring is the region
// minus the same shape shrunk by the pen width (pens draw inside the frame).
template <class MakeRegion>
BOOL OutlineShape(HDC handle, const RECT& logical, MakeRegion&& make)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return FALSE;
    // With a one-pixel pen, a 10 by 10 rectangle at the origin gets a brush interior from 1 to 9
    // and a ring around it. Without a pen, outer and inner are both 0 to 9 and the brush fills it
    // all.
    RECT r = dc->SurfaceRect(logical);
    int w = PenWidth(dc);
    if (w == 0)
        r = RECT{r.left, r.top, r.right - 1, r.bottom - 1};  // without a pen the shape is one pixel smaller
    CRegion outer, inner;
    make(r, outer);
    make(Shrink(r, w), inner);
    // A pen too wide for the shape turns the shrunken rectangle inside out. Whatever make built
    // from it is dropped, so the pen covers the whole shape.
    if (RectEmpty(Shrink(r, w)))
        inner.SetEmpty();
    Paint::BrushRegion(dc, inner, BrushOf(dc->m_state.brush));
    if (w > 0)
        PenRegion(dc, CRegion::Combine(outer, inner, RGN_DIFF));
    return TRUE;
}

// Works on a copy, so the caller's region object keeps its logical coordinates. The mapping is a
// pure shift, so the surface position of logical (0, 0) is the offset for every point.
CRegion TargetRegion(CDeviceContext* dc, const CRegion& logical)
{
    CRegion r = logical;
    r.Offset(dc->SurfaceX(0), dc->SurfaceY(0));
    return r;
}

}  // namespace

BOOL LineTo(HDC handle, int x, int y)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return FALSE;
    // The current position is kept in logical units and moves to the end point even if nothing was
    // painted. As the end pixel is left out, the next LineTo starts on it without painting it
    // twice.
    POINT& p = dc->m_state.position;
    PenLine(dc, dc->SurfaceX(p.x), dc->SurfaceY(p.y), dc->SurfaceX(x), dc->SurfaceY(y));
    p = POINT{x, y};
    return TRUE;
}

// Each segment leaves its end to the next one, so joints are started once and the final point of
// the whole line stays undrawn. The dash pattern starts again at every segment. The current
// position is neither used nor moved.
BOOL Polyline(HDC dc, const POINT* points, int count)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || points == nullptr || count < 2)
        return FALSE;
    for (int i = 0; i + 1 < count; ++i)
        PenLine(d, d->SurfaceX(points[i].x), d->SurfaceY(points[i].y), d->SurfaceX(points[i + 1].x),
                d->SurfaceY(points[i + 1].y));
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    if (points == nullptr || counts == nullptr)
        return FALSE;
    size_t offset = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        // The limit keeps the conversion to int positive. Runs before an oversized one have
        // already been drawn when this returns.
        if (counts[i] > 1000000)
            return FALSE;
        // A run of fewer than two points draws nothing, but its points are still skipped in the
        // array.
        Polyline(dc, points + offset, int(counts[i]));
        offset += counts[i];
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return OutlineShape(dc, RECT{left, top, right, bottom}, [](const RECT& r, CRegion& out) { out.SetRect(r); });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return OutlineShape(dc, RECT{left, top, right, bottom},
                        [](const RECT& r, CRegion& out) { Shapes::EllipseRegion(r, out); });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    return OutlineShape(dc, RECT{left, top, right, bottom}, [&](const RECT& r, CRegion& out) {
        Shapes::RoundRectRegion(r, width, height, out);
    });
}

// All rings are checked and converted to surface pixels before painting starts, so a bad count
// leaves the target unchanged. The rings are filled together under the polygon fill mode, so they
// can cut holes in each other, and the outlines go on top.
BOOL PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr || points == nullptr || counts == nullptr || polygons <= 0)
        return FALSE;
    std::vector<std::vector<POINT>> rings;
    size_t offset = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0 || counts[i] > 1000000)
            return FALSE;
        std::vector<POINT> ring(points + offset, points + offset + counts[i]);
        for (POINT& p : ring)
            p = POINT{dc->SurfaceX(p.x), dc->SurfaceY(p.y)};
        rings.push_back(std::move(ring));
        offset += size_t(counts[i]);
    }
    CRegion fill;
    Shapes::PolygonRegion(rings, dc->m_state.polyFillMode, fill);
    Paint::BrushRegion(dc, fill, BrushOf(dc->m_state.brush));
    for (const auto& ring : rings) {
        for (size_t i = 0; i < ring.size() && ring.size() >= 2; ++i) {
            const POINT& a = ring[i];
            // The index wraps round to 0, which closes the ring from its last point to its first.
            const POINT& b = ring[(i + 1) % ring.size()];
            PenLine(dc, a.x, a.y, b.x, b.y);
        }
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) { return PolyPolygon(dc, points, &count, 1); }

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    CDeviceContext* dc = DCOf(handle);
    CBrushObject* b = BrushOf(ResolveBrush(brush));
    if (dc == nullptr || rect == nullptr || b == nullptr)
        return 0;
    // Rectangle fills copy the brush whatever the mix mode.
    int rop2 = dc->m_state.rop2;
    // The mix mode is switched in the DC itself because the paint code reads it from there, so it
    // must be put back before returning.
    dc->m_state.rop2 = R2_COPYPEN;
    Paint::BrushRect(dc, dc->SurfaceRect(*rect), b);
    dc->m_state.rop2 = rop2;
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;
    const RECT& r = *rect;
    // The side strips leave out the top and bottom rows. A 4 by 3 rectangle gives two rows of 4
    // pixels and one pixel at each side; with a height of 2 the side strips are empty and are
    // skipped.
    RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                     {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    int ok = 1;
    for (const RECT& s : sides)
        if (!RectEmpty(s))
            ok &= FillRect(dc, &s, brush);
    return ok;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr || rect == nullptr)
        return FALSE;
    // A dotted frame drawn by inverting every other pixel; drawing it twice removes it.
    RECT r = dc->SurfaceRect(*rect);
    CSurface& t = *dc->Target();
    DWORD white = t.NativeFromColor(RGB(255, 255, 255));
    // The pattern follows surface coordinates, not the rectangle's corner, so a second call at the
    // same place hits the same pixels. XOR with the same value then restores them.
    auto flip = [&](LONG x, LONG y) {
        if (((x + y) & 1) == 0 && dc->Clip().Contains(x, y))
            t.SetNative(x, y, t.GetNative(x, y) ^ white);
    };
    for (LONG x = r.left; x < r.right; ++x) {
        flip(x, r.top);
        // In a rectangle one row high both edges are the same row, and a second flip would undo
        // the first. The side loop skips the corner rows for the same reason.
        if (r.bottom - 1 > r.top)
            flip(x, r.bottom - 1);
    }
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
        flip(r.left, y);
        if (r.right - 1 > r.left)
            flip(r.right - 1, y);
    }
    return TRUE;
}

BOOL FillRgn(HDC handle, HRGN rgn, HBRUSH brush)
{
    CDeviceContext* dc = DCOf(handle);
    CRegionObject* r = RegionOf(rgn);
    CBrushObject* b = BrushOf(ResolveBrush(brush));
    if (dc == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    int rop2 = dc->m_state.rop2;
    dc->m_state.rop2 = R2_COPYPEN;
    Paint::BrushRegion(dc, TargetRegion(dc, r->m_region), b);
    dc->m_state.rop2 = rop2;
    return TRUE;
}

// Unlike FillRgn, this uses the DC's selected brush and leaves its current mix mode in force.
BOOL PaintRgn(HDC handle, HRGN rgn)
{
    CDeviceContext* dc = DCOf(handle);
    CRegionObject* r = RegionOf(rgn);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    Paint::BrushRegion(dc, TargetRegion(dc, r->m_region), BrushOf(dc->m_state.brush));
    return TRUE;
}

BOOL FrameRgn(HDC handle, HRGN rgn, HBRUSH brush, int width, int height)
{
    CDeviceContext* dc = DCOf(handle);
    CRegionObject* r = RegionOf(rgn);
    CBrushObject* b = BrushOf(ResolveBrush(brush));
    if (dc == nullptr || r == nullptr || b == nullptr || width < 0 || height < 0)
        return FALSE;
    // The frame is the region less its inside: the points that stay inside when moved by the
    // frame size in every direction.
    CRegion inner = r->m_region;
    const LONG moves[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
    for (const auto& m : moves) {
        CRegion moved = r->m_region;
        moved.Offset(m[0], m[1]);
        inner = CRegion::Combine(inner, moved, RGN_AND);
    }
    CRegion frame = CRegion::Combine(r->m_region, inner, RGN_DIFF);
    int rop2 = dc->m_state.rop2;
    dc->m_state.rop2 = R2_COPYPEN;
    Paint::BrushRegion(dc, TargetRegion(dc, frame), b);
    dc->m_state.rop2 = rop2;
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN rgn)
{
    CDeviceContext* dc = DCOf(handle);
    CRegionObject* r = RegionOf(rgn);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    CSurface& t = *dc->Target();
    CRegion target = TargetRegion(dc, r->m_region);
    for (const RECT& rect : target.Rects()) {
        // The spans are written straight to the surface, so each rectangle is cut to the clip
        // first. R2_NOT ignores the source colour, hence the 0.
        Paint::ForEachClipRect(dc, rect, [&](const RECT& part) {
            for (LONG y = part.top; y < part.bottom; ++y)
                Paint::Rop2Span(t, y, part.left, part.right, 0, R2_NOT);
        });
    }
    return TRUE;
}

// Returns the colour as the surface can hold it, which may differ from the one asked for. A point
// outside the clip is not written and gives CLR_INVALID. The mix mode plays no part.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return CLR_INVALID;
    LONG sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    CSurface& t = *dc->Target();
    DWORD native = t.NativeFromColor(color);
    t.SetNative(sx, sy, native);
    return t.ColorFromNative(native);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC handle, int x, int y)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return CLR_INVALID;
    // Reading is limited to the clip as well, so a hidden point gives CLR_INVALID even where the
    // surface has a pixel.
    LONG sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    const CSurface& t = *dc->Target();
    return t.ColorFromNative(t.GetNative(sx, sy));
}

COLORREF GetNearestColor(HDC handle, COLORREF color)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return CLR_INVALID;
    const CSurface& t = *dc->Target();
    // Converting to the surface's pixel format and back gives the colour SetPixel would return,
    // without touching a pixel.
    return t.ColorFromNative(t.NativeFromColor(color));
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data)
{
    if (proc == nullptr)
        return FALSE;
    // The callback gets the same points a one-pixel pen would visit, so (x2, y2) itself is not
    // reported.
    Bresenham(x1, y1, x2, y2, [&](LONG x, LONG y, int) { proc(int(x), int(y), data); });
    return TRUE;
}
