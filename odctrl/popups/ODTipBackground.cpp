// The tooltip's body: bitmap, banded gradients and noise textures in an 8-bit palette buffer.

#include "odctrl/popups/ODTooltip.h"

#include <algorithm>

namespace {

// Shift 0 gives red, 8 green and 16 blue, following the COLORREF layout.
int Channel(COLORREF c, int shift)
{
    return int((c >> shift) & 0xFF);
}

}  // namespace

// Each call advances the shared state, so adding or reordering draws changes the whole texture
// that follows.
int CODTooltip::NextNoise()
{
    // A linear congruential source whose bits 16..30 make the 15-bit value the effects scale.
    m_noiseState = m_noiseState * 214013u + 2531011u;
    return int((m_noiseState >> 16) & 0x7FFF);
}

// The tooltip background's noise: r / q - g with q = 32767 / max(2g, 1).
int CODTooltip::Noise(int g)
{
    // For g 10, q is 32767 / 20 = 1638, the quotient runs 0..20 and the result -10..10. A g above
    // 16383 would make q zero; BuildEffect keeps g at 255 or less.
    const int q = 32767 / std::max(2 * g, 1);
    return NextNoise() / q - g;
}

void CODTooltip::FillGradient(CDC* dc, int left, int top, int right, int bottom, COLORREF c1, COLORREF c2,
                              BOOL horizontal)
{
    const int start = horizontal ? left : top;
    const int span = horizontal ? right - left : bottom - top;
    if (span <= 0)
        return;
    for (int i = 0; i < 64; ++i) {
        // Both edges come from the same formula, so neighbouring bands share an edge and leave no
        // gap. With span 100, band 0 covers 0..1 and band 1 covers 1..3.
        const int a = start + span * i / 64;
        const int b = start + span * (i + 1) / 64;
        // A span under 64 pixels leaves some bands empty; they are skipped.
        if (b <= a)
            continue;
        int rgb[3];
        for (int k = 0; k < 3; ++k) {
            const int from = Channel(c1, 8 * k);
            const int to = Channel(c2, 8 * k);
            // Fixed-point mix with 6 fraction bits. The last band has i 63, so going from 0 to 255
            // it ends at 16065 >> 6 = 251, just short of c2.
            rgb[k] = ((from << 6) + (to - from) * i) >> 6;
        }
        const RECT band = horizontal ? RECT{a, top, b, bottom} : RECT{left, a, right, b};
        dc->FillSolidRect(&band, RGB(rgb[0], rgb[1], rgb[2]));
    }
}

void CODTooltip::DrawBackground(CDC* dc, const RECT* rect)
{
    const ODTOOLINFO& t = m_current;
    const RECT& r = *rect;
    // A bitmap takes precedence over the gradients and textures, and the effect number then
    // chooses how it is laid out: 18 tiles it, 16 copies it unscaled, other values stretch it over
    // the rectangle.
    if (t.hBitmap != nullptr) {
        BITMAP bm{};
        ::GetObject(t.hBitmap, sizeof(bm), &bm);
        if (t.effect == 18) {
            HBRUSH brush = ::CreatePatternBrush(t.hBitmap);
            ::FillRect(dc->GetSafeHdc(), rect, brush);
            ::DeleteObject(brush);
            return;
        }
        HDC src = ::CreateCompatibleDC(dc->GetSafeHdc());
        HGDIOBJ old = ::SelectObject(src, t.hBitmap);
        if (t.effect == 16)
            ::BitBlt(dc->GetSafeHdc(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        else
            ::StretchBlt(dc->GetSafeHdc(), r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, bm.bmWidth,
                         bm.bmHeight, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteDC(src);
        return;
    }
    // The two-part gradients meet at these midpoints, so an odd width or height leaves no seam.
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    switch (t.effect) {
    case 1: FillGradient(dc, r.left, r.top, r.right, r.bottom, t.crBegin, t.crEnd, TRUE); break;
    case 2: FillGradient(dc, r.left, r.top, r.right, r.bottom, t.crBegin, t.crEnd, FALSE); break;
    case 3:
        FillGradient(dc, r.left, r.top, midX, r.bottom, t.crBegin, t.crEnd, TRUE);
        FillGradient(dc, midX, r.top, r.right, r.bottom, t.crEnd, t.crBegin, TRUE);
        break;
    case 4:
        FillGradient(dc, r.left, r.top, r.right, midY, t.crBegin, t.crEnd, FALSE);
        FillGradient(dc, r.left, midY, r.right, r.bottom, t.crEnd, t.crBegin, FALSE);
        break;
    case 5:
        FillGradient(dc, r.left, r.top, midX, r.bottom, t.crBegin, t.crMid, TRUE);
        FillGradient(dc, midX, r.top, r.right, r.bottom, t.crMid, t.crEnd, TRUE);
        break;
    case 6:
        FillGradient(dc, r.left, r.top, r.right, midY, t.crBegin, t.crMid, FALSE);
        FillGradient(dc, r.left, midY, r.right, r.bottom, t.crMid, t.crEnd, FALSE);
        break;
    default:
        // Effects 7 to 15 depend on BuildEffect having filled m_effect beforehand. Without its
        // bits, and for effect numbers with no case here, the body is plain crBegin.
        if (t.effect >= 7 && t.effect <= 15 && m_effect.GetBits() != nullptr)
            m_effect.CreateBitmap(dc->GetSafeHdc(), 0, 0);
        else
            dc->FillSolidRect(rect, t.crBegin);
        break;
    }
}

// Builds the palette first, then writes one palette index per pixel. Low indexes lean to the end
// colour, middle ones to mid and high ones to begin, so the effects below only compute a
// brightness-like level.
void CODTooltip::BuildEffect(int left, int top, int right, int bottom, int effect, int granularity,
                             int blendPercent, COLORREF blend)
{
    const int w = right - left;
    const int h = bottom - top;
    if (w < 1 || h < 1 || m_effect.Create(w, h, 8) == nullptr)
        return;
    COLORREF begin = 0, mid = 0, end = 0;
    GetBkColors(&begin, &mid, &end);
    // The current tool's own colours replace the ones fetched above.
    if (m_current.mask & MASK_COLORS) {
        begin = m_current.crBegin;
        mid = m_current.crMid;
        end = m_current.crEnd;
    }
    // Entry 0 is the end colour and entry 128 would be mid, but the next loop rewrites 128 as its
    // first step towards begin at 255.
    for (int i = 0; i <= 128; ++i) {
        auto mix = [&](int k) { return BYTE((Channel(end, k) * (128 - i) + Channel(mid, k) * i) / 128); };
        m_effect.SetPaletteEntry(i, mix(0), mix(8), mix(16));
    }
    for (int j = 1; j <= 128; ++j) {
        auto mix = [&](int k) { return BYTE((Channel(mid, k) * (128 - j) + Channel(begin, k) * j) / 128); };
        m_effect.SetPaletteEntry(127 + j, mix(0), mix(8), mix(16));
    }
    // A negative percentage would become a huge unsigned number, so it is raised to 0 first.
    m_effect.BlendPalette(blend, unsigned(std::max(blendPercent, 0)));
    if (effect < 7 || effect > 15)
        return;
    // Keeps g in 0..255, so the noise divisors stay at 64 or more and cannot reach zero.
    const int g = granularity & 0xFF;
    BYTE* bits = m_effect.GetBits();
    const int stride = m_effect.GetStride();
    auto at = [&](int x, int y) -> BYTE& { return bits[size_t(y) * size_t(stride) + size_t(x)]; };
    // A cubic that is flat near 0 and steep at the ends, giving a broad middle band. For t 127 and
    // amp 118: 2048383 / 128 / 128 = 125, then 125 * 118 / 128 = 115.
    auto curve = [&](int t, int amp) { return ((t * t * t / 128) / 128) * amp / 128; };
    // Products of a coordinate and a level, or of two coordinates, are taken in 64 bits: a tip
    // tens of thousands of pixels across or high would overflow an int and lose its curves.
    using Wide = long long;
    if (effect == 15) {
        // The final pass adds to what is already in the buffer, so it must start from zero.
        m_effect.Fill(0);
        for (int n = 0; n < 200; ++n) {
            const int x0 = NextNoise() / std::max(32767 / w, 1);
            const int y0 = NextNoise() / std::max(32767 / h, 1);
            const int len = (NextNoise() / std::max(32767 / std::min(w, h), 1)) / 2;
            // 32767 / 819 is 40, so strokes have levels 0..40.
            const BYTE v = BYTE(NextNoise() / 819);
            for (int k = 0; k < len; ++k) {
                if (x0 - k >= 1 && y0 + k < h)
                    m_effect.SetPixel(x0 - k, y0 + k, v);
                if (x0 + k < w && y0 - k > 0)
                    m_effect.SetPixel(w - x0 + k, y0 - k, v);
            }
        }
        // Two ramps of c, strokes up to 40 and noise up to 2g share the byte: for g 10, 97 + 97 +
        // 40 + 20 = 254.
        const int c = (215 - 2 * g) / 2;
        const int q = 32767 / std::max(2 * g, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = BYTE(at(x, y) + Wide(c) * (w - x) / w + (Wide(c) * y / h) % 256 + (NextNoise() / q) % 256);
        return;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int v = 128;
            const int ty = int(Wide(255) * y / h) - 127;
            const int tx = int(Wide(255) * (w - x) / w) - 127;
            switch (effect) {
            case 7: v = 128; break;
            case 8: {
                const int c = (255 - 2 * g) / 2;
                // The two ramps add up towards column 0 and the last row. The offset g leaves room
                // for noise that can go g below.
                v = g + int(Wide(c) * (w - x) / w + Wide(c) * y / h);
                break;
            }
            case 9: v = g + int(Wide(y) * (255 - 2 * g) / h); break;
            case 10: v = g + int(Wide(255 - 2 * g) * (w - x) / w); break;
            case 11: v = 128 + curve(ty, 128 - g); break;
            case 12: v = 128 + curve(tx, 128 - g); break;
            case 13:
                v = 128 + ((ty * ty * ty / 128 / 128 + tx * tx * tx / 128 / 128) * (128 - g)) / 128;
                // Two cubes together can leave the range: with both at 127 and g 10, 128 + 230 =
                // 358 is held to 245, and noise of 10 then still fits a byte.
                v = std::clamp(v, g, 255 - g);
                break;
            // The smaller swing leaves room for two rounds of noise, since the pass after this
            // loop adds a second one.
            case 14: v = 128 + curve(ty, (64 - g) * 2); break;
            default: break;
            }
            at(x, y) = BYTE(v + Noise(g));
        }
    }
    if (effect != 14)
        return;
    // A width under 6 makes s zero; the loop condition then skips the pass and its divisions by s.
    const int s = std::min(w / 6, 16);
    const Wide hh = std::max(Wide(h) * h / 4, Wide(1));
    for (int y = 0; y < h && s > 0; ++y) {
        // Half-width of the centre area, a parabola over the rows. For w 120 and h 40, s is 16 and
        // t is 44 at row 20 but 60 at row 0, so the side shading is widest halfway.
        const Wide t = w / 2 - s + ((Wide(s) * y - Wide(s) * (h / 2)) * (y - h / 2)) / hh;
        for (int x = 0; x < w; ++x) {
            const int d = x - w / 2;
            if (d > t)
                at(x, y) = BYTE(g + Wide(128) * (w - x) / s);
            else if (d + t < 0)
                at(x, y) = BYTE(255 - g - Wide(128) * x / s);
            at(x, y) = BYTE(at(x, y) + Noise(g));
        }
    }
}
