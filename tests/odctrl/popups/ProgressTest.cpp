// The progress bar: range and position with 32-bit and equal bounds, its text, the snake, the
// block painter's guards, painting by mode and orientation, and the skin's keep flags.

#include "odctrl/popups/ODProgressCtrl.h"

#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Five clearly different colours are used so that one pixel read from the canvas tells which layer
// painted it last. A pixel still holding kCanvas was touched by nothing.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kBar = RGB(0, 200, 0);
constexpr COLORREF kBorder = RGB(90, 0, 90);
constexpr COLORREF kCanvas = RGB(200, 200, 200);

// Gives each test a visible parent window and a class skin at its defaults. The skin is static and
// shared by all bars, so it is reset on both sides of a test to keep values from leaking into or
// out of it.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODProgressCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODProgressCtrl::ResetClassSkin();
    }
    // Start and end colour are the same, which makes the gradient flat, so a pixel anywhere in the
    // bar compares equal to kBar. A failed ASSERT_TRUE here leaves only this helper, and the
    // calling test runs on.
    void Make(CODProgressCtrl& bar, RECT r, DWORD style = 0)
    {
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | style, r, &m_parent, 100));
        bar.SetColor(kBack, CODProgressCtrl::COLOR_BKGND);
        bar.SetColor(kBar, CODProgressCtrl::COLOR_BAR_START);
        bar.SetColor(kBar, CODProgressCtrl::COLOR_BAR_END);
    }
    // Paints the bar into the canvas at (x, y) as its paint handler does.
    static void Paint(CODProgressCtrl& bar, CCanvas& canvas, int x, int y)
    {
        RECT client{};
        bar.GetClientRect(&client);
        // Shifting the viewport origin lets the bar draw in its own client coordinates while
        // landing at (x, y). The old origin is put back so that the next paint on the same canvas
        // starts unshifted.
        const POINT old = canvas.Cdc()->SetViewportOrg(x, y);
        bar.PaintTo(canvas.Cdc(), client);
        canvas.Cdc()->SetViewportOrg(old);
    }

    CWnd m_parent;
};

TEST_F(ProgressTest, CreationMarksTheWindowAndStartsWithTheDefaultRange)
{
    CODProgressCtrl bar;
    Make(bar, RECT{0, 0, 100, 20});
    EXPECT_TRUE(ODHasWindowProp(bar.GetSafeHwnd(), "ODCtrl", 0x1000));
    EXPECT_TRUE(ODHasWindowProp(bar.GetSafeHwnd(), "ODProgressCtrl", 0x1002));
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(bar.GetPos(), 0);
    // A new bar shows no number until its number bits change.
    bar.SetPos(50);
    EXPECT_EQ(bar.FormatText(bar.GetPrgStyle(), ""), "");
}

TEST_F(ProgressTest, RangesSwapClampAndKeepThirtyTwoBits)
{
    struct Case {
        int lower, upper, pos;
        int wantMin, wantMax, wantPos;
    };
    // Swapped bounds are sorted, a position outside the range is pulled to the nearest bound, and
    // equal bounds leave one position, so 9 in 7..7 becomes 7. The last two rows need more than 16
    // bits, and the span INT_MIN..INT_MAX does not even fit a signed int.
    const Case cases[] = {
        {100, 0, 50, 0, 100, 50},
        {0, 10, 50, 0, 10, 10},
        {20, 30, 5, 20, 30, 20},
        {7, 7, 9, 7, 7, 7},
        {-100000, 3000000, 2500000, -100000, 3000000, 2500000},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        CODProgressCtrl bar;
        Make(bar, RECT{0, 0, 100, 20});
        // The range goes first because a position is clamped to the range in force: 2500000 set
        // under the default 0..100 would end as 100.
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        int lo = 0, hi = 0;
        bar.GetRange(lo, hi);
        EXPECT_EQ(lo, c.wantMin) << c.lower << ".." << c.upper;
        EXPECT_EQ(hi, c.wantMax) << c.lower << ".." << c.upper;
        EXPECT_EQ(bar.GetPos(), c.wantPos) << c.lower << ".." << c.upper;
        bar.DestroyWindow();
    }
}

TEST_F(ProgressTest, TheCommonControlsMessagesReachTheOwnRange)
{
    CODProgressCtrl bar;
    Make(bar, RECT{0, 0, 100, 20});
    // Both numbers exceed 16 bits, so a truncated parameter would show. 150000 of 200000 is 0.75,
    // which a double holds exactly.
    bar.SendMessage(PBM_SETRANGE32, WPARAM(0), LPARAM(200000));
    bar.SendMessage(PBM_SETPOS, WPARAM(150000), 0);
    EXPECT_EQ(bar.GetPos(), 150000);
    EXPECT_EQ(int(bar.SendMessage(PBM_GETPOS, 0, 0)), 150000);
    EXPECT_DOUBLE_EQ(bar.GetFraction(), 0.75);
}

// The broadcast reaches every progress bar below the window, also below a child that is not one,
// and nothing else.
TEST_F(ProgressTest, BroadcastReachesTheProgressBarsBelowAWindow)
{
    // A plain window between the parent and the nested bar, so the broadcast has to descend past a
    // child that is no progress bar itself.
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 100, 200, 100,
                               m_parent.GetSafeHwnd(), nullptr));
    CODProgressCtrl top, nested;
    Make(top, RECT{0, 0, 100, 20});
    ASSERT_TRUE(nested.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &panel, 101));
    // A stock progress control understands PBM_SETPOS too, so its position staying 0 shows that
    // the broadcast selects by kind of control and not by message.
    CProgressCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, RECT{0, 40, 100, 60}, &m_parent, 102));
    CODProgressCtrl::BroadcastToProgress(m_parent.GetSafeHwnd(), PBM_SETPOS, 42, 0, TRUE);
    EXPECT_EQ(top.GetPos(), 42);
    EXPECT_EQ(nested.GetPos(), 42);
    EXPECT_EQ(int(plain.SendMessage(PBM_GETPOS, 0, 0)), 0);
    // Posted: delivered by the message loop.
    CODProgressCtrl::BroadcastToProgress(panel.GetSafeHwnd(), PBM_SETPOS, 7, 0, FALSE);
    // With FALSE the message is still in the queue here, so the position from the sent broadcast
    // remains until the loop below dispatches it.
    EXPECT_EQ(nested.GetPos(), 42);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    EXPECT_EQ(nested.GetPos(), 7);
    // The second broadcast started at the panel, and this bar is the panel's sibling, so it keeps
    // 42.
    EXPECT_EQ(top.GetPos(), 42);
    panel.DestroyWindow();
}

TEST_F(ProgressTest, PercentAndValueTextTable)
{
    struct Case {
        int lower, upper, pos;
        DWORD mode;
        const char* caption;
        const char* want;
    };
    // The number is left out when there is no progress, not when the position is 0: 0 in 0..100
    // gives the caption alone, but 0 in -50..50 gives 50%. With both mode bits set, or with equal
    // bounds, the caption also stands alone. 1500000000 times 100 overflows 32 bits, so the
    // percentage needs wider arithmetic.
    const Case cases[] = {
        {0, 100, 45, 0x0100, "Loading", "Loading : 45%"},
        {0, 100, 45, 0x0100, "", "45%"},
        {0, 100, 0, 0x0100, "Loading", "Loading"},
        {0, 100, 45, 0x0200, "", "45"},
        {0, 100, 45, 0x0300, "Cap", "Cap"},
        {0, 100, 45, 0x0000, "", ""},
        {5, 5, 5, 0x0100, "Eq", "Eq"},
        {0, 2000000000, 1500000000, 0x0100, "", "75%"},
        {INT_MIN, INT_MAX, 0, 0x0100, "", "50%"},
        {-50, 50, 0, 0x0100, "", "50%"},
    };
    for (const Case& c : cases) {
        // No window is created: range, position and text work on the object alone.
        CODProgressCtrl bar;
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.FormatText(c.mode, c.caption), c.want) << c.lower << ".." << c.upper << " at " << c.pos;
    }
}

TEST_F(ProgressTest, OffsetStepAndSetPosReturnTheOldPosition)
{
    // Each call returns the value before the change: step 1, then positions 0, 10 and 35. From 90,
    // adding INT_MAX would overflow an int, so the sum must be clamped without wrapping to end at
    // 100. INT_MIN then ends at 0.
    CODProgressCtrl bar;
    EXPECT_EQ(bar.SetStep(10), 1);
    EXPECT_EQ(bar.StepIt(), 0);
    EXPECT_EQ(bar.OffsetPos(25), 10);
    EXPECT_EQ(bar.SetPos(90), 35);
    bar.OffsetPos(INT_MAX);
    EXPECT_EQ(bar.GetPos(), 100);
    bar.OffsetPos(INT_MIN);
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(ProgressTest, TheSnakeWrapsPastTheEndAndTurnsEachTime)
{
    CODProgressCtrl bar;
    bar.ModifyPrgStyle(0, CODProgressCtrl::PRG_SNAKE);
    bar.SetStep(30);
    int turns = 0;
    // Taken before the first step so that the first turn is counted as well.
    DWORD reverse = bar.GetPrgStyle() & CODProgressCtrl::PRG_REVERSE;
    for (int i = 0; i < 20; ++i) {
        bar.StepIt();
        // The run is longer than the range because the snake has to leave the end completely, yet
        // the reported position stays within 0..100 and the tail does not go below 0 while the
        // snake is still entering.
        EXPECT_GE(bar.GetPos(), 0);
        EXPECT_LE(bar.GetPos(), 100);
        EXPECT_GE(bar.GetSnakeTail(), 0);
        const DWORD now = bar.GetPrgStyle() & CODProgressCtrl::PRG_REVERSE;
        // Each wrap flips the reverse bit once, so counting changes counts wraps. One step of 30
        // is shorter than the run, so two flips cannot cancel out unseen between two looks.
        if (now != reverse)
            ++turns;
        reverse = now;
    }
    // 20 steps of 30 cover 600 over a 140 run (100 + snake 40): the head wraps four times.
    EXPECT_EQ(turns, 4);
}

TEST_F(ProgressTest, GradientBarFillsItsShareInBothOrientations)
{
    // The three bars share this canvas at separate offsets, so none paints over another's sample
    // points.
    CCanvas canvas(260, 120, kCanvas);
    CODProgressCtrl horz;
    Make(horz, RECT{0, 0, 102, 22});
    horz.SetPos(50);
    Paint(horz, canvas, 0, 0);
    // At 50 of 100 the bar ends near the middle of its 102 pixels: 49 lies inside and 60 beyond.
    // The points keep some distance from the frame and the exact edge.
    EXPECT_EQ(canvas.At(10, 10), kBar);
    EXPECT_EQ(canvas.At(49, 10), kBar);
    EXPECT_EQ(canvas.At(60, 10), kBack);

    CODProgressCtrl vert;
    Make(vert, RECT{0, 0, 22, 102}, PBS_VERTICAL);
    vert.SetPos(25);
    Paint(vert, canvas, 120, 0);
    // The vertical bar grows from the bottom. A quarter of 102 pixels covers roughly y 76 and
    // below, so 95 is bar and 60 is background. Canvas x 130 is 10 in the bar's own coordinates.
    EXPECT_EQ(canvas.At(130, 95), kBar);
    EXPECT_EQ(canvas.At(130, 60), kBack);

    // Reversed: the bar grows from the far end.
    CODProgressCtrl rev;
    Make(rev, RECT{0, 0, 102, 22});
    rev.ModifyPrgStyle(0, CODProgressCtrl::PRG_REVERSE);
    rev.SetPos(30);
    Paint(rev, canvas, 0, 60);
    EXPECT_EQ(canvas.At(95, 70), kBar);
    EXPECT_EQ(canvas.At(20, 70), kBack);
}

TEST_F(ProgressTest, EqualBoundsDrawNoBar)
{
    CCanvas canvas(120, 30, kCanvas);
    CODProgressCtrl bar;
    Make(bar, RECT{0, 0, 102, 22});
    bar.SetRange32(40, 40);
    bar.SetPos(40);
    // The span is zero here, so the fraction has to be 0 instead of the result of a division by
    // zero.
    EXPECT_DOUBLE_EQ(bar.GetFraction(), 0.0);
    for (int mode : {0, 2}) {
        bar.SetPrgMode(mode);
        Paint(bar, canvas, 0, 0);
        EXPECT_EQ(canvas.At(10, 10), kBack) << "mode " << mode;
    }
}

TEST_F(ProgressTest, BackgroundNoneLeavesThePixelsAndTheBorderFrames)
{
    CCanvas canvas(120, 30, kCanvas);
    CODProgressCtrl bar;
    Make(bar, RECT{0, 0, 102, 22});
    // COLORREF(-1) means no colour, so the background fill is skipped and the canvas shows through
    // wherever the bar does not reach.
    bar.SetColor(COLORREF(-1), CODProgressCtrl::COLOR_BKGND);
    // The qualified name selects the border's own colours. A plain SetColor call would set one of
    // the bar's colours instead.
    bar.CODSkinBorder::SetColor(kBorder, 0);
    bar.SetPos(10);
    Paint(bar, canvas, 0, 0);
    EXPECT_EQ(canvas.At(60, 10), kCanvas);
    EXPECT_EQ(canvas.At(0, 10), kBorder);
}

// Drives the block painter directly on a canvas, without a window or control. Lit and unlit blocks
// differ only in face colour, so the tests sample inside the faces and not on the edges.
class BlockPainterTest : public ::testing::Test {
protected:
    BlockPainterTest() : m_canvas(120, 20, kCanvas)
    {
        m_painter.SetBlockColor(RGB(0, 0, 0), CODProgressPainter::BLOCK_EDGE);
        m_painter.SetBlockColor(RGB(100, 100, 100), CODProgressPainter::BLOCK_FACE);
        m_painter.SetBlockColor(RGB(0, 0, 0), CODProgressPainter::BLOCK_EDGE_HI);
        m_painter.SetBlockColor(RGB(250, 0, 0), CODProgressPainter::BLOCK_FACE_HI);
        m_painter.SetBlockCount(10);
        m_painter.SetBlockSpace(2);
    }
    CODProgressPainter m_painter;
    CCanvas m_canvas;
    // Ten blocks of 10 pixels plus nine gaps of 2 make exactly 118, so no rounding disturbs the
    // sample points.
    RECT m_rect{0, 0, 118, 20};
};

TEST_F(BlockPainterTest, CountBelowOneOrNoRoomDrawsNothing)
{
    // Zero would divide by zero and -3 makes no sense as a count. With 100 blocks the 99 gaps
    // alone need 198 of the 118 pixels, which leaves no size for a block.
    for (int count : {0, -3, 100}) {
        m_painter.SetBlockCount(count);
        m_painter.Draw(m_canvas.Cdc(), &m_rect, 0.5f);
        EXPECT_EQ(m_canvas.At(5, 10), kCanvas) << count;
    }
}

TEST_F(BlockPainterTest, FillModesLightOneBlockOrARunWithAPartialNext)
{
    // Ten blocks of 10 pixels, step 12. At 0.35: three full blocks, half of the fourth.
    m_painter.SetBlockFill(FALSE);
    m_painter.Draw(m_canvas.Cdc(), &m_rect, 0.35f);
    // Without fill only the last full block is lit, the third at x 24 to 33. The first stays
    // unlit, and so does the fourth, although the fraction has already entered it.
    EXPECT_EQ(m_canvas.At(5, 10), RGB(100, 100, 100));
    EXPECT_EQ(m_canvas.At(29, 10), RGB(250, 0, 0));
    EXPECT_EQ(m_canvas.At(41, 10), RGB(100, 100, 100));

    m_painter.SetBlockFill(TRUE);
    m_painter.Draw(m_canvas.Cdc(), &m_rect, 0.35f);
    EXPECT_EQ(m_canvas.At(5, 10), RGB(250, 0, 0));
    EXPECT_EQ(m_canvas.At(29, 10), RGB(250, 0, 0));
    // The fourth block spans x 36 to 45 and is lit for its first half, so 38 is lit and 44 is not.
    // The fifth starts at 48 and stays unlit.
    EXPECT_EQ(m_canvas.At(38, 10), RGB(250, 0, 0));
    EXPECT_EQ(m_canvas.At(44, 10), RGB(100, 100, 100));
    EXPECT_EQ(m_canvas.At(53, 10), RGB(100, 100, 100));
}

TEST_F(BlockPainterTest, FittedSizeFillsWithWholeBlocks)
{
    // (118 - 9 * 2) / 10 = 10 per block: 10 * 12 - 2 = 118; a longer bar rounds down.
    EXPECT_EQ(m_painter.FitSize(RECT{0, 0, 118, 20}).cx, 118);
    EXPECT_EQ(m_painter.FitSize(RECT{0, 0, 125, 20}).cx, 118);
    // Vertical swaps the axes: (127 - 18) / 10 rounds down to 10, giving a height of 118, while
    // the width passes through unchanged.
    m_painter.SetVertical(TRUE);
    const SIZE v = m_painter.FitSize(RECT{0, 0, 20, 127});
    EXPECT_EQ(v.cy, 118);
    EXPECT_EQ(v.cx, 20);
}

// Uses no fixture, so it resets the shared class skin itself before and after.
TEST(ProgressSkinLoader, ReadsTheSectionAndKeepsValuesSetInCode)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_PROGRESS), &CODProgressCtrl::LoadSkin);
    CSkinFolder folder("[ODProgress]\nBkgndColor=#1#2#3\nBarStartColor=#4#5#6\nPrgMode=2\nBlockCount=7\n");
    CODProgressCtrl::ResetClassSkin();
    ASSERT_TRUE(ODCtrlInit(folder.ini.c_str(), OD_MODE_INI));
    // The ini file has to be selected by ODCtrlInit first, since this reads the section into the
    // class skin. A bar takes the values over only in ApplySkin.
    CODProgressCtrl::LoadSkin();
    CODProgressCtrl bar;
    // Setting a value in code marks it as kept, so ApplySkin leaves this colour and the block
    // count alone, although the section has #4#5#6 and 7 for them. The background and the mode
    // were not set and come from the skin.
    bar.SetColor(RGB(9, 9, 9), CODProgressCtrl::COLOR_BAR_START);
    bar.SetBlockCount(3);
    bar.ApplySkin();
    EXPECT_EQ(bar.GetColor(CODProgressCtrl::COLOR_BKGND), RGB(1, 2, 3));
    EXPECT_EQ(bar.GetColor(CODProgressCtrl::COLOR_BAR_START), RGB(9, 9, 9));
    EXPECT_EQ(bar.GetPrgMode(), 2);
    EXPECT_EQ(bar.GetBlockCount(), 3);
    EXPECT_EQ(bar.GetColor(7), COLORREF(-1));
    EXPECT_EQ(bar.SetColor(0, 5), COLORREF(-1));
    ODCtrlExit();
    CODProgressCtrl::ResetClassSkin();
}

}  // namespace
