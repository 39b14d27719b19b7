// The message ticker: a bubble's steps, rise and fade; the ring of waiting texts; bubbles started
// one after another as the previous rises clear; the timer that drives them; and a picture of two
// bubbles over their parent.

#include "client/windows/TickerStatic.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "tests/client/windows/WindowsFixture.h"

#include <string>

namespace {

// The ticker's parent: a felt-coloured window with a line of text that paints the bubbles last.
class CTickerParent : public CWnd {
public:
    // Not owned here; while it is null the window paints its felt and text without bubbles.
    CTickerStatic* m_pTicker = nullptr;

protected:
    // WM_ERASEBKGND and WM_PAINT are answered here, and other messages go on to CWnd. Claiming the
    // erase as done loses nothing, because the paint fills the whole client area itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it and its EndPaint, Windows would keep
        // sending WM_PAINT.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HBRUSH felt = ::CreateSolidBrush(RGB(0x1B, 0x5E, 0x20));
        ::FillRect(dc, &client, felt);
        ::DeleteObject(felt);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        ::TextOut(dc, 10, 10, "牌桌", 4);
        // The bubbles come after the felt and the text, so a half-transparent bubble blends with
        // what is already in the DC.
        if (m_pTicker)
            m_pTicker->DrawItems(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
};

class TickerTest : public CWindowsTest {
protected:
    void SetUp() override
    {
        CWindowsTest::SetUp();
        // Set before CreateEx, so a WM_PAINT sent while the visible window is being made already
        // finds the ticker.
        parent.m_pTicker = &ticker;
        // A popup without borders has a client area as large as the window. The 480 and 360 given
        // here are therefore the numbers the bubble tests work with: centre 240, start height 360
        // * 70 / 100.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "ticker", WS_POPUP | WS_VISIBLE, 100, 100, 480, 360,
                                    nullptr, nullptr));
        ASSERT_TRUE(ticker.Create("", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1000));
    }
    void TearDown() override
    {
        // The child window goes before its parent, while both C++ objects are still alive.
        ticker.DestroyWindow();
        parent.DestroyWindow();
        CWindowsTest::TearDown();
    }
    // Ticks until no bubble moves (or the limit).
    int RunToEnd(int limit = 2000)
    {
        int ticks = 0;
        // Tick is called directly, so no clock time has to pass. A stopped timer marks the end,
        // and the limit keeps a bubble that never finishes from hanging the test.
        while (ticker.IsTimerRunning() && ticks < limit) {
            ticker.Tick();
            ++ticks;
        }
        return ticks;
    }

    CTickerParent parent;
    CTickerStatic ticker;
};

} // namespace

TEST_F(TickerTest, BubbleRisesFromSeventyToTwentyPercentAndFadesOut)
{
    struct Case {
        int duration;
        // The count is duration / 100 + 1: 7000 gives 71 and 150 gives 2. Zero and negative
        // durations both give 31, the count that 3000 would give.
        int steps;
    } cases[] = {{7000, 71}, {0, 31}, {-5, 31}, {150, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        CTickerItem item;
        CTickerItem::Setup setup;
        setup.durationMs = c.duration;
        ASSERT_TRUE(item.Start(parent.GetSafeHwnd(), "[张三] 断线了...", setup));
        EXPECT_EQ(item.GetSteps(), c.steps);
        const RECT start = item.GetStartRect();
        EXPECT_EQ(start.top, 360 * 70 / 100);
        EXPECT_EQ((start.left + start.right) / 2, 240);
        // The rise is half of the parent's height, 180 pixels, shared out over the steps: about
        // 2.54 pixels a step for 71 steps and 90 for two.
        EXPECT_DOUBLE_EQ(item.GetPixelsPerStep(), 360 * 50 * 0.01 / c.steps);
        EXPECT_EQ(item.GetAlpha(), 128);
        RECT invalid{};
        int moved = 0;
        // Step returns true once for each move and false on the call after the last one, which is
        // how the loop ends. The same rectangle is passed in throughout.
        while (item.Step(&invalid))
            ++moved;
        EXPECT_EQ(moved, c.steps);
        EXPECT_TRUE(item.IsIdle());
        // The last step lands on 20 % and is fully transparent.
        EXPECT_EQ(item.GetRect().top, start.top - int(c.steps * item.GetPixelsPerStep()));
        // One pixel of play, because the travelled distance is cut to a whole number: 179.99 would
        // become 179 and leave the top at 73 instead of 72.
        EXPECT_NEAR(item.GetRect().top, 360 * 20 / 100, 1);
        EXPECT_EQ(item.GetAlpha(), 0);
        // The rectangle still reaches down to the bottom edge of the start position, so the places
        // the bubble has left are repainted too.
        EXPECT_EQ(invalid.bottom, start.bottom);
    }
}

TEST_F(TickerTest, BubbleNeedsTextAndAWindow)
{
    CTickerItem item;
    EXPECT_FALSE(item.Start(parent.GetSafeHwnd(), "", {}));
    EXPECT_FALSE(item.Start(parent.GetSafeHwnd(), nullptr, {}));
    EXPECT_FALSE(item.Start(nullptr, "text", {}));
    // Three refused starts on the same item leave it idle, as if Start had not been called.
    EXPECT_TRUE(item.IsIdle());
}

TEST_F(TickerTest, RingHoldsTenWaitingTextsAndDropsTheNext)
{
    EXPECT_FALSE(ticker.AddMessage(nullptr));
    EXPECT_FALSE(ticker.AddMessage(""));
    // The first starts a bubble at once; ten more wait behind it.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(ticker.AddMessage(("第" + std::to_string(i) + "条").c_str())) << i;
    // Eleven texts were accepted and one of them left the ring to become a bubble, which leaves
    // ten.
    EXPECT_EQ(ticker.GetWaitingCount(), 10);
    EXPECT_FALSE(ticker.AddMessage("dropped"));
    EXPECT_TRUE(ticker.IsTimerRunning());
}

TEST_F(TickerTest, NextBubbleStartsOnceThePreviousRoseClear)
{
    ASSERT_TRUE(ticker.AddMessage("one"));
    ASSERT_TRUE(ticker.AddMessage("two"));
    const CTickerItem& first = ticker.GetItem(0);
    const CTickerItem& second = ticker.GetItem(1);
    ASSERT_FALSE(first.IsIdle());
    ASSERT_TRUE(second.IsIdle());
    const int h = first.GetStartRect().bottom - first.GetStartRect().top;
    // The first bubble must rise by its own height plus a gap of about a fifth. With a height of
    // 20 that is 20 + 25 / 5 = 25, so it has to be more than 25 pixels up.
    const int clear = h + (h + 5) / 5;
    int ticks = 0;
    while (second.IsIdle() && ticks < 100) {
        // Read before the tick, because one tick may both move the first bubble and start the
        // second; a later reading would include that extra move.
        const int risenBefore = first.GetStartRect().top - first.GetRect().top;
        ticker.Tick();
        ++ticks;
        if (second.IsIdle())
            continue;
        // It started on the tick after the first had risen past the gap.
        EXPECT_GT(risenBefore, clear);
    }
    // The loop also ends after 100 ticks, and this tells a real start from running out of ticks.
    ASSERT_FALSE(second.IsIdle());
    EXPECT_EQ(std::string(second.GetText()), "two");
    EXPECT_EQ(ticker.GetWaitingCount(), 0);
    RunToEnd();
    EXPECT_FALSE(ticker.IsTimerRunning());
    EXPECT_TRUE(first.IsIdle());
    EXPECT_TRUE(second.IsIdle());
}

TEST_F(TickerTest, TimerOfOneHundredMillisecondsMovesTheBubbles)
{
    ASSERT_TRUE(ticker.AddMessage("[李四] 断线后回来了"));
    const CTickerItem& item = ticker.GetItem(0);
    for (int i = 1; i <= 3; ++i) {
        // Here the moves come through the message queue: the test clock moves on by one period and
        // the pump delivers the timer, without a direct call to Tick.
        clock.Advance(100);
        PumpPending();
        EXPECT_EQ(item.GetStep(), i);
    }
}

TEST_F(TickerTest, ConnectionLinkForwardsToTheTicker)
{
    CTickerLink link(&ticker);
    IKQTicker& asSeen = link;
    asSeen.AddMessage("[王五] 托管退出了游戏");
    EXPECT_FALSE(ticker.GetItem(0).IsIdle());
    // This ticker never gets a window. A text sent to it through the link is not kept for later,
    // so the waiting count stays 0.
    CTickerStatic unmade;
    CTickerLink idle(&unmade);
    idle.AddMessage("nothing");
    EXPECT_EQ(unmade.GetWaitingCount(), 0);
}

TEST_F(TickerTest, PictureOfTwoBubbles)
{
    ticker.SetDuration(4000);
    ASSERT_TRUE(ticker.AddMessage("[张三] 断线了..."));
    ASSERT_TRUE(ticker.AddMessage("[李四] 断线后回来了"));
    while (ticker.GetItem(1).IsIdle())
        ticker.Tick();
    // A few more ticks take the second bubble off its start position before the picture is made.
    for (int i = 0; i < 4; ++i)
        ticker.Tick();
    // The parent draws the bubbles in its WM_PAINT, so it is invalidated and painted at once;
    // otherwise the picture could show an earlier state.
    parent.Invalidate(TRUE);
    parent.UpdateWindow();
    ASSERT_TRUE(SaveWindowPng(parent.GetSafeHwnd(), PicturePath("ticker_two_bubbles.png").c_str()));
    // The upper bubble is fainter than the lower one.
    EXPECT_LT(ticker.GetItem(0).GetAlpha(), ticker.GetItem(1).GetAlpha());
    EXPECT_LT(ticker.GetItem(0).GetRect().top, ticker.GetItem(1).GetRect().top);
}
