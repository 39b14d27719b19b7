/*
 * Adds constructors, operators and Win32-style helpers to SIZE, POINT and RECT without adding data
 * members or virtual functions, so the objects keep the layout of the plain records and can stand
 * in for them. CRect builds on the other two: points and sizes come out of a rectangle and also
 * move, grow or shrink it. Some rectangle operations are field arithmetic done here, while others
 * forward to the Win32 function of the same name and take over its rules for empty rectangles.
 */
#pragma once
// The framework's point, size and rectangle: the plain records with their arithmetic.

#include "host/user/rect.h"

#include <utility>

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    // The conversion is implicit, so a plain SIZE can be given where a CSize is wanted.
    CSize(SIZE size) : SIZE(size) {}  // NOLINT
    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const SIZE& other) const { return !(*this == other); }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT pt) : POINT(pt) {}  // NOLINT
    // From a message's lParam: signed x in the low word, y in the high word.
    explicit CPoint(LPARAM packed) : POINT{int(SHORT(LOWORD(DWORD_PTR(packed)))), int(SHORT(HIWORD(DWORD_PTR(packed))))} {}
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const POINT& other) const { return !(*this == other); }
    CPoint& operator+=(SIZE size)
    {
        Offset(size.cx, size.cy);
        return *this;
    }
    CPoint& operator-=(SIZE size)
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    // Subtracting a point gives the distance as a size, while subtracting a size gives another
    // point: (10, 8) - (4, 3) is the size 6 by 5.
    CSize operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}  // NOLINT
    // A null pointer gives the all-zero rectangle instead of being dereferenced.
    CRect(LPCRECT rect) : RECT(rect ? *rect : RECT{}) {}  // NOLINT
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points that alias the rectangle's fields.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    // Relies on right and bottom following each other in RECT as x and y do in POINT. Writing
    // through the reference moves this corner alone, so the size changes.
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction toward zero: edges 3 and 8 give 5, edges -3 and 0 give
    // -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} has no area and is empty, but it is not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // By the Win32 rule the left and top edges count as inside, the right and bottom edges as
    // outside.
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT src) { ::CopyRect(this, src); }
    BOOL EqualRect(LPCRECT other) const { return ::EqualRect(this, other); }
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
    // Positive amounts push the edges outward and negative ones pull them inward, which is how the
    // four-value DeflateRect uses it.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE size) { ::InflateRect(this, -size.cx, -size.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT pt) { ::OffsetRect(this, pt.x, pt.y); }
    void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
    void MoveToX(int x)
    {
        // right is set first because Width() still needs the old left: {10, 0, 30, 5} moved to x =
        // 100 gets right 120, then left 100.
        right = x + Width();
        left = x;
    }
    void MoveToY(int y)
    {
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void NormalizeRect()
    {
        // The two axes are put in order independently: {10, 0, 4, 8} becomes {4, 0, 10, 8}, and
        // Width() goes from -6 to 6.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(LPCRECT a, LPCRECT b) { return ::SubtractRect(this, a, b); }

    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    CRect& operator+=(POINT pt)
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator-=(POINT pt)
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    // This rectangle is both a source and the target. {0, 0, 10, 10} with {5, 5, 20, 20} leaves
    // {5, 5, 10, 10}; without an overlap the result is empty.
    CRect& operator&=(const RECT& other)
    {
        ::IntersectRect(this, this, &other);
        return *this;
    }
    // The result is the bounding rectangle, gap included: {0, 0, 4, 4} with {10, 10, 12, 12} gives
    // {0, 0, 12, 12}.
    CRect& operator|=(const RECT& other)
    {
        ::UnionRect(this, this, &other);
        return *this;
    }
    CRect operator+(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator&(const RECT& other) const
    {
        CRect r;
        ::IntersectRect(&r, this, &other);
        return r;
    }
    CRect operator|(const RECT& other) const
    {
        CRect r;
        ::UnionRect(&r, this, &other);
        return r;
    }
};
