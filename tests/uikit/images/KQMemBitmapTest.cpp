/*
 * Exercises a 16-bit 565 memory bitmap by running its drawing operations on small images and
 * comparing the resulting pixels with values worked out independently in the test. Most tests
 * build a source and a destination, fill them with known words, run one operation and then read
 * pixels back, so a bitmap has to be created before it is filled or drawn. The blend and tint
 * results are checked against local reference formulas, the others against literal words or
 * against pixels read from the source. Tests that draw to a device read 32-bit canvas pixels and
 * depend on the screen depth, a setting that is not tied to any one bitmap or canvas. The tests
 * for lent DCs also compare the count of live GDI objects before and after.
 */
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "host/gdi/SurfaceDC.h"
#include "uikit/images/KQMemBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- Reference rules, written from the documented per-channel formulas ----
int Ch(WORD w, int c)
{
    // Channel 0 is red (0 to 31), 1 is green (0 to 63) and 2 is blue (0 to 31), so a loop over c
    // must allow for green having twice the range.
    return c == 0 ? (w >> 11) & 31 : c == 1 ? (w >> 5) & 63 : w & 31;
}
WORD Make(int r, int g, int b)
{
    // Nothing is masked here: a red or blue above 31 or a green above 63 would spill into the
    // neighbouring field, so callers must pass values already in range.
    return WORD((r << 11) | (g << 5) | b);
}
int FloorDiv256(int v)
{
    // C++ division truncates toward zero, so negatives are rounded down by hand: -1 gives -(256 /
    // 256) = -1, -256 gives -1 and -257 gives -2. A plain v / 256 would turn -1 into 0 and make
    // darkening blends differ by one step.
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}
WORD RefPair(WORD s, WORD d, int a)
{
    // The +64 keeps the product non-negative, since a channel difference is at least -63, and a /
    // 4 takes that bias out again. The dropped fraction of a / 4 can change the rounding: with a =
    // 3, source 0 and destination 63, this gives 63 + 0 - 0 = 63, while RefSingle gives 63 - 1 =
    // 62.
    int o[3];
    for (int c = 0; c < 3; ++c)
        o[c] = Ch(d, c) + FloorDiv256((Ch(s, c) - Ch(d, c) + 64) * a) - a / 4;
    return Make(o[0], o[1], o[2]);
}
WORD RefSingle(WORD s, WORD d, int a)
{
    // Without the bias the difference is scaled and floored directly. It matches RefPair when a is
    // a multiple of 4, because a / 4 then loses nothing; the two may differ by one step for other
    // weights.
    int o[3];
    for (int c = 0; c < 3; ++c)
        o[c] = Ch(d, c) + FloorDiv256((Ch(s, c) - Ch(d, c)) * a);
    return Make(o[0], o[1], o[2]);
}

}  // namespace

TEST(KQMemBitmapColor, ConversionTable)
{
    // Colours are COLORREFs, 0x00BBGGRR, while the word has red on top. 0x00808000 has green and
    // blue 0x80, which become 32 and 16, so the word is 0x0410. Going back, the top bits are
    // repeated below: green 32 gives 128 + 2 = 0x82 and blue 16 gives 128 + 4 = 0x84. The last row
    // shows that low bits are cut off, not rounded up.
    struct Case {
        COLORREF color;
        WORD word;
        COLORREF back;
    } cases[] = {
        {0x00FF00FF, 0xF81F, 0x00FF00FF}, {0x00808000, 0x0410, 0x00848200}, {0x00000000, 0x0000, 0x00000000},
        {0x00FFFFFF, 0xFFFF, 0x00FFFFFF}, {0x000000FF, 0xF800, 0x000000FF}, {0x0000FF00, 0x07E0, 0x0000FF00},
        {0x00FF0000, 0x001F, 0x00FF0000}, {0x00070307, 0x0000, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorTo565(c.color), c.word) << std::hex << c.color;
        EXPECT_EQ(Color565ToColorRef(c.word), c.back) << std::hex << c.word;
    }
}

TEST(KQMemBitmap, CreateBuildsTheHeaderAndKeyIsClearedByLoad)
{
    CKQMemBitmap b;
    // A bitmap that has not been created has no pixels to give or take, so the copy reports
    // failure.
    EXPECT_EQ(b.CopyFrom(&b, nullptr, 0, 0), FALSE);
    ASSERT_TRUE(b.Create(3, 2));
    // Three pixels take 6 bytes, and DIB rows are padded to a multiple of 4, hence 8. Two such
    // rows make the 16 bytes of biSizeImage.
    EXPECT_EQ(b.GetStride(), 8);
    const BITMAPINFOHEADER& h = b.GetHeader()->bmiHeader;
    // A negative height marks a top-down DIB, so row 0 is the first row in memory.
    EXPECT_EQ(h.biHeight, -2);
    EXPECT_EQ(h.biSizeImage, 16u);
    EXPECT_EQ(h.biCompression, BI_BITFIELDS);
    EXPECT_EQ(h.biBitCount, 16);
    // With BI_BITFIELDS the three channel masks follow the header directly, in the order red,
    // green, blue.
    const DWORD* masks = reinterpret_cast<const DWORD*>(&h + 1);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
    // A failed Create does not keep the earlier 3 x 2 picture: the bitmap is empty afterwards.
    EXPECT_FALSE(b.Create(0, 5));
    EXPECT_TRUE(b.IsEmpty());

    CCanvas canvas(4, 3);
    canvas.Fill32(0x00336699);
    // The key is set while the bitmap is empty, and loading a picture must drop it, so a key has
    // to be set after the load.
    b.SetTransparentColor(RGB(1, 2, 3));
    ASSERT_TRUE(b.LoadFromBitmap(canvas.bitmap()));
    EXPECT_FALSE(b.GetTransparentColor(nullptr));
    EXPECT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(b.GetPixel565(3, 2), ColorTo565(RGB(0x33, 0x66, 0x99)));  // 32-bit pixel 0x00RRGGBB
}

TEST(KQMemBitmap, KeyModes)
{
    CKQMemBitmap b;
    ASSERT_TRUE(b.Create(4, 4));
    FillPattern(b, 5);
    COLORREF key = 0;
    EXPECT_FALSE(b.GetTransparentColor(&key));
    // Key mode 2 takes the key from the top-left pixel, while mode 1, seen below, holds a chosen
    // colour. The key comes back as the 565 word widened to a COLORREF.
    b.SetTransparentFromCorner();
    ASSERT_TRUE(b.GetTransparentColor(&key));
    EXPECT_EQ(key, Color565ToColorRef(b.GetPixel565(0, 0)));
    b.SetTransparentFromPixel(9, 0);  // outside: unchanged
    // Column 9 lies outside the 4-pixel width, so the call is ignored and the corner mode set
    // earlier stays in force.
    EXPECT_EQ(b.GetKeyMode(), 2);
    b.SetTransparentFromPixel(2, 3);
    EXPECT_EQ(b.GetKeyMode(), 1);
    ASSERT_TRUE(b.GetTransparentColor(&key));
    EXPECT_EQ(key, Color565ToColorRef(b.GetPixel565(2, 3)));
    b.SetTransparentColor565(0xF81F);
    EXPECT_EQ(b.GetKeyWord(), 0xF81F);
}

// Every composition clips the same way: a source pixel (sx, sy) of the given rectangle lands at
// (x + sx - left, y + sy - top) when it exists in the source, the destination and the clip.
TEST(KQMemBitmap, ClippingTable)
{
    // The cases cover overhang on each side, a source rectangle larger than the source, an empty
    // rectangle and a target wholly outside. In the fourth, the left and top overhang still counts
    // for placing: source pixel (0, 0) lands at (1 + 0 + 2, 1 + 0 + 1) = (3, 2), not at (1, 1).
    struct Case {
        RECT src;
        bool wholeSource;
        int x, y;
        RECT clip;
    } cases[] = {
        {{0, 0, 0, 0}, true, 0, 0, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, true, 3, 2, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, true, -3, -2, {0, 0, 0, 0}},
        {{-2, -1, 4, 5}, false, 1, 1, {0, 0, 0, 0}},
        {{3, 2, 12, 9}, false, 6, 4, {0, 0, 0, 0}},
        {{1, 1, 6, 6}, false, -2, 8, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, true, 1, 1, {2, 3, 7, 6}},
        {{-4, -4, 20, 20}, false, -1, -1, {1, 1, 9, 8}},
        {{2, 2, 2, 6}, false, 0, 0, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, true, 20, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CKQMemBitmap src, dst;
        ASSERT_TRUE(src.Create(8, 6));
        ASSERT_TRUE(dst.Create(10, 9));
        FillPattern(src, 1000);
        Fill(dst, 0x1234);
        dst.SetClipRect(&c.clip);
        // One word for each of the 10 x 9 destination pixels, starting at the background, so that
        // a stray write outside the expected area is noticed too.
        std::vector<WORD> expect(90, 0x1234);
        const RECT r = c.wholeSource ? RECT{0, 0, 8, 6} : c.src;
        for (int sy = r.top; sy < r.bottom; ++sy)
            for (int sx = r.left; sx < r.right; ++sx) {
                const int dx = c.x + sx - r.left, dy = c.y + sy - r.top;
                // A clip without width, such as {0, 0, 0, 0}, is expected to mean no clipping
                // rather than that nothing is drawn.
                const bool clipOk = c.clip.right <= c.clip.left ||
                                    (dx >= c.clip.left && dx < c.clip.right && dy >= c.clip.top && dy < c.clip.bottom);
                if (sx >= 0 && sy >= 0 && sx < 8 && sy < 6 && dx >= 0 && dy >= 0 && dx < 10 && dy < 9 && clipOk)
                    expect[size_t(dy * 10 + dx)] = src.GetPixel565(sx, sy);
            }
        // The result is TRUE even where nothing is left to copy, as for the empty rectangle or x =
        // 20: clipping everything away is not a failure.
        EXPECT_TRUE(dst.CopyFrom(&src, c.wholeSource ? nullptr : &c.src, c.x, c.y));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(dst.GetPixel565(x, y), expect[size_t(y * 10 + x)])
                    << "case src " << r.left << "," << r.top << " at " << c.x << "," << c.y << " pixel " << x << "," << y;
    }
}

TEST(KQMemBitmap, CopyWithinOneBitmapMovesExactly)
{
    CKQMemBitmap b, original;
    ASSERT_TRUE(b.Create(12, 8));
    ASSERT_TRUE(original.Create(12, 8));
    FillPattern(b, 7);
    original.CopyFrom(&b, nullptr, 0, 0);
    // A strip of cells one cell (3 px) to the left, and a block one row down (overlapping rows).
    RECT strip{3, 0, 12, 8};
    // The strip is 9 columns wide, so columns 9 to 11 keep their old content and are left out of
    // the comparison.
    ASSERT_TRUE(b.CopyFrom(&b, &strip, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(b.GetPixel565(x, y), original.GetPixel565(x + 3, y));
    // Filling with the same seed restores the picture that original still holds, so the second
    // move can be compared with it as well.
    FillPattern(b, 7);
    RECT block{0, 0, 12, 6};
    // Source rows 0 to 5 go to rows 2 to 7. Copying from the top down would overwrite row 2 with
    // row 0 before row 2 had been read for row 4, so the copy has to allow for the overlap.
    ASSERT_TRUE(b.CopyFrom(&b, &block, 0, 2));
    for (int y = 2; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(b.GetPixel565(x, y), original.GetPixel565(x, y - 2)) << x << "," << y;
}

TEST(KQMemBitmap, TransparentCopySkipsTheCornerKey)
{
    CKQMemBitmap src, dst;
    ASSERT_TRUE(src.Create(5, 3));
    ASSERT_TRUE(dst.Create(5, 3));
    FillPattern(src, 3);
    // Plants the corner colour in the middle of one row and at the end of another, so that
    // skipping is tested at both places.
    src.Row(1)[2] = src.GetPixel565(0, 0);
    src.Row(2)[4] = src.GetPixel565(0, 0);
    src.SetTransparentFromCorner();
    Fill(dst, 0xAAAA);
    ASSERT_TRUE(dst.TransparentCopyFrom(&src, nullptr, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Compares by colour instead of listing the planted positions, so a pattern pixel that
            // happens to equal the corner counts as key too.
            const bool key = src.GetPixel565(x, y) == src.GetPixel565(0, 0);
            EXPECT_EQ(dst.GetPixel565(x, y), key ? 0xAAAA : src.GetPixel565(x, y)) << x << "," << y;
        }
}

// Blend and tint on a row of odd width with a key pixel inside a pair: the pair rule for whole
// pairs, the single rule for the partner of a key pixel and for the last pixel.
TEST(KQMemBitmap, BlendAndTintOddRowAroundKey)
{
    const WORD sRow[7] = {Make(31, 0, 31), Make(2, 60, 9), Make(0, 0, 0), Make(17, 33, 5), Make(30, 1, 30),
                          Make(9, 9, 9), Make(31, 63, 0)};
    const WORD dRow[7] = {Make(0, 63, 0), Make(29, 3, 20), Make(15, 31, 15), Make(1, 2, 3), Make(4, 40, 20),
                          Make(20, 20, 20), Make(0, 0, 31)};
    const WORD key = sRow[2];
    for (int alpha : {0, 1, 3, 128, 200, 255, 256, 511}) {
        // Only the low eight bits of alpha take effect: 256 acts as 0 and 511 as 255.
        const int a = alpha & 255;
        CKQMemBitmap src, dst;
        ASSERT_TRUE(src.Create(7, 1));
        ASSERT_TRUE(dst.Create(7, 1));
        for (int i = 0; i < 7; ++i) {
            src.Row(0)[i] = sRow[i];
            dst.Row(0)[i] = dRow[i];
        }
        ASSERT_TRUE(dst.BlendFrom(&src, nullptr, 0, 0, alpha));
        // Seven pixels make three pairs and a remainder, so pixel 6 follows the single rule. At
        // alpha 3 the red of pixel 0 goes from 0 to (31 + 64) * 3 / 256 = 1, where the single rule
        // would leave 0.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(dst.GetPixel565(i, 0), i == 6 ? RefSingle(sRow[i], dRow[i], a) : RefPair(sRow[i], dRow[i], a))
                << "alpha " << alpha << " pixel " << i;
        if (a == 0) {
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(dst.GetPixel565(i, 0), dRow[i]);
        }

        // The destination is an input to the blend, so it is put back to its starting words before
        // each further operation.
        for (int i = 0; i < 7; ++i)
            dst.Row(0)[i] = dRow[i];
        src.SetTransparentColor565(key);
        ASSERT_TRUE(dst.TransparentBlendFrom(&src, nullptr, 0, 0, alpha));
        // Pairs (0,1) whole, (2,3) key + single, (4,5) whole, 6 single.
        const WORD expect[7] = {RefPair(sRow[0], dRow[0], a), RefPair(sRow[1], dRow[1], a), dRow[2],
                                RefSingle(sRow[3], dRow[3], a), RefPair(sRow[4], dRow[4], a),
                                RefPair(sRow[5], dRow[5], a), RefSingle(sRow[6], dRow[6], a)};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(dst.GetPixel565(i, 0), expect[i]) << "keyed alpha " << alpha << " pixel " << i;

        // Tint: the same rules with the constant colour, key pixels of this bitmap left alone.
        const COLORREF tint = RGB(200, 16, 90);
        const WORD c = ColorTo565(tint);
        for (int i = 0; i < 7; ++i)
            dst.Row(0)[i] = dRow[i];
        // Here the key is the second pixel of pair (2, 3), while in the blend above it was the
        // first, so both positions within a pair are covered.
        dst.SetTransparentColor565(dRow[3]);
        // TintRect takes the key from the bitmap being tinted, not from a source. The null
        // rectangle means the whole bitmap and TRUE makes it spare the key pixels.
        ASSERT_TRUE(dst.TintRect(tint, nullptr, alpha, TRUE));
        const WORD tinted[7] = {RefPair(c, dRow[0], a), RefPair(c, dRow[1], a), RefSingle(c, dRow[2], a), dRow[3],
                                RefPair(c, dRow[4], a), RefPair(c, dRow[5], a), RefSingle(c, dRow[6], a)};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(dst.GetPixel565(i, 0), tinted[i]) << "tint alpha " << alpha << " pixel " << i;
    }
}

TEST(KQMemBitmap, AddSaturatesAndAlphaCopyFollowsTheMap)
{
    CKQMemBitmap src, dst, map;
    ASSERT_TRUE(src.Create(3, 1));
    ASSERT_TRUE(dst.Create(3, 1));
    ASSERT_TRUE(map.Create(3, 1));
    src.Row(0)[0] = Make(20, 40, 20);
    src.Row(0)[1] = Make(1, 1, 1);
    src.Row(0)[2] = Make(31, 63, 31);
    Fill(dst, Make(15, 30, 15));
    ASSERT_TRUE(dst.AddFrom(&src, nullptr, 0, 0));
    // 15 + 20 and 30 + 40 exceed the channel limits and stop at 31 and 63 instead of carrying into
    // the next field.
    EXPECT_EQ(dst.GetPixel565(0, 0), Make(31, 63, 31));
    EXPECT_EQ(dst.GetPixel565(1, 0), Make(16, 31, 16));
    Fill(dst, Make(15, 30, 15));
    // 128 + 256 is reduced to 128, so the source counts half: red 15 + 20 * 128 / 256 = 25. A
    // source channel of 1 scales to 0, which leaves pixel 1 unchanged.
    ASSERT_TRUE(dst.AddScaledFrom(&src, nullptr, 0, 0, 128 + 256));
    EXPECT_EQ(dst.GetPixel565(0, 0), Make(25, 50, 25));
    EXPECT_EQ(dst.GetPixel565(1, 0), Make(15, 30, 15));

    // White map: weight 255; black: 0; mid grey 16/32/16: 135, 131, 135.
    map.Row(0)[0] = 0xFFFF;
    map.Row(0)[1] = 0x0000;
    map.Row(0)[2] = Make(16, 32, 16);
    Fill(dst, Make(0, 0, 0));
    // A white source under the black map pixel makes the weight visible: any weight large enough
    // to count would lighten the black destination.
    src.Row(0)[1] = Make(31, 63, 31);
    ASSERT_TRUE(dst.AlphaCopyFrom(&map, &src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixel565(0, 0), Make(20 * 255 / 256, 40 * 255 / 256, 20 * 255 / 256));
    EXPECT_EQ(dst.GetPixel565(1, 0), Make(0, 0, 0));
    // Each channel is weighted by the same channel of the map. With a black destination the source
    // share remains: 31 * 135 / 256 = 16 and 63 * 131 / 256 = 32.
    EXPECT_EQ(dst.GetPixel565(2, 0), Make(31 * 135 / 256, 63 * 131 / 256, 31 * 135 / 256));
}

TEST(KQMemBitmap, QuarterAndHalfTurns)
{
    // The source is not square, so a quarter turn gives 2 x 3 pixels and swapped axes would show.
    // The 3 x 3 destination holds either shape.
    CKQMemBitmap src;
    ASSERT_TRUE(src.Create(3, 2));
    FillPattern(src, 11);
    auto s = [&](int x, int y) { return src.GetPixel565(x, y); };
    CKQMemBitmap d;
    ASSERT_TRUE(d.Create(3, 3));
    Fill(d, 0);
    // Destination pixel (x, y) takes source pixel (2 - y, x), so (1, 0) comes from (2, 1).
    ASSERT_TRUE(d.RotateLeftFrom(&src, nullptr, 0, 0));
    EXPECT_EQ(d.GetPixel565(0, 0), s(2, 0));  // top-right lands at (x, y)
    EXPECT_EQ(d.GetPixel565(0, 2), s(0, 0));  // top row becomes the left column, bottom to top
    EXPECT_EQ(d.GetPixel565(1, 0), s(2, 1));
    Fill(d, 0);
    // Destination pixel (x, y) takes source pixel (y, 1 - x), so (1, 2) comes from (2, 0).
    ASSERT_TRUE(d.RotateRightFrom(&src, nullptr, 0, 0));
    EXPECT_EQ(d.GetPixel565(0, 0), s(0, 1));  // bottom-left lands at (x, y)
    EXPECT_EQ(d.GetPixel565(1, 0), s(0, 0));
    EXPECT_EQ(d.GetPixel565(1, 2), s(2, 0));
    Fill(d, 0);
    ASSERT_TRUE(d.Rotate180From(&src, nullptr, 0, 1));
    EXPECT_EQ(d.GetPixel565(0, 1), s(2, 1));
    EXPECT_EQ(d.GetPixel565(2, 2), s(0, 0));
    Fill(d, 0);
    ASSERT_TRUE(d.MirrorFrom(&src, nullptr, 0, 0));
    EXPECT_EQ(d.GetPixel565(0, 0), s(2, 0));
    ASSERT_TRUE(d.FlipFrom(&src, nullptr, 0, 0));
    EXPECT_EQ(d.GetPixel565(0, 0), s(0, 1));
    // A free angle of exactly 90 degrees is the quarter turn.
    CKQMemBitmap e;
    ASSERT_TRUE(e.Create(3, 3));
    Fill(e, 0);
    // 450 degrees is one full turn plus 90, so the angle has to be reduced before it is recognised
    // as a quarter turn to the left. The comparison covers all nine pixels, including the third
    // column that the 2 x 3 result does not reach, so 0x1111 must not be filled in there.
    ASSERT_TRUE(e.RotateFrom(450.0, &src, nullptr, 0, 0, 0x1111));
    Fill(d, 0);
    d.RotateLeftFrom(&src, nullptr, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(e.GetPixel565(x, y), d.GetPixel565(x, y));
}

TEST(KQMemBitmap, LentDCIsExclusiveAndWritesBack)
{
    CKQMemBitmap b;
    ASSERT_TRUE(b.Create(6, 4));
    Fill(b, 0);
    CLogCapture log;
    HDC dc = b.GetDC();
    ASSERT_NE(dc, nullptr);
    // A second request while the DC is out returns null and writes a log line; the first loan
    // stays valid.
    EXPECT_EQ(b.GetDC(), nullptr);
    EXPECT_TRUE(log.Contains("又调用了CKQMemBitmap的GetDC()"));
    // A handle that was not lent is refused and does not end the loan, since the real DC is still
    // used and released below.
    EXPECT_FALSE(b.ReleaseDC(reinterpret_cast<HDC>(0x1234)));
    RECT r{1, 1, 3, 3};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // Drawing goes to a surface of its own and reaches the bitmap's words at ReleaseDC, so pixels
    // read during a loan are still the old ones.
    EXPECT_EQ(b.GetPixel565(1, 1), 0);  // not yet written back
    ASSERT_TRUE(b.ReleaseDC(dc));
    EXPECT_EQ(b.GetPixel565(1, 1), 0xF800);
    // FillRect leaves out the right and bottom edges, so the rectangle ending at (3, 3) does not
    // colour that pixel.
    EXPECT_EQ(b.GetPixel565(3, 3), 0);
    HDC again = b.GetDC();
    EXPECT_NE(again, nullptr);
    b.ReleaseDC(again);
}

// The lent DC lives no longer than the pixels it was lent for.
TEST(KQMemBitmap, LentDCEndsWithTheBitmapItWasLentFor)
{
    // Creating and deleting one DC first brings the stock objects into being; otherwise they would
    // be counted as left behind by the bitmap.
    DeleteDC(CreateCompatibleDC(nullptr));  // the stock objects every DC starts with
    const size_t before = GdiObjectCount();
    {
        CKQMemBitmap b;
        ASSERT_TRUE(b.Create(4, 3));
        Fill(b, 0x1234);
        HDC dc = b.GetDC();
        ASSERT_NE(dc, nullptr);
        // Made again larger while lent: the old DC is gone and gives nothing back.
        ASSERT_TRUE(b.Create(40, 30));
        Fill(b, 0x4321);
        CLogCapture log;
        // Create has already ended the loan, so the old handle is refused. The last pixel of the
        // new size is then read to show that the old 4 x 3 surface was not written over the new
        // picture.
        EXPECT_FALSE(b.ReleaseDC(dc));
        EXPECT_TRUE(log.Contains("ReleaseDC"));
        EXPECT_EQ(b.GetPixel565(39, 29), 0x4321);
        // A new loan works at the new size.
        HDC again = b.GetDC();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(b.ReleaseDC(again));
        EXPECT_EQ(b.GetPixel565(39, 29), 0x4321);
        // Freed while lent, then lent again: nothing stays behind.
        ASSERT_NE(b.GetDC(), nullptr);
        b.Free();
        // Free has to give up both the pixels and the lent DC, which brings the count back to its
        // start while the bitmap object still exists.
        EXPECT_EQ(GdiObjectCount(), before);
        ASSERT_TRUE(b.Create(2, 2));
        ASSERT_NE(b.GetDC(), nullptr);  // left lent: the destructor ends the loan
    }
    EXPECT_EQ(GdiObjectCount(), before);
}

// Not 16 bits: with no key pixel in the drawn area every pixel shows, however near the key.
TEST(KQMemBitmap, DrawTransparentKeepsColoursNearTheKey)
{
    ASSERT_TRUE(GdiSetScreenDepth(32));
    CKQMemBitmap b;
    ASSERT_TRUE(b.Create(4, 2));
    // The first three words differ from the key 0xF81F by a single step in blue, green and red in
    // turn, so a comparison with any tolerance would wrongly hide them.
    const WORD words[8] = {0xF81E, 0xF83F, 0xF01F, 0x0000, 0xFFFF, 0xF81E, 0x07E0, 0xF81F};
    for (int i = 0; i < 8; ++i)
        b.Row(i / 4)[i % 4] = words[i];
    b.SetTransparentColor(RGB(0xFF, 0x00, 0xFF));  // 0xF81F, only at (3, 1)
    const struct {
        RECT src;
        bool keyInside;
    } cases[] = {{{0, 0, 4, 1}, false}, {{0, 0, 3, 2}, false}, {{0, 0, 4, 2}, true}, {{2, 1, 4, 2}, true}};
    for (const auto& c : cases) {
        CCanvas canvas(8, 4);
        canvas.Fill32(0x00102030);
        ASSERT_TRUE(b.DrawTransparent(canvas.dc(), &c.src, 1, 1));
        for (int y = c.src.top; y < c.src.bottom; ++y)
            for (int x = c.src.left; x < c.src.right; ++x) {
                const WORD word = b.GetPixel565(x, y);
                const COLORREF colour = Color565ToColorRef(word);
                // A COLORREF has red in the low byte but a canvas pixel has it in the third, so
                // the channels are repacked before comparing.
                const DWORD want = word == 0xF81F ? 0x102030u
                                                  : DWORD(GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour));
                EXPECT_EQ(canvas.Px32(1 + x - c.src.left, 1 + y - c.src.top) & 0xFFFFFF, want)
                    << "area " << c.src.left << "," << c.src.top << "-" << c.src.right << "," << c.src.bottom
                    << " pixel " << x << "," << y;
            }
    }
}

TEST(KQMemBitmap, DrawAndDrawTransparentOnBothDepths)
{
    CKQMemBitmap b;
    ASSERT_TRUE(b.Create(5, 4));
    FillPattern(b, 200);
    const COLORREF keyColor = RGB(0xFF, 0x01, 0xFF);  // rounds to 0xF81F
    b.Row(1)[1] = ColorTo565(keyColor);
    b.Row(2)[3] = ColorTo565(keyColor);
    b.SetTransparentColor(keyColor);
    // The depth is set before the canvas is made, so that each round draws through a device of
    // that depth.
    for (int depth : {32, 16}) {
        ASSERT_TRUE(GdiSetScreenDepth(depth));
        CCanvas canvas(12, 10);
        canvas.Fill32(0x00102030);
        RECT src{1, 1, 5, 4};
        ASSERT_TRUE(b.DrawTransparent(canvas.dc(), &src, 6, 5));
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 5; ++x) {
                const bool key = b.GetPixel565(x, y) == 0xF81F;
                const DWORD seen = canvas.Px32(6 + x - 1, 5 + y - 1) & 0xFFFFFF;
                const COLORREF c = Color565ToColorRef(b.GetPixel565(x, y));
                // Through a 16-bit device the background comes back rounded to 565.
                const COLORREF back = depth == 16 ? Color565ToColorRef(ColorTo565(0x302010)) : 0x302010;
                const DWORD backRgb = GetRValue(back) << 16 | GetGValue(back) << 8 | GetBValue(back);
                const DWORD want = key ? backRgb : (GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
                EXPECT_EQ(seen, want) << "depth " << depth << " pixel " << x << "," << y;
            }
        // The pixel just left of the drawn area keeps its exact colour at both depths, so the
        // rounding is confined to the area itself.
        EXPECT_EQ(canvas.Px32(5, 5) & 0xFFFFFF, 0x102030u);
        ASSERT_TRUE(b.Draw(canvas.dc(), nullptr, 0, 0));
        // Pixel (1, 1) holds the key colour, and plain Draw must show it where DrawTransparent
        // left it out.
        const COLORREF c = Color565ToColorRef(b.GetPixel565(1, 1));
        EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, DWORD(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
    }
    // The depth outlasts this test, so it is set back to 32 for those that follow.
    GdiSetScreenDepth(32);
}

TEST(KQMemBitmapRegion, KeyedBitmapRegions)
{
    // All key: no region.
    CCanvas flat(8, 4);
    flat.Fill32(0x00FF00FF);
    // When every pixel is key the result is a null handle, not an empty region, so a caller has to
    // expect null.
    EXPECT_EQ(CreateRegionFromBitmap(flat.bitmap(), RGB(255, 0, 255)), nullptr);

    // 801 single-pixel runs: every other pixel of a 2 x 801-wide pattern over rows.
    CCanvas many(100, 17);
    many.Fill32(0x00FF00FF);
    int runs = 0;
    // Each row holds 50 separate runs, so 16 rows give 800 and the last row adds one more,
    // reaching 801.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 100 && runs < 801; x += 2) {
            many.Px32(x, y) = 0x00000000;
            ++runs;
        }
    ASSERT_EQ(runs, 801);
    HRGN region = CreateRegionFromBitmap(many.bitmap(), RGB(255, 0, 255));
    ASSERT_NE(region, nullptr);
    int inside = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool opaque = many.Px32(x, y) == 0;
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, opaque) << x << "," << y;
            inside += opaque;
        }
    EXPECT_EQ(inside, 801);
    // The caller owns the returned region and has to delete it.
    DeleteObject(region);

    // The key taken from the bottom-right pixel.
    CCanvas corner(6, 5);
    corner.Fill32(0x00112233);
    corner.Px32(5, 4) = 0x00445566;
    corner.Px32(0, 0) = 0x00445566;
    // Position (-1, -1) picks the bottom-right pixel, here (5, 4). Pixel (0, 0) has the same
    // colour and is therefore cut out as well.
    HRGN r2 = CreateRegionFromBitmapAtPixel(corner.bitmap(), -1, -1);
    ASSERT_NE(r2, nullptr);
    EXPECT_FALSE(PtInRegion(r2, 0, 0));
    EXPECT_FALSE(PtInRegion(r2, 5, 4));
    EXPECT_TRUE(PtInRegion(r2, 1, 0));
    RECT box{};
    GetRgnBox(r2, &box);
    // Losing two corners does not shrink the box, because other pixels still touch each edge.
    // Right and bottom are exclusive, hence 6 and 5 for a 6 x 5 bitmap.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 5);
    DeleteObject(r2);
}

TEST(KQMemBitmap, ComposedPictureSaved)
{
    CKQMemBitmap table, sprite;
    ASSERT_TRUE(table.Create(64, 48));
    ASSERT_TRUE(sprite.Create(24, 24));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            table.Row(y)[x] = Make(x / 2, 20 + y / 2, 8);
    Fill(sprite, 0xF81F);
    // The last numbers before the colour are width and height, so the solid block covers 4 to 19
    // both ways and leaves a key border around it.
    sprite.FillRect565(4, 4, 16, 16, Make(31, 40, 0));
    sprite.SetTransparentColor(RGB(255, 0, 255));
    table.TransparentCopyFrom(&sprite, nullptr, 4, 4);
    table.TransparentBlendFrom(&sprite, nullptr, 24, 4, 128);
    // Weight 0 over the whole table must change nothing; the two pixel checks at the end would
    // fail if it did.
    table.TintRect(RGB(0, 0, 255), nullptr, 0, FALSE);
    RECT band{0, 32, 64, 48};
    table.TintRect(RGB(0, 0, 255), &band, 100, FALSE);
    // The sprite reaches column 44 + 24 = 68 in a table 64 wide, so this call is also clipped at
    // the right edge.
    table.RotateLeftFrom(&sprite, nullptr, 44, 4);
    SaveMemBitmap(table, "kqmembitmap-composed", 4);
    // Sprite pixel (4, 4), the first of the solid block, lands at (8, 8). Table pixel (4, 4) lies
    // under the sprite's key border and keeps its gradient value, Make(4 / 2, 20 + 4 / 2, 8).
    EXPECT_EQ(table.GetPixel565(8, 8), Make(31, 40, 0));
    EXPECT_EQ(table.GetPixel565(4, 4), Make(2, 22, 8));
}

TEST(KQMemBitmap, PixelsFillsClipAndGrey)
{
    CKQMemBitmap b;
    ASSERT_TRUE(b.Create(6, 4));
    Fill(b, 0x0001);
    b.FillRect565(-2, -1, 4, 3, 0x1234);  // the overhang shortens the fill: (0,0)-(2,2)
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.GetPixel565(x, y), (x < 2 && y < 2) ? 0x1234 : 0x0001) << x << "," << y;
    b.ReplaceColor565(0x1234, 0x4321);
    EXPECT_EQ(b.GetPixel565(1, 1), 0x4321);
    // Reading outside the bitmap gives 0 instead of touching memory beyond the row.
    EXPECT_EQ(b.GetPixel565(9, 1), 0);
    EXPECT_EQ(b.GetPixelColor(-1, 0), 0u);

    RECT clip{4, 3, 20, 20};
    b.SetClipRect(&clip);
    // The clip is cut to the bitmap when it is set, so the right edge 20 becomes 6. A rectangle
    // wholly outside leaves a clip of zero width.
    EXPECT_EQ(b.GetClipRect().right, 6);
    RECT outside{7, 7, 9, 9};
    b.SetClipRect(&outside);
    EXPECT_EQ(b.GetClipRect().right - b.GetClipRect().left, 0);

    // Grey: g = floor(s2 / 2) - floor(3 x s2 / 8), s2 = 2 r5 + g6 + 2 b5; red g, green 2g, blue g.
    const WORD samples[3] = {0xFFFF, Make(10, 20, 30), Make(31, 0, 0)};
    for (WORD w : samples) {
        CKQMemBitmap g;
        ASSERT_TRUE(g.Create(1, 1));
        g.Row(0)[0] = w;
        ASSERT_TRUE(g.ToGray(nullptr));
        // Both halves are floored separately and cannot be merged into s2 / 8. Pure red gives s2 =
        // 62, so the grey is 31 - 23 = 8, where 62 / 8 would be 7. White gives 187, so 93 - 70 =
        // 23 and the word Make(23, 46, 23).
        const int s2 = 2 * Ch(w, 0) + Ch(w, 1) + 2 * Ch(w, 2);
        const int grey = s2 / 2 - (3 * s2) / 8;
        EXPECT_EQ(g.GetPixel565(0, 0), Make(grey, 2 * grey, grey)) << std::hex << w;
    }
}

TEST(KQMemBitmap, StretchAndDeviceBitmap)
{
    CKQMemBitmap src, dst;
    ASSERT_TRUE(src.Create(2, 2));
    src.Row(0)[0] = 0xF800;
    src.Row(0)[1] = 0x07E0;
    src.Row(1)[0] = 0x001F;
    src.Row(1)[1] = 0xFFFF;
    ASSERT_TRUE(dst.Create(8, 8));
    Fill(dst, 0);
    const RECT dest{2, 2, 6, 6};
    ASSERT_TRUE(dst.StretchFrom(&src, nullptr, &dest));
    // The corners of the 4 x 4 target carry the exact source colours without mixing, and (6, 6)
    // lies on the exclusive edge and stays black.
    EXPECT_EQ(dst.GetPixel565(2, 2), 0xF800);
    EXPECT_EQ(dst.GetPixel565(5, 2), 0x07E0);
    EXPECT_EQ(dst.GetPixel565(2, 5), 0x001F);
    EXPECT_EQ(dst.GetPixel565(5, 5), 0xFFFF);
    EXPECT_EQ(dst.GetPixel565(1, 1), 0);
    EXPECT_EQ(dst.GetPixel565(6, 6), 0);

    HBITMAP ddb = dst.CreateDDB();
    ASSERT_NE(ddb, nullptr);
    CKQMemBitmap back;
    // Words survive the trip through a device bitmap because widening a channel and cutting it
    // back gives the same value.
    ASSERT_TRUE(back.LoadFromBitmap(ddb));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(back.GetPixel565(x, y), dst.GetPixel565(x, y));
    DeleteObject(ddb);
    CKQMemBitmap empty;
    EXPECT_EQ(empty.CreateDDB(), nullptr);

    CCanvas canvas(8, 8);
    canvas.Fill32(0);
    const RECT wide{0, 0, 8, 4};
    ASSERT_TRUE(src.StretchDraw(canvas.dc(), nullptr, &wide));
    // The target covers rows 0 to 3, so row 5 further down must stay black.
    EXPECT_EQ(canvas.Px32(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Px32(7, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Px32(0, 5) & 0xFFFFFF, 0u);
}

TEST(KQMemBitmap, KeyedAddSkipsKeyPixels)
{
    CKQMemBitmap src, dst;
    ASSERT_TRUE(src.Create(3, 1));
    ASSERT_TRUE(dst.Create(3, 1));
    src.Row(0)[0] = Make(4, 8, 4);
    src.Row(0)[1] = 0xF81F;
    src.Row(0)[2] = Make(31, 63, 31);
    src.SetTransparentColor565(0xF81F);
    Fill(dst, Make(10, 10, 10));
    ASSERT_TRUE(dst.TransparentAddFrom(&src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixel565(0, 0), Make(14, 18, 14));
    // The key pixel holds full red and blue, so adding it by mistake would raise both channels
    // from 10 to 31.
    EXPECT_EQ(dst.GetPixel565(1, 0), Make(10, 10, 10));
    EXPECT_EQ(dst.GetPixel565(2, 0), Make(31, 63, 31));
    Fill(dst, Make(10, 10, 10));
    ASSERT_TRUE(dst.TransparentAddScaledFrom(&src, nullptr, 0, 0, 64));
    // A weight of 64 is a quarter: 4 becomes 1 and 8 becomes 2, so 10 rises to 11, 12 and 11. For
    // the white pixel the shares are 7 and 15, giving 17, 25 and 17.
    EXPECT_EQ(dst.GetPixel565(0, 0), Make(11, 12, 11));
    EXPECT_EQ(dst.GetPixel565(1, 0), Make(10, 10, 10));
    EXPECT_EQ(dst.GetPixel565(2, 0), Make(10 + 31 * 64 / 256, 10 + 63 * 64 / 256, 10 + 31 * 64 / 256));
}

// A source or alpha map in the destination itself gives what a separate copy of it gives,
// whichever way the areas overlap.
TEST(KQMemBitmap, AlphaCopyOntoItselfReadsTheOriginalPixels)
{
    struct Case {
        const char* name;
        int dx, dy;
        bool mapIsSelf;
    } cases[] = {
        {"down one row", 0, 1, false}, {"up one row", 0, -1, false}, {"right and down", 2, 2, false},
        {"left", -3, 0, false},        {"map is the bitmap", 1, 1, true},
    };
    for (const Case& c : cases) {
        CKQMemBitmap self, original, expected, map;
        // self, original and expected get the same seed and so start out equal; original is not
        // written afterwards and stands for the pixels before the copy.
        for (CKQMemBitmap* b : {&self, &original, &expected, &map})
            ASSERT_TRUE(b->Create(9, 7));
        FillPattern(self, 5);
        FillPattern(original, 5);
        FillPattern(expected, 5);
        FillPattern(map, 23);
        // The area is 5 x 4, so the shifts of one to three pixels make source and target overlap.
        // Moving by (2, 2) also runs past the bottom edge and moving by -3 past the left one,
        // which combines overlap with clipping.
        const RECT area{2, 2, 7, 6};
        // When the map is the bitmap itself, the reference call reads its weights from original,
        // because the weights must also be those from before the copy.
        const CKQMemBitmap& mapUsed = c.mapIsSelf ? original : map;
        ASSERT_TRUE(expected.AlphaCopyFrom(&mapUsed, &original, &area, 2 + c.dx, 2 + c.dy)) << c.name;
        ASSERT_TRUE(self.AlphaCopyFrom(c.mapIsSelf ? &self : &map, &self, &area, 2 + c.dx, 2 + c.dy)) << c.name;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(self.GetPixel565(x, y), expected.GetPixel565(x, y)) << c.name << " at " << x << "," << y;
    }
}
