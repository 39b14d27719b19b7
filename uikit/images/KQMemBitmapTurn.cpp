// The geometric copies of CKQMemBitmap: quarter and half turns, mirror, flip, free rotation and
// stretching.
#include "uikit/images/KQMemBitmap.h"

#include "host/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A private copy of the source area, so a turn within one bitmap never reads what it wrote.
struct CSourceCopy {
    // Rows lie one after another without padding. At checks no bounds, so x and y must stay inside
    // the copied area.
    std::vector<WORD> pixels;
    int width = 0;
    int height = 0;
    WORD At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Copies the half-open rectangle r, which must already lie inside src because rows and columns are
// not checked here. An empty area returns false before any pixel is read.
bool CopySource(const CKQMemBitmap& src, const RECT& r, CSourceCopy& out)
{
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    if (out.width <= 0 || out.height <= 0)
        return false;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = src.Row(r.top + y)[r.left + x];
    return true;
}

}  // namespace

// The five named turns differ only in the Turn value; TurnFrom does the checking, cutting and
// placing. A quarter turn of a w x h area covers h x w pixels from (x, y).
BOOL CKQMemBitmap::RotateLeftFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TurnFrom(Turn::Left, src, srcRect, x, y);
}

BOOL CKQMemBitmap::RotateRightFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TurnFrom(Turn::Right, src, srcRect, x, y);
}

BOOL CKQMemBitmap::Rotate180From(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TurnFrom(Turn::Half, src, srcRect, x, y);
}

BOOL CKQMemBitmap::MirrorFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TurnFrom(Turn::Mirror, src, srcRect, x, y);
}

BOOL CKQMemBitmap::FlipFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TurnFrom(Turn::Flip, src, srcRect, x, y);
}

// Every source pixel of the given rectangle (cut to the source) is placed where the turn of the
// whole rectangle puts it; pixels that land outside this bitmap are dropped.
BOOL CKQMemBitmap::TurnFrom(Turn turn, const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    if (!src || !src->m_pBits || !m_pBits)
        return FALSE;
    const RECT full{0, 0, src->m_nWidth, src->m_nHeight};
    const RECT given = srcRect ? *srcRect : full;
    const int w = given.right - given.left;
    const int h = given.bottom - given.top;
    const RECT cut{std::max(given.left, LONG(0)), std::max(given.top, LONG(0)), std::min(given.right, full.right),
                   std::min(given.bottom, full.bottom)};
    CSourceCopy copy;
    // Nothing to turn counts as success, and this bitmap stays untouched.
    if (w <= 0 || h <= 0 || !CopySource(*src, cut, copy))
        return TRUE;
    for (int sy = cut.top; sy < cut.bottom; ++sy) {
        for (int sx = cut.left; sx < cut.right; ++sx) {
            // Measured from the given corner, not the cut one: with given.left = -2 the first
            // readable column, sx = 0, has u = 2 and so keeps its place in the whole turn.
            const int u = sx - given.left;
            const int v = sy - given.top;
            int dx = 0, dy = 0;
            switch (turn) {
            // With w = 3 and h = 2, Left sends the top right pixel (u = 2, v = 0) to (0, 0), while
            // Right sends the top left pixel (0, 0) to (1, 0).
            case Turn::Left: dx = v; dy = w - 1 - u; break;
            case Turn::Right: dx = h - 1 - v; dy = u; break;
            case Turn::Half: dx = w - 1 - u; dy = h - 1 - v; break;
            case Turn::Mirror: dx = w - 1 - u; dy = v; break;
            case Turn::Flip: dx = u; dy = h - 1 - v; break;
            }
            dx += x;
            dy += y;
            // Tested pixel by pixel, so x and y may be negative or lie past the edge. The copy
            // begins at the cut corner, hence its different offsets.
            if (dx >= 0 && dy >= 0 && dx < m_nWidth && dy < m_nHeight)
                Row(dy)[dx] = copy.At(sx - cut.left, sy - cut.top);
        }
    }
    return TRUE;
}

// The angle is brought into [0, 360); the nearest exact turn is done first and the residual
// angle (within 45 degrees) by sampling the turned picture backwards, nearest pixel, with the
// background word where nothing maps.
BOOL CKQMemBitmap::RotateFrom(double angle, const CKQMemBitmap* src, const RECT* srcRect, int x, int y, WORD background)
{
    // An infinite or NaN angle would turn into NaN in fmod, fail the range tests below and end in
    // the last branch as a right turn.
    if (!src || !src->m_pBits || !m_pBits || !std::isfinite(angle))
        return FALSE;
    // fmod keeps the sign, so -90 stays -90 and then becomes 270, while 450 becomes 90.
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360.0;
    CKQMemBitmap turned;
    const RECT full{0, 0, src->m_nWidth, src->m_nHeight};
    RECT r = srcRect ? *srcRect : full;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return TRUE;
    double residual = angle;
    BOOL made = FALSE;
    // An angle of 100 becomes a left turn plus 10, and 350 a plain copy with -10 left over.
    // Quarter turns swap the sides of the working bitmap. The later steps read only turned, so src
    // may be this bitmap.
    if (angle < 45.0 || angle >= 315.0) {
        made = turned.Create(w, h) && turned.CopyFrom(src, &r, 0, 0);
        residual = angle >= 315.0 ? angle - 360.0 : angle;
    } else if (angle < 135.0) {
        made = turned.Create(h, w) && turned.RotateLeftFrom(src, &r, 0, 0);
        residual = angle - 90.0;
    } else if (angle < 225.0) {
        made = turned.Create(w, h) && turned.Rotate180From(src, &r, 0, 0);
        residual = angle - 180.0;
    } else {
        made = turned.Create(h, w) && turned.RotateRightFrom(src, &r, 0, 0);
        residual = angle - 270.0;
    }
    if (!made)
        return FALSE;
    if (residual == 0.0)
        return CopyFrom(&turned, nullptr, x, y);
    const double rad = residual * 3.14159265358979323846 / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const int tw = turned.GetWidth(), th = turned.GetHeight();
    // Pixel centres count from 0, so the middle of 4 columns is 1.5, between two pixels.
    const double cx = (tw - 1) / 2.0, cy = (th - 1) / 2.0;
    // The result keeps the size of turned: corners that swing outside it are lost, and the gaps
    // they leave get the background.
    for (int dy = 0; dy < th; ++dy) {
        for (int dx = 0; dx < tw; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= m_nWidth || py >= m_nHeight)
                continue;
            // Counter-clockwise on screen: sample the source backwards.
            const double fx = c * (dx - cx) - s * (dy - cy) + cx;
            const double fy = s * (dx - cx) + c * (dy - cy) + cy;
            const int sx = int(std::lround(fx)), sy = int(std::lround(fy));
            const bool inside = sx >= 0 && sy >= 0 && sx < tw && sy < th;
            Row(py)[px] = inside ? turned.Row(sy)[sx] : background;
        }
    }
    return TRUE;
}

BOOL CKQMemBitmap::StretchFrom(const CKQMemBitmap* src, const RECT* srcRect, const RECT* destRect)
{
    if (!src || !src->m_pBits || !m_pBits)
        return FALSE;
    const RECT s = srcRect ? *srcRect : RECT{0, 0, src->m_nWidth, src->m_nHeight};
    const RECT d = destRect ? *destRect : RECT{0, 0, m_nWidth, m_nHeight};
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    // Equal sizes need no scaling, so the plain copy serves. This runs before the empty check, so
    // equal empty sizes also end in CopyFrom.
    if (sw == dw && sh == dh)
        return CopyFrom(src, &s, d.left, d.top);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return TRUE;
    HDC dc = GetDC();
    if (!dc)
        return FALSE;
    // COLORONCOLOR drops surplus lines instead of mixing them, so shrinking brings in no blended
    // colours. The old mode is put back before the context is released.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // Top-down rows: the source y GDI counts from the bottom of the picture.
    StretchDIBits(dc, d.left, d.top, dw, dh, s.left, src->m_nHeight - s.bottom, sw, sh, src->m_pBits,
                  src->m_pHeader, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return ReleaseDC(dc);
}
