#pragma once
// Everything the table knows about one seat: names and scores from the server, chair, turn
// position and seat wind, the hand, melds, shown tiles, river and flowers, counters and the claim
// state. The table model changes a player only through the virtual operations, which the game
// client overrides (calling these from its own).

#include "host/kernel/sync.h"
#include "rules/HandRecord.h"
#include "rules/MessageView.h"
#include "rules/TileCode.h"
#include "rules/WinCheckResult.h"

#include <string>

class CMahjongTile;

constexpr int kMaxHandTiles = 14;
constexpr int kMaxMelds = 6;  // as many as a hand record holds; shown triples are melds too
constexpr int kMeldTiles = 4;
constexpr int kMaxShownTiles = 18;
constexpr int kMaxRiverTiles = 48;
constexpr int kMaxFlowers = 8;
constexpr int kPlayerNameSize = 20;
static_assert(kMaxMelds == kHandRecordMelds && kMaxFlowers == kHandRecordFlowers);

// Meld kinds.
constexpr LONG kMeldChow = 1;
constexpr LONG kMeldPong = 2;
constexpr LONG kMeldExposedKong = 4;  // claimed, or added to a pong
constexpr LONG kMeldConcealedKong = 5;
constexpr LONG kMeldTriple = 8;  // three different winds, or the three dragons

// Claim kinds of IsActionAllowed.
constexpr int kActionKong = 4;
constexpr int kActionWin = 16;

constexpr DWORD kStatusAutoPlayMask = 0x64;
constexpr DWORD kStatusWithValue = 0x20;  // clearing exactly this bit also zeroes the status value

// The server's 64-byte record of one seated player.
struct PlayerRecord {
    char name[kPlayerNameSize];
    char secondName[kPlayerNameSize];
    LONG words[6];  // record words 10-15
};
static_assert(sizeof(PlayerRecord) == 64);

class CMahjongPlayer {
public:
    CMahjongPlayer(int chair, int count);
    virtual ~CMahjongPlayer();
    CMahjongPlayer(const CMahjongPlayer&) = delete;
    CMahjongPlayer& operator=(const CMahjongPlayer&) = delete;

    // The boundary with the game client, in this order.
    // Stores the claim state and the two action words; returns the kong permission.
    virtual int SetClaimState(int state, int selfDrawRestricted, int kongAllowed);
    // Everything but chair, turn position and own-seat flag.
    virtual void ClearAll(int chair, int count);
    // New hand: tiles, melds, judge result, per-hand counters and the claim block.
    virtual void Reset();
    virtual int QueryFlag();
    virtual CMahjongTile* GetDiscardCandidate();
    // Each returns 1, or 0 after a log line when the target store is full (nothing changes).
    virtual int AddFlower(CMahjongTile* tile);
    virtual int AddShownTile(CMahjongTile* tile);
    virtual int DrawTile(CMahjongTile* tile, int kind);
    // Returns the discards made, or 0 when the river is full.
    virtual int DiscardTile(CMahjongTile* tile, int flag);
    // Each returns the meld index, or -1 when the meld store is full.
    virtual int Chow(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair);
    virtual int Pong(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair);
    virtual int Kong(CMahjongTile* claimed, CMahjongTile* tiles[], int n, int fromChair);
    virtual int AddTriple(CMahjongTile* tiles[3]);
    virtual int ReplaceHandCodes(const TileCode* oldCodes, const TileCode* newCodes, int n);

    // Calls Reset first; a chair outside 0-3 in the record is logged and not taken.
    void SetPlayerInfo(const PlayerRecord& record);
    void ClearStatus(DWORD bits);
    bool IsAutoPlay() const { return (m_dwStatus & kStatusAutoPlayMask) != 0; }
    // The game-result message (header words included); 0 when too short for this chair.
    int UpdateScore(const CMessageView& result);
    // Own seat: the first hand tile with the code. Hidden seats: the last (fromEnd) or first tile.
    CMahjongTile* FindTile(TileCode code, bool fromEnd) const;
    // As FindTile, passing over the tiles already listed in skip.
    CMahjongTile* FindTileExcept(TileCode code, bool fromEnd, CMahjongTile* const* skip, int skipCount) const;
    CMahjongTile* FindFlowerInHand() const;
    CMahjongTile* FindTileMatchingTriple() const;
    CMahjongTile* FindRiverTile(TileCode code) const;
    CMahjongTile* FindMeldTileByCode(TileCode code) const;
    // Index of the first pong whose first tile is of this kind; -1 when none.
    int FindPongMeld(int suit, int rank) const;
    void SetHandTiles(const TileCode* codes, int n, TileCode drawnCode);
    int AdjustCounter(int delta);
    bool IsActionAllowed(int kind, int chair) const;
    // Each appending operation returns false after a log line when the store is full.
    bool AddHandTile(CMahjongTile* tile);
    void RemoveHandTile(CMahjongTile* tile);
    bool IsInHand(const CMahjongTile* tile) const;
    CMahjongTile* TakeLastDiscard(TileCode code);
    CMahjongTile* FindExposedKongTile(TileCode code);
    // Sorts the own seat's hand; returns the drawn tile.
    CMahjongTile* SortHand();
    // The caller zeroes the record and adds the prevailing wind, option word and win flags.
    void GetHandInfo(HandRecord* record) const;
    // One log line with the names, the hand, the melds, the river and the drawn tile.
    void DumpHand();
    // Returns the meld index; -1 when the store is full or n is not 1-4.
    int AddMeld(LONG kind, CMahjongTile* const* tiles, int n);
    bool AddDiscard(CMahjongTile* tile);
    bool PushFlower(CMahjongTile* tile);
    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

    LPCSTR GetName() const { return m_szName; }
    LPCSTR GetSecondName() const { return m_szSecondName; }
    DWORD GetInfoWord(int i) const { return (i >= 0 && i < 3) ? m_dwInfo[i] : 0; }
    int GetChair() const { return m_nChair; }
    int GetTurnPosition() const { return m_nTurnPosition; }
    void SetTurnPosition(int position) { m_nTurnPosition = position; }
    int GetSeatWind() const { return m_nSeatWind; }
    void SetSeatWind(int wind) { m_nSeatWind = wind; }
    DWORD GetActionMask() const { return m_dwActionMask; }
    void SetActionMask(DWORD mask) { m_dwActionMask = mask; }
    int GetHandCount() const { return m_nHandCount; }
    CMahjongTile* GetHandTile(int i) const { return (i >= 0 && i < m_nHandCount) ? m_pHand[i] : nullptr; }
    CMahjongTile* GetDrawnTile() const { return m_pDrawnTile; }
    int GetMeldCount() const { return m_nMeldCount; }
    LONG GetMeldKind(int meld) const { return (meld >= 0 && meld < m_nMeldCount) ? m_nMeldKinds[meld] : 0; }
    CMahjongTile* GetMeldTile(int meld, int i) const;
    int GetShownCount() const { return m_nShownCount; }
    CMahjongTile* GetShownTile(int i) const { return (i >= 0 && i < m_nShownCount) ? m_pShown[i] : nullptr; }
    int GetRiverCount() const { return m_nRiverCount; }
    CMahjongTile* GetRiverTile(int i) const { return (i >= 0 && i < m_nRiverCount) ? m_pRiver[i] : nullptr; }
    int GetFlowerCount() const { return m_nFlowerCount; }
    CMahjongTile* GetFlower(int i) const { return (i >= 0 && i < m_nFlowerCount) ? m_pFlowers[i] : nullptr; }
    int GetStackCount() const { return m_nStackCount; }
    void SetStackCount(int stacks) { m_nStackCount = stacks; }
    int GetCounter() const { return m_nCounter; }
    DWORD GetStatus() const { return m_dwStatus; }
    void SetStatus(DWORD bits) { m_dwStatus = bits; }
    int GetStatusValue() const { return m_nStatusValue; }
    void SetStatusValue(int value) { m_nStatusValue = value; }
    bool IsOwnSeat() const { return m_bOwnSeat != 0; }
    void SetOwnSeat(bool own) { m_bOwnSeat = own ? 1 : 0; }
    int GetClaimState() const { return m_nClaim[1]; }
    int GetSelfDrawRestricted() const { return m_nClaim[2]; }
    int GetKongAllowed() const { return m_nClaim[3]; }
    int GetScore() const { return m_nScore; }
    int GetTotal() const { return m_nTotal; }
    int GetRecordWord() const { return m_nRecordWord; }
    int GetWins() const { return m_nWins; }
    int GetLosses() const { return m_nLosses; }
    int GetDraws() const { return m_nDraws; }
    int GetStakeMultiple() const { return m_nStakeMultiple; }
    void SetStakeMultiple(int value) { m_nStakeMultiple = value; }
    int GetConsecutiveChows() const { return m_nConsecutiveChows; }
    int GetConsecutivePongs() const { return m_nConsecutivePongs; }
    int GetConsecutiveKongs() const { return m_nConsecutiveKongs; }
    int GetDiscardsMade() const { return m_nDiscardsMade; }
    bool HasInfo() const { return m_bInfoPresent != 0; }
    WinCheckResult& GetJudgeResult() { return m_judgeResult; }

protected:
    std::string FormatHand();
    void ClearHandState();
    void ClearTiles();
    static void CopyName(char (&dst)[kPlayerNameSize], const char (&src)[kPlayerNameSize]);

    char m_szName[kPlayerNameSize] = {};
    char m_szSecondName[kPlayerNameSize] = {};
    DWORD m_dwInfo[3] = {};  // record words 10 and 13 (first and third); the second stays 0
    int m_nChair;
    int m_nTurnPosition;
    int m_nSeatWind = -1;     // 0-3 East, South, West, North; -1 = not set
    DWORD m_dwActionMask = 0;  // claim options: byte 0 chows, 1 pongs, 2 kongs, 3 wins

    // The tile stores are guarded by m_lock: the deal animation thread adds hand tiles while the
    // client's hand painter reads them.
    CMahjongTile* m_pHand[kMaxHandTiles] = {};
    int m_nHandCount = 0;
    CMahjongTile* m_pDrawnTile = nullptr;  // the newest tile when the count is 3n + 2
    CMahjongTile* m_pMelds[kMaxMelds][kMeldTiles] = {};
    LONG m_nMeldKinds[kMaxMelds] = {};
    int m_nMeldCount = 0;
    CMahjongTile* m_pShown[kMaxShownTiles] = {};
    int m_nShownCount = 0;
    CMahjongTile* m_pRiver[kMaxRiverTiles] = {};  // own discards, oldest first
    int m_nRiverCount = 0;
    CMahjongTile* m_pFlowers[kMaxFlowers] = {};
    int m_nFlowerCount = 0;

    int m_nStackCount = 0;  // two-tile wall stacks in front of this seat
    int m_nCounter = 0;
    int m_nStatusValue = 0;  // belongs to status bit 0x20
    DWORD m_dwStatus = 0;
    int m_nClientWords[2] = {};
    int m_bOwnSeat = 0;  // only the own seat's tiles carry codes
    int m_nClientWord = 0;
    int m_nClaim[4] = {};  // unused, claim state (1-3), self-draw restriction, kong permission
    int m_nScore = 0;
    int m_nTotal = 0;
    int m_nRecordWord = 0;
    int m_nWins = 0;
    int m_nLosses = 0;
    int m_nDraws = 0;
    int m_nStakeMultiple = -1;  // set by the client; -1 = none
    int m_nConsecutiveChows = 0;
    int m_nConsecutivePongs = 0;
    int m_nConsecutiveKongs = 0;
    CRITICAL_SECTION m_lock;
    int m_nDiscardsMade = 0;
    int m_bInfoPresent = 0;
    WinCheckResult m_judgeResult = {};
    char m_szSecondNameCopy[kPlayerNameSize] = {};
    char m_szNameCopy[kPlayerNameSize] = {};
};
