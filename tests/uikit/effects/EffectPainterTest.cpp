/*
 * Checks CEffectPainter from single pixel operations up to gradients, textures, shadows, bitmaps,
 * icons and lines. Most tests paint into a CCanvas and read pixels back through Rgb, while CImage
 * supplies source bitmaps with a chosen top byte. Textures are read from the painter's own 8-bit
 * canvas and compared with CTextureReference, which repeats the arithmetic from the same seed.
 * That comparison holds only while both sides take random draws in the same order, so a change in
 * loop or draw order shows up as differing pixels.
 */
#include "uikit/effects/EffectPainter.h"

#include "tests/host/gdi/GdiTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Drops the top byte, so comparisons depend on the colour alone whatever a drawing call leaves
// there.
DWORD Rgb(const CCanvas& c, int x, int y) { return c.Px32(x, y) & 0x00FFFFFF; }

// A free-standing top-down 32-bit bitmap (not selected into any DC), as images reach the painter.
class CImage {
public:
    CImage(int w, int h) : m_w(w)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top row, which is what Px relies on.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<DWORD*>(bits);
    }
    // The pixel memory belongs to the DIB section and goes with it, so m_bits must not be used
    // after this.
    ~CImage() { DeleteObject(m_bitmap); }
    HBITMAP bitmap() const { return m_bitmap; }
    // Rows of 32-bit pixels need no padding, so the width serves as the row step. Coordinates are
    // not checked.
    DWORD& Px(int x, int y) const { return m_bits[y * m_w + x]; }
    // Writes the first count pixels in memory order; count must not exceed width times height.
    void Fill(DWORD v, int count) const
    {
        for (int i = 0; i < count; ++i)
            m_bits[i] = v;
    }

private:
    HBITMAP m_bitmap = nullptr;
    DWORD* m_bits = nullptr;
    int m_w = 0;
};

TEST(EffectPainter, PixelOperationTable)
{
    // Factors outside 0 to 1 leave the pixel unchanged, as the darken -0.5 and lighten 1.5 rows
    // show. Inside the range results are cut to whole numbers: 0x21 darkened by 0.5 is 16.5 and
    // gives 0x10. Lighten multiplies by 1 plus the factor and stops at 255, so at 0.25 0x40
    // becomes 0x50 and 0xFF stays. Mix does not stop at 255: 255 + 255 = 510 is 0x1FE, of which
    // 0xFE remains.
    struct Case {
        const char* name;
        DWORD got, want;
    } cases[] = {
        {"grey of red", CEffectPainter::GrayPixel(0x00FF0000), 0x004C4C4C},
        {"grey of white", CEffectPainter::GrayPixel(0x00FFFFFF), 0x00FFFFFF},
        {"grey drops alpha", CEffectPainter::GrayPixel(0xFF000000), 0},
        {"invert", CEffectPainter::InvertPixel(0xFF102030), 0x00EFDFCF},
        {"darken 1.0", CEffectPainter::DarkenPixel(0x00804020, 1.0), 0x00804020},
        {"darken 0.0", CEffectPainter::DarkenPixel(0x00804020, 0.0), 0},
        {"darken 0.5", CEffectPainter::DarkenPixel(0x00804021, 0.5), 0x00402010},
        {"darken below 0", CEffectPainter::DarkenPixel(0x00804020, -0.5), 0x00804020},
        {"lighten 0.0", CEffectPainter::LightenPixel(0x00804020, 0.0), 0x00804020},
        {"lighten 1.0", CEffectPainter::LightenPixel(0x00804020, 1.0), 0x00FF8040},
        {"lighten 0.25", CEffectPainter::LightenPixel(0x00FF4010, 0.25), 0x00FF5014},
        {"lighten above 1", CEffectPainter::LightenPixel(0x00804020, 1.5), 0x00804020},
        {"mix halves", CEffectPainter::MixPixels(0x00FF0000, 0.5, 0x000000FF, 0.5), 0x007F007F},
        {"mix keeps low 8 bits", CEffectPainter::MixPixels(0x00FF0000, 1.0, 0x00FF0000, 1.0), 0x00FE0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // Takes a COLORREF, where red is the low byte, while GrayPixel takes a pixel with red in the
    // third byte; both give 76 (0x4C) for pure red.
    EXPECT_EQ(CEffectPainter::GrayPixelRgb(RGB(255, 0, 0)), 76u);
}

TEST(EffectPainter, GradientBandsStopShortOfTheEndColour)
{
    // The gradient is painted in 64 bands, band i having the colour i/64 of the way from start to
    // end, so the end colour itself is not reached.
    CEffectPainter painter;
    CCanvas wide(64, 2);
    RECT r{0, 0, 64, 2};
    painter.GradientFill(wide.dc(), &r, RGB(0, 0, 0), RGB(255, 0, 0), TRUE);
    EXPECT_EQ(Rgb(wide, 0, 0), 0u);
    EXPECT_EQ(Rgb(wide, 32, 1), DWORD(127) << 16);  // (32 * 255) >> 6
    EXPECT_EQ(Rgb(wide, 63, 0), DWORD(251) << 16);  // 63/64 of the way
    // Ten pixels: bands of width 0 are skipped, so pixel 0 carries band 6 and pixel 9 band 63.
    CCanvas narrow(10, 1);
    narrow.Fill32(0x00123456);
    RECT n{0, 0, 10, 1};
    painter.GradientFill(narrow.dc(), &n, RGB(0, 0, 0), RGB(0, 0, 255), TRUE);
    // Band i starts at i * 10 / 64, so band 6 runs from 0 to 1 and is the first with any width;
    // its colour is (6 * 255) >> 6 = 23.
    EXPECT_EQ(Rgb(narrow, 0, 0), 23u);
    EXPECT_EQ(Rgb(narrow, 9, 0), 251u);
    // Vertical: a falling channel.
    CCanvas tall(1, 64);
    RECT t{0, 0, 1, 64};
    painter.GradientFill(tall.dc(), &t, RGB(0, 200, 0), RGB(0, 100, 0), FALSE);
    EXPECT_EQ(Rgb(tall, 0, 0), DWORD(200) << 8);
    // 6500 >> 6 = 101, one step short of the end value 100.
    EXPECT_EQ(Rgb(tall, 0, 63), DWORD((200 * 64 - 63 * 100) >> 6) << 8);
}

TEST(EffectPainter, FillEffectSolidAndSplitGradients)
{
    CEffectPainter painter;
    // Types with no effect of their own fall back to a solid fill in the first colour.
    for (int type : {0, 16, 99}) {
        CCanvas c(8, 8);
        RECT r{0, 0, 8, 8};
        painter.FillEffect(c.dc(), type, &r, RGB(10, 20, 30), RGB(0, 0, 0), RGB(0, 0, 0), 0, 0);
        // The top byte may be 0 or 0xFF after the fill, so both forms are counted towards the 64
        // pixels.
        EXPECT_EQ(c.Count32(0x000A141E) + c.Count32(0xFF0A141E), 64) << type;
    }
    // Equal end colours give one colour over every band.
    CCanvas same(128, 1);
    RECT s{0, 0, 128, 1};
    painter.FillEffect(same.dc(), FILL_HGRADIENT, &s, RGB(5, 6, 7), 0, RGB(5, 6, 7), 0, 0);
    for (int x = 0; x < 128; ++x)
        EXPECT_EQ(Rgb(same, x, 0), 0x050607u);
    // Centre gradient: colour 1 at both ends, close to colour 3 in the middle.
    CCanvas centre(128, 1);
    painter.FillEffect(centre.dc(), FILL_HCGRADIENT, &s, RGB(0, 0, 0), 0, RGB(0, 0, 255), 0, 0);
    EXPECT_EQ(Rgb(centre, 0, 0), 0u);
    // Each half is 64 pixels wide with one band a pixel: the first half ends in band 63 at 251,
    // the second starts afresh at the full 255 and ends at 255 / 64, cut to 3.
    EXPECT_EQ(Rgb(centre, 63, 0), 251u);
    EXPECT_EQ(Rgb(centre, 64, 0), 255u);
    EXPECT_EQ(Rgb(centre, 127, 0), 3u);
}

TEST(EffectPainter, NoiseWithGranularityZeroUsesTwoIndices)
{
    CEffectPainter painter;
    painter.SeedRandom(7);
    // With granularity 0 a draw of 0 to 32767 is divided by 32767, so the noise is 0, or 1 for the
    // very highest draw; added to 128 that leaves two possible indices.
    painter.FillTexture(RECT{0, 0, 40, 30}, FILL_NOISE, 0, 0, RGB(255, 255, 255), RGB(128, 128, 128), 0);
    const CDibSection& canvas = painter.GetTextureCanvas();
    std::set<int> seen;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            seen.insert(canvas.GetPixelIndex(x, y));
    EXPECT_TRUE(seen.count(128));
    for (int v : seen)
        EXPECT_TRUE(v == 128 || v == 129) << v;
    // The ramp ends at colour 1 and starts at colour 3; the middle entry comes from colour 2.
    RGBQUAD last = canvas.GetPaletteEntry(255), first = canvas.GetPaletteEntry(0);
    EXPECT_EQ(RGB(last.rgbRed, last.rgbGreen, last.rgbBlue), RGB(255, 255, 255));
    EXPECT_EQ(RGB(first.rgbRed, first.rgbGreen, first.rgbBlue), RGB(0, 0, 0));
    RGBQUAD mid = canvas.GetPaletteEntry(127);
    EXPECT_EQ(mid.rgbRed, (127 * 128) / 128);
}

// The texture rules written out once more, pixel by pixel, with the painter's generator (the
// classic linear congruential one, 15 bits a draw).
class CTextureReference {
public:
    // For granularity 20, a is 20, m is 235 and d is 32767 / 40 = 819. The max keeps the divisor
    // from being 0 when the granularity is 0.
    CTextureReference(int w, int h, int granularity, DWORD seed)
        : W(w), H(h), a(granularity & 255), m(255 - a), d(32767 / std::max(2 * a, 1)), m_state(seed),
          m_pixels(size_t(w) * size_t(h), 0)
    {
    }
    // Each object serves one call: the generator state and the pixels carry on from whatever ran
    // before.
    std::vector<BYTE> Make(int type)
    {
        if (type == FILL_HARDBUMP)
            return HardBump();
        if (type == FILL_METAL)
            return Metal();
        // Row 0 is the first row in memory, the bottom one on screen. One draw is taken per pixel
        // in this order, so swapping the loops would move the noise to other pixels.
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Maps the position to about -127 to 128: x = 0 gives 128 and y = 0 gives -127.
                const int tx = (W - x) * 255 / W - 127, ty = y * 255 / H - 127;
                int v = 0;
                switch (type) {
                // Negative noise wraps to the top of the byte here and wraps back in the final cut
                // to a byte: -20 becomes 236, then 364, then 108.
                case FILL_NOISE: v = (N() & 255) + 128; break;
                case FILL_DIAGSHADE: v = ((((m - a) / 2) * (W - x) / W + y * ((m - a) / 2) / H) & 255) + a + N(); break;
                // A ramp from a upwards: with granularity 20 row 0 lies around 20, so noise of up
                // to 20 either way cannot take it below 0.
                case FILL_HSHADE: v = y * (m - a) / H + a + N(); break;
                case FILL_VSHADE: v = (m - a) * (W - x) / W + a + N(); break;
                case FILL_HBUMP: v = Tc(ty) * (128 - a) / 128 + 128 + N(); break;
                case FILL_VBUMP: v = Tc(tx) * (128 - a) / 128 + 128 + N(); break;
                // Both directions are summed, which can pass the ends of the byte. Clamping to a
                // and m before adding the noise leaves room for it: 20 - 20 = 0 and 235 + 20 =
                // 255.
                default: v = std::clamp((Tc(tx) + Tc(ty)) * (128 - a) / 128 + 128, a, m) + N(); break;
                }
                At(x, y) = BYTE(v & 255);
            }
        }
        return m_pixels;
    }

private:
    int Rand()
    {
        // The unsigned state wraps at 32 bits as part of the sequence, and the draw comes from its
        // upper half.
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }
    // Spreads the noise evenly around 0: with granularity 20, draws divided by 819 give 0 to 40,
    // less 20 is -20 to 20. Every call uses up one draw.
    int N() { return Rand() / d - a; }
    // A cubic curve, flat around 0 and steep at the ends: 127 gives 125, but 40 gives only 3. The
    // two divisions each cut towards zero.
    static int Tc(int t) { return ((t * t * t) / 128) / 128; }
    BYTE& At(int x, int y) { return m_pixels[size_t(y) * size_t(W) + size_t(x)]; }
    // A stroke's point is counted from the top row on screen, the last of the block.
    void Stroke(int x, int y, BYTE c)
    {
        // Strokes may start or run past the edges; such points are dropped here.
        if (x >= 0 && y >= 0 && x < W && y < H)
            At(x, H - 1 - y) = c;
    }
    // Works in two full passes, each taking one draw a pixel. The first lays a vertical bump over
    // the whole block, the second replaces the curved left and right edges and adds noise again
    // everywhere, so the passes cannot be merged without changing the draw order.
    std::vector<BYTE> HardBump()
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                At(x, y) = BYTE((Tc(y * 255 / H - 127) * ((64 - a) * 2) / 128 + 128 + N()) & 255);
        // The greatest width of the side edges. A width below 6 gives 0, and then neither edge
        // branch below is entered, so nothing is divided by it.
        const int k = std::min(W / 6, 16);
        for (int y = 0; y < H; ++y) {
            // The distance from the middle column at which an edge begins. For 30 x 20, k is 5:
            // the middle row y = 10 gives 10, so columns 0 to 4 and 26 to 29 are edge, while row 0
            // gives 15 and has none.
            const int c = (k * (y - H / 2) * (y - H / 2)) / (H * H / 4) - k + W / 2;
            for (int x = 0; x < W; ++x) {
                const int dx = x - W / 2;
                int v = At(x, y);
                if (dx > c)
                    v = 128 * (W - x) / k + a;
                else if (c + dx < 0)
                    v = m - 128 * x / k;
                At(x, y) = BYTE((v + N()) & 255);
            }
        }
        return m_pixels;
    }
    // Draws 200 random diagonal strokes first, then adds a diagonal ramp and noise over them. The
    // strokes take four draws each, 800 in all, before the first noise draw.
    std::vector<BYTE> Metal()
    {
        for (int stroke = 0; stroke < 200; ++stroke) {
            // The position can equal W or H at the top of the range: for W = 30 a draw of 32767 /
            // 1092 gives 30. The column is drawn before the row.
            const int sx = Rand() / (32767 / W), sy = Rand() / (32767 / H);
            // At most half the shorter side: for 30 x 20 the quotient reaches 20, so a length is
            // at most 10.
            const int length = (Rand() / (32767 / std::min(W, H))) / 2;
            // Gives 0 to 40, dark enough for the ramp and noise to be added on top.
            const BYTE c = BYTE(Rand() / 819);
            for (int i = 0; i < length; ++i) {
                if (sx - i >= 1 && sy + i < H)
                    Stroke(sx - i, sy + i, c);
                // The second arm is drawn from the mirrored column W - sx, though its limit is
                // tested on the unmirrored one; Stroke drops whatever falls outside.
                if (sx + i < W && sy - i > 0)
                    Stroke(W - sx + i, sy - i, c);
            }
        }
        // The share of the ramp for each direction: granularity 20 gives 87. The largest sum in a
        // 30 x 20 block is 40 from a stroke, 87 + 82 from the ramp and 40 of noise, 249, which
        // still fits a byte.
        const int h = (215 - 2 * a) / 2;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                int v = At(x, y) + (((h * (W - x) / W) + ((y * h / H) & 255)) & 255);
                // Unlike N(), this noise is not centred and only brightens.
                v += (Rand() / d) & 255;
                At(x, y) = BYTE(v & 255);
            }
        }
        return m_pixels;
    }

    // Members are initialised in this order, not in that of the constructor's list: a must come
    // before m and d, which are computed from it.
    const int W, H, a, m, d;
    DWORD m_state;
    std::vector<BYTE> m_pixels;
};

TEST(EffectPainter, TexturesOfEveryTypeAreExactForASeed)
{
    constexpr int kW = 30, kH = 20;
    // Walks the type constants as consecutive numbers, so a type added between the two ends is
    // tested as well and needs its rule in CTextureReference.
    for (int type = FILL_NOISE; type <= FILL_METAL; ++type) {
        // A fresh painter for each type, so that the seed alone decides the draws.
        CEffectPainter painter;
        painter.SeedRandom(42);
        painter.FillTexture(RECT{0, 0, kW, kH}, type, 20, 5, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200));
        const CDibSection& canvas = painter.GetTextureCanvas();
        const std::vector<BYTE> expected = CTextureReference(kW, kH, 20, 42).Make(type);
        int differing = 0;
        // The canvas pads rows of 30 pixels to 32 bytes while the reference packs them, so each
        // side is indexed with its own row step.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differing += canvas.GetBits()[size_t(y) * canvas.GetStride() + size_t(x)] != expected[size_t(y * kW + x)];
        EXPECT_EQ(differing, 0) << "type " << type;
        // Another seed gives another texture: the noise really comes from the generator.
        CEffectPainter other;
        other.SeedRandom(43);
        other.FillTexture(RECT{0, 0, kW, kH}, type, 20, 5, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200));
        EXPECT_NE(std::memcmp(other.GetTextureCanvas().GetBits(), canvas.GetBits(), canvas.GetStride() * kH), 0) << type;
    }
    // hshade without noise (granularity 0 gives noise 0 or 1): the index rises with the block row.
    CEffectPainter p;
    p.SeedRandom(1);
    // At 255 rows the ramp is y * 255 / 255, the row number itself, plus 0 or 1 of noise.
    p.FillTexture(RECT{0, 0, 4, 255}, FILL_HSHADE, 0, 0, 0, 0, 0);
    const CDibSection& c = p.GetTextureCanvas();
    // GetPixelIndex counts y from the top of the screen, so y = 254 reads the first row in memory.
    int bottom = c.GetPixelIndex(0, 254), top = c.GetPixelIndex(0, 0);
    EXPECT_LE(bottom, 1);
    EXPECT_GE(top, 253);
}

TEST(EffectPainter, DegenerateSizesDoNotFault)
{
    CEffectPainter painter;
    CCanvas canvas(8, 8);
    for (int type = 0; type <= 16; ++type) {
        for (RECT r : {RECT{0, 0, 0, 0}, RECT{0, 0, 8, 1}, RECT{0, 0, 1, 8}, RECT{0, 0, 3, 0}, RECT{5, 5, 0, 0}}) {
            painter.FillEffect(canvas.dc(), type, &r, RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), 300, 200);
        }
    }
    // Wider than the largest draw: 32767 / 40000 is 0, which the stroke formula would then divide
    // by.
    painter.FillTexture(RECT{0, 0, 40000, 1}, FILL_METAL, 0, 0, 0, 0, 0);
    // A single row makes H * H / 4 zero and a width of 5 makes the edge width zero, both divisors
    // in the hard bump formula.
    painter.FillTexture(RECT{0, 0, 5, 1}, FILL_HARDBUMP, 0, 0, 0, 0, 0);
    // From here on null handles, null rectangles and zero sizes go to the drawing calls in turn.
    painter.FillEffect(canvas.dc(), 0, nullptr, 0, 0, 0, 0, 0);
    painter.GradientFill(canvas.dc(), nullptr, 0, 0, TRUE);
    painter.TileBlt(canvas.dc(), 0, 0, 0, 5, canvas.dc(), 0, 0, 2, 2);
    painter.TileBlt(canvas.dc(), 0, 0, 5, 5, canvas.dc(), 0, 0, 0, 2);
    painter.AlphaBlend(canvas.dc(), 0, 0, 0, 0, canvas.dc(), 0, 0, 50);
    painter.DrawShadow(canvas.dc(), 0, 0, 0, 4, nullptr, TRUE, 7, 7);
    painter.DrawBitmap(canvas.dc(), 0, 0, 0, 0, nullptr, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    painter.DrawIcon(canvas.dc(), 0, 0, 4, 4, nullptr, 0, FALSE, 0, 0, 0, 0, 0);
    painter.DrawBitmapCell(canvas.dc(), 0, 0, 4, 4, nullptr, 0, 0, 4, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    painter.DrawFrame(canvas.dc(), nullptr, 0, 0, 1, 1);
    // No pixels are compared; reaching this point is the result.
    SUCCEED();
}

TEST(EffectPainter, ShadowBlurUsesOddWindowsAndWhiteBorders)
{
    CEffectPainter painter;
    CImage mask(20, 20);
    // The count is all 20 x 20 pixels.
    mask.Fill(0, 400);  // black: full shadow
    // Without blur the factor is the mask's blue byte: black darkens to black.
    CCanvas plain(20, 20);
    plain.Fill32(0x00C8C8C8);
    painter.DrawShadow(plain.dc(), 0, 0, 20, 20, mask.bitmap(), FALSE, 0, 0);
    EXPECT_EQ(plain.Count32(0), 400);
    // With blur 4 x 4 (used as 5 x 5) the mask shrinks to 15 x 15 at (2, 2); corner (0, 0) sees
    // one black pixel in its 25, the centre sees only black.
    CCanvas blurred(20, 20);
    blurred.Fill32(0x00C8C8C8);
    painter.DrawShadow(blurred.dc(), 0, 0, 20, 20, mask.bitmap(), TRUE, 4, 4);
    EXPECT_EQ(Rgb(blurred, 0, 0), 0x00C0C0C0u);  // 200 x 24/25 = 192
    EXPECT_EQ(Rgb(blurred, 10, 10), 0u);
    EXPECT_EQ(Rgb(blurred, 19, 19), 0x00C8C8C8u);  // window past the shrunk mask: all white
    // The same blur as plain numbers, row by row from the top left: 1 leaves the background alone
    // and 0 makes it black.
    std::vector<double> f = painter.ComputeShadowFactors(mask.bitmap(), 20, 20, TRUE, 4, 4);
    ASSERT_EQ(f.size(), 400u);
    EXPECT_DOUBLE_EQ(f[0], 24.0 / 25.0);
    // The window around (1, 1) runs from -1 to 3 and meets four black pixels, (2, 2) to (3, 3).
    EXPECT_DOUBLE_EQ(f[1 * 20 + 1], 21.0 / 25.0);
}

TEST(EffectPainter, EffectBitmapKeysAndInverts)
{
    CEffectPainter painter;
    CImage source(2, 1);
    source.Px(0, 0) = 0x00FF00FF;  // the key (magenta)
    source.Px(1, 0) = 0x00102030;
    HBITMAP inverted = painter.CreateEffectBitmap(source.bitmap(), 2, 1, EFFECT_INVERT, TRUE, RGB(255, 0, 255), 0);
    ASSERT_NE(inverted, nullptr);
    DWORD px[2] = {};
    BITMAP bm{};
    GetObject(inverted, sizeof(bm), &bm);
    // The result has to be a DIB section, as only then does GetObject give a pointer to its
    // pixels.
    ASSERT_NE(bm.bmBits, nullptr);
    // Copied out before DeleteObject, which frees the pixels along with the bitmap. The caller
    // owns what CreateEffectBitmap returns.
    std::memcpy(px, bm.bmBits, sizeof(px));
    EXPECT_EQ(px[0], 0x00FFFFFFu);
    EXPECT_EQ(px[1], 0x00EFDFCFu);
    DeleteObject(inverted);
    HBITMAP silhouette =
        painter.CreateEffectBitmap(source.bitmap(), 2, 1, EFFECT_SILHOUETTE, TRUE, RGB(255, 0, 255), RGB(1, 2, 3));
    GetObject(silhouette, sizeof(bm), &bm);
    std::memcpy(px, bm.bmBits, sizeof(px));
    EXPECT_EQ(px[0], 0u);
    // The colour is given with red in the low byte and stored with red in the third: RGB(1, 2, 3)
    // becomes 0x010203.
    EXPECT_EQ(px[1], 0x00010203u);
    DeleteObject(silhouette);
    // Both source pixels have a zero top byte, so the image does not count as having alpha.
    EXPECT_FALSE(painter.HasAlpha());
}

TEST(EffectPainter, DrawBitmapMasksTheKeyOrBlendsByAlpha)
{
    CEffectPainter painter;
    CImage source(2, 1);
    source.Px(0, 0) = 0x00FF00FF;
    source.Px(1, 0) = 0x00204060;
    CCanvas target(4, 2);
    target.Fill32(0x00808080);
    painter.DrawBitmap(target.dc(), 1, 1, 2, 1, source.bitmap(), TRUE, RGB(255, 0, 255), 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(Rgb(target, 1, 1), 0x00808080u);  // key pixel shows the background
    EXPECT_EQ(Rgb(target, 2, 1), 0x00204060u);
    EXPECT_FALSE(painter.HasAlpha());
    // A non-zero alpha byte anywhere switches to per-pixel blending.
    source.Px(0, 0) = 0x00000000;
    source.Px(1, 0) = 0x80FF0000;
    target.Fill32(0x00000000);
    painter.DrawBitmap(target.dc(), 0, 0, 2, 1, source.bitmap(), FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_TRUE(painter.HasAlpha());
    // The source colour is not premultiplied: alpha 0x80 scales the full 255 red down to 128 over
    // black.
    EXPECT_EQ(Rgb(target, 1, 0), DWORD(255 * 128 / 255) << 16);
    // A shadow without the shadow flags moves the image instead.
    CCanvas moved(4, 4);
    moved.Fill32(0x00FFFFFF);
    // Both top bytes go back to 0, so this picture is drawn without per-pixel blending.
    source.Px(0, 0) = 0x00010101;
    source.Px(1, 0) = 0x00010101;
    painter.DrawBitmap(moved.dc(), 0, 0, 2, 1, source.bitmap(), FALSE, 0, 0, TRUE, 1, 2, 3, 3, 0);
    EXPECT_EQ(Rgb(moved, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Rgb(moved, 1, 2), 0x00010101u);
}

TEST(EffectPainter, BitmapCellsAreNumberedRowByRow)
{
    CEffectPainter painter;
    CImage strip(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            strip.Px(x, y) = DWORD((y / 2) * 2 + x / 2 + 1);  // cells 0..3 hold 1..4
    CCanvas target(2, 2);
    // With two cells to a row, cell 2 is the first of the second row, which holds 3.
    painter.DrawBitmapCell(target.dc(), 0, 0, 2, 2, strip.bitmap(), 2, 2, 2, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(Rgb(target, 0, 0), 3u);
    target.Fill32(0x00ABCDEF);
    // Cell 4 would start below the last row of the strip, so the target must stay untouched.
    painter.DrawBitmapCell(target.dc(), 0, 0, 2, 2, strip.bitmap(), 4, 2, 2, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(Rgb(target, 0, 0), 0x00ABCDEFu);
}

TEST(EffectPainter, AlphaBlendAndTiling)
{
    CEffectPainter painter;
    CCanvas src(2, 2), dst(4, 4);
    src.Fill32(0x00C80000);
    dst.Fill32(0x000000C8);
    painter.AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 25);
    EXPECT_EQ(Rgb(dst, 0, 0), 0x00320096u);  // 200 x 0.25 red, 200 x 0.75 blue
    // A percentage above 100 acts as 100 and the source replaces the target.
    painter.AlphaBlend(dst.dc(), 2, 2, 2, 2, src.dc(), 0, 0, 150);
    EXPECT_EQ(Rgb(dst, 3, 3), 0x00C80000u);
    CCanvas tile(2, 1), area(5, 3);
    tile.Px32(0, 0) = 1;
    tile.Px32(1, 0) = 2;
    painter.TileBlt(area.dc(), 0, 0, 5, 3, tile.dc(), 0, 0, 2, 1);
    // The tile repeats every two columns and every row: column 4 falls on tile column 0, column 3
    // on tile column 1.
    EXPECT_EQ(Rgb(area, 4, 2), 1u);
    EXPECT_EQ(Rgb(area, 3, 1), 2u);
}

TEST(EffectPainter, FramesAndLines)
{
    CEffectPainter painter;
    CCanvas c(10, 10);
    c.Fill32(0x00FFFFFF);
    // The right and bottom lines lie on the rectangle's own coordinates, 9, not one pixel inside
    // as in a usual fill.
    RECT r{0, 0, 9, 9};
    painter.DrawFrame(c.dc(), &r, RGB(255, 0, 0), RGB(0, 0, 255), PEN_SOLID, 1);
    EXPECT_EQ(Rgb(c, 0, 4), 0x00FF0000u);  // left
    EXPECT_EQ(Rgb(c, 4, 0), 0x00FF0000u);  // top
    EXPECT_EQ(Rgb(c, 9, 4), 0x000000FFu);  // right
    EXPECT_EQ(Rgb(c, 4, 9), 0x000000FFu);  // bottom
    CCanvas none(4, 4);
    none.Fill32(0x00FFFFFF);
    RECT n{0, 0, 3, 3};
    // A pen style of none or a width of 0 must draw nothing, so all 16 pixels stay white.
    painter.DrawFrame(none.dc(), &n, 0, 0, PEN_NONE, 1);
    painter.DrawFrame(none.dc(), &n, 0, 0, PEN_SOLID, 0);
    painter.DrawLine(none.dc(), 0, 0, 3, 0, 0, PEN_NONE, 1);
    EXPECT_EQ(none.Count32(0x00FFFFFF), 16);
    CCanvas twin(10, 10);
    twin.Fill32(0x00FFFFFF);
    painter.DrawLine(twin.dc(), 0, 1, 9, 1, RGB(0, 0, 0), PEN_DOUBLE, 1);
    EXPECT_EQ(Rgb(twin, 4, 1), 0u);
    EXPECT_EQ(Rgb(twin, 4, 3), 0u);  // the second line two widths lower
    EXPECT_EQ(Rgb(twin, 4, 2), 0x00FFFFFFu);
}

TEST(EffectPainterImages, DrawIconUsesItsMaskAndKeysBlack)
{
    CImage colour(4, 4);
    colour.Fill(0x00FF0000, 16);
    // Black but opaque by the mask, which separates the two ways a pixel could be taken for
    // transparent.
    colour.Px(0, 0) = 0;
    BYTE maskBits[8] = {0, 0, 0, 0, 0, 0, 0x10, 0};  // rows of two bytes: only (3, 3) transparent
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    // CreateIconIndirect copies both bitmaps, so the test still owns them: the mask is deleted at
    // the end and CImage frees the colours.
    ICONINFO info{TRUE, 0, 0, mask, colour.bitmap()};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    CEffectPainter painter;
    CCanvas target(8, 8);
    target.Fill32(0x00FFFFFF);
    painter.DrawIcon(target.dc(), 0, 0, 4, 4, icon, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(Rgb(target, 1, 1), 0x00FF0000u);
    EXPECT_EQ(Rgb(target, 0, 0), 0u);          // black inside the mask stays black
    EXPECT_EQ(Rgb(target, 3, 3), 0x00FFFFFFu);  // transparent by the mask
    // A silhouette paints every opaque pixel in the colour.
    target.Fill32(0x00FFFFFF);
    painter.DrawIcon(target.dc(), 0, 0, 4, 4, icon, EFFECT_SILHOUETTE, FALSE, 0, 0, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(Rgb(target, 0, 0), 0x000000FFu);
    EXPECT_EQ(Rgb(target, 2, 1), 0x000000FFu);
    EXPECT_EQ(Rgb(target, 3, 3), 0x00FFFFFFu);
    // Stretched to twice the size.
    target.Fill32(0x00FFFFFF);
    painter.DrawIcon(target.dc(), 0, 0, 8, 8, icon, 0, FALSE, 0, 0, 0, 0, 0);
    // Each icon pixel now covers 2 x 2: (1, 1) shows icon pixel (0, 0), (7, 7) shows (3, 3) and
    // (4, 4) shows (2, 2).
    EXPECT_EQ(Rgb(target, 1, 1), 0u);
    EXPECT_EQ(Rgb(target, 7, 7), 0x00FFFFFFu);
    EXPECT_EQ(Rgb(target, 4, 4), 0x00FF0000u);
    SIZE size;
    CEffectPainter::GetIconSize(icon, &size);
    EXPECT_EQ(size.cx, 4);
    // Makes a new icon that the caller destroys; the source icon remains valid and is destroyed
    // separately.
    HICON stretched = painter.StretchIcon(icon, 10, 6);
    CEffectPainter::GetIconSize(stretched, &size);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 6);
    DestroyIcon(stretched);
    DestroyIcon(icon);
    DeleteObject(mask);
}

TEST(EffectPainterImages, DropShadowFallsBehindTheImage)
{
    CImage black(4, 4);
    black.Fill(0x00000000, 16);
    CEffectPainter painter;
    CCanvas target(12, 12);
    target.Fill32(0x00FFFFFF);
    // The image covers 0 to 3 in both directions and the shadow, moved by 2, covers 2 to 5, so (5,
    // 5) is shadow alone while (5, 1) lies above its first row.
    painter.DrawBitmap(target.dc(), 0, 0, 4, 4, black.bitmap(), FALSE, 0, EFFECT_SHADOW, TRUE, 2, 2, 0, 0,
                       RGB(127, 127, 127));
    EXPECT_EQ(Rgb(target, 1, 1), 0u);           // the image
    EXPECT_EQ(Rgb(target, 5, 5), 0x007F7F7Fu);  // the shadow: white darkened by 127/255
    EXPECT_EQ(Rgb(target, 7, 7), 0x00FFFFFFu);
    EXPECT_EQ(Rgb(target, 5, 1), 0x00FFFFFFu);
}

}  // namespace
