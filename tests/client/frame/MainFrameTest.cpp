// The main frame as start-up creates it: the sixteen table buttons with their first states and
// tooltips, the borderless window whose table reaches its edges, the canvas rendering the table
// and its end with the window, the resize rules and the welcome tip.

#include "client/frame/TableBorder.h"
#include "client/frame/TableCanvas.h"
#include "client/theme/Theme.h"
#include "client/windows/AvartNull.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/BalloonTip.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/ThemeSoundWnd.h"
#include "host/user/screen.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

namespace {

// Starts the real main frame through the fixture's Start and compares its buttons, child windows,
// pixels and theme sizes with expected tables or a freshly drawn reference. The cases reach the
// shared state through theApp: settings, table theme, socket and main window pointer. Window
// changes made directly are followed by PumpPending so that queued messages are handled before the
// result is read, while pixels drawn from the canvas are polled with PumpUntil because another
// thread composes them. The welcome markup is a plain function of its arguments and is tested
// without a frame.
TEST_F(MainFrameTest, PlayerTableButtonsStartEnabledDisabledAndHiddenAsTheTableNeeds)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < kTableButtons; ++i) {
        CSkinButton& button = frame->GetTableButton(i);
        ASSERT_NE(button.GetSafeHwnd(), nullptr) << i;
        EXPECT_EQ(button.GetDlgCtrlID(), int(kFirstTableButtonId) + i) << i;
        EXPECT_EQ(button.GetFrameCount(), kTableButtonStates[i]) << i;
        // Hidden and disabled are separate states: button 0 is hidden yet enabled, 1 to 3 are
        // both, and 4, 6, 12 and 14 are visible but disabled. IsWindowVisible also needs the
        // parent to be visible, so the frame itself must already be shown here.
        const bool hidden = i <= 3;
        const bool disabled = i == 1 || i == 2 || i == 3 || i == 4 || i == 6 || i == 12 || i == 14;
        EXPECT_EQ(bool(button.IsWindowVisible()), !hidden) << i;
        EXPECT_EQ(bool(button.IsWindowEnabled()), !disabled) << i;
    }
    EXPECT_TRUE(frame->GetCanvas().IsRunning());
    EndRun();
}

// The text of the relay tooltip over a window's centre.
std::string TooltipOf(CWnd& window)
{
    // GetWindowRect gives screen coordinates, so the relay is searched with a screen point. A
    // window without a tool yields "(none)", which fails as a readable text mismatch instead of a
    // null dereference.
    RECT rect{};
    window.GetWindowRect(&rect);
    const ToolObjInfo* tool =
        theApp.GetToolTipRelay().FindTool(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    return tool ? tool->szText : "(none)";
}

TEST_F(MainFrameTest, ToolButtonsCarryTheirTooltipsAndTheSeatButtonsFollowsTheWatchSetting)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    // Entry 0 belongs to button 4, hence the i - 4 below. The text of button 5 names the action a
    // click would take, so it is the opposite of the current setting: with Watchable on it offers
    // to forbid watching.
    const char* expected[] = {"换肤", theApp.GetSettings()->Watchable ? "禁止他人旁观" : "允许他人旁观", "设置", "截图",
                              "帮助", "最小化", "最大化", "关闭"};
    for (int i = 4; i <= 11; ++i)
        EXPECT_EQ(TooltipOf(frame->GetTableButton(i)), expected[i - 4]) << i;
    char title[64] = {};
    ::GetWindowText(frame->GetSafeHwnd(), title, int(sizeof(title)));
    EXPECT_STREQ(title, "渚岚麻将");
    EndRun();
}

TEST_F(MainFrameTest, TheWindowIsBorderlessSoTheTableReachesItsRightAndBottomEdges)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    RECT window{}, client{};
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height. They
    // equal the outer size only when no caption or border takes any room.
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->m_nWidth, client.right);
    EXPECT_EQ(theme->m_nHeight, client.bottom);

    // What the window shows along its right and bottom edges is the table's own edge and panes.
    HDC screen = ::GetDC(nullptr);
    HDC reference = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would lose the colours compared below.
    HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ was = SelectObject(reference, picture);
    // The edge is drawn after the border so that it lies on top at the outermost pixels.
    DrawTableBorder(*theme, reference, client.right, client.bottom);
    const COLORREF edge = FrameEdgeColour(theApp.GetSettings()->SkinBack);
    DrawFrameEdge(reference, client.right, client.bottom, edge);
    auto shown = [&](int x, int y) {
        HDC dc = ::GetDC(frame->GetSafeHwnd());
        COLORREF colour = GetPixel(dc, x, y);
        ::ReleaseDC(frame->GetSafeHwnd(), dc);
        return colour;
    };
    const int midY = client.bottom / 2, midX = client.right / 3;
    // The first paints can come before the render thread has composed a frame, so the window is
    // repainted until its rightmost column has the edge colour. Only then are the single pixels
    // worth comparing.
    EXPECT_TRUE(PumpUntil([&] {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return shown(client.right - 1, midY) == edge;
    }));
    // Walks 14 pixels inwards from the right, bottom and left sides. In a client 1000 wide, the
    // right side reads x 999 down to 986 and the left side 0 up to 13.
    for (int inset = 0; inset < 14; ++inset) {
        EXPECT_EQ(shown(client.right - 1 - inset, midY), GetPixel(reference, client.right - 1 - inset, midY)) << inset;
        EXPECT_EQ(shown(midX, client.bottom - 1 - inset), GetPixel(reference, midX, client.bottom - 1 - inset)) << inset;
        EXPECT_EQ(shown(inset, midY), GetPixel(reference, inset, midY)) << inset;
    }
    EXPECT_TRUE(SaveWindowPng(frame->GetSafeHwnd(), PicturePath("main_frame_borderless.png").c_str()));
    SelectObject(reference, was);
    DeleteObject(picture);
    DeleteDC(reference);
    EndRun();
}

TEST_F(MainFrameTest, ReadyPanelLinesFollowTheRuleFlags)
{
    ASSERT_NE(Start(0), nullptr);
    // Bit 0x100 switches the second line and bit 0x10 the fourth, independently of each other.
    // 0xEEF sets the other ten of the low twelve bits and leaves these two clear, so it must read
    // the same as 0.
    const struct {
        DWORD flags;
        const char* second;
        const char* fourth;
    } cases[] = {{0, "标准玩法", "风摸玩法"}, {0x100, "可以吃牌", "风摸玩法"}, {0x10, "标准玩法", "标准玩法"},
                 {0x110, "可以吃牌", "标准玩法"}, {0xEEF, "标准玩法", "风摸玩法"}};
    for (const auto& c : cases) {
        std::string lines[4];
        ReadyInfoLines(TableReadyInfo{100, 8, 15, c.flags}, lines);
        EXPECT_EQ(lines[0], "本桌底分 100，封顶 8 番") << c.flags;
        EXPECT_EQ(lines[1], c.second) << c.flags;
        EXPECT_EQ(lines[2], "15番") << c.flags;
        EXPECT_EQ(lines[3], c.fourth) << c.flags;
    }
    EndRun();
}

TEST_F(MainFrameTest, MaximiseAndRestoreSwapTheMaximiseButtonsTooltipAndAMinimiseChangesNothing)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CSkinButton& maximise = frame->GetTableButton(10);
    frame->ShowWindow(SW_MAXIMIZE);
    PumpPending();
    ASSERT_TRUE(frame->IsZoomed());
    EXPECT_EQ(TooltipOf(maximise), "还原");
    frame->ShowWindow(SW_RESTORE);
    PumpPending();
    EXPECT_EQ(TooltipOf(maximise), "最大化");
    // 7 is a marker: if the minimise stored another state, the check below would see it. m_bReady
    // is set as well because a resize before the set-up is ignored anyway, which would let this
    // pass without testing the minimise.
    frame->m_nFrameState = 7;
    frame->m_bReady = TRUE;
    frame->ShowWindow(SW_MINIMIZE);
    PumpPending();
    EXPECT_EQ(frame->m_nFrameState, 7);
    EndRun();
}

TEST_F(MainFrameTest, TheWelcomeTipShowsAtStartAndTimer11ClosesIt)
{
    CMainFrame* frame = Start(0);  // a fresh profile shows the tip
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(theApp.GetSettings()->ShowHelpTip);
    EXPECT_TRUE(frame->IsWelcomeTipShown());
    // The box is ticked exactly when the tip is turned off for later starts.
    EXPECT_FALSE(frame->GetTipHtml().GetCheckBoxChecked());
    // SendMessage runs the handler before it returns, so the tip's state can be checked at once
    // without waiting for the real timer.
    frame->SendMessage(WM_TIMER, kTimerWelcomeTip, 0);
    EXPECT_FALSE(frame->IsWelcomeTipShown());
    // KillTimer returns zero when the window has no such timer, so a false result shows that the
    // handler had already stopped it.
    EXPECT_FALSE(::KillTimer(frame->GetSafeHwnd(), kTimerWelcomeTip));
    EndRun();
}

// Gives "(none)" for a null pointer as well as for an object whose window was not created, so both
// show up as a class name mismatch.
std::string ClassOf(CWnd* window)
{
    char name[64] = {};
    if (window == nullptr || window->GetSafeHwnd() == nullptr)
        return "(none)";
    ::GetClassName(window->GetSafeHwnd(), name, int(sizeof(name)));
    return name;
}

TEST_F(MainFrameTest, TheChildWindowsAreMadeInTheirClassesHiddenUntilTheTableNeedsThem)
{
    CMainFrame* frame = Start(0, nullptr, 3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ClassOf(frame->m_pThemeSoundWnd), "ThemeSoundWnd");
    ASSERT_NE(frame->m_pMultipleScore->GetSafeHwnd(), nullptr);
    EXPECT_EQ(ClassOf(frame->m_pClock), "CtrlTimer");
    EXPECT_EQ(ClassOf(frame->m_pAvatarWnd), "AvatarWnd");
    // The casts give the list one element type, which the loop needs because the members point to
    // different classes.
    for (CWnd* popup : {static_cast<CWnd*>(frame->m_pThemeSoundWnd), static_cast<CWnd*>(frame->m_pMultipleScore),
                        static_cast<CWnd*>(frame->m_pClock), static_cast<CWnd*>(frame->m_pAvatarWnd)})
        EXPECT_FALSE(popup->IsWindowVisible()) << ClassOf(popup);
    EXPECT_EQ(::GetParent(frame->m_pClock->GetSafeHwnd()), frame->GetSafeHwnd());
    // One placeholder per seat of the table, none beyond.
    ASSERT_EQ(theApp.m_nPlayerCount, 3);
    // Runs over all four slots although three players sit here: seats 0 to 2 must have a hidden
    // placeholder and slot 3 must stay null.
    for (int seat = 0; seat < 4; ++seat) {
        CWnd* placeholder = frame->m_pAvartNull[seat];
        if (seat < theApp.m_nPlayerCount) {
            EXPECT_EQ(ClassOf(placeholder), "AvartNull") << seat;
            EXPECT_FALSE(placeholder->IsWindowVisible()) << seat;
        } else {
            EXPECT_EQ(placeholder, nullptr) << seat;
        }
    }
    for (int seat = 0; seat < 4; ++seat)
        ASSERT_NE(frame->m_pBalloon[seat], nullptr) << seat;
    ASSERT_NE(frame->m_pNoticeBalloon, nullptr);
    EXPECT_NE(frame->GetTipHtml().GetSafeHwnd(), nullptr);
    EndRun();
}

TEST_F(MainFrameTest, SpectatorFindsTheSeatAndPhraseButtonsDisabled)
{
    CMainFrame* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    // Buttons 5 and 13 are enabled after Start(0), so their being disabled here comes from
    // starting with 5. Button 15 shows that the rest of the row is not simply switched off.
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
    // The comparison comes first, so the canvas is asked only if theApp still names this frame as
    // its main frame.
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
    // m_bReady is not set yet, so the theme must keep the size noted above even though the window
    // really changes.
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
    // The theme is compared with the client area read back after the resize, not with the size
    // asked for.
    EXPECT_EQ(theme->m_nWidth, client.right);
    EXPECT_EQ(theme->m_nHeight, client.bottom);
    EndRun();
}

TEST_F(MainFrameTest, DestroyingTheWindowUnhooksTheSocketAndStopsItsTimers)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CGameSocket& socket = theApp.GetSocket();
    EXPECT_EQ(socket.m_pOwner, frame);
    // The handle is kept beforehand because the frame object gives it up when its window is
    // destroyed.
    const HWND window = frame->GetSafeHwnd();
    frame->DestroyWindow();
    // Owner and callbacks must all be cleared, or a later socket event could still call into the
    // destroyed window.
    EXPECT_EQ(socket.m_pOwner, nullptr);
    EXPECT_FALSE(socket.m_pfnClose);
    EXPECT_FALSE(socket.m_pfnDefault);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EndRun();
}

}  // namespace

namespace {

TEST(MainFrameWelcome, TipMarkupAsTheToolkitReadsIt)
{
    // The arguments are, in order, the heading, the game name, the link target and the link text.
    // The comparison is exact, down to the spaces and the tab.
    const CString html = CMainFrame::WelcomeTipHtml("温馨提示", "渚岚麻将", "http://example.test/rules", "游戏规则");
    EXPECT_STREQ(html,
                 "<center><h2>温馨提示</h2><br><hr color=blue></center><br=2>  欢迎您进入“渚岚麻将”游戏，了解游戏规则请点击："
                 "<br=2><span class=tip-comment>  <a href=\"http://example.test/rules\">游戏规则</a><br=2>\t下次不再显示此提示</span>");
}

}  // namespace

TEST_F(MainFrameTest, TheFrameKeepsOnlyAsManyChatLinesAsThePanelShows)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    // A server that keeps sending notices: the copy the frame keeps stays the panel's size.
    for (int i = 0; i < 1000; ++i)
        frame->AppendChatLine(("notice " + std::to_string(i)).c_str(), RGB(0, 0, 0xFF), 8);
    const std::vector<std::string>& lines = frame->GetChatLines();
    // This must be an ASSERT, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(lines.size(), size_t(CMainFrame::kChatLinesKept));
    // The oldest lines are dropped first: if 100 were kept, the first would be "notice 900" and
    // the last "notice 999".
    EXPECT_EQ(lines.front(), "notice " + std::to_string(1000 - CMainFrame::kChatLinesKept));
    EXPECT_EQ(lines.back(), "notice 999");
}
