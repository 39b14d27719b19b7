// The application's start-up: its tables (frame size, launch seats), the platform-version gate of
// the sound object, each failing step ending cleanly, and a whole start against a server.

#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"

#include "client/app/UserDataFolder.h"
#include "client/frame/MainFrame.h"
#include "host/user/dialog.h"
#include "host/user/winuser.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <string>

namespace {

// The server's acceptance of a login with no user records.
void AcceptLogin(CFakeGameServer& server)
{
    // The refused login further down gets the same reply id with an empty body and 4 in place of
    // the final 1.
    server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
}

// A theme that cannot be initialised. It counts the attempts, which shows both that the start got
// as far as the theme and that it did not try again.
class CFailingTheme : public IGameTheme {
public:
    BOOL Init(HDC, HBITMAP, int, int) override
    {
        ++m_nInits;
        return FALSE;
    }
    void ReleaseResources() override {}
    int m_nInits = 0;
};

} // namespace

TEST(StartupTables, FrameSizeFollowsTheScreen)
{
    struct Case {
        int screenWidth, screenHeight, width, height;
    };
    // Up to 996x740 the frame takes the size of the screen; one pixel more in either direction
    // gives 1024x743. The 997x600 row shows that width alone is enough, even though the frame is
    // then taller than the screen.
    const Case cases[] = {
        {996, 740, 996, 740},   {800, 600, 800, 600},     {997, 740, 1024, 743}, {996, 741, 1024, 743},
        {997, 600, 1024, 743},  {1280, 1024, 1024, 743},  {1024, 768, 1024, 743},
    };
    for (const Case& c : cases) {
        SIZE size = ChooseFrameSize(c.screenWidth, c.screenHeight);
        EXPECT_EQ(size.cx, c.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(size.cy, c.height) << c.screenWidth << "x" << c.screenHeight;
    }
    int width = 0, height = 0;
    // The design size takes no screen size and equals the larger frame of the table above.
    GetDesignSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 743);
}

TEST(StartupTables, LaunchSeats)
{
    struct Case {
        LONG seat;
        BOOL valid, watcher;
        int chair;
    };
    // Seats 0 to 3 play on the chair of the same number, and 4 to 7 watch the chair four below, so
    // seat 6 watches chair 2. Anything outside 0 to 7 is invalid.
    const Case cases[] = {
        {-1, FALSE, FALSE, -1}, {0, TRUE, FALSE, 0}, {3, TRUE, FALSE, 3}, {4, TRUE, TRUE, 0},
        {6, TRUE, TRUE, 2},     {7, TRUE, TRUE, 3},  {8, FALSE, FALSE, -1}, {100, FALSE, FALSE, -1},
    };
    for (const Case& c : cases) {
        LaunchSeat seat = ClassifyLaunchSeat(c.seat);
        EXPECT_EQ(seat.valid, c.valid) << c.seat;
        // For an invalid seat the other two fields are not checked.
        if (c.valid) {
            EXPECT_EQ(seat.watcher, c.watcher) << c.seat;
            EXPECT_EQ(seat.chair, c.chair) << c.seat;
        }
    }
}

namespace {

// A sound object that does nothing. Its reference counts are constants because the single instance
// has static storage and must not be deleted on Release.
class CGateSoundObject final : public IKQSoundObject {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    LRESULT Notify(int, LPARAM, void*) override { return 0; }
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

CGateSoundObject g_soundObject;
// Counts factory calls; the test resets it for each row.
int g_nSoundObjectsMade = 0;

IKQSoundObject* MakeSoundObject(LPCSTR, DWORD, HWND)
{
    ++g_nSoundObjectsMade;
    return &g_soundObject;
}

// The cast drops the function's type, so the compiler no longer checks it: the parameters of
// MakeSoundObject must match those with which the export is called.
const BuiltinExport kSoundExports[] = {{"CreateSoundObject", reinterpret_cast<BUILTINPROC>(&MakeSoundObject)}};

} // namespace

TEST_F(AppTest, PlatformVersionGatesTheSoundObject)
{
    // Registered before the first CreateSoundObject, so that the module name leads to the factory
    // above.
    CBuiltinModuleRegistry::Instance().Register(KQSOUND_MODULE_NAME, kSoundExports, 1);
    struct Case {
        DWORD version;
        BOOL result;
        int made;
    };
    // 2.6.0.12 and below go without one (and need none); from 2.6.0.13 it is made once.
    const Case cases[] = {{0, TRUE, 0}, {0x0206000C, TRUE, 0}, {0x0206000D, TRUE, 1}, {0x03000000, TRUE, 1}};
    for (const Case& c : cases) {
        g_nSoundObjectsMade = 0;
        theApp.m_nPlatformVersion = c.version;
        // Called twice on purpose: the second call must succeed as well, yet the counter has to
        // stay at 1 for a version past the gate and at 0 for one below it.
        EXPECT_EQ(theApp.CreateSoundObject(), c.result) << std::hex << c.version;
        EXPECT_EQ(theApp.CreateSoundObject(), c.result) << std::hex << c.version;
        EXPECT_EQ(g_nSoundObjectsMade, c.made) << std::hex << c.version;
        EXPECT_EQ(theApp.GetSoundObject() != nullptr, c.made > 0);
        // Without this the object of one row would still be there in the next, and the count of
        // newly made objects would be wrong.
        theApp.ExitInstance();  // releases the object
        EXPECT_EQ(theApp.GetSoundObject(), nullptr);
    }
    // The fake module and the version are global state and are taken back for the tests that
    // follow.
    CBuiltinModuleRegistry::Instance().Unregister(KQSOUND_MODULE_NAME);
    theApp.m_nPlatformVersion = 0;
}

TEST_F(AppTest, PlatformVersionIsReadFromTheShareKey)
{
    SetPlatformVersion("2.6.0.13");
    EXPECT_FALSE(RunInitInstance());  // no launch record: the version is read long before
    // Each part of the version fills one byte, highest first: 2, 6, 0 and 13 give 0x0206000D.
    EXPECT_EQ(theApp.m_nPlatformVersion, 0x0206000Du);
}

TEST_F(AppTest, MissingSkinEndsTheStartWithoutAMessageOfItsOwn)
{
    // An existing but empty share folder: the path is valid and the skin files are not there.
    CTempDir emptyShare;
    SetSharePath(emptyShare.Path());
    EXPECT_FALSE(RunInitInstance());
    EXPECT_TRUE(m_log.Contains("ODCtrlInit failed"));
    // The control library tells the user itself; the application adds nothing.
    EXPECT_FALSE(s_libraryErrors.empty());
    EXPECT_TRUE(m_notices.m_shown.empty());
    EXPECT_EQ(theApp.GetLoadingWnd(), nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // Threads and top-level windows must be back at the counts taken before the start; a loading
    // window or its thread left behind would show here.
    EXPECT_EQ(ThreadCount(), m_nThreadsBefore);
    EXPECT_EQ(TopLevelWindowCount(), m_nWindowsBefore);
}

TEST_F(AppTest, FailedThemeEndsTheStartAndTheLoadingWindow)
{
    CFailingTheme theme;
    theApp.SetTheme(&theme);
    EXPECT_FALSE(RunInitInstance());
    EXPECT_EQ(theme.m_nInits, 1);
    EXPECT_TRUE(m_log.Contains("Theme initial failed!"));
    EXPECT_TRUE(m_notices.m_shown.empty());
    EXPECT_EQ(theApp.GetLoadingWnd(), nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(ThreadCount(), m_nThreadsBefore);
    EXPECT_EQ(TopLevelWindowCount(), m_nWindowsBefore);
}

namespace {

// The dialogs made while the hook is in place; each is answered with command 200 (OK) at once.
std::vector<HWND> g_answeredDialogs;

// Runs for window events of the hooked thread. At HCBT_CREATEWND, wParam is the handle of the
// window being made and lParam leads to its creation data.
LRESULT AnswerDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* create = reinterpret_cast<LPCBT_CREATEWND>(lParam);
    LPCSTR name = create != nullptr ? create->lpcs->lpszClass : nullptr;
    // A class is named either by an atom, which fits in 16 bits, or by a string. The comparison as
    // text is therefore made only for values above 0xFFFF, where the pointer can be read.
    const bool dialog = name == WC_DIALOG || (reinterpret_cast<ULONG_PTR>(name) > 0xFFFF && std::strcmp(name, "#32770") == 0);
    if (code == HCBT_CREATEWND && dialog) {
        // The command is posted, not sent, because the dialog is still being created at this
        // point; it stays in the queue until the dialog's message loop fetches it.
        g_answeredDialogs.push_back(reinterpret_cast<HWND>(wParam));
        ::PostMessage(reinterpret_cast<HWND>(wParam), WM_COMMAND, 200, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// The theme's ten-second notice tells the user; its OK ends the start, no plain notice follows.
TEST_F(AppTest, MissingLaunchRecordTellsTheUser)
{
    g_answeredDialogs.clear();
    // Hooks this thread alone, so a dialog made on another thread would be neither answered nor
    // counted. Without the hook the start would wait for a user.
    HHOOK hook = SetWindowsHookEx(WH_CBT, AnswerDialogs, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(RunInitInstance());
    // Removed before the checks, so that dialogs of later tests are not answered.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_answeredDialogs.size(), 1u);
    EXPECT_TRUE(m_notices.m_shown.empty());
    EXPECT_EQ(theApp.GetLoadingWnd(), nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(ThreadCount(), m_nThreadsBefore);
    EXPECT_EQ(TopLevelWindowCount(), m_nWindowsBefore);
}

TEST_F(AppTest, RefusedLoginEndsTheStartAndClosesTheConnection)
{
    {
        // The inner scope destroys the server before the thread and window counts are compared, so
        // that nothing it holds is mistaken for a leftover of the start.
        CFakeGameServer server;
        // ExpectClose is the last step of the script: after the refusal the client has to close
        // the connection itself, and WaitDone below checks that the script was completed.
        server.ExpectFrame(0x200).SendFrame(0x80000200, "", 4u).ExpectClose();
        server.Start();
        SetLaunchRecord(0, server.Port());
        EXPECT_FALSE(RunInitInstance());
        EXPECT_TRUE(server.WaitDone());
        EXPECT_TRUE(m_log.Contains("login failed"));
    }
    EXPECT_EQ(theApp.GetLoadingWnd(), nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(ThreadCount(), m_nThreadsBefore);
    EXPECT_EQ(TopLevelWindowCount(), m_nWindowsBefore);
}

TEST_F(AppTest, WholeStartLogsInSendsReadyAndShowsTheTable)
{
    CFakeGameServer server;
    AcceptLogin(server);
    // The script is fixed before the server starts: after the login comes 0x208 from the start
    // itself, and 0x202 follows when the table is closed further down.
    server.ExpectFrame(0x208).ExpectFrame(0x202);
    server.Start();
    SetLaunchRecord(0, server.Port());
    ASSERT_TRUE(RunInitInstance());
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
    EXPECT_EQ(theApp.GetLoadingWnd(), nullptr);
    EXPECT_TRUE(theApp.GetSocket().IsNotifyOn());
    EXPECT_FALSE(theApp.m_bWatcher);
    EXPECT_TRUE(theApp.m_bPlayer);
    RECT rect{};
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect.right - rect.left, theApp.m_nFrameWidth);
    EXPECT_EQ(rect.bottom - rect.top, theApp.m_nFrameHeight);
    EXPECT_TRUE(frame->IsWelcomeTipShown());
    // Closing the table outside a hand asks nothing, says goodbye to the server and ends the run.
    frame->PostMessage(WM_CLOSE);
    // WM_CLOSE was posted, so the closing happens while messages are pumped here; the main window
    // pointer turning null marks its end.
    EXPECT_TRUE(PumpUntil([] { return theApp.m_pMainWnd == nullptr; }));
    EXPECT_TRUE(server.WaitDone());
    EXPECT_TRUE(m_notices.m_shown.empty());
    EndRun();
    std::vector<FakeFrame> frames = server.Frames();
    // The exact count shows that the client sent nothing beyond the three scripted frames.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].id, 0x200u);
    EXPECT_EQ(frames[1].id, 0x208u);
    EXPECT_EQ(frames[2].id, 0x202u);
}

TEST_F(AppTest, SpectatorSeatWatchesItsChair)
{
    CFakeGameServer server;
    AcceptLogin(server);
    server.ExpectFrame(0x208);
    server.Start();
    // Seat 6 is in the watching range, and 6 - 4 gives chair 2, as in the seat table above.
    SetLaunchRecord(6, server.Port());
    ASSERT_TRUE(RunInitInstance());
    EXPECT_TRUE(theApp.m_bWatcher);
    EXPECT_FALSE(theApp.m_bPlayer);
    EXPECT_EQ(theApp.GetOwnChair(), 2);
    EXPECT_TRUE(server.WaitDone());
    // No close was posted in this test, so the open table is ended here.
    EndRun();
}
