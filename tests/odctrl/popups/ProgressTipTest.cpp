// The progress bar's tip (its own caption and number mode, kept current as the position moves and
// shown through the messages the bar relays) and the tooltip's image list for the <ilst> tag.

#include "odctrl/popups/ODProgressCtrl.h"
#include "odctrl/popups/ODTooltip.h"

#include "host/afx/WinApp.h"
#include "host/gdi/icon.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives a progress bar and a tooltip through their public calls and reads the outcome back as
// tool text, window visibility, measured sizes and pixels. The fixture puts the bar in a visible
// popup parent, and its tests look at the bar's tool 0 or at the tip on show. Time comes from a
// manual clock, so a delay passes only when a test advances it, and the messages must then be
// pumped. The image list test uses no fixture and draws on a canvas of its own.
class ProgressTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 30}, &m_parent, 5));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_parent.DestroyWindow();
    }
    std::string ToolText()
    {
        ODTOOLINFO info;
        return m_bar.Tooltip().GetToolInfo(0, info) ? info.text : std::string("<none>");
    }
    void Pump()
    {
        MSG msg;
        // The limit of 1000 ends the loop even if handling the messages keeps producing new ones.
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }

    CManualClock m_clock;
    CWnd m_parent;
    CODProgressCtrl m_bar;
};

TEST_F(ProgressTipTest, TipTextFollowsThePositionAndItsOwnMode)
{
    ASSERT_NE(m_bar.Tooltip().GetSafeHwnd(), nullptr);
    m_bar.SetRange32(0, 200);
    m_bar.SetPos(50);
    EXPECT_EQ(ToolText(), "50");
    // Position 50 in the range 0 to 200 is 25%, where the plain form above gave the raw 50.
    m_bar.SetTipText("Loaded", 0x0100);
    EXPECT_EQ(ToolText(), "Loaded : 25%");
    m_bar.SetPos(100);
    EXPECT_EQ(ToolText(), "Loaded : 50%");
    // Without a caption the " : " separator goes too.
    m_bar.SetTipCaption("");
    EXPECT_EQ(ToolText(), "50%");
    m_bar.SetTipTextMode(0);
    EXPECT_EQ(ToolText(), "");
}

TEST_F(ProgressTipTest, RelayedMovesShowTheTipAfterTheDelay)
{
    m_bar.SetRange32(0, 10);
    m_bar.SetPos(7);
    POINT screen{50, 20};
    ::ClientToScreen(m_parent.GetSafeHwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    MSG move{};
    move.hwnd = m_bar.GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    move.pt = screen;
    POINT client = screen;
    ::ScreenToClient(m_bar.GetSafeHwnd(), &client);
    move.lParam = MAKELPARAM(client.x, client.y);
    // Handed over directly because Pump only dispatches and does not call PreTranslateMessage.
    m_bar.PreTranslateMessage(&move);
    // 11 steps of 50 ms make 550 ms; pumping after each step delivers what has come due by then.
    for (int i = 0; i < 11; ++i) {
        m_clock.Advance(50);
        Pump();
    }
    ASSERT_TRUE(m_bar.Tooltip().IsWindowVisible());
    EXPECT_EQ(m_bar.Tooltip().GetCurrentTip().text, "7");
}

TEST(TooltipImageList, IlstDrawsCellsOfTheListAtItsSize)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CODTooltip tip;
    ASSERT_TRUE(tip.Create(&parent, FALSE));
    SIZE size{};
    EXPECT_EQ(tip.GetImageList(size), nullptr);
    // Two 12 x 10 cells: red, then blue, on a magenta ground.
    HBITMAP strip = MakeBitmap(24, 10, [](int x, int y) {
        if (y < 2 || y > 7)
            return RGB(255, 0, 255);
        return x < 12 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    });
    EXPECT_FALSE(tip.SetImageList(strip, 0, 10, 2, RGB(255, 0, 255)));
    EXPECT_EQ(tip.GetImageList(size), nullptr);
    ASSERT_TRUE(tip.SetImageList(strip, 12, 10, 2, RGB(255, 0, 255)));
    ::DeleteObject(strip);
    // The strip is already deleted here, so the list must hold its own copy of the pixels.
    HIMAGELIST list = tip.GetImageList(size);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 10);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // A failed call also drops the list set before, which is why the strip is built and set again
    // below.
    EXPECT_FALSE(tip.SetImageList(99999u, 12, 10, 2, 0));  // no such resource: no list
    EXPECT_EQ(tip.GetImageList(size), nullptr);
    strip = MakeBitmap(24, 10, [](int x, int y) {
        return (y < 2 || y > 7) ? RGB(255, 0, 255) : (x < 12 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    });
    ASSERT_TRUE(tip.SetImageList(strip, 12, 10, 2, RGB(255, 0, 255)));
    ::DeleteObject(strip);

    CCanvas canvas(80, 30, RGB(255, 255, 255));
    SIZE measured{};
    const RECT bounds{0, 0, 80, 30};
    tip.DrawTipText(&measured, canvas.Cdc(), bounds, "<ilst=1>", TRUE);
    EXPECT_EQ(measured.cx, 12);
    tip.DrawTipText(&measured, canvas.Cdc(), bounds, "<ilst=2>", TRUE);
    EXPECT_EQ(measured.cx, 0);  // past the list
    tip.DrawTipText(&measured, canvas.Cdc(), bounds, "<ilst=1><ilst=0>", TRUE);
    EXPECT_EQ(measured.cx, 24);
    tip.DrawTipText(nullptr, canvas.Cdc(), bounds, "<ilst=1><ilst=0>", FALSE);
    // Cell 1 (blue) covers x 0 to 11 and cell 0 (red) x 12 to 23, so x 5 and 17 fall inside each;
    // y 5 lies in the painted rows 2 to 7.
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(17, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 0), RGB(255, 255, 255));  // the masked ground stays see-through
    tip.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
