#pragma once
// CMainFrame: the table's one top-level window. It owns the back buffer the theme draws into and
// paints from it, registers itself with the game socket as the receiver of game messages, shows
// the welcome tip and decides, with the application, when it may close. UI thread only.

#include "client/app/GameSocket.h"
#include "client/frame/ServerDispatch.h"
#include "client/frame/TableCanvas.h"
#include "client/canvas/AnimSprite.h"
#include "platform/net/ServerMessage.h"
#include "uikit/skin/SkinButton.h"
#include "host/afx/FrameWnd.h"
#include "host/base/CString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMahJongObj;
class CMahjongPlayer;
class CMahjongClientObj;
class CResultWnd;
class CScoreWnd;
class CRichToolTip;

// Sent (posted) to the frame when it may close without asking again.
constexpr UINT WM_CLOSE_CONFIRMED = 0x812C;
// Timers of the frame.
constexpr UINT_PTR kTimerKeepAlive = 2;
constexpr UINT_PTR kTimerWelcomeTip = 11;
constexpr UINT_PTR kTimerServerInput = 1;
// Server input off (wParam 0) or on; sent from any thread.
constexpr UINT WM_SET_SERVER_INPUT = 0x7E8;
// The table buttons: command ids 169-184 in button order.
constexpr int kTableButtons = 16;
constexpr UINT kFirstTableButtonId = 169;
// Frames in each table button's image strip.
extern const int kTableButtonStates[kTableButtons];

class CTheme;

class CMainFrame : public CFrameWnd, public CGameSocketOwner, public ITableCanvasOwner {
    DECLARE_DYNAMIC(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // A memory DC of the frame's size; the theme draws the table into it.
    BOOL CreateBackBuffer(int width, int height);
    HDC GetBackBuffer() const { return m_hBackDC; }
    // The table canvas the render thread composes into; the paint copies its front buffer.
    CTableCanvas& GetCanvas() { return m_canvas; }
    CSkinButton& GetTableButton(int index) { return m_buttons[index]; }

    // What the canvas asks (render thread).
    bool HasGame() const override { return m_pGame != nullptr; }
    std::string StatusLine() const override;
    int SkinBack() const override;
    HBITMAP GetBackBitmap() const { return m_hBackBitmap; }

    // Socket callbacks.
    int OnConnectionClosed(int reason);
    int OnServerMessage(const ServerMessage* frame);
    // Routes one message (which the handlers may change in place) to its handler.
    DispatchOutcome DispatchServerMessage(ServerMessage& message);
    // Handlers of the dispatch table.
    void OnTableState(ServerMessage& message);

    void ShowWelcomeTip(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText);
    // The welcome tip's markup for the tooltip toolkit.
    static CString WelcomeTipHtml(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText);
    BOOL IsWelcomeTipShown() const;
    void PlayVoice(int action, int code, int variant, int pack, int flag);
    void FlashIfInBackground();
    // A line in the chat panel (colour as a window colour, text size in points).
    void AppendChatLine(LPCSTR text, COLORREF colour, int size);
    const std::vector<std::string>& GetChatLines() const { return m_chatLines; }

    // Whether every seat of the table has said it is ready (never without a game).
    BOOL AllSeatsReady(int playerCount) const;
    // Whether every seat of the table has a player record (never without a game).
    BOOL AllSeatsHaveRecords(int playerCount) const;
    // Seats on automatic play, up to playerCount; 0 without a game.
    int CountAutoPlaySeats(int playerCount) const;

    // -- Set-up and game action messages (MainFrameSetup.cpp, MainFrameActions.cpp).

    // The one way a request leaves the table (MainFrameSend.cpp); any thread. A watcher sends
    // only the seat request; a failed send is tried again up to kSendRetries times, with pauses of
    // 100, 200, ... ms, while the socket stays open. Non-zero when the socket took the request.
    BOOL SendMsg(const ServerMessage* request, int unused = 0);
    // Server input off for ms milliseconds (timer 1 turns it on again); 0 or less does nothing.
    void PauseServerInput(int ms);
    // Socket notifications off or on through window message 0x7E8; from any thread.
    void SetServerInput(BOOL on);
    // Timer 1's share: the pause is over.
    void OnServerInputTimer();
    // The pause between retries (tests take the time away) and the socket requests go to (null:
    // the application's).
    using SendPause = std::function<void(DWORD ms)>;
    void SetSendPause(SendPause pause) { m_pfnSendPause = std::move(pause); }
    void SetRequestSocket(CGameSocket* socket) { m_pRequestSocket = socket; }
    CGameSocket& RequestSocket();
    static constexpr int kSendRetries = 10;

    // -- Hand end, frame commands, seats and watchers (MainFrameHandEnd.cpp, MainFrameCommands.cpp,
    //    MainFrameSeats.cpp).
    // Hand end (MainFrameHandEnd.cpp): handlers of the dispatch table.
    void OnWinShown(ServerMessage& message);        // 0x8000B01C
    void OnOptionCheck(ServerMessage& message);     // 0x8000B014
    void OnCounterReply(ServerMessage& message);    // 0x8000B032
    void OnPhrase(ServerMessage& message);          // 0xB020
    void OnGameInfo(ServerMessage& message);        // 0xB01D
    void OnTableNotify(ServerMessage& message);     // 0xB021
    // The last table notification's sub-code and the two notice texts it set.
    DWORD GetNotifyCode() const { return m_nNotifyCode; }
    const std::string& GetNoticeText1() const { return m_strNotice1; }
    const std::string& GetNoticeText2() const { return m_strNotice2; }
    DWORD GetWinAnimationId() const { return m_nWinAnimId; }
    const std::vector<DWORD>& GetInPlayAnimations() const { return m_inPlayAnims; }
    // The game windows of sub-code 16: players, timers, tiles, windows, the skin; then ready.
    void SetUpGameWindows();
    CResultWnd* GetResultWnd() const { return m_pResultWnd.get(); }
    CScoreWnd* GetScoreWnd() const { return m_pScoreWnd.get(); }
    // Destroys a child window of the frame before its object goes.
    struct CHandEndWindowDeleter {
        void operator()(CResultWnd* window) const;
        void operator()(CScoreWnd* window) const;
    };

    // Seats and watchers (MainFrameSeats.cpp): handlers of the dispatch table.
    void OnPlayerInfoList(ServerMessage& message);  // 0xB066
    void OnOwnSeat(ServerMessage& message);         // 0xB067
    void OnOwnPlayerValue(ServerMessage& message);  // 0xB068
    void OnWatchMode(ServerMessage& message);       // 0xB069
    void OnNoticeText(ServerMessage& message);      // 0xB040
    void OnPlayerLeft(ServerMessage& message);      // 0x250
    void OnSeatChanged(ServerMessage& message);     // 0x800001AB
    LPCSTR GetNoticeText() const { return m_szNoticeText; }
    // The seat popup and its three choices; each choice hides the popup.
    void ShowSeatPopup(int position, BOOL kick, BOOL sit, BOOL watch);
    void OnKickSeat(int chair);
    void OnSitSeat(int chair);
    void OnWatchSeat(int chair);
    // The chat control's kick event with a player's name.
    void OnChatKick(LPCSTR name);
    // The 3-pixel border the borderless frame paints inside its window, by skin setting.
    static COLORREF BorderColour(int skinBack);

    // Frame commands (MainFrameCommands.cpp): command buttons 169-184.
    void OnReady();
    void OnPass();
    void OnWin();
    void OnSkinStyle();
    void OnToggleOption();
    void OnOptions();
    void OnScreenshot();
    void OnHelp();
    void OnMinimize();
    void OnMaximize();
    void OnExit();
    void OnExchange();
    void OnPhrasePanel();
    void OnTrusteeship();
    void OnScoreWindow();
    // The control skin n: the chat control made again around the control library's restart.
    void ApplySkin(int skin);
    void RecalcLayout();
    void LayoutChildren();
    void ResetButtonImages();
    void PaintControls(CDC* dc);
    // The chat control's two messages (0x4BD own text, 0x4BC a chat line); lParam is the text.
    static constexpr UINT kChatOwnTextMessage = 0x4BD;
    static constexpr UINT kChatTextMessage = 0x4BC;
    LRESULT OnChatOwnText(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatText(WPARAM wParam, LPARAM lParam);
    // What the balloon of a display position last showed (empty: nothing).
    const std::string& GetBalloonText(int position) const { return m_balloonText[position & 3]; }
    // Non-client behaviour of the borderless frame.
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    afx_msg void OnNcPaint();
    afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnQuietUserMessage(WPARAM wParam, LPARAM lParam);

    // -- Mouse input, the send operation and table actions (MainFrameMouse.cpp, MainFrameSend.cpp,
    //    MainFrameTableActions.cpp).

    // -- Child windows, timers and closing (MainFrameChildren.cpp, MainFrameTimers.cpp).


    // Table state the application and the notices read and set.
    int m_nFrameState = 0;
    CMahJongObj* m_pGame = nullptr;   // the table model, once the server sent the base information
    BOOL m_bTrusteeship = FALSE;      // the server reported trusteeship for this table
    BOOL m_bShowNote = TRUE;
    BOOL m_bSeatReady[4] = {};       // the seats' ready flags of the current hand
    DWORD m_dwLastMessageId = 0;
    int m_nMessagesReceived = 0;
    int m_nSilentSeconds = 0;         // keep-alive ticks since the last server message
    BOOL m_bReady = FALSE;            // the game window set-up has run: resizes re-lay out the table
    int m_nInitWidth = 0;
    int m_nInitHeight = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    LRESULT OnCloseConfirmed(WPARAM wParam, LPARAM lParam);
    LRESULT OnThemeImageMissing(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void RegisterWithSocket();
    BOOL CreateCanvas();
    BOOL CreateTableButtons(CTheme* theme);
    void SetTableButtonImage(CTheme* theme, int index);
    void SetTableButtonFrames();
    void SetInitialButtonStates();
    void FreeBackBuffer();

    HDC m_hBackDC = nullptr;
    HBITMAP m_hBackBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CRichToolTip* m_pWelcomeTip = nullptr;
    std::vector<std::string> m_chatLines;
    CTableCanvas m_canvas;
    CSkinButton m_buttons[kTableButtons];

    // -- Set-up and game action messages: private members.
    LRESULT OnSetServerInput(WPARAM on, LPARAM unused);
    SendPause m_pfnSendPause;                 // null: the thread sleeps
    CGameSocket* m_pRequestSocket = nullptr;  // null: theApp's game socket

    // -- Hand end, frame commands, seats and watchers: private members.
    BOOL SendTableRequest(FramePtr request);
    void SetOptionButton(int optionWord);
    void ShowBalloon(int position, const std::string& text, int style);
    void ClearInPlayAnimations();
    void ShowSeatLine(int watcher);
    void NotifyWithText(DWORD code, const ServerMessage& message);
    void HidePopupAfterChoice();
    CMahjongPlayer* SeatPlayer(int chair) const;
    CMahjongClientObj* ClientGame() const;
    int DisplayPositionOfChair(int chair) const;
    void PlaceAllPlayers();
    void SetDisplayPositions();

    DWORD m_nNotifyCode = 0;             // the last 0xB021 sub-code
    std::string m_strNotice1;            // 0xB021 sub-code 10
    std::string m_strNotice2;            // 0xB021 sub-code 11
    char m_szNoticeText[128] = {};       // 0xB040: the ready command shows it
    DWORD m_nWinAnimId = 0;              // the win banner's sprite, 0 = none
    std::vector<DWORD> m_inPlayAnims;    // sprites of the hand's end, removed with the seat
    std::vector<AnimSprite> m_inPlayRecords;
    int m_nLastSpeaker = -1;             // display position of the last quick phrase
    BOOL m_bResultHiddenByScore = FALSE;
    BOOL m_bRebuildChat = FALSE;
    BOOL m_bChatCreated = FALSE;
    BOOL m_bNcMouse = FALSE;
    BOOL m_bCaptionClick = FALSE;
    ULONGLONG m_tCaptionClick = 0;       // seconds
    std::string m_balloonText[4];
    std::unique_ptr<CResultWnd, CHandEndWindowDeleter> m_pResultWnd;
    std::unique_ptr<CScoreWnd, CHandEndWindowDeleter> m_pScoreWnd;

    // -- Mouse input, the send operation and table actions: private members.

    // -- Child windows, timers and closing: private members.

};
