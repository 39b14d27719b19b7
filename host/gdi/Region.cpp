/*
 * Keeps a pixel area as a list of rectangles in bands and performs set operations on it.
 * Rectangles of a band share top and bottom, run left to right and never touch; bands run top to
 * bottom, and adjoining bands with equal spans are merged. SetFromRows, SetFromRects and Combine
 * cut the height into strips, work out each strip's spans and pass them to AppendBand, which must
 * receive them from top to bottom. The queries rely on this order to stop early.
 */
#include "host/gdi/Region.h"

#include <algorithm>

namespace {

using Span = CRegion::Span;

// Merges sorted spans that overlap or touch.
void NormalizeSpans(std::vector<Span>& spans)
{
    // With the spans ordered by left edge, each one needs comparing only with the last span kept.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    size_t out = 0;
    for (const Span& s : spans) {
        if (s.left >= s.right)
            continue;
        // Touching counts as overlap, so [0, 5) and [5, 8) become [0, 8). The maximum is needed
        // for nested spans, as in [0, 10) followed by [2, 4).
        if (out > 0 && s.left <= spans[out - 1].right) {
            spans[out - 1].right = std::max(spans[out - 1].right, s.right);
            continue;
        }
        // The write position never passes the one being read, so the list can be compacted in
        // place.
        spans[out++] = s;
    }
    spans.resize(out);
}

bool Keep(int mode, bool inA, bool inB)
{
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    // Any mode other than the three above is treated as a difference, a without b.
    default:
        return inA && !inB;
    }
}

// Combines two sorted, non-touching span lists by sweeping over their edges.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode, std::vector<Span>& out)
{
    out.clear();
    std::vector<LONG> edges;
    edges.reserve((a.size() + b.size()) * 2);
    for (const Span& s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const Span& s : b) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    // Between two neighbouring edges membership in a and b cannot change, so one test settles each
    // piece. Taking [4, 6) from [0, 10) gives edges 0, 4, 6, 10 and leaves [0, 4) and [6, 10).
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        LONG x0 = edges[i], x1 = edges[i + 1];
        // Edges come in rising order, so both indexes only move forward and no span is looked at
        // again once passed.
        while (ia < a.size() && a[ia].right <= x0)
            ++ia;
        while (ib < b.size() && b[ib].right <= x0)
            ++ib;
        bool inA = ia < a.size() && a[ia].left <= x0;
        bool inB = ib < b.size() && b[ib].left <= x0;
        if (!Keep(mode, inA, inB))
            continue;
        // Joins pieces split by an edge that made no difference, which keeps the output spans from
        // touching.
        if (!out.empty() && out.back().right == x0)
            out.back().right = x1;
        else
            out.push_back(Span{x0, x1});
    }
}

}  // namespace

// Accepts corners in either order; a rectangle without area leaves the region empty.
void CRegion::SetRect(const RECT& rect)
{
    m_rects.clear();
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
           std::max(rect.top, rect.bottom)};
    if (!RectEmpty(r))
        m_rects.push_back(r);
}

void CRegion::AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans)
{
    if (spans.empty() || top >= bottom)
        return;
    // Merge with the previous band when it ends here and has the same spans.
    size_t n = spans.size();
    if (m_rects.size() >= n && m_rects.back().bottom == top) {
        size_t first = m_rects.size() - n;
        // The rectangle before these n must belong to another band. Otherwise the previous band
        // has more spans than the new one, and stretching only its last n would break the shared
        // bottom edge.
        bool same = (first == 0 || m_rects[first - 1].top != m_rects[first].top);
        for (size_t i = 0; same && i < n; ++i) {
            const RECT& r = m_rects[first + i];
            same = r.top == m_rects[first].top && r.left == spans[i].left && r.right == spans[i].right;
        }
        if (same) {
            for (size_t i = 0; i < n; ++i)
                m_rects[first + i].bottom = bottom;
            return;
        }
    }
    for (const Span& s : spans)
        m_rects.push_back(RECT{s.left, top, s.right, bottom});
}

// Entry r describes the pixel row top + r. Its spans may be unsorted or overlap, as a copy is
// normalized first, and a row without spans leaves a gap.
void CRegion::SetFromRows(LONG top, const std::vector<std::vector<Span>>& rows)
{
    m_rects.clear();
    std::vector<Span> spans;
    for (size_t r = 0; r < rows.size(); ++r) {
        spans = rows[r];
        NormalizeSpans(spans);
        AppendBand(top + LONG(r), top + LONG(r) + 1, spans);
    }
}

// Takes rectangles in any order, overlapping or not. Two that cover rows 0 to 10 and 5 to 15 are
// cut into the strips 0 to 5, 5 to 10 and 10 to 15.
void CRegion::SetFromRects(const RECT* rects, size_t count)
{
    m_rects.clear();
    std::vector<LONG> ys;
    for (size_t i = 0; i < count; ++i) {
        if (RectEmpty(rects[i]))
            continue;
        ys.push_back(rects[i].top);
        ys.push_back(rects[i].bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Span> spans;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        spans.clear();
        for (size_t i = 0; i < count; ++i) {
            const RECT& r = rects[i];
            // Every top and bottom is a cut, so a rectangle covers a strip completely or not at
            // all.
            if (!RectEmpty(r) && r.top <= ys[k] && r.bottom >= ys[k + 1])
                spans.push_back(Span{r.left, r.right});
        }
        NormalizeSpans(spans);
        AppendBand(ys[k], ys[k + 1], spans);
    }
}

RECT CRegion::Bounds() const
{
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = m_rects.front();
    // Band order gives the vertical extent from the first and last entries; the horizontal one
    // needs a look at every rectangle.
    b.bottom = m_rects.back().bottom;
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

int CRegion::Complexity() const
{
    if (m_rects.empty())
        return NULLREGION;
    // Merging in AppendBand means a plain rectangle is held as one entry, so the count alone
    // decides.
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CRegion::Contains(LONG x, LONG y) const
{
    for (const RECT& r : m_rects) {
        if (r.top > y)
            break;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

bool CRegion::Intersects(const RECT& rect) const
{
    for (const RECT& r : m_rects) {
        if (r.top >= rect.bottom)
            break;
        if (!RectEmpty(RectIntersect(r, rect)))
            return true;
    }
    return false;
}

// Comparing the lists entry by entry is enough because equal areas are always cut into the same
// bands.
bool CRegion::operator==(const CRegion& other) const
{
    if (m_rects.size() != other.m_rects.size())
        return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT& a = m_rects[i];
        const RECT& b = other.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
            return false;
    }
    return true;
}

// Moving all rectangles by the same amount preserves their order and gaps, so no rebuild is
// needed.
void CRegion::Offset(LONG dx, LONG dy)
{
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// At most one band covers y, so the spans come out sorted and apart.
void CRegion::RowSpans(LONG y, std::vector<Span>& out) const
{
    out.clear();
    for (const RECT& r : m_rects) {
        if (r.top > y)
            break;
        if (y < r.bottom)
            out.push_back(Span{r.left, r.right});
    }
}

namespace {

// Spans of the band covering y, for y visited in increasing order: cursor walks the rectangles
// once, so a whole combination is linear in the number of rectangles.
void BandSpans(const std::vector<RECT>& rects, size_t& cursor, LONG y, std::vector<Span>& out)
{
    out.clear();
    while (cursor < rects.size() && rects[cursor].bottom <= y)
        ++cursor;
    // The test against y matters in a gap between bands: the cursor then already points at the
    // next band, which must not contribute yet.
    for (size_t i = cursor; i < rects.size() && rects[i].top == rects[cursor].top && rects[i].top <= y; ++i)
        out.push_back(Span{rects[i].left, rects[i].right});
}

}  // namespace

// Cuts both regions at all their horizontal edges, so within a strip each has constant spans and
// CombineSpans decides the strip in one go. The cursors ca and cb persist over the loop, which
// works because ys is ascending.
CRegion CRegion::Combine(const CRegion& a, const CRegion& b, int mode)
{
    CRegion result;
    std::vector<LONG> ys;
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Span> sa, sb, out;
    size_t ca = 0, cb = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        BandSpans(a.m_rects, ca, ys[k], sa);
        BandSpans(b.m_rects, cb, ys[k], sb);
        CombineSpans(sa, sb, mode, out);
        result.AppendBand(ys[k], ys[k + 1], out);
    }
    return result;
}

void CRegion::Intersect(const RECT& rect)
{
    // A single rectangle needs no sweep. The result is dropped when empty, since the list must not
    // hold rectangles without area.
    if (m_rects.size() == 1) {
        m_rects[0] = RectIntersect(m_rects[0], rect);
        if (RectEmpty(m_rects[0]))
            m_rects.clear();
        return;
    }
    *this = Combine(*this, CRegion(rect), RGN_AND);
}
