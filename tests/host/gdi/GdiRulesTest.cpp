// Bitmaps, stretching and clipping as the system documents them: what GetObject and GetDIBits
// report, which bitmaps a memory DC takes, how shrinking keeps thin lines, where clip regions
// start.

#include "GdiTestUtil.h"

#include <gtest/gtest.h>

TEST(GdiRules, GetObjectWithAShortBufferGivesNothing)
{
    HBITMAP b = CreateBitmap(4, 4, 1, 1, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(b, sizeof(bm) - 1, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 0);
    EXPECT_EQ(GetObject(b, sizeof(bm), &bm), int(sizeof(bm)));
    DeleteObject(b);
    // A DIB section with room for a BITMAP only gives the BITMAP.
    CCanvas dib(2, 3, 32);
    struct {
        BITMAP bm;
        BYTE more[8];
    } partial{};
    EXPECT_EQ(GetObject(dib.bitmap(), sizeof(partial), &partial), int(sizeof(BITMAP)));
}

TEST(GdiRules, TopDownDibSectionKeepsItsHeaderAndReportsAPositiveHeight)
{
    CCanvas top(3, 5, 32);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(top.bitmap(), sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmHeight, 5);
    EXPECT_EQ(ds.dsBmih.biHeight, -5);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 3u * 4u * 5u);
    EXPECT_EQ(ds.dsBm.bmBits, top.Row(0));
}

// Asked to describe a 32-bit bitmap, GetDIBits names the bit-fields format; asked again in that
// format it fills in the masks.
TEST(GdiRules, ThirtyTwoBitBitmapsAreDescribedByTheirMasks)
{
    CCanvas dib(2, 2, 32);
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(dib.dc(), dib.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.h.biBitCount, 32);
    EXPECT_EQ(info.h.biCompression, DWORD(BI_BITFIELDS));
    EXPECT_EQ(info.masks[0], 0u);
    ASSERT_EQ(GetDIBits(dib.dc(), dib.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.masks[0], 0x00FF0000u);
    EXPECT_EQ(info.masks[1], 0x0000FF00u);
    EXPECT_EQ(info.masks[2], 0x000000FFu);
}

TEST(GdiRules, CreateBitmapReportsTheDepthAsked)
{
    struct Case {
        UINT asked;
        WORD bitsPixel;
        LONG widthBytes;  // 5 pixels, WORD-aligned rows
    } cases[] = {{1, 1, 2}, {2, 4, 4}, {4, 4, 4}, {5, 8, 6}, {8, 8, 6}, {15, 16, 10}, {16, 16, 10}, {24, 24, 16}, {32, 32, 20}};
    for (const Case& c : cases) {
        HBITMAP b = CreateBitmap(5, 2, 1, c.asked, nullptr);
        ASSERT_NE(b, nullptr) << c.asked;
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmBitsPixel, c.bitsPixel) << c.asked;
        EXPECT_EQ(bm.bmWidthBytes, c.widthBytes) << c.asked;
        DeleteObject(b);
    }
}

// A fresh memory DC holds the stock 1x1 monochrome bitmap, and it takes DIB sections, monochrome
// bitmaps and bitmaps of the screen's depth only.
TEST(GdiRules, MemoryDcsStartMonochromeAndTakeCompatibleBitmaps)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP stock = static_cast<HBITMAP>(GetCurrentObject(mem, OBJ_BITMAP));
    BITMAP bm{};
    ASSERT_EQ(GetObject(stock, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    struct Case {
        UINT bpp;
        bool taken;
    } cases[] = {{1, true}, {8, false}, {16, false}, {24, false}, {32, true}};
    for (const Case& c : cases) {
        HBITMAP b = CreateBitmap(2, 2, 1, c.bpp, nullptr);
        HGDIOBJ old = SelectObject(mem, b);
        EXPECT_EQ(old != nullptr, c.taken) << c.bpp;
        if (old != nullptr)
            SelectObject(mem, old);
        DeleteObject(b);
    }
    CCanvas dib16(2, 2, 16);
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(other, dib16.bitmap());
    EXPECT_EQ(old, nullptr) << "selected in the canvas's DC already";
    DeleteDC(other);
    // With a DIB section selected, a compatible bitmap is a DIB section of the same format.
    HBITMAP like = CreateCompatibleBitmap(dib16.dc(), 3, 3);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(like, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    HGDIOBJ was = SelectObject(mem, like);
    EXPECT_NE(was, nullptr);
    SelectObject(mem, was);
    DeleteObject(like);
    DeleteDC(mem);
}

// Shrinking drops pixels: BLACKONWHITE keeps them by AND, WHITEONBLACK by OR, COLORONCOLOR just
// drops them, in both directions and mirrored.
TEST(GdiRules, ShrinkingKeepsThinLinesAsTheModeAsks)
{
    constexpr DWORD W = 0x00FFFFFF, B = 0;
    struct Case {
        int mode;
        bool vertical;
        bool mirrored;
        DWORD first, second;
    } cases[] = {
        {BLACKONWHITE, false, false, B, W}, {WHITEONBLACK, false, false, W, W}, {COLORONCOLOR, false, false, W, W},
        {BLACKONWHITE, true, false, B, W},  {BLACKONWHITE, false, true, W, B},
    };
    for (const Case& c : cases) {
        // Four pixels white, black, white, white, in a row or a column.
        CCanvas src(c.vertical ? 1 : 4, c.vertical ? 4 : 1, 32);
        DWORD line[4] = {W, B, W, W};
        for (int i = 0; i < 4; ++i)
            src.Px32(c.vertical ? 0 : i, c.vertical ? i : 0) = line[i];
        CCanvas dst(c.vertical ? 1 : 2, c.vertical ? 2 : 1, 32);
        dst.Fill32(0x00123456);
        SetStretchBltMode(dst.dc(), c.mode);
        int w = c.vertical ? 1 : 2, h = c.vertical ? 2 : 1;
        int x = c.mirrored ? w - 1 : 0;
        ASSERT_TRUE(StretchBlt(dst.dc(), x, 0, c.mirrored ? -w : w, h, src.dc(), 0, 0, c.vertical ? 1 : 4,
                               c.vertical ? 4 : 1, SRCCOPY));
        EXPECT_EQ(dst.Px32(0, 0), c.first) << c.mode << c.vertical << c.mirrored;
        EXPECT_EQ(dst.Px32(c.vertical ? 0 : 1, c.vertical ? 1 : 0), c.second) << c.mode << c.vertical << c.mirrored;
    }
}

TEST(GdiRules, ClipRegionsStartFromTheDeviceSurface)
{
    CCanvas c(100, 50, 32);
    EXPECT_EQ(GetClipRgn(c.dc(), nullptr), 0);  // no clip region: nothing to report
    HRGN hole = CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), hole, RGN_DIFF), COMPLEXREGION);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(c.dc(), got), 1);
    RECT box{};
    GetRgnBox(got, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 50);
    EXPECT_EQ(GetClipRgn(c.dc(), nullptr), -1);  // a region is there but nowhere to put it
    DeleteObject(got);
    DeleteObject(hole);
}

TEST(GdiRules, ExtCreateRegionRoundsTransformedRectangles)
{
    struct {
        RGNDATAHEADER h;
        RECT r[1];
    } data{};
    data.h = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), RECT{}};
    data.r[0] = RECT{1, 3, 5, 7};
    XFORM half{0.5f, 0, 0, 0.5f, 0, 0};
    HRGN r = ExtCreateRegion(&half, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
    ASSERT_NE(r, nullptr);
    RECT box{};
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 1);  // 0.5 rounds up
    EXPECT_EQ(box.top, 2);   // 1.5
    EXPECT_EQ(box.right, 3);  // 2.5
    EXPECT_EQ(box.bottom, 4);  // 3.5
    DeleteObject(r);
    XFORM mirror{-1, 0, 0, 1, 10, 0};
    r = ExtCreateRegion(&mirror, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
    ASSERT_NE(r, nullptr);
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 9);
    DeleteObject(r);
}

// A mirrored destination (x 1, width -2 covers pixels 0 and 1, reversed) that runs past the
// surface keeps its mapping: the pixels inside show the source pixels that fall on them.
TEST(GdiRules, MirroredBlitPartlyOutsideTheDestination)
{
    CCanvas src(4, 1, 32);
    for (int i = 0; i < 4; ++i)
        src.Px32(i, 0) = DWORD(i + 1);
    struct Case {
        int x, width;
        DWORD expected[4];
    } cases[] = {
        {1, -2, {2, 1, 0xEE, 0xEE}},          // whole: pixels 0..1 from source 1, 0
        {5, -4, {0xEE, 0xEE, 4, 3}},          // covers 2..5; 4 and 5 lie outside
        {1, -4, {2, 1, 0xEE, 0xEE}},          // covers -2..1; -2 and -1 lie outside
    };
    for (const Case& c : cases) {
        CCanvas dst(4, 1, 32);
        dst.Fill32(0xEE);
        SetStretchBltMode(dst.dc(), COLORONCOLOR);
        int srcWidth = c.width < 0 ? -c.width : c.width;
        ASSERT_TRUE(StretchBlt(dst.dc(), c.x, 0, c.width, 1, src.dc(), 0, 0, srcWidth, 1, SRCCOPY));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.Px32(i, 0), c.expected[i]) << c.x << "," << c.width << " pixel " << i;
    }
}
