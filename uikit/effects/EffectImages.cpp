// Images drawn with effects: effect bitmaps, masked or per-pixel-alpha composition, drop shadows
// with a running-sum box blur.

#include "uikit/effects/EffectPainter.h"

#include "uikit/effects/WorkBitmap.h"

#include <algorithm>

namespace {

// COLORREF keeps red in its low byte while a 32-bit DIB pixel keeps blue there, so the two swap:
// RGB(255, 0, 0) is 0x000000FF and becomes 0x00FF0000.
DWORD PixelOf(COLORREF c) { return (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c); }

// Copies (or stretches) a bitmap into a new 32-bit section of w x h; monochrome sources come out
// black and white. The caller deletes the result.
HBITMAP SizedCopy(HBITMAP source, int w, int h)
{
    SIZE size;
    CEffectPainter::GetBitmapSize(source, &size);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    CWorkBitmap out(w, h);
    CSelectedBitmap src(source);
    if (!out.Ok() || src.DC() == nullptr)
        return nullptr;
    // GDI turns the 0 bits of a monochrome source into the destination's text colour and the 1
    // bits into its background colour, so these settings decide which comes out black and which
    // white.
    SetTextColor(out.DC(), RGB(0, 0, 0));
    SetBkColor(out.DC(), RGB(255, 255, 255));
    if (size.cx == w && size.cy == h)
        BitBlt(out.DC(), 0, 0, w, h, src.DC(), 0, 0, SRCCOPY);
    else
        StretchBlt(out.DC(), 0, 0, w, h, src.DC(), 0, 0, size.cx, size.cy, SRCCOPY);
    return out.Detach();
}

// Owns up to four bitmaps and deletes the non-null ones at scope end, so the methods below can
// return early without leaking. A handle stored here must not be freed elsewhere.
struct CBitmapSet {
    HBITMAP items[4] = {};
    ~CBitmapSet()
    {
        for (HBITMAP b : items)
            if (b != nullptr)
                DeleteObject(b);
    }
};

}  // namespace

HBITMAP CEffectPainter::CreateEffectBitmap(HBITMAP bitmap, int w, int h, DWORD flags, BOOL useKey, COLORREF key,
                                           COLORREF fill)
{
    // The copy is 1:1 from the top left corner without scaling, so the drawing methods first bring
    // their bitmap to w x h with SizedCopy.
    if (bitmap == nullptr || w <= 0 || h <= 0)
        return nullptr;
    CWorkBitmap out(w, h);
    CSelectedBitmap src(bitmap);
    if (!out.Ok() || src.DC() == nullptr)
        return nullptr;
    SetTextColor(out.DC(), RGB(0, 0, 0));
    SetBkColor(out.DC(), RGB(255, 255, 255));
    BitBlt(out.DC(), 0, 0, w, h, src.DC(), 0, 0, SRCCOPY);
    DWORD keyPixel = PixelOf(key), fillPixel = PixelOf(fill);
    for (int i = 0; i < out.Count(); ++i) {
        DWORD source = out.Pixels()[i];
        DWORD alpha = source & 0xFF000000u;
        // The flag is only raised here. DrawBitmap and DrawIcon clear it beforehand, and
        // ComposeImage reads it to choose its path.
        if (alpha != 0)
            m_hasAlpha = TRUE;
        DWORD c = source & 0x00FFFFFF;
        // The whole pixel is compared, alpha byte included. keyPixel has 0 there, so a pixel with
        // nonzero alpha never counts as background.
        if (useKey && source == keyPixel) {
            c = 0;
        } else {
            // Each effect works on the result of the one before: a channel of 200 with darker and
            // lighter goes to 150, then 187. The silhouette comes last and replaces the colour
            // altogether.
            if (flags & EFFECT_GRAY)
                c = GrayPixel(c);
            if (flags & EFFECT_DARKER)
                c = DarkenPixel(c, 0.75);
            if (flags & EFFECT_LIGHTER)
                c = LightenPixel(c, 0.25);
            if (flags & EFFECT_SILHOUETTE)
                c = fillPixel;
        }
        // Inversion also applies to key pixels, turning them from black to white. Together with
        // the silhouette flag this yields a mask: white background, and the inverse of fill on the
        // shape.
        if (flags & EFFECT_INVERT)
            c = InvertPixel(c);
        // The pixel functions return 0 in the top byte, so the saved alpha is put back for
        // AlphaBlendPerPixel.
        out.Pixels()[i] = c | alpha;
    }
    return out.Detach();
}

HICON CEffectPainter::StretchIcon(HICON icon, int w, int h)
{
    ICONINFO info{};
    if (icon == nullptr || w <= 0 || h <= 0 || !GetIconInfo(icon, &info))
        return nullptr;
    // GetIconInfo creates new bitmaps that its caller must delete, so both go into the set along
    // with the scaled copies.
    CBitmapSet owned;
    owned.items[0] = info.hbmColor;
    owned.items[1] = info.hbmMask;
    owned.items[2] = info.hbmColor != nullptr ? SizedCopy(info.hbmColor, w, h) : nullptr;
    owned.items[3] = CreateBitmap(w, h, 1, 1, nullptr);
    SIZE size;
    GetBitmapSize(info.hbmMask, &size);
    if (owned.items[3] == nullptr || info.hbmMask == nullptr)
        return nullptr;
    {
        CSelectedBitmap from(info.hbmMask), to(owned.items[3]);
        if (from.DC() == nullptr || to.DC() == nullptr)
            return nullptr;
        StretchBlt(to.DC(), 0, 0, w, h, from.DC(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
    ICONINFO made{TRUE, 0, 0, owned.items[3], owned.items[2]};
    // CreateIconIndirect copies both bitmaps, so the set may delete its own on return.
    return CreateIconIndirect(&made);
}

// A factor is the mask's blue byte over 255: white gives 1.0 and leaves the target as it is, black
// gives 0 and turns it black. Red and green of the mask have no influence.
std::vector<double> CEffectPainter::ComputeShadowFactors(HBITMAP mask, int w, int h, BOOL blur, int blurW,
                                                         int blurH)
{
    std::vector<double> factors;
    SIZE size;
    GetBitmapSize(mask, &size);
    CWorkBitmap a(w, h);
    CSelectedBitmap src(mask);
    if (size.cx <= 0 || !a.Ok() || src.DC() == nullptr)
        return factors;
    SetTextColor(a.DC(), RGB(0, 0, 0));
    SetBkColor(a.DC(), RGB(255, 255, 255));
    PatBlt(a.DC(), 0, 0, w, h, WHITENESS);
    if (!blur) {
        BitBlt(a.DC(), 0, 0, w, h, src.DC(), 0, 0, SRCCOPY);
        factors.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                factors[size_t(y) * size_t(w) + size_t(x)] = (a.At(x, y) & 0xFF) / 255.0;
        return factors;
    }
    int bw = std::clamp(blurW, 1, 255), bh = std::clamp(blurH, 1, 255);
    // An odd window has a middle pixel to centre on: 4 becomes 5, and 254 becomes 255, still
    // within the clamp.
    bw += (bw % 2 == 0);
    bh += (bh % 2 == 0);
    // The mask shrinks by the window size to leave a margin for the fade: with w = 32 and bw = 5
    // it covers columns 2 to 28. If the window is as large as the area, nothing is copied, the
    // factors all come out as 1.0 and no shadow shows.
    if (w - bw > 0 && h - bh > 0)
        StretchBlt(a.DC(), bw / 2, bh / 2, w - bw, h - bh, src.DC(), 0, 0, size.cx, size.cy, SRCCOPY);
    // Running box sums over the blue bytes, the outside counting as white: first across, then down.
    int mw = w + bw - 1, mh = h + bh - 1;
    // The matrix is the area with a white border of bw / 2 columns and bh / 2 rows on each side,
    // so windows at the edge need no special case.
    std::vector<int> matrix(size_t(mw) * size_t(mh), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            matrix[size_t(y + bh / 2) * size_t(mw) + size_t(x + bw / 2)] = int(a.At(x, y) & 0xFF);
    std::vector<int> across(size_t(w) * size_t(mh), 0);
    for (int y = 0; y < mh; ++y) {
        const int* row = &matrix[size_t(y) * size_t(mw)];
        int sum = 0;
        for (int x = 0; x < bw; ++x)
            sum += row[x];
        // Each sum covers padded columns x to x + bw - 1, centred on area column x. A step adds
        // the entering value and drops the leaving one; the last column has no entering value,
        // hence the test against mw.
        for (int x = 0; x < w; ++x) {
            across[size_t(y) * size_t(w) + size_t(x)] = sum;
            if (x + bw < mw)
                sum += row[x + bw] - row[x];
        }
    }
    factors.resize(size_t(w) * size_t(h));
    // The scale is the sum of an all-white window. One black pixel in a 3 x 3 window gives 2040 /
    // 2295, about 0.89. The largest sum, 255 * 255 * 255, fits an int.
    double scale = double(bw) * double(bh) * 255.0;
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int y = 0; y < bh; ++y)
            sum += across[size_t(y) * size_t(w) + size_t(x)];
        for (int y = 0; y < h; ++y) {
            factors[size_t(y) * size_t(w) + size_t(x)] = sum / scale;
            if (y + bh < mh)
                sum += across[size_t(y + bh) * size_t(w) + size_t(x)] - across[size_t(y) * size_t(w) + size_t(x)];
        }
    }
    return factors;
}

void CEffectPainter::DarkenByFactors(HDC dc, int x, int y, int w, int h, const std::vector<double>& factors)
{
    // The size check also catches the empty vector of a failed ComputeShadowFactors, so DrawShadow
    // then leaves the target alone.
    if (w <= 0 || h <= 0 || factors.size() != size_t(w) * size_t(h))
        return;
    CWorkBitmap b(w, h);
    if (!b.Ok())
        return;
    BitBlt(b.DC(), 0, 0, w, h, dc, x, y, SRCCOPY);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            b.At(col, row) = DarkenPixel(b.At(col, row), factors[size_t(row) * size_t(w) + size_t(col)]);
    BitBlt(dc, x, y, w, h, b.DC(), 0, 0, SRCCOPY);
}

void CEffectPainter::DrawShadow(HDC dc, int x, int y, int w, int h, HBITMAP mask, BOOL blur, int blurW, int blurH)
{
    if (w <= 0 || h <= 0 || mask == nullptr)
        return;
    DarkenByFactors(dc, x, y, w, h, ComputeShadowFactors(mask, w, h, blur, blurW, blurH));
}

void CEffectPainter::ComposeImage(HDC dc, int x, int y, int w, int h, HBITMAP mask, HBITMAP image)
{
    CSelectedBitmap maskDC(mask), imageDC(image);
    if (maskDC.DC() == nullptr || imageDC.DC() == nullptr)
        return;
    if (m_hasAlpha) {
        AlphaBlendPerPixel(dc, x, y, w, h, imageDC.DC(), 0, 0);
        return;
    }
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    // White mask pixels keep the target and black ones clear it; the OR then puts the image into
    // the cleared area. For that the image must be black wherever the mask is white.
    BitBlt(dc, x, y, w, h, maskDC.DC(), 0, 0, SRCAND);
    BitBlt(dc, x, y, w, h, imageDC.DC(), 0, 0, SRCPAINT);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

void CEffectPainter::DrawBitmap(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, BOOL useKey, COLORREF key,
                                DWORD flags, BOOL shadow, int dx, int dy, int blurW, int blurH, COLORREF color)
{
    m_hasAlpha = FALSE;
    if (bitmap == nullptr || w <= 0 || h <= 0)
        return;
    CBitmapSet owned;
    owned.items[0] = SizedCopy(bitmap, w, h);
    if (owned.items[0] == nullptr)
        return;
    // White fill inverted makes the shape black while key pixels come out white, the AND mask that
    // ComposeImage needs.
    owned.items[1] = CreateEffectBitmap(owned.items[0], w, h, EFFECT_SILHOUETTE | EFFECT_INVERT, useKey, key,
                                        RGB(255, 255, 255));
    owned.items[2] = CreateEffectBitmap(owned.items[0], w, h, flags, useKey, key, color);
    if (owned.items[1] == nullptr || owned.items[2] == nullptr)
        return;
    // With a shadow flag the image stays in place and the shadow is drawn at the offset. With
    // shadow set but neither flag, the image itself moves by dx, dy.
    if (shadow && (flags & (EFFECT_SHADOW | EFFECT_BLURSHADOW))) {
        // The colour is inverted here and again by EFFECT_INVERT, so the shape ends up in color
        // itself: RGB(128, 128, 128) darkens the target to about half.
        owned.items[3] = CreateEffectBitmap(owned.items[0], w, h, EFFECT_SILHOUETTE | EFFECT_INVERT, useKey, key,
                                            color ^ 0x00FFFFFF);
        DrawShadow(dc, x + dx, y + dy, w, h, owned.items[3], (flags & EFFECT_BLURSHADOW) != 0, blurW, blurH);
    } else if (shadow) {
        x += dx;
        y += dy;
    }
    ComposeImage(dc, x, y, w, h, owned.items[1], owned.items[2]);
}

void CEffectPainter::DrawIcon(HDC dc, int x, int y, int w, int h, HICON icon, DWORD flags, BOOL shadow, int dx,
                              int dy, int blurW, int blurH, COLORREF color)
{
    m_hasAlpha = FALSE;
    ICONINFO info{};
    if (icon == nullptr || w <= 0 || h <= 0 || !GetIconInfo(icon, &info))
        return;
    CBitmapSet icons;
    icons.items[0] = info.hbmColor;
    icons.items[1] = info.hbmMask;
    CBitmapSet owned;
    owned.items[0] = SizedCopy(info.hbmMask, w, h);
    owned.items[1] = info.hbmColor != nullptr ? SizedCopy(info.hbmColor, w, h) : nullptr;
    if (owned.items[0] == nullptr)
        return;
    // A silhouette (or an icon without colour) comes from the mask keyed on white, else the
    // colour bitmap keyed on black.
    bool fromMask = (flags & EFFECT_SILHOUETTE) != 0 || owned.items[1] == nullptr;
    HBITMAP source = fromMask ? owned.items[0] : owned.items[1];
    COLORREF key = fromMask ? RGB(255, 255, 255) : RGB(0, 0, 0);
    owned.items[2] = CreateEffectBitmap(source, w, h, flags, TRUE, key, color);
    if (owned.items[2] == nullptr)
        return;
    if (shadow && (flags & (EFFECT_SHADOW | EFFECT_BLURSHADOW))) {
        BOOL alpha = m_hasAlpha;
        owned.items[3] = CreateEffectBitmap(owned.items[0], w, h, EFFECT_SILHOUETTE | EFFECT_INVERT, TRUE,
                                            RGB(255, 255, 255), color ^ 0x00FFFFFF);
        // The shadow bitmap came from the mask copy, so the flag is put back and the alpha of the
        // image source alone decides how ComposeImage draws.
        m_hasAlpha = alpha;
        DrawShadow(dc, x + dx, y + dy, w, h, owned.items[3], (flags & EFFECT_BLURSHADOW) != 0, blurW, blurH);
    } else if (shadow) {
        x += dx;
        y += dy;
    }
    ComposeImage(dc, x, y, w, h, owned.items[0], owned.items[2]);
}

void CEffectPainter::DrawBitmapCell(HDC dc, int x, int y, int w, int h, HBITMAP strip, int index, int cellW,
                                    int cellH, BOOL useKey, COLORREF key, DWORD flags, BOOL shadow, int dx, int dy,
                                    int blurW, int blurH, COLORREF color)
{
    SIZE size;
    GetBitmapSize(strip, &size);
    if (strip == nullptr || cellW <= 0 || cellH <= 0 || index < 0)
        return;
    // Only whole cells count. A strip smaller than one cell has none, so each index is refused and
    // the divisions by columns below never meet a 0.
    int columns = size.cx / cellW, rows = size.cy / cellH;
    if (index >= columns * rows)
        return;
    CWorkBitmap cell(cellW, cellH);
    CSelectedBitmap src(strip);
    if (!cell.Ok() || src.DC() == nullptr)
        return;
    // Cells run left to right, then down: in a 64 x 32 strip of 16 x 16 cells, index 5 is column 1
    // of row 1, at (16, 16).
    BitBlt(cell.DC(), 0, 0, cellW, cellH, src.DC(), (index % columns) * cellW, (index / columns) * cellH, SRCCOPY);
    HBITMAP own = cell.Detach();
    DrawBitmap(dc, x, y, w, h, own, useKey, key, flags, shadow, dx, dy, blurW, blurH, color);
    // DrawBitmap works on its own scaled copy, so the detached cell is still this method's to
    // free.
    DeleteObject(own);
}
