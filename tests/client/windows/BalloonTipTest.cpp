// The balloon tip: wrapping that never splits a double-byte character, the body's size, where
// the body goes for each tail mode and which of the 12 placements a tail point gives, the
// setters' limits, and the popup itself: opacity, auto-hide, clicks that hide it or reach the
// owner at the owner's own coordinates, following a moved owner, and a balloon at every seat.

#include "client/windows/BalloonTip.h"
#include "host/base/gbk.h"
#include "host/user/painting.h"
#include "tests/client/windows/SeatWindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every byte six pixels wide.
int ByteWidth(const std::string& text, void*)
{
    // A width of 30 therefore holds five single-byte characters, or two double-byte ones with 6
    // left over.
    return int(text.size()) * 6;
}

std::vector<std::string> Wrap(const std::string& text, int maxWidth)
{
    return WrapBalloonText(text, maxWidth, ByteWidth, nullptr);
}

// Whether a line is whole characters: no lead byte at its end without its trail byte.
bool WholeCharacters(const std::string& line)
{
    // Two checks must agree: stepping character by character has to land exactly on the end, and
    // fitting the line into its own length must not drop a byte. An empty line counts as whole.
    size_t i = 0;
    while (i < line.size())
        i += GbkCharLength(line.c_str() + i);
    return i == line.size() && (line.empty() || GbkFitLength(line.c_str(), line.size()) == line.size());
}

using Lines = std::vector<std::string>;

TEST(BalloonWrap, BreaksBeforeACharacterThatWouldPassTheWidthAndAtLineFeeds)
{
    // A line may fill the width exactly, as five letters of 6 do at 30. A carriage return with its
    // line feed makes one break, a leading line feed leaves an empty first line, and an empty text
    // still gives one line.
    const struct {
        std::string text;
        int width;
        Lines lines;
    } cases[] = {
        {"abcdefghij", 30, {"abcde", "fghij"}},
        {"abcdefghijk", 30, {"abcde", "fghij", "k"}},
        {"ab\ncd", 300, {"ab", "cd"}},
        {"ab\r\ncd", 300, {"ab", "cd"}},
        {"\nab", 300, {"", "ab"}},
        {"", 300, {""}},
        // A character wider than the width still gets a line of its own.
        {"abc", 1, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}

TEST(BalloonWrap, NeverSplitsADoubleByteCharacter)
{
    const std::string tile = "牌";  // two bytes at run time
    // The byte counts below hold only if the literal is compiled to a double-byte code page, so
    // that is established first.
    ASSERT_EQ(tile.size(), 2u);
    ASSERT_TRUE(IsDBCSLeadByte(BYTE(tile[0])));
    // Five bytes fit a line: "aa" and one character (4 bytes), the next character would make 6.
    EXPECT_EQ(Wrap("aa" + tile + tile, 30), (Lines{"aa" + tile, tile}));
    // One letter and two characters make 5 bytes, exactly 30 wide, so nothing moves to a second
    // line.
    EXPECT_EQ(Wrap("a" + tile + tile, 30), (Lines{"a" + tile + tile}));
    EXPECT_EQ(Wrap(tile + tile + tile, 1), (Lines{tile, tile, tile}));
    // Fourteen letters and 26 double-byte characters, 66 bytes in all, mixed so that breaks fall
    // at odd and even byte positions.
    std::string mixed;
    for (int i = 0; i < 40; ++i)
        mixed += i % 3 == 0 ? "x" : tile;
    // Width 6 is narrower than one double-byte character and 134 is no multiple of 6, so both an
    // oversized character and a remainder are covered.
    for (int width : {6, 12, 18, 30, 66, 134}) {
        std::string joined;
        for (const std::string& line : Wrap(mixed, width)) {
            EXPECT_TRUE(WholeCharacters(line)) << width;
            // A line may pass the width only when it is a single character that cannot be made
            // shorter.
            EXPECT_TRUE(line.size() * 6 <= size_t(width) || GbkCharLength(line.c_str()) == int(line.size()))
                << width;
            joined += line;
        }
        // The text has no line feeds, so the joined lines must give back every byte.
        EXPECT_EQ(joined, mixed) << width;
    }
}

TEST(BalloonGeometry, TheBodyHangsFromTheReferencePointByTheTailMode)
{
    const POINT ref{300, 200};
    const SIZE body{150, 60};
    const struct {
        int mode;
        LONG x, y;
    } cases[] = {{0, 300, 200}, {1, 151, 200}, {2, 300, 141}, {3, 151, 141}};
    // Mode 1 puts the body to the left of the point, mode 2 above it, and mode 3 does both. The
    // point stays inside the body as its last column or row: 300 - 150 + 1 = 151 and 200 - 60 + 1
    // = 141.
    for (const auto& c : cases) {
        const POINT p = BalloonBodyOrigin(ref, body, c.mode);
        EXPECT_EQ(p.x, c.x) << c.mode;
        EXPECT_EQ(p.y, c.y) << c.mode;
    }
}

TEST(BalloonGeometry, TwelvePlacementsByWhereTheTailPointLies)
{
    const RECT body{100, 100, 200, 160};  // the last column 199, the last row 159
    // In a corner region the larger distance decides, and a tie goes to the top: a tail at (60,
    // 60) is 40 away both ways and gives BALLOON_TOP_LEFT.
    const struct {
        POINT tail;
        int placement;
    } cases[] = {
        {{90, 50}, BALLOON_TOP_LEFT},     // further above than to the left
        {{60, 60}, BALLOON_TOP_LEFT},     // as far above as to the left
        {{50, 90}, BALLOON_LEFT_TOP},     // further to the left than above
        {{50, 130}, BALLOON_LEFT},
        {{50, 170}, BALLOON_LEFT_BOTTOM},
        {{90, 220}, BALLOON_BOTTOM_LEFT},
        {{150, 50}, BALLOON_TOP},
        {{199, 50}, BALLOON_TOP},         // the last column is still within
        {{150, 220}, BALLOON_BOTTOM},
        {{210, 40}, BALLOON_TOP_RIGHT},
        {{250, 90}, BALLOON_RIGHT_TOP},
        {{250, 130}, BALLOON_RIGHT},
        {{200, 130}, BALLOON_RIGHT},      // one past the last column
        {{250, 170}, BALLOON_RIGHT_BOTTOM},
        {{210, 220}, BALLOON_BOTTOM_RIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BalloonPlacementOf(body, c.tail), c.placement) << c.tail.x << "," << c.tail.y;
}

TEST(BalloonGeometry, TheTailsBaseSitsOnTheNearestEdgeAtTheOffsetFromItsCorner)
{
    const RECT body{100, 100, 200, 160};
    const POINT tail{0, 0};
    // Base width 12, offset 8: {first base point, second base point} for each placement.
    const struct {
        int placement;
        POINT a, b;
    } cases[] = {
        {0, {108, 101}, {120, 101}}, {1, {152, 101}, {164, 101}}, {2, {179, 101}, {191, 101}},
        {3, {101, 108}, {101, 120}}, {4, {101, 132}, {101, 144}}, {5, {101, 139}, {101, 151}},
        {6, {108, 158}, {120, 158}}, {7, {152, 158}, {164, 158}}, {8, {179, 158}, {191, 158}},
        {9, {198, 108}, {198, 120}}, {10, {198, 132}, {198, 144}}, {11, {198, 139}, {198, 151}},
    };
    for (const auto& c : cases) {
        POINT t[3];
        // The first point of the triangle is the tail's tip, and the other two are the base.
        BalloonTailTriangle(body, tail, c.placement, 12, 8, t);
        EXPECT_EQ(t[0].x, 0);
        EXPECT_EQ(t[1].x, c.a.x) << c.placement;
        EXPECT_EQ(t[1].y, c.a.y) << c.placement;
        EXPECT_EQ(t[2].x, c.b.x) << c.placement;
        EXPECT_EQ(t[2].y, c.b.y) << c.placement;
    }
}

TEST(BalloonSetters, OutOfRangeValuesAreRefusedOrKeepTheOldValue)
{
    CBalloonTip tip;
    EXPECT_EQ(tip.GetOpacity(), 70);
    // Both ends of 0 to 100 are valid; a value outside leaves the opacity as it was.
    tip.SetOpacity(101);
    EXPECT_EQ(tip.GetOpacity(), 70);
    tip.SetOpacity(-1);
    EXPECT_EQ(tip.GetOpacity(), 70);
    tip.SetOpacity(0);
    EXPECT_EQ(tip.GetOpacity(), 0);
    tip.SetOpacity(100);
    EXPECT_EQ(tip.GetOpacity(), 100);

    // Each side is judged on its own: a zero or negative value keeps the old one while the other
    // side is still taken.
    tip.SetMinSize(0, 30);
    EXPECT_EQ(tip.Metrics().minWidth, 20);
    EXPECT_EQ(tip.Metrics().minHeight, 30);
    tip.SetMinSize(40, -3);
    EXPECT_EQ(tip.Metrics().minWidth, 40);
    EXPECT_EQ(tip.Metrics().minHeight, 30);

    EXPECT_FALSE(tip.SetMaxSize(0, 100));
    // SetMaxSize refuses as a whole: the valid width of 100 is not stored because the height of -2
    // is bad. A height of -1 is accepted, as the later call shows.
    EXPECT_FALSE(tip.SetMaxSize(100, -2));
    EXPECT_EQ(tip.Metrics().maxWidth, 150);
    EXPECT_EQ(tip.Metrics().maxHeight, -1);
    EXPECT_TRUE(tip.SetMaxSize(10, 10));  // both raised to the minimum
    EXPECT_EQ(tip.Metrics().maxWidth, 40);
    EXPECT_EQ(tip.Metrics().maxHeight, 30);
    EXPECT_TRUE(tip.SetMaxSize(200, -1));
    EXPECT_EQ(tip.Metrics().maxWidth, 200);
    EXPECT_EQ(tip.Metrics().maxHeight, -1);

    // A horizontal margin of 0 is refused and leaves 8, while the vertical 5 is taken.
    tip.SetMargins(0, 5);
    EXPECT_EQ(tip.Metrics().marginX, 8);
    EXPECT_EQ(tip.Metrics().marginY, 5);

    // Replaces the values set above. Minimum and maximum width are both 150, so only the height of
    // a seat's balloon can vary, from 60 to 300.
    tip.ApplySeatSettings();
    EXPECT_EQ(tip.GetAutoHide(), 8000);
    EXPECT_TRUE(tip.GetHideOnClick());
    EXPECT_EQ(tip.GetOpacity(), 60);
    EXPECT_EQ(tip.Metrics().minWidth, 150);
    EXPECT_EQ(tip.Metrics().minHeight, 60);
    EXPECT_EQ(tip.Metrics().maxWidth, 150);
    EXPECT_EQ(tip.Metrics().maxHeight, 300);
}

class BalloonTipTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the tip needs the frame as its owner; TearDown goes
        // the other way round.
        TableWindowTest::SetUp();
        ASSERT_TRUE(tip.Create(&frame));
        tip.ApplySeatSettings();
    }
    void TearDown() override
    {
        // The tip may have no window, for instance when Create failed in SetUp.
        if (tip.GetSafeHwnd())
            tip.DestroyWindow();
        TableWindowTest::TearDown();
    }
    // The whole window with the tail, in contrast to GetBodyRect.
    RECT TipRect()
    {
        RECT r{};
        tip.GetWindowRect(&r);
        return r;
    }
    CBalloonTip tip;
};

TEST_F(BalloonTipTest, AOneWordTextGetsTheMinimumWidthAndALongOneWraps)
{
    tip.ShowTip("好", 300, 300, 280, 320, 0);
    EXPECT_TRUE(tip.IsSingleLine());
    RECT body = tip.GetBodyRect();
    EXPECT_EQ(body.right - body.left, 150);
    EXPECT_EQ(body.bottom - body.top, 60);
    const std::string text = "这一局打得真好，下一局还要一起来，大家别走开啊！我们再来十圈，谁先走谁请客吃饭。";
    tip.ShowTip(text.c_str(), 300, 300, 280, 320, 0);
    EXPECT_FALSE(tip.IsSingleLine());
    ASSERT_GT(tip.Lines().size(), 2u);
    std::string joined;
    for (const std::string& line : tip.Lines()) {
        EXPECT_TRUE(WholeCharacters(line));
        joined += line;
    }
    // Wrapping must not drop or add a byte, and this text has no line feed of its own.
    EXPECT_EQ(joined, text);
    body = tip.GetBodyRect();
    EXPECT_LE(body.right - body.left, 150);
    EXPECT_GT(body.bottom - body.top, 60);
    EXPECT_LE(body.bottom - body.top, 300);
    const RECT text_rect = tip.GetTextRect();
    // The text is narrower than the body by the horizontal margin of 8 on both sides.
    EXPECT_EQ(text_rect.right - text_rect.left, body.right - body.left - 16);
    // A text with a line feed always wraps there.
    tip.ShowTip("好\n好", 300, 300, 280, 320, 0);
    EXPECT_EQ(tip.Lines(), (Lines{"好", "好"}));
    // Very long texts stop at the maximum height.
    std::string lengthy;
    for (int i = 0; i < 60; ++i)
        lengthy += text;
    tip.ShowTip(lengthy.c_str(), 300, 100, 280, 120, 0);
    body = tip.GetBodyRect();
    // Sixty copies of the text would need far more room, so the maximum height cuts the body at
    // 300.
    EXPECT_EQ(body.bottom - body.top, 300);
}

TEST_F(BalloonTipTest, TheWindowTakesInTheTailAndIsLayeredAtItsOpacity)
{
    tip.ShowTip("轮到你了", 300, 300, 270, 250, 0);
    EXPECT_TRUE(tip.IsTipVisible());
    EXPECT_TRUE(tip.IsWindowVisible());
    // The tail point is 30 to the left and 50 above the body's corner at (300, 300), so the
    // vertical distance wins.
    EXPECT_EQ(tip.GetPlacement(), BALLOON_TOP_LEFT);
    // The window's top-left is the tail point's (left of and above the body).
    const RECT r = TipRect();
    EXPECT_EQ(r.left, 270);
    EXPECT_EQ(r.top, 250);
    // From the tail at 270 to the body's right edge at 300 + 150, which makes 180.
    EXPECT_EQ(r.right - r.left, 300 + 150 - 270);
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(tip.GetSafeHwnd(), &key, &alpha, &flags));
    // An opacity of 60 percent becomes 60 * 255 / 100 = 153.
    EXPECT_EQ(alpha, BYTE(60 * 255 / 100));
    EXPECT_TRUE(flags & LWA_ALPHA);
}

TEST_F(BalloonTipTest, AutoHideAfterItsTimeAndZeroStaysUntilHidden)
{
    tip.ShowTip("轮到你了", 300, 300, 270, 250, 0);
    // The seat setting is 8000, so the tip is checked shortly before its time and again at 8010.
    screen.Advance(7990);
    EXPECT_TRUE(tip.IsTipVisible());
    screen.Advance(20);
    EXPECT_FALSE(tip.IsTipVisible());
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_TRUE(tip.GetText().IsEmpty());
    // With 0 no time limit applies, and a full minute later only Hide() takes the tip away.
    tip.SetAutoHide(0);
    tip.ShowTip("一直在", 300, 300, 270, 250, 0);
    screen.Advance(60000);
    EXPECT_TRUE(tip.IsTipVisible());
    tip.Hide();
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(BalloonTipTest, AClickHidesTheTipOrReachesTheOwnerWhereItWasMade)
{
    tip.ShowTip("点我", 300, 300, 270, 250, 0);
    ClickAt(tip, 60, 70);
    EXPECT_FALSE(tip.IsTipVisible());
    // The click that hides the tip is used up and must not reach the owner as well.
    EXPECT_TRUE(frame.clicks.empty());

    tip.SetHideOnClick(FALSE);
    tip.ShowTip("点我", 300, 300, 270, 250, 0);
    ClickAt(tip, 60, 70);
    ClickAt(tip, 80, 40, VK_RBUTTON);
    EXPECT_TRUE(tip.IsTipVisible());
    // Two clicks leave two entries, so each one is passed on once, as its button-up message.
    ASSERT_EQ(frame.clicks.size(), 2u);
    // The tip's client point (60, 70) lies at (270 + 60, 250 + 70) on the owner.
    EXPECT_EQ(frame.clicks[0].first, UINT(WM_LBUTTONUP));
    EXPECT_EQ(LOWORD(frame.clicks[0].second), 330);
    EXPECT_EQ(HIWORD(frame.clicks[0].second), 320);
    EXPECT_EQ(frame.clicks[1].first, UINT(WM_RBUTTONUP));
    EXPECT_EQ(LOWORD(frame.clicks[1].second), 350);
    EXPECT_EQ(HIWORD(frame.clicks[1].second), 290);
}

TEST_F(BalloonTipTest, UpdateFollowsAMovedOwnerAndRebuildsForANewText)
{
    tip.ShowTip("跟着走", 300, 300, 270, 250, 0);
    const RECT before = TipRect();
    // Only the position changes. The tip's points are relative to the owner, so the same arguments
    // must now land 10 further right and 20 further down.
    frame.SetWindowPos(nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tip.UpdateTip("跟着走", 300, 300, 270, 250, 0);
    const RECT after = TipRect();
    EXPECT_EQ(after.left - before.left, 10);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // A changed text must be wrapped again, not just moved.
    tip.UpdateTip("换了一句更长的话，要折成两行才放得下", 300, 300, 270, 250, 0);
    EXPECT_FALSE(tip.IsSingleLine());
    tip.Hide();
    // An update alone never brings a hidden tip back; that takes ShowTip.
    tip.UpdateTip("隐藏时不显示", 300, 300, 270, 250, 0);
    EXPECT_FALSE(tip.IsTipVisible());
}

TEST_F(BalloonTipTest, ABalloonAtEverySeat)
{
    CBalloonTip seats[4];
    const char* const texts[4] = {"碰！", "大家好，很高兴认识各位，祝大家好运！", "快点出牌吧，等得花都谢了。",
                                  "我听牌了"};
    for (int p = 0; p < 4; ++p) {
        ASSERT_TRUE(seats[p].Create(&frame));
        seats[p].ApplySeatSettings();
        const RECT& a = theme.m_mainWnd.rcAvatar[p];
        // Each tail points at the middle of the avatar's height, 2 pixels off its side.
        const int mid = (a.top + a.bottom) / 2;
        // Left and top seats speak to the right, the right seat to the left, the user upward.
        switch (p) {
        case 0:
        case 1:
            seats[p].ShowTip(texts[p], a.right + 16, a.top, a.right + 2, mid, 0);
            break;
        case 2:
            seats[p].ShowTip(texts[p], a.left - 16, a.top, a.left - 2, mid, 1);
            break;
        default:
            // Mode 2 puts the body above the reference point, so the tail lies below it and 14
            // pixels to its left; the drop is the greater distance, which gives
            // BALLOON_BOTTOM_LEFT.
            seats[p].ShowTip(texts[p], a.right + 16, a.top - 8, a.right + 2, mid, 2);
            break;
        }
        EXPECT_TRUE(seats[p].IsTipVisible()) << p;
    }
    EXPECT_EQ(seats[0].GetPlacement(), BALLOON_LEFT);
    EXPECT_EQ(seats[2].GetPlacement(), BALLOON_RIGHT);
    EXPECT_EQ(seats[3].GetPlacement(), BALLOON_BOTTOM_LEFT);
    // Lets the pending paint messages run, so that the saved screen shows the balloons.
    screen.Pump();
    EXPECT_TRUE(screen.SaveScreen(SeatPicturePath("balloon_tips_at_seats.png").c_str()));
    // These four are not the fixture's own tip, so they are destroyed here, before TearDown takes
    // their owner away.
    for (CBalloonTip& s : seats)
        s.DestroyWindow();
}

} // namespace
