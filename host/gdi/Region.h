#pragma once
// A region as y-x banded rectangles: rectangles sorted by top, then left; rectangles of one band
// share top and bottom and do not touch; vertically adjacent bands with the same spans are merged.

#include "host/gdi/wingdi.h"

#include <vector>

class CRegion {
public:
    struct Span {
        LONG left;
        LONG right;
    };

    CRegion() = default;
    explicit CRegion(const RECT& rect) { SetRect(rect); }

    void SetEmpty() { m_rects.clear(); }
    void SetRect(const RECT& rect);
    // Builds the region from rows of spans: row r covers y = top + r; spans may be unsorted.
    void SetFromRows(LONG top, const std::vector<std::vector<Span>>& rows);
    // Union of arbitrary (possibly overlapping) rectangles.
    void SetFromRects(const RECT* rects, size_t count);

    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    RECT Bounds() const;
    int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECT& rect) const;
    bool operator==(const CRegion& other) const;

    void Offset(LONG dx, LONG dy);
    // this = a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
    static CRegion Combine(const CRegion& a, const CRegion& b, int mode);
    void Intersect(const RECT& rect);

    // Spans of the row y (empty when the row is outside), in order.
    void RowSpans(LONG y, std::vector<Span>& out) const;

private:
    void AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans);

    std::vector<RECT> m_rects;
};

inline bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline RECT RectIntersect(const RECT& a, const RECT& b)
{
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (RectEmpty(r))
        return RECT{0, 0, 0, 0};
    return r;
}
inline void RectOffset(RECT& r, LONG dx, LONG dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}
