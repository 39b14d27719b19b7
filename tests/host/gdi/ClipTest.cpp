/*
 * Checks that drawing calls stay inside a DC's clip region and that the clip itself combines,
 * moves, saves and restores as expected. The widest test keeps one elliptic clip selected and runs
 * a table of drawing lambdas under it, looking at the same four pixels after each. The others
 * build clips from rectangles and ask about them through visibility queries, the clip box and
 * copies of the region. Clips are held in device units while queries speak in logical ones, so the
 * window origin matters to the numbers.
 */
#include "GdiTestUtil.h"

#include "host/gdi/text.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// FillRect leaves out the right and bottom edges, so 0, 0, w, h covers a w by h canvas exactly.
// The brush is never selected into the DC and can be deleted at once.
void FillAll(HDC dc, COLORREF color, int w, int h)
{
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

}  // namespace

TEST(GdiClip, EveryOperationHonoursAnEllipticClip)
{
    CCanvas c(20, 20, 32), src(20, 20, 32);
    src.Fill32(0x00123456);
    HRGN clip = CreateEllipticRgn(0, 0, 20, 20);
    // An ellipse is more than one rectangle, hence COMPLEXREGION.
    ASSERT_EQ(SelectClipRgn(c.dc(), clip), COMPLEXREGION);
    DeleteObject(clip);  // the DC keeps its own copy
    using Draw = void (*)(HDC, HDC);
    // Each entry tries to cover the whole canvas, corners included, with something other than the
    // background. Lambdas without captures convert to the plain function pointer, so every entry
    // takes both DCs even if it ignores the source.
    Draw ops[] = {
        [](HDC dc, HDC) { FillAll(dc, RGB(255, 0, 0), 20, 20); },
        [](HDC dc, HDC s) { BitBlt(dc, 0, 0, 20, 20, s, 0, 0, SRCCOPY); },
        [](HDC dc, HDC) { PatBlt(dc, 0, 0, 20, 20, WHITENESS); },
        [](HDC dc, HDC s) { StretchBlt(dc, 0, 0, 20, 20, s, 0, 0, 10, 10, SRCCOPY); },
        [](HDC dc, HDC) { Rectangle(dc, 0, 0, 20, 20); },
        [](HDC dc, HDC) {
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    SetPixel(dc, x, y, RGB(1, 1, 1));
        },
        [](HDC dc, HDC s) { TransparentBlt(dc, 0, 0, 20, 20, s, 0, 0, 20, 20, RGB(1, 2, 3)); },
        [](HDC dc, HDC s) { AlphaBlend(dc, 0, 0, 20, 20, s, 0, 0, 20, 20, BLENDFUNCTION{AC_SRC_OVER, 0, 200, 0}); },
        [](HDC dc, HDC) {
            static const DWORD pixels[4] = {5, 5, 5, 5};
            BITMAPINFO info{};
            // The negative height marks the rows as top-down.
            info.bmiHeader = BITMAPINFOHEADER{40, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
        },
        [](HDC dc, HDC s) {
            DIBSECTION ds{};
            // The header and bits come from the bitmap selected in the source DC. GetObject gives
            // a positive height in either row order, which does no harm here because the source is
            // one flat colour.
            GetObject(GetCurrentObject(s, OBJ_BITMAP), sizeof(ds), &ds);
            SetDIBitsToDevice(dc, 0, 0, 20, 20, 0, 0, 0, 20, ds.dsBm.bmBits, reinterpret_cast<BITMAPINFO*>(&ds.dsBmih),
                              DIB_RGB_COLORS);
        },
        [](HDC dc, HDC) {
            HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 9, 9));
            HGDIOBJ old = SelectObject(dc, pen);
            // Lines three pixels thick on each row leave no gap, and LineTo stops before its end
            // point, so x 20 reaches the last column.
            for (int y = 0; y < 20; ++y) {
                MoveToEx(dc, 0, y, nullptr);
                LineTo(dc, 20, y);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        },
        [](HDC dc, HDC) { Ellipse(dc, -10, -10, 30, 30); },
        [](HDC dc, HDC) {
            // The corners lie five pixels outside the canvas, so the outline falls off it and the
            // interior fill is what meets the clip.
            POINT corners[4] = {{-5, -5}, {25, -5}, {25, 25}, {-5, 25}};
            Polygon(dc, corners, 4);
        },
        [](HDC dc, HDC) {
            RECT all{0, 0, 20, 20};
            InvertRect(dc, &all);
        },
        [](HDC dc, HDC) {
            TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {20, 20, 0xFF00, 0, 0, 0}};
            GRADIENT_RECT r{0, 1};
            GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
        },
        [](HDC dc, HDC) {
            HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, TEST_FONT_FACE);
            HGDIOBJ old = SelectObject(dc, font);
            // An opaque background paints the whole text cell, so the centre pixel changes even
            // where no glyph stroke crosses it.
            SetBkMode(dc, OPAQUE);
            TextOut(dc, 0, 0, "abc", 3);
            TextOut(dc, 0, 16, "abc", 3);
            SelectObject(dc, old);
            DeleteObject(font);
        },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        // Refilling before each operation keeps one operation's pixels from counting for the next.
        c.Fill32(0x00ABCDEF);
        ops[i](c.dc(), src.dc());
        // The two corners lie outside the ellipse and must keep the background. The centre and the
        // middle of the left edge lie inside, which shows that the operation drew at all and that
        // the clip reaches column 0.
        EXPECT_EQ(c.Px32(0, 0), 0x00ABCDEFu) << "operation " << i;
        EXPECT_EQ(c.Px32(19, 19), 0x00ABCDEFu) << "operation " << i;
        EXPECT_NE(c.Px32(10, 10), 0x00ABCDEFu) << "operation " << i;
        EXPECT_NE(c.Px32(0, 10), 0x00ABCDEFu) << "operation " << i;
    }
    // Reading is clipped too: a pixel outside the clip gives CLR_INVALID until the clip is
    // removed.
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), CLR_INVALID);
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_NE(GetPixel(c.dc(), 0, 0), CLR_INVALID);
}

TEST(GdiClip, RectangleClipsCombineAndFollowTheOrigins)
{
    CCanvas c(10, 10, 32);
    EXPECT_EQ(IntersectClipRect(c.dc(), 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc(), 4, 4, 6, 6), COMPLEXREGION);
    RECT box;
    // The hole does not shrink the bounding box, which stays 2 to 8.
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 8);
    EXPECT_TRUE(PtVisible(c.dc(), 3, 3));
    EXPECT_FALSE(PtVisible(c.dc(), 5, 5));
    EXPECT_FALSE(PtVisible(c.dc(), 9, 9));
    RECT inHole{4, 4, 6, 6}, partly{0, 0, 3, 3};
    EXPECT_FALSE(RectVisible(c.dc(), &inHole));
    EXPECT_TRUE(RectVisible(c.dc(), &partly));
    FillAll(c.dc(), RGB(255, 255, 255), 10, 10);
    // The 6 x 6 clip less its 2 x 2 hole leaves 32 pixels.
    EXPECT_EQ(c.Count32(0x00FFFFFF), 36 - 4);
    // The clip stays in device units; the window origin moves logical coordinates over it.
    SetWindowOrgEx(c.dc(), 2, 2, nullptr);
    // Logical 4 is now device 2, just inside; 6 is device 4, in the hole; 3 is device 1, outside.
    // The clip box comes back in logical units, so 2 and 8 turn into 4 and 10.
    EXPECT_TRUE(PtVisible(c.dc(), 4, 4));
    EXPECT_FALSE(PtVisible(c.dc(), 6, 6));
    EXPECT_FALSE(PtVisible(c.dc(), 3, 3));
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 10);
}

TEST(GdiClip, SaveAndRestoreBringBackTheClip)
{
    CCanvas c(10, 10, 32);
    int saved = SaveDC(c.dc());
    IntersectClipRect(c.dc(), 0, 0, 1, 1);
    EXPECT_FALSE(PtVisible(c.dc(), 5, 5));
    ASSERT_TRUE(RestoreDC(c.dc(), saved));
    EXPECT_TRUE(PtVisible(c.dc(), 5, 5));
    // Restoring a level also discards it, so the same number is not valid twice.
    EXPECT_FALSE(RestoreDC(c.dc(), saved));
}

TEST(GdiClip, ExtSelectClipRgnCombinesWithTheCurrentClip)
{
    CCanvas c(10, 10, 32);
    HRGN left = CreateRectRgn(0, 0, 5, 10), top = CreateRectRgn(0, 0, 10, 5);
    SelectClipRgn(c.dc(), left);
    // Five columns joined with five rows make an L: (8, 1) is in the rows, (8, 8) in neither.
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), top, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtVisible(c.dc(), 8, 1));
    EXPECT_FALSE(PtVisible(c.dc(), 8, 8));
    // GetClipRgn fills a region that already exists, so an empty one is made first. It answers 1
    // when there is a clip and 0 when there is none.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), out), 1);
    EXPECT_TRUE(PtInRegion(out, 1, 8));
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(GetClipRgn(c.dc(), out), 0);
    // A null region can only reset the clip by replacing it; combined by RGN_AND it is an error.
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_AND), ERROR);
    DeleteObject(left);
    DeleteObject(top);
    DeleteObject(out);
}
