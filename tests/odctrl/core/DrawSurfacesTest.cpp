// The double buffer, the off-screen DC, the DIB buffer and the library-wide drawing helpers.

#include "odctrl/core/ODDib.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Draws through a buffered DC, an off-screen DC, a DIB and the bitmap helper onto a small canvas,
// then reads single pixels back to see what arrived and where. Both buffers hold their drawing
// back until they end or go out of scope, so the inner blocks in these tests decide when the
// target changes. Untouched canvas pixels read as this grey, which is how the tests show that
// nothing was painted outside a rectangle. The DIB tests also look at the memory block itself,
// because the saved file is a copy of it behind a file header.
constexpr COLORREF kGrey = RGB(200, 200, 200);

TEST(MemDC, DrawsInTargetCoordinatesAndCopiesBackOnlyItsRectangle)
{
    CCanvas canvas(40, 40);
    const RECT area{10, 10, 30, 30};
    {
        CODMemDC dc(canvas.Cdc(), &area, FALSE);
        ASSERT_TRUE(dc.IsBuffering());
        // Larger than the buffered area on purpose: only 10..29 may reach the canvas, since the
        // right and bottom edges of a RECT are exclusive. That is why (9, 9) and (30, 30) must
        // stay grey.
        dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 255));
        dc.FillSolidRect(12, 12, 2, 2, RGB(255, 0, 0));
        // Nothing reaches the target before the buffer goes out of scope.
        EXPECT_EQ(canvas.At(12, 12), kGrey);
    }
    EXPECT_EQ(canvas.At(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(9, 9), kGrey);
    EXPECT_EQ(canvas.At(30, 30), kGrey);
}

TEST(MemDC, CopyBackgroundStartsFromTheTargetsPixels)
{
    CCanvas canvas(20, 20);
    canvas.Fill(RECT{0, 0, 20, 10}, RGB(0, 128, 0));
    {
        // A null rectangle takes the whole target. Rows 0-9 are green and 10-14 grey from the
        // copied background; only rows 15-19 are drawn anew.
        CODMemDC dc(canvas.Cdc(), nullptr, TRUE);
        EXPECT_EQ(dc.GetRect().right, 20);
        dc.FillSolidRect(0, 15, 20, 5, RGB(1, 2, 3));
    }
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(5, 12), kGrey);
    EXPECT_EQ(canvas.At(5, 17), RGB(1, 2, 3));
}

TEST(MemDC, APrinterTargetIsDrawnDirectly)
{
    CCanvas canvas(10, 10);
    canvas.Cdc()->m_bPrinting = TRUE;
    {
        CODMemDC dc(canvas.Cdc(), nullptr, FALSE);
        EXPECT_FALSE(dc.IsBuffering());
        dc.FillSolidRect(0, 0, 5, 5, RGB(9, 9, 9));
        // Read while the DC is still in scope: with a printing target the pixel is there at once,
        // without a copy at the end.
        EXPECT_EQ(canvas.At(1, 1), RGB(9, 9, 9));
    }
    canvas.Cdc()->m_bPrinting = FALSE;
    // The target's DC outlived the buffer.
    EXPECT_EQ(canvas.At(1, 1), RGB(9, 9, 9));
}

TEST(OffscreenDC, BeginCopyEndAndDestructorCopyBack)
{
    CCanvas canvas(30, 30);
    canvas.Fill(RECT{5, 5, 10, 10}, RGB(50, 60, 70));
    CODOffscreenDC off;
    // A null target leaves the object inactive, and it can still be started properly afterwards.
    off.Begin(nullptr, RECT{0, 0, 5, 5});
    EXPECT_FALSE(off.IsActive());
    EXPECT_FALSE(off.CopyFromTarget());
    off.Begin(canvas.Cdc(), RECT{5, 5, 25, 25});
    ASSERT_TRUE(off.IsActive());
    EXPECT_TRUE(off.CopyFromTarget());
    EXPECT_EQ(off.GetPixel(0, 0), RGB(50, 60, 70));
    // Local coordinates count from the area's corner at (5, 5): 6 - 5 = 1, 7 - 5 = 2, and 25 - 5 =
    // 20 for the point below.
    const RECT local = off.TargetToLocal(RECT{6, 7, 8, 9});
    EXPECT_EQ(local.left, 1);
    EXPECT_EQ(local.top, 2);
    EXPECT_EQ(off.TargetToLocal(25, 25).x, 20);
    // Local (10, 10) is canvas (15, 15). End(FALSE) drops the drawing, so that pixel stays grey
    // until the second round ends with TRUE.
    off.FillSolidRect(10, 10, 2, 2, RGB(255, 255, 0));
    off.End(FALSE);
    EXPECT_EQ(canvas.At(15, 15), kGrey);
    off.Begin(canvas.Cdc(), RECT{5, 5, 25, 25});
    off.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 0));
    off.End(TRUE);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 0));
    EXPECT_EQ(canvas.At(25, 25), kGrey);
    {
        // No End here: the destructor copies an active surface back by itself.
        CODOffscreenDC scoped;
        scoped.Begin(canvas.Cdc(), RECT{0, 0, 3, 3});
        scoped.FillSolidRect(0, 0, 3, 3, RGB(0, 0, 0));
    }
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
}

TEST(Dib, HeaderStrideAndPaletteCounts)
{
    CODDib dib;
    ASSERT_NE(dib.Create(5, 3, 8), nullptr);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 8 bits take 8 bytes, and 3 pixels at
    // 24 bits take 9, padded to 12.
    EXPECT_EQ(dib.GetStride(), 8);
    EXPECT_EQ(dib.GetPaletteCount(), 256);
    // Header of 40, 256 palette entries of 4 bytes each, then 3 rows of 8 bytes. The pixels follow
    // the palette directly in the same block.
    EXPECT_EQ(dib.GetTotalSize(), 40u + 1024u + 24u);
    EXPECT_EQ(dib.GetBits(), reinterpret_cast<BYTE*>(dib.GetPalette()) + 1024);
    ASSERT_NE(dib.Create(3, 2, 24), nullptr);
    EXPECT_EQ(dib.GetPaletteCount(), 0);
    EXPECT_EQ(dib.GetStride(), 12);
    // Without a palette the pixel and palette operations do nothing.
    dib.Fill(7);
    dib.SetPixel(0, 0, 1);
    dib.SetPaletteEntry(0, 1, 2, 3);
    dib.BlendPalette(RGB(1, 1, 1), 50);
    // Fill writes raw bytes and needs no palette, so its 7 is in place.
    EXPECT_EQ(dib.GetBits()[0], 7);
    // A refused size also lets go of the earlier block; pointers taken from it before must not be
    // used after a failed Create.
    EXPECT_EQ(dib.Create(0, 5, 8), nullptr);
    EXPECT_EQ(dib.GetBits(), nullptr);
}

TEST(Dib, PaletteOperations)
{
    CODDib dib;
    ASSERT_NE(dib.Create(4, 4, 8), nullptr);
    dib.SetGreyPalette();
    EXPECT_EQ(dib.GetPalette()[100].rgbRed, 100);
    EXPECT_EQ(dib.GetPalette()[255].rgbBlue, 255);
    dib.SetPaletteEntry(256, 10, 20, 30);  // wraps to entry 0
    const RGBQUAD e0 = dib.GetPalette()[0];
    EXPECT_EQ(e0.rgbRed, 10);
    EXPECT_EQ(e0.rgbGreen, 20);
    EXPECT_EQ(e0.rgbBlue, 30);
    EXPECT_EQ(e0.rgbReserved, 0);
    dib.BlendPalette(RGB(200, 0, 100), 50);
    // The second argument is the new colour's share in percent: red (500 + 10000) / 100 = 105,
    // green 20 * 50 / 100 = 10, blue 65.
    EXPECT_EQ(dib.GetPalette()[0].rgbRed, (10 * 50 + 200 * 50) / 100);
    EXPECT_EQ(dib.GetPalette()[0].rgbGreen, 10);
    EXPECT_EQ(dib.GetPalette()[0].rgbBlue, (30 * 50 + 100 * 50) / 100);
    // A share above 100 counts as 100, so each entry becomes the given colour and no channel runs
    // out of range.
    dib.BlendPalette(RGB(1, 2, 3), 150);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(dib.GetPalette()[i].rgbRed, 1);
        EXPECT_EQ(dib.GetPalette()[i].rgbBlue, 3);
    }
}

TEST(Dib, PixelsAreStoredBottomUpAndPaintThroughTheSection)
{
    CODDib dib;
    ASSERT_NE(dib.Create(4, 3, 8), nullptr);
    dib.SetGreyPalette();
    dib.SetPaletteEntry(5, 255, 0, 0);
    dib.Fill(0);
    dib.SetPixel(1, 0, 5);
    // With a stride of 4 and three rows, x = 4 in the top row would be byte 12, just past the
    // 12-byte block. Row -1 would start at the same place.
    dib.SetPixel(4, 0, 5);   // outside: ignored
    dib.SetPixel(0, -1, 5);  // outside: ignored
    // Row 0 is the last one in memory: (3 - 1 - 0) * 4 + 1 = byte 9.
    EXPECT_EQ(dib.GetBits()[2 * dib.GetStride() + 1], 5);
    EXPECT_EQ(dib.GetPixel(1, 0), 5);
    CCanvas canvas(10, 10);
    // Paints with its corner at (3, 3), so pixel (1, 0) appears at (4, 3) and x = 7 is the first
    // column to the right of the image.
    ASSERT_NE(dib.CreateBitmap(canvas.Dc(), 3, 3), nullptr);
    EXPECT_EQ(canvas.At(4, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(7, 3), kGrey);
    // The section is refilled from the block on every paint.
    dib.SetPixel(1, 0, 255);
    dib.CreateBitmap(canvas.Dc(), 3, 3);
    EXPECT_EQ(canvas.At(4, 3), RGB(255, 255, 255));
    CODDib copy;
    EXPECT_EQ(copy.CopyFrom(dib), dib.GetTotalSize());
    EXPECT_EQ(copy.GetPixel(1, 0), 255);
}

TEST(Dib, SaveBmpWritesTheFileHeaderAndTheBlock)
{
    CTempDir dir;
    CODDib dib;
    EXPECT_FALSE(dib.SaveBmp((dir.Path() + "/empty.bmp").c_str()));
    ASSERT_NE(dib.Create(2, 2, 8), nullptr);
    dib.SetGreyPalette();
    dib.Fill(3);
    dib.SetPixel(0, 0, 9);
    EXPECT_FALSE(dib.SaveBmp(""));
    EXPECT_FALSE(dib.SaveBmp((dir.Path() + "/no/such/folder/x.bmp").c_str()));
    const std::string path = dir.Path() + "/out.bmp";
    ASSERT_TRUE(dib.SaveBmp(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Two rows of 2 pixels, each padded to 4 bytes, make the last 8.
    const size_t total = 40 + 1024 + 8;
    ASSERT_EQ(bytes.size(), 14 + total);
    // Sizes are stored low byte first: the file's 1086 bytes are 0x043E, so 3E 04, and the pixels
    // start at 1078, or 0x0436, so 36 04.
    const unsigned char head[14] = {'B', 'M', BYTE(14 + total), BYTE((14 + total) >> 8), 0, 0, 0, 0, 0, 0,
                                    BYTE(14 + 40 + 1024), BYTE((14 + 40 + 1024) >> 8), 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 14), 0);
    // Steps back from the pixels over palette and header to the start of the block, which the file
    // must repeat byte for byte.
    const BYTE* block = dib.GetBits() - 1024 - 40;
    EXPECT_EQ(std::memcmp(bytes.data() + 14, block, total), 0);
    // The top row is the last one in the file.
    EXPECT_EQ(bytes[14 + 40 + 1024 + 4], 9);
    EXPECT_EQ(bytes[14 + 40 + 1024], 3);
}

struct HexCase {
    const char* text;
    unsigned value;
    // The buffer after the call: the conversion changes its argument to upper case in place, so
    // callers must pass writable text.
    const char* after;
};

class HexToInt : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToInt, ValueAndUpperCasedText)
{
    char buffer[32];
    std::strcpy(buffer, GetParam().text);
    EXPECT_EQ(ODHexToInt(buffer), GetParam().value);
    EXPECT_STREQ(buffer, GetParam().after);
}

// Each character shifts the value by four bits, and one that isn't a hex digit adds zero: "1f" is
// 16 + 15 = 31, "1G" is 16 + 0, and "x9" is 0 + 9. An empty text gives 0.
INSTANTIATE_TEST_SUITE_P(Table, HexToInt,
                         ::testing::Values(HexCase{"1f", 31, "1F"}, HexCase{"1G", 16, "1G"}, HexCase{"", 0, ""},
                                           HexCase{"ff00", 0xFF00, "FF00"}, HexCase{"x9", 9, "X9"},
                                           HexCase{"abcdef", 0xABCDEF, "ABCDEF"}));

TEST(ResourceTypes, NamesByIndexAndTheModule)
{
    EXPECT_STREQ(ODCtrlGetResourceTypeName(OD_RES_BITMAP), "ODRES_BITMAP");
    EXPECT_STREQ(ODCtrlGetResourceTypeName(1), "ODRES_GIF");
    EXPECT_STREQ(ODCtrlGetResourceTypeName(2), "ODRES_JPEG");
    EXPECT_STREQ(ODCtrlGetResourceTypeName(3), "ODRES_PNG");
    EXPECT_EQ(ODCtrlGetResourceTypeName(4), nullptr);
    // Only stored and read back. The setter returns the handle it replaces, which is how the real
    // one is put back at the end.
    HINSTANCE fake = reinterpret_cast<HINSTANCE>(0x1234);
    const HINSTANCE before = ODCtrlSetInstanceHandle(fake);
    EXPECT_EQ(ODCtrlGetInstanceHandle(), fake);
    EXPECT_EQ(ODCtrlSetInstanceHandle(before), fake);
}

class DrawBitmapModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 4 x 4: red left half, blue right half.
        m_bitmap = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    }
    void TearDown() override { DeleteObject(m_bitmap); }
    HBITMAP m_bitmap = nullptr;
};

TEST_F(DrawBitmapModes, OneCopyTiledAndStretched)
{
    CCanvas once(20, 20), tiled(20, 20), stretched(20, 20);
    const RECT r{2, 2, 12, 12};
    // Mode 1 paints one copy at the corner, covering 2..5 each way, so (7, 7) keeps the
    // background.
    ODDrawBitmap(once.Cdc(), &r, m_bitmap, 1);
    EXPECT_EQ(once.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(once.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(once.At(7, 7), kGrey);
    // Mode 3 repeats every 4 pixels: x = 11 is 9 from the edge, column 1 of the third copy, so
    // red. That copy would run to 13 but is cut off at 12.
    ODDrawBitmap(tiled.Cdc(), &r, m_bitmap, 3);
    EXPECT_EQ(tiled.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(tiled.At(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(tiled.At(12, 12), kGrey);
    // Mode 2 stretches 4 pixels to 10, so the colours meet at x = 7.
    ODDrawBitmap(stretched.Cdc(), &r, m_bitmap, 2);
    EXPECT_EQ(stretched.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(stretched.At(8, 6), RGB(0, 0, 255));
    EXPECT_EQ(stretched.At(12, 6), kGrey);
    // A null bitmap must be accepted; the call passes by returning.
    ODDrawBitmap(stretched.Cdc(), &r, nullptr, 2);
}

}  // namespace
