/*
 * Takes the game from process start to a shown table and back down again at exit. StartUp runs in
 * a fixed order: log and registry key, settings, control library, loading window, a frame object
 * with its back buffer and theme, login from the launch record, and last the frame's window. A
 * step that fails once the loading window exists goes through FailStep, which undoes what was
 * made. The launch seat decides whether the user plays or watches, and the flags set from it steer
 * what the table shows. ExitInstance then releases things in dependency order.
 */
#include "client/app/MahJongApp.h"

#include "client/windows/CountdownDlg.h"

#include "host/base/gbk.h"

#include "client/app/CrashReport.h"
#include "client/app/Notices.h"
#include "client/app/PlatformNotices.h"
#include "client/app/UserDataFolder.h"
#include "client/frame/MainFrame.h"
#include "client/windows/LoadingWnd.h"
#include "client/windows/TilePickerDlg.h"
#include "client/windows/TipsDlg.h"
#include "host/kernel/cmdline.h"
#include "host/kernel/registry.h"
#include "host/user/winuser.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/popups/ODEditPopups.h"
#include "platform/ResDll.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "platform/settings/GamePaths.h"
#include "platform/settings/LangRsc.h"
#include "platform/sound/SoundManager.h"
#include "platform/util/AddressText.h"
#include "uikit/images/ImageComponents.h"
#include "uikit/skin/SkinPlatformUi.h"

#include <cstring>
#include <new>

CMahJongApp theApp;

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 743;
constexpr int kLoadingPicture = 5;
constexpr UINT kLaunchRecordMissingText = 29912;
constexpr int kLaunchNoticeSeconds = 10;
// The key of the rules page in the language strings' [URL] section.
constexpr char kRulesPageKey[] = "TORVARules";

// The theme's ten-second notice; where it cannot be shown (its pictures or template missing), the
// plain notice says the same.
void ShowLaunchRecordMissing()
{
    CCountdownDlg2 notice(kLaunchNoticeSeconds, nullptr);
    if (notice.DoModal() != -1)
        return;
    CString text;
    text.LoadString(kLaunchRecordMissingText);
    ShowMessage(text, 0, MB_ICONEXCLAMATION);
}

} // namespace

void GetDesignSize(int* width, int* height)
{
    *width = kDesignWidth;
    *height = kDesignHeight;
}

// Both limits must hold for the whole screen to be used: 800 x 600 gives 800 x 600, while 1366 x
// 768 gives the design size.
SIZE ChooseFrameSize(int screenWidth, int screenHeight)
{
    if (screenWidth <= 996 && screenHeight <= 740)
        return SIZE{screenWidth, screenHeight};
    return SIZE{kDesignWidth, kDesignHeight};
}

// The range is tested before the remainder is taken, because a negative seat would give a negative
// chair. Seat 2 plays chair 2, seat 6 watches chair 2 (6 % 4), and 8 is refused with chair -1.
LaunchSeat ClassifyLaunchSeat(LONG seat)
{
    if (seat < 0 || seat > 7)
        return LaunchSeat{FALSE, FALSE, -1};
    return LaunchSeat{TRUE, seat > 3, int(seat % 4)};
}

// Runs during static initialisation, since theApp is a global. A GDI+ start that fails here is
// only remembered in m_bGdiplusStarted; StartUp tries once more.
CMahJongApp::CMahJongApp() : CWinApp(nullptr)
{
    m_bGdiplusStarted = Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusInput, nullptr) == Gdiplus::Ok;
    // The table's windows and notices reach the application through these two.
    SetWindowThemeSource(&m_tableTheme);
    SetNoticeHost(&m_noticeHost);
}

// The notice host and theme source are members of this object, so their registrations are
// withdrawn before the members go. After a normal ExitInstance the socket is already gone and the
// GDI+ flag is FALSE, so neither is released twice.
CMahJongApp::~CMahJongApp()
{
    SetNoticeHost(nullptr);
    SetWindowThemeSource(nullptr);
    m_socket.reset();
    if (m_bGdiplusStarted)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

// Null when there is no main window or it is of another class; callers that may run before the
// frame exists or after it has gone must check.
CMainFrame* CMahJongApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

int CMahJongApp::GetOwnChair() const
{
    return int(TheLaunchRecord().m_nSeat % 4);
}

BOOL CMahJongApp::InitInstance()
{
    m_bStarted = StartUp();
    return m_bStarted;
}

BOOL CMahJongApp::StartUp()
{
    // The log's place comes first: every later step may write to it.
    CString dataFolder = GetTorvaDataFolder();
    SetLogFilePath(dataFolder.IsEmpty() ? "" : CString(dataFolder + "/TORVA.log"));
    LogAudioNotes();
    InstallCrashReporter(dataFolder);
    ReportEarlierCrashes(dataFolder);
    if (!m_bGdiplusStarted)
        m_bGdiplusStarted = Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusInput, nullptr) == Gdiplus::Ok;
    InstallSkinPlatformUi();
    InstallGdiplusImageDecoder();
    InstallTilePickerFactory();
    InstallTipsWindow();
    ReadPlatformVersion();
    SetRegistryKey("TessalyNet\\Game");
    InitGamePaths("TORVA", FALSE, nullptr);
    WriteKeyValues();
    if (!CheckResDllVersion("TORVA"))
        return FALSE;
    // Has to come before StartControlLibrary, which picks its skin file from m_settings.SkinBack.
    LoadSettings(&m_settings);
    if (!StartControlLibrary())
        return FALSE;
    // Set before ConnectFromLaunch, so that a platform notice raised during the login already has
    // somewhere to go.
    GetSocket().SetCallbacks(ShowPlatformTextNotice, ShowPlatformStringNotice);
    if (!StartLoadingWindow())
        return FALSE;
    // The frame is only an object here, without a window. Its back buffer must exist first because
    // the theme is laid out for it, and m_pMainWnd is set now so that GetMainFrame and FailStep
    // can find it.
    CMainFrame* frame = new CMainFrame;
    m_pMainWnd = frame;
    SIZE size = ChooseFrameSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    m_nFrameWidth = size.cx;
    m_nFrameHeight = size.cy;
    if (!frame->CreateBackBuffer(size.cx, size.cy) || !m_pTheme->Init(frame->GetBackBuffer(), frame->GetBackBitmap(), size.cx, size.cy))
        return FailStep("Theme initial failed!");
    if (!CKQSocket::SocketInit()) {
        // FailStep comes first so that the loading window is gone before the message box opens.
        FailStep("call CKQSocket::SocketInit() failed!");
        CString text;
        text.LoadString(1);
        ShowMessage(text, 0);
        return FALSE;
    }
    // No log line is passed, because ConnectFromLaunch has already logged its own reason.
    if (!ConnectFromLaunch())
        return FailStep(nullptr);
    // Notifications stay paused while the frame's window, which registers the socket's callbacks,
    // is being created. They resume before the ready message goes out, so the server's answer
    // finds a finished window.
    GetSocket().PauseNotify();
    if (!CreateMainFrame())
        return FailStep("the main frame window cannot be created");
    DestroyLoadingWindow();
    GetSocket().ResumeNotify();
    GetSocket().SendReady();
    TheLog().Printf("【CMahJongApp::InitInstance】ready sent, showing the table");
    ShowMainFrame();
    return TRUE;
}

void CMahJongApp::ReadPlatformVersion()
{
    // Zero stays when the key or value is missing, is not a string or is too long for the buffer;
    // CreateSoundObject then treats the platform as too old.
    m_nPlatformVersion = 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tessalynet\\Game\\Share", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char text[17] = {};
    DWORD size = 16;
    DWORD type = 0;
    if (RegQueryValueEx(key, "version", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        text[size < 16 ? size : 16] = 0;
        m_nPlatformVersion = ParseIPv4(text);
    }
    RegCloseKey(key);
}

void CMahJongApp::WriteKeyValues()
{
    WriteProfileInt("", "KeyValue1", 2000123);
    WriteProfileInt("", "KeyValue2", 2000124);
    WriteProfileInt("", "KeyValue3", 2000125);
}

BOOL CMahJongApp::StartControlLibrary()
{
    // The path lies in the platform's "Share" profile, not the game's. The name is swapped for
    // this one read and must be put back, or the settings would later be written under "Share".
    LPCTSTR ownProfile = m_pszProfileName;
    m_pszProfileName = "Share";
    CString share = GetProfileString("", "Path", nullptr);
    m_pszProfileName = ownProfile;
    int skin = m_settings.SkinBack;
    // Only the local copy is corrected. A stored SkinBack of 7 loads skin 0 here, but m_settings
    // keeps the 7 and SaveSettings writes it back.
    if (skin < 0 || skin > 3) {
        TheLog().Printf("【CMahJongApp::InitInstance】skin %d is not one of 0-3: skin 0 is used", skin);
        skin = 0;
    }
    CString path;
    path.Format("%s%s\\TORVA_skn%d.ini", LPCSTR(share), "\\odctrls", skin);
    TheLog().Printf("【CMahJongApp::InitInstance】control library skin %s", LPCSTR(path));
    if (!ODCtrlInit(path, 1)) {
        TheLog().Printf("【CMahJongApp::InitInstance】ODCtrlInit failed");
        return FALSE;
    }
    // The edits' context menu and tip come from the control library's popups.
    ODUseSkinnedEditPopups();
    return TRUE;
}

BOOL CMahJongApp::StartLoadingWindow()
{
    m_pLoading = new (std::nothrow) CLoadingWnd(kLoadingPicture);
    if (m_pLoading == nullptr) {
        TheLog().Printf("NULL == m_pLoading");
        return FALSE;
    }
    if (!m_pLoading->Start())
        return FailStep("the loading window cannot be shown");
    return TRUE;
}

// Called from several places on the way up and down; the null pointer left behind makes a repeated
// call do nothing. The object is deleted here, so the window class must not delete itself when its
// window is destroyed.
void CMahJongApp::DestroyLoadingWindow()
{
    if (m_pLoading == nullptr)
        return;
    if (m_pLoading->GetSafeHwnd())
        m_pLoading->DestroyWindow();
    delete m_pLoading;
    m_pLoading = nullptr;
}

// A failed step after the loading window: it goes, so does a frame that has no window yet, and
// a connection already made is closed, so that nothing is left running.
BOOL CMahJongApp::FailStep(LPCSTR logLine)
{
    DestroyLoadingWindow();
    if (logLine)
        TheLog().Printf("%s", logLine);
    // A frame without a window has nothing that would ever destroy it, so it is deleted here.
    // After a failed CreateMainFrame the pointer is already null, which avoids a second delete.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd() == nullptr) {
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
    }
    if (m_socket && m_socket->IsOpen())
        m_socket->Close();
    // The constant FALSE lets StartUp leave with "return FailStep(...)".
    return FALSE;
}

BOOL CMahJongApp::CreateMainFrame()
{
    CMainFrame* frame = GetMainFrame();
    CRect rect(0, 0, m_nFrameWidth, m_nFrameHeight);
    if (frame->Create(nullptr, "TORVA", 0x800F0000, rect, nullptr, nullptr))
        return TRUE;
    // A frame whose creation failed has deleted itself.
    m_pMainWnd = nullptr;
    return FALSE;
}

void CMahJongApp::ShowMainFrame()
{
    CMainFrame* frame = GetMainFrame();
    frame->CenterWindow();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->FlashIfInBackground();
    if (!m_bWatcher && !m_bLaunchOption)
        frame->PlayVoice(6, 37, -1, 0, 0);
    if (m_settings.ShowHelpTip) {
        frame->ShowWelcomeTip("温馨提示", "渚岚麻将", GetLangRscURL(kRulesPageKey), "渚岚麻将游戏规则");
        frame->SetTimer(kTimerWelcomeTip, 10000, nullptr);
    }
    frame->m_bShowNote = m_settings.ShowNote;
}

BOOL CMahJongApp::ConnectFromLaunch()
{
    // The first argument is the program itself, so fewer than two means that no launch data was
    // passed, and the record is not even looked for.
    if (GetCommandLineArgs().size() < 2 || !LoadLaunchRecord()) {
        // The loading window must go before the modal notice opens; the later call through
        // FailStep then finds nothing to do.
        DestroyLoadingWindow();
        TheLog().Printf("【CMahJongApp::ConnectFromLaunch】no launch record");
        ShowLaunchRecordMissing();
        return FALSE;
    }
    CGameSocket& socket = GetSocket();
    socket.SetOption(1, 0);
    // The platform's login takes the record's seat as it stands (counted from 0).
    LaunchRecord& record = TheLaunchRecord();
    if (!socket.Login()) {
        TheLog().Printf("【CMahJongApp::ConnectFromLaunch】login failed");
        return FALSE;
    }
    m_nPlayerCount = socket.m_nPlayerCount;
    LaunchSeat seat = ClassifyLaunchSeat(record.m_nSeat);
    // The login has already succeeded at this point, so a refused seat leaves an open connection,
    // which the caller closes through FailStep.
    if (!seat.valid) {
        TheLog().Printf("【CMahJongApp::ConnectFromLaunch】seat %d refused", int(record.m_nSeat));
        return FALSE;
    }
    m_bWatcher = seat.watcher;
    m_bLaunchOption = record.m_dwOption != 0;
    m_bPlayer = !m_bWatcher && !m_bLaunchOption;
    if (m_bWatcher)
        SetupSpectator(record.m_nSeat);
    TheLog().Printf("【CMahJongApp::ConnectFromLaunch】logged in: seat %d, %d players", int(record.m_nSeat), m_nPlayerCount);
    return TRUE;
}

void CMahJongApp::SetupSpectator(LONG seat)
{
    std::memset(m_szWatchedName, 0, sizeof(m_szWatchedName));
    CGameSocket& socket = GetSocket();
    int chair = int(seat % 4);
    // Without records, or with a chair past the last player, the watched name stays empty rather
    // than being read from beyond the records.
    if (socket.m_pSeatRecords == nullptr || chair >= socket.m_nPlayerCount)
        return;
    // Records are 48 long with the name at offset 24, so chair 2's name starts at 2 * 48 + 24 =
    // 120.
    const char* name = reinterpret_cast<const char*>(socket.m_pSeatRecords + chair * 48 + 24);
    // The name field may be full and without a terminator, so at most 20 characters are measured.
    // lstrcpynA counts the null it writes: a 4-letter name passes 5, a full one 21, which fits the
    // 32 bytes.
    lstrcpynA(m_szWatchedName, name, int(strnlen(name, 20) + 1));
}

int CMahJongApp::ExitInstance()
{
    ODCtrlExit();
    // The sound object comes from the DLL and must be released before the DLL's holder is dropped.
    ReleaseSoundObject(&m_pSoundObject);
    m_soundDll.reset();
    // The theme lets its pictures go while GDI+ is still running, since GDI+ objects must not
    // outlive its shutdown.
    m_pTheme->ReleaseResources();
    if (m_bGdiplusStarted) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_bGdiplusStarted = FALSE;
    }
    SaveSettings(&m_settings);
    DestroyLoadingWindow();
    if (m_socket && m_socket->IsOpen())
        m_socket->Close();
    m_socket.reset();
    TheLog().Printf("【CMahJongApp::ExitInstance】settings saved, leaving");
    int code = CWinApp::ExitInstance();
    // A start that failed ends the process with a failure, not with the loop's result.
    return m_bStarted ? code : 1;
}
