// The moving-text engine: markup and plain-text reading, layout and wrap-around of a moving row,
// colours by cell state, and the clock on the owner's timer.

#include "odctrl/controls/ODTextMover.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TextMoverTest, MarkupRowsCellsAndAttributes)
{
    CODTextMover mover;
    mover.SetMarkup("<TR Align = CENTER MovingPos=-1.5 Pos=3><TD TextColor=255,0,0>红</TD>"
                    "<TD Pos=8 href=https://example.org ToolTip=\"tip\">链接</TD></TR>"
                    "<TR MovingPos=2><TD TextColor=1,2 FocusColor=0,0,255>x</TD></TR>ignored");
    ASSERT_EQ(mover.GetRowCount(), 2);
    ODTextRowInfo row;
    ASSERT_TRUE(mover.GetRowInfo(0, row));
    EXPECT_EQ(row.align, 1);
    EXPECT_FLOAT_EQ(row.movingPos, -1.5f);
    // A name is found at its first occurrence, also inside a longer name: "Pos" first turns up in
    // "MovingPos=-1.5", so the row's Pos is -1 and the later "Pos=3" is never read.
    EXPECT_EQ(row.pos, -1);
    ASSERT_TRUE(mover.GetRowInfo(1, row));
    EXPECT_EQ(row.pos, 2) << "MovingPos alone gives the row its Pos as well";
    EXPECT_FLOAT_EQ(row.movingPos, 2.0f);
    ODTextCell cell;
    ASSERT_TRUE(mover.GetCell(0, 0, cell));
    EXPECT_EQ(cell.text, "红");
    EXPECT_EQ(cell.textColor, RGB(255, 0, 0));
    EXPECT_EQ(cell.state, CODTextMover::CELL_PLAIN);
    ASSERT_TRUE(mover.GetCell(0, 1, cell));
    EXPECT_EQ(cell.pos, 8);
    EXPECT_EQ(cell.href, "https://example.org");
    EXPECT_EQ(cell.tooltip, "\"tip\"");  // values are taken literally
    EXPECT_EQ(cell.state, CODTextMover::CELL_LINK);
    ASSERT_TRUE(mover.GetCell(1, 0, cell));
    EXPECT_EQ(cell.textColor, COLORREF(-1));  // two numbers are no colour
    EXPECT_EQ(cell.focusColor, RGB(0, 0, 255));
    EXPECT_FALSE(mover.GetCell(2, 0, cell));
    EXPECT_FALSE(mover.GetCell(0, 2, cell));
}

TEST(TextMoverTest, MalformedMarkupStopsReadingWithoutFailing)
{
    CODTextMover mover;
    mover.SetMarkup("<TR><TD>a</TD></TR><TR><TD>b</TD>");
    EXPECT_EQ(mover.GetRowCount(), 1);
    mover.SetMarkup("<TR><TD>a</TD><TD>b</TR>");
    ASSERT_EQ(mover.GetRowCount(), 1);
    EXPECT_EQ(mover.GetCellCount(0), 1);
}

TEST(TextMoverTest, PlainTextSplitsLinesAtEveryLineBreakForm)
{
    CODTextMover mover;
    mover.SetMarkup("一\r\n二\n\r三\\n四\r\r五");
    std::string text;
    mover.GetText(text);
    EXPECT_EQ(text, "一\n二\n三\n四\n \n五");
    mover.SetText("a\n\nb\n");
    mover.GetText(text);
    EXPECT_EQ(text, "a\n \nb\n");  // an empty last line stays empty
}

TEST(TextMoverTest, MovingRowWrapsAtItsDistanceAndDrawsASecondCopy)
{
    CCanvas canvas(100, 20, RGB(255, 255, 255));
    CODTextMover mover;
    mover.SetMarkup("<TR MovingPos=1 MaxOffset=20><TD>ab</TD></TR>");
    const SIZE extent = mover.GetExtent(canvas.Cdc());
    ASSERT_GT(extent.cx, 0);
    ASSERT_LT(extent.cx, 100);
    const RECT r{0, 0, 100, 20};
    const int wrap = 20 + 100;  // MaxOffset + the wider of rectangle and row
    for (int i = 0; i < wrap; ++i)
        mover.Step();
    mover.Draw(canvas.Cdc(), &r);
    EXPECT_FLOAT_EQ(mover.GetRowOffset(0), float(wrap));
    mover.Step();
    mover.Draw(canvas.Cdc(), &r);
    EXPECT_FLOAT_EQ(mover.GetRowOffset(0), 0.0f);  // past the distance: back to the start
    // At offset 110 the row stands mostly outside; its copy 120 pixels behind shows at -10.
    mover.ResetOffsets();
    for (int i = 0; i < 110; ++i)
        mover.Step();
    canvas.Fill(r, RGB(255, 255, 255));
    mover.Draw(canvas.Cdc(), &r);
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < extent.cx - 10; ++x)
            dark += canvas.At(x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(dark, 0);
}

// Gaps and distances near the integer limit, from the markup or from a caller's cells, leave
// the layout and the drawing whole instead of overflowing their sums.
TEST(TextMoverTest, NumbersNearTheIntegerLimitAreHeldToAScreensReach)
{
    CCanvas canvas(100, 40, RGB(255, 255, 255));
    CODTextMover mover;
    mover.SetMarkup("<TR Pos=2147483647 MaxOffset=2147483647 MovingPos=3><TD Pos=2147483647>a</TD>"
                    "<TD Pos=99999999999>b</TD></TR>"
                    "<TR Pos=-2147483648 MovingPos=-2><TD Pos=-99999999999 TextColor=99999999999,0,-1>c</TD></TR>");
    ODTextRowInfo row;
    ASSERT_TRUE(mover.GetRowInfo(0, row));
    EXPECT_EQ(row.pos, 32767);
    EXPECT_EQ(row.maxOffset, 32767);
    ASSERT_TRUE(mover.GetRowInfo(1, row));
    EXPECT_EQ(row.pos, -32767);
    ODTextCell cell;
    ASSERT_TRUE(mover.GetCell(0, 1, cell));
    EXPECT_EQ(cell.pos, 32767);
    ASSERT_TRUE(mover.GetCell(1, 0, cell));
    EXPECT_EQ(cell.pos, -32767);
    SIZE extent = mover.GetExtent(canvas.Cdc());
    EXPECT_GT(extent.cx, 2 * 32767);
    const RECT r{0, 0, 100, 40};
    for (int i = 0; i < 50; ++i) {
        mover.Step();
        mover.Draw(canvas.Cdc(), &r);
    }
    // A caller's own cells are summed without overflowing as well.
    const int row2 = mover.AddRow(0, 0, 1.0f, 0);
    mover.AddCell(row2, "d", "", "", INT_MAX);
    mover.AddCell(row2, "e", "", "", INT_MAX);
    extent = mover.GetExtent(canvas.Cdc());
    EXPECT_GT(extent.cx, 2 * 32767) << "the widest row is not wrapped below zero";
    for (int i = 0; i < 50; ++i) {
        mover.Step();
        mover.Draw(canvas.Cdc(), &r);
    }
}

TEST(TextMoverTest, ColoursFollowHotAndVisitedStates)
{
    CCanvas canvas(200, 20, RGB(255, 255, 255));
    CODTextMover mover;
    mover.SetColor(RGB(0, 0, 200), CODTextMover::COLOR_LINK);
    mover.SetColor(RGB(200, 0, 0), CODTextMover::COLOR_LINK_FOCUS);
    mover.SetColor(RGB(0, 150, 0), CODTextMover::COLOR_VISITED);
    EXPECT_EQ(mover.SetColor(0, 5), COLORREF(-1));
    mover.SetMarkup("<TR><TD href=http://a.example>WWWWWW</TD></TR>");
    const RECT r{0, 0, 200, 20};
    auto count = [&](COLORREF colour) {
        canvas.Fill(r, RGB(255, 255, 255));
        mover.Draw(canvas.Cdc(), &r);
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x)
                n += canvas.At(x, y) == colour ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(RGB(0, 0, 200)), 0);
    mover.TrackMouse(TRUE, POINT{5, 6});
    EXPECT_GT(count(RGB(200, 0, 0)), 0);
    std::string href;
    ASSERT_TRUE(mover.GetHotCellText(href, CODTextMover::HOT_HREF));
    EXPECT_EQ(href, "http://a.example");
    mover.MarkHotVisited();
    EXPECT_GT(count(RGB(0, 150, 0)), 0);
    mover.TrackMouse(FALSE, POINT{5, 6});
    EXPECT_FALSE(mover.GetHotCellText(href, CODTextMover::HOT_HREF));
}

TEST(TextMoverTest, ClockRunsOnTheOwnersTimerAndRefusesAZeroInterval)
{
    CManualClock clock;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CODTextMover mover;
    // Without an owner a worker of its own moves the text; it is joined when switched off.
    EXPECT_TRUE(mover.Run(TRUE));
    EXPECT_TRUE(mover.IsWorkerRunning());
    EXPECT_FALSE(mover.Run(FALSE));
    EXPECT_FALSE(mover.IsWorkerRunning());
    mover.Attach(&owner, 7, TRUE);
    EXPECT_EQ(mover.SetInterval(0), 0u);
    EXPECT_EQ(mover.GetInterval(), 25u);
    EXPECT_TRUE(mover.Run(TRUE));
    EXPECT_TRUE(mover.IsRunning());
    EXPECT_FALSE(mover.IsWorkerRunning()) << "the owner's timer drives it";
    EXPECT_FALSE(mover.Run(FALSE));
    EXPECT_FALSE(mover.IsRunning());
    owner.DestroyWindow();
}

}  // namespace
