/*
 * Checks how regions are combined, hit-tested, built from shapes and turned into data and back.
 * Membership is probed with single points chosen on either side of an edge, and the result codes
 * and data sizes show how many rectangles a region holds. CRgnGuard deletes the regions at the end
 * of their scope, while calls that should fail are compared with null directly.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Owns a region handle and deletes it at the end of the scope. Give a handle to one guard only,
// because each guard's destructor deletes what it holds. The conversion lets a guard be passed
// straight to region calls.
struct CRgnGuard {
    HRGN h;
    explicit CRgnGuard(HRGN rgn) : h(rgn) {}
    ~CRgnGuard() { DeleteObject(h); }
    operator HRGN() const { return h; }
};

}  // namespace

TEST(GdiRegion, CombineModesGiveTheExpectedMembership)
{
    // CombineRgn needs an existing region as its target, so out starts empty and has its contents
    // replaced by each call.
    CRgnGuard a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(5, 5, 15, 15)), out(CreateRectRgn(0, 0, 0, 0));
    struct Case {
        int mode;
        int complexity;
        bool inA, inBoth, inB, outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, false, true, false, false},
        {RGN_OR, COMPLEXREGION, true, true, true, false},
        {RGN_XOR, COMPLEXREGION, true, false, true, false},
        {RGN_DIFF, COMPLEXREGION, true, false, false, false},
        {RGN_COPY, SIMPLEREGION, true, true, false, false},
    };
    for (const Case& c : cases) {
        // Point (2, 2) lies in a alone, (7, 7) in both, (12, 12) in b alone and (20, 20) in
        // neither. AND leaves the single rectangle 5..10, hence SIMPLEREGION, while DIFF leaves an
        // L shape that needs several.
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 2, 2)), c.inA) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 7, 7)), c.inBoth) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 12, 12)), c.inB) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 20, 20)), c.outside) << c.mode;
    }
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // Modes other than RGN_COPY need both sources.
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_AND), ERROR);
    RECT box;
    CombineRgn(out, a, b, RGN_OR);
    EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 15);
}

TEST(GdiRegion, RightAndBottomEdgesAreOutside)
{
    CRgnGuard r(CreateRectRgn(2, 3, 6, 8));
    EXPECT_TRUE(PtInRegion(r, 2, 3));
    EXPECT_TRUE(PtInRegion(r, 5, 7));
    EXPECT_FALSE(PtInRegion(r, 6, 7));
    EXPECT_FALSE(PtInRegion(r, 5, 8));
    // The first rectangle starts at x 6, the region's excluded right edge, so nothing is shared.
    // The second shares just the pixel (5, 7).
    RECT touching{6, 0, 9, 9}, crossing{5, 7, 9, 9};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &crossing));
    OffsetRgn(r, -2, -3);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
}

TEST(GdiRegion, RoundRectEllipseAndPolygonMembership)
{
    // Corner ellipses 10 wide and 10 high give a radius of 5, so the straight top edge begins at x
    // 5 and the corner pixels are cut off.
    CRgnGuard round(CreateRoundRectRgn(0, 0, 40, 20, 10, 10));
    EXPECT_TRUE(PtInRegion(round, 20, 10));
    EXPECT_TRUE(PtInRegion(round, 5, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 10));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_FALSE(PtInRegion(round, 39, 19));
    EXPECT_FALSE(PtInRegion(round, 40, 10));

    CRgnGuard ellipse(CreateEllipticRgn(0, 0, 20, 10));
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    EXPECT_TRUE(PtInRegion(ellipse, 0, 5));
    EXPECT_TRUE(PtInRegion(ellipse, 19, 4));
    // Measured from the centre (10, 5) to the pixel's middle, (8.5/10)² + (4.5/5)² is about 1.53,
    // above 1 and so outside.
    EXPECT_FALSE(PtInRegion(ellipse, 1, 0));
    EXPECT_FALSE(PtInRegion(ellipse, 18, 9));
    RECT box;
    GetRgnBox(ellipse, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);

    POINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    CRgnGuard poly(CreatePolygonRgn(triangle, 3, ALTERNATE));
    EXPECT_TRUE(PtInRegion(poly, 1, 1));
    // The long side is x + y = 10: (4, 4) sums to 8 and is inside, (6, 6) sums to 12 and is
    // outside.
    EXPECT_TRUE(PtInRegion(poly, 4, 4));
    EXPECT_FALSE(PtInRegion(poly, 6, 6));
    EXPECT_FALSE(PtInRegion(poly, 10, 0));
    // A self-overlapping star: the middle is a hole with ALTERNATE, filled with WINDING.
    POINT star[5] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    CRgnGuard alternate(CreatePolygonRgn(star, 5, ALTERNATE)), winding(CreatePolygonRgn(star, 5, WINDING));
    // The outline runs twice round (10, 10) in the same direction. Two crossings are even, so
    // ALTERNATE leaves a hole; a winding count of 2 is not zero, so WINDING fills it.
    EXPECT_FALSE(PtInRegion(alternate, 10, 10));
    EXPECT_TRUE(PtInRegion(winding, 10, 10));
    EXPECT_EQ(CreatePolygonRgn(triangle, 3, 7), nullptr);
}

TEST(GdiRegion, RegionDataRoundTripsAndBadCountsAreRefused)
{
    CRgnGuard a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(20, 0, 30, 5)), both(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(both, a, b, RGN_OR);
    // A call without a buffer returns the size needed; a buffer one byte short gives 0.
    DWORD size = GetRegionData(both, 0, nullptr);
    ASSERT_EQ(size, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));  // bands 0-5 (two rects) and 5-10
    std::vector<BYTE> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(both, size - 1, data), 0u);
    ASSERT_EQ(GetRegionData(both, size, data), size);
    EXPECT_EQ(data->rdh.nCount, 3u);
    CRgnGuard copy(ExtCreateRegion(nullptr, size, data));
    EXPECT_TRUE(EqualRgn(copy, both));
    // A count of 1000 rectangles would need far more bytes than size allows. It is set back to 3
    // afterwards, so that the type is the one wrong field in the last check.
    data->rdh.nCount = 1000;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
    data->rdh.nCount = 3;
    data->rdh.iType = 7;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
}

TEST(GdiRegion, ManyOverlappingRectanglesMergeIntoBands)
{
    // Rows of runs as a bitmap-to-region conversion makes them, in batches combined with OR.
    CRgnGuard result(CreateRectRgn(0, 0, 0, 0));
    for (int y = 0; y < 50; ++y) {
        CRgnGuard row(CreateRectRgn(0, y, 30, y + 1));
        CombineRgn(result, result, row, RGN_OR);
    }
    // Each row touches the one before and has the same x range, so the 50 rows join into one
    // rectangle, 30 by 50.
    EXPECT_EQ(GetRegionData(result, 0, nullptr), sizeof(RGNDATAHEADER) + sizeof(RECT));
}
