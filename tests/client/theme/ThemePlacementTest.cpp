/*
 * Pins the table layout to exact pixels for a small window (1024 x 743) and a large one (1400 x
 * 900), then checks looser rules that hold for both. Each test lays the table out through Init, or
 * through Relayout once the theme has a size, and reads the rectangles and points left in the
 * theme's fields. Areas turns those fields into the screen space that a full hand, wall and river
 * take, and Overlap and Inside judge the result.
 */
#include "client/theme/Theme.h"
#include "tests/client/theme/ThemeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ThemePlacementTest = CThemeFolderTest;

// EXPECT rather than ASSERT, so one wrong rectangle reports all of its wrong sides in a single
// run.
void ExpectRect(const RECT& r, int l, int t, int rr, int b, const char* what)
{
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rr) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

// Values worked out by hand from the placement rules and the generated theme's picture sizes:
// panes 8 (left, right), 30 (top), 8 (bottom); tiles of the small class: standing 22 x 40 at the
// sides (depth 24 / 26), 26 x 38 on top, 36 x 54 own; walls 34 x 28 (depth 6) at the sides and
// 22 x 34 (depth 9) on top and bottom; seat panels 64 x 26; control back 72; button 1 64 x 30.
TEST_F(ThemePlacementTest, SmallTableByHand)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    // L0 8, R0 1016, T0 30, B0 635, TW 1008, TH 605.
    ExpectRect(theme.m_rcWall[0], 158, 108, 192, 504, "left wall");  // top (96 - 504 + 605) / 2 + 10
    EXPECT_EQ(theme.m_ptHand[0].x, 58);
    // 336 is 14 tiles of depth 24. Halves are cut to whole pixels: 269 / 2 gives 134, and 20 more
    // gives 154.
    EXPECT_EQ(theme.m_ptHand[0].y, 154);  // (605 - 336) / 2 + 20
    EXPECT_EQ(theme.m_ptHand[1].x, 686);  // (1008 + 364) / 2
    EXPECT_EQ(theme.m_ptHand[1].y, 44);
    // 44 is the top hand's y, 38 its tile height, 9 the wall's depth and 26 the seat panel's
    // height. The large class follows the same sum: 47 + 44 + 13 + 31 - 4 = 131.
    ExpectRect(theme.m_rcWall[1], 322, 113, 718, 147, "top wall");  // 44 + 38 + 9 + 26 - 4
    EXPECT_EQ(theme.m_ptHand[2].x, 940);                           // 1016 - 50 - 26
    // 364 is 14 tiles of depth 26. This row runs upwards from its point, so the row's length is
    // added where the left seat subtracts it.
    EXPECT_EQ(theme.m_ptHand[2].y, 484);                           // (605 + 364) / 2
    ExpectRect(theme.m_rcWall[2], 832, 108, 866, 504, "right wall");
    // Buttons stand one control back (72) apart, so button 3 starts at 626 + 2 * 72 = 770. Their
    // bottom, 556, is 11 above the own hand's y.
    ExpectRect(theme.m_rcMainButton[1], 626, 526, 690, 556, "button 1");  // 1026 - 128 - 34 - 22 - 3 * 72
    ExpectRect(theme.m_rcMainButton[3], 770, 526, 834, 556, "button 3");
    ExpectRect(theme.m_rcWall[3], 322, 485, 718, 519, "bottom wall");
    // 504 is 14 own tiles of width 36; 5 is the gap that Areas also counts in this row.
    EXPECT_EQ(theme.m_ptHand[3].x, 249);  // (1008 - 504 - 5) / 2
    EXPECT_EQ(theme.m_ptHand[3].y, 567);  // 635 - 14 - 54
    EXPECT_EQ(theme.m_ptMeld[3].x, 219);
    // Rivers after the corrections: the left wall reaches above the top wall's bottom and below
    // the bottom wall's top.
    ExpectRect(theme.m_rcRiver[0], 193, 147, 307, 476, "left river");
    ExpectRect(theme.m_rcRiver[2], 752, 147, 831, 467, "right river");  // bottom 485 - 2 * 9
    ExpectRect(theme.m_rcRiver[1], 322, 148, 718, 267, "top river");    // 147 + 3 * 40
    ExpectRect(theme.m_rcRiver[3], 322, 393, 718, 470, "bottom river"); // 519 - 3 * 42, 485 - 9 - 6
    ExpectRect(theme.m_rcTableCentre, 192, 147, 832, 476, "centre");
    // The centre is 329 high, so the clock's top is 147 + (329 - 130) / 2 = 147 + 99 = 246.
    ExpectRect(theme.m_rcTimer, 447, 246, 577, 376, "clock");  // 130 x 130 centred
    ExpectRect(theme.m_rcTimerDigits, 502, 301, 527, 329, "digits");
    ExpectRect(theme.m_rcChat, 8, 641, 816, 735, "chat");  // 743 - 8 + 6 - 100
    ExpectRect(theme.m_rcMainButton[13], 828, 651, 914, 687, "button 13");
    ExpectRect(theme.m_rcMainButton[11], 990, 0, 1018, 20, "close");
    ExpectRect(theme.m_rcMainButton[4], 793, 0, 819, 22, "button 4");  // 1024 - 101 - 5 * 26
    // The width of 360 counts both pictures, so the right edge passes the 1024 window and this
    // rectangle would fail Inside.
    ExpectRect(theme.m_rcRoundWindBack, 825, 46, 1185, 91, "round wind");  // plate and its mask
    ExpectRect(theme.m_rcRoundWind[3], 965, 55, 995, 84, "fourth wind cell");
    // Avatars keep their 48 x 64 size.
    ExpectRect(theme.m_mainWnd.rcAvatar[0], 8, 300, 56, 364, "left avatar");  // 30 + (605 - 64) / 2
    ExpectRect(theme.m_mainWnd.rcAvatar[3], 488, 557, 536, 621, "own avatar");
    ExpectRect(theme.m_rcMultipleWnd, 354, 407, 654, 567, "stake popup");
}

TEST_F(ThemePlacementTest, LargeTableByHand)
{
    ASSERT_TRUE(theme.Init(nullptr, 1400, 900));
    // L0 8, R0 1392, T0 30, B0 792, TW 1384, TH 762; large tiles: sides 26 x 48, top 30 x 44, own
    // 44 x 66; walls 40 x 38 (depth 12) and 26 x 40 (depth 13); panels 76 x 31; control back 85.
    ExpectRect(theme.m_rcWall[0], 248, 135, 288, 603, "left wall");
    EXPECT_EQ(theme.m_ptHand[0].x, 146);
    // Same rule as the small class with the large top tile: (1384 + 14 * 30) / 2.
    EXPECT_EQ(theme.m_ptHand[1].x, 902);
    EXPECT_EQ(theme.m_ptHand[1].y, 47);
    ExpectRect(theme.m_rcWall[1], 474, 131, 942, 171, "top wall");
    ExpectRect(theme.m_rcMainButton[1], 867, 664, 937, 698, "button 1");
    ExpectRect(theme.m_rcWall[3], 474, 617, 942, 657, "bottom wall");
    // (1384 - 14 * 44 - 5) / 2, cut from 381.5.
    EXPECT_EQ(theme.m_ptHand[3].x, 381);
    EXPECT_EQ(theme.m_ptHand[3].y, 709);
    EXPECT_EQ(theme.m_mainWnd.rcAvatar[3].bottom, 775) << "17 above B0";
    EXPECT_EQ(theme.m_mainWnd.rcAvatar[1].top, 44);
}

TEST_F(ThemePlacementTest, SeatPointsMoveWithTheirAvatar)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    const RECT before = theme.m_mainWnd.rcAvatar[2];
    // Copies taken before Relayout, which rewrites these fields. 1100 x 760 is still the small
    // class, so only positions may change and the avatar keeps its size.
    const POINT show = theme.m_mainWnd.ptShow[2], tip = theme.m_soundWnd.ptTip[2];
    ASSERT_TRUE(theme.Relayout(1100, 760));
    const RECT after = theme.m_mainWnd.rcAvatar[2];
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(theme.m_mainWnd.ptShow[2].x - show.x, after.left - before.left);
    EXPECT_EQ(theme.m_mainWnd.ptShow[2].y - show.y, after.top - before.top);
    EXPECT_EQ(theme.m_soundWnd.ptTip[2].x - tip.x, after.left - before.left);
    EXPECT_EQ(theme.m_nWidth, 1100);
}

// The screen rectangles the tiles of a seat cover: hand row, wall, a full river.
struct SeatAreas {
    RECT hand, wall, river;
};

// p must be 0 to 3, since it indexes the metrics: m[p] is the seat's standing hand tile and m[16 +
// p] its river tile. A hand is 14 tiles, that is 13 steps plus one whole tile, with a gap of 5
// before the last one.
SeatAreas Areas(const CTheme& t, int p)
{
    const ThemeTileMetric* m = t.m_tileMetric;
    SeatAreas a{};
    const POINT h = t.m_ptHand[p];
    const ThemeTileMetric& v = m[p];
    switch (p) {
    case 0:
        // The row starts 10 below the hand point and the last tile has 15, which leaves the gap of
        // 5. Small class: 154 + 10 = 164 down to 154 + 13 * 24 + 15 + 40 = 521.
        a.hand = RECT{h.x, h.y + 10, h.x + v.width, h.y + 13 * v.spacing + 15 + v.height};
        break;
    case 1:
        // This row grows to the left, and neighbours share one pixel column, hence width - 1.
        a.hand = RECT{h.x - 13 * (v.width - 1) - 5, h.y, h.x + v.width, h.y + v.height};
        break;
    case 2:
        a.hand = RECT{h.x, h.y - 13 * v.spacing - 15, h.x + v.width, h.y - 10 + v.height};
        break;
    default:
        a.hand = RECT{h.x, h.y, h.x + 13 * (v.width - 1) + 5 + v.width, h.y + v.height};
        break;
    }
    a.wall = t.m_rcWall[p];
    const RECT r = t.m_rcRiver[p];
    const ThemeTileMetric& rv = m[16 + p];
    // In a river the spacing is the part of a tile that the next row covers, so rows advance by
    // the height less the spacing.
    const int step = rv.height - rv.spacing;
    switch (p) {
    case 0:
        a.river = RECT{r.left, r.top, r.left + 3 * rv.width, r.top + 6 * step + rv.height};
        break;
    case 1:
        a.river = RECT{r.right - 11 * rv.width, r.top, r.right, r.top + step + rv.height};
        break;
    case 2:
        // Seven rows counted up from the bottom. The lowest tile starts one step above r.bottom,
        // so it hangs below that edge by its spacing.
        a.river = RECT{r.right - 3 * rv.width, r.bottom - 7 * step, r.right, r.bottom - step + rv.height};
        break;
    default:
        a.river = RECT{r.left, r.bottom - 2 * step, r.left + 11 * rv.width, r.bottom - step + rv.height};
        break;
    }
    return a;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& a, int w, int h)
{
    // The last two terms reject empty or reversed rectangles, so a field the layout did not fill
    // fails here.
    return a.left >= 0 && a.top >= 0 && a.right <= w && a.bottom <= h && a.left < a.right && a.top < a.bottom;
}

TEST_F(ThemePlacementTest, TilesOfBothClassesStayInsideAndApart)
{
    for (const auto& size : {std::pair<int, int>{1024, 743}, std::pair<int, int>{1400, 900}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        // The first size goes through Init and the second through Relayout, so the large layout is
        // checked after a change of size class.
        if (theme.m_nWidth == 0) {
            ASSERT_TRUE(theme.Init(nullptr, size.first, size.second));
        } else {
            ASSERT_TRUE(theme.Relayout(size.first, size.second));
        }
        std::vector<std::pair<std::string, RECT>> areas;
        for (int p = 0; p < 4; ++p) {
            const SeatAreas a = Areas(theme, p);
            areas.push_back({"hand" + std::to_string(p), a.hand});
            areas.push_back({"wall" + std::to_string(p), a.wall});
            areas.push_back({"river" + std::to_string(p), a.river});
        }
        areas.push_back({"clock", theme.m_rcTimer});
        for (int b = 1; b <= 3; ++b)
            areas.push_back({"button" + std::to_string(b), theme.m_rcMainButton[b]});
        areas.push_back({"chat", theme.m_rcChat});
        for (const auto& a : areas)
            EXPECT_TRUE(Inside(a.second, size.first, size.second)) << a.first;
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(Overlap(areas[i].second, areas[j].second)) << areas[i].first << " / " << areas[j].first;
        // Buttons and avatars are checked only against the window. The own avatar (488 to 536, 557
        // to 621) lies across the own hand's row, so it would fail the pairwise check.
        for (int b = 0; b < 16; ++b)
            EXPECT_TRUE(Inside(theme.m_rcMainButton[b], size.first, size.second)) << "button " << b;
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(Inside(theme.m_mainWnd.rcAvatar[p], size.first, size.second)) << "avatar " << p;
    }
}

TEST_F(ThemePlacementTest, ClaimGroupsStandLeftOfTheControlButtons)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    const int W = theme.Images().Width("showgroup.png"), H = theme.Images().Height("showgroup.png");
    const int B = theme.m_ptHand[3].y;
    const POINT* two = theme.LayoutShowGroups(2);
    // Two groups end 18 left of button 1: with its left edge at 626, that is 608.
    const int x0 = theme.m_rcMainButton[1].left - 10 - 2 * W - 8 - 5;
    EXPECT_EQ(two[0].x, x0);
    EXPECT_EQ(two[0].y, B - H);
    EXPECT_EQ(two[1].x, x0 + W + 5);
    EXPECT_EQ(two[1].y, B - H);
    const POINT* six = theme.LayoutShowGroups(6);
    const int x6 = theme.m_rcMainButton[1].left - 10 - 3 * W - 8 - 5;
    EXPECT_EQ(six[0].x, x6);
    EXPECT_EQ(six[3].x, x6);
    // Three groups fill a row; the fourth starts a second row above the first, 2 pixels clear of
    // it.
    EXPECT_EQ(six[3].y, B - H - (H + 2));
    EXPECT_EQ(six[5].x, x6 + 2 * W + 5);
    const POINT* one = theme.LayoutShowGroups(1);
    // The 5 is taken off for a single group too, so it ends 23 left of button 1, not 18.
    EXPECT_EQ(one[0].x, theme.m_rcMainButton[1].left - 10 - W - 8 - 5);
}

}  // namespace
