/*
 * Checks lines, filled shapes, frames, inversion and pattern brushes by drawing on small canvases
 * and counting pixels of a given colour. Most expected counts follow from one rule: right and
 * bottom edges, and the last point of a line, are left out. Within a test the canvas is often
 * reused, so a later count may build on what earlier calls drew. The last test passes coordinates
 * far beyond the canvas, which must be cut to it or refused.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixel values as stored, with red in bits 16..23. The same colours are given to pens and brushes
// through RGB, which puts red in the low byte.
constexpr DWORD kWhite = 0x00FFFFFF;
constexpr DWORD kRed = 0x00FF0000;
constexpr DWORD kBlue = 0x000000FF;

}  // namespace

TEST(GdiShape, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    CCanvas c(10, 10, 32);
    c.Fill32(kWhite);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(c.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
    // Covers x 1..5 and y 1..4, 20 pixels. The brush gets the inner 3 x 2 = 6 and the pen the
    // other 14.
    Rectangle(c.dc(), 1, 1, 6, 5);
    EXPECT_EQ(c.Px32(1, 1), kRed);
    EXPECT_EQ(c.Px32(5, 4), kRed);
    EXPECT_EQ(c.Px32(6, 4), kWhite);
    EXPECT_EQ(c.Px32(2, 2), kBlue);
    EXPECT_EQ(c.Count32(kBlue), 3 * 2);
    EXPECT_EQ(c.Count32(kRed), 5 * 4 - 6);
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    c.Fill32(kWhite);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 0, 0, 4, 4);
    EXPECT_EQ(c.Count32(kBlue), 9);
    // The DC's own pen and brush go back first, since objects still selected must not be deleted.
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiShape, LinesLeaveOutTheirLastPointAndMoveThePosition)
{
    CCanvas c(10, 10, 32);
    c.Fill32(kWhite);
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 5, 1);
    LineTo(c.dc(), 5, 4);
    EXPECT_EQ(c.Px32(1, 1), 0u);
    EXPECT_EQ(c.Px32(4, 1), 0u);
    EXPECT_EQ(c.Px32(5, 1), 0u);  // drawn by the second line
    EXPECT_EQ(c.Px32(5, 3), 0u);
    EXPECT_EQ(c.Px32(5, 4), kWhite);
    POINT p;
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 4);
    // The first line draws x 1..4, 4 pixels, and the second y 1..3, 3 pixels.
    EXPECT_EQ(c.Count32(0), 7);
}

TEST(GdiShape, DottedPensAndLineDdaSkipPixels)
{
    CCanvas c(12, 1, 32);
    c.Fill32(kWhite);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(c.dc(), dot);
    // In this mode the gaps of the pen leave the canvas alone instead of taking the background
    // colour.
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 12, 0);
    // Three pixels on and three off give 0..2 and 6..8 over the 12 pixels.
    EXPECT_EQ(c.Count32(0), 6);
    EXPECT_EQ(c.Px32(3, 0), kWhite);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dot);

    std::vector<POINT> points;
    // The callback captures nothing, so it can be a plain function pointer, and it gets the vector
    // through the LPARAM. The end point (4, 2) is left out, which makes 4 points with x 0..3.
    LineDDA(0, 0, 4, 2, [](int x, int y, LPARAM data) { reinterpret_cast<std::vector<POINT>*>(data)->push_back({x, y}); },
            reinterpret_cast<LPARAM>(&points));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[3].x, 3);
}

TEST(GdiShape, EllipseAndRoundRectStayInsideTheirBox)
{
    CCanvas c(20, 20, 32);
    c.Fill32(kWhite);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc(), brush);
    Ellipse(c.dc(), 0, 0, 20, 20);
    EXPECT_EQ(c.Px32(0, 0), kWhite);
    // No pen was selected, so the outline uses the black pen that a new DC starts with.
    EXPECT_EQ(c.Px32(10, 0), 0u);  // the black pen on the edge
    EXPECT_EQ(c.Px32(10, 10), kBlue);
    c.Fill32(kWhite);
    RoundRect(c.dc(), 0, 0, 20, 10, 8, 8);
    EXPECT_EQ(c.Px32(0, 0), kWhite);
    EXPECT_EQ(c.Px32(10, 0), 0u);
    EXPECT_EQ(c.Px32(10, 5), kBlue);
    EXPECT_EQ(c.Px32(10, 10), kWhite);
    POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    c.Fill32(kWhite);
    // Without an outline, what shows is the brush's fill: (2, 2) is inside the triangle and (8, 8)
    // is past its long side x + y = 10.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Polygon(c.dc(), tri, 3);
    EXPECT_EQ(c.Px32(2, 2), kBlue);
    EXPECT_EQ(c.Px32(8, 8), kWhite);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiShape, FrameFocusInvertAndSystemColourBrushes)
{
    CCanvas c(6, 6, 32);
    c.Fill32(kWhite);
    RECT r{0, 0, 6, 6};
    FrameRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The border of a 6 x 6 square: 36 - 16 = 20.
    EXPECT_EQ(c.Count32(0), 20);
    InvertRect(c.dc(), &r);
    // The 16 inner pixels turn from 0x00FFFFFF to 0xFF000000, so they do not count here.
    EXPECT_EQ(c.Count32(0xFFFFFFFF), 20);  // every bit inverted, the fourth byte too
    // A system colour index plus one stands for that colour's brush.
    FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetPixel(c.dc(), 3, 3), GetSysColor(COLOR_BTNFACE));
    DrawFocusRect(c.dc(), &r);
    COLORREF corner = GetPixel(c.dc(), 0, 0);
    EXPECT_NE(corner, GetSysColor(COLOR_BTNFACE));
    // The focus rectangle is drawn with XOR, so drawing it a second time restores the pixels.
    DrawFocusRect(c.dc(), &r);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiShape, FillAndFrameRegions)
{
    CCanvas c(10, 10, 32);
    c.Fill32(kWhite);
    HRGN r = CreateRectRgn(2, 2, 8, 8);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRgn(c.dc(), r, black, 1, 1);
    EXPECT_EQ(c.Count32(0), 20);
    FillRgn(c.dc(), r, black);
    EXPECT_EQ(c.Count32(0), 36);
    // Regions are in logical units: the window origin moves them.
    SetWindowOrgEx(c.dc(), 2, 2, nullptr);
    InvertRgn(c.dc(), r);
    // Pixels 0..5 are inverted: 16 black ones turn white, 20 white ones black.
    EXPECT_EQ(c.Count32(0), 36 - 16 + 20);
    // The expected values keep the fourth byte at 0, while InvertRect above is expected to invert
    // it.
    EXPECT_EQ(c.Px32(0, 0), 0u);
    EXPECT_EQ(c.Px32(2, 2), kWhite);
    EXPECT_EQ(c.Px32(6, 6), 0u);
    EXPECT_EQ(c.Px32(8, 8), kWhite);
    DeleteObject(r);
}

TEST(GdiShape, PatternBrushesKeepTheirOwnCopy)
{
    CCanvas pattern(2, 2, 32), c(4, 4, 32);
    pattern.Px32(0, 0) = kRed;
    pattern.Px32(1, 1) = kRed;
    HBRUSH brush = CreatePatternBrush(pattern.bitmap());
    pattern.Fill32(kBlue);  // later changes do not reach the brush
    RECT r{0, 0, 4, 4};
    FillRect(c.dc(), &r, brush);
    // The 2x2 pattern repeats from (0, 0), so pixel (x, y) takes (x % 2, y % 2), and half of the
    // 16 pixels are red. Pixel (3, 2) takes (1, 0), which was never set and is expected to be 0.
    EXPECT_EQ(c.Count32(kRed), 8);
    EXPECT_EQ(c.Px32(2, 2), kRed);
    EXPECT_EQ(c.Px32(3, 2), 0u);
    DeleteObject(brush);
}

TEST(GdiShape, HugeCoordinatesAreCutOrRefusedQuickly)
{
    CCanvas c(10, 10, 32);
    c.Fill32(kWhite);
    MoveToEx(c.dc(), -1000000000, 5, nullptr);
    LineTo(c.dc(), 1000000000, 5);
    // The line spans two billion pixels, but only the 10 in row 5 lie on the canvas.
    EXPECT_EQ(c.Count32(0), 10);
    // The box is 4,000,000,000 wide, more than a 32-bit signed integer can hold.
    EXPECT_TRUE(Ellipse(c.dc(), -2000000000, -2000000000, 2000000000, 2000000000));
    HRGN huge = CreateEllipticRgn(0, 0, 2000000000, 10);
    EXPECT_EQ(CombineRgn(huge, huge, nullptr, RGN_COPY), NULLREGION);  // refused as empty
    DeleteObject(huge);
    EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, c.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(c.dc(), 0, 0, 10, 10, c.dc(), -0x7FFFFFFF, 0, 0x7FFFFFFF, 10, SRCCOPY));
    // Unlike the copies above, a fill this large is accepted and cut to the canvas, so all 100
    // pixels become black.
    EXPECT_TRUE(PatBlt(c.dc(), -100000, -100000, 200000, 200000, BLACKNESS));
    EXPECT_EQ(c.Count32(0), 100);
}
