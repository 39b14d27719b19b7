/*
 * Checks CDibSection as a bottom-up block of pixels with an optional palette: the sizes Create
 * derives, the byte a pixel lands in, palette blending, refused or empty buffers, and drawing into
 * a CCanvas. Each test makes its own buffer, so nothing carries over between them. Many expected
 * values rest on the stride, the length of a row in bytes, which is also the step from one row to
 * the next.
 */
#include "uikit/effects/DibSection.h"

#include "tests/host/gdi/GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(DibSection, StrideAndPaletteFollowTheDepth)
{
    struct Case {
        int width, bits;
        // Row bits rounded up to a multiple of four bytes: 33 pixels of 1 bit need 5 bytes and
        // take 8, 3 pixels of 24 bits need 9 and take 12.
        DWORD stride;
        // Two to the power of the depth up to 8 bits, and 0 above that, where a pixel holds its
        // own colour.
        WORD palette;
    } cases[] = {
        {1, 8, 4, 256}, {33, 1, 8, 2}, {32, 1, 4, 2}, {5, 4, 4, 16}, {9, 4, 8, 16},
        {3, 24, 12, 0}, {2, 32, 8, 0}, {3, 16, 8, 0},
    };
    for (const Case& c : cases) {
        CDibSection dib;
        ASSERT_NE(dib.Create(c.width, 3, UINT(c.bits)), nullptr) << c.width << "@" << c.bits;
        EXPECT_EQ(dib.GetStride(), c.stride) << c.width << "@" << c.bits;
        EXPECT_EQ(dib.GetPaletteCount(), c.palette) << c.width << "@" << c.bits;
        // Header, palette and rows: 33 x 3 at 1 bit gives 40 + 8 + 24 = 72.
        EXPECT_EQ(dib.GetTotalSize(), 40u + 4u * c.palette + c.stride * 3u);
        EXPECT_EQ(dib.GetBits(), dib.GetBits());
        EXPECT_EQ(dib.GetWidth(), c.width);
        EXPECT_EQ(dib.GetHeight(), 3);
    }
}

TEST(DibSection, PixelsAddressRowsFromTheBottomOfTheBlock)
{
    CDibSection dib;
    ASSERT_NE(dib.Create(3, 2, 8), nullptr);
    dib.Fill(7);
    BYTE* bits = dib.GetBits();
    // Row padding is filled too.
    for (DWORD i = 0; i < dib.GetStride() * 2; ++i)
        EXPECT_EQ(bits[i], 7);
    dib.SetPixel(0, 0, 9);
    EXPECT_EQ(bits[dib.GetStride()], 9);  // the last row of the block is the top row
    dib.SetPixel(2, 1, 5);
    EXPECT_EQ(bits[2], 5);
    // Outside positions change nothing.
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{3, 0}, POINT{0, 2}})
        dib.SetPixel(p.x, p.y, 1);
    // The value 1 was not written before, so finding it would mean an outside position had reached
    // the block.
    for (DWORD i = 0; i < dib.GetStride() * 2; ++i)
        EXPECT_NE(bits[i], 1);
}

TEST(DibSection, SubBytePixelsKeepTheirNeighbours)
{
    CDibSection dib;
    ASSERT_NE(dib.Create(8, 1, 1), nullptr);
    dib.Fill(0);
    dib.SetPixel(0, 0, 1);
    dib.SetPixel(7, 0, 1);
    // The leftmost pixel is the highest bit: 0x80 for x = 0 and 0x01 for x = 7.
    EXPECT_EQ(dib.GetBits()[0], 0x81);
    CDibSection nibbles;
    ASSERT_NE(nibbles.Create(4, 1, 4), nullptr);
    nibbles.Fill(0);
    nibbles.SetPixel(1, 0, 0xA);
    nibbles.SetPixel(2, 0, 0x3);
    // An even x takes the high half of its byte and an odd x the low half.
    EXPECT_EQ(nibbles.GetBits()[0], 0x0A);
    EXPECT_EQ(nibbles.GetBits()[1], 0x30);
    EXPECT_EQ(nibbles.GetPixelIndex(1, 0), 0xA);
}

TEST(DibSection, TrueColourHasNoTableAndIgnoresIndexedCalls)
{
    CDibSection dib;
    ASSERT_NE(dib.Create(2, 2, 24), nullptr);
    dib.Fill(0x11);
    dib.SetPixel(0, 0, 0x55);
    dib.SetPaletteEntry(0, 1, 2, 3);
    dib.BlendPalette(RGB(255, 0, 0), 50);
    EXPECT_EQ(dib.GetBits()[dib.GetStride()], 0x11);
    // Two rows of 6 bytes, each padded to 8.
    EXPECT_EQ(dib.GetTotalSize(), 40u + 16u);
}

TEST(DibSection, BlendPaletteMixesAndClampsThePercent)
{
    CDibSection dib;
    ASSERT_NE(dib.Create(1, 1, 1), nullptr);
    dib.SetPaletteEntry(0, 0, 0, 0);
    dib.SetPaletteEntry(1, 200, 100, 50);
    dib.SetPaletteEntry(2, 9, 9, 9);  // not below the entry count: ignored
    dib.BlendPalette(RGB(100, 200, 255), 50);
    RGBQUAD e0 = dib.GetPaletteEntry(0), e1 = dib.GetPaletteEntry(1);
    EXPECT_EQ(e0.rgbRed, 50);
    EXPECT_EQ(e0.rgbGreen, 100);
    // Fractions are cut, not rounded: half of 255 is 127.5.
    EXPECT_EQ(e0.rgbBlue, 127);
    EXPECT_EQ(e1.rgbRed, 150);
    EXPECT_EQ(e1.rgbGreen, 150);
    EXPECT_EQ(e1.rgbBlue, 152);
    // 150 counts as 100, so the old entries vanish entirely.
    dib.BlendPalette(RGB(1, 2, 3), 150);
    for (UINT i = 0; i < 2; ++i) {
        RGBQUAD e = dib.GetPaletteEntry(i);
        EXPECT_EQ(RGB(e.rgbRed, e.rgbGreen, e.rgbBlue), RGB(1, 2, 3));
    }
}

TEST(DibSection, EmptyAndRefusedBuffersAreSafe)
{
    CDibSection dib;
    EXPECT_EQ(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.GetTotalSize(), 0u);
    dib.Fill(1);
    dib.SetPixel(0, 0, 1);
    dib.BlendPalette(0, 10);
    CCanvas canvas(4, 4);
    dib.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(dib.Create(-1, 4, 8), nullptr);
    EXPECT_EQ(dib.Create(4, 4, 7), nullptr);
    // 400,000 bytes a row times 100,000 rows is more than 32 bits can count.
    EXPECT_EQ(dib.Create(100000, 100000, 32), nullptr);
    EXPECT_EQ(dib.SaveBmp(""), FALSE);
    // A width of zero is accepted, unlike a negative one, and drawing the result must cope with
    // having no pixels.
    ASSERT_NE(dib.Create(0, 5, 8), nullptr);
    dib.Draw(canvas.dc(), 0, 0);
}

TEST(DibSection, DrawShowsPixelsSetSinceTheLastDraw)
{
    CDibSection dib;
    ASSERT_NE(dib.Create(2, 2, 8), nullptr);
    dib.SetPaletteEntry(0, 0, 0, 0);
    dib.SetPaletteEntry(1, 255, 0, 0);
    dib.Fill(0);
    CCanvas canvas(4, 4);
    canvas.Fill32(0x00FFFFFF);
    dib.Draw(canvas.dc(), 1, 1);
    EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.Px32(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Changed after a first draw, so a copy kept from that draw would still show black here.
    dib.SetPixel(0, 0, 1);
    dib.Draw(canvas.dc(), 1, 1);
    EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Px32(1, 2) & 0xFFFFFF, 0u);
}

}  // namespace
