#pragma once
// CMainFrame: the table's one top-level window. It owns the back buffer the theme draws into and
// paints from it, registers itself with the game socket as the receiver of game messages, shows
// the welcome tip and decides, with the application, when it may close. UI thread only.

#include "client/app/GameSocket.h"
#include "client/frame/MouseRouting.h"
#include "client/game/DiceSprite.h"
#include "client/game/GameActionUi.h"
#include "client/frame/ClaimGroups.h"
#include "client/frame/ServerDispatch.h"
#include "client/frame/TableCanvas.h"
#include "client/windows/TableWindowHost.h"
#include "client/windows/MemorySurface.h"
#include "platform/controls/KQChatEx.h"
#include "client/game/MsgSender.h"
#include "client/game/TableEnv.h"
#include "client/canvas/AnimSprite.h"
#include "platform/net/ServerMessage.h"
#include "platform/sound/KQSoundDll.h"
#include "uikit/skin/SkinButton.h"
#include "uikit/tooltips/RichToolTip.h"
#include "host/afx/FrameWnd.h"
#include "host/ole/EventSink.h"
#include "host/base/CString.h"

#include <atomic>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

class CMahJongObj;
class CMahjongClientObj;
class CMahjongClientPlayer;
class CMahjongClientTile;
class CMahjongPlayer;
class CMahjongTile;
class CMahjongPlayer;
class CMahjongClientObj;
class CResultWnd;
class CScoreWnd;
class CRichToolTip;
class CAvatarFrame;
class CAvartNull;
class CHelpWnd;
class COptionCheckDlg;
class CDlgWinFail;
class CAvatarWnd;
class CBalloonTip;
class CCtrlTimer;
class CDlgMultipleScore;
class CResultWnd;
class CScoreWnd;
class CThemeSoundWnd;
struct MahJongInitParam;

// Sent (posted) to the frame when it may close without asking again.
constexpr UINT WM_CLOSE_CONFIRMED = 0x812C;
// Plays a voice on the UI thread (wParam action, lParam code); posted by the render thread.
constexpr UINT WM_PLAY_VOICE = 0x7E9;
// What the render thread asks the UI thread to do for the table (wParam: which request).
constexpr UINT WM_RENDER_REQUEST = 0x7EA;
enum RenderRequest : WPARAM {
    // lParam: the frame's routing count when the request was made; a routing made since wins.
    kRouteToHandTiles = 1,
    kFlashAndCountdownVoice = 2,
    // The countdown's counter sprite (lParam: its id) ran out for the own seat, or for another.
    kCountdownOverOwn = 3,
    kCountdownOverOther = 4,
};
// Timers of the frame.
constexpr UINT_PTR kTimerServerInput = 1;    // server input back on after a move's animation
constexpr UINT_PTR kTimerKeepAlive = 2;      // keep-alive and silence watch, every second
constexpr UINT_PTR kTimerHandEndFlash = 3;   // the hand end's background flashes
constexpr UINT_PTR kTimerCountdown = 4;      // the countdown animation ended
constexpr UINT_PTR kTimerSocketAlive = 6;    // the socket's keep-alive while it is open
constexpr UINT_PTR kTimerSeatBack = 7;       // the wait for the table's answer to 取消托管
constexpr UINT_PTR kTimerWelcomeTip = 11;
constexpr UINT_PTR kTimerAvatarRefresh = 150;
constexpr UINT_PTR kTimerCloseRetry = 160;   // the chat control is asked again whether it may close
constexpr UINT_PTR kTimerLiftSwap = 5005;
constexpr UINT kCloseRetryMs = 100;
// The seconds of server silence after which the socket's notifications are re-armed.
constexpr int kSilenceRearmSeconds = 7;
// Server input off (wParam 0) or on; sent from any thread.
constexpr UINT WM_SET_SERVER_INPUT = 0x7E8;
// Posted by the table's animations from any thread: pause server input for wParam ms.
constexpr UINT WM_PAUSE_SERVER_INPUT = WM_APP + 0x7E8;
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
    HDC GetBackBuffer() const { return m_backBuffer.Dc(); }
    // The table canvas the render thread composes into; the paint copies its front buffer.
    CTableCanvas& GetCanvas() { return m_canvas; }
    CSkinButton& GetTableButton(int index) { return m_buttons[index]; }
    // The player asked the table for the own seat back and the table has not answered yet.
    bool IsTakingSeatBack() const { return m_tableSettings.CatchingUp(); }

    // What the canvas asks (render thread).
    bool HasGame() const override { return m_pGame != nullptr; }
    std::string StatusLine() const override;
    int SkinBack() const override;
    HBITMAP GetBackBitmap() const { return m_backBuffer.Bitmap(); }

    // Socket callbacks.
    int OnConnectionClosed(int reason);
    int OnServerMessage(const ServerMessage* frame);
    // Routes one message (which the handlers may change in place) to its handler.
    DispatchOutcome DispatchServerMessage(ServerMessage& message);

    void ShowWelcomeTip(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText);
    void FollowWelcomeTip();
    // The welcome tip's markup for the tooltip toolkit.
    static CString WelcomeTipHtml(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText);
    BOOL IsWelcomeTipShown() const;
    void FlashIfInBackground();
    // A line in the chat panel (colour as a window colour, text size in points).
    void AppendChatLine(LPCSTR text, COLORREF colour, int size);
    const std::vector<std::string>& GetChatLines() const { return m_chatLines; }
    // The chat panel keeps this many lines, and so does the frame's copy of them.
    static constexpr int kChatLinesKept = 300;

    // The seats of the table: the game object's player count (0 before the base information).
    int TableSeatCount() const;
    // Whether every seat's ready flag in the game object is set (never without a game).
    BOOL AllSeatsReady() const;
    // Whether every seat of the table has a player record (never without a game).
    BOOL AllSeatsHaveRecords() const;
    // Seats on automatic play; 0 without a game.
    int CountAutoPlaySeats() const;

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

    // Handlers of the dispatch table: table set-up and hand start (MainFrameSetup.cpp).
    void OnReqBaseInfo(ServerMessage& message);          // 0xB001
    void OnTableState(ServerMessage& message);           // 0xB002
    void OnReadyReply(ServerMessage& message);           // 0x8000B003
    void OnFanTables(ServerMessage& message);            // 0xB004
    void OnOrder(ServerMessage& message);                // 0xB005
    void OnWind(ServerMessage& message);                 // 0xB006
    void OnWatcherView(ServerMessage& message);          // 0x8000B007
    void OnNewHandMessage(ServerMessage& message);       // 0xB008
    void OnQuitStateWords(ServerMessage& message);       // 0xB009
    void OnStakeRequest(ServerMessage& message);         // 0xB00A
    void OnStakes(ServerMessage& message);               // 0x8000B00A
    void OnSeatAnimationMessage(ServerMessage& message); // 0xB00B
    void OnBuildWallMessage(ServerMessage& message);     // 0xB010
    void OnDealMessage(ServerMessage& message);          // 0xB012
    void OnReqRequest(ServerMessage& message);           // 0xB014
    void TakeTurnOffer(ServerMessage& message);          // its steps, under OnReqRequest's guard
    void StartOfferCountdown(const CMahjongClientPlayer& player, DWORD flags, LONG seconds);
    void RepeatOwnOffer(const ServerMessage& message, const CMahjongClientPlayer& player, DWORD flags);
    // The hand moved on: no offer made before is open any more.
    void ForgetOwnOffer();
    void OnTableUpdateMessage(ServerMessage& message);   // 0xB0A0
    void OnResultRefresh(ServerMessage& message);        // 0x205
    void OnTrusteeNotice(ServerMessage& message);        // 0x229, 0x22A, 0x8000021A
    void OnTrusteeState(ServerMessage& message);         // 0x8000021B
    void TakeOwnTrusteeState(CMahjongClientPlayer& own, WORD state);
    void ShowKeptOffer();
    // Game actions (MainFrameActions.cpp).
    void ThrowDice(ServerMessage& message);              // 0xB011
    void OnFlowerMessage(ServerMessage& message);        // 0xB015
    void OnDiscardMessage(ServerMessage& message);       // 0xB016
    void OnDrawMessage(ServerMessage& message);          // 0xB017
    void OnDeclareMessage(ServerMessage& message);       // 0xB018
    void OnClaimMessage(ServerMessage& message);         // 0xB019 chow, 0xB01A pong
    void OnKongMessage(ServerMessage& message);          // 0xB01B
    void OnShownTripleMessage(ServerMessage& message);   // 0xB0A1
    void OnShownTileMessage(ServerMessage& message);     // 0xB0A2

    // One die of the last throw, as the die sprite starts it.
    struct DiceThrow {
        POINT start;
        double vx, vy;
        DWORD face;
        DWORD flag;
    };
    static constexpr int kMaxDice = 4;
    // Where the dice leave from: by the thrower's display position on its area's edge.
    static POINT DiceStartPoint(int position, const RECT& rect);
    const std::vector<DiceThrow>& GetDiceThrows() const { return m_diceThrows; }
    // The row of 0xB008 with the largest score above -1 (first on ties); -1 for none.
    static int BestResultRow(const ServerMessage& message, int playerCount);
    int GetBestResultRow() const { return m_nBestResultRow; }
    CMahjongClientTile* GetCurrentDiscard() const { return m_pCurDiscard; }
    const DWORD* GetStakeRequest() const { return m_nStakeRequest; }
    int GetLastBanner() const { return m_nLastBanner; }
    // The last action voice asked for (action, code) and its speaker's voice (variant); (0, 0)
    // and -1 after a reset.
    std::pair<int, int> GetLastVoice() const { return m_lastVoice; }
    int GetLastVoiceVariant() const { return m_nLastVoiceVariant; }
    void ResetLastVoice()
    {
        m_lastVoice = {0, 0};
        m_nLastVoiceVariant = -1;
    }
    // What became of the messages so far: outcomes and handled messages by id (UI thread).
    struct DispatchCounts {
        int outcomes[int(DispatchOutcome::TooShort) + 1] = {};  // by DispatchOutcome
        std::map<DWORD, int> handled;
    };
    const DispatchCounts& GetDispatchCounts() const { return m_dispatchCounts; }
    // Marks canvas layers dirty and invalidates the client area without erasing.
    void Redraw(DWORD layers);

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
    // Sub-code 3, play begins: the voice, a pause, the trusteeship, exchange, exit and phrase
    // buttons; after a deal also its last step (the own hand laid down, then stood up sorted).
    void BeginPlay();
    // The deal's last step, when it still runs, ends now: the hand is sorted and standing before
    // the next server message is handled, whatever the render thread's pace.
    void FinishDealEnd();
    // The sprite of the deal's last step while it may still run; 0 = none.
    DWORD GetDealEndSprite() const { return m_nDealEndSprite; }
    // The game windows of sub-code 16: players, timers, tiles, windows, the skin; then ready.
    void SetUpGameWindows();
    // Wiring (MainFrameWiring.cpp)
    // Connects every child that exists: where the stake chooser's, the phrase panel's and the
    // result window's requests go, who speaks a phrase, what the result and score windows read of
    // the game, a placeholder for each seat of the table, the table environment's frame, live
    // settings and rule flags. Run at the frame's creation, at the game window set-up and again
    // after any child is made anew; connecting twice changes nothing.
    void ConnectChildren();
    // Each seat's placeholder: shown at its place while the seat (another's, or the watched one
    // when its player is absent) has no avatar window, hidden when it has one. UI thread, after
    // every change of the seats' records, places and avatars.
    void UpdatePlaceholders();
    CResultWnd* GetResultWnd() const { return m_pResultWnd; }
    CScoreWnd* GetScoreWnd() const { return m_pScoreWnd; }
    CHelpWnd* GetHelpWnd() const { return m_pHelpWnd; }
    // The two frame tiles the game window set-up makes on the game object, in the lying view of
    // the own seat; the first draws the ready hint's winning tiles. Null before the set-up.
    static constexpr int kFrameTiles = 2;
    static constexpr int kFrameTileView = 0x13;
    CMahjongClientTile* GetFrameTile(int i) const { return i >= 0 && i < kFrameTiles ? m_pFrameTiles[i] : nullptr; }
    CWnd* GetSkinStyle() const { return m_pSkinStyle; }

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
    // Every table button and child window takes its pictures and fonts again from the live theme
    // (after a theme change and after every re-layout for a new size); MainFrameTheme.cpp.
    void ApplyTheme();
    // Places every child window and table button for the theme's layout of the frame's size.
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

    // Keyboard and system reactions (MainFrameSystem.cpp).
    // The application's message filter asks the frame first: Ctrl+S takes one screenshot per
    // press, then the frame's accelerator table (resource 116) turns its keys into commands.
    BOOL PreTranslateMessage(MSG* msg) override;
    static constexpr UINT kAcceleratorTable = 116;
    // The application comes to the front or leaves it.
    afx_msg void OnActivateApp(BOOL active, DWORD threadId);
    BOOL IsAppActive() const { return m_bActive; }
    // The screen changed size: the table starts its animations afresh maximised on it.
    LRESULT OnDisplayChange(WPARAM depth, LPARAM size);
    // WM_COMMAND -100 refreshes the chat panel's player list; other commands as usual.
    static constexpr WORD kChatUsersCommand = WORD(-100);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The shop pages (0, 1) and the rules page, opened in the desktop's browser.
    BOOL OpenStoredFolder(int index);
    BOOL OpenStoredTarget();
    // The chair's seat mark is cleared; its avatar is held bright (dim 0) or let go (dim 1).
    void ClearSeatMark(int chair, int dim);
    DWORD GetSeatMark(int position) const { return position >= 0 && position < 4 ? m_dwSeatMark[position] : 0; }
    // A fan's entry of the help pages (-1: the first page), when the help window exists.
    void ForwardToHelp(int fanIndex);

    // -- Mouse input, the send operation and table actions (MainFrameMouse.cpp, MainFrameSend.cpp,
    //    MainFrameTableActions.cpp).
    using MouseHandler = void (CMainFrame::*)(UINT kind, UINT keys, int x, int y);
    // Stores the handler (null: none) in every slot whose bit (0-6) is set in mask.
    void SetMouseHandler(MouseHandler handler, UINT mask);
    MouseHandler GetMouseHandler(int slot) const;
    // Calls the handler of the lowest event bit among bits 0-6; an empty slot drops the event.
    void DispatchMouseEvent(UINT kind, UINT keys, int x, int y);
    void OnHandTileMouse(UINT kind, UINT keys, int x, int y);
    void OnMeldOptionMouse(UINT kind, UINT keys, int x, int y);
    void OnDeclareTileMouse(UINT kind, UINT keys, int x, int y);
    void DiscardPickedTile(CMahjongClientTile* tile);
    // Command 172: the declaration, or the switch into and out of choosing its tile.
    void OnDeclare();
    // Timer 5005: the tile a throttled move asked for is lifted now.
    void OnPendingLiftTimer();
    CMahjongClientTile* GetLiftedTile() const { return m_pLiftedTile; }
    int GetHoveredOption() const { return m_nHoverGroup; }
    BOOL IsDeclaring() const { return m_bDeclaring; }
    // The lifted tile shows the ready hint beside it.
    BOOL ShowsReadyHint() const { return m_bShowHint; }
    // The platform sound object's notices: 1 a balloon text for a chair, 2 a request to send.
    void Notify(int code, const BYTE* data, DWORD size);
    // The canvas's events and drawing of the frame's own sprites (render thread).
    void OnAnimEvent(DWORD event, AnimSprite* sprite);
    void OnAnimDraw(HDC dc, AnimSprite* sprite);
    CAnimSink* GetAnimSink() { return &m_animSink; }
    // What the game object's action offer asks of the frame (buttons, groups, the action step).
    IGameActionUi* GetActionUi() { return &m_actionUi; }

    DWORD PlayAnimation(AnimSprite record);
    void StartSprite(DWORD id);
    // 0 when nothing is played (sound off, another program in front, no connection).
    int PlayVoice(int action, int code, int variant, int pack, int flag);
    // The pack a voice is played from: "Language" for the spoken calls while "ListenMode" is on.
    static int VoicePack(const struct GameSettings& settings, int action, int code, int pack);
    DWORD PlaySeatAnimation(int chair, int kind, int repeat);
    void ShowClaimBanner(int chair, int kind);
    // Action buttons by index: 1 pass, 2 win, 3 ready; 0 is not used.
    void ShowActionButton(int index, BOOL show);
    // n option records of 13 words each.
    void ShowClaimOptions(const DWORD* options, int n);
    void PaintClaimOptions(HDC dc);
    void TakeClaimOption(int index);
    // Resets the buttons and groups, then sends; non-zero when the request went out.
    int SendAction(FramePtr request);
    void CancelActions();
    void ResetActionUi();
    void AutoAct();
    void OnCountdownExpired();
    void StartCountdown(int state, int seconds);
    void StopCountdown();
    void StopPromptSprite();
    void FlashIfInactive();
    BOOL IsForeground() const;
    int GetDisplayPosition(int chair) const;
    CMahjongPlayer* FindPlayerByName(LPCSTR name) const;
    void PaintReadyHint(HDC dc);
    int GetClaimOptionCount() const { return m_nGroupCount; }
    const CClaimGroups& GetClaimGroups() const { return m_groups; }
    // The offer's buttons and groups as the user sees them.
    BOOL IsActionButtonShown(int index) const;
    // The table-level messages.
    void OnSettingsQuery(ServerMessage& message);
    void OnInputResume(ServerMessage& message);

    // Small table-level messages (MainFrameMessages.cpp).
    void OnTextUpdate(ServerMessage& message);          // 0x23D
    void OnScoreNotice(ServerMessage& message);         // 0x23E
    void OnPlayerField(ServerMessage& message);         // 0xB022
    void OnHandCodesChanged(ServerMessage& message);    // 0xB060
    void OnDeclaredStateCheck(ServerMessage& message);  // 0xB062
    void OnSoundRelay(ServerMessage& message);          // 0x66100
    DWORD GetUpdateWord() const { return m_dwUpdateWord; }
    // The last text of 0x23D; the whole program shares it (any thread).
    static std::string GetUpdateText();
    // The chat panel's player list (MainFrameChat.cpp): scores into it, or every player to it.
    void FillChatUserList();
    void SendChatUsers();
    // Both, after the seats' records or states changed: each player's row with its user number,
    // state and score.
    void RefreshChatUsers();
    // Makes the chat panel in the theme's chat rectangle and configures it for this table.
    BOOL CreateChatControl();
    // watchedName: the watched player's name (a watcher's chat); null or empty: the user's own.
    void ConfigureChat(LPCSTR watchedName);

    // The countdown's counter sprite (animation 51): one frame a second for the timed display
    // position, kept while the countdown runs; 0 = none. The counter reply lengthens it.
    static constexpr DWORD kCounterAnimId = 51;
    DWORD GetCounterSpriteId() const { return m_nCounterSprite; }
    // The frame's own sprites of no other kind: frame nFrame of the theme's cartoon strip named
    // by the type word's low byte, one strip cell per sprite frame, at the record's point.
    static void DrawStandardSprite(HDC dc, class CTheme& theme, const AnimSprite& sprite);
    // 0x8000B032: the counter sprite of that display position runs the seconds longer.
    void LengthenCountdown(int position, DWORD seconds);
    // Server messages and sounds (MainFrameSound.cpp)
    // The platform sound object learns the own seat with its voice and the game socket, then the
    // frame's notifier (notifications 4 and 3); nothing for a watcher or without an object.
    void RegisterWithSoundObject();
    IKQSoundNotifier* GetSoundNotifier() { return &m_soundNotifier; }

    // -- Child windows, timers and closing (MainFrameChildren.cpp, MainFrameTimers.cpp).
    // Timer 150: the seat placeholders copy the table behind them again in 200 ms (any thread).
    void RefreshAvatarsLater() override;
    // Timer 3 from its first tick: the background redraws at ticks 1, 3 and 5.
    void StartHandEndFlash();
    CMahjongClientObj* GetGameObj() const { return m_pGame; }
    // The seat avatar window of that chair, or null.
    CAvatarFrame* GetAvatarFrame(int chair) const;
    // Whether the chat control lets the frame close (no control: yes).
    BOOL ChatAllowsClose();
    CKQChatEx& GetChat() { return m_chat; }
    CRichToolTip& GetTipHtml() { return m_tipHtml; }
    HACCEL GetAccelerators() const { return m_hAccel; }
    // The counters of timers 2 and 3, for the owner of the socket's silence and for tests.
    int GetKeepAliveTicks() const { return m_nKeepAliveTicks; }
    int GetRearmTicks() const { return m_nRearmTicks; }
    int GetFlashTicks() const { return m_nFlashTicks; }
    int GetCloseTries() const { return m_nCloseTries; }

    // What the canvas asks (render thread).
    void PaintGameBackground(HDC dc) override;
    bool GetReadyInfo(TableReadyInfo* info) const override;
    void PaintScene(HDC dc) override;

    // Seat avatar windows by chair (made by the player records message).
    CAvatarFrame* m_pAvatarFrame[4] = {};
    // Child windows and popups, owned by the frame: each destroyed, then deleted, with the frame.
    CCtrlTimer* m_pClock = nullptr;              // the turn countdown clock
    CResultWnd* m_pResultWnd = nullptr;          // made by the game window set-up
    CThemeSoundWnd* m_pThemeSoundWnd = nullptr;  // the quick voice-phrase panel
    CHelpWnd* m_pHelpWnd = nullptr;              // made by the game window set-up
    CScoreWnd* m_pScoreWnd = nullptr;            // made by the game window set-up
    CWnd* m_pSkinStyle = nullptr;                // the skin chooser, made by the game window set-up
    CDlgMultipleScore* m_pMultipleScore = nullptr;
    CBalloonTip* m_pBalloon[4] = {};             // one speech balloon per display position
    CBalloonTip* m_pNoticeBalloon = nullptr;
    CAvatarWnd* m_pAvatarWnd = nullptr;          // the avatar's action bar
    CAvartNull* m_pAvartNull[4] = {};            // the empty-seat placeholders by display position
    int m_nDragSeconds = 0;          // seconds between a caption press and the latest resize
    BOOL m_bDragging = FALSE;        // a caption press was seen; m_dwDragStart holds its time
    DWORD m_dwDragStart = 0;         // the host clock's tick (ms) of that press
    // The trusteeship flag of the quit question: 0 asks whether to leave the seat to the table,
    // any other value counts down to handing it over (0x21A). No table notification this client
    // knows sets it, so it keeps -1.
    BOOL m_bTrusteeOnQuit = -1;
    CString m_strBuyUrl;
    CString m_strBuyPageUrl;
    CString m_strRulesUrl;  // the third stored page: the game's rules

    // Table state the application and the notices read and set.
    int m_nFrameState = 0;
    CMahjongClientObj* m_pGame = nullptr;  // the table model, once the server sent the base information
    BOOL m_bShowNote = TRUE;
    DWORD m_dwLastMessageId = 0;
    int m_nMessagesReceived = 0;
    int m_nSilentSeconds = 0;         // keep-alive ticks since the last server message
    BOOL m_bReady = FALSE;            // the game window set-up has run: resizes re-lay out the table
    int m_nInitWidth = 0;
    int m_nInitHeight = 0;

    // Dialogs (MainFrameDialogs.cpp)
    COptionCheckDlg* m_pOptionCheck = nullptr;   // the two-choice popup over the ready button
    CDlgWinFail* m_pWinFail = nullptr;           // the exchange panel popup, kept hidden
    int m_nExchangeRate = 0;                     // the exchange command's rate; below 1 no dialog
    BOOL CreateDialogPopups();
    // The option popup: show 0 hides it; otherwise shown with its option text when option is set.
    void ShowOptionCheck(int show, int option);
    // The declaration request's four option words: the popup's two ticks, then two zeros.
    void GetOptionWords(DWORD (&words)[4]) const;
    // Server messages 0x23B (the exchange dialog with the message) and 0x241 (game information).
    void OnExchangeRequest(ServerMessage& message);
    void OnGameInfoDialog(ServerMessage& message);
    // The server's answers to those two dialogs: 0x8000023C (exchange) and 0x80000242 (game
    // information reward); the extra word says how it went.
    void OnExchangeReply(ServerMessage& message);
    void OnRewardReply(ServerMessage& message);
    // The player the answer names at body offset 0 gets score (and balance when given) under the
    // table lock; null with a log line when there is no game or no such player.
    CMahjongClientPlayer* SetNamedPlayerWords(const ServerMessage& message, int score, const int* balance,
                                              LPCSTR handler);
    // The exchange panel's commands: 189 and 191 the shop pages, 190 the exchange dialog.
    void OnWinFailCommand(UINT command);
    INT_PTR RunExchangeDialog(const ServerMessage* request);
    // WM_SYSCOMMAND: item 16 runs the about dialog.
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    // The skin chooser (m_pSkinStyle): made on first use, shown or hidden; hidden by a press
    // outside its area below the skin button.
    void ToggleSkinStyle();
    void HideSkinStyleOutside(POINT point);
    class CSkinStyleHost;
    CSkinStyleHost* m_pSkinHost = nullptr;       // what the skin chooser asks of the frame
    void DeleteSkinHost();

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
    // A handler that runs a modal loop (a notice, a dialog) may see the frame destroyed inside
    // it; the object then lives until the outermost handler, its own or a child window's, has
    // returned. Window messages and the socket's calls into the frame both count as handlers
    // (CHandlerScope).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void DeleteWhenUnwound();
    class CHandlerScope {
    public:
        explicit CHandlerScope(CMainFrame* frame) : m_pFrame(frame) { ++frame->m_nHandlerDepth; }
        // Deletes the frame when its window went while this was the outermost handler.
        ~CHandlerScope();
        CHandlerScope(const CHandlerScope&) = delete;
        CHandlerScope& operator=(const CHandlerScope&) = delete;

    private:
        CMainFrame* m_pFrame;
    };

    DECLARE_MESSAGE_MAP()
    // The events of the controls the frame holds: the chat panel's kick.
    DECLARE_EVENTSINK_MAP()

private:
    void RegisterWithSocket();
    BOOL CreateCanvas();
    BOOL CreateTableButtons(CTheme* theme);
    void SetTableButtonImage(CTheme* theme, int index);
    void SetTableButtonFrames();
    void SetInitialButtonStates();
    // ApplyTheme's parts: the sixteen buttons, the child windows, the table's seats and tiles.
    void ApplyButtonTheme(CTheme* theme);
    // Button index takes its picture again from theme, keeping the frames each state shows.
    void RethemeTableButton(CTheme* theme, int index);
    void ApplyChildTheme(CTheme* theme);
    void ApplyTableTheme();
    // The theme laid out for a new client size, the children re-themed and placed (OnSize's work
    // once the game windows are set up).
    void RelayoutForSize(int width, int height);
    // The same when the client size is not the one the theme is laid out for.
    void FollowClientSize();

    CMemorySurface m_backBuffer;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::string> m_chatLines;
    // The lines the chat panel showed, as it was given them: a panel made again (a skin change)
    // shows them too.
    std::vector<CString> m_chatShown;
    CTableCanvas m_canvas;
    CSkinButton m_buttons[kTableButtons];

    // -- Set-up and game action messages: private members.
    LRESULT OnSetServerInput(WPARAM on, LPARAM unused);
    LRESULT OnPauseServerInputPosted(WPARAM ms, LPARAM unused);
    CMahjongClientObj* RequireGame(const ServerMessage& message, LPCSTR handler);
    CMahjongClientPlayer* MessagePlayer(const ServerMessage& message, int chair, LPCSTR handler);
    bool CreateGame(const MahJongInitParam& param);
    void FillTableEnv();
    int OwnChair() const;
    int GetDisplayPositionOf(int chair) const;
    void CountSeen(const CMahjongClientPlayer* player, const CMahjongTile* tile);
    // Voice(action, code) for the acting player (its voice field; null: -1); non-zero when a
    // phrase started.
    int ActionVoice(const CMahjongClientPlayer* player, int action, int code);
    void PauseDeclaration(DWORD ms);
    void ForgetCurrentDiscard();
    void ShowBanner(int chair, int kind);
    // The hand of 0xB008 into the score history: its scores and the best row's block.
    void AddHandToScores(const ServerMessage& message);
    // The trusteeship button's four state images (on: 4-7, off: 0-3) and its tooltip.
    void SetTrusteeshipButton(bool on);
    // The button and its tooltip as the own player's trusteeship state bit stands: what a click
    // on it asks for.
    void ShowOwnTrusteeship();
    // From the click that asks the table for the seat back until the table's answer: the moves the
    // table made for the seat meanwhile fly in one frame each, and the turn the table offers is
    // left to the player (the answer runs the automatic step again if the seat stays with the
    // table).
    void SetTakingSeatBack(bool on) { m_tableSettings.SetCatchingUp(on); }
    // The click's side: the catch-up and the bounded wait for the table's answer.
    void BeginTakingSeatBack();
    // (Re)starts the wait for the answer: each frame from the table starts it anew.
    void WaitForSeatBack();
    void EndTakingSeatBack();
    void KeepSeatWithTable();
    void OnSeatBackTimeout();
    void ShowTableButton(int index, int show);
    void EnableTableButton(int index, BOOL enable);

    // The game object's ways back to the frame: its sender and the animations' requests.
    class CFrameSender : public CMsgSender {
    public:
        explicit CFrameSender(CMainFrame* frame) : m_pFrame(frame) {}
        int SendMsg(const ServerMessage* request, DWORD) override { return m_pFrame->SendMsg(request); }

    private:
        CMainFrame* m_pFrame;
    };
    // Called from the render and deal threads too: everything is posted to the frame's thread.
    class CFrameTableLink : public ITableFrame {
    public:
        explicit CFrameTableLink(CMainFrame* frame) : m_pFrame(frame) {}
        void PauseServerInput(DWORD milliseconds) override;
        void SetServerInput(BOOL on) override;
        void QueueServerInput(BOOL on) override;
        void PostVoice(DWORD action, DWORD code) override;
        int DrawAvatar(int chair, HDC dc, int w, int h) override;

    private:
        bool OnFrameThread() const;
        CMainFrame* m_pFrame;
    };
    CFrameSender m_sender{this};
    CFrameTableLink m_tableLink{this};
    CMahjongClientTile* m_pCurDiscard = nullptr;  // table lock: the remembered current discard
    std::vector<DiceThrow> m_diceThrows;
    CDiceSprite m_dice[kMaxDice];
    int m_nBestResultRow = -1;
    int m_nPendingOption = 0;
    BYTE m_aOptionBlock[128] = {};
    DWORD m_nStakeRequest[2] = {};
    LONG m_nCountdown = 0;
    UINT m_nTrusteeTip = 0;
    FramePtr m_keptOffer;         // the own offer set aside while the table played the seat
    DWORD m_dwShownOwnOffer = 0;  // the number of the own offer shown, until the hand moves on
    int m_nLastBanner = 0;
    DispatchCounts m_dispatchCounts;
    std::pair<int, int> m_lastVoice{0, 0};
    int m_nLastVoiceVariant = -1;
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
    void SyncTableSeat();
    // The set-up's table objects: the frame tiles and option groups on the game object (only the
    // missing ones), and the skin chooser; all are freed with the frame.
    void MakeTableObjects();
    void FreeTableObjects();
    BOOL CreateSkinStyle();
    CMahjongClientTile* m_pFrameTiles[kFrameTiles] = {};  // table lock

    DWORD m_nNotifyCode = 0;             // the last 0xB021 sub-code: 0 while seats may be changed
    // From a deal to the hand's first turn or end: play begins with the deal's last step.
    BOOL m_bDealEndDue = FALSE;
    DWORD m_nDealEndSprite = 0;          // the deal's last step while it may run (UI thread)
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
    std::string m_balloonText[4];

    // -- Mouse input, the send operation and table actions: private members.
    class CFrameAnimSink : public CAnimSink {
    public:
        explicit CFrameAnimSink(CMainFrame* frame) : m_pFrame(frame) {}
        void OnAnimEvent(DWORD event, AnimSprite* sprite) override { m_pFrame->OnAnimEvent(event, sprite); }
        void OnAnimDraw(HDC dc, AnimSprite* sprite) override { m_pFrame->OnAnimDraw(dc, sprite); }

    private:
        CMainFrame* m_pFrame;
    };
    afx_msg void OnMouseMove(UINT keys, CPoint point);
    afx_msg void OnLButtonDown(UINT keys, CPoint point);
    afx_msg void OnLButtonUp(UINT keys, CPoint point);
    afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
    afx_msg void OnRButtonDown(UINT keys, CPoint point);
    afx_msg void OnRButtonUp(UINT keys, CPoint point);
    afx_msg void OnRButtonDblClk(UINT keys, CPoint point);
    LRESULT OnPlayVoiceMessage(WPARAM action, LPARAM code);
    LRESULT OnRenderRequest(WPARAM what, LPARAM arg);
    // The deal's last step routes the mouse to the hand tiles (from the render or the UI thread).
    void RouteToHandTilesAfterDeal();
    void OnMouseMoveInput(UINT keys, CPoint point);
    BOOL OnLButtonDownInput(UINT keys, CPoint point);
    // The seat (display position) under a point, or -1.
    int SeatAtPoint(POINT pt) const;
    void HoverSeat(POINT pt);
    void Resync();
    bool ActsOnInput() const;
    void SwapLiftedTile(CMahjongClientTile* tile);
    void LowerLiftedTile();
    void HoverOption(POINT pt);
    void EnterDeclaring();
    void LeaveDeclaring();
    void RouteToPlayHandler();
    void HideClaimGroups();
    void RunTableCommand(UINT id);
    BOOL IsActionButtonEnabled(int index) const;
    void MarkTableDirty(DWORD layers);
    BOOL SendTableRequest(const ServerMessage& request);
    void ResumeServerInputNow();
    CMahjongClientPlayer* OwnPlayer() const;
    DWORD OwnSeat() const;
    // The game object's action state (counter, flags, rule word) and its reset.
    DWORD GameCounter() const;
    DWORD GameActionFlags() const;
    DWORD GameRuleWord() const;
    bool GameAllowsDiscard() const { return (GameActionFlags() & 0x20) != 0; }
    void ResetGameActionState();
    void TrimGameActionList();
    void ClearGameActionList();

    class CFrameActionUi : public IGameActionUi {
    public:
        explicit CFrameActionUi(CMainFrame* frame) : m_pFrame(frame) {}
        void ShowActionButton(int index, BOOL show) override { m_pFrame->ShowActionButton(index, show); }
        void ShowClaimOptions(const TileGroup* options, int n) override;
        void TakeClaimOption(int index) override { m_pFrame->TakeClaimOption(index); }
        int SendAction(const ServerMessage* request) override;
        void ShowOptionCheck(int mode, BOOL option) override;
        void FlashIfInactive() override { m_pFrame->FlashIfInactive(); }
        void DiscardTile(CMahjongClientTile* tile) override { m_pFrame->DiscardPickedTile(tile); }

    private:
        CMainFrame* m_pFrame;
    };
    CFrameAnimSink m_animSink{this};
    CFrameActionUi m_actionUi{this};
    MouseHandler m_mouseSlots[kMouseSlots] = {};
    // How often the slots were set (UI thread writes, the render thread reads): a routing asked
    // for from the render thread is dropped when the UI thread routed the mouse after the ask.
    std::atomic<DWORD> m_nMouseRoutes{0};
    CMahjongClientTile* m_pLiftedTile = nullptr;  // table lock: the ready hint is painted beside it
    CMahjongClientTile* m_pPendingLift = nullptr;
    int m_nHoverGroup = kNoOption;
    BOOL m_bDeclaring = FALSE;
    CTickGuard m_seatClicks{kSeatClickGuardMs};
    int m_nGroupCount = 0;  // table lock: the groups painted
    CClaimGroups m_groups;
    BOOL m_bShowHint = FALSE;  // table lock: the ready hint is painted
    BOOL m_bActive = FALSE;
    DWORD m_nPromptSprite = 0;
    BOOL m_bPromptSprite = FALSE;
    std::atomic<BOOL> m_bCountdownRunning{FALSE};  // cleared by the render thread's countdown end
    BOOL m_bCountdownHold = FALSE;
    std::atomic<DWORD> m_nCounterSprite{0};  // the countdown's counter sprite id

    // Wiring (MainFrameWiring.cpp)
    void ConnectTableEnv();
    void ConnectPanels();
    void ConnectResultWindows();
    void ConnectPlaceholders();
    // What the tiles and players read of the user's switches: the settings as they stand.
    class CFrameTableSettings final : public ITableSettings {
    public:
        bool Animate() const override;
        int SkinBack() const override;
        // While set, every flight takes one frame (the animation switch's off).
        void SetCatchingUp(bool on) { m_bCatchingUp = on; }
        bool CatchingUp() const { return m_bCatchingUp; }

    private:
        std::atomic<bool> m_bCatchingUp{false};  // read by the render and deal threads' flights
    };
    CFrameTableSettings m_tableSettings;

    // -- Child windows, timers and closing: private members.
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnKeepAliveTick();
    void OnHandEndFlashTick();
    void OnAvatarRefreshTick();
    void PostCloseConfirmed();
    void SetMaximiseTooltip();
    BOOL CreateChildWindows(CTheme* theme);
    BOOL CreateTipHtml(CTheme* theme);
    BOOL CreateBalloons();
    void DestroyChildWindows();
    void SetButtonTooltips();
    void SetWindowIcon();
    void AddAboutToSystemMenu();
    void StoreShopPages();
    void SetPlayerButtons();
    void ExcludeChildrenFromClip(CDC* dc);
    void ExcludeChildFromClip(CDC* dc, CWnd* child);
    void UnregisterFromSocket();
    POINT WelcomeTipAnchor();

    // What the table's small windows ask of the frame.
    class CWindowHost : public ITableWindowHost {
    public:
        explicit CWindowHost(CMainFrame* frame) : m_pFrame(frame) {}
        void CopyTableUnder(HDC dc, const RECT& rect) override;
        int ChairAtPosition(int position) override;
        void OnKickSeat(int chair) override;
        void OnSitSeat(int chair) override;
        void OnWatchSeat(int chair) override;
        BOOL IsWatcher() override;
        BOOL IsOwnSeatAtPosition(int position) override;
        void OnCountdownExpired() override;
        int GetDragSeconds() override;
        void ClearDragSeconds() override;
        void PlayVoice(int action, int code) override;

    private:
        CMainFrame* m_pFrame;
    };
    BOOL CreateClock(CTheme* theme);
    // A placeholder for each display position below seats that has none.
    void CreatePlaceholders(CTheme* theme, int seats);
    // Destroys a child window of the frame, then its object.
    template <typename T> static void DestroyChild(T*& child)
    {
        if (child == nullptr)
            return;
        if (child->GetSafeHwnd())
            child->DestroyWindow();
        delete child;
        child = nullptr;
    }

    CWindowHost m_windowHost{this};
    CRichToolTip m_tipHtml;
    CString m_strWelcomeTip;  // the welcome tip's page while it is up, shown again where the help button moves
    CKQChatEx m_chat;
    HACCEL m_hAccel = nullptr;
    DWORD m_dwSeatMark[4] = {};           // by display position
    void LoadAcceleratorTable();
    int m_nKeepAliveTicks = 0;   // timer 2's ticks toward the idle seconds
    int m_nRearmTicks = 0;       // timer 2's ticks since the last re-arm
    int m_nFlashTicks = 0;       // timer 3's ticks since it was started
    int m_nCloseTries = 0;       // refusals of the chat control since the close began
    int m_nHandlerDepth = 0;     // this frame's handlers on the stack
    BOOL m_bDeleteWhenUnwound = FALSE;
    HICON m_hIcon = nullptr;
    DWORD m_dwUpdateWord = 0;  // body word 0 of the last 0x23D
    // What the sound object calls: wParam the data's size, lParam the data (code 1 a balloon
    // text, code 2 a request); handed to Notify. UI thread, as the object's message filter.
    class CSoundNotifier final : public IKQSoundNotifier {
    public:
        explicit CSoundNotifier(CMainFrame* frame) : m_pFrame(frame) {}
        LRESULT OnSoundNotify(int code, WPARAM wParam, LPARAM lParam) override;

    private:
        CMainFrame* m_pFrame;
    };
    CSoundNotifier m_soundNotifier{this};
};
