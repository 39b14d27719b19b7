/*
 * Exercises a light tooltip whose tools are whole windows or rectangles inside them, carrying a
 * text, a bitmap or both, or asking a notify window for the text. The mouse has to rest on a tool
 * for 1000 ms before the tip shows, and the tip goes after 6000 ms, on a click, or when the mouse
 * leaves every tool. Input takes two paths: moves made on the screen reach the tip through the
 * relay when pumped, while hand-made messages go straight to RelayEvent. The notify procedure is a
 * plain function, so the tests steer it through globals that SetUp resets.
 */
#include "uikit/tooltips/ToolTipObjWnd.h"

#include "tests/support/TestStrings.h"
#include "tests/uikit/tooltips/TooltipFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The text to hand out. While it is null the request falls through to DefWindowProc.
const char* g_answer = nullptr;
// When not zero, the capacity the receiver reports back in place of the one it was given.
int g_answerMax = 0;
int g_rectAsks = 0;

// The score window's part: it writes the text when asked, bounded by the record's capacity.
LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TOOLOBJ_GETTEXT && g_answer != nullptr) {
        auto* ti = reinterpret_cast<ToolObjInfo*>(lParam);
        // Copies at most nTextMax - 1 bytes, which leaves the last byte of the buffer untouched.
        std::strncpy(ti->szText, g_answer, size_t(ti->nTextMax) - 1);
        // The capacity is lowered after the text has been written, so the text can be longer than
        // the record now claims and the tip has to cut it itself.
        if (g_answerMax != 0)
            ti->nTextMax = g_answerMax;
        return 0;
    }
    if (message == TOOLOBJ_GETRECT) {
        ++g_rectAsks;
        reinterpret_cast<ToolObjInfo*>(lParam)->rcArea = RECT{0, 0, 10, 10};
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ToolTipObjWndTest : public TooltipFixture {
protected:
    void SetUp() override
    {
        TooltipFixture::SetUp();
        g_answer = nullptr;
        g_answerMax = 0;
        g_rectAsks = 0;
        // The seat touches the left edge of the screen and the score window starts at (400, 300),
        // which gives the placement test one tool near the edge and one far from it.
        m_seat = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 100, 200, 100, m_table, nullptr, nullptr,
                                nullptr);
        m_score = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 400, 300, 300, 200, m_table, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(m_tip.Create(m_table, HINSTANCE(nullptr)));
        TestRelay() = [this](MSG* msg) { m_tip.RelayEvent(msg); };
    }
    void TearDown() override
    {
        // Has to come first: the base class pumps messages after destroying the table, and none of
        // them may reach the tip by then.
        TestRelay() = nullptr;
        TooltipFixture::TearDown();
    }
    // Moves the mouse and waits out the whole show delay, so a tip for that point is up on return.
    // The pump delivers the move before the clock runs. Use a new point for each call, since a
    // move to the last one is ignored.
    void Rest(int x, int y)
    {
        m_screen.MoveMouse(x, y);
        m_screen.Pump();
        m_screen.Advance(1000);
    }
    RECT TipRect()
    {
        RECT r;
        GetWindowRect(m_tip.GetSafeHwnd(), &r);
        return r;
    }

    CToolTipObjWnd m_tip;
    HWND m_seat = nullptr;
    HWND m_score = nullptr;
};

} // namespace

TEST_F(ToolTipObjWndTest, ShowsAfterTheDelayIgnoresTheSamePointAndHidesAfterSixSeconds)
{
    m_tip.AddTool(m_score, "东风 庄家");
    m_screen.MoveMouse(500, 400);
    m_screen.Pump();
    m_screen.Advance(999);
    EXPECT_FALSE(m_tip.IsShown());
    m_screen.Advance(1);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_STREQ(m_tip.GetShownTip().szText, "东风 庄家");

    // A move to the same point changes nothing.
    MSG same{m_score, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100), 0, POINT{500, 400}};
    m_tip.RelayEvent(&same);
    EXPECT_TRUE(m_tip.IsShown());

    m_screen.Advance(5999);
    EXPECT_TRUE(m_tip.IsShown());
    m_screen.Advance(1);
    EXPECT_FALSE(m_tip.IsShown());
}

TEST_F(ToolTipObjWndTest, ClicksAndMovesOffEveryToolHideTheTip)
{
    m_tip.AddTool(m_score, "score");
    Rest(500, 400);
    ASSERT_TRUE(m_tip.IsShown());
    MSG click{m_score, WM_RBUTTONDOWN, 0, 0, 0, POINT{500, 400}};
    m_tip.RelayEvent(&click);
    EXPECT_FALSE(m_tip.IsShown());

    Rest(510, 410);
    ASSERT_TRUE(m_tip.IsShown());
    m_screen.MoveMouse(300, 50);  // over the table, which has no tool
    m_screen.Pump();
    EXPECT_FALSE(m_tip.IsShown());
}

TEST_F(ToolTipObjWndTest, RectangleToolWinsOverTheWholeWindowAndTheLastWholeWindowToolWins)
{
    m_tip.AddTool(m_score, "first");
    m_tip.AddTool(m_score, "whole");
    EXPECT_TRUE(m_tip.AddToolRect(m_score, 7, RECT{0, 0, 50, 50}, "corner"));
    // The second whole-window tool replaced the first, so with the rectangle there are two and not
    // three.
    EXPECT_EQ(m_tip.ToolCount(), 2u);
    // This is (10, 10) inside the score window and so within the 50 x 50 corner; (600, 450) is
    // (200, 150) there and falls back to the whole window.
    const ToolObjInfo* hit = m_tip.FindTool(POINT{410, 310});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->nId, 7);
    EXPECT_STREQ(hit->szText, "corner");
    hit = m_tip.FindTool(POINT{600, 450});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->nId, TOOLOBJ_WHOLE_WINDOW);
    EXPECT_STREQ(hit->szText, "whole");
    EXPECT_EQ(m_tip.FindTool(POINT{300, 50}), nullptr);

    // Ids outside 0..65535 add nothing.
    EXPECT_FALSE(m_tip.AddToolRect(m_score, 0x10000, RECT{0, 0, 5, 5}, "no"));
    EXPECT_FALSE(m_tip.AddToolRect(m_score, -2, RECT{0, 0, 5, 5}, "no"));
    EXPECT_TRUE(m_tip.AddToolRect(m_score, 0xFFFF, RECT{60, 60, 70, 70}, "last id"));
    EXPECT_EQ(m_tip.ToolCount(), 3u);
}

TEST_F(ToolTipObjWndTest, NearTheLeftEdgeTheTipGoesRightWithItsTailAtTheLeftEnd)
{
    m_tip.AddTool(m_seat, "南家");
    Rest(5, 150);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_FALSE(m_tip.IsLeftOfPoint());
    EXPECT_TRUE(m_tip.IsAbovePoint());
    const POINT* tail = m_tip.GetTail();
    EXPECT_EQ(tail[0].x, 12);
    EXPECT_EQ(tail[2].x, 24);
    RECT r = TipRect();
    // The tail's tip is 12 from the left end, so a point at 5 puts the window at -7, partly off
    // the screen.
    EXPECT_EQ(r.left, 5 - 12);
    // Above the point: the tail's tip is at the point.
    EXPECT_EQ(r.top + tail[0].y, 150);

    // Far from the left edge the tip goes left of the point, its tail at the right end.
    m_tip.AddTool(m_score, "score");
    Rest(650, 450);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_TRUE(m_tip.IsLeftOfPoint());
    r = TipRect();
    EXPECT_EQ(r.left + m_tip.GetTail()[0].x, 650);
}

TEST_F(ToolTipObjWndTest, TextAskedOfTheNotifyWindowIsMeasuredAndStaysInsideItsBuffer)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.lpszClassName = "ScoreNotify";
    RegisterClass(&wc);
    HWND notify = CreateWindowEx(0, "ScoreNotify", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_tip.AddToolRect(m_score, 3, RECT{0, 0, 100, 100}, "", notify));
    g_answer = "第一局 东家 +24";
    Rest(450, 350);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_STREQ(m_tip.GetShownTip().szText, g_answer);
    HDC dc = GetDC(m_tip.GetSafeHwnd());
    RECT measured{0, 0, 0, 0};
    // Measured with the tip's own device context, so the expected size follows whatever font is in
    // use. The window adds 24 to the width and 30 to the height.
    DrawText(dc, g_answer, -1, &measured, DT_CALCRECT);
    ReleaseDC(m_tip.GetSafeHwnd(), dc);
    RECT r = TipRect();
    EXPECT_EQ(r.right - r.left, measured.right + 24);
    EXPECT_EQ(r.bottom - r.top, measured.bottom + 30);

    // A receiver that shrinks the capacity has its text cut there, on a character boundary.
    g_answerMax = 6;
    // A different point inside the same rectangle, so the tip shows anew and asks for the text
    // again. With a capacity of 6 only the first two characters are left.
    Rest(460, 360);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_STREQ(m_tip.GetShownTip().szText, "第一");
    DestroyWindow(notify);
}

TEST_F(ToolTipObjWndTest, RemovalMatchesDescendantsForWholeWindowKeys)
{
    HWND inner = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, m_score, nullptr, nullptr,
                                nullptr);
    m_tip.AddTool(inner, "inner");
    m_tip.AddTool(m_seat, "seat");
    m_tip.AddToolRect(m_score, 4, RECT{0, 0, 5, 5}, "rect");
    // A stop window between the tool and the key ends the walk without a match.
    EXPECT_EQ(m_tip.RemoveTool(m_table, TOOLOBJ_WHOLE_WINDOW, m_score), 1);  // only the seat's tool
    EXPECT_EQ(m_tip.RemoveTool(m_score, 5), 0);
    EXPECT_EQ(m_tip.RemoveTool(m_score, 4), 1);
    // The inner window is a child of the score window, so the whole-window key takes its tool too.
    EXPECT_EQ(m_tip.RemoveTool(m_score, TOOLOBJ_WHOLE_WINDOW), 1);
    EXPECT_EQ(m_tip.ToolCount(), 0u);
}

TEST_F(ToolTipObjWndTest, ScreenshotOfALightTooltip)
{
    m_tip.AddTool(m_score, "本局得分：+24\n连庄 2 次");
    Rest(520, 420);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_TRUE(m_screen.SaveScreen(PicturePath("light-tooltip").c_str()));
}

TEST_F(ToolTipObjWndTest, StringAndBitmapFormsOfTheRectangleTool)
{
    CTestStrings strings({{900, "第三局 东风"}});
    EXPECT_TRUE(m_tip.AddToolRect(m_score, 5, RECT{0, 0, 40, 40}, 900u));
    // A missing string does not fail the call: the tool is added and has no text.
    EXPECT_TRUE(m_tip.AddToolRect(m_score, 6, RECT{40, 0, 80, 40}, 901u));  // no such string
    EXPECT_FALSE(m_tip.AddToolRect(m_score, 0x10000, RECT{0, 0, 5, 5}, 900u));
    const ToolObjInfo* hit = m_tip.FindTool(POINT{410, 310});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->nId, 5);
    EXPECT_EQ(hit->nTextKind, 1u);
    EXPECT_STREQ(hit->szText, "第三局 东风");
    hit = m_tip.FindTool(POINT{450, 310});
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->szText, "");

    // A bitmap left of the text: the body is as wide as both and as high as the taller.
    void* bits = nullptr;
    HBITMAP image = CreateTopDownDIBSection(20, 30, 32, &bits);
    ASSERT_NE(image, nullptr);
    // The same window and id as the string tool above, so it is replaced and the count stays at 2.
    ASSERT_TRUE(m_tip.AddToolRect(m_score, 5, RECT{0, 0, 40, 40}, image, 3, "AB"));
    EXPECT_EQ(m_tip.ToolCount(), 2u);
    Rest(410, 310);
    ASSERT_TRUE(m_tip.IsShown());
    EXPECT_EQ(m_tip.GetShownTip().hImage, image);
    HDC dc = GetDC(m_tip.GetSafeHwnd());
    SIZE text{};
    GetTextExtentPoint32(dc, "AB", 2, &text);
    ReleaseDC(m_tip.GetSafeHwnd(), dc);
    RECT r = TipRect();
    EXPECT_EQ(r.right - r.left, 20 + text.cx + 24);
    EXPECT_EQ(r.bottom - r.top, std::max<LONG>(30, text.cy) + 20 + 10);
    // The whole-window form keeps the image without text.
    m_tip.AddTool(m_seat, image, 0);
    hit = m_tip.FindTool(POINT{100, 150});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->nTextKind, 0u);
    EXPECT_EQ(hit->nImageKind, 1u);
    // Hides the tip before the test deletes the bitmap it was showing.
    MSG click{m_score, WM_LBUTTONDOWN, 0, 0, 0, POINT{410, 310}};
    m_tip.RelayEvent(&click);
    EXPECT_FALSE(m_tip.IsShown());
    DeleteObject(image);
}
