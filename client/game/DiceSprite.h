#pragma once
// CDiceSprite: one die thrown across the table. It starts from a point with a speed, slows down,
// bounces off the edges of the dice area, tumbles through random faces and after its fortieth
// frame lies still showing the face the server decided. A sink of the table canvas's sprite
// list: Start runs on the UI thread, the frame events and the drawing on the render thread under
// the sprite-list lock.

#include "client/canvas/AnimSprite.h"

#include <functional>

class CAnimSpriteList;
class CTheme;
class ITableWindowHost;

class CDiceSprite : public CAnimSink {
public:
    static constexpr int kFrameSize = 33;
    static constexpr int kTumbleFrames = 21;
    static constexpr int kSettleFrame = 40;
    static constexpr int kEdge = 39;  // the die keeps this far from the right and bottom edges
    static constexpr DWORD kDepth = 64;
    static constexpr DWORD kAnimId = 31;
    static constexpr int kSlowExtra = 60;
    static constexpr const char* kStrip = "Dice.bmp";

    // A face 0-20 for the tumbling die; by default a fresh random generator per call.
    using FacePicker = std::function<int()>;

    CDiceSprite();
    ~CDiceSprite() override = default;

    // What the die works with; any may be null (then that part is left out).
    void Attach(CAnimSpriteList* sprites, CTheme* theme, ITableWindowHost* host);
    // The area the die bounces in (left, top, right, bottom), table coordinates.
    void SetArea(const RECT& area) { m_rcArea = area; }
    void SetFacePicker(FacePicker picker) { m_pickFace = std::move(picker); }

    // Throws the die; returns the animation's length in milliseconds (the slow die's extra
    // frames not counted).
    int Start(int x, int y, double vx, double vy, int face, int slow);

    void OnAnimEvent(DWORD event, AnimSprite* sprite) override;
    void OnAnimDraw(HDC dc, AnimSprite* sprite) override;

    // One frame of the physics for frame n of N (the list's frame event does this).
    void Step(AnimSprite* sprite);
    // The strip frame the die shows now.
    int FrameToDraw(const AnimSprite* sprite);

    DWORD GetSpriteId() const { return m_nSpriteId; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    double GetVx() const { return m_dVx; }
    double GetVy() const { return m_dVy; }
    int GetFace() const { return m_nFace; }
    // Speed factor for frame n of N.
    static double Factor(int n, int frames);

private:
    void Bounce();
    int Interval() const;
    int LoopCount() const;

    DWORD m_nSpriteId = 0;
    int m_nX = 0;
    int m_nY = 0;
    double m_dVx = 0;
    double m_dVy = 0;
    int m_nFace = -1;
    RECT m_rcArea{};
    CAnimSpriteList* m_pSprites = nullptr;
    CTheme* m_pTheme = nullptr;
    ITableWindowHost* m_pHost = nullptr;
    FacePicker m_pickFace;
};
