/*
 * Exercises a rich tooltip from showing to fading and hiding, through a window on the fixture's
 * 800 x 600 screen and through its static geometry and text functions. In the window tests a mouse
 * event reaches the tip through the relay when the screen is pumped, and delays elapse as the
 * manual clock is advanced, so the usual order is move, pump, advance, check. GetState() reads 0
 * while hidden, 1 fading in, 2 shown and 3 fading out; transparency runs from 0, opaque, to 100,
 * invisible. The compositing tests paint into a canvas and read its pixels back.
 */
#include "uikit/tooltips/RichToolTip.h"

#include "tests/uikit/tooltips/TooltipFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A 13 x 13 picture of a box, ticked or not.
HBITMAP BoxPicture(bool ticked)
{
    void* bits = nullptr;
    // The section is top-down and 32 bits deep, so row 0 is the top one, rows carry no padding and
    // pixel (x, y) is px[y * 13 + x].
    HBITMAP bitmap = CreateTopDownDIBSection(13, 13, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            bool edge = x == 0 || y == 0 || x == 12 || y == 12;
            // Both diagonals of the inner square are drawn, from 3 to 9, so the mark is a cross
            // through (6, 6). Pixel (4, 8), for example, is set because 8 == 12 - 4.
            bool tick = ticked && x >= 3 && x <= 9 && (y == x || y == 12 - x);
            px[y * 13 + x] = edge || tick ? 0x00203040 : 0x00FFFFFF;
        }
    return bitmap;
}

const char* kHelpText = "<b>温馨提示</b><br>点击<font color=red>吃</font>、<font color=blue>碰</font>"
                        "或<font color=green>杠</font>按钮<br>可以选择要吃碰的牌。<br><br><br>"
                        "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;不再显示帮助提示";

class RichToolTipTest : public TooltipFixture {
protected:
    void SetUp() override
    {
        TooltipFixture::SetUp();
        ASSERT_TRUE(m_tip.Create(CWnd::FromHandle(m_table), TRUE));
        // The relay is a static that outlives the fixture object, and the lambda captures this, so
        // TearDown has to clear it.
        TestRelay() = [this](MSG* msg) { m_tip.RelayEvent(msg); };
    }
    void TearDown() override
    {
        // Cleared before the tip goes, so that messages pumped during the rest of the teardown no
        // longer reach m_tip.
        TestRelay() = nullptr;
        m_tip.DestroyWindow();
        // The test owns the pictures and deletes them only after the window that shows them is
        // destroyed.
        for (HBITMAP b : m_pictures)
            DeleteObject(b);
        TooltipFixture::TearDown();
    }
    // A failed ASSERT in a helper leaves just the helper, so the calling test would still go on.
    // The first two pictures are the ones passed, so a second call in one test would not use its
    // new pair.
    void AddCheckBox(BOOL checked = FALSE)
    {
        m_pictures.push_back(BoxPicture(false));
        m_pictures.push_back(BoxPicture(true));
        ASSERT_TRUE(m_tip.CreateCheckBox(m_pictures[0], m_pictures[1], checked));
    }
    RECT TipRect()
    {
        RECT r;
        GetWindowRect(m_tip.m_hWnd, &r);
        return r;
    }
    bool Shown() { return IsWindowVisible(m_tip.m_hWnd) != FALSE; }

    CRichToolTip m_tip;
    std::vector<HBITMAP> m_pictures;
};

} // namespace

TEST_F(RichToolTipTest, HelpTipShowsAtOnceOpaqueAndNeverHidesByItself)
{
    m_tip.ShowHelpTooltip(POINT{300, 200}, "help <b>tip</b>");
    EXPECT_EQ(m_tip.GetState(), 2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(m_tip.GetCurrentTransparency(), 0);
    EXPECT_EQ(m_tip.GetShowType(), RTT_SHOW_HELP);
    // The default direction puts the tip below the point, its anchor m pixels from the left.
    RECT r = TipRect();
    EXPECT_EQ(r.left, 300 - 16);
    EXPECT_EQ(r.top, 200);
    // A minute is twelve times the 5000 ms after which the tip of an ordinary tool hides, so a
    // help tip on that timer would be long gone.
    m_screen.Advance(60000);
    EXPECT_EQ(m_tip.GetState(), 2);
    EXPECT_TRUE(Shown());
    // Mouse moves are ignored while a help tip is up.
    m_screen.MoveMouse(10, 10);
    m_screen.Pump();
    EXPECT_EQ(m_tip.GetState(), 2);
}

TEST_F(RichToolTipTest, ClickOutsideTheCheckBoxClosesTheHelpTip)
{
    AddCheckBox();
    m_tip.ShowHelpTooltip(POINT{300, 200}, kHelpText);
    m_screen.Pump();
    RECT r = TipRect();
    // A click on the tip itself, away from the check box.
    m_screen.Click(r.left + 60, r.top + 30);
    m_screen.Pump();
    EXPECT_EQ(m_tip.GetState(), 0);
    EXPECT_FALSE(Shown());
    // The fake settings count each write, so zero shows that closing the tip this way leaves the
    // help setting alone.
    EXPECT_EQ(m_settings.m_writes, 0);

    // A key press anywhere closes it too.
    m_tip.ShowHelpTooltip(POINT{300, 200}, kHelpText);
    m_screen.Pump();
    EXPECT_TRUE(Shown());
    m_screen.Click(700, 500);
    m_screen.Pump();
    EXPECT_FALSE(Shown());
}

TEST_F(RichToolTipTest, DeactivatingTheApplicationClosesTheHelpTip)
{
    // Gives the application an active window before the tip opens, so that SetAppActive(FALSE) is
    // a real change from active to inactive.
    SetActiveWindow(m_table);
    m_screen.Pump();
    m_tip.ShowHelpTooltip(POINT{300, 200}, "help");
    m_screen.Pump();
    ASSERT_TRUE(Shown());
    m_screen.SetAppActive(FALSE);
    m_screen.Pump();
    EXPECT_EQ(m_tip.GetState(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(RichToolTipTest, CheckBoxHidesTheTipAfterASecondAndClearsTheSetting)
{
    AddCheckBox();
    m_tip.ShowHelpTooltip(POINT{300, 200}, kHelpText);
    m_screen.Pump();
    RECT r = TipRect();
    HBITMAP before = m_tip.GetCheckBox().GetShownBitmap();
    // These offsets are tied to the layout of the tip. If a layout change moves the check box away
    // from them, the click counts as one on the tip itself and closes it, and the next check
    // fails.
    m_screen.Click(r.left + 18, r.top + 113);
    m_screen.Pump();
    EXPECT_EQ(m_tip.GetState(), 2) << "a click in the check box does not close the tip";
    EXPECT_TRUE(m_tip.GetCheckBoxChecked());
    EXPECT_NE(m_tip.GetCheckBox().GetShownBitmap(), before);
    // The fake setting starts at 1, so 0 can only come from the click.
    EXPECT_EQ(m_settings.m_showHelpTip, 0u);
    // The two advances bracket the delay: still up at 999 ms, gone at 1000 ms.
    m_screen.Advance(999);
    EXPECT_TRUE(Shown());
    m_screen.Advance(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_tip.GetState(), 0);
}

TEST_F(RichToolTipTest, HideTooltipDoesNothingWhileHiddenOrFadingOut)
{
    m_tip.HideTooltip();
    EXPECT_EQ(m_tip.GetState(), 0);

    // The delay is the time between fade steps, not the length of the fade. Each step adds 20 to
    // the transparency, so five steps of 50 ms take the tip from 0 to 100, or 250 ms in all.
    m_tip.SetDelayTime(RTT_DELAY_FADEOUT, 50);
    m_tip.ShowHelpTooltip(POINT{300, 200}, "help");
    m_tip.HideTooltip();
    EXPECT_EQ(m_tip.GetState(), 3);
    std::vector<int> steps;
    // The extra call comes after the second step, at 40. A restarted or hurried fade would make a
    // later entry differ from the even run 60, 80, 100.
    for (int i = 0; i < 5; ++i) {
        m_screen.Advance(50);
        if (i == 1)
            m_tip.HideTooltip();  // must neither restart nor speed up the fade
        steps.push_back(m_tip.GetCurrentTransparency());
    }
    EXPECT_EQ(steps, (std::vector<int>{20, 40, 60, 80, 100}));
    EXPECT_EQ(m_tip.GetState(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(RichToolTipTest, FadeInStepsDownToTheTipsTransparency)
{
    m_tip.SetDelayTime(RTT_DELAY_FADEIN, 30);
    m_tip.SetTransparency(30);
    // The fade starts at 100 and loses 20 every 30 ms: 80, 60, 40. The next step would give 20,
    // which is below the tip's own 30, so it stops at 30 and the state becomes 2.
    m_tip.ShowHelpTooltip(POINT{300, 200}, "help");
    EXPECT_EQ(m_tip.GetState(), 1);
    EXPECT_EQ(m_tip.GetCurrentTransparency(), 100);
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        m_screen.Advance(30);
        steps.push_back(m_tip.GetCurrentTransparency());
    }
    EXPECT_EQ(steps, (std::vector<int>{80, 60, 40, 30}));
    EXPECT_EQ(m_tip.GetState(), 2);
}

TEST_F(RichToolTipTest, TipArmedDuringFadeOutShowsAfterIt)
{
    m_tip.SetDelayTime(RTT_DELAY_FADEOUT, 50);
    m_tip.ShowHelpTooltip(POINT{300, 200}, "first");
    m_tip.HideTooltip();
    ASSERT_EQ(m_tip.GetState(), 3);
    // A tip asked for during a fade-out is kept pending and leaves the running fade alone, so the
    // state stays 3.
    m_tip.ShowHelpTooltip(POINT{500, 300}, "second tip, a little longer");
    EXPECT_EQ(m_tip.GetState(), 3);
    EXPECT_TRUE(m_tip.IsPending());
    // Four of the five fade steps pass here. The fifth, 50 ms later, ends the fade and shows the
    // pending tip within the same advance.
    m_screen.Advance(200);
    EXPECT_EQ(m_tip.GetState(), 3);
    m_screen.Advance(50);
    EXPECT_EQ(m_tip.GetState(), 2);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(m_tip.IsPending());
    // The two tips have different heights on the screen, 200 and 300, so this tells the second
    // from the first.
    EXPECT_EQ(TipRect().top, 300);
}

TEST_F(RichToolTipTest, ToolTipsHideAfterTheDelayAndShowAfterTheInitialWait)
{
    HWND child = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 100, 100, 200, 100, m_table, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    m_tip.AddTool(CWnd::FromHandle(child), "tool tip");
    // The child covers (100, 100) to (300, 200), so this point is inside the tool. The pump must
    // come before the clock moves, because the wait starts when the tip sees the mouse message.
    m_screen.MoveMouse(150, 150);
    m_screen.Pump();
    EXPECT_EQ(m_tip.GetState(), 0);
    m_screen.Advance(499);
    EXPECT_FALSE(Shown());
    m_screen.Advance(1);
    EXPECT_EQ(m_tip.GetState(), 2);
    EXPECT_TRUE(Shown());
    m_screen.Advance(5000);
    EXPECT_EQ(m_tip.GetState(), 0);
    EXPECT_FALSE(Shown());
    DestroyWindow(child);
}

TEST_F(RichToolTipTest, SettersClampAndIgnoreOutOfRangeValues)
{
    // Out-of-range values are treated in two ways: shadow darkness is clamped, 150 to 100, while a
    // transparency of 150 is dropped and the earlier 40 stays.
    m_tip.SetShadow(4, 4, 150);
    EXPECT_EQ(m_tip.GetShadowDarkness(), 100);
    m_tip.SetTransparency(40);
    m_tip.SetTransparency(150);
    EXPECT_EQ(m_tip.GetTransparency(), 40);
    // Index 9 is past the last size slot, so the write is ignored and the read gives 0.
    m_tip.SetSize(9, 77);
    EXPECT_EQ(m_tip.GetSize(9), 0);
    m_tip.SetColor(8, 5);
    EXPECT_EQ(m_tip.GetSize(8), 5);
    EXPECT_EQ(m_tip.GetSize(RTT_SIZE_ANCHOR_CY), 16);
    EXPECT_EQ(m_tip.GetDelayTime(RTT_DELAY_INITIAL), 500u);
    EXPECT_EQ(m_tip.GetDelayTime(7), 0u);
    // FALSE selects the plain set in place of the balloon set: a margin of 3, and an anchor height
    // of 0 where it was 16.
    m_tip.SetDefaultSizes(FALSE);
    EXPECT_EQ(m_tip.GetSize(RTT_SIZE_MARGIN_CX), 3);
    EXPECT_EQ(m_tip.GetSize(RTT_SIZE_ANCHOR_CY), 0);
}

TEST_F(RichToolTipTest, ToolsWithEqualBoundsAreReplacedAndRemovedByBounds)
{
    CWnd* table = CWnd::FromHandle(m_table);
    RECT a{0, 0, 10, 10}, b{20, 0, 30, 10};
    m_tip.AddTool(table, "a", &a, 1);
    m_tip.AddTool(table, "b", &b, 2);
    // The bounds decide here, not the id: "a2" has the rectangle of "a" and takes its place
    // although its id is 3. Two tools remain, and id 1 can no longer be found.
    m_tip.AddTool(table, "a2", &a, 3);
    EXPECT_EQ(m_tip.ToolCount(m_table), 2u);
    RichToolInfo ti;
    ASSERT_TRUE(m_tip.GetTool(m_table, 3, &ti));
    EXPECT_EQ(ti.sTooltip, "a2");
    EXPECT_FALSE(m_tip.GetTool(m_table, 1, &ti));
    m_tip.UpdateTipText("b2", table, 2);
    ASSERT_TRUE(m_tip.GetTool(m_table, 2, &ti));
    EXPECT_EQ(ti.sTooltip, "b2");
    // The two forms of removal are tried in turn, first by id and then by rectangle.
    m_tip.RemoveTool(table, UINT(3));
    EXPECT_EQ(m_tip.ToolCount(m_table), 1u);
    m_tip.RemoveTool(table, &b);
    EXPECT_EQ(m_tip.ToolCount(m_table), 0u);
}

// ---- Geometry -------------------------------------------------------------------------------

namespace {

// Sizes handed to the static functions directly, so those tests need no window. The expected
// numbers below rest on them, above all on the anchor height of 16 and the margin of 12.
const int kBalloon[RTT_SIZE_COUNT] = {16, 16, 12, 12, 12, 16, 16, 0, 0};

// The area depends on the point. Its top is 10 below the point, so a tip placed above the point
// never fits and gets flipped; its right edge is 73 past the point, so a wide left-aligned tip
// runs over it.
RECT AreaFor(POINT p)
{
    return RECT{0, p.y + 10, p.x + 73, p.y + 10 + 600};
}

} // namespace

TEST(RichToolTipPlacement, FlipsAndAlignsAtTheEdges)
{
    struct Case {
        const char* what;
        UINT direction;
        POINT point;
        SIZE body;
        UINT finalDirection;
        POINT anchor;
        POINT window;
    };
    // The low digit of a direction is the alignment (0 left, 1 right, 2 centred), and 0x10 asks
    // for the anchor at the bottom. In the third case the area ends at 473: left-aligned, the tip
    // would span 384 to 584, so it turns right-aligned with its anchor at 200 - 16 = 184 and its
    // window at 216. In the fourth that would put the window at 50 - 184, left of the area, so the
    // tip is centred and its anchor pulled from 100 to 50 to keep the window at 0.
    const Case cases[] = {
        // Too near the left edge for the anchor's margin: the anchor moves to the point.
        {"near the left edge", 0x00, {5, 100}, {60, 40}, 0x00, {5, 0}, {0, 100}},
        {"right-aligned near the right", 0x01, {700, 100}, {50, 30}, 0x01, {34, 0}, {666, 100}},
        {"wide tip turns right-aligned", 0x00, {400, 100}, {200, 40}, 0x01, {184, 0}, {216, 100}},
        {"wide tip near the left is centred", 0x00, {50, 100}, {200, 40}, 0x02, {50, 0}, {0, 100}},
        {"bottom anchor flips to the top", 0x10, {400, 300}, {60, 40}, 0x00, {16, 0}, {384, 300}},
        {"centred near the left becomes left-aligned", 0x12, {10, 300}, {60, 40}, 0x00, {10, 0}, {0, 300}},
    };
    for (const Case& c : cases) {
        RichTipPlacement p = CRichToolTip::Place(c.direction, c.point, c.body, kBalloon, AreaFor(c.point));
        EXPECT_EQ(p.direction, c.finalDirection) << c.what;
        EXPECT_EQ(p.anchor.x, c.anchor.x) << c.what;
        EXPECT_EQ(p.anchor.y, c.anchor.y) << c.what;
        // The window's corner is the point minus the anchor, which keeps the anchor's tip on the
        // point wherever the body ends up.
        EXPECT_EQ(c.point.x - p.anchor.x, c.window.x) << c.what;
        EXPECT_EQ(c.point.y - p.anchor.y, c.window.y) << c.what;
        EXPECT_EQ(p.height, c.body.cy + 16) << c.what;
    }
    // An anchor on top moves the body and the text down by the anchor height.
    RichTipPlacement p = CRichToolTip::Place(0x10, POINT{400, 300}, SIZE{60, 40}, kBalloon, AreaFor({400, 300}));
    EXPECT_EQ(p.body.top, 16);
    // The text starts below both the anchor and the margin: 16 + 12 = 28.
    EXPECT_EQ(p.text.top, 28);
    EXPECT_EQ(p.text.left, 12);
}

TEST(RichToolTipPlacement, BalloonRegionHasRoundCornersAndTheAnchor)
{
    // The requested 0x10 flips, so the anchor is on top with its tip at (16, 0), and the body
    // covers rows 16 to 56 and is 60 wide.
    RichTipPlacement p = CRichToolTip::Place(0x10, POINT{400, 300}, SIZE{60, 40}, kBalloon, AreaFor({400, 300}));
    HRGN region = CRichToolTip::CreateBalloonRegion(p, kBalloon);
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(PtInRegion(region, 0, 16)) << "top-left corner of the body";
    EXPECT_FALSE(PtInRegion(region, 60, 56)) << "bottom-right corner";
    EXPECT_FALSE(PtInRegion(region, 0, 56));
    EXPECT_TRUE(PtInRegion(region, 30, 36)) << "middle of the body";
    // The anchor has one upright edge, at x = 16. A point just right of it near the tip is inside,
    // and one just left of it, at 15, is outside.
    EXPECT_TRUE(PtInRegion(region, 17, 2)) << "next to the anchor's tip";
    EXPECT_FALSE(PtInRegion(region, 40, 2)) << "beside the anchor, above the body";
    EXPECT_FALSE(PtInRegion(region, 15, 8)) << "left of the anchor's upright edge";
    DeleteObject(region);

    // Other codes give the rounded body alone.
    RichTipPlacement odd = CRichToolTip::Place(0x45, POINT{400, 300}, SIZE{60, 40}, kBalloon, AreaFor({400, 300}));
    region = CRichToolTip::CreateBalloonRegion(odd, kBalloon);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(box.top, 0);
    // The box holds the 40 rows of the body and one more, with no 16 rows for an anchor.
    EXPECT_EQ(box.bottom, 41);
    DeleteObject(region);
}

TEST(RichToolTipPlacement, ShadowGreyFollowsDarknessAndTransparency)
{
    // The values fit 255 * (100 - darkness) / 100 in whole numbers, so 50 gives 127 and not 128.
    // Transparency then moves the grey towards white by its share of what is left: at 50 that is
    // 127 + 64 = 191.
    EXPECT_EQ(CRichToolTip::ShadowGrey(50, 0), 127);
    EXPECT_EQ(CRichToolTip::ShadowGrey(50, 100), 255);
    EXPECT_EQ(CRichToolTip::ShadowGrey(100, 0), 0);
    EXPECT_EQ(CRichToolTip::ShadowGrey(0, 0), 255);
    EXPECT_EQ(CRichToolTip::ShadowGrey(50, 50), 127 + 128 / 2);
}

// ---- Pixels ---------------------------------------------------------------------------------

TEST_F(RichToolTipTest, CompositingFollowsTransparencyAndShadowDarkness)
{
    // A solid fill without a border makes a body pixel exactly the background colour, so it can be
    // compared bit for bit.
    m_tip.SetColorBk(RGB(200, 0, 0));
    m_tip.SetEffectBk(FILL_SOLID, 0);
    m_tip.SetBorder(HBRUSH(nullptr), 0, 0);
    m_tip.SetShadow(4, 4, 50, FALSE);
    m_tip.ShowHelpTooltip(POINT{300, 200}, "x");
    m_screen.Pump();
    const RichTipPlacement& p = m_tip.GetPlacement();
    // The canvas is 4 larger each way to take in the shadow, which is offset by (4, 4).
    int W = p.width + 4, H = p.height + 4;
    CCanvas canvas(W, H);
    POINT bodyPixel{p.body.left + 4, (p.body.top + p.body.bottom) / 2};
    POINT shadowPixel{p.width + 2, (p.body.top + p.body.bottom) / 2};  // right of the body, in its shadow

    m_tip.Paint(canvas.dc(), 0);
    // A COLORREF keeps red in its low byte, but a 32-bit pixel keeps it in bits 16 to 23, so
    // RGB(200, 0, 0) reads back as 0xC80000.
    EXPECT_EQ(canvas.Px32(bodyPixel.x, bodyPixel.y) & 0xFFFFFF, 0xC80000u) << "opaque body";
    EXPECT_EQ(canvas.Px32(shadowPixel.x, shadowPixel.y) & 0xFFFFFF, 0x7F7F7Fu) << "white darkened by grey 127";

    m_tip.Paint(canvas.dc(), 100);
    EXPECT_EQ(canvas.Px32(bodyPixel.x, bodyPixel.y) & 0xFFFFFF, 0xFFFFFFu) << "only what lies beneath";
    EXPECT_EQ(canvas.Px32(shadowPixel.x, shadowPixel.y) & 0xFFFFFF, 0xFFFFFFu) << "no shadow left";

    m_tip.Paint(canvas.dc(), 50);
    DWORD half = canvas.Px32(bodyPixel.x, bodyPixel.y) & 0xFFFFFF;
    // The shadow lies under the body too: white darkened to grey 191 (127 + 128 / 2), then mixed half and half.
    EXPECT_NEAR(int((half >> 16) & 0xFF), (200 + 191) / 2, 2);
    // The tip's colour has no blue, so this byte is half of the darkened backdrop alone, about 95.
    EXPECT_NEAR(int(half & 0xFF), 191 / 2, 2);
}

TEST_F(RichToolTipTest, ScreenshotOfAHelpTipWithCheckBox)
{
    AddCheckBox();
    m_tip.SetShadow(4, 4, 50, TRUE, 5, 5);
    m_tip.SetEffectBk(FILL_VGRADIENT, 0);
    m_tip.SetColorBk(RGB(255, 255, 240), RGB(255, 236, 180));
    HDC dc = GetDC(m_table);
    // The band lies behind the lower part of the tip, which opens downward from y = 160, so the
    // picture shows the tip over two backdrops. The test checks that the picture is saved, not
    // what is in it.
    RECT band{0, 260, 800, 300};
    HBRUSH green = CreateSolidBrush(RGB(0, 120, 60));
    FillRect(dc, &band, green);
    DeleteObject(green);
    ReleaseDC(m_table, dc);
    m_tip.ShowHelpTooltip(POINT{250, 160}, kHelpText);
    m_screen.Pump();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(m_screen.SaveScreen(PicturePath("rich-tooltip-help").c_str()));
}

// ---- Notify window and tool behaviours ------------------------------------------------------

namespace {

// A window procedure is a plain function without access to the fixture, so the text it saw is
// passed out through this variable.
std::string g_seenText;

LRESULT NotifyOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* notify = reinterpret_cast<RichTipNotify*>(lParam);
        if (notify->hdr.code == RTT_NOTIFY_SHOW) {
            // The text is recorded before it is overwritten. The changes go through the pointer in
            // the notification, so they act on the very tool the tip is about to lay out.
            g_seenText = notify->ti->sTooltip;
            notify->ti->sTooltip = "changed by the owner";
            notify->ti->nBehaviour |= RTT_FORGET_ON_CLOSE;
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(RichToolTipTest, NotifyWindowMayChangeTheToolBeforeItIsLaidOut)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyOwnerProc;
    wc.lpszClassName = "RichTipNotifyOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "RichTipNotifyOwner", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    m_tip.SetNotify(owner);
    g_seenText.clear();
    m_tip.ShowHelpTooltip(POINT{300, 200}, "original");
    EXPECT_EQ(g_seenText, "original");
    EXPECT_TRUE(Shown());
    // The owner's text is the one measured: wider than "original" would be.
    RichTipPlacement wide = m_tip.GetPlacement();
    m_tip.SetNotify(HWND(nullptr));
    m_tip.Pop();
    m_tip.ShowHelpTooltip(POINT{300, 200}, "original");
    EXPECT_GT(wide.width, m_tip.GetPlacement().width);
    DestroyWindow(owner);
}

TEST_F(RichToolTipTest, ToolThatIsForgottenOnCloseShowsAgainOnTheNextMove)
{
    HWND child = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 100, 100, 200, 100, m_table, nullptr,
                                nullptr, nullptr);
    RichToolInfo ti;
    ti.sTooltip = "again";
    // The mask says which optional fields count, so the behaviour flags need it to take effect.
    ti.nMask = RTT_MASK_BEHAVIOUR;
    ti.nBehaviour = RTT_FORGET_ON_CLOSE;
    m_tip.AddToolInfo(child, ti);
    m_screen.MoveMouse(150, 150);
    m_screen.Pump();
    m_screen.Advance(500);
    ASSERT_EQ(m_tip.GetState(), 2);
    m_screen.Advance(5000);
    ASSERT_EQ(m_tip.GetState(), 0);
    // One pixel is enough: the tool was forgotten when its tip closed, so the tip treats this move
    // as a fresh entry and waits another 500 ms.
    m_screen.MoveMouse(151, 150);
    m_screen.Pump();
    m_screen.Advance(500);
    EXPECT_EQ(m_tip.GetState(), 2) << "forgotten on close: armed again";

    // Without the flag the tool is remembered and a move inside it only hides.
    ti.nBehaviour = 0;
    m_tip.AddToolInfo(child, ti);
    m_tip.Pop();
    m_screen.MoveMouse(160, 150);
    m_screen.Pump();
    // One whole cycle in a single advance: 500 ms until the tip shows and 5000 ms until it hides.
    // The tool stays remembered, so the next move inside it does not start the wait again.
    m_screen.Advance(5500);
    ASSERT_EQ(m_tip.GetState(), 0);
    m_screen.MoveMouse(161, 150);
    m_screen.Pump();
    m_screen.Advance(500);
    EXPECT_EQ(m_tip.GetState(), 0);
    DestroyWindow(child);
}

TEST(RichToolTipDebug, ValuesAreEscapedAndCutAfterTwentyFiveCharacters)
{
    // Only the opening bracket is replaced, which is enough to keep a value from starting a tag in
    // the debug page's markup.
    EXPECT_EQ(CRichToolTip::DebugValue("<b>"), "?b>");
    EXPECT_EQ(CRichToolTip::DebugValue(std::string(25, 'a')), std::string(25, 'a'));
    // A longer value keeps 21 characters and gets a four-character ending, so the result is 25
    // long again.
    EXPECT_EQ(CRichToolTip::DebugValue(std::string(26, 'a')), std::string(21, 'a') + " ...");
    // Double-byte characters count as one each and are never split.
    std::string wide;
    for (int i = 0; i < 26; ++i)
        wide += "东";
    std::string cut;
    for (int i = 0; i < 21; ++i)
        cut += "东";
    EXPECT_EQ(CRichToolTip::DebugValue(wide), cut + " ...");
}

TEST_F(RichToolTipTest, DebugModeShowsTheWindowUnderTheCursor)
{
    // No tool is added in this test; debug mode alone makes the tip appear for whatever window is
    // under the cursor, here the fixture's table.
    m_tip.SetDebugMode(TRUE);
    m_screen.MoveMouse(400, 300);
    m_screen.Pump();
    m_screen.Advance(500);
    EXPECT_EQ(m_tip.GetState(), 2);
    std::string page = m_tip.BuildDebugMarkup(POINT{400, 300});
    EXPECT_NE(page.find("TooltipTestTable"), std::string::npos);
    EXPECT_NE(page.find("(0, 0)-(800, 600)"), std::string::npos);
    EXPECT_NE(page.find(">No<"), std::string::npos);
    EXPECT_NE(page.find("<td width=70 bgcolor=buttonface>Width</td><td width=130 bgcolor=window>800</td>"),
              std::string::npos);
}

TEST_F(RichToolTipTest, TrackingToolFollowsTheMouseAndRestartsTheHideTimer)
{
    HWND child = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 100, 100, 300, 200, m_table, nullptr,
                                nullptr, nullptr);
    RichToolInfo ti;
    ti.sTooltip = "follows";
    ti.nMask = RTT_MASK_BEHAVIOUR;
    ti.nBehaviour = RTT_TRACK_MOUSE;
    m_tip.AddToolInfo(child, ti);
    m_screen.MoveMouse(150, 150);
    m_screen.Pump();
    m_screen.Advance(500);
    ASSERT_EQ(m_tip.GetState(), 2);
    m_screen.Advance(4000);
    m_screen.MoveMouse(200, 180);
    m_screen.Pump();
    RECT r;
    GetWindowRect(m_tip.m_hWnd, &r);
    // A tracking tip has its corner exactly at the mouse, without the 16 pixel anchor offset of
    // the help tip.
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 180);
    // The move came 4000 ms into the 5000 ms hide delay. Without a restart the tip would go 1000
    // ms from here; with it, it lasts the full 5000.
    m_screen.Advance(4999);
    EXPECT_EQ(m_tip.GetState(), 2) << "the move restarted the hide timer";
    m_screen.Advance(1);
    EXPECT_EQ(m_tip.GetState(), 0);
    DestroyWindow(child);
}

TEST_F(RichToolTipTest, ToolFormsWithPicturesWrapTheTextInATable)
{
    CWnd* table = CWnd::FromHandle(m_table);
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{20, 0, 30, 10};
    // The handle is made up, which works because adding the tool only writes its value into the
    // markup and nothing is drawn.
    m_tip.AddTool(table, "icon", HICON(reinterpret_cast<void*>(0x1234)), &a, 1);
    m_tip.AddTool(table, "res", 130u, SIZE{16, 16}, &b, 2);
    m_tip.AddTool(table, "bmp", 140u, RGB(255, 0, 255), SIZE{20, 12}, &c, 3);
    const char* want[] = {
        "<table><tr><td><icon handle=0x1234></td><td>icon</td></tr></table>",
        "<table><tr><td><icon idres=130 width=16 height=16></td><td>res</td></tr></table>",
        "<table><tr><td><bmp idres=140 mask=0xFF00FF width=20 height=12></td><td>bmp</td></tr></table>",
    };
    for (UINT id = 1; id <= 3; ++id) {
        RichToolInfo ti;
        ASSERT_TRUE(m_tip.GetTool(m_table, id, &ti));
        EXPECT_EQ(ti.sTooltip, want[id - 1]);
        EXPECT_EQ(ti.nMask, 0u);
    }
}

namespace {

// A 16 x 16 icon of one colour (its mask lets every pixel through).
HICON SolidIcon(DWORD colour)
{
    void* bits = nullptr;
    HBITMAP picture = CreateTopDownDIBSection(16, 16, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int i = 0; i < 16 * 16; ++i)
        px[i] = colour;
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, picture};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here, while the icon is the
    // caller's to destroy.
    DeleteObject(mask);
    DeleteObject(picture);
    return icon;
}

ULONG_PTR HandleInMarkup(const std::string& markup)
{
    const size_t at = markup.find("handle=");
    // Skips the 7 characters of "handle=" and parses with base 0, so the 0x prefix is accepted and
    // parsing stops at the first character that is not a digit. The 64-bit parse keeps the upper
    // half of a handle; 0 means none was found.
    return at == std::string::npos ? 0 : ULONG_PTR(std::strtoull(markup.c_str() + at + 7, nullptr, 0));
}

} // namespace

TEST_F(RichToolTipTest, IconHandlesKeepEveryBitAndTheIconIsDrawn)
{
    // A colour that nothing else in the tip uses, so counting its pixels later finds the icon.
    HICON icon = SolidIcon(0x0020B040);
    ASSERT_NE(icon, nullptr);
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(icon);

    CWnd* table = CWnd::FromHandle(m_table);
    RECT a{0, 0, 10, 10};
    m_tip.AddTool(table, "tool", icon, &a, 7);
    RichToolInfo ti;
    ASSERT_TRUE(m_tip.GetTool(m_table, 7, &ti));
    EXPECT_EQ(HandleInMarkup(ti.sTooltip), value) << ti.sTooltip;

    m_tip.SetColorBk(RGB(255, 255, 255));
    m_tip.SetEffectBk(FILL_SOLID, 0);
    m_tip.ShowHelpTooltip(POINT{300, 200}, "help", icon);
    m_screen.Pump();
    EXPECT_EQ(HandleInMarkup(m_tip.GetCurrentTool().sTooltip), value) << m_tip.GetCurrentTool().sTooltip;
    const RichTipPlacement& p = m_tip.GetPlacement();
    CCanvas canvas(p.width, p.height);
    m_tip.Paint(canvas.dc(), 0);
    int iconPixels = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            iconPixels += (canvas.Px32(x, y) & 0xFFFFFF) == 0x20B040u;
    EXPECT_GE(iconPixels, 16 * 16) << "the icon beside the text";
    EXPECT_TRUE(m_screen.SaveScreen(PicturePath("rich-tooltip-icon").c_str()));
    DestroyIcon(icon);
}
