/*
 * Exercises device contexts as holders of state: selected objects, colours, origins, saved levels,
 * and the lifetime of what is selected. Several tests rely on selection keeping an object alive
 * after DeleteObject, and measure it with GdiObjectCount, which counts DCs as well as brushes.
 * Stock objects must exist before the starting count is taken, or their creation would look like a
 * leak. The remaining tests cover bad handles, DCs over a surface, PNG output and palettes.
 */
#include "GdiTestUtil.h"

#include "host/gdi/SurfaceDC.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

TEST(GdiDeviceContext, SelectObjectReturnsThePreviousObjectOfEachKind)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    // A new DC starts with these stock objects, so the first selection of each kind hands them
    // back.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), int(sizeof(lp)));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    // The brush and font are still selected here; deleting the DC first releases them, so their
    // own deletion need not wait.
    DeleteDC(dc);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

TEST(GdiDeviceContext, SaveAndRestoreBringBackObjectsColoursAndOrigins)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    int first = SaveDC(dc);
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, TRANSPARENT);
    SetWindowOrgEx(dc, 5, 6, nullptr);
    // Saved levels nest and are numbered in order. -1 undoes the latest, bringing back colour 9,
    // 9, 9, and the first level then brings back the defaults.
    EXPECT_EQ(SaveDC(dc), first + 1);
    SetTextColor(dc, RGB(7, 7, 7));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    EXPECT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    POINT org;
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(GdiDeviceContext, DeletingASelectedObjectWaitsForItsRelease)
{
    DeleteDC(CreateCompatibleDC(nullptr));  // stock objects are made on first use and stay
    size_t before = GdiObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(dc, brush);
    // Deletion succeeds while the DC still holds the brush, but the object goes only when it is
    // selected out.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u);  // gone for new uses
    // The old handle is still returned as the previous object, though it no longer names a live
    // one.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(GetObjectType(brush), 0u);
    DeleteDC(dc);
    EXPECT_EQ(GdiObjectCount(), before);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(GdiDeviceContext, DCsOnSeveralThreadsKeepTheSelectionCountsOfSharedObjects)
{
    // The stock objects and a brush two threads share, selected in and out of a DC of each thread:
    // no count is lost, so the brush, deleted while one thread still holds it, goes with the last
    // release and not before.
    DeleteDC(CreateCompatibleDC(nullptr));
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));  // made on first use, then kept
    const size_t before = GdiObjectCount();
    HBRUSH shared = CreateSolidBrush(RGB(2, 2, 2));
    std::atomic<int> ready{0};
    // Each thread works on its own DC and shares only the objects. Both wait until the other is
    // ready, so that their selections overlap.
    auto selector = [&](HDC* kept) {
        HDC dc = CreateCompatibleDC(nullptr);
        ++ready;
        while (ready < 2) {
        }
        // Objects are put back in reverse order, so every round ends with the DC as it began and
        // any lost or doubled count adds up over 20000 rounds.
        for (int i = 0; i < 20000; ++i) {
            HGDIOBJ oldBrush = SelectObject(dc, shared);
            HGDIOBJ oldFont = SelectObject(dc, font);
            SelectObject(dc, oldFont);
            SelectObject(dc, oldBrush);
        }
        // The brush stays selected on return, so each DC holds it once when it is deleted below.
        SelectObject(dc, shared);
        *kept = dc;
    };
    HDC first = nullptr, second = nullptr;
    std::thread a(selector, &first);
    std::thread b(selector, &second);
    // The DC handles may be read only after the joins, which order the threads' writes before
    // them.
    a.join();
    b.join();
    EXPECT_TRUE(DeleteObject(shared));
    DeleteDC(first);
    // The first DC is gone, yet the brush must survive because the second still holds it.
    EXPECT_EQ(GdiObjectCount(), before + 2) << "the brush and the second DC";
    DeleteDC(second);
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(GdiDeviceContext, UnknownHandlesAreRefusedNotFollowed)
{
    // The address of a local is readable memory but no handle, so each call must give its failure
    // value: FALSE, null, CLR_INVALID or 0.
    int local = 0;
    HDC bogus = reinterpret_cast<HDC>(&local);
    EXPECT_FALSE(BitBlt(bogus, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetPixel(bogus, 0, 0), CLR_INVALID);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&local)));
    EXPECT_EQ(GetObject(reinterpret_cast<HGDIOBJ>(&local), 0, nullptr), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(&local)), nullptr);
    // A DC is not deleted by DeleteObject and stays usable for DeleteDC, which in turn refuses the
    // same handle the second time.
    EXPECT_FALSE(DeleteObject(dc));
    DeleteDC(dc);
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiDeviceContext, ViewportAndWindowOriginsMoveDrawing)
{
    CCanvas c(10, 10, 32);
    // Device position is logical less window origin plus viewport origin: x is 1 - 1 + 3 = 3 and y
    // is 0 - 0 + 3 = 3.
    SetViewportOrgEx(c.dc(), 3, 3, nullptr);
    SetWindowOrgEx(c.dc(), 1, 0, nullptr);
    SetPixel(c.dc(), 1, 0, RGB(255, 0, 0));
    EXPECT_EQ(c.Px32(3, 3), 0x00FF0000u);
    POINT p{1, 0};
    LPtoDP(c.dc(), &p, 1);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 3);
    // A refused mapping mode answers 0 and leaves MM_TEXT in force.
    EXPECT_EQ(SetMapMode(c.dc(), 2), 0);
    EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
}

TEST(GdiDeviceContext, SurfaceDcDrawsThroughItsOriginAndVisibleRegion)
{
    CSurface surface;
    ASSERT_TRUE(surface.Allocate(20, 20, 32, false, 4, false));
    // The visible region is in surface units, not relative to the DC's origin. Were it shifted by
    // the origin, pixel 15, 15 would be painted.
    CRegion visible(RECT{5, 5, 15, 15});
    HDC dc = GdiCreateSurfaceDC(&surface, POINT{5, 5}, &visible);
    ASSERT_NE(dc, nullptr);
    // The fill starts at surface pixel 5, 5 and asks for far more than fits, so the region alone
    // must stop it after pixel 14.
    PatBlt(dc, 0, 0, 100, 100, WHITENESS);
    EXPECT_EQ(surface.GetNative(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(surface.GetNative(14, 14), 0xFFFFFFFFu);
    EXPECT_EQ(surface.GetNative(15, 15), 0u);
    EXPECT_EQ(surface.GetNative(4, 4), 0u);
    RECT box;
    GetClipBox(dc, &box);
    // The clip box is in the DC's own units: 15 - 5 = 10.
    EXPECT_EQ(box.right, 10);
    DeleteDC(dc);
}

TEST(GdiDeviceContext, SavesBitmapsAsPng)
{
    CTempDir dir;
    CCanvas c(3, 2, 16);
    PatBlt(c.dc(), 0, 0, 3, 2, WHITENESS);
    std::string path = dir.Path() + "/out.png";
    ASSERT_TRUE(GdiSaveBitmapPng(c.bitmap(), path.c_str()));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature has one byte that is not text before its letters, hence the offset of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_TRUE(GdiSaveDCPng(c.dc(), path.c_str()));
    // The directory does not exist, so the file cannot be opened and the save must report failure.
    EXPECT_FALSE(GdiSaveBitmapPng(c.bitmap(), (dir.Path() + "/missing/x.png").c_str()));
}

TEST(GdiDeviceContext, PalettesKeepTheirEntriesOnATrueColourDevice)
{
    // LOGPALETTE declares room for a single entry, so this struct repeats its layout with two.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } lp{0x300, 2, {{1, 2, 3, 0}, {200, 100, 50, 0}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    ASSERT_NE(pal, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 0u);
    PALETTEENTRY out[2];
    // Five entries are asked for but only the two that exist are copied, so the two-entry buffer
    // is enough.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 5, out), 2u);
    EXPECT_EQ(out[1].peRed, 200);
    // 190, 90, 40 is 10 away from entry 1 in each channel and far from entry 0.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 90, 40)), 1u);
    // The palette is selected out before the DC and then the palette itself are deleted.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    DeleteObject(pal);
}
