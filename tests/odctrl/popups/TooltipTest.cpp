// The rich tooltip: markup runs and line layout, tool hit tests, show and hide timing on the manual
// clock, placement flips, the theme's colours, the background fills and the button's tips.

#include "odctrl/popups/ODTooltip.h"

#include "host/afx/WinApp.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory DC with the tooltip's font for measuring.
class MarkupTest : public ::testing::Test {
protected:
    MarkupTest() : m_canvas(400, 200, RGB(255, 255, 255))
    {
        LOGFONT font{};
        m_tip.GetFont(&font);
        m_hFont = ::CreateFontIndirect(&font);
        // The old font goes back before the constructor ends: the destructor body deletes m_hFont
        // while m_canvas still exists, and a font must not be selected into a DC when it is
        // deleted.
        HGDIOBJ old = ::SelectObject(m_canvas.Dc(), m_hFont);
        TEXTMETRIC tm{};
        ::GetTextMetrics(m_canvas.Dc(), &tm);
        m_height = tm.tmHeight;
        m_unit = tm.tmAveCharWidth;
        ::SelectObject(m_canvas.Dc(), old);
    }
    ~MarkupTest() override { ::DeleteObject(m_hFont); }
    int Width(const char* text, bool bold = false)
    {
        LOGFONT font{};
        m_tip.GetFont(&font);
        // Bold doubles the weight up to 900: 400 becomes 800, while 700 becomes 900 and not 1400.
        // The widths expected for bold runs rely on the tooltip reaching the same weight.
        if (bold)
            font.lfWeight = std::min(LONG(900), LONG(font.lfWeight * 2));
        HFONT f = ::CreateFontIndirect(&font);
        HGDIOBJ old = ::SelectObject(m_canvas.Dc(), f);
        SIZE s{};
        ::GetTextExtentPoint32(m_canvas.Dc(), text, int(std::strlen(text)), &s);
        ::SelectObject(m_canvas.Dc(), old);
        ::DeleteObject(f);
        return s.cx;
    }
    // Runs DrawTipText as a measuring pass. The call also leaves the line widths in
    // m_tip.LineWidths(), which the tests read next, so a second Measure replaces the widths of
    // the first.
    SIZE Measure(const std::string& text)
    {
        SIZE size{};
        m_tip.DrawTipText(&size, m_canvas.Cdc(), RECT{0, 0, 400, 200}, text, TRUE);
        return size;
    }

    CODTooltip m_tip;
    CCanvas m_canvas;
    HFONT m_hFont = nullptr;
    int m_height = 0;
    int m_unit = 0;
};

TEST_F(MarkupTest, RunsBreaksAndEscapesMakeTheLines)
{
    // The number of widths and the height in lines are kept apart because they can differ: in the
    // br=2 case the double break adds an empty line to the height, 3 in all, but only x and y
    // leave a width.
    struct Case {
        const char* text;
        std::vector<int> widths;
        int lines;
    };
    // A doubled opening bracket gives one literal bracket, an unknown tag vanishes with its
    // attributes, and a b inside a b is no bolder than one. A b left open lasts to the end of the
    // text.
    const Case cases[] = {
        {"abc", {Width("abc")}, 1},
        {"ab<br>abcd", {Width("ab"), Width("abcd")}, 2},
        {"ab\nabcd", {Width("ab"), Width("abcd")}, 2},
        {"a<<b", {Width("a<b")}, 1},
        {"x<br=2>y", {Width("x"), Width("y")}, 3},
        {"<unknown attr=1>ok", {Width("ok")}, 1},
        {"<b>bo</b>ld", {Width("bo", true) + Width("ld")}, 1},
        {"<b><b>bo</b>", {Width("bo", true)}, 1},
    };
    for (const Case& c : cases) {
        const SIZE size = Measure(c.text);
        ASSERT_EQ(m_tip.LineWidths().size(), c.widths.size()) << c.text;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(int(m_tip.LineWidths()[i]), c.widths[i]) << c.text << " line " << i;
        EXPECT_EQ(size.cy, m_height * c.lines) << c.text;
    }
    EXPECT_EQ(Measure("").cx, 0);
}

TEST_F(MarkupTest, TabsStopAtFourUnitsAndPercentRulesFollowTheWidestLine)
{
    // One unit of text, then two tab steps: the partial step to the first stop counts as one.
    const std::string unit(1, 'x');
    Measure("<t=2>");
    // Tab stops lie 4 average character widths apart, so from the left edge two tabs reach 2 * 4 =
    // 8 units and one reaches 4.
    EXPECT_EQ(int(m_tip.LineWidths()[0]), 8 * m_unit);
    Measure("\t");
    EXPECT_EQ(int(m_tip.LineWidths()[0]), 4 * m_unit);
    const SIZE size = Measure("abcdefgh<br><hr=50%>");
    const int widest = Width("abcdefgh");
    EXPECT_EQ(size.cx, widest);
    // A percent rule needs the width of the widest line and rounds to the nearest pixel: with a
    // widest line of 45, 50% gives (2250 + 50) / 100 = 23. Without the percent sign, as below, the
    // number is in pixels.
    EXPECT_EQ(int(m_tip.LineWidths()[1]), (widest * 50 + 50) / 100);
    Measure("ab<hr=30>");
    EXPECT_EQ(int(m_tip.LineWidths()[0]), Width("ab") + 30);
}

TEST_F(MarkupTest, DrawingColoursRunsAndCentresLines)
{
    const std::string text = "<al_c><ct=0x0000FF>red</ct><br><cti=8>blue";
    SIZE size{};
    m_tip.DrawTipText(&size, m_canvas.Cdc(), RECT{0, 0, 400, 200}, text, TRUE);
    m_tip.DrawTipText(&size, m_canvas.Cdc(), RECT{0, 0, 400, 200}, text, FALSE);
    bool red = false, blue = false;
    // If nothing were painted, minX would stay 400 and satisfy the last check; the two colour
    // checks rule that out.
    int minX = 400;
    for (int y = 0; y < 2 * m_height; ++y)
        for (int x = 0; x < 400; ++x) {
            const COLORREF c = m_canvas.At(x, y);
            red |= c == RGB(255, 0, 0);
            blue |= c == RGB(0, 0, 255);
            if (c != RGB(255, 255, 255))
                minX = std::min(minX, x);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    // Centred: the first ink is near the middle, not at the left edge.
    EXPECT_GT(minX, 150);
}

// Two child windows of one parent carry the tools: m_a has index 0 and id 1, m_b index 1 and id 2.
// The tests move the cursor, step the clock and look, without real delays.
class TooltipShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_a.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50,
                                 m_parent.GetSafeHwnd(), nullptr));
        ASSERT_TRUE(m_b.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 200, 10, 100, 50,
                                 m_parent.GetSafeHwnd(), nullptr));
        ASSERT_TRUE(m_tip.Create(&m_parent, TRUE));
        m_tip.ModifyStyles(CODTooltip::STYLE_NO_ACTIVE, 0);
        m_tip.AddTool(&m_a, "tip <b>A</b>", nullptr, 1);
        m_tip.AddTool(&m_b, "tip B", nullptr, 2);
    }
    void TearDown() override
    {
        m_tip.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // A mouse move at a point of the parent's client area, relayed as an owner would.
    void Move(int x, int y)
    {
        POINT screen{x, y};
        ::ClientToScreen(m_parent.GetSafeHwnd(), &screen);
        ::SetCursorPos(screen.x, screen.y);
        MSG msg{};
        msg.hwnd = m_parent.GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.pt = screen;
        m_tip.RelayEvent(&msg);
    }
    void Pump()
    {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The clock moves first and the queue is drained after it, so whatever came due in that time
    // is handled before the test looks at the tip.
    void Wait(DWORD ms)
    {
        m_clock.Advance(ms);
        Pump();
    }
    bool Visible() { return m_tip.IsWindowVisible() != FALSE; }

    // Declared first, so it is constructed before the windows and the tip and destroyed after
    // them.
    CManualClock m_clock;
    CWnd m_parent, m_a, m_b;
    CODTooltip m_tip;
};

TEST_F(TooltipShowTest, ShowsAfterTheInitialTimeAndHidesAfterTheAutopop)
{
    Move(20, 20);
    // At 499 ms the tip is still hidden and at 501 it is up, which pins the initial time near 500.
    Wait(499);
    EXPECT_FALSE(Visible());
    Wait(2);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(m_tip.GetDisplayedTool(), 0);
    EXPECT_EQ(m_tip.GetCurrentTip().text, "tip <b>A</b>");
    // The tip is still up 5491 ms after the move and gone at 5511, so it stays for about 5000 ms
    // once shown.
    Wait(4990);
    EXPECT_TRUE(Visible());
    Wait(20);
    EXPECT_FALSE(Visible());
}

TEST_F(TooltipShowTest, MovingToAnotherToolSwitchesAtOnceAndAClickHides)
{
    Move(20, 20);
    Wait(501);
    ASSERT_TRUE(Visible());
    // This point lies inside m_b, which starts at x 200. The clock does not advance before the
    // check, so the switch must not wait for a new initial delay.
    Move(210, 20);
    Pump();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(m_tip.GetCurrentTip().text, "tip B");
    MSG click{};
    click.message = WM_LBUTTONDOWN;
    m_tip.RelayEvent(&click);
    EXPECT_FALSE(Visible());
}

TEST_F(TooltipShowTest, LeavingTheToolBeforeTheDelayShowsNothing)
{
    Move(20, 20);
    Wait(200);
    // The point is below both tools, 200 ms into the delay. The pending tool must be dropped here,
    // or the next 1000 ms would bring the tip up.
    Move(150, 150);
    Wait(1000);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(m_tip.GetPendingTool(), -1);
}

TEST_F(TooltipShowTest, HitTestsTakeTheFirstMatchingToolAndEmptyRectsMatchAnywhere)
{
    const RECT part{0, 0, 20, 20};
    // A rectangle limits a tool to part of its window, while the tools added with nullptr match
    // anywhere in theirs. So (105, 55), near the far corner of m_a, gives 0, and (150, 150), in
    // the parent but outside this 20 by 20 corner, gives -1.
    m_tip.AddTool(&m_parent, "corner", &part, 3);
    EXPECT_EQ(m_tip.FindTool(POINT{30, 30}), 0);
    EXPECT_EQ(m_tip.FindTool(POINT{105, 55}), 0);
    EXPECT_EQ(m_tip.FindTool(POINT{5, 5}), 2);
    EXPECT_EQ(m_tip.FindTool(POINT{150, 150}), -1);
    // A second tool of the same window replaces the first.
    m_tip.AddTool(&m_a, "again", nullptr, 9);
    // The replacement keeps the slot and brings its own id: the count stays at three, and id 9 now
    // reaches index 0.
    EXPECT_EQ(m_tip.GetToolCount(), 3);
    m_tip.UpdateTipText("by id", nullptr, 9);
    ODTOOLINFO info;
    ASSERT_TRUE(m_tip.GetToolInfo(0, info));
    EXPECT_EQ(info.text, "by id");
}

TEST_F(TooltipShowTest, PlacementFlipsAtTheScreenEdges)
{
    struct Case {
        int direction;
        POINT point;
        int want;
    };
    // In these results bit 0 flips the tip sideways and bit 1 flips it up or down: direction 0
    // becomes 1 at the left edge, 2 at the top and 3 in the corner. The last two rows have room
    // and keep the direction asked for.
    const Case cases[] = {
        {0, {5, 400}, 1}, {0, {600, 5}, 2}, {0, {5, 5}, 3}, {3, {600, 300}, 3}, {1, {600, 300}, 1},
    };
    for (const Case& c : cases) {
        m_tip.SetDirection(c.direction);
        // The edges that matter are the screen's, but ShowTip takes client coordinates. The parent
        // sits at (100, 100) without a border, so screen point (5, 400) goes in as (-95, 300).
        POINT client = c.point;
        ::ScreenToClient(m_parent.GetSafeHwnd(), &client);
        m_tip.ShowTip(client, "placed", nullptr);
        EXPECT_EQ(m_tip.GetCurrentDirection(), c.want) << c.direction << " at " << c.point.x << "," << c.point.y;
        RECT r{};
        m_tip.GetWindowRect(&r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        m_tip.HideTooltip();
    }
}

TEST_F(TooltipShowTest, AShownTipPaintsOnEveryPaint)
{
    POINT at{50, 50};
    m_tip.ShowTip(at, "paint me", nullptr);
    Pump();
    EXPECT_EQ(m_tip.GetDisplayedTool(), CODTooltip::TIP_SHOWTIP);
    m_tip.Invalidate(FALSE);
    // UpdateWindow delivers WM_PAINT directly, without the queue. This second paint must leave the
    // shown state as it was.
    m_tip.UpdateWindow();
    EXPECT_EQ(m_tip.GetDisplayedTool(), CODTooltip::TIP_SHOWTIP);
    MSG key{};
    key.message = WM_KEYDOWN;
    m_tip.RelayEvent(&key);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(m_tip.GetDisplayedTool(), -1);
}

TEST_F(TooltipShowTest, ColoursSetInCodeSurviveAThemeChange)
{
    // The class skin belongs to the class and not to m_tip, so it is reset first; the shadow check
    // below needs its default colour.
    CODTooltip::ResetClassSkin();
    m_tip.SetColor(CODTooltip::COLOR_LINK, RGB(1, 2, 3));
    m_tip.SetColor(CODTooltip::COLOR_BK_BEGIN, RGB(7, 7, 7));
    m_tip.SendMessage(ODChangeThemeMsg(), 0, 0);
    EXPECT_EQ(m_tip.GetColor(CODTooltip::COLOR_LINK), RGB(1, 2, 3));
    EXPECT_EQ(m_tip.GetColor(CODTooltip::COLOR_BK_BEGIN), RGB(7, 7, 7));
    // An entry the program left alone follows the class skin.
    EXPECT_EQ(m_tip.GetColor(CODTooltip::COLOR_SHADOW), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(m_tip.GetColor(40), m_tip.GetColor(CODTooltip::COLOR_FG));
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_TOOLTIP), &CODTooltip::LoadSkin);
}

TEST(TooltipBackground, GradientBandsMeetWithoutGapsOnShortSpans)
{
    // The canvas colour has three different channels and cannot occur in a grey gradient. Inside
    // the span it would mean a gap; at x 37 it proves that the fill stopped at its width.
    CCanvas canvas(40, 10, RGB(1, 2, 3));
    CODTooltip::FillGradient(canvas.Cdc(), 0, 0, 37, 10, RGB(0, 0, 0), RGB(252, 252, 252), TRUE);
    int previous = -1;
    for (int x = 0; x < 37; ++x) {
        const COLORREF c = canvas.At(x, 5);
        EXPECT_NE(c, RGB(1, 2, 3)) << x;
        EXPECT_GE(int(GetRValue(c)), previous) << x;
        previous = GetRValue(c);
    }
    EXPECT_EQ(canvas.At(37, 5), RGB(1, 2, 3));
}

// The noise of a texture moves a few steps from pixel to pixel; a source wider than the 15 bits
// the effects scale would throw every pixel anywhere in 0..255.
TEST(TooltipBackground, NoiseTexturesVaryByTheirGranularity)
{
    CODTooltip tip;
    const int g = 4;
    for (int effect = 7; effect <= 14; ++effect) {
        tip.BuildEffect(0, 0, 120, 40, effect, g, 5, RGB(255, 255, 255));
        const CODDib& dib = tip.EffectBuffer();
        ASSERT_EQ(dib.GetWidth(), 120);
        long long steps = 0;
        int pairs = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x + 1 < 120; ++x, ++pairs)
                steps += std::abs(int(dib.GetPixel(x + 1, y)) - int(dib.GetPixel(x, y)));
        // The limit is 2 * 4 + 4 = 12, averaged over 119 * 40 = 4760 pairs. Independent values
        // from 0..255 would differ by about 85.
        EXPECT_LE(steps / pairs, 2 * g + 4) << "effect " << effect;
    }
    // Effect 7 is flat grey with noise: 128 - g .. 128 + g everywhere.
    tip.BuildEffect(0, 0, 64, 16, 7, g, 5, RGB(255, 255, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_NEAR(int(tip.EffectBuffer().GetPixel(x, y)), 128, g) << x << "," << y;
    // Any size builds, one pixel to very wide.
    for (SIZE size : {SIZE{1, 1}, SIZE{3, 2}, SIZE{40000, 1}}) {
        tip.BuildEffect(0, 0, size.cx, size.cy, 15, 2, 5, 0);
        EXPECT_EQ(tip.EffectBuffer().GetWidth(), size.cx);
    }
}

// A tip taller than an int can square still curves its sides in towards the middle row and
// leaves the top and bottom rows whole: every pixel of effect 14 is what the formula gives in
// wide arithmetic, give or take the noise (g per pass).
TEST(TooltipBackground, TallTipsKeepTheCurvedSidesOfEffect14)
{
    CODTooltip tip;
    // h * h is 2,500,000,000, above the int limit of 2,147,483,647, hence the 1LL factors below.
    const int w = 96, h = 50000, g = 2, s = 16;
    tip.BuildEffect(0, 0, w, h, 14, g, 5, RGB(255, 255, 255));
    const CODDib& dib = tip.EffectBuffer();
    ASSERT_EQ(dib.GetHeight(), h);
    std::vector<int> sidesOfRows;
    for (int row : {0, h / 8, h / 4, h / 2, 3 * h / 4, h - 1}) {  // rows as stored: bottom-up
        const long long rise = (1LL * s * row - 1LL * s * (h / 2)) * (row - h / 2);
        // t is the half width of the body in this row. In row 0 the quotient is 16, so t = 48 - 16
        // + 16 = 48 and no side is left. At h / 4 it is 4 and t = 36, and in the middle it is 0
        // and t = 32.
        const long long t = w / 2 - s + rise / (1LL * h * h / 4);
        const int ty = int(255LL * row / h) - 127;
        // The cube keeps rows around the middle near 128 and bends away towards the ends. In row 0
        // ty is -127, the two inner divisions give -125, and -125 * 124 / 128 is -121, so the
        // level is 7. Each division drops its fraction, so their order matters.
        const int first = 128 + ((ty * ty * ty / 128) / 128) * ((64 - g) * 2) / 128;
        const BYTE* bits = dib.GetBits() + size_t(row) * size_t(dib.GetStride());
        int sides = 0;
        for (int x = 0; x < w; ++x) {
            const int d = x - w / 2;
            int want = first, spread = 2 * g;
            if (d > t || d + t < 0) {
                // On the middle row the left side falls from 253 at x 0 to 133 at x 15, and the
                // right side from 122 at x 81 to 10 at x 95. A side pixel may stray by g, a body
                // pixel by 2 * g.
                want = d > t ? g + 128 * (w - x) / s : 255 - g - 128 * x / s;
                spread = g;
                ++sides;
            }
            ASSERT_NEAR(int(bits[x]), want, spread) << "row " << row << " x " << x;
        }
        sidesOfRows.push_back(sides);
    }
    // The sides the curve takes: none at the ends, 2s - 1 pixels on the middle row.
    EXPECT_EQ(sidesOfRows, (std::vector<int>{0, 13, 23, 2 * s - 1, 23, 1}));
    // The same texture on a tip of an everyday size, as a picture.
    tip.SetColor(CODTooltip::COLOR_BK_BEGIN, RGB(40, 60, 160));
    tip.SetColor(CODTooltip::COLOR_BK_MID, RGB(250, 250, 240));
    tip.SetColor(CODTooltip::COLOR_BK_END, RGB(220, 120, 30));
    tip.BuildEffect(0, 0, 240, 120, 14, g, 5, RGB(40, 60, 160));
    CODDib shown;
    ASSERT_NE(shown.CopyFrom(tip.EffectBuffer()), 0u);
    CCanvas canvas(240, 120);
    ASSERT_NE(shown.CreateBitmap(canvas.Dc(), 0, 0), nullptr);
    EXPECT_TRUE(canvas.Save("odctrl_tooltip_effect14"));
}

// The linear ramps of effects 9 (up the rows) and 10 (across the columns) run from g to 255 - g
// on buffers longer than an int can multiply by a level.
TEST(TooltipBackground, RampsOfVeryLongTipsRunTheirWholeRange)
{
    // n * 255 is 2,295,000,000, which no longer fits an int.
    const int g = 2, n = 9000000;
    const struct {
        int effect, w, h;
    } cases[] = {{9, 1, n}, {10, n, 1}};
    for (const auto& c : cases) {
        CODTooltip tip;
        tip.BuildEffect(0, 0, c.w, c.h, c.effect, g, 5, RGB(255, 255, 255));
        const CODDib& dib = tip.EffectBuffer();
        ASSERT_EQ(dib.GetWidth(), c.w);
        for (int step = 0; step <= 16; ++step) {
            // n / 16 is 562,500, so step 16 lands on n itself, one past the end; the minimum
            // brings it back to 8,999,999.
            const int i = std::min(n - 1, n / 16 * step);
            const int row = c.effect == 9 ? i : 0, x = c.effect == 9 ? 0 : i;
            // Effect 9 rises with the row, while effect 10 falls with the column, so its column 0
            // is the bright end: 2 + 251 * 1 = 253. The tolerance is g for the noise and 1 for
            // rounding.
            const double along = c.effect == 9 ? double(row) / n : double(n - x) / n;
            const int value = dib.GetBits()[size_t(row) * size_t(dib.GetStride()) + size_t(x)];
            EXPECT_NEAR(value, g + (255 - 2 * g) * along, g + 1) << "effect " << c.effect << " at " << i;
        }
    }
}

// Effect 15 lays 200 short strokes into the buffer before its gradient and noise: with
// granularity 0 every pixel off the strokes is the gradient plus 0 or 1.
TEST(TooltipBackground, StrokesOfEffect15LandInsideTheBuffer)
{
    CODTooltip tip;
    const int w = 120, h = 40, c = 215 / 2;
    tip.BuildEffect(0, 0, w, h, 15, 0, 5, RGB(255, 255, 255));
    const CODDib& dib = tip.EffectBuffer();
    int stroked = 0;
    for (int row = 0; row < h; ++row) {  // rows as stored: bottom-up
        const BYTE* bits = dib.GetBits() + size_t(row) * size_t(dib.GetStride());
        for (int x = 0; x < w; ++x) {
            // One ramp falls along x and the other rises with the row, each from c = 107. The last
            // row at x 0 gives 107 + 104 = 211; with the largest extra allowed, 1 + 40, that is
            // 252, so the byte does not wrap.
            const int base = c * (w - x) / w + (c * row / h) % 256;
            const int extra = int(bits[x]) - base;
            ASSERT_GE(extra, 0) << x << "," << row;
            ASSERT_LE(extra, 1 + 32767 / 819) << x << "," << row;
            stroked += extra > 1;
        }
    }
    EXPECT_GT(stroked, 100);
}

TEST(TooltipBackground, OneSeedGivesOneTexture)
{
    CODTooltip a, b;
    auto same = [&] {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 90; ++x)
                if (a.EffectBuffer().GetPixel(x, y) != b.EffectBuffer().GetPixel(x, y))
                    return false;
        return true;
    };
    a.SeedNoise(7);
    b.SeedNoise(7);
    a.BuildEffect(0, 0, 90, 30, 9, 8, 5, 0);
    b.BuildEffect(0, 0, 90, 30, 9, 8, 5, 0);
    EXPECT_TRUE(same());
    // Only b is built again, so a still holds the texture of seed 7 for the comparison.
    b.SeedNoise(8);
    b.BuildEffect(0, 0, 90, 30, 9, 8, 5, 0);
    EXPECT_FALSE(same());
}

TEST_F(TooltipShowTest, ButtonsShowTheirTipsThroughTheRichTooltip)
{
    ODUseRichButtonTips();
    CODButton button;
    HWND hwnd = ::CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 20, 100, 80, 24, m_parent.GetSafeHwnd(),
                                 HMENU(INT_PTR(50)), nullptr, nullptr);
    ASSERT_TRUE(button.SubclassWindow(hwnd));
    button.SetTipText("button <b>tip</b>", TRUE);
    // Button tips show only while the program has an active window.
    ::SetActiveWindow(m_parent.GetSafeHwnd());
    ASSERT_NE(::GetActiveWindow(), nullptr);
    POINT screen{30, 110};
    ::ClientToScreen(m_parent.GetSafeHwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = WM_MOUSEMOVE;
    msg.pt = screen;
    CWnd* asWindow = &button;
    asWindow->PreTranslateMessage(&msg);
    Wait(600);
    bool shown = false;
    // The button's tip is looked up by window class among the top-level windows. The fixture's own
    // m_tip has the same class and must be left out, or it could be taken for the button's.
    for (HWND w = ::FindWindowEx(nullptr, nullptr, "CODTooltip", nullptr); w != nullptr;
         w = ::FindWindowEx(nullptr, w, "CODTooltip", nullptr))
        shown |= ::IsWindowVisible(w) != FALSE && w != m_tip.GetSafeHwnd();
    EXPECT_TRUE(shown);
    button.DestroyWindow();
    // The factory outlives this test, so it is cleared here to keep rich tips out of the tests
    // that follow.
    ODSetButtonTipFactory(nullptr);
}

}  // namespace
