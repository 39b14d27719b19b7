// Band lists of the colour gradient and where its bands land.

#include "odctrl/core/ODGradient.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Checks how a gradient is cut into bands of solid colour, and then where those bands land once
// drawn. Colours and weights go in first, the band list or the picture comes out, and most
// expected values follow from linear interpolation by pixel position. The widths of a full list
// must add up to the requested length, which is what this sum is for: rounding may make single
// bands uneven, but it must not leave a gap.
int TotalWidth(const ODBandList& bands)
{
    return std::accumulate(bands.begin(), bands.end(), 0, [](int s, const ODGradientBand& b) { return s + b.width; });
}

TEST(GradientBands, OneBandPerPixelWhenTheSegmentIsShort)
{
    CODGradient g;
    g.SetColors(RGB(0, 0, 0), RGB(0, 0, 255));
    ODBandList bands;
    g.BuildSegments(bands, 100, 0, -1);
    ASSERT_EQ(bands.size(), 100u);
    EXPECT_EQ(TotalWidth(bands), 100);
    EXPECT_EQ(bands.front().color, RGB(0, 0, 0));
    // 255 * 50 / 100 is 127.5, cut down to 127 and not rounded up.
    EXPECT_EQ(bands[50].color, RGB(0, 0, 127));
}

TEST(GradientBands, AtMost255StepsOfThreeOrFourPixels)
{
    CODGradient g;
    g.SetColors(RGB(0, 0, 0), RGB(0, 0, 255));
    ODBandList bands;
    g.BuildSegments(bands, 1000, 0, -1);
    // Blue changes by 255, so there are no more than 255 distinct steps. 1000 / 255 is about 3.9,
    // hence bands of 3 or 4 pixels that still sum to 1000.
    ASSERT_EQ(bands.size(), 255u);
    EXPECT_EQ(TotalWidth(bands), 1000);
    for (const ODGradientBand& b : bands)
        EXPECT_TRUE(b.width == 3 || b.width == 4) << b.width;
    // The last step is one short of the end colour: steps run from 0 to 254.
    EXPECT_EQ(bands.back().color, RGB(0, 0, 254));
}

TEST(GradientBands, OneColourIsOneSolidBand)
{
    CODGradient g;
    g.AddColor(RGB(9, 8, 7));
    ODBandList bands;
    // The shift of 13 must not split the band, since a single colour looks the same however it is
    // rotated.
    g.BuildBands(bands, 13, 50, 0, -1);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].color, RGB(9, 8, 7));
    EXPECT_EQ(bands[0].width, 50);
}

TEST(GradientBands, NearColoursGiveOneBand)
{
    CODGradient g;
    // No channel differs by more than 1, which leaves a single step and so a single band.
    g.SetColors(RGB(10, 10, 10), RGB(11, 9, 11));
    ODBandList bands;
    g.BuildSegments(bands, 40, 0, -1);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].width, 40);
}

TEST(GradientBands, ShiftOfZeroOrTheLengthIsUnrotatedAndMinusOneIsLengthMinusOne)
{
    CODGradient g;
    const COLORREF three[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    g.SetColorList(3, three);
    const int n = 300;
    // Shifts of 0 and 300 must agree, and so must -1 and 299, so a moving offset may run past
    // either end by that much.
    ODBandList plain, whole, minusOne, nMinusOne;
    g.BuildBands(plain, 0, n, 0, -1);
    g.BuildBands(whole, n, n, 0, -1);
    g.BuildBands(minusOne, -1, n, 0, -1);
    g.BuildBands(nMinusOne, n - 1, n, 0, -1);
    ASSERT_EQ(plain.size(), whole.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(plain[i].color, whole[i].color);
    ASSERT_EQ(minusOne.size(), nMinusOne.size());
    for (size_t i = 0; i < minusOne.size(); ++i) {
        EXPECT_EQ(minusOne[i].color, nMinusOne[i].color);
        EXPECT_EQ(minusOne[i].width, nMinusOne[i].width);
    }
    EXPECT_EQ(TotalWidth(minusOne), n);
}

TEST(GradientBands, RotationMovesTheEndToTheFront)
{
    CODGradient g;
    g.SetColors(RGB(0, 0, 0), RGB(0, 0, 255));
    ODBandList bands;
    g.BuildBands(bands, 10, 100, 0, -1);
    EXPECT_EQ(TotalWidth(bands), 100);
    // The last ten pixels (blue 230..) now lead; the first colour follows them.
    EXPECT_EQ(bands.front().color, RGB(0, 0, 229));
    EXPECT_EQ(bands[10].color, RGB(0, 0, 0));
}

TEST(GradientBands, WeightsSplitTheLength)
{
    CODGradient g;
    const COLORREF three[] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
    g.SetColorList(3, three);
    const float weights[] = {1.0f, 3.0f};
    // Three colours make two segments, so two weights are needed, and a single one is refused
    // below. 1 and 3 are scaled to percent, 25 and 75, which splits 200 pixels into 50 and 150.
    ASSERT_TRUE(g.SetWeights(weights, 2));
    EXPECT_FLOAT_EQ(g.GetWeights()[0], 25.0f);
    EXPECT_FLOAT_EQ(g.GetWeights()[1], 75.0f);
    ODBandList bands;
    g.BuildSegments(bands, 200, 0, -1);
    // Equal colours at both ends make each segment one band, so the widths show the split
    // directly.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].width, 50);
    EXPECT_EQ(bands[1].width, 150);
    EXPECT_FALSE(g.SetWeights(weights, 1));
}

TEST(GradientSettings, ScaleListsAndColours)
{
    CODGradient g;
    g.SetScale(0.5f);
    // A scale below 1 doesn't take effect; it reads back as 1.
    EXPECT_FLOAT_EQ(g.GetScale(), 1.0f);
    COLORREF a = 0, b = 0;
    g.GetColors(&a, &b);
    // Without colours both ends read as -1, which is no RGB value. With a single colour the end
    // colour is that one.
    EXPECT_EQ(a, COLORREF(-1));
    EXPECT_EQ(b, COLORREF(-1));
    const COLORREF one[] = {RGB(1, 2, 3)};
    EXPECT_FALSE(g.SetColorList(1, one));
    g.AddColor(RGB(1, 1, 1));
    g.GetColors(&a, &b);
    EXPECT_EQ(b, RGB(1, 1, 1));
    g.AddColor(RGB(2, 2, 2));
    // One weight per gap between colours, shared out evenly as colours are added: 100 for one gap,
    // then 50 each for two.
    ASSERT_EQ(g.GetWeights().size(), 1u);
    EXPECT_FLOAT_EQ(g.GetWeights()[0], 100.0f);
    g.AddColor(RGB(3, 3, 3));
    ASSERT_EQ(g.GetWeights().size(), 2u);
    EXPECT_FLOAT_EQ(g.GetWeights()[0], 50.0f);
}

struct DirectionCase {
    int direction;
    POINT firstColourAt;
    POINT lastColourAt;
};

class GradientDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(GradientDirection, FirstColourStartsAtTheStartingEdge)
{
    const DirectionCase c = GetParam();
    CCanvas canvas(60, 60);
    CODGradient g;
    g.SetDirection(c.direction);
    g.SetColors(RGB(255, 0, 0), RGB(0, 0, 255));
    g.Draw(canvas.Cdc(), RECT{5, 5, 55, 55}, 0, -1, 0);
    EXPECT_EQ(canvas.At(c.firstColourAt.x, c.firstColourAt.y), RGB(255, 0, 0));
    // The last pixel is just short of the end colour: after 49 of 50 steps about 5 of 255 red is
    // left, so the test allows a little instead of asking for 0.
    EXPECT_EQ(GetRValue(canvas.At(c.lastColourAt.x, c.lastColourAt.y)) < 10, true);
    EXPECT_EQ(canvas.At(2, 2), RGB(200, 200, 200));
}

INSTANTIATE_TEST_SUITE_P(All, GradientDirection,
                         ::testing::Values(DirectionCase{0, {5, 30}, {54, 30}}, DirectionCase{1, {54, 30}, {5, 30}},
                                           DirectionCase{2, {30, 5}, {30, 54}}, DirectionCase{3, {30, 54}, {30, 5}}));

TEST(GradientDraw, ScaleTwoShowsTheFirstHalf)
{
    CCanvas canvas(100, 10);
    CODGradient g;
    g.SetColors(RGB(0, 0, 0), RGB(200, 0, 0));
    // The gradient is laid out over 200 pixels and only the first 100 are shown, so the last one
    // has red near 200 * 99 / 200 = 99.
    g.SetScale(2.0f);
    g.Draw(canvas.Cdc(), RECT{0, 0, 100, 10}, 0, -1, 0);
    EXPECT_EQ(canvas.At(0, 5), RGB(0, 0, 0));
    const int lastRed = GetRValue(canvas.At(99, 5));
    EXPECT_GE(lastRed, 95);
    EXPECT_LE(lastRed, 100);
}

TEST(GradientDraw, PartialRangePaintsOnlyThatRange)
{
    CCanvas canvas(100, 10);
    CODGradient g;
    g.SetColors(RGB(0, 0, 0), RGB(0, 200, 0));
    // Paints from 20 up to but not including 40. The colour follows the position in the whole
    // rectangle, so the range starts at 200 * 20 / 100 = 40 and not at black.
    g.Draw(canvas.Cdc(), RECT{0, 0, 100, 10}, 20, 40, 0);
    EXPECT_EQ(canvas.At(19, 5), RGB(200, 200, 200));
    EXPECT_EQ(canvas.At(40, 5), RGB(200, 200, 200));
    EXPECT_EQ(canvas.At(20, 5), RGB(0, 40, 0));
    canvas.Save("odctrl_gradient_range");
}

TEST(GradientDraw, PictureOfDirectionsWeightsAndRotation)
{
    CCanvas canvas(260, 150, RGB(255, 255, 255));
    CODGradient g;
    const COLORREF colors[] = {RGB(30, 60, 160), RGB(120, 190, 250), RGB(250, 250, 255)};
    g.SetColorList(3, colors);
    const float weights[] = {70.0f, 30.0f};
    g.SetWeights(weights, 2);
    for (int dir = 0; dir < 4; ++dir) {
        g.SetDirection(dir);
        // Each direction gets its own 50-pixel column, 60 apart, so the starting edges can be
        // checked separately.
        g.Draw(canvas.Cdc(), RECT{10 + dir * 60, 10, 60 + dir * 60, 80}, 0, -1, 0);
    }
    // The same gradient moving as a progress fill: rotated by a quarter, shown up to 150 pixels.
    g.SetDirection(CODGradient::DIR_LEFT_RIGHT);
    g.Draw(canvas.Cdc(), RECT{10, 95, 250, 115}, 0, -1, 0);
    // The row is 240 wide, so a shift of 60 is a quarter. Pixels from 150 on stay unpainted, which
    // makes x = 160 the first white one.
    g.Draw(canvas.Cdc(), RECT{10, 120, 250, 140}, 0, 150, 60);
    ASSERT_TRUE(canvas.Save("odctrl_gradients"));
    // The rotated row starts with the colour 60 pixels before the end of the plain row.
    EXPECT_EQ(canvas.At(10, 130), canvas.At(10 + 240 - 60, 105));
    // After the 60 rotated pixels the plain gradient begins again with its first colour.
    EXPECT_EQ(canvas.At(10 + 60, 130), canvas.At(10, 105));
    EXPECT_EQ(canvas.At(10 + 150, 130), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 20), colors[0]);   // left to right
    // Direction 1 has the column from 70 to 119 and starts at its right edge, so x = 119 holds the
    // first colour.
    EXPECT_EQ(canvas.At(10 + 60 + 49, 20), colors[0]);  // right to left
    EXPECT_EQ(canvas.At(10 + 180 + 10, 79), colors[0]);  // bottom to top
}

}  // namespace
