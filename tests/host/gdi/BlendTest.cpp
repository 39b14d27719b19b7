/*
 * Checks the GDI transparency, alpha and gradient calls by drawing on canvases a few pixels in
 * size and comparing the values left in them. The second half calls the row routines directly,
 * first on a table of worked results, then on random rows set against slow reference formulas that
 * take one byte or channel at a time. Those formulas fix the rounding: 32-bit results go to the
 * nearest, constant alpha on 565 truncates, and per-pixel alpha onto 565 goes through the 32-bit
 * formula. Changing a row routine's maths means changing its reference too.
 */
#include "GdiTestUtil.h"

#include "host/gdi/BlendRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

TEST(GdiBlend, TransparentBltSkipsTheKeyColourInEveryPath)
{
    for (int bpp : {16, 32}) {
        CCanvas src(3, 1, bpp), dst(3, 1, bpp), wide(6, 1, bpp);
        // The key colour survives 16 bits exactly: full red and blue are all ones in five bits and
        // widen back to 255.
        SetPixel(src.dc(), 0, 0, RGB(255, 0, 255));
        SetPixel(src.dc(), 1, 0, RGB(0, 128, 0));
        SetPixel(src.dc(), 2, 0, RGB(255, 0, 255));
        PatBlt(dst.dc(), 0, 0, 3, 1, WHITENESS);
        PatBlt(wide.dc(), 0, 0, 6, 1, WHITENESS);
        ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, RGB(255, 0, 255)));
        EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(255, 255, 255)) << bpp;
        // 16-bit green has six bits: 128 is stored as 128 >> 2 = 32 and read back as 32 << 2 | 32
        // >> 4 = 130.
        EXPECT_EQ(GetPixel(dst.dc(), 1, 0), bpp == 16 ? RGB(0, 130, 0) : RGB(0, 128, 0)) << bpp;
        // Stretched: each source pixel covers two.
        ASSERT_TRUE(TransparentBlt(wide.dc(), 0, 0, 6, 1, src.dc(), 0, 0, 3, 1, RGB(255, 0, 255)));
        // Source pixel 0 lands on 0 and 1, pixel 1 on 2 and 3, pixel 2 on 4 and 5, so only the
        // middle pair may lose its white.
        EXPECT_EQ(GetPixel(wide.dc(), 1, 0), RGB(255, 255, 255)) << bpp;
        EXPECT_NE(GetPixel(wide.dc(), 2, 0), RGB(255, 255, 255)) << bpp;
        EXPECT_NE(GetPixel(wide.dc(), 3, 0), RGB(255, 255, 255)) << bpp;
        EXPECT_EQ(GetPixel(wide.dc(), 4, 0), RGB(255, 255, 255)) << bpp;
    }
}

TEST(GdiBlend, ConstantAlphaMixesSourceAndDestination)
{
    CCanvas src(1, 1, 32), dst(1, 1, 32);
    src.Px32(0, 0) = 0x00FF0000;
    dst.Px32(0, 0) = 0x000000FF;
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, half));
    // Red is 255 x 128 / 255 = 0x80 and blue 255 x 127 / 255 = 0x7F; the two weights add up to
    // 255.
    EXPECT_EQ(dst.Px32(0, 0), 0x0080007Fu);
    BLENDFUNCTION full{AC_SRC_OVER, 0, 255, 0};
    AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, full);
    EXPECT_EQ(dst.Px32(0, 0), 0x00FF0000u);
    BLENDFUNCTION none{AC_SRC_OVER, 0, 0, 0};
    dst.Px32(0, 0) = 0x00123456;
    AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, none);
    EXPECT_EQ(dst.Px32(0, 0), 0x00123456u);
}

TEST(GdiBlend, PerPixelAlphaUsesPremultipliedSource)
{
    CCanvas src(3, 1, 32), dst(3, 1, 32);
    src.Px32(0, 0) = 0xFF00FF00;  // opaque green
    src.Px32(1, 0) = 0x00000000;  // fully transparent
    src.Px32(2, 0) = 0x80800000;  // half red, premultiplied
    dst.Fill32(0x000000FF);
    // A constant alpha of 255 leaves the source's own alpha unscaled, so each pixel's top byte
    // alone decides how much destination shows.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, blend));
    EXPECT_EQ(dst.Px32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.Px32(1, 0), 0x000000FFu);
    // Source alpha 0x80 leaves the destination a weight of 127: blue becomes 0x7F, while the red
    // already holds its share and is added as it is. The top byte is blended like a colour: 0x80 +
    // 0.
    EXPECT_EQ(dst.Px32(2, 0), 0x8080007Fu);
}

TEST(GdiBlend, SixteenBitDestinationsBlendPerChannel)
{
    CCanvas src(2, 1, 16), dst(2, 1, 16), src32(1, 1, 32);
    src.Fill16(0xF800);
    dst.Fill16(0x001F);
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, half));
    EXPECT_EQ(dst.Px16(0, 0), WORD(15 << 11 | 15));  // 31 x 128 / 255 and 31 x 127 / 255, truncated
    src32.Px32(0, 0) = 0xFF00FF00;
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Only the second pixel is drawn over; an opaque source replaces the earlier mix, and green
    // 255 narrows to 63, which is 0x07E0.
    ASSERT_TRUE(AlphaBlend(dst.dc(), 1, 0, 1, 1, src32.dc(), 0, 0, 1, 1, perPixel));
    EXPECT_EQ(dst.Px16(1, 0), 0x07E0);
}

TEST(GdiBlend, AlphaBlendRefusesASourceOutsideItsBitmap)
{
    CCanvas src(2, 2, 32), dst(4, 4, 32);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    // The 3x3 rectangle fits the destination but not the 2x2 source, so the refusal can only come
    // from the source side.
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 3, 3, src.dc(), 0, 0, 3, 3, blend));
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, blend));
}

TEST(GdiBlend, GradientFillInterpolatesBands)
{
    CCanvas c(4, 1, 32);
    // Vertex colours are 16 bits a channel and the pixel takes the high byte. Pixel 2 of 4 is
    // halfway: 0xFF00 / 2 = 0x7F80, giving 0x7F.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 1, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.Px32(0, 0), 0u);
    EXPECT_EQ(c.Px32(2, 0), 0x007F0000u);
    // Vertex index 5 lies past the two vertices passed in, so the call must fail instead of
    // reading beyond the array.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(c.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

// The shared blend routines: each byte is divided by 255 rounded to the nearest, the same maths
// for AlphaBlend and the window compositor.
TEST(GdiBlend, BlendRowsRoundToTheNearest)
{
    struct Case {
        DWORD src, dst, alpha, constant, perPixel;
    };
    // The fifth row shows why the two formulas differ even for equal bytes. Constant: (200 x 77 +
    // 100 x 178) / 255 = 130.2, so 0x82. Per pixel: 200 x 77 / 255 rounds to 60, the destination's
    // weight is 255 - 60 = 195, 100 x 195 / 255 rounds to 76, and 60 + 76 = 136 = 0x88.
    const Case cases[] = {
        // (s x a + d x (255 - a)) / 255 per byte; per pixel: s x a / 255 + d x (255 - sa x a / 255) / 255.
        {0x00FF00FF, 0x0000FF00, 128, 0x00807F80, 0x0080FF80},  // no source alpha: adds
        {0x00010203, 0x00000000, 128, 0x00010102, 0x00010102},  // 0.502, 1.004, 1.506 round up
        {0x80402010, 0x00FFFFFF, 255, 0x80402010, 0x80BF9F8F},  // premultiplied half over white
        {0x03030303, 0x00000000, 128, 0x02020202, 0x02020202},
        {0xC8C8C8C8, 0x64646464, 77, 0x82828282, 0x88888888},
        {0x12345678, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        DWORD row[3] = {c.dst, c.dst, c.dst};
        const DWORD src[3] = {c.src, c.src, c.src};
        BlendRowConst32(row, src, 3, c.alpha);
        EXPECT_EQ(row[2], c.constant) << std::hex << c.src << " over " << c.dst << " at " << c.alpha;
        DWORD pre[3] = {c.dst, c.dst, c.dst};
        BlendRowAlpha32(pre, src, 3, c.alpha);
        EXPECT_EQ(pre[2], c.perPixel) << std::hex << c.src << " over " << c.dst << " at " << c.alpha;
    }
}

namespace {

// The blend formulas one byte or channel at a time, divisions written out.
DWORD RoundDiv255(DWORD v)
{
    // 255 is odd, so there are no ties: a remainder of 127 rounds down and 128 rounds up, as 128 +
    // 127 reaches 255.
    return (v + 127) / 255;
}

DWORD ByteOf(DWORD p, int shift)
{
    return (p >> shift) & 0xFF;
}

DWORD RefConst32(DWORD s, DWORD d, DWORD a)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= RoundDiv255(ByteOf(s, shift) * a + ByteOf(d, shift) * (255 - a)) << shift;
    return out;
}

DWORD RefAlpha32(DWORD s, DWORD d, DWORD c)
{
    // The weight is rounded once, before it multiplies the destination; folding both divisions
    // into one would give other results.
    const DWORD inv = 255 - RoundDiv255((s >> 24) * c);
    DWORD out = 0;
    // With a premultiplied source the sum cannot pass 255. The random rows also hold colours above
    // their alpha, such as 255 with alpha 0 over 255, and there the sum of 510 must stop at 255
    // and not carry into the next byte.
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<DWORD>(255, RoundDiv255(ByteOf(s, shift) * c) + RoundDiv255(ByteOf(d, shift) * inv)) << shift;
    return out;
}

// Each channel is blended at its own width and the division truncates, unlike the 32-bit formulas:
// green 63 x 128 / 255 = 31.6 gives 31.
WORD RefConst565(WORD s, WORD d, DWORD a)
{
    DWORD out = 0;
    for (const auto& [shift, max] : {std::pair{11, 31u}, std::pair{5, 63u}, std::pair{0, 31u}})
        out |= (((s >> shift) & max) * a + ((d >> shift) & max) * (255 - a)) / 255 << shift;
    return WORD(out);
}

WORD RefAlpha32To565(DWORD s, WORD d, DWORD c)
{
    const DWORD r5 = d >> 11, g6 = (d >> 5) & 63, b5 = d & 31;
    // Copying the high bits into the low ones widens 31 and 63 to 255 and 0 to 0. Narrowing drops
    // just those copies, so a fully transparent black source gives back the same 565 value.
    const DWORD wide = (r5 << 3 | r5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 | (b5 << 3 | b5 >> 2);
    const DWORD out = RefAlpha32(s, wide, c);
    return WORD((ByteOf(out, 16) >> 3) << 11 | (ByteOf(out, 8) >> 2) << 5 | ByteOf(out, 0) >> 3);
}

// Rows of every length up to 70 at every offset within a vector, random bytes (premultiplied or
// not), the alphas at and near the edges; the words around the row must stay as they were.
template <class Pixel, class Source, class Routine, class Reference>
void CompareRows(std::mt19937& rng, Routine routine, Reference reference, const char* name)
{
    for (int round = 0; round < 3000; ++round) {
        // Lengths run 0 to 70 in turn, so 3000 rounds meet each length at least 42 times; length 0
        // must write nothing.
        const LONG n = round % 71;
        const size_t offset = size_t(rng() % 9);
        static const DWORD kEdges[] = {0, 1, 2, 127, 128, 129, 254, 255};
        const DWORD alpha = rng() % 2 ? kEdges[rng() % std::size(kEdges)] : rng() % 256;
        // The entries before the offset and the one after the row are guards, and the extra one
        // keeps the buffer from being empty at length 0.
        std::vector<Source> src(size_t(n) + offset + 1);
        std::vector<Pixel> dst(size_t(n) + offset + 1);
        for (Source& p : src)
            p = Source(rng() % 4 == 0 ? ~0u : rng());
        for (Pixel& p : dst)
            p = Pixel(rng() % 4 == 0 ? 0 : rng());
        // The routine writes in place, so the expected row must be worked out from the old
        // destination before it runs.
        std::vector<Pixel> expected = dst;
        for (LONG i = 0; i < n; ++i)
            expected[offset + size_t(i)] = reference(src[offset + size_t(i)], dst[offset + size_t(i)], alpha);
        routine(dst.data() + offset, src.data() + offset, n, alpha);
        // The whole buffer is compared, guards included. A mismatch leaves only this function, so
        // the test still goes on to the next routine.
        for (size_t i = 0; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], expected[i]) << name << " length " << n << " at " << offset << " alpha " << alpha
                                           << " entry " << i << std::hex << " source " << src[i];
    }
}

} // namespace

TEST(GdiBlend, BlendRowsEqualTheirFormulasOnEveryLengthAndOffset)
{
    // The fixed seed repeats the same rows on each run. The calls share one generator, so adding
    // or reordering them changes the data of those that follow.
    std::mt19937 rng(4545);
    CompareRows<DWORD, DWORD>(rng, BlendRowConst32, RefConst32, "constant 32");
    CompareRows<DWORD, DWORD>(rng, BlendRowAlpha32, RefAlpha32, "per-pixel 32");
    CompareRows<WORD, WORD>(rng, BlendRowConst565, RefConst565, "constant 565");
    CompareRows<WORD, DWORD>(rng, BlendRowAlpha32To565, RefAlpha32To565, "per-pixel 565");
}
