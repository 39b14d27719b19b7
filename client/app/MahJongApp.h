#pragma once
// CMahJongApp: the application object (theApp). It owns the theme, the tooltip relay, the sound
// object's holder, the game socket, the settings and the loading window for the whole run. Its
// start-up turns the launch record into a logged-in connection and a shown main frame; its exit
// writes the settings back and lets go of what it owns. UI thread only.

#include "client/app/AppNoticeHost.h"
#include "client/app/GameSettings.h"
#include "client/app/GameSocket.h"
#include "client/app/GameTheme.h"
#include "client/app/TableTheme.h"
#include "host/afx/WinApp.h"
#include "host/gdiplus/gdiplus.h"
#include "platform/sound/KQSoundDll.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

#include <optional>

class CLoadingWnd;
class CMainFrame;

// The table's design size.
void GetDesignSize(int* width, int* height);
// The frame's size for a screen: the design size, or the whole screen when it is at most
// 996 x 740.
SIZE ChooseFrameSize(int screenWidth, int screenHeight);

// Launch seats: 0-3 play that chair, 4-7 watch chair (seat & 3); anything else is refused.
struct LaunchSeat {
    BOOL valid;
    BOOL watcher;
    int chair;
};
LaunchSeat ClassifyLaunchSeat(LONG seat);

// The platform version from which the platform's sound object is made (2.6.0.13).
constexpr DWORD kSoundObjectMinVersion = 0x0206000D;

class CMahJongApp : public CWinApp {
public:
    CMahJongApp();
    ~CMahJongApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL ConnectFromLaunch();
    BOOL ConfirmQuit();
    void SetQuitState(int state1, int state2);
    BOOL IsOwnPlayerAutoPlay() const;
    BOOL IsOwnPlayerDeclared() const;
    BOOL CreateSoundObject();
    int GetModeCode(int mode) const { return mode == 1 ? 20031 : 22032; }

    GameSettings* GetSettings() { return &m_settings; }
    void LoadSettings(GameSettings* settings);
    void SaveSettings(const GameSettings* settings);

    // The connection; made at the start of InitInstance, so that it reads the relay settings with
    // the process's environment and log in place, and dropped by ExitInstance.
    CGameSocket& GetSocket()
    {
        if (!m_socket)
            m_socket.emplace();
        return *m_socket;
    }
    BOOL HasSocket() const { return m_socket.has_value(); }
    CMainFrame* GetMainFrame() const;
    IGameTheme* GetTheme() const { return m_pTheme; }
    // The theme start-up lays out (null: the table's own theme).
    void SetTheme(IGameTheme* theme) { m_pTheme = theme ? theme : &m_tableTheme; }
    CTableTheme& GetTableTheme() { return m_tableTheme; }
    CToolTipObjWnd& GetToolTipRelay() { return m_toolTipRelay; }
    IKQSoundObject* GetSoundObject() const { return m_pSoundObject; }
    CLoadingWnd* GetLoadingWnd() const { return m_pLoading; }
    // The seat the user plays or watches (the launch seat modulo 4).
    int GetOwnChair() const;

    Gdiplus::GdiplusStartupInput m_gdiplusInput;
    ULONG_PTR m_gdiplusToken = 0;
    BOOL m_bWatcher = FALSE;
    BOOL m_bWatcherScores = FALSE;  // a watcher keeps the score history too (0xB021 sub-code 5)
    BOOL m_bLaunchOption = FALSE;
    BOOL m_bPlayer = FALSE;
    int m_nPlayerCount = 0;
    char m_szWatchedName[32] = {};
    int m_nQuitState1 = 0;
    int m_nQuitState2 = 1;
    DWORD m_nPlatformVersion = 0;
    BOOL m_bIsEncode = FALSE;
    CString m_strPhotoPath;
    // The frame size start-up chose.
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;

private:
    // The start-up steps in their order; InitInstance keeps whether they all went through.
    BOOL StartUp();
    void ReadPlatformVersion();
    void WriteKeyValues();
    BOOL StartControlLibrary();
    BOOL StartLoadingWindow();
    void DestroyLoadingWindow();
    BOOL CreateMainFrame();
    void ShowMainFrame();
    BOOL FailStep(LPCSTR logLine);
    void SetupSpectator(LONG seat);

    GameSettings m_settings{};
    CTableTheme m_tableTheme{&m_settings};
    CAppNoticeHost m_noticeHost;  // where the notices' OK actions go
    IGameTheme* m_pTheme = &m_tableTheme;
    CToolTipObjWnd m_toolTipRelay;
    IKQSoundObject* m_pSoundObject = nullptr;
    // Freed by ExitInstance: at the process's static destruction the module table may be gone.
    std::optional<CKQSoundDll> m_soundDll;
    CLoadingWnd* m_pLoading = nullptr;
    std::optional<CGameSocket> m_socket;
    BOOL m_bGdiplusStarted = FALSE;
    BOOL m_bStarted = FALSE;
};

extern CMahJongApp theApp;
