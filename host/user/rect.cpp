/*
 * Builds, compares, moves and combines rectangles with plain integer arithmetic and no shared
 * state. A null pointer makes a call return FALSE, except in the emptiness test, where null counts
 * as empty. The combining functions rest on that test: when nothing is left they store all zeros
 * in dst and return FALSE.
 */
#include "host/user/rect.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT pt)
{
    if (!rect)
        return FALSE;
    return pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Both sides move, so the width grows by twice dx. Negative values shrink: {0, 0, 10, 10} with
    // dx -6 gets left 6 and right 4, which counts as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Worked out in a local before dst is written, so dst may be the same object as a or b.
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        *dst = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT overlap{};
    // A strip along one edge can be cut off: {0, 0, 10, 10} minus {0, 0, 10, 4} leaves {0, 4, 10,
    // 10}. If b covers all of a, the first case moves top down to a's bottom and the check at the
    // end reports it as empty.
    if (IntersectRect(&overlap, a, b)) {
        bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (fullWidth && overlap.top == a->top)
            r.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == a->bottom)
            r.bottom = overlap.top;
        else if (fullHeight && overlap.left == a->left)
            r.left = overlap.right;
        else if (fullHeight && overlap.right == a->right)
            r.right = overlap.left;
    }
    *dst = r;
    if (IsRectEmpty(dst)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    return TRUE;
}
