/*
 * Turns ellipses, rounded rectangles and polygons into pixel coverage: one list of horizontal
 * spans per row, which CRegion::SetFromRows then joins into a region. Rows are sampled at their
 * centre, y + 0.5. Ellipse and rounded rectangle bounds may have swapped corners and are put in
 * order first, and shapes over the size limit give an empty result. The functions share no state;
 * the caller supplies the output.
 */
#include "host/gdi/Shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Shapes {

namespace {

// Shapes taller or wider than this are refused (empty): far beyond any surface, and their row
// tables would not fit in memory.
constexpr long long kMaxExtent = 1 << 16;

// Takes long long because the difference of two LONGs can overflow a LONG. Callers test this
// before they subtract in LONG; a side of exactly 65536 still passes.
bool TooLarge(long long width, long long height) { return width > kMaxExtent || height > kMaxExtent; }

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Half width of an ellipse of radii (a, b) at vertical distance dy from its centre.
double HalfWidth(double a, double b, double dy)
{
    // Solves the ellipse equation for x: with a = b = 5 and dy = 3, t is 0.64 and the half width
    // 4. Beyond the ellipse t is negative, and the test keeps it from the square root.
    double t = 1.0 - (dy * dy) / (b * b);
    return t <= 0 ? 0 : a * std::sqrt(t);
}

}  // namespace

void EllipseRows(const RECT& bounds, std::vector<std::vector<CRegion::Span>>& rows)
{
    RECT r = Normalized(bounds);
    rows.clear();
    if (TooLarge((long long)r.right - r.left, (long long)r.bottom - r.top) || r.right - r.left <= 0)
        return;
    rows.assign(size_t(std::max<LONG>(0, r.bottom - r.top)), {});
    double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    double cx = r.left + a, cy = r.top + b;
    for (LONG y = r.top; y < r.bottom; ++y) {
        // For bounds (0, 0, 4, 4) row 0 has dy = -1.5 and h of about 1.32, giving the span 1 to 3;
        // row 1 has h of about 1.94 and spans 0 to 4.
        double h = HalfWidth(a, b, y + 0.5 - cy);
        LONG x0 = LONG(std::lround(cx - h)), x1 = LONG(std::lround(cx + h));
        if (x1 > x0)
            rows[size_t(y - r.top)].push_back(CRegion::Span{x0, x1});
    }
}

void EllipseRegion(const RECT& bounds, CRegion& out)
{
    std::vector<std::vector<CRegion::Span>> rows;
    EllipseRows(bounds, rows);
    // EllipseRows counts its rows from the normalized top, so the region must start there too, not
    // at bounds.top.
    out.SetFromRows(Normalized(bounds).top, rows);
}

void RoundRectRegion(const RECT& bounds, int width, int height, CRegion& out)
{
    RECT r = Normalized(bounds);
    if (TooLarge((long long)r.right - r.left, (long long)r.bottom - r.top)) {
        out.SetEmpty();
        return;
    }
    LONG w = r.right - r.left, h = r.bottom - r.top;
    width = std::clamp(std::abs(width), 0, int(w));
    height = std::clamp(std::abs(height), 0, int(h));
    // A corner less than two pixels across either way rounds nothing off, so the plain rectangle
    // is used.
    if (width < 2 || height < 2) {
        out.SetRect(r);
        return;
    }
    std::vector<std::vector<CRegion::Span>> rows(size_t(std::max<LONG>(0, h)));
    double a = width / 2.0, b = height / 2.0;
    for (LONG y = r.top; y < r.bottom; ++y) {
        // Distance into the corner band from the nearer of top and bottom edge.
        double fromTop = y + 0.5 - r.top, fromBottom = r.bottom - (y + 0.5);
        // Rows outside the corner bands keep inset 0. In a 10 x 10 rectangle with 6 x 6 corners,
        // row 0 has d = 0.5 and an inset of about 1.34, giving the span 1 to 9; row 1 is already
        // full width.
        double inset = 0;
        double d = std::min(fromTop, fromBottom);
        if (d < b)
            inset = a - HalfWidth(a, b, b - d);
        LONG x0 = LONG(std::lround(r.left + inset)), x1 = LONG(std::lround(r.right - inset));
        if (x1 > x0)
            rows[size_t(y - r.top)].push_back(CRegion::Span{x0, x1});
    }
    out.SetFromRows(r.top, rows);
}

void PolygonRegion(const std::vector<std::vector<POINT>>& rings, int fillMode, CRegion& out)
{
    LONG top = INT32_MAX, bottom = INT32_MIN;
    for (const auto& ring : rings) {
        for (const POINT& p : ring) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    out.SetEmpty();
    // With no points top stays above bottom and this returns too; out has been emptied before, so
    // no old contents survive.
    if (top >= bottom || TooLarge(0, (long long)bottom - top))
        return;
    std::vector<std::vector<CRegion::Span>> rows(size_t(bottom - top));
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> crossings;
    for (LONG y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (const auto& ring : rings) {
            size_t n = ring.size();
            for (size_t i = 0; i < n && n >= 3; ++i) {
                const POINT& p = ring[i];
                const POINT& q = ring[(i + 1) % n];
                // Vertices have whole coordinates and yc ends in .5, so an edge crosses the row or
                // misses it, never touching it at a vertex. Horizontal edges are skipped here,
                // which keeps the division below from dividing by zero.
                if ((p.y <= yc) == (q.y <= yc))
                    continue;
                double x = p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y);
                crossings.push_back(Cross{x, q.y > p.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].dir;
            // Two nested squares drawn the same way give directions 1, 1, -1, -1 and sums 1, 2, 1:
            // mode 2 fills all three gaps, the alternating rule leaves the middle one open.
            bool inside = fillMode == 2 ? winding != 0 : (i % 2) == 0;
            if (!inside)
                continue;
            // Pixels whose centre lies inside [x0, x1).
            LONG x0 = LONG(std::ceil(crossings[i].x - 0.5));
            // Crossings at 1.2 and 3.5 give 1 and 3, so pixels 1 and 2 are filled. Neighbouring
            // gaps round their shared crossing alike and neither overlap nor leave a hole.
            LONG x1 = LONG(std::ceil(crossings[i + 1].x - 0.5));
            if (x1 > x0)
                rows[size_t(y - top)].push_back(CRegion::Span{x0, x1});
        }
    }
    out.SetFromRows(top, rows);
}

}  // namespace Shapes
