#pragma once
// The table model of the running game on the client: the rules engine's game object with the
// client's own players and tiles, the wall stacks as tile sprites per seat, one method per
// table-level server message, the deal animation on a thread of its own, the offer of the actions
// the server allows (answering by itself where nothing is to be chosen) and the wall-building
// animations, whose sprite events it receives.
//
// Files: MahjongClientObj.cpp (slots, queries, seats' walls), MahjongClientObjMessages.cpp (the
// message methods), MahjongClientObjDeal.cpp (the deal thread), MahjongClientObjOffer.cpp (the
// action offer, claims and the win check), MahjongClientObjWall.cpp (wall animations, sink
// events), MahjongClientObjPaint.cpp (the table's painting).
//
// Threads: the message methods run on the UI thread; the deal thread edits hands and the wall
// under TheTableLock(); sink events come from the render thread, which holds the table lock
// around its rounds. Requests go out through the frame's sender (CMsgSender), thread-safe.
#include "client/canvas/AnimSprite.h"
#include "client/game/ClientPlayer.h"
#include "client/game/ClientTile.h"
#include "platform/net/ServerMessage.h"
#include "rules/JudgeRecords.h"
#include "rules/MahJongObj.h"
#include "rules/TileInfo.h"
#include "rules/WinCheckResult.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CMsgSender;
class IGameActionUi;

// Action-offer flags (the flags word of 0xB014).
constexpr DWORD kOfferChow = 0x01;
constexpr DWORD kOfferPong = 0x02;
constexpr DWORD kOfferKong = 0x04;
constexpr DWORD kOfferReady = 0x08;
constexpr DWORD kOfferWin = 0x10;
constexpr DWORD kOfferOwnTurn = 0x20;
constexpr DWORD kOfferFlower = 0x40;
constexpr DWORD kOfferOwnKong = 0x80;
constexpr DWORD kOfferShownTile = 0x100;

// Claim kinds of CanClaim (also the bytes of the permission word: chow, pong, kong, win).
constexpr int kClaimKindChow = 1;
constexpr int kClaimKindPong = 2;
constexpr int kClaimKindKong = 4;
constexpr int kClaimKindWin = 16;

// Animations of the game object's sprites.
constexpr DWORD kAnimShuffle = 21;
constexpr DWORD kAnimWallPush = 22;
constexpr DWORD kAnimWinHand = 53;

// Results of the win and ready checks.
constexpr LONG kCheckPassed = 0;
constexpr LONG kCheckFailed = 2;

constexpr DWORD kNoPickOwner = 255;
constexpr int kSetupWords = 50;
constexpr int kStateWords = 4;
constexpr int kDealCodes = 20;
constexpr int kMaxClaimOptions = 5;
constexpr int kWallSeenWords = 20;
constexpr int kWinRequestBody = 508;
constexpr DWORD kWinRequestId = 0xB01C;
constexpr DWORD kDealAckId = 0x8000B012;
constexpr DWORD kPassAnswerId = 0x8000B014;
constexpr DWORD kFlowerRequestId = 0xB015;
constexpr DWORD kShownTileRequestId = 0xB0A2;
constexpr DWORD kDealTilePauseMs = 125;

// One win check that found a winning hand: kept to refuse a passed win.
struct PassedWin {
    DWORD code;       // the win tile
    LONG result;      // the judge's result word 2 (the fan total)
    DWORD selfDrawn;  // 1 when on the own drawn tile
    DWORD otherTile;  // 1 when on another player's tile; also the mark a discard sets
};
static_assert(sizeof(PassedWin) == 16);

class CMahjongClientObj : public CMahJongObj, public CAnimSink {
public:
    CMahjongClientObj();
    ~CMahjongClientObj() override;

    // ---- The base's virtual operations ----
    // New-hand reset: the base's, then the offer, the pick panel and the seen tables.
    void NewHand() override;
    int OnInitInstance(const MahJongInitParam* param) override;
    int OnExitInstance() override;
    CMahjongTile* CreateTile(int index) override;
    CMahjongPlayer* CreatePlayer(int chair, int count) override;

    // ---- Sprite events of the wall and win animations (render thread) ----
    void OnAnimEvent(DWORD event, AnimSprite* sprite) override;
    void OnAnimDraw(HDC dc, AnimSprite* sprite) override;

    // ---- Seams: set by the frame (tests set their own) ----
    // The sender defaults to the one the game-init parameter carries.
    CMsgSender* GetSender() const { return m_pSender; }
    void SetActionUi(IGameActionUi* ui) { m_pActionUi = ui; }
    IGameActionUi* GetActionUi() const { return m_pActionUi; }
    // The deal thread's pause between two grabs (Sleep by default).
    void SetDealPause(std::function<void(DWORD)> pause);

    // ---- Server messages (UI thread); each takes the whole message and checks its body ----
    void OnSetup(const ServerMessage& msg);         // 0xB002 table state
    void OnOrder(const ServerMessage& msg);         // 0xB005 banker, turn order, permissions
    void OnWind(const ServerMessage& msg);          // 0xB006 prevailing wind
    void OnBuildWall(const ServerMessage& msg);     // 0xB010 round start: lays the wall
    // 0xB01D game information; false when the message is refused and the table left as it was.
    bool OnStateSync(const ServerMessage& msg);
    void OnDeal(const ServerMessage& msg);          // 0xB012 deal: starts the deal thread
    // 0xB014: non-zero when the offer was answered here (an automatic request was sent).
    int OnActionOffer(const ServerMessage& msg);
    // 0xB016 discard: the discarded code on the pick panel of the discarding seat.
    void OnDiscardShown(int chair, TileCode code, DWORD word3);
    // After an action: one more seen copy in the tile's kind entry; nothing for a null tile.
    using CMahJongObj::AddSeenTile;
    int AddSeenTile(const CMahjongTile* tile);
    void OnTableUpdate(const ServerMessage& msg);   // 0xB0A0: the player reveals its hand
    void OnReadyReply(const ServerMessage& msg);    // 0x8000B003
    void OnWatcherView(const ServerMessage& msg);   // 0x8000B007
    void OnNewHand(const ServerMessage& msg);       // 0xB008 (result rows)
    void OnWinShown(const ServerMessage& msg);      // 0x8000B01C
    void OnSeatChange(const ServerMessage& msg);    // 0x800001AB
    void ClearSeatWall(int chair);                  // 0x250 player left

    // ---- Queries and helpers ----
    CMahjongClientPlayer* ClientPlayer(int chair) const;
    CMahjongClientPlayer* OwnPlayer() const;
    CMahjongClientTile* ClientTile(int index) const { return static_cast<CMahjongClientTile*>(GetTile(index)); }
    CMahjongClientPlayer* GetPlayerAtPosition(int pos) const;
    // The judge's ready test of the own hand into the ready options; its result.
    int CheckReady();
    void CountOwnKinds();
    void RelayoutSeats(bool arrange);
    void RelayoutAfterSeatChange();
    // Every seat takes its display position from the user's turn position. When a seat moves (a
    // seat change, a new turn order), its tiles, the claim marks and the pick panel follow at
    // once and the whole table is marked for redrawing; true then.
    bool PlaceSeats(int ownTurnPosition);
    int ApplyBonusRules(const WinCheckResult* record, std::vector<FanRecord>& out);
    CMahjongClientTile* GetPickTile() const { return m_pPickTile; }
    DWORD GetPickOwner() const { return m_nPickOwner; }
    LONG GetReadyOptions(const std::vector<WaitingRecord>** out) const;
    LONG GetWinResult(const WinCheckResult** out) const;
    int RemainingOfKind(int kind) const;
    BOOL CanClaim(int kind, int chair) const;
    BOOL IsWildMeld(const TileInfo* tiles, int n) const;

    // The win check of an offer: fills the hand record's win tile and flags, runs the judge,
    // applies the passed-win rule; m_nWinResult. A win appends its passed-win entry.
    LONG CheckWin(HandRecord* record);
    // The 0xB01C request for the last win check (508-byte body); null when it cannot be had.
    FramePtr BuildWinRequest();
    // The request's body words from a check's outcome: words 0-3 always, the result block's
    // words after a win (result 0), -1 in word 4 otherwise.
    static void FillWinRequestBody(DWORD (&body)[kWinRequestBody / 4], int ownChair, DWORD seq, int source,
                                   TileCode code, LONG result, const WinCheckResult& block);
    // The user discarded on the own turn: the passed-win list's last entry decides what lifts.
    void OnUserDiscard();
    void ClearPassedWins() { m_passedWins.clear(); }
    const std::vector<PassedWin>& GetPassedWins() const { return m_passedWins; }
    // The own hand record with the seat wind, the rule value and the win flags of the offer.
    void BuildOwnHandRecord(HandRecord* record) const;

    // Action state of the last offer.
    void ResetActionState();
    DWORD GetActionSeq() const { return m_nActionSeq; }
    DWORD GetActionFlags() const { return m_nActionFlags; }
    BOOL IsOwnTurn() const { return (m_nActionFlags & kOfferOwnTurn) != 0; }
    int GetClaimCount() const { return m_nClaimCount; }
    const TileGroup* GetClaimOptions() const { return m_aClaimOptions; }

    // Table-state values the frame reads.
    const DWORD* GetSetupRecord() const { return m_rcSetup; }
    DWORD GetSetupWord(int bodyWord) const;
    DWORD GetRuleFlags() const { return DWORD(GetGameRule(kRuleFlags)); }
    DWORD GetStateWord(int i) const { return (i >= 0 && i < kStateWords) ? m_aStateWords[i] : 0; }
    DWORD GetFirstLayer() const { return m_nFirstLayer; }
    // The three words of the ready request (body words 3-5).
    void FillReadyWords(DWORD out[3]) const;
    DWORD GetSeatReady(int chair) const { return IsChairIndex(chair) ? m_aSeatReady[chair] : 0; }
    void SetSeatReady(int chair, DWORD ready);
    BOOL IsTableReady() const { return m_bTableReady != 0; }
    int GetOwnChair() const;
    const DWORD* GetSeenOwn() const { return m_aSeenOwn; }
    const DWORD* GetDealCodes() const { return m_aDealCodes; }

    // The seat's wall stacks (upper tile 2i, lower 2i + 1) taken from the wall slots.
    int GetSeatWall(int chair, CMahjongClientTile** out, int capacity) const;
    // Places every stack's two tiles where they stand (view 12 + display position).
    void LaySeatWall(int chair);

    // ---- Painting (render thread, table lock held by the canvas) ----
    void PaintTable(HDC dc);
    void PaintBackground(HDC dc);

    // ---- The deal thread ----
    // Asks the deal thread to stop and joins it; the destructor does it too. Never called with
    // the table lock held (the thread takes it for every grab).
    void StopDeal();
    // Waits for the deal thread to finish the deal (the picture tool and tests).
    void WaitForDeal()
    {
        if (m_dealThread.joinable())
            m_dealThread.join();
    }
    // Asks the deal thread to stop at its next grab without waiting for it.
    void RequestDealStop() { m_bStopDeal = true; }
    bool IsDealing() const { return m_bDealRunning.load(); }
    // The deal itself, as the thread runs it (tests run it on their own thread).
    void DealAnimation();

private:
    static void DealThreadProc(CMahjongClientObj* self);
    // Takes the sprites whose sink is this object, a player or a tile of it off the canvas.
    void RemoveOwnSprites();
    bool DealGrab(CMahjongClientPlayer* player, int count, bool own, int* nextCode, bool bankerExtra);
    void DealPause(DWORD ms);
    bool DealStopped() const { return m_bStopDeal.load(); }
    int Send(DWORD id, const DWORD* words, int count, DWORD extra = 0);
    void MarkScene() const;
    void PauseInput(DWORD ms) const;
    void SetInput(BOOL on) const;
    void PlayVoice(DWORD action, DWORD code) const;

    // Offer steps.
    int OfferOwn(CMahjongClientPlayer* own);
    int SendAnswer(DWORD id, const DWORD* words, int count);
    bool OfferForced(CMahjongClientPlayer* own);
    bool OfferWin(CMahjongClientPlayer* own, HandRecord& record, bool* sent);
    bool OfferReady(CMahjongClientPlayer* own, HandRecord& record);
    bool OfferClaims(CMahjongClientPlayer* own, const HandRecord& record, bool* sent);
    bool AddDiscardToRecord(HandRecord& record) const;
    CMahjongTile* WinTile(int* sourceChair) const;
    bool IsPassedWin(TileCode code) const;
    LONG ReadyTest(HandRecord& record);

    // Wall helpers.
    void ClearAllSeatWalls();
    // After seats moved: moved[p] is the new display position of the seat that was at p.
    void FollowMovedSeats(const int moved[kMaxPlayers]);
    void StartWallAnimation(int largest);
    void PlaceWallStep(DWORD anim, DWORD frame, DWORD frames);
    void PlaceWallFinal();
    void PaintSeatWall(HDC dc, int chair, bool animating);
    void StandHandAgain(DWORD chair);
    void PaintPickPanel(HDC dc);

    void ResetSeat(CMahjongClientPlayer* player, bool clearWall);

    // Fields, in this order.
    DWORD m_rcSetup[kSetupWords] = {};
    DWORD m_nFirstLayer = 0;
    DWORD m_aStateWords[kStateWords] = {};
    DWORD m_nActionSeq = 0;
    DWORD m_nActionFlags = 0;
    DWORD m_aDealCodes[kDealCodes] = {};
    CMahjongClientTile* m_pPickTile = nullptr;
    DWORD m_nPickOwner = kNoPickOwner;
    LONG m_nWinResult = kCheckFailed;
    WinCheckResult m_winResult = {};  // the judge's result block, right after m_nWinResult
    LONG m_nReadyResult = kCheckFailed;
    std::vector<WaitingRecord> m_readyOptions;
    int m_nClaimCount = 0;
    TileGroup m_aClaimOptions[kMaxClaimOptions] = {};
    DWORD m_aSeenOwn[kSeenKinds] = {};
    DWORD m_aWallSeen[kWallSeenWords] = {};
    DWORD m_bTableReady = 0;
    std::vector<PassedWin> m_passedWins;

    // Not in the table's record: the seats' ready flags of the table state, the seams and the
    // deal thread.
    DWORD m_aSeatReady[kMaxPlayers] = {};
    CMahjongClientTile* m_pWallShown[kMaxTiles] = {};  // laid out so far by the wall animation
    bool m_bWallAnimating = false;  // table lock: the wall shows through the animation's sprites
    int m_nDealCount = 0;          // own codes received with the deal
    int m_nWinSource = -1;         // source chair of the last win check
    TileCode m_nWinTileCode = 0;   // its win tile
    CMsgSender* m_pSender = nullptr;
    IGameActionUi* m_pActionUi = nullptr;
    std::function<void(DWORD)> m_dealPause;
    std::thread m_dealThread;
    std::atomic<bool> m_bStopDeal{false};
    std::atomic<bool> m_bDealRunning{false};
};
