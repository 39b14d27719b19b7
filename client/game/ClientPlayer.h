#pragma once
// The table's player: the model's player with a place on screen for every tile it owns, the
// painting of its seat, the hit test that turns a click into a hand tile, and the flights that
// show each game action. Geometry and painting: ClientPlayerLayout.cpp and ClientPlayerPaint.cpp;
// the game actions: ClientPlayerActions.cpp.
#include "client/canvas/AnimSprite.h"
#include "client/game/ClientTile.h"
#include "rules/MahjongPlayer.h"

class CMahJongObj;

constexpr DWORD kPlayerAnimCloseUp = 41;

class CMahjongClientPlayer : public CMahjongPlayer, public CAnimSink {
public:
    CMahjongClientPlayer(CMahJongObj* game, int chair, int count);
    ~CMahjongClientPlayer() override;

    // ---- Model operations, each followed by its flight ----
    void ClearAll(int chair, int count) override;
    void Reset() override;
    int QueryFlag() override;
    CMahjongTile* GetDiscardCandidate() override { return ChooseDiscard(); }
    int AddFlower(CMahjongTile* tile) override;
    int AddShownTile(CMahjongTile* tile) override;
    int DrawTile(CMahjongTile* tile, int kind) override;
    int DiscardTile(CMahjongTile* tile, int flag) override;
    int Chow(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair) override;
    int Pong(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair) override;
    int Kong(CMahjongTile* claimed, CMahjongTile* tiles[], int n, int fromChair) override;
    int AddTriple(CMahjongTile* tiles[3]) override;

    void OnAnimEvent(DWORD event, AnimSprite* sprite) override;
    void OnAnimDraw(HDC /*dc*/, AnimSprite* /*sprite*/) override {}

    // ---- Geometry ----
    int SetDisplayPosition(int ownTurnPosition);
    int GetDisplayPosition() const { return m_nPosition; }
    void SetDisplayPositionRaw(int position) { m_nPosition = position; }
    bool GetHandTilePos(int slot, int* x, int* y, int view) const;
    bool GetMeldTilePos(int k, int* x, int* y, int meld) const;
    bool GetRiverTilePos(int n, int* x, int* y) const;
    void GetWallTilePos(POINT* pt, int stack, bool upper) const;
    // Wall animations of the client game object: its arrays hold this seat's wall tiles, tile 2i
    // the upper and 2i + 1 the lower of stack i (2 x the stack count entries).
    void PlaceWallTile(bool upper, int stack, CMahjongClientTile* const* from, CMahjongClientTile** to, int dx, int dy);
    void PlaceWallRange(int step, int steps, CMahjongClientTile* const* from, CMahjongClientTile** to);
    void NudgeWall(int step, CMahjongClientTile* const* tiles);
    void OffsetWall(int fx, int fy, CMahjongClientTile* const* tiles);
    DWORD ArrangeHand(bool animate, bool sortAll);
    void AlignHand(bool standing, bool faceUp);
    void MoveTileToDrawnSlot(TileCode code);
    CMahjongClientTile* HitTest(int x, int y) const;
    void SetRiverGrid(int columns, int rows) { m_nRiverColumns = columns, m_nRiverRows = rows; }
    int GetRiverColumns() const { return m_nRiverColumns; }
    int GetRiverRows() const { return m_nRiverRows; }

    // ---- Painting ----
    void Paint(HDC dc);
    void PaintAvatarArea(HDC dc);
    void SetAvatarAlpha(int dim, int override);
    BYTE GetAvatarAlpha() const { return m_nAvatarAlpha; }
    void SetBankerCounter(int value) { m_nBankerCounter = value; }
    int GetBankerCounter() const { return m_nBankerCounter; }

    // ---- Hand operations ----
    CMahjongClientTile* ChooseDiscard();
    void SetStatusBit(DWORD bit, int value, const LONG* record, int words);
    void ShowHand(const LONG* record, int words, TileCode drawnCode);
    void ShowWinningHand(const BYTE* result, size_t size);
    // The game-information record of a resync; false when it is too short for this chair.
    bool RestoreFromGameInfo(const BYTE* record, size_t size, int ownChair);
    // The bytes of the game-information message (header included) the restore reads at most.
    static constexpr size_t kGameInfoSize = 0x8C4 + 16;
    void DealTiles(CMahjongClientTile* const* tiles, int n);
    void SnapHand();
    void RelayoutAll();
    void RelayoutTiles();
    // The claim marks of the melds after the seats moved: moved[p] is the new display position of
    // the seat that was at p.
    void RemapSourceMarks(const int moved[4]);
    int MarkTiles(const TileCode* codes, int n);
    void SetHintMark(TileCode code, DWORD value);
    void ClearHintMarks();
    void CountHandKinds(int counts[kSeenKinds]) const;

    CMahjongClientTile* HandTile(int i) const { return static_cast<CMahjongClientTile*>(GetHandTile(i)); }
    CMahjongClientTile* MeldTile(int meld, int k) const { return static_cast<CMahjongClientTile*>(GetMeldTile(meld, k)); }
    CMahjongClientTile* RiverTile(int i) const { return static_cast<CMahjongClientTile*>(GetRiverTile(i)); }
    CMahjongClientTile* FlowerTile(int i) const { return static_cast<CMahjongClientTile*>(GetFlower(i)); }
    int GetWatchValue() const { return m_nWatchValue; }
    // Words the server sets one at a time: the score word (0x23E), the balance word (0x8000023C),
    // the field of 0xB022 and the own player's value of 0xB068.
    void SetScoreWord(int score) { m_nScore = score; }
    void SetBalanceWord(int balance) { m_nTotal = balance; }
    void SetPlayerField(DWORD value) { m_dwPlayerField = value; }
    DWORD GetPlayerField() const { return m_dwPlayerField; }
    void SetOwnValue(DWORD value) { m_dwOwnValue = value; }
    DWORD GetOwnValue() const { return m_dwOwnValue; }

    // The order Paint draws the river, melds and hand in (tests and the picture tool read it).
    void CollectPaintOrder(CMahjongClientTile** out, int capacity, int* count) const;

private:
    void SortHandTiles(bool sortAll);
    int SlotOfIndex(int index) const;
    void PlaceRiverAndMelds();
    void PauseInput(DWORD milliseconds);
    DWORD MeldFlight(int meld, int tiles);
    void PaintRiver(HDC dc);
    void PaintMelds(HDC dc);
    void PaintHand(HDC dc);
    void PaintMarks(HDC dc);
    void PaintHintMarks(HDC dc);
    void PaintFlowers(HDC dc);
    void PaintSeatPanel(HDC dc);
    void PaintCounters(HDC dc, const RECT& panel);
    void PaintStakeText(HDC dc, int value, int x, int y, int height);
    // The counters the seat panel shows, in order: the stake multiple (while stakes are
    // multiplied), the banker counter and the shown-tile count (each when not 0).
    struct SeatCounter {
        int label;
        int value;
    };
    static constexpr int kSeatCounters = 3;
    static constexpr int kCounterStake = 0;
    int ShownCounters(SeatCounter out[kSeatCounters]) const;
    int CounterExtent(int value, bool alongY) const;
    int ViewOf(int base) const { return base + m_nPosition; }
    // The same kind of picture (standing, lying face up or down, wall, river) at this seat.
    int ViewHere(int view) const { return view >= 0 && view < 20 ? view / 4 * 4 + m_nPosition : view; }
    void SetRiverGridForSeat();
    CMahjongClientTile* TakeWallTile();

    CMahJongObj* m_pGame;
    int m_nPosition = 3;
    BYTE m_nAvatarAlpha = 120;
    int m_nRiverColumns = 11;
    int m_nRiverRows = 2;
    int m_nBankerCounter = 0;
    int m_bAlphaOverride = 0;
    int m_nSavedAlpha = 120;
    int m_bHintMarks = 0;
    int m_nWatchValue = 0;
    int m_nWatchNext = 0;
    DWORD m_dwPlayerField = 0;
    DWORD m_dwOwnValue = 0;
};
