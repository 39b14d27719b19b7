#pragma once
// The tile as the table shows it: the model's tile with a place on the table, a view (which of
// the theme's 20 tile pictures it uses), a hit test, its drawing, and the flights that move it as
// a sprite of the table canvas. The tile is its own sprite sink: it steps itself frame by frame
// and lands on its target when its sprite ends.
#include "client/canvas/AnimSprite.h"
#include "rules/MahjongTile.h"

// Animation kinds (the sprite's nAnimId).
enum TileAnimKind : DWORD {
    kTileAnimLift = 1,
    kTileAnimSort = 2,
    kTileAnimMove = 3,
    kTileAnimLayFlower = 10,
    kTileAnimLayShown = 11,
    kTileAnimDiscard = 12,
    kTileAnimDraw = 13,
    kTileAnimShow = 14,
    kTileAnimWallDraw = 15,
};

// Views: p standing, 4 + p face up lying, 8 + p face down lying, 12 + p wall, 16 + p river.
constexpr int kViewStanding = 0;
constexpr int kViewFaceUp = 4;
constexpr int kViewFaceDown = 8;
constexpr int kViewWall = 12;
constexpr int kViewRiver = 16;
constexpr int kOwnView = 3;

class CMahjongClientTile : public CMahjongTile, public CAnimSink {
public:
    explicit CMahjongClientTile(CMahJongObj* owner);
    ~CMahjongClientTile() override;
    void Clear() override;

    void SetView(int view);
    int GetView() const { return m_nView; }
    void SetPos(int x, int y) { m_x = x, m_y = y; }
    void GetPos(int* x, int* y) const { *x = m_x, *y = m_y; }
    void Offset(int dx, int dy) { m_x += dx, m_y += dy; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    bool HitTest(POINT pt) const;
    void Draw(HDC dc);
    void DrawSmall(HDC dc);
    // The face sheet's cell (column, row) of this tile; false when it has none.
    bool GetFaceCell(int* column, int* row) const;

    // Starters: each returns the flight's length in milliseconds, 0 when nothing started.
    DWORD Lift(bool up);
    DWORD MoveTo(int x, int y, int delay);
    DWORD LayDown(int x, int y, DWORD next, DWORD kind = kTileAnimLayFlower);
    DWORD SortTo(int x, int y);
    DWORD DrawTo(int x, int y, int view, DWORD next);
    DWORD DiscardTo(int x, int y, int view, DWORD next);
    DWORD ShowTo(int x, int y, int view);
    // The kind of the removed sprite, or 0. The tile stays where the flight left it, and what
    // its landing would bring does not happen (a new flight of the tile brings it: see Start).
    DWORD StopAnimation();
    // The flight ends now as if its sprite had run out: the tile takes its target and its landing
    // follows (a draw gives server input back, queued; a draw or a discard speaks). The flight's
    // successor (the hand's close-up) ends with it: whoever lands a flight early places the hand
    // itself. The kind of the flight, or 0 when none ran.
    DWORD LandNow();
    bool IsAnimating() const { return m_nSpriteId != 0; }
    DWORD GetSpriteId() const { return m_nSpriteId; }
    DWORD GetAnimKind() const { return m_nAnimKind; }
    int GetTargetX() const { return m_toX; }
    int GetTargetY() const { return m_toY; }
    int GetTargetView() const { return m_toView; }

    void OnAnimEvent(DWORD event, AnimSprite* sprite) override;
    void OnAnimDraw(HDC dc, AnimSprite* sprite) override;

    int m_bEnabled = 1;      // selectable; an own-hand tile with 0 is drawn disabled
    int m_nSourceMark = -1;  // display position a claimed tile came from; -1 = none
    int m_bShowBack = 0;     // shows the back cell whatever the code
    DWORD m_nHint = 0;

    // The frame count a flight of this kind and move runs (short moves, animation switch).
    static DWORD AdjustFrames(DWORD kind, int dx, int dy, DWORD frames, bool animate);

private:
    void ResetClientFields();
    DWORD Start(DWORD kind, int timing, int toX, int toY, int toView, DWORD user, DWORD extraFrames = 0);
    // Where a landing comes from: its sprite ran out (render thread), the sprite list had no room
    // for the flight (its starter's thread), or the flight was cut short (LandNow, a new flight).
    enum class Landing { SpriteEnded, NoRoom, Cut };
    // The flight is over: the tile takes its target. From the render thread (its sprite was
    // removed) the canvas is marked for this round; from any other thread the mark is posted.
    void Land(bool posted);
    // Land, then what the landing brings.
    void Landed(const AnimSprite& sprite, Landing from);
    // What a landing brings: the successor started (ended when cut), a draw's server input and
    // voice, a discard's voice, the wall's redraw.
    void LandingBrings(const AnimSprite& sprite, Landing from);
    // The record of the flight running now (its kind and successor); kind 0 when none runs.
    AnimSprite RunningFlight() const;
    void StepFrame(const AnimSprite& s);
    void StepSort(int f, int n);
    void StepLayDown(int f, int n);
    void StepFlight(int f, int n, int rise, int lift, int view);
    void StepShow(const AnimSprite& s, int f, int n);
    void DrawBody(HDC dc);
    void DrawFace(HDC dc);
    void DrawSourceMark(HDC dc);
    int FaceOffset() const;

    int m_x = 0, m_y = 0;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nView = 0;
    int m_fromX = 0, m_fromY = 0, m_fromView = 0;
    int m_toX = 0, m_toY = 0, m_toView = 0;
    DWORD m_nSpriteId = 0;
    DWORD m_nAnimKind = 0;
    DWORD m_nDelay = 0;
};
