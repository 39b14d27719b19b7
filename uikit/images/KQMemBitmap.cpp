/*
 * Keeps 16-bit RGB565 pixels in heap memory and composes rectangles of them on the CPU. Create
 * fills header, pixels, size and stride together and Free clears them, so a non-null m_pBits means
 * the others are valid. The simple composition methods pick an Op, by the source's key state where
 * transparency is wanted, and pass it to Compose, which clips through ClipComposition and then
 * works row by row. The clip rectangle limits compositions; fills, colour replacement, tinting and
 * greying observe just the bitmap bounds.
 */
#include "uikit/images/KQMemBitmap.h"

#include "uikit/images/Blend565.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// BITMAPINFO has room for one colour entry, but BI_BITFIELDS needs three DWORD masks after the
// header: 40 + 12 = 52 bytes.
constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD);

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that do not meet would give inverted edges; these become all zeros, so row loops run
// zero times and std::fill gets no reversed range.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsEmptyRect(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

// Row loops kept free of branches on the operation, so the compiler can widen them.
void KeyCopyRow(const WORD* sp, WORD* dp, int w, WORD key)
{
    for (int i = 0; i < w; ++i)
        dp[i] = sp[i] == key ? dp[i] : sp[i];
}

}  // namespace

// Trims the source to its bitmap, shifts the destination edges by the same amounts, trims the
// destination and carries that back to the source. A 10 x 10 source at x = -3 in a 100 x 100
// destination gives destination columns 0 to 7 and source columns 3 to 10, right edges excluded.
// On false, src and dest stay unwritten.
bool ClipComposition(const RECT* srcRect, int srcWidth, int srcHeight, int x, int y, int destWidth,
                     int destHeight, const RECT& clip, RECT& src, RECT& dest)
{
    const RECT srcBounds{0, 0, srcWidth, srcHeight};
    const RECT destBounds{0, 0, destWidth, destHeight};
    RECT s = srcRect ? *srcRect : srcBounds;
    RECT d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (IsEmptyRect(s) || IsEmptyRect(d))
        return false;
    RECT s1 = Intersect(s, srcBounds);
    if (IsEmptyRect(s1) || IsEmptyRect(Intersect(d, destBounds)))
        return false;
    // The destination follows the source's clipped edges, then meets its own bounds and clip.
    RECT d2{d.left + (s1.left - s.left), d.top + (s1.top - s.top), d.right + (s1.right - s.right),
            d.bottom + (s1.bottom - s.bottom)};
    RECT d3 = Intersect(d2, destBounds);
    // An empty clip means no restriction, so it is skipped here instead of emptying the result.
    if (!IsEmptyRect(clip) && !IsEmptyRect(d3))
        d3 = Intersect(d3, clip);
    if (IsEmptyRect(d3))
        return false;
    RECT s2{s1.left + (d3.left - d2.left), s1.top + (d3.top - d2.top), s1.right + (d3.right - d2.right),
            s1.bottom + (d3.bottom - d2.bottom)};
    s2 = Intersect(s2, srcBounds);
    if (IsEmptyRect(s2))
        return false;
    src = s2;
    dest = RECT{d3.left, d3.top, d3.left + (s2.right - s2.left), d3.top + (s2.bottom - s2.top)};
    return true;
}

CKQMemBitmap::CKQMemBitmap() = default;

CKQMemBitmap::~CKQMemBitmap()
{
    Free();
}

// Drawing done on a lent device context is discarded. The pointers are null afterwards, so a
// second call has nothing left to release. m_rcClip is kept.
void CKQMemBitmap::Free()
{
    DropLentDC();
    std::free(m_pHeader);
    std::free(m_pBits);
    m_pHeader = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nStride = 0;
    m_crKey = 0;
    m_nKeyMode = 0;
}

BOOL CKQMemBitmap::Create(int width, int height)
{
    // The old picture goes before the size is checked, so a failed Create leaves an empty bitmap.
    Free();
    // Refuse sizes whose byte count would not fit the header's 32-bit image size.
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) {
        TheLog().Printf("【CKQMemBitmap::Create】bad size %d x %d", width, height);
        return FALSE;
    }
    const int stride = Stride565(width);
    auto* header = static_cast<BITMAPINFO*>(std::calloc(1, kHeaderBytes));
    auto* bits = static_cast<BYTE*>(std::malloc(size_t(stride) * size_t(height)));
    // Either allocation may have failed alone; free accepts null. The members are assigned later,
    // so they never hold half a bitmap.
    if (!header || !bits) {
        std::free(header);
        std::free(bits);
        TheLog().Printf("【CKQMemBitmap::Create】out of memory for %d x %d", width, height);
        return FALSE;
    }
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A negative height marks a top-down DIB, so GDI also takes Row(0) as the top line.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 16;
    // With BI_RGB, 16-bit pixels would be read as 5-5-5; the masks give green its sixth bit.
    h.biCompression = BI_BITFIELDS;
    h.biSizeImage = DWORD(stride) * DWORD(height);
    h.biClrUsed = 3;
    DWORD* masks = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(header) + sizeof(BITMAPINFOHEADER));
    masks[0] = 0xF800;
    masks[1] = 0x07E0;
    masks[2] = 0x001F;
    m_pHeader = header;
    m_pBits = bits;
    m_nWidth = width;
    m_nHeight = height;
    m_nStride = stride;
    return TRUE;
}

// ---- Colour key ------------------------------------------------------------------------------

void CKQMemBitmap::SetTransparentColor(COLORREF color)
{
    m_nKeyMode = 1;
    m_crKey = color;
}

void CKQMemBitmap::SetTransparentColor565(WORD word)
{
    SetTransparentColor(Color565ToColorRef(word));
}

void CKQMemBitmap::SetTransparentFromCorner()
{
    // No colour is stored: painting over pixel (0, 0) later changes which pixels count as
    // transparent.
    m_nKeyMode = 2;
}

// Fixes the pixel's present colour as the key. Coordinates outside the bitmap leave the current
// key in force.
void CKQMemBitmap::SetTransparentFromPixel(int x, int y)
{
    if (m_pBits && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        SetTransparentColor(Color565ToColorRef(Row(y)[x]));
}

BOOL CKQMemBitmap::GetTransparentColor(COLORREF* out) const
{
    if (m_nKeyMode == 0)
        return FALSE;
    if (out)
        *out = m_nKeyMode == 1 ? m_crKey : GetPixelColor(0, 0);
    return TRUE;
}

// Returns a word even when no key is set, so callers test m_nKeyMode before relying on it.
WORD CKQMemBitmap::GetKeyWord() const
{
    return m_nKeyMode == 2 ? GetPixel565(0, 0) : ColorTo565(m_crKey);
}

// ---- Pixels ------------------------------------------------------------------------------------

COLORREF CKQMemBitmap::GetPixelColor(int x, int y) const
{
    if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return Color565ToColorRef(Row(y)[x]);
}

WORD CKQMemBitmap::GetPixel565(int x, int y) const
{
    if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return Row(y)[x];
}

void CKQMemBitmap::FillRect565(int x, int y, int width, int height, WORD word)
{
    if (!m_pBits)
        return;
    // Positions may lie partly outside: in a bitmap 10 pixels wide, x = 8 and width = 5 fill
    // columns 8 and 9.
    RECT r = Intersect(RECT{x, y, x + width, y + height}, RECT{0, 0, m_nWidth, m_nHeight});
    for (int row = r.top; row < r.bottom; ++row)
        std::fill(Row(row) + r.left, Row(row) + r.right, word);
}

void CKQMemBitmap::ReplaceColor565(WORD oldWord, WORD newWord)
{
    for (int y = 0; m_pBits && y < m_nHeight; ++y)
        std::replace(Row(y), Row(y) + m_nWidth, oldWord, newWord);
}

// Bounded by the present size, so call it after Create: on an empty bitmap the stored clip is
// empty, which restricts nothing.
void CKQMemBitmap::SetClipRect(const RECT* rect)
{
    m_rcClip = rect ? Intersect(*rect, RECT{0, 0, m_nWidth, m_nHeight}) : RECT{0, 0, 0, 0};
}

// ---- Composition -------------------------------------------------------------------------------

BOOL CKQMemBitmap::CopyFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return Compose(Op::Copy, src, srcRect, x, y, 0);
}

BOOL CKQMemBitmap::TransparentCopyFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    // The key is the source's, not this bitmap's. A null source takes the plain Copy branch and is
    // refused in Compose.
    return Compose(src && src->m_nKeyMode ? Op::KeyCopy : Op::Copy, src, srcRect, x, y, 0);
}

BOOL CKQMemBitmap::BlendFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    // Alpha wraps rather than clamps: 256 becomes 0 and -1 becomes 255.
    return Compose(Op::Blend, src, srcRect, x, y, alpha & 255);
}

BOOL CKQMemBitmap::TransparentBlendFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    return Compose(src && src->m_nKeyMode ? Op::KeyBlend : Op::Blend, src, srcRect, x, y, alpha & 255);
}

BOOL CKQMemBitmap::AddFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return Compose(Op::Add, src, srcRect, x, y, 0);
}

BOOL CKQMemBitmap::TransparentAddFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return Compose(src && src->m_nKeyMode ? Op::KeyAdd : Op::Add, src, srcRect, x, y, 0);
}

BOOL CKQMemBitmap::AddScaledFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int factor)
{
    return Compose(Op::AddScaled, src, srcRect, x, y, factor & 255);
}

BOOL CKQMemBitmap::TransparentAddScaledFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int factor)
{
    return Compose(src && src->m_nKeyMode ? Op::KeyAddScaled : Op::AddScaled, src, srcRect, x, y, factor & 255);
}

BOOL CKQMemBitmap::Compose(Op op, const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int extra)
{
    if (!src || !src->m_pBits || !m_pBits)
        return FALSE;
    RECT s{}, d{};
    if (!ClipComposition(srcRect, src->m_nWidth, src->m_nHeight, x, y, m_nWidth, m_nHeight, m_rcClip, s, d))
        return TRUE;
    const int w = s.right - s.left;
    const int h = s.bottom - s.top;
    // Read before the first write: when the source is this bitmap and the key is its corner pixel,
    // the loop may overwrite that pixel.
    const WORD key = src->GetKeyWord();
    if (op == Op::Copy) {
        // Rows run bottom-up when the destination lies below the source in the same bitmap, so an
        // overlapping move never reads a row it has already written.
        const bool upward = src == this && d.top > s.top;
        for (int i = 0; i < h; ++i) {
            const int row = upward ? h - 1 - i : i;
            // memmove, because when d.top equals s.top in the same bitmap the two parts of one row
            // may overlap.
            std::memmove(Row(d.top + row) + d.left, src->Row(s.top + row) + s.left, size_t(w) * 2);
        }
        return TRUE;
    }
    // The other rules read and write pixel by pixel: an overlapping source is copied first.
    const std::vector<WORD> copy = src == this ? CopyArea(s) : std::vector<WORD>();
    const WORD* base = src == this ? copy.data() : nullptr;
    const size_t pitch = size_t(w);
    for (int row = 0; row < h; ++row) {
        // The copy is packed at w words a row and starts at the area's corner, so s.left, s.top
        // and the stride do not apply.
        const WORD* sp = base ? base + size_t(row) * pitch : src->Row(s.top + row) + s.left;
        WORD* dp = Row(d.top + row) + d.left;
        switch (op) {
        case Op::KeyCopy:
            KeyCopyRow(sp, dp, w, key);
            break;
        case Op::Blend:
            Blend565::BlendRow(sp, dp, w, extra);
            break;
        case Op::KeyBlend:
            Blend565::KeyBlendRow(sp, dp, w, key, extra);
            break;
        case Op::Add:
            Blend565::AddRow(sp, dp, w);
            break;
        case Op::KeyAdd:
            Blend565::KeyAddRow(sp, dp, w, key);
            break;
        case Op::AddScaled:
            Blend565::AddScaledRow(sp, dp, w, extra);
            break;
        case Op::KeyAddScaled:
            Blend565::KeyAddScaledRow(sp, dp, w, key, extra);
            break;
        case Op::Copy:
            break;
        }
    }
    return TRUE;
}

BOOL CKQMemBitmap::AlphaCopyFrom(const CKQMemBitmap* alphaMap, const CKQMemBitmap* src, const RECT* srcRect, int x, int y)
{
    if (!src || !src->m_pBits || !m_pBits || !alphaMap || !alphaMap->m_pBits)
        return FALSE;
    RECT s{}, d{};
    if (!ClipComposition(srcRect, src->m_nWidth, src->m_nHeight, x, y, m_nWidth, m_nHeight, m_rcClip, s, d))
        return TRUE;
    // The map is read at the source's coordinates: it must cover them.
    if (s.right > alphaMap->m_nWidth || s.bottom > alphaMap->m_nHeight) {
        // The area tested is already clipped, so a map smaller than the source can do: with a map
        // 32 wide, s.right = 32 passes and 33 fails.
        TheLog().Printf("【CKQMemBitmap::AlphaCopyFrom】alpha map %d x %d smaller than the source area", alphaMap->m_nWidth,
                        alphaMap->m_nHeight);
        return FALSE;
    }
    // A source or map in this bitmap is copied whole first: rows written early may be read later.
    const int w = s.right - s.left;
    const int h = s.bottom - s.top;
    std::vector<WORD> sourceCopy = src == this ? CopyArea(s) : std::vector<WORD>();
    std::vector<WORD> mapCopy = alphaMap == this ? CopyArea(s) : std::vector<WORD>();
    for (int row = 0; row < h; ++row) {
        const WORD* sp = src == this ? &sourceCopy[size_t(row) * size_t(w)] : src->Row(s.top + row) + s.left;
        const WORD* ap = alphaMap == this ? &mapCopy[size_t(row) * size_t(w)] : alphaMap->Row(s.top + row) + s.left;
        Blend565::AlphaCopyRow(ap, sp, Row(d.top + row) + d.left, w);
    }
    return TRUE;
}

// Expects a non-empty area inside the bitmap, as ClipComposition delivers. Rows are packed without
// padding: pixel (col, row) of the area is at row * w + col.
std::vector<WORD> CKQMemBitmap::CopyArea(const RECT& area) const
{
    const int w = area.right - area.left;
    std::vector<WORD> copy(size_t(w) * size_t(area.bottom - area.top));
    for (int row = 0; row < area.bottom - area.top; ++row)
        std::memcpy(&copy[size_t(row) * size_t(w)], Row(area.top + row) + area.left, size_t(w) * 2);
    return copy;
}

BOOL CKQMemBitmap::TintRect(COLORREF color, const RECT* rect, int alpha, BOOL skipKey)
{
    if (!m_pBits)
        return FALSE;
    const RECT bounds{0, 0, m_nWidth, m_nHeight};
    const RECT r = Intersect(rect ? *rect : bounds, bounds);
    const WORD c = ColorTo565(color);
    const int a = alpha & 255;
    // Without a key, skipKey has no effect, since GetKeyWord would return a word that marks
    // nothing.
    const bool useKey = skipKey && m_nKeyMode != 0;
    const WORD key = GetKeyWord();
    for (int y = r.top; y < r.bottom; ++y) {
        if (useKey)
            Blend565::KeyTintRow(c, Row(y) + r.left, r.right - r.left, key, a);
        else
            Blend565::TintRow(c, Row(y) + r.left, r.right - r.left, a);
    }
    return TRUE;
}

BOOL CKQMemBitmap::ToGray(const RECT* rect)
{
    if (!m_pBits)
        return FALSE;
    const RECT bounds{0, 0, m_nWidth, m_nHeight};
    const RECT r = Intersect(rect ? *rect : bounds, bounds);
    for (int y = r.top; y < r.bottom; ++y) {
        WORD* dp = Row(y);
        for (int x = r.left; x < r.right; ++x) {
            // Red and blue are doubled to match green's 6-bit range. White, 0xFFFF, gives s2 = 62
            // + 63 + 62 = 187 and g = 93 - 70 = 23.
            const int s2 = 2 * ((dp[x] >> 11) & 31) + ((dp[x] >> 5) & 63) + 2 * (dp[x] & 31);
            const int g = s2 / 2 - (3 * s2) / 8;
            // g is at most 24, so it fits the 5-bit fields and 2 * g fits green's 6 bits without
            // spilling over.
            dp[x] = WORD((g << 11) | ((2 * g) << 5) | g);
        }
    }
    return TRUE;
}
