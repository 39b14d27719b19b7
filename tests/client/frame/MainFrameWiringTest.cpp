// The frame driving its windows: the turn clock (who is being timed, and the animated face when
// the timing ends), the quick-phrase bubble drawn with the voice pack's text, and the frame's
// connections of every window that has seams.

#include "client/canvas/AnimSprite.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/AvartNull.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/OptionCheckDlg.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "client/windows/WindowSeams.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/user/winuser.h"
#include "rules/MahjongPlayer.h"
#include "tests/support/ManualClock.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>
#include <unistd.h>

TEST_F(MainFrameTest, TheTurnClockShowsWhoseTurnItIsAndTurnsToItsFaceWhenStopped)
{
    CMainFrame* frame = Start(0, nullptr, 4);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pClock, nullptr);
    CCtrlTimer& clock = *frame->m_pClock;

    frame->StartCountdown(2, 15);
    EXPECT_TRUE(clock.IsWindowVisible());
    EXPECT_EQ(clock.GetState(), 2);
    EXPECT_EQ(clock.GetCount(), 15);

    // No seconds: the clock keeps timing the player it was timing.
    frame->StartCountdown(1, 0);
    EXPECT_EQ(clock.GetState(), 2);
    EXPECT_EQ(clock.GetCount(), 15);

    frame->StopCountdown();
    EXPECT_EQ(clock.GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(clock.GetCount(), 0);

    frame->StartCountdown(3, 20);
    EXPECT_EQ(clock.GetState(), 3);
    EXPECT_EQ(clock.GetCount(), 20);
    EndRun();
}

namespace {

// Counts the pixels of a w x h area that are not white.
int InkedPixels(HDC dc, int w, int h)
{
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inked += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return inked;
}

} // namespace

TEST_F(MainFrameTest, ThePhraseBubbleDrawsTheVoicePacksTextAndNothingForAnUnknownPhrase)
{
    CMainFrame* frame = Start(0, nullptr, 4);
    ASSERT_NE(frame, nullptr);
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    CTempDir pack;
    std::filesystem::create_directories(pack.Path() + "/sound");
    pack.Write("sound/sound00.ini", "[01-10001]\r\nText=打得真好\r\nType=1\r\n");
    ASSERT_EQ(chdir(pack.Path().c_str()), 0);

    constexpr int kW = 160, kH = 48;
    HDC dc = CreateCompatibleDC(nullptr);
    // In colour, as the table's canvas (a memory DC's own bitmap would be monochrome).
    HDC screen = GetDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, surface);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, kW, kH};
    AnimSprite bubble{};
    bubble.nAnimId = 61;
    bubble.nArg0 = 10;
    bubble.nArg1 = 12;

    bubble.nUser = 10002;  // not in the pack
    FillRect(dc, &all, white);
    frame->OnAnimDraw(dc, &bubble);
    EXPECT_EQ(InkedPixels(dc, kW, kH), 0);

    bubble.nUser = 10001;
    FillRect(dc, &all, white);
    frame->OnAnimDraw(dc, &bubble);
    EXPECT_GT(InkedPixels(dc, kW, kH), 20);
    // Nothing left of the bubble point.
    int leftOfPoint = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 10; ++x)
            leftOfPoint += GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_EQ(leftOfPoint, 0);
    EXPECT_TRUE(GdiSaveDCPng(dc, PicturePath("phrase_bubble.png").c_str()));

    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(surface);
    DeleteDC(dc);
    ASSERT_EQ(chdir(previous), 0);
    EndRun();
}

namespace {

struct SeenWindows {
    std::set<const CWnd*> windows;        // every window with seams the walk met
    std::vector<std::string> unconnected;  // "type: seam" for each missing connection
};

void CheckWindow(HWND hwnd, SeenWindows& seen)
{
    CWnd* window = CWnd::FromHandlePermanent(hwnd);
    auto* seams = dynamic_cast<IWindowSeams*>(window);
    if (seams == nullptr)
        return;
    seen.windows.insert(window);
    for (const std::string& missing : seams->MissingConnections())
        seen.unconnected.push_back(std::string(typeid(*window).name()) + ": " + missing);
}

BOOL CheckChild(HWND hwnd, LPARAM seen)
{
    CheckWindow(hwnd, *reinterpret_cast<SeenWindows*>(seen));
    return TRUE;
}

BOOL CheckTopLevel(HWND hwnd, LPARAM seen)
{
    CheckWindow(hwnd, *reinterpret_cast<SeenWindows*>(seen));
    ::EnumChildWindows(hwnd, CheckChild, seen);
    return TRUE;
}

} // namespace

// The real start-up against a server that sets the table up (base information of four seats,
// the player records, the game window set-up): every window of the program that has seams (a
// sender, a source, a host) has each of them connected by the frame, a placeholder stands for
// each of the game's seats whatever the login named, and the tiles read the settings as they
// stand.
TEST_F(MainFrameTest, EveryChildWindowWithASeamIsConnectedAfterTheSetUp)
{
    CMainFrame* frame = Start(0, [](CFakeGameServer& s) {
        s.SendFrame(0xB001, Words({1, 0, 4, 0x1F, 0, 2, 3, 0}));
        s.SendFrame(0xB021, Words({16}));
    }, 1);  // the login names one user: the table still has four seats
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->m_bReady != FALSE; }, 30000));

    SeenWindows seen;
    ::EnumThreadWindows(GetCurrentThreadId(), CheckTopLevel, reinterpret_cast<LPARAM>(&seen));
    EXPECT_TRUE(seen.unconnected.empty()) << [&] {
        std::string all;
        for (const std::string& line : seen.unconnected)
            all += line + "; ";
        return all;
    }();
    // The walk met every window of the frame that has seams, one placeholder per seat of the game.
    auto W = [](const CWnd* window) { return window; };
    const std::vector<std::pair<const char*, const CWnd*>> expected{
        {"stake chooser", W(frame->m_pMultipleScore)}, {"phrase panel", W(frame->m_pThemeSoundWnd)},
        {"result window", W(frame->m_pResultWnd)},     {"score history", W(frame->m_pScoreWnd)},
        {"seat popup", W(frame->m_pAvatarWnd)},        {"clock", W(frame->m_pClock)},
        {"exchange panel", W(frame->m_pWinFail)},      {"option popup", W(frame->m_pOptionCheck)},
        {"placeholder 0", W(frame->m_pAvartNull[0])},  {"placeholder 1", W(frame->m_pAvartNull[1])},
        {"placeholder 2", W(frame->m_pAvartNull[2])},  {"placeholder 3", W(frame->m_pAvartNull[3])}};
    for (const auto& [what, window] : expected) {
        ASSERT_NE(window, nullptr) << what;
        EXPECT_EQ(seen.windows.count(window), 1u) << what;
    }
    EXPECT_EQ(seen.windows.size(), expected.size());
    // The stake chooser, made with the frame before the game's table, has its button row.
    std::set<LONG> lefts;
    for (int i = 0; i < CDlgMultipleScore::kButtons; ++i) {
        RECT r{};
        frame->m_pMultipleScore->GetButton(i).GetWindowRect(&r);
        EXPECT_GT(r.right - r.left, 0) << i;
        lefts.insert(r.left);
    }
    EXPECT_EQ(lefts.size(), size_t(CDlgMultipleScore::kButtons));

    // The tiles and players follow the settings as they change.
    TableEnv& env = TheTableEnv();
    theApp.GetSettings()->EnableAnimate = 0;
    theApp.GetSettings()->SkinBack = 2;
    EXPECT_FALSE(env.Animate());
    EXPECT_EQ(env.SkinBack(), 2);
    theApp.GetSettings()->EnableAnimate = 1;
    EXPECT_TRUE(env.Animate());
    EndRun();
}

namespace {

// The dialogs made while the hook is in place; each is answered with Cancel at once.
std::vector<HWND> g_cancelledDialogs;

LRESULT CancelDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* create = reinterpret_cast<LPCBT_CREATEWND>(lParam);
    LPCSTR name = create != nullptr ? create->lpcs->lpszClass : nullptr;
    const bool dialog = reinterpret_cast<ULONG_PTR>(name) > 0xFFFF && std::strcmp(name, "#32770") == 0;
    if (code == HCBT_CREATEWND && dialog) {
        g_cancelledDialogs.push_back(reinterpret_cast<HWND>(wParam));
        ::PostMessage(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDCANCEL, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void SetUpTable(CFakeGameServer& s)
{
    s.SendFrame(0xB001, Words({1, 0, 4, 0x1F, 0, 2, 3, 0}));
    s.SendFrame(0xB021, Words({16}));
}

} // namespace

// A press on the frame's border starts the drag the clock catches up on: a resize three seconds
// later leaves three seconds, which the clock's next tick takes off with its own second, once.
TEST_F(MainFrameTest, ANonClientPressTimesTheDragTheClockCatchesUpOn)
{
    CManualClock clock{500000};
    CMainFrame* frame = Start(0, SetUpTable, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->m_bReady != FALSE; }, 30000));
    frame->StartCountdown(2, 15);
    ASSERT_EQ(frame->m_pClock->GetCount(), 15);
    frame->SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(1, 1));
    clock.Advance(3000);
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 700));
    frame->m_pClock->SendMessage(WM_TIMER, CCtrlTimer::kCountTimer, 0);
    EXPECT_EQ(frame->m_pClock->GetCount(), 11);
    frame->m_pClock->SendMessage(WM_TIMER, CCtrlTimer::kCountTimer, 0);
    EXPECT_EQ(frame->m_pClock->GetCount(), 10) << "the drag is taken off once";
    EndRun();
}

// The options button opens the options dialog for a seated player of a normal launch once the
// game's windows are set up; a spectator and a launch with the option word get nothing. The
// table's seats are the game's four whatever the login named: four seats on automatic play count
// as four.
TEST_F(MainFrameTest, TheOptionsOpenForAPlayerAndTheSeatsAreTheGames)
{
    CMainFrame* frame = Start(0, SetUpTable, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->m_bReady != FALSE; }, 30000));
    ASSERT_TRUE(theApp.m_bPlayer);
    g_cancelledDialogs.clear();
    HHOOK hook = SetWindowsHookEx(WH_CBT, CancelDialogs, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    frame->OnOptions();
    EXPECT_EQ(g_cancelledDialogs.size(), 1u);
    theApp.m_bPlayer = FALSE;
    frame->OnOptions();
    EXPECT_EQ(g_cancelledDialogs.size(), 1u);
    UnhookWindowsHookEx(hook);

    EXPECT_EQ(theApp.m_nPlayerCount, 1);
    EXPECT_EQ(frame->TableSeatCount(), 4);
    for (int chair = 0; chair < 4; ++chair)
        frame->m_pGame->GetSeatPlayer(chair)->SetStatus(4);
    EXPECT_EQ(frame->CountAutoPlaySeats(), 4);
    EndRun();
}
