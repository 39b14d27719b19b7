#include "host/gdi/afx/DC.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/KQBitmap.h"
#include "uikit/images/PartBlits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Cell colour of a 3 x 3 grid: distinct per cell.
DWORD CellColor(int col, int row)
{
    static const DWORD colors[9] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                    0xFF00FF, 0x800000, 0x008000, 0x000080};
    return colors[row * 3 + col];
}

// A packed 32-bit bottom-up DIB of a cell x 3 square grid; each cell has a white dot at its own
// top-left, so tiling shows.
std::vector<BYTE> GridDib(int cell)
{
    const int side = cell * 3;
    std::vector<BYTE> dib(40 + size_t(side) * size_t(side) * 4, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = side;
    h.biHeight = side;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(dib.data(), &h, 40);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            DWORD c = CellColor(x / cell, y / cell);
            if (x % cell == 0 && y % cell == 0)
                c = 0xFFFFFF;
            std::memcpy(&dib[40 + (size_t(side - 1 - y) * size_t(side) + size_t(x)) * 4], &c, 4);
        }
    return dib;
}

std::string BmpFile(const std::vector<BYTE>& dib)
{
    BITMAPFILEHEADER f{};
    f.bfType = 0x4D42;
    f.bfSize = DWORD(14 + dib.size());
    f.bfOffBits = 54;
    std::string out(reinterpret_cast<const char*>(&f), 14);
    out.append(reinterpret_cast<const char*>(dib.data()), dib.size());
    return out;
}

}  // namespace

TEST(CKQBitmap, LoadsBmpFilesAndSlices)
{
    CTempDir dir;
    const std::string bmp = BmpFile(GridDib(10));
    const std::string upper = dir.Write("GRID.BMP", bmp);
    CKQBitmap b;
    ASSERT_TRUE(b.LoadBmpFile(upper.c_str(), FALSE, 0, 0));
    SIZE size{};
    ASSERT_TRUE(b.GetSize(&size));
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(b.GetPalette(), nullptr);  // 32-bit display: no palette
    EXPECT_EQ(b.RealizePaletteInDC(nullptr, TRUE), 0u);
    EXPECT_FALSE(b.LoadBmpFile(dir.Write("grid.png", bmp).c_str(), FALSE, 0, 0));
    // A slice at offset 1000 up to the end.
    const std::string packed = dir.Write("pack.bmp", std::string(1000, 'x') + bmp);
    ASSERT_TRUE(b.LoadBmpFile(packed.c_str(), FALSE, 1000, 0));
    EXPECT_FALSE(b.LoadBmpFile(packed.c_str(), FALSE, 999, 0));
    EXPECT_FALSE(b.LoadBmpFile(packed.c_str(), FALSE, 1000, DWORD(bmp.size() + 1)));
    EXPECT_FALSE(b.LoadBmpFile(packed.c_str(), FALSE, 5000, 0));
    // Damaged headers are refused: the rows no longer fit.
    std::string cut = bmp.substr(0, bmp.size() - 40);
    EXPECT_FALSE(b.LoadBmpFile(dir.Write("cut.bmp", cut).c_str(), FALSE, 0, 0));
    EXPECT_FALSE(b.GetSize(&size));
}

// A packed DIB from outside is made from the layout its header gives: a colour table of biClrUsed
// entries sits before the pixels even at 24 bits, and a table or a plane count the bytes cannot
// hold is refused rather than read past the data.
TEST(CKQBitmap, OutsideDibTableAndPlanesMustFit)
{
    // 2 x 1 at 24 bits with a two-entry table before the pixels: pixel 0 red, pixel 1 blue.
    auto make = [](DWORD used, WORD planes, size_t tableBytes) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 2;
        h.biHeight = 1;
        h.biPlanes = planes;
        h.biBitCount = 24;
        h.biClrUsed = used;
        std::vector<BYTE> dib(40 + tableBytes, 0x77);
        std::memcpy(dib.data(), &h, 40);
        const BYTE row[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};
        dib.insert(dib.end(), row, row + 8);
        return dib;
    };
    CKQBitmap b;
    const auto withTable = make(2, 1, 8);
    ASSERT_TRUE(b.CreateFromDIB(withTable.data(), withTable.size(), FALSE));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b.GetSafeHandle());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);

    struct Case {
        const char* what;
        DWORD used;
        WORD planes;
    } refused[] = {
        {"a table of millions of entries after 8 bytes", 0x490000, 1},
        {"a table one entry longer than the bytes", 5, 1},
        {"forty planes", 0, 40},
    };
    for (const Case& c : refused) {
        const auto dib = make(c.used, c.planes, 8);
        EXPECT_FALSE(b.CreateFromDIB(dib.data(), dib.size(), FALSE)) << c.what;
        EXPECT_EQ(b.GetSafeHandle(), nullptr) << c.what;
    }
}

TEST(CKQBitmap, NineGridFrame)
{
    const auto dib = GridDib(10);
    CKQBitmap b;
    ASSERT_TRUE(b.CreateFromDIB(dib.data(), dib.size(), FALSE));
    CCanvas canvas(120, 70);
    canvas.Fill32(0x00404040);
    CDC dc;
    dc.Attach(canvas.dc());
    const RECT rect{10, 10, 110, 60};
    ASSERT_TRUE(b.DrawFrame(&dc, &rect, 0, FALSE));
    dc.Detach();
    GdiSaveDCPng(canvas.dc(), PicturePath("kqbitmap-nine-grid").c_str());
    // Corners once, 10 x 10 each, with their own dot at their top-left.
    EXPECT_EQ(canvas.Px32(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Px32(11, 11) & 0xFFFFFF, CellColor(0, 0));
    EXPECT_EQ(canvas.Px32(109, 11) & 0xFFFFFF, CellColor(2, 0));
    EXPECT_EQ(canvas.Px32(100, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Px32(11, 59) & 0xFFFFFF, CellColor(0, 2));
    EXPECT_EQ(canvas.Px32(109, 59) & 0xFFFFFF, CellColor(2, 2));
    // Edges tiled every 10 pixels from the corner.
    for (int x = 20; x < 100; x += 10) {
        EXPECT_EQ(canvas.Px32(x, 10) & 0xFFFFFF, 0xFFFFFFu) << x;
        EXPECT_EQ(canvas.Px32(x + 5, 15) & 0xFFFFFF, CellColor(1, 0)) << x;
        EXPECT_EQ(canvas.Px32(x + 5, 55) & 0xFFFFFF, CellColor(1, 2)) << x;
    }
    for (int y = 20; y < 50; y += 10) {
        EXPECT_EQ(canvas.Px32(15, y + 5) & 0xFFFFFF, CellColor(0, 1)) << y;
        EXPECT_EQ(canvas.Px32(105, y + 5) & 0xFFFFFF, CellColor(2, 1)) << y;
    }
    EXPECT_EQ(canvas.Px32(60, 35) & 0xFFFFFF, 0x404040u);  // centre left alone
    EXPECT_EQ(canvas.Px32(5, 5) & 0xFFFFFF, 0x404040u);

    dc.Attach(canvas.dc());
    ASSERT_TRUE(b.DrawFrame(&dc, &rect, 4, TRUE));
    dc.Detach();
    EXPECT_EQ(canvas.Px32(6, 6) & 0xFFFFFF, 0xFFFFFFu);  // inflated by 4
    EXPECT_EQ(canvas.Px32(61, 36) & 0xFFFFFF, CellColor(1, 1));
    GdiSaveDCPng(canvas.dc(), PicturePath("kqbitmap-nine-grid-filled").c_str());
}

TEST(CKQBitmap, MaskedHalvesCentredAndStretched)
{
    // 8 x 4: left half image (red with a blue dot), right half mask (white = keep destination).
    std::vector<BYTE> dib(40 + 8 * 4 * 4, 0);
    BITMAPINFOHEADER h{40, 8, -4, 1, 32, 0, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &h, 40);
    auto px = [&](int x, int y) -> DWORD& { return *reinterpret_cast<DWORD*>(&dib[40 + size_t(y * 8 + x) * 4]); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool hole = x == 0 || y == 0;
            px(x, y) = hole ? 0x000000 : 0xFF0000;  // image black where the mask keeps the background
            px(4 + x, y) = hole ? 0xFFFFFF : 0x000000;
        }
    px(2, 2) = 0x0000FF;
    CKQBitmap b;
    ASSERT_TRUE(b.CreateFromDIB(dib.data(), dib.size(), FALSE));
    CCanvas canvas(20, 12);
    canvas.Fill32(0x00336633);
    CDC dc;
    dc.Attach(canvas.dc());
    ASSERT_TRUE(b.DrawAt(&dc, 1, 1, CKQBitmap::kMasked));
    EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, 0x336633u);
    EXPECT_EQ(canvas.Px32(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Px32(3, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(canvas.Px32(5, 2) & 0xFFFFFF, 0x336633u);  // only half the width drawn
    // Centred in a 10 x 6 area at (8, 4): the 4 x 4 image lands at (11, 5).
    ASSERT_TRUE(b.Draw(&dc, 8, 4, 10, 6, CKQBitmap::kMasked | CKQBitmap::kCentreAcross | CKQBitmap::kCentreDown));
    EXPECT_EQ(canvas.Px32(11, 5) & 0xFFFFFF, 0x336633u);
    EXPECT_EQ(canvas.Px32(13, 7) & 0xFFFFFF, 0x0000FFu);
    dc.Detach();
}

// Part blits: tiles from the part's thirds, the last row and column flush with the edge; checked
// against a reference loop over the documented rule.
TEST(PartBlits, TileFromThirds)
{
    const auto dib = GridDib(4);  // 12 x 12, cells of 4
    CKQBitmap b;
    ASSERT_TRUE(b.CreateFromDIB(dib.data(), dib.size(), FALSE));
    HBITMAP bitmap = static_cast<HBITMAP>(b.GetSafeHandle());
    CCanvas source(12, 12);
    HDC tmp = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(tmp, bitmap);
    BitBlt(source.dc(), 0, 0, 12, 12, tmp, 0, 0, SRCCOPY);
    SelectObject(tmp, old);
    DeleteDC(tmp);

    struct Case {
        int dw, dh;
    } cases[] = {{12, 12}, {30, 12}, {12, 26}, {29, 23}, {8, 40}};
    for (const Case& c : cases) {
        CCanvas canvas(40, 45);
        canvas.Fill32(0x00010101);
        ASSERT_TRUE(TileBitmapPart(canvas.dc(), bitmap, 2, 3, c.dw, c.dh, 0, 0, 12, 12));
        // Reference: which source pixel shows at each destination pixel.
        auto axis = [](int dest, int src, int at) {
            if (dest == src)
                return at;
            const int tile = src / 3;
            if (at >= dest - tile)
                return src - tile + (at - (dest - tile));  // the last tile, flush with the edge
            return at < tile ? at : tile + at % tile;
        };
        for (int y = 0; y < c.dh; ++y) {
            for (int x = 0; x < c.dw; ++x) {
                if (c.dw < 12) {
                    // Smaller than the part: its start, cut to the destination.
                    if (y < 12) {
                        ASSERT_EQ(canvas.Px32(2 + x, 3 + y), source.Px32(x, y)) << x << "," << y;
                    } else {
                        ASSERT_EQ(canvas.Px32(2 + x, 3 + y), 0x00010101u) << x << "," << y;
                    }
                    continue;
                }
                const int sx = axis(c.dw, 12, x), sy = axis(c.dh, 12, y);
                ASSERT_EQ(canvas.Px32(2 + x, 3 + y), source.Px32(sx, sy))
                    << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
        }
        if (c.dw == 29 && c.dh == 23)
            GdiSaveDCPng(canvas.dc(), PicturePath("part-blit-tiles").c_str());
    }
    EXPECT_FALSE(TileBitmapPart(static_cast<HDC>(nullptr), bitmap, 0, 0, 0, 5, 0, 0, 12, 12));
    CCanvas small(6, 6);
    EXPECT_TRUE(BlitBitmapPart(small.dc(), bitmap, 1, 1, 4, 4, 4, 4));
    EXPECT_EQ(small.Px32(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(small.Px32(2, 2) & 0xFFFFFF, CellColor(1, 1));
}

// A part under 3 pixels has no thirds: every tile is the whole part, and nothing outside it shows.
TEST(PartBlits, PartsUnderThreePixelsTileWhole)
{
    const auto dib = GridDib(4);
    CKQBitmap b;
    ASSERT_TRUE(b.CreateFromDIB(dib.data(), dib.size(), FALSE));
    HBITMAP bitmap = static_cast<HBITMAP>(b.GetSafeHandle());
    CCanvas source(12, 12);
    ASSERT_TRUE(BlitBitmapPart(source.dc(), bitmap, 0, 0, 0, 0, 12, 12));
    struct Case {
        int sx, sy, sw, sh, dw, dh;
    } cases[] = {{4, 4, 2, 2, 7, 5}, {4, 4, 1, 1, 3, 3}, {4, 0, 2, 12, 9, 12}, {8, 4, 12 - 8, 1, 4, 6},
                 {3, 3, 2, 1, 8, 3}};
    for (const Case& c : cases) {
        CCanvas canvas(20, 20);
        canvas.Fill32(0x00010101);
        ASSERT_TRUE(TileBitmapPart(canvas.dc(), bitmap, 1, 1, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh));
        auto axis = [](int dest, int src, int at) {
            if (dest == src)
                return at;
            const int tile = src < 3 ? src : src / 3;
            if (at >= dest - tile)
                return src - tile + (at - (dest - tile));
            if (at < tile)
                return at;
            return (src < 3 ? 0 : tile) + at % tile;
        };
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
                ASSERT_EQ(canvas.Px32(1 + x, 1 + y), source.Px32(c.sx + axis(c.dw, c.sw, x), c.sy + axis(c.dh, c.sh, y)))
                    << "part " << c.sw << "x" << c.sh << " into " << c.dw << "x" << c.dh << " at " << x << "," << y;
    }
}

TEST(DrawBitmapByMode, TileAndNineParts)
{
    const auto dib = GridDib(4);
    CKQBitmap b;
    ASSERT_TRUE(b.CreateFromDIB(dib.data(), dib.size(), FALSE));
    HBITMAP bitmap = static_cast<HBITMAP>(b.GetSafeHandle());
    CCanvas canvas(40, 30);
    CDC dc;
    dc.Attach(canvas.dc());
    const RECT dest{0, 0, 30, 22};
    DrawBitmapByMode(&dc, &dest, bitmap, 3, nullptr, -1);
    EXPECT_EQ(canvas.Px32(12, 12) & 0xFFFFFF, 0xFFFFFFu);  // tiles start every 12 pixels
    EXPECT_EQ(canvas.Px32(25, 13) & 0xFFFFFF, CellColor(0, 0));
    EXPECT_EQ(canvas.Px32(31, 0) & 0xFFFFFF, 0u);          // nothing outside
    canvas.Fill32(0);
    DrawBitmapByMode(&dc, &dest, bitmap, 5, nullptr, -1);
    EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, CellColor(0, 0));
    EXPECT_EQ(canvas.Px32(29, 1) & 0xFFFFFF, CellColor(2, 0));
    EXPECT_EQ(canvas.Px32(15, 10) & 0xFFFFFF, CellColor(1, 1));
    EXPECT_EQ(canvas.Px32(1, 21) & 0xFFFFFF, CellColor(0, 2));
    EXPECT_EQ(canvas.Px32(29, 21) & 0xFFFFFF, CellColor(2, 2));
    dc.Detach();
    GdiSaveDCPng(canvas.dc(), PicturePath("draw-by-mode-nine").c_str());
}
