/*
 * Throws a die as a sprite of the canvas list and plays its sound. Start stores position, speed
 * and face in the members and adds a sprite record with this object as its sink. Each frame event
 * then runs Step, which moves the die and copies its position into the record, where the drawing
 * reads it. The record's nUser is the switch between tumbling and lying still: 0 from Start, the
 * face once Step has settled the die.
 */
#include "client/game/DiceSprite.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/theme/Theme.h"
#include "client/windows/TableWindowHost.h"
#include "host/gdi/gdi.h"
#include "platform/util/KQRandom.h"

namespace {

constexpr COLORREF kDiceKey = RGB(0xFF, 0x00, 0xFF);
constexpr int kDefaultInterval = 31;
constexpr int kDefaultLoops = 60;
// The dice sound: effect 1 of category 5.
constexpr int kThrowAction = 5;
constexpr int kThrowCode = 1;
constexpr double kDamping = 0.975;
constexpr double kBounce = -2.0 / 3.0;

int RandomFace()
{
    CKQRandom random;
    return random.NextBelow(CDiceSprite::kTumbleFrames);
}

} // namespace

CDiceSprite::CDiceSprite() : m_pickFace(RandomFace) {}

void CDiceSprite::Attach(CAnimSpriteList* sprites, CTheme* theme, ITableWindowHost* host)
{
    m_pSprites = sprites;
    m_pTheme = theme;
    m_pHost = host;
}

int CDiceSprite::Interval() const
{
    const int value = m_pTheme ? m_pTheme->m_cartoonTiming[kCartoonDice].interval : 0;
    return value > 0 ? value : kDefaultInterval;
}

int CDiceSprite::LoopCount() const
{
    const int value = m_pTheme ? m_pTheme->m_cartoonTiming[kCartoonDice].loops : 0;
    return value > 0 ? value : kDefaultLoops;
}

int CDiceSprite::Start(int x, int y, double vx, double vy, int face, int slow)
{
    if (m_pSprites && m_nSpriteId != 0) {
        m_pSprites->Lock();
        // Only the die's own sprite: once its run ended the list may have given the id to another.
        AnimSprite* old = m_pSprites->Find(m_nSpriteId);
        if (old && old->pSink == this)
            m_pSprites->Remove(m_nSpriteId);
        m_nSpriteId = 0;
        m_pSprites->Unlock();
    }
    // Set only after the old sprite is removed, so no frame event of the last throw steps the new
    // values.
    m_nX = x;
    m_nY = y;
    m_dVx = vx;
    m_dVy = vy;
    m_nFace = face;
    if (m_pHost)
        m_pHost->PlayVoice(kThrowAction, kThrowCode);
    const int interval = Interval();
    const int loops = LoopCount();
    if (m_pSprites) {
        AnimSprite record;
        record.nArg0 = DWORD(x);
        record.nArg1 = DWORD(y);
        record.nZ = kDepth;
        record.nInterval = DWORD(interval);
        // With the default 60 loops a slow die runs 120 frames. That also stretches the bands of
        // Factor, so it keeps more speed up to the settling frame.
        record.nFrames = DWORD(loops + (slow ? kSlowExtra : 0));
        record.nEndMode = 2;  // removed at the end
        record.nAnimId = kAnimId;
        record.nUser = 0;
        record.nEventMask = ANIM_EVENT_FRAME;
        record.pSink = this;
        m_pSprites->Lock();
        m_nSpriteId = m_pSprites->Add(record);
        if (m_nSpriteId != 0)
            m_pSprites->Start(m_nSpriteId);
        m_pSprites->Unlock();
    }
    return interval * loops;
}

void CDiceSprite::OnAnimEvent(DWORD event, AnimSprite* sprite)
{
    if (event == ANIM_EVENT_FRAME && sprite)
        Step(sprite);
    // The list forgets a removed sprite; so does the die, or a later Start would remove another's.
    if (event == ANIM_EVENT_REMOVED && sprite && sprite->nId == m_nSpriteId)
        m_nSpriteId = 0;
}

// The bands use integer division: of 60 frames, those up to 12 get 1.0, up to 24 get 0.8, up to 36
// get 0.6, the rest 0.5.
double CDiceSprite::Factor(int n, int frames)
{
    if (n <= frames / 5)
        return 1.0;
    if (n <= 2 * frames / 5)
        return 0.8;
    if (n <= 3 * frames / 5)
        return 0.6;
    return 0.5;
}

void CDiceSprite::Step(AnimSprite* sprite)
{
    const int n = int(sprite->nFrame);
    if (n > kSettleFrame) {
        sprite->nUser = DWORD(m_nFace);
        return;
    }
    const double factor = Factor(n, int(sprite->nFrames));
    // Damping lasts, while the factor scales this frame's move only. The cast drops the fraction:
    // speed 10 becomes 9.75 and moves the die 9 pixels at factor 1.0.
    m_dVx *= kDamping;
    m_dVy *= kDamping;
    m_nX += int(m_dVx * factor);
    m_nY += int(m_dVy * factor);
    Bounce();
    sprite->nArg0 = DWORD(m_nX);
    sprite->nArg1 = DWORD(m_nY);
}

// Puts the die back on the edge it crossed and turns that speed round at two thirds, 9 to -6.
// Without the reset, a die still outside on the next frame would be turned again.
void CDiceSprite::Bounce()
{
    const RECT& a = m_rcArea;
    if (m_nY > a.bottom - kEdge) {
        m_nY = a.bottom - kEdge;
        m_dVy *= kBounce;
    }
    if (m_nY < a.top) {
        m_nY = a.top;
        m_dVy *= kBounce;
    }
    if (m_nX < a.left) {
        m_nX = a.left;
        m_dVx *= kBounce;
    }
    if (m_nX > a.right - kEdge) {
        m_nX = a.right - kEdge;
        m_dVx *= kBounce;
    }
}

// Faces count from 1 and strip frames from 0, so a settled face 6 shows frame 5. Until then each
// draw picks a new face, and a pick outside the strip's range becomes 0.
int CDiceSprite::FrameToDraw(const AnimSprite* sprite)
{
    if (sprite->nUser == DWORD(m_nFace))
        return m_nFace - 1;
    const int face = m_pickFace ? m_pickFace() : 0;
    return face < 0 || face >= kTumbleFrames ? 0 : face;
}

void CDiceSprite::OnAnimDraw(HDC dc, AnimSprite* sprite)
{
    if (!dc || !sprite || !m_pTheme)
        return;
    HBITMAP strip = m_pTheme->Bmp(kStrip);
    int width = 0, height = 0;
    if (!strip || !m_pTheme->Images().ImageSize(kStrip, &width, &height))
        return;
    const int frame = FrameToDraw(sprite);
    // A face the server sent outside the strip is not drawn.
    if (frame < 0 || (frame + 1) * kFrameSize > width)
        return;
    m_pTheme->DrawTransparent(dc, int(sprite->nArg0), int(sprite->nArg1), kFrameSize, kFrameSize, strip,
                              frame * kFrameSize, 0, kDiceKey);
}
