// The texture fills of the effect painter, built in the 8-bit canvas: a colour ramp from colour 3
// through colour 2 to colour 1, and per-type index patterns with noise. Rows count from the first
// row of the block (the bottom row on screen); indices wrap modulo 256.

#include "uikit/effects/EffectPainter.h"

#include <algorithm>

namespace {

// Flat around 0 and steep at the ends: 64 gives 16, 128 gives 128 and -127 gives -125. This keeps
// the middle of the bumps near index 128.
int Cubic(int t) { return ((t * t * t) / 128) / 128; }

}  // namespace

int CEffectPainter::Random()
{
    // The unsigned arithmetic wraps, and bits 16 to 30 form the result; seed 1 gives 41 first.
    // Each call moves the sequence on, so adding, dropping or reordering calls changes the
    // textures.
    m_randomState = m_randomState * 214013u + 2531011u;
    return int((m_randomState >> 16) & 0x7FFF);
}

int CEffectPainter::Noise(int a, int d)
{
    // With d from TexturePixels the quotient runs from 0 to about 2 * a, so the noise spans about
    // -a to a.
    return Random() / d - a;
}

void CEffectPainter::TextureRamp(COLORREF c1, COLORREF c2, COLORREF c3, int tint)
{
    auto ramp = [](int from, int to, int i) { return BYTE((from * 128 + i * (to - from)) / 128); };
    for (int i = 0; i <= 128; ++i)
        m_texture.SetPaletteEntry(UINT(i), ramp(GetRValue(c3), GetRValue(c2), i),
                                  ramp(GetGValue(c3), GetGValue(c2), i), ramp(GetBValue(c3), GetBValue(c2), i));
    // This half runs from c2 up to c1 at entry 255. Entry 128 is written by both loops and keeps
    // this one's value, one step past c2.
    auto upper = [](int c2v, int c1v, int j) { return BYTE((c2v * (128 - j) + c1v * j) / 128); };
    for (int j = 1; j <= 128; ++j)
        m_texture.SetPaletteEntry(UINT(127 + j), upper(GetRValue(c2), GetRValue(c1), j),
                                  upper(GetGValue(c2), GetGValue(c1), j), upper(GetBValue(c2), GetBValue(c1), j));
    m_texture.BlendPalette(c1, DWORD(tint & 255));
}

void CEffectPainter::FillTexture(const RECT& rect, int type, int granularity, int tint, COLORREF c1, COLORREF c2,
                                 COLORREF c3)
{
    int W = rect.right - rect.left, H = rect.bottom - rect.top;
    if (m_texture.Create(W, H, 8) == nullptr)
        return;
    TextureRamp(c1, c2, c3, tint);
    if (type < FILL_NOISE || type > FILL_METAL)
        return;
    TexturePixels(type, W, H, granularity & 255);
}

void CEffectPainter::TexturePixels(int type, int W, int H, int a)
{
    int m = 255 - a;
    // For a = 10 this is 1638, so Random() / d is 0 to 20. The max avoids a division by zero when
    // a is 0.
    int d = 32767 / std::max(2 * a, 1);
    if (type == FILL_HARDBUMP) {
        TextureHardBump(W, H, a, d);
        return;
    }
    if (type == FILL_METAL) {
        TextureMetal(W, H, a, d);
        return;
    }
    BYTE* bits = m_texture.GetBits();
    DWORD stride = m_texture.GetStride();
    for (int y = 0; y < H; ++y) {
        BYTE* row = bits + size_t(y) * stride;
        for (int x = 0; x < W; ++x) {
            int v = 0;
            switch (type) {
            // Negative noise wraps and lands below 128 again: -5 becomes 251, then 379, and the
            // final mask leaves 123.
            case FILL_NOISE: v = (Noise(a, d) & 255) + 128; break;
            case FILL_DIAGSHADE: {
                int h2 = (m - a) / 2;
                v = (((h2 * (W - x) / W) + (y * h2 / H)) & 255) + a + Noise(a, d);
                break;
            }
            case FILL_HSHADE: v = y * (m - a) / H + a + Noise(a, d); break;
            case FILL_VSHADE: v = (m - a) * (W - x) / W + a + Noise(a, d); break;
            case FILL_HBUMP: v = Cubic(y * 255 / H - 127) * (128 - a) / 128 + 128 + Noise(a, d); break;
            case FILL_VBUMP: v = (Cubic((W - x) * 255 / W - 127) * (128 - a)) / 128 + 128 + Noise(a, d); break;
            default: {  // soft bump
                int s = (Cubic((W - x) * 255 / W - 127) + Cubic(y * 255 / H - 127)) * (128 - a) / 128 + 128;
                // Once a exceeds 127, m is the smaller of the two, and std::clamp needs its bounds
                // in order.
                v = std::clamp(s, std::min(a, m), std::max(a, m)) + Noise(a, d);
                break;
            }
            }
            row[x] = BYTE(v & 255);
        }
    }
}

void CEffectPainter::TextureHardBump(int W, int H, int a, int d)
{
    BYTE* bits = m_texture.GetBits();
    DWORD stride = m_texture.GetStride();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            bits[size_t(y) * stride + size_t(x)] =
                BYTE((Cubic(y * 255 / H - 127) * ((64 - a) * 2) / 128 + 128 + Noise(a, d)) & 255);
    // The edge highlight needs a curve divisor and a highlight width; a canvas too small for
    // either keeps the first pass only.
    int k = std::min(W / 6, 16);
    int curve = H * H / 4;
    if (k == 0 || curve == 0)
        return;
    int m = 255 - a;
    for (int y = 0; y < H; ++y) {
        int q = (k * (y - H / 2) * (y - H / 2)) / curve;
        // c is the distance from the centre at which the edge bands begin. For W = 120 and H =
        // 100, k is 16: the middle row has c = 44 and bands about 16 wide, row 0 has c = 60 and no
        // bands.
        int c = q - k + W / 2;
        BYTE* row = bits + size_t(y) * stride;
        for (int x = 0; x < W; ++x) {
            int dx = x - W / 2;
            int v = row[x];
            // The right band darkens towards its edge in index terms, the left one starts at m on
            // the edge and falls inwards. Pixels between them keep the first pass.
            if (dx > c)
                v = 128 * (W - x) / k + a;
            else if (c + dx < 0)
                v = m - 128 * x / k;
            row[x] = BYTE((v + Noise(a, d)) & 255);
        }
    }
}

void CEffectPainter::TextureMetal(int W, int H, int a, int d)
{
    // The strokes touch only some pixels and the shading adds to what is there, so the canvas must
    // start at 0.
    m_texture.Fill(0);
    // Stroke positions divide the generator's range by the sides; without room for that the
    // canvas gets the shading alone.
    int shortSide = std::min(W, H);
    if (W > 0 && H > 0 && W <= 32767 && H <= 32767) {
        for (int s = 0; s < 200; ++s) {
            int sx = Random() / (32767 / W);
            int sy = Random() / (32767 / H);
            int length = (Random() / (32767 / shortSide)) / 2;
            BYTE c = BYTE(Random() / 819);
            for (int i = 0; i < length; ++i) {
                if (sx - i >= 1 && sy + i < H)
                    m_texture.SetPixel(sx - i, sy + i, c);
                if (sx + i < W && sy - i > 0)
                    m_texture.SetPixel(W - sx + i, sy - i, c);
            }
        }
    }
    // The largest stroke value is 32767 / 819 = 40, and 40 + 215 is 255. For a = 10, h is 97, and
    // shading, stroke and noise together stay below 256.
    int h = (215 - 2 * a) / 2;
    BYTE* bits = m_texture.GetBits();
    DWORD stride = m_texture.GetStride();
    for (int y = 0; y < H; ++y) {
        BYTE* row = bits + size_t(y) * stride;
        for (int x = 0; x < W; ++x) {
            int v = row[x] + ((((h * (W - x)) / W) + ((y * h / H) & 255)) & 255);
            // Unlike Noise this only adds, from 0 to about 2 * a, the amount h sets aside.
            v += (Random() / d) & 255;
            row[x] = BYTE(v & 255);
        }
    }
}
