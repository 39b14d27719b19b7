#pragma once
// Rectangle and point helpers. A rectangle holds its left and top edges and excludes its right and
// bottom ones; one whose right is not beyond its left (or bottom beyond top) is empty.

#include "host/base/windef.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// FALSE and an empty result when the two do not overlap.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty input does not count.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// a minus b when b covers a whole side of a; otherwise a unchanged.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
