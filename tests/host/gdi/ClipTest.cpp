#include "GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(SelectClipRgn(c.dc(), clip), COMPLEXREGION);
    DeleteObject(clip);  // the DC keeps its own copy
    using Draw = void (*)(HDC, HDC);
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
    };
    for (Draw op : ops) {
        c.Fill32(0x00ABCDEF);
        op(c.dc(), src.dc());
        EXPECT_EQ(c.Px32(0, 0), 0x00ABCDEFu);
        EXPECT_EQ(c.Px32(19, 19), 0x00ABCDEFu);
        EXPECT_NE(c.Px32(10, 10), 0x00ABCDEFu);
        EXPECT_NE(c.Px32(0, 10), 0x00ABCDEFu);
    }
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
    EXPECT_EQ(c.Count32(0x00FFFFFF), 36 - 4);
    // The clip stays in device units; the window origin moves logical coordinates over it.
    SetWindowOrgEx(c.dc(), 2, 2, nullptr);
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
    EXPECT_FALSE(RestoreDC(c.dc(), saved));
}

TEST(GdiClip, ExtSelectClipRgnCombinesWithTheCurrentClip)
{
    CCanvas c(10, 10, 32);
    HRGN left = CreateRectRgn(0, 0, 5, 10), top = CreateRectRgn(0, 0, 10, 5);
    SelectClipRgn(c.dc(), left);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), top, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtVisible(c.dc(), 8, 1));
    EXPECT_FALSE(PtVisible(c.dc(), 8, 8));
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), out), 1);
    EXPECT_TRUE(PtInRegion(out, 1, 8));
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(GetClipRgn(c.dc(), out), 0);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_AND), ERROR);
    DeleteObject(left);
    DeleteObject(top);
    DeleteObject(out);
}
