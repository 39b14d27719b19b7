#include "GdiTestUtil.h"

#include "host/gdi/SurfaceDC.h"

#include "host/base/lasterror.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>
#include <utility>

TEST(GdiBitmap, DibSectionsHandOutDwordAlignedRowsInEveryDepth)
{
    struct Case {
        int bpp;
        int width;
        LONG pitch;
    } cases[] = {{1, 33, 8}, {4, 3, 4}, {8, 1, 4}, {16, 3, 8}, {24, 5, 16}, {32, 3, 12}};
    for (const Case& c : cases) {
        for (bool bottomUp : {false, true}) {
            CCanvas canvas(c.width, 2, c.bpp, false, bottomUp);
            ASSERT_NE(canvas.bitmap(), nullptr) << c.bpp;
            DIBSECTION ds{};
            ASSERT_EQ(GetObject(canvas.bitmap(), sizeof(ds), &ds), int(sizeof(ds)));
            EXPECT_EQ(ds.dsBm.bmWidthBytes, c.pitch) << c.bpp;
            EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bpp);
            EXPECT_NE(ds.dsBm.bmBits, nullptr);
            BITMAP bm{};
            ASSERT_EQ(GetObject(canvas.bitmap(), sizeof(bm), &bm), int(sizeof(bm)));
            EXPECT_EQ(bm.bmWidth, c.width);
            EXPECT_EQ(bm.bmHeight, 2);
        }
    }
}

// Fresh bitmaps read as zero, small and large (a large block is the system's own memory) and
// also where a bitmap of the same size was filled and freed just before.
TEST(GdiBitmap, NewBitmapsReadAsZeroEvenInMemoryJustFreed)
{
    for (int side : {3, 512}) {
        const size_t bytes = size_t(side) * size_t(side) * 4;
        const std::vector<BYTE> zeros(bytes, 0);
        for (int round = 0; round < 2; ++round) {
            CCanvas canvas(side, side, 32);
            ASSERT_NE(canvas.bitmap(), nullptr) << side;
            BYTE* bits = canvas.Row(0);  // top-down: the first row starts the block
            EXPECT_EQ(std::memcmp(bits, zeros.data(), bytes), 0) << "section " << side << " round " << round;
            std::memset(bits, 0xA5, bytes);

            HBITMAP device = CreateBitmap(side, side, 1, 32, nullptr);
            ASSERT_NE(device, nullptr) << side;
            std::vector<BYTE> read(bytes, 0x5A);
            ASSERT_EQ(GetBitmapBits(device, LONG(bytes), read.data()), LONG(bytes)) << side;
            EXPECT_TRUE(read == zeros) << "device " << side << " round " << round;
            const std::vector<BYTE> filled(bytes, 0xC3);
            SetBitmapBits(device, DWORD(bytes), filled.data());
            DeleteObject(device);
        }
    }
}

TEST(GdiBitmap, BadDibHeadersAreRefused)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 12;
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biWidth = -4;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// Heights and positions at the ends of their range are refused, not turned around or added up
// past the range (the sanitizers stop at any such overflow).
TEST(GdiBitmap, ExtremeHeightsAndPositionsAreRefused)
{
    CCanvas canvas(4, 4, 32);
    canvas.Fill32(0x00777777);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 1, INT_MIN, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD bits[4] = {0x00112233, 0x00112233, 0x00112233, 0x00112233};
    for (DWORD init : {DWORD(0), DWORD(CBM_INIT)}) {
        for (HDC dc : {static_cast<HDC>(nullptr), canvas.dc()}) {
            SetLastError(0);
            EXPECT_EQ(CreateDIBitmap(dc, &info.bmiHeader, init, bits, &info, DIB_RGB_COLORS), nullptr) << init;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    info.bmiHeader.biHeight = -4;  // a sound header, with source and destination far away
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, INT_MIN, 1, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, -5, 1, INT_MIN, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, INT_MAX - 2, 1, 10, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(canvas.Count32(0x00777777), 16);
    // The same calls at ordinary places still draw.
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, 0, 1, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(canvas.Px32(0, 0), 0x00112233u);
    info.bmiHeader.biHeight = 4;
    HBITMAP made = CreateDIBitmap(canvas.dc(), &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    ASSERT_NE(made, nullptr);
    BITMAP bm{};
    GetObject(made, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(made);
    // Bits in a format that cannot be read are not copied into a bitmap of the header's size;
    // without CBM_INIT the header's size alone is enough.
    info.bmiHeader.biBitCount = 7;
    info.bmiHeader.biWidth = 14848;
    info.bmiHeader.biHeight = 14848;
    SetLastError(0);
    EXPECT_EQ(CreateDIBitmap(canvas.dc(), &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    made = CreateDIBitmap(canvas.dc(), &info.bmiHeader, 0, nullptr, &info, DIB_RGB_COLORS);
    ASSERT_NE(made, nullptr);
    DeleteObject(made);
}

TEST(GdiBitmap, ColourTo565TruncatesAnd565ToColourRepeatsTopBits)
{
    CCanvas c32(2, 1, 32), c16(2, 1, 16);
    c32.Px32(0, 0) = 0x00FFFFFF;
    c32.Px32(1, 0) = 0x00C7A30F;  // r 0xC7 g 0xA3 b 0x0F
    ASSERT_TRUE(BitBlt(c16.dc(), 0, 0, 2, 1, c32.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(c16.Px16(0, 0), 0xFFFF);
    EXPECT_EQ(c16.Px16(1, 0), WORD((0xC7 >> 3) << 11 | (0xA3 >> 2) << 5 | (0x0F >> 3)));
    c16.Px16(0, 0) = WORD(31 << 11 | 32 << 5 | 1);
    c32.Fill32(0xAB000000);
    ASSERT_TRUE(BitBlt(c32.dc(), 0, 0, 2, 1, c16.dc(), 0, 0, SRCCOPY));
    // r 31 -> 255, g 32 -> 130, b 1 -> 8; alpha 0 from a 16-bit source.
    EXPECT_EQ(c32.Px32(0, 0), 0x00FF8208u);
    EXPECT_EQ(GetPixel(c16.dc(), 0, 0), RGB(255, 130, 8));
}

TEST(GdiBitmap, ThirtyTwoBitBlitsCopyAlphaAndDrawingWritesAlphaZero)
{
    CCanvas a(2, 1, 32), b(2, 1, 32);
    a.Px32(0, 0) = 0x80112233;
    b.Fill32(0xFF000000);
    BitBlt(b.dc(), 0, 0, 1, 1, a.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(b.Px32(0, 0), 0x80112233u);
    RECT r{1, 0, 2, 1};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(b.dc(), &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(b.Px32(1, 0), 0x00010203u);
    // A raster operation sets every bit of the pixel, the fourth byte too.
    PatBlt(b.dc(), 0, 0, 2, 1, WHITENESS);
    EXPECT_EQ(b.Px32(0, 0), 0xFFFFFFFFu);
}

TEST(GdiBitmap, FiveFiveFiveAndIndexedFormatsConvert)
{
    CCanvas c555(1, 1, 16, true), c8(2, 1, 8), c32(2, 1, 32);
    c32.Px32(0, 0) = 0x00FF0000;
    c32.Px32(1, 0) = 0x00808080;
    BitBlt(c555.dc(), 0, 0, 1, 1, c32.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(c555.Px16(0, 0), 0x7C00);
    BitBlt(c8.dc(), 0, 0, 2, 1, c32.dc(), 0, 0, SRCCOPY);
    // The grey 0x80 is entry 128 of the grey ramp.
    EXPECT_EQ(c8.Row(0)[1], 128);
    BitBlt(c32.dc(), 0, 0, 2, 1, c8.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(c32.Px32(1, 0), 0x00808080u);
}

TEST(GdiBitmap, EveryDepthConvertsToAndFromThirtyTwoBits)
{
    // Colours copied from 32 bits into each depth and back. Indexed depths (grey ramps) take the
    // nearest entry; 16 bits truncate on the way in and repeat the top bits on the way out; 24
    // bits keep everything.
    const DWORD in[] = {0x00FF0000, 0x0000FF00, 0x00FFFFFF, 0x00000000, 0x00808080, 0x00C7A30F};
    struct Case {
        const char* name;
        int bpp;
        bool rgb555;
        DWORD back[6];
    } cases[] = {
        {"1", 1, false, {0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
        {"4", 4, false, {0x555555, 0x555555, 0xFFFFFF, 0x000000, 0x888888, 0x777777}},
        {"8", 8, false, {0x555555, 0x555555, 0xFFFFFF, 0x000000, 0x808080, 0x7E7E7E}},
        {"565", 16, false, {0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000, 0x848284, 0xC6A208}},
        {"555", 16, true, {0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000, 0x848484, 0xC6A508}},
        {"24", 24, false, {0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000, 0x808080, 0xC7A30F}},
    };
    for (const Case& c : cases) {
        CCanvas src(6, 1, 32), mid(6, 1, c.bpp, c.rgb555), back(6, 1, 32);
        for (int i = 0; i < 6; ++i)
            src.Px32(i, 0) = in[i];
        back.Fill32(0xAB123456);
        ASSERT_TRUE(BitBlt(mid.dc(), 0, 0, 6, 1, src.dc(), 0, 0, SRCCOPY)) << c.name;
        ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 6, 1, mid.dc(), 0, 0, SRCCOPY)) << c.name;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(back.Px32(i, 0), c.back[i]) << c.name << " colour " << i;
            DWORD b = c.back[i];
            EXPECT_EQ(GetPixel(mid.dc(), i, 0), RGB(b >> 16, (b >> 8) & 0xFF, b & 0xFF)) << c.name << " colour " << i;
        }
    }
    // 24-bit pixels are three bytes, blue first, with no gap between pixels.
    CCanvas c24(2, 1, 24);
    SetPixel(c24.dc(), 1, 0, RGB(1, 2, 3));
    EXPECT_EQ(c24.Row(0)[3], 3);
    EXPECT_EQ(c24.Row(0)[4], 2);
    EXPECT_EQ(c24.Row(0)[5], 1);
}

TEST(GdiBitmap, MonochromeRulesUseTheDcColours)
{
    CCanvas colour(3, 1, 32);
    colour.Px32(0, 0) = 0x00FF00FF;  // magenta: the key
    colour.Px32(1, 0) = 0x00000000;
    colour.Px32(2, 0) = 0x00FF00FF;
    HDC monoDC = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(3, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(monoDC, mono);
    // Colour to mono: pixels of the source DC's background colour become 1.
    SetBkColor(colour.dc(), RGB(255, 0, 255));
    BitBlt(monoDC, 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(0, 0, 0));
    // Mono to colour: 1 takes the destination background colour, 0 its text colour.
    CCanvas out(3, 1, 32);
    SetBkColor(out.dc(), RGB(10, 20, 30));
    SetTextColor(out.dc(), RGB(200, 100, 50));
    BitBlt(out.dc(), 0, 0, 3, 1, monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(out.Px32(0, 0), 0x000A141Eu);
    EXPECT_EQ(out.Px32(1, 0), 0x00C86432u);
    SelectObject(monoDC, old);
    DeleteObject(mono);
    DeleteDC(monoDC);
}

TEST(GdiBitmap, CompatibleBitmapsFollowTheirDc)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP fresh = CreateCompatibleBitmap(mem, 4, 4);
    BITMAP bm{};
    GetObject(fresh, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP screenBitmap = CreateCompatibleBitmap(screen, 4, 4);
    GetObject(screenBitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    DeleteObject(screenBitmap);
    DeleteObject(fresh);
    DeleteDC(screen);
    DeleteDC(mem);
}

TEST(GdiBitmap, ScreenDepthSixteenIsSelectable)
{
    ASSERT_TRUE(GdiSetScreenDepth(16));
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    HBITMAP b = CreateCompatibleBitmap(screen, 3, 3);
    BITMAP bm{};
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 16);
    EXPECT_EQ(bm.bmWidthBytes, 6);  // device bitmaps have WORD-aligned rows
    DeleteObject(b);
    DeleteDC(screen);
    EXPECT_FALSE(GdiSetScreenDepth(24));
    ASSERT_TRUE(GdiSetScreenDepth(32));
}

TEST(GdiBitmap, DibSourceYCountsFromTheBottomEvenForTopDownDibs)
{
    // A 1x4 top-down DIB whose rows are 0x10, 0x20, 0x30, 0x40 in blue.
    for (bool topDown : {true, false}) {
        struct {
            BITMAPINFOHEADER h;
        } info{};
        info.h = BITMAPINFOHEADER{40, 1, topDown ? -4 : 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD rows[4];
        for (int i = 0; i < 4; ++i)
            rows[topDown ? i : 3 - i] = DWORD(0x10 * (i + 1));  // screen row i
        CCanvas out(1, 2, 32);
        // Rows 1..2 from the top: bottom of that rectangle is 3, so srcY = 4 - 3 = 1.
        int lines = SetDIBitsToDevice(out.dc(), 0, 0, 1, 2, 0, 1, 0, 4, rows,
                                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        EXPECT_EQ(lines, 2);
        EXPECT_EQ(out.Px32(0, 0), 0x20u) << topDown;
        EXPECT_EQ(out.Px32(0, 1), 0x30u) << topDown;
        out.Fill32(0);
        EXPECT_EQ(StretchDIBits(out.dc(), 0, 0, 1, 2, 0, 2, 1, 2, rows, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS, SRCCOPY),
                  2);
        EXPECT_EQ(out.Px32(0, 0), 0x10u) << topDown;
        EXPECT_EQ(out.Px32(0, 1), 0x20u) << topDown;
    }
}

TEST(GdiBitmap, GetDIBitsReadsRowsInTheAskedOrderAndFormat)
{
    CCanvas src(2, 2, 16);
    src.Px16(0, 0) = 0xF800;
    src.Px16(1, 1) = 0x001F;
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } info{};
    info.h.biSize = 40;
    ASSERT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.h.biBitCount, 16);
    EXPECT_EQ(info.h.biWidth, 2);
    info.h = BITMAPINFOHEADER{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};  // bottom-up 32-bit
    DWORD px[4] = {};
    ASSERT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, px, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    EXPECT_EQ(px[0], 0u);           // bottom row, left
    EXPECT_EQ(px[1], 0x000000FFu);  // bottom row, right: blue
    EXPECT_EQ(px[2], 0x00FF0000u);  // top row, left: red
}

TEST(GdiBitmap, StretchBltScalesAndMirrors)
{
    CCanvas src(2, 1, 32), dst(4, 2, 32);
    src.Px32(0, 0) = 1;
    src.Px32(1, 0) = 2;
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Px32(0, 0), 1u);
    EXPECT_EQ(dst.Px32(1, 1), 1u);
    EXPECT_EQ(dst.Px32(2, 0), 2u);
    EXPECT_EQ(dst.Px32(3, 1), 2u);
    ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Px32(0, 0), 2u);
    EXPECT_EQ(dst.Px32(3, 0), 1u);
}

TEST(GdiBitmap, OverlappingBlitWithinOneBitmapIsExact)
{
    CCanvas c(4, 1, 32);
    for (int i = 0; i < 4; ++i)
        c.Px32(i, 0) = DWORD(i + 1);
    BitBlt(c.dc(), 1, 0, 3, 1, c.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(c.Px32(1, 0), 1u);
    EXPECT_EQ(c.Px32(2, 0), 2u);
    EXPECT_EQ(c.Px32(3, 0), 3u);
}

TEST(GdiBitmap, BitmapSelectedInOneDcCannotBeSelectedInAnother)
{
    CCanvas c(2, 2, 32);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, c.bitmap()), nullptr);
    DeleteDC(other);
}

TEST(GdiBitmap, IndexedDibsReadThroughTheirColourTables)
{
    // 4 bpp, two pixels per byte, high nibble first; 1 bpp, high bit first.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[16];
    } info{};
    info.h = BITMAPINFOHEADER{40, 3, -1, 1, 4, BI_RGB, 0, 0, 0, 2, 0};
    info.colors[0] = RGBQUAD{0, 0, 255, 0};  // red
    info.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
    BYTE nibbles[4] = {0x10, 0x10, 0, 0};
    CCanvas out(3, 1, 32);
    ASSERT_EQ(SetDIBitsToDevice(out.dc(), 0, 0, 3, 1, 0, 0, 0, 1, nibbles, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(out.Px32(0, 0), 0x000000FFu);
    EXPECT_EQ(out.Px32(1, 0), 0x00FF0000u);
    EXPECT_EQ(out.Px32(2, 0), 0x000000FFu);
    info.h.biBitCount = 1;
    BYTE bits[4] = {0xA0, 0, 0, 0};  // 1 0 1
    SetDIBitsToDevice(out.dc(), 0, 0, 3, 1, 0, 0, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    EXPECT_EQ(out.Px32(0, 0), 0x000000FFu);
    EXPECT_EQ(out.Px32(1, 0), 0x00FF0000u);
    EXPECT_EQ(out.Px32(2, 0), 0x000000FFu);
}

TEST(GdiBitmap, DeviceBitmapBitsUseWordAlignedRows)
{
    HBITMAP b = CreateBitmap(3, 2, 1, 16, nullptr);
    WORD in[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SetBitmapBits(b, sizeof(in), in), LONG(sizeof(in)));
    WORD out[6] = {};
    EXPECT_EQ(GetBitmapBits(b, sizeof(out), out), LONG(sizeof(out)));
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(GetBitmapBits(b, 0, nullptr), 12);
    EXPECT_EQ(GetBitmapBits(b, 4, out), 4);  // never more than asked
    DeleteObject(b);
}

namespace {

// A 1-pixel-wide 32-bit canvas of four rows whose pixel values are the row numbers from the top.
void FillRows(const CCanvas& c)
{
    for (int y = 0; y < 4; ++y)
        c.Px32(0, y) = DWORD(y + 1);
}

}  // namespace

// Scan lines of a bottom-up DIB count from the bottom: a range that runs past the top copies what
// is there and says how many lines it copied; a start past the top copies nothing and answers 1;
// asking no lines copies nothing and answers 0.
TEST(GdiBitmap, GetDIBitsLineRangesOfABottomUpDib)
{
    CCanvas src(1, 4, 32);
    FillRows(src);
    struct Case {
        UINT start, lines;
        int copied;
        DWORD first, second;  // the first two rows of the buffer, in memory order
    } cases[] = {
        {0, 4, 4, 4, 3}, {1, 2, 2, 3, 2}, {2, 10, 2, 2, 1}, {3, 1, 1, 1, 0xEE}, {4, 1, 1, 0xEE, 0xEE}, {1, 0, 0, 0xEE, 0xEE},
    };
    for (const Case& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{40, 1, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD px[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(GetDIBits(src.dc(), src.bitmap(), c.start, c.lines, px, &info, DIB_RGB_COLORS), c.copied)
            << c.start << "+" << c.lines;
        EXPECT_EQ(px[0], c.first) << c.start << "+" << c.lines;
        EXPECT_EQ(px[1], c.second) << c.start << "+" << c.lines;
    }
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 1, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD one = 0x55;
    EXPECT_EQ(SetDIBits(src.dc(), src.bitmap(), 0, 0, &one, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(src.Px32(0, 3), 4u);
}

TEST(GdiBitmap, GetDIBitsRefusesBitCountsWithNoFormat)
{
    CCanvas src(2, 2, 32);
    for (WORD bpp : {2, 3, 5, 6, 7, 12, 64}) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[256];
        } info{};
        info.h = BITMAPINFOHEADER{40, 2, 2, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
        DWORD px[8] = {};
        EXPECT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, px, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0)
            << bpp;
        EXPECT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0)
            << bpp;
    }
}

// A version 5 header (124 bytes) is followed by the colour table and holds the masks itself.
TEST(GdiBitmap, GetDIBitsWithBitsNeedsTheBufferSizeInTheHeader)
{
    // Only a header without bits may leave the size for GetDIBits to fill in; with bits the
    // header describes the caller's buffer, and a header of no size describes none.
    CCanvas src(8, 4, 32);
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{-3, 4}, std::pair{1, 0}}) {
        BITMAPINFOHEADER info{40, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD px[2] = {0xABCDEF, 0xABCDEF};
        EXPECT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 1, px, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0)
            << width << " x " << height;
        EXPECT_EQ(px[1], 0xABCDEFu);
    }
}

TEST(GdiBitmap, GetDIBitsPlacesTablesByTheHeaderSize)
{
    CCanvas src(2, 2, 8);
    struct {
        BITMAPINFOHEADER h;
        BYTE rest[84];
        RGBQUAD colors[256];
    } info{};
    info.h = BITMAPINFOHEADER{124, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    BYTE px[8] = {};
    ASSERT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, px, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    for (BYTE b : info.rest)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(info.colors[255].rgbRed, 255);  // the canvas's grey ramp
    EXPECT_EQ(info.colors[128].rgbGreen, 128);

    CCanvas wide(2, 2, 32);
    info = {};
    info.h = BITMAPINFOHEADER{124, 2, 2, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0};
    DWORD px32[4] = {};
    ASSERT_EQ(GetDIBits(wide.dc(), wide.bitmap(), 0, 2, px32, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    DWORD masks[3];
    std::memcpy(masks, info.rest, sizeof(masks));  // bytes 40..51 of the header
    EXPECT_EQ(masks[0], 0x00FF0000u);
    EXPECT_EQ(masks[1], 0x0000FF00u);
    EXPECT_EQ(masks[2], 0x000000FFu);
    EXPECT_EQ(info.colors[0].rgbRed, 0);
}

TEST(GdiBitmap, BitmapsLargerThanThePixelMemoryLimitAreRefused)
{
    const size_t previous = GdiSetPixelMemoryLimit(64 * 64 * 4);
    HBITMAP fits = CreateBitmap(64, 64, 1, 32, nullptr);
    HBITMAP tooLarge = CreateBitmap(64, 65, 1, 32, nullptr);
    EXPECT_NE(fits, nullptr);
    EXPECT_EQ(tooLarge, nullptr);
    EXPECT_EQ(GdiSetPixelMemoryLimit(0), size_t(64 * 64 * 4));
    HBITMAP again = CreateBitmap(64, 65, 1, 32, nullptr);
    EXPECT_NE(again, nullptr);
    GdiSetPixelMemoryLimit(previous);
    DeleteObject(fits);
    DeleteObject(again);
}
