/*
 * Keeps the pixels of a surface in 1, 4, 8, 16, 24 or 32 bits and converts between them and
 * colours. Allocate or Wrap sets the geometry first; the pixel accessors then rely on it, finding
 * rows through the signed stride and checking neither coordinates nor an empty surface.
 * NativeFromColor and ColorFromNative go through the colour table for indexed formats, while the
 * pixel and row calls move raw values without consulting it. The one process-wide state is the
 * atomic byte limit that Allocate reads.
 */
#include "host/gdi/Surface.h"

#include "host/gdi/SurfaceDC.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace {
// At this width a 32-bit row takes 131068 bytes, so a pitch fits easily in an int.
constexpr int kMaxSide = 32767;
constexpr size_t kMaxBytes = size_t(1) << 30;
std::atomic<size_t> g_maxBytes{kMaxBytes};
}  // namespace

size_t GdiSetPixelMemoryLimit(size_t bytes)
{
    // The swap is one atomic step, so the returned value can be passed back later to restore the
    // limit.
    return g_maxBytes.exchange(bytes == 0 ? kMaxBytes : bytes);
}

int CSurface::RowBytes(int width, int bpp, int align)
{
    // Rounds the row up to whole units of align bytes. Ten 24-bit pixels with align 4 are 240
    // bits: (240 + 31) / 32 = 8 units, or 32 bytes.
    long long bits = (long long)width * bpp;
    long long unit = align * 8LL;
    return int((bits + unit - 1) / unit * align);
}

// Each refusal comes before the first member is written, so a failed call leaves the former pixels
// and format in place.
bool CSurface::Allocate(int width, int height, int bpp, bool rgb555, int rowAlign, bool bottomUp)
{
    bool knownBpp = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (!knownBpp || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    int pitch = RowBytes(width, bpp, rowAlign);
    if (size_t(pitch) * size_t(height) > g_maxBytes.load())
        return false;
    BYTE* block = static_cast<BYTE*>(std::calloc(size_t(pitch) * size_t(height), 1));
    if (block == nullptr)
        return false;
    // Frees the former block, so row pointers taken from it end here.
    m_storage.reset(block);
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_rgb555 = rgb555;
    m_stride = bottomUp ? -ptrdiff_t(pitch) : ptrdiff_t(pitch);
    // A bottom-up surface starts at the last row in memory. With height 3 and pitch 8, row 0 is at
    // block + 16 and row 2 at block + 16 - 2 * 8, the block's start.
    m_scan0 = bottomUp ? block + size_t(pitch) * (height - 1) : block;
    SetDefaultColors();
    return true;
}

void CSurface::Wrap(BYTE* scan0, int width, int height, int bpp, ptrdiff_t stride, bool rgb555)
{
    // Own storage is freed first, so scan0 must not point into this surface's former block.
    m_storage.reset();
    m_scan0 = scan0;
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_stride = stride;
    m_rgb555 = rgb555;
    SetDefaultColors();
}

void CSurface::SetDefaultColors()
{
    m_colors.clear();
    // The cached index refers to the old table and must go with it.
    m_lastColor = CLR_INVALID;
    if (m_bpp > 8)
        return;
    // New entries are zero, so index 0 is already black and a 1-bit table needs only entry 1 set.
    m_colors.resize(size_t(1) << m_bpp);
    if (m_bpp == 1) {
        m_colors[1] = RGBQUAD{255, 255, 255, 0};
        return;
    }
    // A grey ramp stands in for the default table; callers normally supply their own.
    size_t n = m_colors.size();
    for (size_t i = 0; i < n; ++i) {
        // With 16 entries the step is 17: index 1 gives 255 / 15 = 17 and index 15 gives 255.
        BYTE v = BYTE(i * 255 / (n - 1));
        m_colors[i] = RGBQUAD{v, v, v, 0};
    }
}

bool CSurface::SameFormat(const CSurface& other) const
{
    if (m_bpp != other.m_bpp || Is555() != other.Is555())
        return false;
    if (!IsIndexed())
        return true;
    // Whole entries are compared, the reserved byte included.
    return m_colors.size() == other.m_colors.size() &&
           std::memcmp(m_colors.data(), other.m_colors.data(), m_colors.size() * sizeof(RGBQUAD)) == 0;
}

int CSurface::NearestIndex(COLORREF color) const
{
    // Valid only while the table is unchanged. The non-const Colors() clears the cache, so fetch
    // it again for each change instead of writing through a reference kept across lookups.
    if (color == m_lastColor)
        return m_lastIndex;
    int best = 0;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < m_colors.size(); ++i) {
        long dr = long(m_colors[i].rgbRed) - GetRValue(color);
        long dg = long(m_colors[i].rgbGreen) - GetGValue(color);
        long db = long(m_colors[i].rgbBlue) - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
            if (d == 0)
                break;
        }
    }
    m_lastColor = color;
    m_lastIndex = best;
    return best;
}

DWORD CSurface::NativeFromColor(COLORREF color) const
{
    // Without its top byte a colour can never equal CLR_INVALID, which marks the cache as empty.
    color &= 0x00FFFFFF;
    switch (m_bpp) {
    case 32:
    case 24:
        return XrgbFromColor(color);
    case 16:
        return m_rgb555 ? Rgb555FromColor(color) : Rgb565FromColor(color);
    default:
        return DWORD(NearestIndex(color));
    }
}

COLORREF CSurface::ColorFromNative(DWORD native) const
{
    switch (m_bpp) {
    case 32:
    case 24:
        return ColorFromXrgb(native & 0xFFFFFF);
    case 16:
        return m_rgb555 ? ColorFrom555(native) : ColorFrom565(native);
    default: {
        // An index past the end of the table reads as black.
        if (native >= m_colors.size())
            return 0;
        const RGBQUAD& q = m_colors[native];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    }
}

DWORD CSurface::GetNative(int x, int y) const
{
    const BYTE* row = Row(y);
    switch (m_bpp) {
    case 32: {
        DWORD v;
        std::memcpy(&v, row + size_t(x) * 4, 4);
        return v;
    }
    case 24: {
        const BYTE* p = row + size_t(x) * 3;
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
    }
    case 16: {
        WORD v;
        std::memcpy(&v, row + size_t(x) * 2, 2);
        return v;
    }
    case 8:
        return row[x];
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void CSurface::SetNative(int x, int y, DWORD value)
{
    BYTE* row = Row(y);
    switch (m_bpp) {
    case 32:
        std::memcpy(row + size_t(x) * 4, &value, 4);
        break;
    case 24: {
        BYTE* p = row + size_t(x) * 3;
        p[0] = BYTE(value);
        p[1] = BYTE(value >> 8);
        p[2] = BYTE(value >> 16);
        break;
    }
    case 16: {
        WORD v = WORD(value);
        std::memcpy(row + size_t(x) * 2, &v, 2);
        break;
    }
    case 8:
        row[x] = BYTE(value);
        break;
    case 4: {
        BYTE& b = row[x >> 1];
        // Keeps the neighbour's half of the byte: writing 0xA at an odd x turns 0x37 into 0x3A.
        b = (x & 1) ? BYTE((b & 0xF0) | (value & 0x0F)) : BYTE((b & 0x0F) | (value & 0x0F) << 4);
        break;
    }
    default: {
        BYTE bit = BYTE(0x80 >> (x & 7));
        BYTE& b = row[x >> 3];
        b = (value & 1) ? BYTE(b | bit) : BYTE(b & ~bit);
        break;
    }
    }
}

void CSurface::ReadRow(int x, int y, int count, DWORD* out) const
{
    const BYTE* row = Row(y);
    if (m_bpp == 32) {
        std::memcpy(out, row + size_t(x) * 4, size_t(count) * 4);
        return;
    }
    if (m_bpp == 16) {
        const BYTE* p = row + size_t(x) * 2;
        for (int i = 0; i < count; ++i)
            out[i] = DWORD(p[2 * i]) | DWORD(p[2 * i + 1]) << 8;
        return;
    }
    if (m_bpp == 24) {
        // The pictures of the table are 24-bit files: read without a format switch per pixel.
        const BYTE* p = row + size_t(x) * 3;
        for (int i = 0; i < count; ++i, p += 3)
            out[i] = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
        return;
    }
    // The 1, 4 and 8-bit formats go pixel by pixel; the branches above must yield the same values
    // as GetNative.
    for (int i = 0; i < count; ++i)
        out[i] = GetNative(x + i, y);
}

void CSurface::WriteRow(int x, int y, int count, const DWORD* in)
{
    BYTE* row = Row(y);
    if (m_bpp == 32) {
        std::memcpy(row + size_t(x) * 4, in, size_t(count) * 4);
        return;
    }
    if (m_bpp == 16) {
        BYTE* p = row + size_t(x) * 2;
        for (int i = 0; i < count; ++i) {
            p[2 * i] = BYTE(in[i]);
            p[2 * i + 1] = BYTE(in[i] >> 8);
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        SetNative(x + i, y, in[i]);
}
