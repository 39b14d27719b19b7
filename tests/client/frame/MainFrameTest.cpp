// The main frame as start-up creates it: the sixteen table buttons with their first states, the
// canvas rendering the table and its end with the window, and the resize rule before the game
// window set-up.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/theme/Theme.h"
#include "host/user/screen.h"
#include "tests/client/app/AppFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/MessagePump.h"

#include <cstdlib>
#include <string>

namespace {

std::string U16(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

class MainFrameTest : public AppTest {
protected:
    CMainFrame* Start(int seat)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        server.Start();
        SetLaunchRecord(seat, server.Port());
        if (!RunInitInstance())
            return nullptr;
        return theApp.GetMainFrame();
    }
    CFakeGameServer server;
};

TEST_F(MainFrameTest, PlayerTableButtonsStartEnabledDisabledAndHiddenAsTheTableNeeds)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < kTableButtons; ++i) {
        CSkinButton& button = frame->GetTableButton(i);
        ASSERT_NE(button.GetSafeHwnd(), nullptr) << i;
        EXPECT_EQ(button.GetDlgCtrlID(), int(kFirstTableButtonId) + i) << i;
        EXPECT_EQ(button.GetFrameCount(), kTableButtonStates[i]) << i;
        const bool hidden = i <= 3;
        const bool disabled = i == 1 || i == 2 || i == 3 || i == 4 || i == 6 || i == 12 || i == 14;
        EXPECT_EQ(bool(button.IsWindowVisible()), !hidden) << i;
        EXPECT_EQ(bool(button.IsWindowEnabled()), !disabled) << i;
    }
    EXPECT_TRUE(frame->GetCanvas().IsRunning());
    EndRun();
}

TEST_F(MainFrameTest, SpectatorFindsTheSeatAndPhraseButtonsDisabled)
{
    CMainFrame* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetTableButton(5).IsWindowEnabled());
    EXPECT_FALSE(frame->GetTableButton(13).IsWindowEnabled());
    EXPECT_TRUE(frame->GetTableButton(15).IsWindowEnabled());
    EndRun();
}

TEST_F(MainFrameTest, PaintShowsTheCanvasTableAndTheRenderThreadEndsWithTheWindow)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    RECT client{};
    frame->GetClientRect(&client);
    // Black until the render thread composed the first frame and the paint copied it.
    auto centre = [&] {
        HDC dc = ::GetDC(frame->GetSafeHwnd());
        COLORREF colour = GetPixel(dc, client.right / 2, client.bottom / 3);
        ::ReleaseDC(frame->GetSafeHwnd(), dc);
        return colour;
    };
    EXPECT_TRUE(PumpUntil([&] {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return centre() != RGB(0, 0, 0);
    }));
    const COLORREF felt = centre();
    EXPECT_GT(GetGValue(felt), GetRValue(felt));  // the green felt, not the wood or black
    EXPECT_TRUE(SaveWindowPng(frame->GetSafeHwnd(), PicturePath("main_frame_table.png").c_str()));
    frame->DestroyWindow();
    EXPECT_FALSE(frame == theApp.GetMainFrame() && frame->GetCanvas().IsRunning());
    theApp.m_pMainWnd = nullptr;
    EndRun();
}

TEST_F(MainFrameTest, ResizeBeforeTheGameWindowSetUpLeavesTheLayoutAlone)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const int width = theme->m_nWidth, height = theme->m_nHeight;
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(frame->m_nFrameState, 0);
    EXPECT_EQ(theme->m_nWidth, width);
    EXPECT_EQ(theme->m_nHeight, height);
    // Once the game window is set up, a resize lays the theme out for the new size.
    frame->m_bReady = TRUE;
    frame->SetWindowPos(nullptr, 0, 0, 1100, 800, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(frame->m_nFrameState, 0);
    RECT client{};
    frame->GetClientRect(&client);
    EXPECT_EQ(theme->m_nWidth, client.right);
    EXPECT_EQ(theme->m_nHeight, client.bottom + 6);
    EndRun();
}

}  // namespace

namespace {

TEST(MainFrameWelcome, TipMarkupAsTheToolkitReadsIt)
{
    const CString html = CMainFrame::WelcomeTipHtml("温馨提示", "渚岚麻将", "http://example.test/rules", "游戏规则");
    EXPECT_STREQ(html,
                 "<center><h2>温馨提示</h2><br><hr color=blue></center><br=2>  欢迎您进入“渚岚麻将”游戏，了解游戏规则请点击："
                 "<br=2><span class=tip-comment>  <a href=\"http://example.test/rules\">游戏规则</a><br=2>\t下次不再显示此提示</span>");
}

}  // namespace
