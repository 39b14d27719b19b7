// The moving text: reading markup and plain text, layout and wrap-around, motion on the owner's
// timer (manual clock), caption mode, hover and visited links, and a worker that moves while the
// UI thread replaces the text.

#include "odctrl/controls/ODTextMover.h"

#include "host/afx/Wnd.h"
#include "host/gdi/text.h"
#include "host/user/screen.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

struct CellCase {
    const char* markup;
    int rows;
    int rowPos;
    float moving;
    int align;
    int cells;
    int cellPos;
    COLORREF color;
    const char* href;
    const char* text;
};

TEST(TextMoverMarkupTest, ReadsRowAndCellAttributes)
{
    const CellCase cases[] = {
        // A name is found at its first occurrence, also inside a longer one: "Pos" in "MovingPos".
        {"<TR Align = CENTER MovingPos = -1.5><TD TextColor = 255,0,0>red</TD><TD Pos = 8 href = http://a.b>go</TD></TR>",
         1, -1, -1.5f, 1, 2, 0, RGB(255, 0, 0), "", "red"},
        {"<TR MovingPos = 2><TD>a</TD></TR>", 1, 2, 2.0f, 0, 1, 0, COLORREF(-1), "", "a"},
        {"<TR Pos = 5 MovingPos = 2><TD>a</TD></TR>", 1, 5, 2.0f, 0, 1, 0, COLORREF(-1), "", "a"},
        {"<TR Pos=4 Align=right><TD Pos=3 TextColor = 1,2>b</TD></TR>", 1, 4, 0.0f, 2, 1, 3, COLORREF(-1), "", "b"},
        {"<TR Align = middle><TD href = \"x\">c</TD></TR>", 1, 0, 0.0f, 0, 1, 0, COLORREF(-1), "\"x\"", "c"},
        // A name not followed by "=" has no value; text outside the tags is ignored.
        {"junk<TR Pos 5><TD>d</TD>more</TR>tail", 1, 0, 0.0f, 0, 1, 0, COLORREF(-1), "", "d"},
        // A cell without its end tag ends the row's cells; a row without one ends the reading.
        {"<TR><TD>e</TD><TD>open</TR><TR><TD>f</TD></TR>", 2, 0, 0.0f, 0, 1, 0, COLORREF(-1), "", "e"},
        {"<TR><TD>g</TD><TR><TD>h</TD></TR>", 1, 0, 0.0f, 0, 2, 0, COLORREF(-1), "", "g"},
    };
    for (const CellCase& c : cases) {
        CODTextMover mover;
        mover.SetMarkup(c.markup);
        ASSERT_EQ(mover.GetRowCount(), c.rows) << c.markup;
        ODTextRowInfo info;
        ASSERT_TRUE(mover.GetRowInfo(0, &info));
        EXPECT_EQ(info.pos, c.rowPos) << c.markup;
        EXPECT_FLOAT_EQ(info.movingPos, c.moving) << c.markup;
        EXPECT_EQ(info.align, c.align) << c.markup;
        ASSERT_EQ(mover.GetCellCount(0), c.cells) << c.markup;
        ODTextCell cell;
        ASSERT_TRUE(mover.GetCell(0, 0, &cell));
        EXPECT_EQ(cell.text, c.text) << c.markup;
        EXPECT_EQ(cell.pos, c.cellPos) << c.markup;
        EXPECT_EQ(cell.textColor, c.color) << c.markup;
        EXPECT_EQ(cell.href, c.href) << c.markup;
        EXPECT_EQ(cell.state, cell.href.empty() ? UINT(CODTextMover::STATE_PLAIN) : UINT(CODTextMover::STATE_LINK));
    }
}

TEST(TextMoverMarkupTest, PlainTextSplitsLinesAndFindsAddresses)
{
    CODTextMover mover;
    mover.SetMarkup("see www.a.com,b now\r\n\n\rHTTP://x.cn)y\\nlast httpx");
    ASSERT_EQ(mover.GetRowCount(), 4);
    ASSERT_EQ(mover.GetCellCount(0), 3);
    ODTextCell cell;
    mover.GetCell(0, 1, &cell);
    EXPECT_EQ(cell.text, "www.a.com");
    EXPECT_EQ(cell.href, "www.a.com");
    EXPECT_EQ(cell.state, UINT(CODTextMover::STATE_LINK));
    mover.GetCell(0, 2, &cell);
    EXPECT_EQ(cell.text, ",b now");
    // "\r\n" is one break, "\n\r" another: an empty line between them is one blank cell.
    ASSERT_EQ(mover.GetCellCount(1), 1);
    mover.GetCell(1, 0, &cell);
    EXPECT_EQ(cell.text, " ");
    mover.GetCell(2, 0, &cell);
    EXPECT_EQ(cell.href, "HTTP://x.cn");
    mover.GetCell(3, 1, &cell);
    EXPECT_EQ(cell.href, "httpx");
}

TEST(TextMoverMarkupTest, SetTextMakesOnePlainRowPerLineAndMarkupRoundTrips)
{
    CODTextMover mover;
    mover.SetLineSpacing(3);
    mover.SetText("one\n\ntwo\n");
    ASSERT_EQ(mover.GetRowCount(), 4);
    EXPECT_EQ(mover.GetText(), "one\n \ntwo\n");
    ODTextRowInfo info;
    mover.GetRowInfo(1, &info);
    EXPECT_EQ(info.pos, 3);

    const std::string source =
        "<TR Pos = 2 MovingPos = -1.5 Align = RIGHT><TD TextColor = 1,2,3 >a</TD><TD Pos = 8 href = http://b.c "
        "ToolTip = tip VisitedColor = 9,8,7 >b</TD></TR><TR Align = LEFT><TD>c</TD></TR>";
    mover.SetMarkup(source);
    const std::string written = mover.GetMarkup();
    CODTextMover again;
    again.SetMarkup(written);
    EXPECT_EQ(again.GetMarkup(), written);
    EXPECT_EQ(again.GetText(), "ab\nc");
    ODTextCell cell;
    again.GetCell(0, 1, &cell);
    EXPECT_EQ(cell.tooltip, "tip");
    EXPECT_EQ(cell.visitedColor, RGB(9, 8, 7));
}

// What GetMarkup writes, name by name; a row or cell whose later values hold the letters "Pos"
// has its own Pos written first, so that the text reads back the same.
TEST(TextMoverMarkupTest, GetMarkupWritesEachValueAndReadsBackTheSame)
{
    CODTextMover mover;
    const int row = mover.AddRow(0, CODTextMover::ALIGN_CENTER, -1.5f, 7);
    mover.AddCell(row, "a", "", "", 0, RGB(1, 2, 3));
    mover.AddCell(row, "b", "http://x.y/?Pos=9", "tip", 4, COLORREF(-1), RGB(4, 5, 6), RGB(7, 8, 9));
    const int plain = mover.AddRow(3, CODTextMover::ALIGN_LEFT, 0.0f, 0);
    mover.AddCell(plain, "c");
    mover.AddCell(plain, "d", "http://q.r/?Pos=2");
    const std::string written = mover.GetMarkup();
    EXPECT_EQ(written,
              "<TR Pos = 0 MovingPos = -1.500000 Align = CENTER><TD TextColor = 1,2,3 >a</TD>"
              "<TD Pos = 4 href = http://x.y/?Pos=9 ToolTip = tip FocusColor = 4,5,6 VisitedColor = 7,8,9 >b</TD></TR>"
              "<TR Pos = 3 Align = LEFT><TD >c</TD><TD Pos = 0 href = http://q.r/?Pos=2 >d</TD></TR>");
    CODTextMover again;
    again.SetMarkup(written);
    ASSERT_EQ(again.GetRowCount(), 2);
    ODTextRowInfo info;
    again.GetRowInfo(0, &info);
    EXPECT_EQ(info.pos, 0);
    EXPECT_FLOAT_EQ(info.movingPos, -1.5f);
    EXPECT_EQ(info.maxOffset, 0) << "MaxOffset is not written";
    ODTextCell cell;
    again.GetCell(1, 1, &cell);
    EXPECT_EQ(cell.pos, 0);
    EXPECT_EQ(cell.href, "http://q.r/?Pos=2");
    again.GetCell(0, 1, &cell);
    EXPECT_EQ(cell.pos, 4);
    EXPECT_EQ(cell.visitedColor, RGB(7, 8, 9));
    EXPECT_EQ(again.GetMarkup(), written);
}

TEST(TextMoverSettingsTest, RefusesBadValues)
{
    CODTextMover mover;
    EXPECT_EQ(mover.SetInterval(0), 0u);
    EXPECT_EQ(mover.GetInterval(), 25u);
    EXPECT_EQ(mover.SetInterval(40), 25u);
    EXPECT_EQ(mover.SetColor(RGB(1, 1, 1), 5), COLORREF(-1));
    EXPECT_EQ(mover.SetColor(RGB(1, 1, 1), CODTextMover::COLOR_LINK), COLORREF(0xFF0000));
    mover.ApplySkin();
    EXPECT_EQ(mover.GetColor(CODTextMover::COLOR_LINK), RGB(1, 1, 1)) << "a colour set in code survives the skin";
    mover.AddCell(3, "nowhere");
    EXPECT_EQ(mover.GetRowCount(), 0);
    EXPECT_FALSE(mover.GetCell(0, 0, nullptr));
}

// A window that shows a mover and lets it tick on its timer, as an owner does.
class CMoverHost : public CWnd {
public:
    CODTextMover mover;
    RECT area{0, 0, 100, 40};
    int ncPaints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 77) {
            mover.Step();
            return 0;
        }
        if (message == WM_NCPAINT)
            ++ncPaints;
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            mover.Draw(dc, &area);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TextMoverClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 40, nullptr,
                                    nullptr));
        m_host.mover.Attach(&m_host, 77, TRUE);
    }
    void TearDown() override
    {
        m_host.mover.Run(FALSE);
        m_host.DestroyWindow();
    }
    void Pump()
    {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.Advance(25);
            Pump();
        }
    }
    // A cell whose row is exactly width pixels wide.
    void OneRow(int width, float moving, int maxOffset)
    {
        SIZE size{};
        HDC dc = ::GetDC(m_host.GetSafeHwnd());
        LOGFONTA font = m_host.mover.GetFont();
        HFONT f = ::CreateFontIndirect(&font);
        HGDIOBJ old = ::SelectObject(dc, f);
        ::GetTextExtentPoint32(dc, "M", 1, &size);
        ::SelectObject(dc, old);
        ::DeleteObject(f);
        ::ReleaseDC(m_host.GetSafeHwnd(), dc);
        const int row = m_host.mover.AddRow(0, 0, moving, maxOffset);
        m_host.mover.AddCell(row, "M", "", "", width - int(size.cx), RGB(200, 0, 0));
    }

    CManualClock m_clock;
    CMoverHost m_host;
};

TEST_F(TextMoverClockTest, RowWrapsAtItsDistanceWithASecondCopyBehind)
{
    OneRow(60, 1.0f, 20);
    ASSERT_TRUE(m_host.mover.Run(TRUE));
    EXPECT_FALSE(m_host.mover.IsWorkerRunning()) << "an owner window drives it with its timer";
    Pump();
    Ticks(10);
    EXPECT_FLOAT_EQ(m_host.mover.GetRowOffset(0), 10.0f);
    EXPECT_EQ(m_host.mover.GetExtent().cx, 60);
    // The wrap distance is max(100, 60) + 20 = 120: the offset starts again once it passes it.
    Ticks(110);
    EXPECT_FLOAT_EQ(m_host.mover.GetRowOffset(0), 120.0f);
    Ticks(1);
    EXPECT_FLOAT_EQ(m_host.mover.GetRowOffset(0), 0.0f) << "121 is past the wrap and drew at 0";
    // At offset 100 the row's "M" sits at x 100 + 60 - M: off the 100-pixel area; its copy 120
    // pixels behind starts at -20 and shows the tail.
    Ticks(100);
    CCanvas canvas(100, 40, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    bool red = false;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 40; ++y)
            red = red || canvas.At(x, y) == RGB(200, 0, 0);
    EXPECT_TRUE(red) << "the copy behind is on screen";
    m_host.mover.Run(FALSE);
    Ticks(5);
    EXPECT_FLOAT_EQ(m_host.mover.GetRowOffset(0), 100.0f) << "stopped";
}

TEST_F(TextMoverClockTest, BlockMovesVerticallyAndIntervalRestartsTheClock)
{
    m_host.mover.SetText("up\nand away");
    m_host.mover.SetSpeed(-2.0f);
    ASSERT_TRUE(m_host.mover.Run(TRUE));
    Ticks(3);
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), -6.0f);
    EXPECT_EQ(m_host.mover.SetInterval(100), 25u);
    Ticks(3);  // 75 ms: not yet
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), -6.0f);
    Ticks(1);
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), -8.0f);
    EXPECT_TRUE(m_host.mover.IsRunning());
    m_host.mover.ResetOffsets();
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), 0.0f);
    CCanvas canvas(100, 40, RGB(255, 255, 255));
    m_host.mover.SetSpeed(0.0f);
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    canvas.Save("text-mover-two-rows");
}

// The block slides up and wraps: the wrap distance is MaxOffset + max(area height, block height);
// past it the offset starts again, and a copy follows the block at that distance.
TEST_F(TextMoverClockTest, BlockWrapsAtItsDistanceWithACopyBelow)
{
    OneRow(30, 0.0f, 0);  // one row of the font's height, h
    m_host.mover.SetMaxOffset(10);
    m_host.mover.SetSpeed(-5.0f);
    Pump();  // a first paint measures
    const int h = m_host.mover.GetExtent().cy;
    ASSERT_GT(h, 0);
    ASSERT_LT(h, 40);
    const int wrap = 10 + 40;  // max(40, h) + MaxOffset
    ASSERT_TRUE(m_host.mover.Run(TRUE));
    Ticks(10);
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), -float(wrap));
    // At -50 the block stands wholly above the area; its copy 50 pixels below starts at the top.
    CCanvas canvas(100, 40, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    auto redRows = [&canvas]() {
        int top = -1, bottom = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                if (canvas.At(x, y) == RGB(200, 0, 0)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return std::pair<int, int>{top, bottom};
    };
    auto rows = redRows();
    EXPECT_GE(rows.first, 0) << "the copy shows";
    EXPECT_LT(rows.second, h);
    Ticks(1);  // -55 is past the distance: the next draw starts again at 0
    canvas.Fill(m_host.area, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    EXPECT_FLOAT_EQ(m_host.mover.GetBlockOffset(), 0.0f);
    rows = redRows();
    EXPECT_GE(rows.first, 0);
    EXPECT_LT(rows.second, h);
    // Half way: the block's tail at the top and the copy's head at the bottom.
    Ticks(4);  // -20
    canvas.Fill(m_host.area, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    rows = redRows();
    EXPECT_GE(rows.second, 30 - 1) << "the copy enters from below at 50 - 20";
}

TEST_F(TextMoverClockTest, CaptionModeRepaintsTheFrameOnly)
{
    m_host.mover.Attach(&m_host, 77, FALSE);
    OneRow(40, 2.0f, 0);
    Pump();
    ::ValidateRect(m_host.GetSafeHwnd(), nullptr);
    const int before = m_host.ncPaints;
    ASSERT_TRUE(m_host.mover.Run(TRUE));
    Ticks(2);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(m_host.GetSafeHwnd(), &update, FALSE));
    EXPECT_GE(m_host.ncPaints, before + 2);
}

TEST_F(TextMoverClockTest, ClientModeTickInvalidatesOnlyTheRowsOldAndNewPlaces)
{
    OneRow(30, 5.0f, 0);
    m_host.mover.AddRow(20, 0, 0.0f, 0);
    Pump();  // a first paint measures
    ::ValidateRect(m_host.GetSafeHwnd(), nullptr);
    m_host.mover.Tick();
    // Tick updated the owner at once: ask again, without painting, where it would repaint.
    m_host.mover.Draw(static_cast<HDC>(nullptr), &m_host.area);
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(m_host.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.right, 35);
    EXPECT_EQ(update.top, 0);
    EXPECT_LT(update.bottom, 30);
}

TEST_F(TextMoverClockTest, HoverAndVisitedLinksTakeTheirColours)
{
    const COLORREF link = m_host.mover.GetColor(CODTextMover::COLOR_LINK);
    m_host.mover.SetColor(RGB(0, 160, 0), CODTextMover::COLOR_LINK_FOCUS);
    m_host.mover.SetColor(RGB(160, 0, 160), CODTextMover::COLOR_VISITED);
    m_host.mover.SetMarkup("<TR><TD>plain</TD><TD Pos = 4 href = http://x.y ToolTip = go>LINK</TD></TR>");
    CCanvas canvas(100, 40, RGB(255, 255, 255));
    auto has = [&canvas](COLORREF c) {
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 40; ++y)
                if (canvas.At(x, y) == c)
                    return true;
        return false;
    };
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    EXPECT_TRUE(has(link));
    std::string text;
    EXPECT_FALSE(m_host.mover.GetHotCellText(&text, 1)) << "not tracking";
    const int right = m_host.mover.GetExtent().cx;
    m_host.mover.TrackMouse(TRUE, POINT{right - 3, 6});
    canvas.Fill(m_host.area, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    EXPECT_TRUE(has(RGB(0, 160, 0)));
    ASSERT_TRUE(m_host.mover.GetHotCellText(&text, 1));
    EXPECT_EQ(text, "http://x.y");
    ASSERT_TRUE(m_host.mover.GetHotCellText(&text, 2));
    EXPECT_EQ(text, "go");
    m_host.mover.MarkHotVisited();
    m_host.mover.TrackMouse(TRUE, POINT{1, 30});
    canvas.Fill(m_host.area, RGB(255, 255, 255));
    m_host.mover.Draw(canvas.Cdc(), &m_host.area);
    EXPECT_TRUE(has(RGB(160, 0, 160)));
    EXPECT_FALSE(has(link));
    EXPECT_FALSE(m_host.mover.GetHotCellText(&text, 0));
}

// Without an owner a worker moves the text; the UI thread meanwhile replaces and draws it.
TEST(TextMoverWorkerTest, SetTextWhileTheWorkerMovesIsSafe)
{
    CManualClock clock;  // the worker's waits return at once: it ticks as fast as it can
    CODTextMover mover;
    mover.SetMarkup("<TR MovingPos = 3><TD>moving</TD></TR>");
    mover.SetSpeed(1.0f);
    ASSERT_TRUE(mover.Run(TRUE));
    EXPECT_TRUE(mover.IsWorkerRunning());
    CCanvas canvas(120, 40, RGB(255, 255, 255));
    const RECT area{0, 0, 120, 40};
    for (int i = 0; i < 300; ++i) {
        mover.SetText(i % 2 ? "a\nb\nc" : "one line");
        mover.AddRow(1, 1, float(i % 5), 2);
        mover.AddCell(mover.GetRowCount() - 1, "cell");
        mover.Draw(canvas.Cdc(), &area);
        if (i % 50 == 0)
            std::this_thread::yield();
    }
    EXPECT_TRUE(mover.Run(FALSE) == FALSE);
    EXPECT_FALSE(mover.IsWorkerRunning()) << "stopped and joined before Run returns";
    EXPECT_EQ(mover.GetRowCount(), 4);  // the last text had three lines, then one row more
}

// With an owner but its timer switched off, the worker asks the owner to repaint without waiting.
TEST_F(TextMoverClockTest, WorkerInvalidatesTheOwnerFromItsThread)
{
    OneRow(40, 1.0f, 0);
    m_host.mover.SetUseOwnerTimer(FALSE);
    Pump();
    ::ValidateRect(m_host.GetSafeHwnd(), nullptr);
    ASSERT_TRUE(m_host.mover.Run(TRUE));
    EXPECT_TRUE(m_host.mover.IsWorkerRunning());
    RECT update{};
    bool invalid = false;
    for (int i = 0; i < 100000 && !invalid; ++i) {
        invalid = ::GetUpdateRect(m_host.GetSafeHwnd(), &update, FALSE) != FALSE;
        std::this_thread::yield();
    }
    EXPECT_TRUE(invalid);
    m_host.mover.Run(FALSE);
    EXPECT_FALSE(m_host.mover.IsWorkerRunning());
}

}  // namespace
