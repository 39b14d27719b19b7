#pragma once
// The model of one mahjong table: players, tile objects, the wall, winds and banker, the kind
// table with the counts of tiles already seen, the current discard, the last kong and the fan
// judge. It has no window and draws nothing. The game client derives its game object from it,
// overrides the virtual operations (calling these) and replays every server message through the
// action operations. Everything runs on the user-interface thread; only the players lock.

#include "rules/MahjongPlayer.h"
#include "rules/MahjongTile.h"
#include "rules/MessageView.h"
#include "rules/TileCode.h"
#include "rules/WinFlags.h"

#include <vector>

class CFanJudge;

constexpr int kMaxPlayers = 4;
// Tile objects and wall slots: every tile the tile-set flags can select (flowers and seasons
// included), not only the 136 of the usual set.
constexpr int kMaxTiles = 144;
constexpr int kKindEntries = 42;
constexpr int kGameRuleWords = 8;

// Game-rules words written by the client from the game-rules message.
constexpr int kRuleHandOption = 3;   // copied into every hand record
constexpr int kRuleAllowance = 4;    // added to each player's counter at every new hand
constexpr int kRuleSwitch1 = 5;
constexpr int kRuleSwitch2 = 6;
constexpr int kRuleFlags = 7;
constexpr DWORD kRuleFlagSelfDrawRestriction = 0x400;

// Draw kind of a replacement draw after a kong.
constexpr int kDrawAfterKong = 4;

// Kong message flags.
constexpr DWORD kKongConcealed = 0x1;
constexpr DWORD kKongAdded = 0x2;

// SetFanTree refuses bodies larger than this; the tables are a few kilobytes.
constexpr int kMaxFanTreeBytes = 1 << 20;
constexpr int kFanTreeAttempts = 10;
constexpr DWORD kFanTreeRetryMs = 200;

struct MahJongInitParam {
    LONG gameMode;        // passed to the judge's SetGameMode
    LONG word1;
    LONG playerCount;     // 1-4
    DWORD tileSetFlags;   // bit n enables suit n
    LONG words4to7[4];    // the client's: tiles per grab, passes, the banker's extra tile offset
    LONG ruleSwitch1;
    LONG ruleSwitch2;
    LONG option;          // passed with the game mode
    void* sender;         // the client's sender interface, opaque here
    LONG reserved;
};

struct TileKindEntry {
    LONG suit;
    LONG rank;
    LONG seen;   // counted by the client
    LONG count;  // copies in the tile set
};

class CMahJongObj {
public:
    CMahJongObj();
    virtual ~CMahJongObj();
    CMahJongObj(const CMahJongObj&) = delete;
    CMahJongObj& operator=(const CMahJongObj&) = delete;

    // The boundary with the game client, in this order.
    virtual void NewHand();
    virtual int OnInitInstance(const MahJongInitParam* param);
    virtual int OnExitInstance();
    virtual CMahjongTile* CreateTile(int index);
    virtual CMahjongPlayer* CreatePlayer(int chair, int count);

    // Players, tiles, then OnInitInstance; 1, or 0 after a log line.
    int InitInstance(const MahJongInitParam* param);
    int ExitInstance() { return OnExitInstance(); }

    // Lookups. GetPlayer takes the chair modulo the player count; GetSeatPlayer answers only
    // for a chair 0 .. count - 1 (chairs from server messages go through it).
    CMahjongPlayer* GetPlayer(int chair) const;
    CMahjongPlayer* GetSeatPlayer(int chair) const;
    CMahjongPlayer* GetPlayerByOrder(int position) const;
    CMahjongPlayer* FindPlayerByName(LPCSTR name) const;
    int GetNextChair(int chair) const;
    int GetPrevChair(int chair) const;
    static int GetTileKindIndex(TileCode code) { return ::GetTileKindIndex(code); }
    // Kind-table entry number of a suit and rank; -1 outside the table.
    static int GetTileKindEntry(int suit, int rank);
    TileKindEntry* GetKindEntry(int entry);
    int AddSeenTile(TileCode code, int n);
    int GetSeenCount(int kind) const { return (kind >= 0 && kind < kSeenKinds) ? m_nSeen[kind] : 0; }
    int IsLastOfKind(TileCode code, bool selfDrawn) const;
    int IsKongTile(TileCode code) const;
    void SetDiscardChair(int chair);
    CMahjongTile* FindDiscardedTile(TileCode code) const;
    CMahjongTile* FindMeldTile(TileCode code) const;
    int GetWallOffset(const CMahjongPlayer* player) const;
    void ClearLastKong();
    int SetWind(int wind);

    // Stores the fan tables the server sent as fans.dat in the working folder and has the judge
    // load them: up to 10 attempts 200 ms apart. The judge's load result, or 0 after a log line.
    int SetFanTree(DWORD version, DWORD checksum, const BYTE* bytes, int length);

    // The wall.
    int BreakWall(int chair, int dice);
    CMahjongTile* TakeWallTile(bool fromFront, int skip);
    void UpdateKongCount(DWORD flags);
    bool SetWallTile(int position, CMahjongTile* tile);
    CMahjongTile* GetWallTile(int position) const;
    // Fills the slots with the tiles in creation order (the usual deal before a break).
    void FillWall();

    // Game actions: each takes the whole received message and returns what it moved, or its
    // failure value (null, -1) after a log line when the message cannot be applied.
    CMahjongTile* OnFlower(const CMessageView& msg);
    CMahjongTile* OnShowTile(const CMessageView& msg);
    CMahjongTile* OnDrawTile(const CMessageView& msg);
    CMahjongTile* OnDiscardTile(const CMessageView& msg);
    int OnShowTriple(const CMessageView& msg, CMahjongTile* out[3]);
    CMahjongTile* OnChow(const CMessageView& msg, CMahjongTile* out[3]);
    CMahjongTile* OnPong(const CMessageView& msg, CMahjongTile* out[3]);
    // Returns the kong's tile (the added, claimed or last concealed one); count gets the tiles
    // placed in out (1 for an added kong, else 4).
    CMahjongTile* OnKong(const CMessageView& msg, CMahjongTile* out[4], int* count = nullptr);

    DWORD GetWinFlags(int chair, int fromChair, TileCode tileCode) const;
    int GetOpeningRuns() const { return m_nOpeningRuns; }
    int GetKongCount() const { return m_nKongCount; }
    bool IsSelfDrawRestricted(int chair) const;

    const MahJongInitParam& GetInitParam() const { return m_param; }
    int GetPlayerCount() const { return m_param.playerCount; }
    LONG GetGameRule(int word) const { return (word >= 0 && word < kGameRuleWords) ? m_nGameRules[word] : 0; }
    void SetGameRule(int word, LONG value);
    CFanJudge* GetJudge() const { return m_pJudge; }
    int GetFanTablesVersion() const { return m_nFanVersion; }
    int GetFanTablesChecksum() const { return m_nFanChecksum; }
    CMahjongTile* GetTile(int index) const { return (index >= 0 && index < kMaxTiles) ? m_pTiles[index] : nullptr; }
    int GetWallSize() const { return m_nWallSize; }
    int GetWallHead() const { return m_nWallHead; }
    int GetWallTail() const { return m_nWallTail; }
    int GetWallLimit() const { return m_nWallLimit; }
    bool IsWallEnd() const { return m_bWallEnd != 0; }
    int GetBreakChair() const { return m_nBreakChair; }
    int GetDice() const { return m_nDice; }
    DWORD GetWildcardCode() const { return m_dwWildcard; }
    void SetWildcardCode(DWORD code) { m_dwWildcard = code; }
    int GetDiscardChair() const { return m_nDiscardChair; }
    CMahjongTile* GetCurrentDiscard() const { return m_pCurDiscardTile; }
    int GetDrawingChair() const { return m_nDrawingChair; }
    int GetDrawKind() const { return m_nDrawKind; }
    int GetLastKongChair() const { return m_nLastKongChair; }
    CMahjongTile* GetLastKongTile() const { return m_pLastKongTile; }
    DWORD GetLastKongFlags() const { return m_dwLastKongFlags; }
    int GetKongSourceChair() const { return m_nKongSourceChair; }
    int GetWildcardKongChair() const { return m_nWildcardKongChair; }
    int GetBanker() const { return m_nBanker; }
    void SetBanker(int chair) { m_nBanker = chair; }
    int GetPrevailingWind() const { return m_nPrevailingWind; }
    int GetExposedKongs() const { return m_nExposedKongs; }
    int GetConcealedKongs() const { return m_nConcealedKongs; }
    bool IsFirstGo(int chair) const { return IsChairIndex(chair) && m_bFirstGo[chair] != 0; }
    bool IsFirstDiscard(int chair) const { return IsChairIndex(chair) && m_bFirstDiscard[chair] != 0; }
    bool IsTrackingOpening() const { return m_bTrackOpening != 0; }

protected:
    static bool IsChairIndex(int chair) { return chair >= 0 && chair < kMaxPlayers; }
    void ResetHandState();
    void BuildKindTable();
    bool WriteFanTables(const BYTE* bytes, int length, int* loaded);
    int StepBack(int position) const;
    int StepFront(int position) const;
    void RecomputeLimit();
    int FindFilledSlot(int position, bool fromFront) const;

    // Shared by the actions: the player of a message's chair, and a hand tile given the code the
    // server revealed (hidden seats take it).
    CMahjongPlayer* MessagePlayer(const CMessageView& msg, int words, LPCSTR action) const;
    bool FindHandTiles(CMahjongPlayer* player, const TileCode* codes, int n, bool fromEnd,
                       CMahjongTile** out, LPCSTR action) const;
    bool TakeClaimedTiles(CMahjongPlayer* player, const TileCode* codes, int n, TileCode claimed,
                          CMahjongTile** out, CMahjongTile** claimedTile, LPCSTR action) const;
    void LayOpen(CMahjongPlayer* player, CMahjongTile* const* tiles, const TileCode* codes, int n, int seenEach);
    bool HasMeldRoom(const CMahjongPlayer* player, LPCSTR action) const;
    CMahjongTile* ClaimMeld(const CMessageView& msg, CMahjongTile* out[3], LONG kind);
    CMahjongTile* AddedKong(CMahjongPlayer* player, TileCode code, CMahjongTile* out[4]);
    CMahjongTile* ConcealedKong(CMahjongPlayer* player, const CMessageView& msg, CMahjongTile* out[4]);
    CMahjongTile* ClaimedKong(CMahjongPlayer* player, const CMessageView& msg, CMahjongTile* out[4]);
    void EndFirstGoForAll();
    void TrackOpeningDiscard(CMahjongTile* tile);
    CMahjongTile* MoveOutOfHand(const CMessageView& msg, bool shown);

    MahJongInitParam m_param = {};
    LONG m_nGameRules[kGameRuleWords] = {};
    CMahjongPlayer* m_pPlayers[kMaxPlayers] = {};
    CFanJudge* m_pJudge = nullptr;
    int m_nFanVersion = 0;
    int m_nFanChecksum = 0;
    CMahjongTile* m_pTiles[kMaxTiles] = {};  // owned
    int m_nWallSize = 0;
    TileKindEntry m_kinds[kKindEntries] = {};
    int m_nSeen[kSeenKinds] = {};
    CMahjongTile* m_pWall[kMaxTiles] = {};  // null = empty slot
    int m_nWallHead = -1;
    int m_nWallTail = -1;
    int m_nWallLimit = -1;
    int m_nBreakChair = -1;
    int m_nDice = -1;
    DWORD m_dwWildcard = 0;
    int m_nDiscardChair = -1;
    CMahjongTile* m_pCurDiscardTile = nullptr;
    int m_nDrawingChair = -1;
    int m_nDrawKind = 0;
    int m_nLastKongChair = -1;
    CMahjongTile* m_pLastKongTile = nullptr;
    DWORD m_dwLastKongFlags = 0;
    int m_nKongSourceChair = -1;
    int m_nWildcardKongChair = -1;
    int m_nBanker = 0;
    int m_nPrevailingWind = 0;
    int m_nExposedKongs = 0;
    int m_nConcealedKongs = 0;
    int m_bWallEnd = 0;
    int m_bFirstGo[kMaxPlayers] = {1, 1, 1, 1};
    int m_bFirstDiscard[kMaxPlayers] = {1, 1, 1, 1};
    int m_nKongCount = 0;
    int m_bTrackOpening = 0;
    int m_nOpeningRuns = 0;  // -1 once broken
    std::vector<CMahjongTile*> m_openingDiscards;
};
