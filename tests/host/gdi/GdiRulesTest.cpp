// Bitmaps, stretching and clipping as the system documents them: what GetObject and GetDIBits
// report, which bitmaps a memory DC takes, how shrinking keeps thin lines, where clip regions
// start.

#include "GdiTestUtil.h"

#include "host/base/lasterror.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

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

// GetObject describes a DIB section's rows with a positive height in either row order; the
// section itself keeps its order (and so do compatible bitmaps made from it).
TEST(GdiRules, TopDownDibSectionKeepsItsHeaderAndReportsAPositiveHeight)
{
    for (bool bottomUp : {false, true}) {
        CCanvas dib(3, 5, 32, false, bottomUp);
        DIBSECTION ds{};
        ASSERT_EQ(GetObject(dib.bitmap(), sizeof(ds), &ds), int(sizeof(ds)));
        EXPECT_EQ(ds.dsBm.bmHeight, 5);
        EXPECT_EQ(ds.dsBmih.biHeight, 5) << bottomUp;
        EXPECT_EQ(ds.dsBmih.biWidth, 3);
        EXPECT_EQ(ds.dsBmih.biSizeImage, 3u * 4u * 5u);
        EXPECT_EQ(ds.dsBm.bmBits, bottomUp ? dib.Row(4) : dib.Row(0));
        // The top-left pixel is the first or the last row in memory, as the header asked.
        HBITMAP like = CreateCompatibleBitmap(dib.dc(), 2, 2);
        ASSERT_NE(like, nullptr);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, like);
        SetPixel(mem, 0, 0, RGB(0x12, 0x34, 0x56));
        DIBSECTION likeDs{};
        ASSERT_EQ(GetObject(like, sizeof(likeDs), &likeDs), int(sizeof(likeDs)));
        EXPECT_EQ(likeDs.dsBmih.biHeight, 2);
        const DWORD* px = static_cast<const DWORD*>(likeDs.dsBm.bmBits);
        EXPECT_EQ(px[bottomUp ? 2 : 0] & 0xFFFFFF, 0x123456u) << bottomUp;
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(like);
    }
}

// Indexed sections asked with a colour count of 0 report the whole table's count; a count given
// stays as given, and deeper sections keep 0.
TEST(GdiRules, IndexedSectionsReportTheirColourCount)
{
    struct Case {
        WORD bpp;
        DWORD asked, reported;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {4, 5, 5}, {8, 100, 100}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0}};
    for (const Case& c : cases) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[256];
        } info{};
        info.h = BITMAPINFOHEADER{40, 4, -2, 1, c.bpp, BI_RGB, 0, 0, 0, c.asked, 0};
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(b, nullptr) << c.bpp;
        DIBSECTION ds{};
        ASSERT_EQ(GetObject(b, sizeof(ds), &ds), int(sizeof(ds)));
        EXPECT_EQ(ds.dsBmih.biClrUsed, c.reported) << c.bpp << " bits, " << c.asked << " asked";
        DeleteObject(b);
    }
}

// Every bitmap of no size is the stock 1x1 monochrome bitmap that each new memory DC starts with
// (whatever planes and depth the request names): one object, which deleting leaves in place.
TEST(GdiRules, ZeroSizedBitmapsAreTheStockMonochromeBitmap)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HBITMAP stock = static_cast<HBITMAP>(GetCurrentObject(first, OBJ_BITMAP));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetCurrentObject(second, OBJ_BITMAP), stock);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CCanvas dib(2, 2, 16);
    const BYTE noBits[1] = {0xFF};
    HBITMAP made[] = {
        CreateBitmap(0, 0, 1, 1, nullptr),   CreateBitmap(0, 3, 1, 32, nullptr),
        CreateBitmap(3, 0, 1, 8, noBits),    CreateBitmap(0, 1, 0, 0, nullptr),
        CreateBitmap(2, 0, 2, 64, nullptr),  CreateCompatibleBitmap(screen, 0, 0),
        CreateCompatibleBitmap(first, 0, 5), CreateCompatibleBitmap(dib.dc(), 4, 0),
    };
    for (size_t i = 0; i < std::size(made); ++i) {
        EXPECT_EQ(made[i], stock) << i;
        EXPECT_TRUE(DeleteObject(made[i])) << i;
        EXPECT_EQ(GetObjectType(made[i]), DWORD(OBJ_BITMAP)) << i;
    }
    // A sized request with a plane count other than one is still refused.
    EXPECT_EQ(CreateBitmap(2, 2, 2, 1, nullptr), nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObject(stock, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Selecting a bitmap into a new memory DC hands back that same stock bitmap.
    HBITMAP own = CreateBitmap(2, 2, 1, 1, nullptr);
    EXPECT_EQ(SelectObject(second, own), stock);
    EXPECT_EQ(SelectObject(second, stock), own);
    DeleteObject(own);
    DeleteDC(screen);
    DeleteDC(second);
    DeleteDC(first);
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

// Shrinking onto a destination one pixel across (or high), BLACKONWHITE joins all but the last
// of the source pixels; WHITEONBLACK still joins them all. Mirroring one pixel changes nothing.
TEST(GdiRules, OnePixelDestinationJoinsAllButTheLastSourcePixel)
{
    constexpr DWORD W = 0x00FFFFFF, B = 0;
    struct Case {
        int mode;
        DWORD line[4];
        DWORD result;
    } cases[] = {
        {BLACKONWHITE, {W, W, W, B}, W}, {BLACKONWHITE, {W, W, B, W}, B}, {BLACKONWHITE, {B, W, W, W}, B},
        {BLACKONWHITE, {W, W, W, W}, W}, {WHITEONBLACK, {B, B, B, W}, W}, {WHITEONBLACK, {B, B, B, B}, B},
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            for (bool mirrored : {false, true}) {
                CCanvas src(vertical ? 1 : 4, vertical ? 4 : 1, 32);
                for (int i = 0; i < 4; ++i)
                    src.Px32(vertical ? 0 : i, vertical ? i : 0) = c.line[i];
                CCanvas dst(1, 1, 32);
                dst.Fill32(0x00123456);
                SetStretchBltMode(dst.dc(), c.mode);
                int extent = mirrored ? -1 : 1;
                ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, vertical ? 1 : extent, vertical ? extent : 1, src.dc(), 0, 0,
                                       vertical ? 1 : 4, vertical ? 4 : 1, SRCCOPY));
                EXPECT_EQ(dst.Px32(0, 0), c.result)
                    << c.mode << " " << c.line[0] << c.line[1] << c.line[2] << c.line[3] << vertical << mirrored;
            }
        }
    }
    // Two source pixels onto one: only the first counts.
    CCanvas two(2, 1, 32), one(1, 1, 32);
    two.Px32(0, 0) = W;
    two.Px32(1, 0) = B;
    ASSERT_TRUE(StretchBlt(one.dc(), 0, 0, 1, 1, two.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(one.Px32(0, 0), W);
}

// Negative extents on a 2x2 picture (A B / C D): one negative extent mirrors that axis over the
// pixels from x + width + 1 to x; negative on both sides does not mirror, and the rectangles run
// forward from x + width, so x 1 and width -2 cover pixels -1 and 0 of each.
TEST(GdiRules, NegativeExtentsMirrorUnlessBothSidesAreNegative)
{
    constexpr DWORD A = 0xA, B = 0xB, C = 0xC, D = 0xD;
    struct Case {
        int x, y, width, height, srcX, srcY, srcWidth, srcHeight;
        DWORD corner[3][3];  // the destination's top-left pixels afterwards (0 untouched)
    } cases[] = {
        {0, 0, 2, 2, 0, 0, 2, 2, {{A, B, 0}, {C, D, 0}, {0, 0, 0}}},
        {0, 0, 2, 2, 1, 1, -2, -2, {{D, C, 0}, {B, A, 0}, {0, 0, 0}}},
        {1, 1, -2, -2, 0, 0, 2, 2, {{D, C, 0}, {B, A, 0}, {0, 0, 0}}},
        {1, 1, -2, -2, 1, 1, -2, -2, {{A, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {1, 0, -2, 2, 1, 0, -2, 2, {{A, 0, 0}, {C, 0, 0}, {0, 0, 0}}},
        {1, 1, 2, 2, 0, 0, 2, 2, {{0, 0, 0}, {0, A, B}, {0, C, D}}},
        {2, 2, -2, -2, 2, 2, -2, -2, {{A, B, 0}, {C, D, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        CCanvas src(16, 16, 32), dst(16, 16, 32);
        dst.Fill32(0);
        src.Px32(0, 0) = A;
        src.Px32(1, 0) = B;
        src.Px32(0, 1) = C;
        src.Px32(1, 1) = D;
        ASSERT_TRUE(StretchBlt(dst.dc(), c.x, c.y, c.width, c.height, src.dc(), c.srcX, c.srcY, c.srcWidth, c.srcHeight,
                               SRCCOPY));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dst.Px32(x, y), c.corner[y][x]) << c.x << "," << c.y << "," << c.width << "," << c.height
                                                          << " from " << c.srcX << "," << c.srcY << "," << c.srcWidth
                                                          << "," << c.srcHeight << " pixel " << x << "," << y;
        }
    }
}

// A mirrored blit whose source rectangle runs off the source surface: the destination loses the
// cut part on the side it would lose unmirrored, and the rest of the source fills what remains,
// reversed. Mirrored by the source, the source is read backwards from its x; when only x itself
// lies past the far edge, the destination loses its pixel, at the other end.
TEST(GdiRules, MirroredBlitWithTheSourceOffTheDevice)
{
    constexpr DWORD E = 0xEE;
    struct Case {
        int x, width, srcX, srcWidth;
        DWORD expected[4];
    } cases[] = {
        {0, 4, -2, 4, {E, E, 1, 2}},   // unmirrored: source pixels -2 and -1 are off the left
        {3, -4, -2, 4, {E, E, 2, 1}},  // mirrored destination, off the left: trimmed on the left
        {3, -4, 2, 4, {4, 3, E, E}},   // mirrored destination, off the right: trimmed on the right
        {0, 4, 1, -4, {E, E, 2, 1}},   // mirrored source: pixels 1, 0 of 1, 0, -1, -2
        {0, 4, 5, -4, {4, 3, E, E}},   // mirrored source: pixels 3, 2 of 5, 4, 3, 2
        {0, 4, 4, -4, {E, 4, 3, 2}},   // mirrored source: pixels 4, 3, 2, 1, x one past the edge
        // Both mirrored is no mirror: the rectangles run forward from x + width, pixels -1..2 from
        // source pixels -3..0, of which only source pixel 0 is on the device.
        {3, -4, 1, -4, {E, E, 1, E}},
    };
    for (bool vertical : {false, true}) {
        for (const Case& c : cases) {
            CCanvas src(vertical ? 1 : 4, vertical ? 4 : 1, 32);
            for (int i = 0; i < 4; ++i)
                src.Px32(vertical ? 0 : i, vertical ? i : 0) = DWORD(i + 1);
            CCanvas dst(vertical ? 1 : 4, vertical ? 4 : 1, 32);
            dst.Fill32(E);
            SetStretchBltMode(dst.dc(), COLORONCOLOR);
            BOOL ok = vertical ? StretchBlt(dst.dc(), 0, c.x, 1, c.width, src.dc(), 0, c.srcX, 1, c.srcWidth, SRCCOPY)
                               : StretchBlt(dst.dc(), c.x, 0, c.width, 1, src.dc(), c.srcX, 0, c.srcWidth, 1, SRCCOPY);
            ASSERT_TRUE(ok);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(dst.Px32(vertical ? 0 : i, vertical ? i : 0), c.expected[i])
                    << (vertical ? "rows " : "columns ") << c.x << "," << c.width << " from " << c.srcX << ","
                    << c.srcWidth << " pixel " << i;
        }
    }
}

// Negative source extents on 16 x 16 pictures, SRCCOPY, BLACKONWHITE. Read backwards, a source
// the bitmap cuts keeps its mirror: the destination loses the cut on the side the source lost it,
// and what is left fills the rest reversed. A one-pixel destination joins every source pixel
// read backwards, not all but the last.
TEST(GdiRules, ABackwardsSourceCutByItsBitmapStaysMirrored)
{
    constexpr DWORD E = 0xEE;
    CCanvas src(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            src.Px32(x, y) = DWORD(0x100000 | (y << 8) | x);
    src.Px32(1, 0) = src.Px32(0, 1) = 0x00F0F00F;
    src.Px32(2, 0) = src.Px32(0, 2) = 0x00FF0FF0;
    for (bool vertical : {false, true}) {
        CCanvas one(16, 16, 32);
        one.Fill32(E);
        ASSERT_TRUE(vertical ? StretchBlt(one.dc(), 0, 0, 1, 1, src.dc(), 0, 2, 1, -2, SRCCOPY)
                             : StretchBlt(one.dc(), 0, 0, 1, 1, src.dc(), 2, 0, -2, 1, SRCCOPY));
        EXPECT_EQ(one.Px32(0, 0), DWORD(0x00F0F00F & 0x00FF0FF0)) << vertical;
        EXPECT_EQ(one.Px32(1, 0), E) << vertical;
        EXPECT_EQ(one.Px32(0, 1), E) << vertical;
    }
    // Source pixels 2..-5 each way: 0..2 are on the bitmap and land at 7..5, mirrored.
    CCanvas dst(16, 16, 32);
    dst.Fill32(E);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 2, 2, -8, -8, SRCCOPY));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool fed = x >= 5 && x < 8 && y >= 5 && y < 8;
            EXPECT_EQ(dst.Px32(x, y), fed ? src.Px32(7 - x, 7 - y) : E) << "pixel " << x << "," << y;
        }
    }
}

namespace {

// A source of four pixels 1, 2, 3, 4 blitted onto eight pixels filled with fill, along one axis;
// the eight pixels afterwards.
std::vector<DWORD> BlitAlong(bool vertical, int mode, DWORD rop, DWORD fill, int x, int width, int srcX, int srcWidth)
{
    CCanvas src(vertical ? 1 : 4, vertical ? 4 : 1, 32);
    for (int i = 0; i < 4; ++i)
        src.Px32(vertical ? 0 : i, vertical ? i : 0) = DWORD(i + 1);
    CCanvas dst(vertical ? 1 : 8, vertical ? 8 : 1, 32);
    dst.Fill32(fill);
    SetStretchBltMode(dst.dc(), mode);
    BOOL ok = vertical ? StretchBlt(dst.dc(), 0, x, 1, width, src.dc(), 0, srcX, 1, srcWidth, rop)
                       : StretchBlt(dst.dc(), x, 0, width, 1, src.dc(), srcX, 0, srcWidth, 1, rop);
    EXPECT_TRUE(ok);
    std::vector<DWORD> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(dst.Px32(vertical ? 0 : i, vertical ? i : 0));
    return out;
}

}  // namespace

// A negative source width (or height) with a positive destination one mirrors: the source is read
// backwards from its x, in every stretch mode and with every raster operation that reads it. What
// lies beyond the source's edge is cut from the destination on the side it lies on, and the rest
// of the source fills the destination's rest reversed (x itself alone one past the far edge is
// left out where it would have landed).
TEST(GdiRules, NegativeSourceExtentReadsBackwardsFromItsOrigin)
{
    constexpr DWORD E = 0xEE;
    struct Case {
        int x, width, srcX, srcWidth;
        std::vector<DWORD> expected;
    } cases[] = {
        {0, 4, 3, -4, {4, 3, 2, 1, E, E, E, E}},
        {0, 8, 3, -4, {4, 4, 3, 3, 2, 2, 1, 1}},  // stretched twice as wide
        {0, 4, 3, -2, {4, 4, 3, 3, E, E, E, E}},
        {2, 4, 1, -4, {E, E, E, E, 2, 1, E, E}},  // pixels 1, 0, -1, -2: -2 and -1 are off, on the left
        {0, 8, 1, -4, {E, E, E, E, 2, 2, 1, 1}},
        {0, 4, 5, -4, {4, 3, E, E, E, E, E, E}},  // pixels 5, 4, 3, 2: 4 and 5 are off, on the right
        {0, 3, 4, -3, {E, 4, 3, E, E, E, E, E}},
    };
    for (bool vertical : {false, true}) {
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
            for (const Case& c : cases)
                EXPECT_EQ(BlitAlong(vertical, mode, SRCCOPY, E, c.x, c.width, c.srcX, c.srcWidth), c.expected)
                    << (vertical ? "rows " : "columns ") << c.x << "," << c.width << " from " << c.srcX << ","
                    << c.srcWidth << " in mode " << mode;
        }
        // The raster operation meets the mirrored source pixel by pixel.
        EXPECT_EQ(BlitAlong(vertical, COLORONCOLOR, SRCINVERT, 0xF0, 0, 4, 1, -4),
                  (std::vector<DWORD>{0xF0, 0xF0, 0xF2, 0xF1, 0xF0, 0xF0, 0xF0, 0xF0}));
        EXPECT_EQ(BlitAlong(vertical, COLORONCOLOR, SRCPAINT, 0xF0, 1, 4, 2, -4),
                  (std::vector<DWORD>{0xF0, 0xF0, 0xF3, 0xF2, 0xF1, 0xF0, 0xF0, 0xF0}));
        // Shrinking joins the pixels read backwards: by AND, by OR, or keeps one of them.
        struct Shrink {
            int mode;
            std::vector<DWORD> whole, cut;  // pixels 3..0 into two; pixels 3..-4 into four
        } shrinks[] = {
            {BLACKONWHITE, {4 & 3, 2 & 1, E, E, E, E, E, E}, {E, E, 4 & 3, 2 & 1, E, E, E, E}},
            {WHITEONBLACK, {4 | 3, 2 | 1, E, E, E, E, E, E}, {E, E, 4 | 3, 2 | 1, E, E, E, E}},
            {COLORONCOLOR, {4, 2, E, E, E, E, E, E}, {E, E, 4, 2, E, E, E, E}},
        };
        for (const Shrink& c : shrinks) {
            EXPECT_EQ(BlitAlong(vertical, c.mode, SRCCOPY, E, 0, 2, 3, -4), c.whole) << vertical << " mode " << c.mode;
            EXPECT_EQ(BlitAlong(vertical, c.mode, SRCCOPY, E, 0, 4, 3, -8), c.cut) << vertical << " mode " << c.mode;
        }
    }
}

// GetDIBits counts its lines from the bottom of the image the header describes, in either row
// order; that image lies over the bitmap top to top, and what of it lies outside the bitmap
// (below it or right of it) reads as zero. The answer counts only the lines that came from the
// bitmap, whether the bitmap itself is stored top-down or bottom-up. A start past the last line
// copies nothing and answers 1; asking for no lines answers 0.
TEST(GdiRules, GetDIBitsAlignsTheHeaderImageAtTheTopAndZeroFillsTheRest)
{
    constexpr DWORD E = 0xEE;  // left alone
    struct Case {
        LONG height;  // of the header: negative for top-down
        UINT start, lines;
        int copied;     // the answer: lines from the bitmap
        int written;    // buffer rows written
        DWORD rows[6];  // first column of each buffer row, in memory order
    } cases[] = {
        {6, 0, 6, 4, 6, {0, 0, 4, 3, 2, 1}},    // taller: two lines below the bitmap
        {2, 0, 2, 2, 2, {2, 1, E, E, E, E}},    // shorter: the top two rows
        {6, 1, 3, 2, 3, {0, 4, 3, E, E, E}},    // lines 1..3 from the bottom
        {6, 4, 9, 2, 2, {2, 1, E, E, E, E}},    // runs past the top: two lines
        {-6, 0, 6, 4, 6, {1, 2, 3, 4, 0, 0}},
        {-6, 0, 2, 0, 2, {0, 0, E, E, E, E}},   // the lowest two lines lie below the bitmap
        {-6, 1, 3, 2, 3, {3, 4, 0, E, E, E}},   // starts below the bitmap, ends inside it
        {-4, 1, 2, 2, 2, {2, 3, E, E, E, E}},   // lines 1..2 from the bottom, top first
        {-2, 0, 2, 2, 2, {1, 2, E, E, E, E}},
        {-4, 4, 1, 1, 0, {E, E, E, E, E, E}},   // starts past the last line
        {6, 6, 2, 1, 0, {E, E, E, E, E, E}},
        {2, 9, 1, 1, 0, {E, E, E, E, E, E}},
        {-4, 0, 0, 0, 0, {E, E, E, E, E, E}},   // no lines asked
        {-4, 5, 0, 0, 0, {E, E, E, E, E, E}},
    };
    for (bool bottomUp : {false, true}) {
        // One column, rows 1, 2, 3, 4 from the top.
        CCanvas src(1, 4, 32, false, bottomUp);
        for (int y = 0; y < 4; ++y)
            src.Px32(0, y) = DWORD(y + 1);
        for (const Case& c : cases) {
            BITMAPINFO info{};
            info.bmiHeader = BITMAPINFOHEADER{40, 2, c.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            DWORD px[6][2];
            for (auto& row : px)
                row[0] = row[1] = E;
            std::string what = std::to_string(c.height) + " " + std::to_string(c.start) + "+" + std::to_string(c.lines) +
                               (bottomUp ? " from bottom-up" : " from top-down");
            EXPECT_EQ(GetDIBits(src.dc(), src.bitmap(), c.start, c.lines, px, &info, DIB_RGB_COLORS), c.copied) << what;
            for (int r = 0; r < 6; ++r) {
                EXPECT_EQ(px[r][0], c.rows[r]) << what << " row " << r;
                // The header is two pixels wide, the bitmap one: the second column reads as zero.
                EXPECT_EQ(px[r][1], r < c.written ? 0u : E) << what << " row " << r;
            }
        }
    }
}

// A region header too short to be one fails without touching the last error.
TEST(GdiRules, ExtCreateRegionWithAShortHeaderFailsQuietly)
{
    struct {
        RGNDATAHEADER h;
        RECT r[1];
    } data{};
    data.h = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), RECT{}};
    data.r[0] = RECT{1, 2, 3, 4};
    HRGN good = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
    ASSERT_NE(good, nullptr);
    DeleteObject(good);
    struct Case {
        DWORD headerSize, size;
    } cases[] = {{sizeof(RGNDATAHEADER) - 1, sizeof(data)}, {0, sizeof(data)}, {sizeof(RGNDATAHEADER), 16}, {8, 0}};
    for (const Case& c : cases) {
        data.h.dwSize = c.headerSize;
        SetLastError(0xBEEF);
        EXPECT_EQ(ExtCreateRegion(nullptr, c.size, reinterpret_cast<RGNDATA*>(&data)), nullptr) << c.headerSize;
        EXPECT_EQ(GetLastError(), 0xBEEFu) << c.headerSize << " in " << c.size;
    }
}
