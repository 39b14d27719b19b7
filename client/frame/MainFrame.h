#pragma once
// CMainFrame: the table's one top-level window. It owns the back buffer the theme draws into and
// paints from it, registers itself with the game socket as the receiver of game messages, shows
// the welcome tip and decides, with the application, when it may close. UI thread only.

#include "client/app/GameSocket.h"
#include "client/frame/MouseRouting.h"
#include "client/game/GameActionUi.h"
#include "client/frame/ClaimGroups.h"
#include "client/frame/ServerDispatch.h"
#include "client/frame/TableCanvas.h"
#include "uikit/skin/SkinButton.h"
#include "host/afx/FrameWnd.h"
#include "host/base/CString.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CMahJongObj;
class CMahjongClientObj;
class CMahjongClientPlayer;
class CMahjongPlayer;
class CMahjongClientTile;
class CRichToolTip;

// Sent (posted) to the frame when it may close without asking again.
constexpr UINT WM_CLOSE_CONFIRMED = 0x812C;
// Plays a voice on the UI thread (wParam action, lParam code); posted by the render thread.
constexpr UINT WM_PLAY_VOICE = 0x7E9;
// What the render thread asks the UI thread to do for the table (wParam: which request).
constexpr UINT WM_RENDER_REQUEST = 0x7EA;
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
    CMahjongClientObj* ClientGame() const;
    CFrameAnimSink m_animSink{this};
    CFrameActionUi m_actionUi{this};
    MouseHandler m_mouseSlots[kMouseSlots] = {};
    CMahjongClientTile* m_pLiftedTile = nullptr;
    CMahjongClientTile* m_pPendingLift = nullptr;
    int m_nHoverGroup = kNoOption;
    BOOL m_bDeclaring = FALSE;
    CTickGuard m_seatClicks{kSeatClickGuardMs};
    int m_nGroupCount = 0;
    CClaimGroups m_groups;
    BOOL m_bShowHint = FALSE;
    BOOL m_bActive = FALSE;
    DWORD m_nPromptSprite = 0;
    BOOL m_bPromptSprite = FALSE;
    std::atomic<BOOL> m_bCountdownRunning{FALSE};  // cleared by the render thread's countdown end
    BOOL m_bCountdownHold = FALSE;
    DWORD m_nLastNotifySubCode = 0;   // the last 0xB021 sub-code: 0 while seats may be changed

    // -- Child windows, timers and closing: private members.

};
