/*
 * Gives a table tile its place, view, flights and drawing. A flight begins in Start, which records
 * both ends and adds a sprite with the tile as its sink; frame events then move the tile through
 * StepFrame, and the sprite's removal lands it on the exact target. A nonzero sprite id marks a
 * running flight, so it is cleared before a sprite is taken away on purpose. Cutting a flight
 * short still settles its consequences, such as server input and sounds. Positions, views and
 * metrics are shared by the stepping, the hit test and the drawing.
 */
#include "client/game/ClientTile.h"

#include "client/canvas/AnimCanvas.h"
#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"

#include <cstdlib>

namespace {

constexpr COLORREF kColourKey = RGB(255, 0, 255);
constexpr DWORD kVoiceAction = 5;
constexpr DWORD kVoiceDraw = 14;
constexpr DWORD kVoiceDiscard = 15;

CTheme* Theme()
{
    return TheTableEnv().theme;
}

// Null without a theme or for a view outside the table, so callers need a fallback size.
const ThemeTileMetric* Metric(int view)
{
    CTheme* theme = Theme();
    if (theme == nullptr || view < 0 || view >= kThemeTileViews)
        return nullptr;
    return &theme->m_tileMetric[view];
}

// The product is formed in 64 bits to avoid overflow, and an empty span gives the target at once.
// Lerp(100, 40, 3, 12) is 100 - 60 * 3 / 12 = 85.
int Lerp(int from, int to, int num, int den)
{
    if (den <= 0)
        return to;
    return from + int((long long)(to - from) * num / den);
}

// Moves by one step without passing the target: from 10 towards 0 by 4 gives 6, 2, then 0.
int Toward(int value, int target, int step)
{
    if (value < target)
        return value + step > target ? target : value + step;
    return value - step < target ? target : value - step;
}

}  // namespace

CMahjongClientTile::CMahjongClientTile(CMahJongObj* owner) : CMahjongTile(owner) {}

CMahjongClientTile::~CMahjongClientTile()
{
    // The sprite keeps this tile as its sink, so it must be gone before the tile is.
    StopAnimation();
}

void CMahjongClientTile::Clear()
{
    CMahjongTile::Clear();
    // Must precede the reset, which zeroes the sprite id needed to remove the sprite.
    StopAnimation();
    ResetClientFields();
}

void CMahjongClientTile::ResetClientFields()
{
    m_x = m_y = m_nWidth = m_nHeight = m_nView = 0;
    m_fromX = m_fromY = m_fromView = m_toX = m_toY = m_toView = 0;
    m_nSpriteId = m_nAnimKind = m_nDelay = 0;
    m_bEnabled = 1;
    // Marks run from 0 to 3, so no mark has to be -1.
    m_nSourceMark = -1;
    m_bShowBack = 0;
    m_nHint = 0;
}

// Width and height follow the view and are zero when it has no metric. Change the view through
// here, or drawing and hit testing use the old size.
void CMahjongClientTile::SetView(int view)
{
    m_nView = view;
    const ThemeTileMetric* m = Metric(view);
    m_nWidth = m != nullptr ? m->width : 0;
    m_nHeight = m != nullptr ? m->height : 0;
}

bool CMahjongClientTile::HitTest(POINT pt) const
{
    if (IsWildcard())
        return false;
    if (pt.x < m_x || pt.x > m_x + m_nWidth)
        return false;
    // In flight a tile can be hit just while it lifts, and then anywhere in its column, so the
    // pointer does not lose a tile that moves under it.
    if (m_nSpriteId != 0)
        return m_nAnimKind == kTileAnimLift;
    // The kind outlives the landing. A tile whose last flight was a lift upwards therefore stays
    // hittable over its whole column, including the strip it left at the bottom.
    if (m_nAnimKind == kTileAnimLift && m_toY < m_fromY)
        return true;
    return pt.y >= m_y && pt.y <= m_y + m_nHeight;
}

// ---- Flights ----

DWORD CMahjongClientTile::AdjustFrames(DWORD kind, int dx, int dy, DWORD frames, bool animate)
{
    // With animation off a flight is a single frame, and the landing then puts the tile in place.
    if (!animate)
        return 1;
    // Short discards and draws, under 150 pixels both ways, take half the frames rounded up: 9
    // become 5.
    if ((kind == kTileAnimDiscard || kind == kTileAnimDraw) && std::abs(dx) < 150 && dy >= -149 && dy < 150)
        frames = (frames + 1) / 2;
    return frames < 1 ? 1 : frames;
}

// All flights begin here. Returns the planned length, frames times interval, or 0 when the tile
// landed at once and there is nothing to wait for.
DWORD CMahjongClientTile::Start(DWORD kind, int timing, int toX, int toY, int toView, DWORD user, DWORD extraFrames)
{
    // A flight cut short by a new one keeps its place but takes the view it was flying to, so a
    // draw interrupted by the hand's sorting does not stay a wall tile. What its landing brings
    // still comes: a discard claimed while it flies speaks and its close-up of the hand ends (the
    // hand closes up), a draw gives server input back.
    const AnimSprite cut = RunningFlight();
    if (StopAnimation() != 0) {
        if (m_nView != m_toView) {
            // A caller that passes the current view means "keep it", as SortTo and MoveTo do.
            // After a cut that view is outdated, so the request is turned into the view the old
            // flight was heading for.
            if (toView == m_nView)
                toView = m_toView;
            SetView(m_toView);
        }
        LandingBrings(cut, Landing::Cut);
    }
    // Read after the cut has been settled, so the new flight starts where the tile now stands and
    // with its corrected view.
    m_fromX = m_x, m_fromY = m_y, m_fromView = m_nView;
    m_toX = toX, m_toY = toY, m_toView = toView;
    m_nDelay = extraFrames;
    const TableEnv& env = TheTableEnv();
    CTheme* theme = env.theme;
    AnimSprite s;
    s.nArg0 = DWORD(toX - m_x);
    s.nArg1 = DWORD(toY - m_y);
    s.nZ = 100;
    s.nInterval = theme != nullptr && theme->m_cartoonTiming[timing].interval > 0
                      ? DWORD(theme->m_cartoonTiming[timing].interval) : DWORD(CAnimCanvas::DefaultInterval);
    const DWORD loops = theme != nullptr && theme->m_cartoonTiming[timing].loops > 0
                            ? DWORD(theme->m_cartoonTiming[timing].loops) : 1;
    // The extra frames lengthen the flight; StepFrame uses m_nDelay to hold a move still for that
    // many frames.
    s.nFrames = AdjustFrames(kind, toX - m_x, toY - m_y, loops + extraFrames, env.Animate());
    s.nEndMode = 2;
    s.nAnimId = kind;
    s.nUser = user;
    s.nEventMask = ANIM_EVENT_REMOVED | ANIM_EVENT_FRAME;
    s.pSink = this;
    m_nAnimKind = kind;
    const DWORD id = env.sprites != nullptr ? env.sprites->Add(s) : 0;
    if (id == 0) {
        // No room for the flight: the tile lands now, on this thread, as its sprite's end would
        // have landed it (a draw gives server input back); no pause was asked for it.
        TheLog().Printf("【CMahjongClientTile::Start】no sprite for kind %u", kind);
        m_nSpriteId = 1;
        // NoRoom differs from Cut: a sprite waiting in nUser is started, not removed, and server
        // input is set directly, not queued.
        Landed(s, Landing::NoRoom);
        return 0;
    }
    // The id is stored before the sprite starts, because OnAnimEvent ignores a removal while the
    // id is 0.
    m_nSpriteId = id;
    env.sprites->Start(id);
    return s.nFrames * s.nInterval;
}

// Ends the flight without landing it: the tile stays where it is and keeps its view. Returns the
// kind that was cut short, or 0 if none was running.
DWORD CMahjongClientTile::StopAnimation()
{
    const DWORD id = m_nSpriteId;
    if (id == 0)
        return 0;
    // Cleared before Remove, so a removal event for this sprite is not taken for a landing.
    m_nSpriteId = 0;
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    if (sprites != nullptr)
        sprites->Remove(id);
    return m_nAnimKind;
}

// Jumps to the end of a running flight and returns its kind, or 0 for a resting tile. The flight
// counts as cut, so a sprite waiting on it is removed.
DWORD CMahjongClientTile::LandNow()
{
    if (m_nSpriteId == 0)
        return 0;
    // The sprite goes silently and the landing follows here.
    const AnimSprite flight = RunningFlight();
    StopAnimation();
    Landed(flight, Landing::Cut);
    return flight.nAnimId;
}

// Returns a copy made under the list's lock, so it stays usable after the sprite is removed. Take
// it before StopAnimation, which clears the id it looks up. If the sprite is not found, the copy
// still carries the kind.
AnimSprite CMahjongClientTile::RunningFlight() const
{
    AnimSprite flight;
    flight.nAnimId = m_nSpriteId != 0 ? m_nAnimKind : 0;
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    if (m_nSpriteId == 0 || sprites == nullptr)
        return flight;
    sprites->Lock();
    if (const AnimSprite* running = sprites->Find(m_nSpriteId))
        flight = *running;
    sprites->Unlock();
    return flight;
}

// Works for tiles in the own view, and not during a flight of another kind.
DWORD CMahjongClientTile::Lift(bool up)
{
    if (m_nView != kOwnView || (m_nSpriteId != 0 && m_nAnimKind != kTileAnimLift))
        return 0;
    CTheme* theme = Theme();
    // The target is measured from the hand's row, not from the tile, so repeated lifts do not add
    // up. At 4 pixels a frame the 12 pixels take three frames.
    const int rowY = theme != nullptr ? theme->m_ptHand[3].y : m_y;
    return Start(kTileAnimLift, kCartoonUp, m_x, up ? rowY - 12 : rowY, m_nView, 0);
}

// A positive delay holds the tile for that many frames first: 8 frames and a delay of 3 make 11,
// with the movement spread over the last 8.
DWORD CMahjongClientTile::MoveTo(int x, int y, int delay)
{
    if (x == m_x && y == m_y)
        return 0;
    return Start(kTileAnimMove, kCartoonMove, x, y, m_nView, 0, DWORD(delay > 0 ? delay : 0));
}

DWORD CMahjongClientTile::LayDown(int x, int y, DWORD next, DWORD kind)
{
    if (kind != kTileAnimLayFlower && kind != kTileAnimLayShown)
        kind = kTileAnimLayFlower;
    // Views come in groups of four by side, so the remainder keeps the side while the tile turns
    // face up. This happens before Start, so the flight begins with the new size.
    SetView(m_nView % 4 + kViewFaceUp);
    return Start(kind, kCartoonMove, x, y, m_nView, next);
}

DWORD CMahjongClientTile::SortTo(int x, int y)
{
    if (x == m_x && y == m_y)
        return 0;
    return Start(kTileAnimSort, kCartoonSort, x, y, m_nView, 0);
}

// The value next goes to the sprite as nUser: 1 shows the target view during the flight, and 2 or
// more is the id of a sprite to start on landing.
DWORD CMahjongClientTile::DrawTo(int x, int y, int view, DWORD next)
{
    return Start(kTileAnimDraw, kCartoonDrawTile, x, y, view, next);
}

DWORD CMahjongClientTile::DiscardTo(int x, int y, int view, DWORD next)
{
    return Start(kTileAnimDiscard, kCartoonDiscard, x, y, view, next);
}

DWORD CMahjongClientTile::ShowTo(int x, int y, int view)
{
    // Marks a tile coming from the river, which StepShow flies in a straight line; other tiles
    // first leave their row.
    const DWORD user = m_nView >= kViewRiver && m_nView < kViewRiver + 4 ? 1 : 0;
    return Start(kTileAnimShow, kCartoonShowTile, x, y, view, user);
}

// ---- Sprite events (render thread, sprite-list lock held) ----

void CMahjongClientTile::OnAnimEvent(DWORD event, AnimSprite* sprite)
{
    if (sprite == nullptr)
        return;
    if (event == ANIM_EVENT_FRAME) {
        // On the first frame the scene is repainted, because the seat's painting now skips this
        // tile and its old picture must go.
        if (sprite->nFrame == 1 && TheTableEnv().canvas != nullptr)
            TheTableEnv().canvas->MarkDirty(ANIM_LAYER_SCENE);
        StepFrame(*sprite);
        return;
    }
    // An id of 0 means the flight was already stopped or landed by other means, so it must not
    // land twice.
    if (event != ANIM_EVENT_REMOVED || m_nSpriteId == 0)
        return;
    Landed(*sprite, Landing::SpriteEnded);
}

// The tile is put in place first, then the consequences follow. Outside the sprite's own end,
// canvas changes are posted instead of marked directly.
void CMahjongClientTile::Landed(const AnimSprite& sprite, Landing from)
{
    Land(from != Landing::SpriteEnded);
    LandingBrings(sprite, from);
}

void CMahjongClientTile::LandingBrings(const AnimSprite& sprite, Landing from)
{
    const bool posted = from != Landing::SpriteEnded;
    const TableEnv& env = TheTableEnv();
    const DWORD kind = sprite.nAnimId;
    // The test relies on the order of the kinds from kTileAnimLayFlower to kTileAnimDraw. An nUser
    // of 0 or 1 is a flag and not a sprite id.
    if (kind >= kTileAnimLayFlower && kind <= kTileAnimDraw && sprite.nUser >= 2 && env.sprites != nullptr) {
        if (from == Landing::Cut)
            env.sprites->Remove(sprite.nUser);
        else
            env.sprites->Start(sprite.nUser);
    }
    if (kind == kTileAnimWallDraw && env.canvas != nullptr) {
        if (posted)
            env.canvas->PostDirty(ANIM_LAYER_BACKGROUND);
        else
            env.canvas->MarkDirty(ANIM_LAYER_BACKGROUND);
    }
    if (kind == kTileAnimDraw && env.frame != nullptr) {
        env.frame->PostVoice(kVoiceAction, kVoiceDraw);
        // A cut draw queues the return of server input; a draw that ended by itself or found no
        // room sets it here.
        if (from == Landing::Cut)
            env.frame->QueueServerInput(TRUE);
        else
            env.frame->SetServerInput(TRUE);
    }
    if (kind == kTileAnimDiscard && env.frame != nullptr)
        env.frame->PostVoice(kVoiceAction, kVoiceDiscard);
}

// Sets the exact target whatever the steps reached, which covers rounding and flights too short to
// finish their path.
void CMahjongClientTile::Land(bool posted)
{
    SetView(m_toView);
    m_x = m_toX, m_y = m_toY;
    m_nSpriteId = 0;
    CAnimCanvas* canvas = TheTableEnv().canvas;
    if (canvas == nullptr)
        return;
    if (posted)
        canvas->PostDirty(ANIM_LAYER_SCENE);
    else
        canvas->MarkDirty(ANIM_LAYER_SCENE);
}

// A tile in flight is drawn by the canvas's sprite layer; the seat's painting skips it.
void CMahjongClientTile::OnAnimDraw(HDC dc, AnimSprite* /*sprite*/)
{
    Draw(dc);
}

void CMahjongClientTile::StepFrame(const AnimSprite& s)
{
    const int f = int(s.nFrame), n = int(s.nFrames);
    // The height comes from the view the flight began in, since m_nHeight changes when the tile
    // turns during it.
    const ThemeTileMetric* m = Metric(m_fromView);
    const int h = m != nullptr ? m->height : m_nHeight;
    switch (s.nAnimId) {
    case kTileAnimLift:
        m_y = Toward(m_y, m_toY, 4);
        break;
    case kTileAnimSort:
        StepSort(f, n);
        break;
    case kTileAnimMove:
        if (f >= int(m_nDelay))
            m_x = Lerp(m_fromX, m_toX, f - int(m_nDelay), n - int(m_nDelay));
        break;
    case kTileAnimLayFlower:
    case kTileAnimLayShown:
        StepLayDown(f, n);
        break;
    case kTileAnimDiscard:
        // Three rises of a third of the height bring the tile to about the lift of h from which
        // the straight part starts. The draw below matches in the same way, 3 * 4 = 12.
        StepFlight(f, n, h / 3, h, m_toView);
        break;
    case kTileAnimDraw:
        // A drawn tile keeps showing its wall view until it lands, unless nUser is 1.
        StepFlight(f, n, 4, 12, s.nUser == 1 ? m_toView : m_toView % 4 + kViewWall);
        break;
    case kTileAnimShow:
        StepShow(s, f, n);
        break;
    case kTileAnimWallDraw:
        StepFlight(f, n, 4, 0, m_toView);
        break;
    default:
        break;
    }
}

void CMahjongClientTile::StepSort(int f, int n)
{
    const ThemeTileMetric* m = Metric(m_fromView);
    const int h = m != nullptr ? m->height : m_nHeight;
    // Three steps make about h + 6, the height at which the tile then crosses: for h = 60, 3 * 22
    // = 66.
    const int step = h / 3 + 2;
    if (f <= 3) {
        m_y -= step;
    } else if (f <= n - 3) {
        // With 14 frames the crossing takes frames 4 to 11, and 8 of 8 parts reach m_toX; the last
        // three frames lower the tile. This branch needs at least 7 frames, so n - 6 is positive.
        m_x = Lerp(m_fromX, m_toX, f - 3, n - 6);
        m_y = m_fromY - h - 6;
    } else {
        m_x = m_toX;
        m_y = m_y + step > m_toY ? m_toY : m_y + step;
    }
}

void CMahjongClientTile::StepLayDown(int f, int n)
{
    const int w = m_nWidth, h = m_nHeight;
    const int side = m_nView % 4;
    // The tile first moves out of its row: right for side 0, down for 1, left for 2 and up for 3.
    const int ux = side == 0 ? 1 : side == 2 ? -1 : 0;
    const int uy = side == 1 ? 1 : side == 3 ? -1 : 0;
    if (f <= 3) {
        m_x += ux * (w / 3);
        m_y += uy * (h / 3);
        return;
    }
    // The straight part starts one whole tile out, where the three opening steps ended apart from
    // rounding.
    const int sx = m_fromX + ux * w, sy = m_fromY + uy * h;
    m_x = Lerp(sx, m_toX, f - 3, n - 3);
    m_y = Lerp(sy, m_toY, f - 3, n - 3);
}

// Discards and draws: three frames up by rise, then the target view, straight from the start
// lifted by lift to the target.
void CMahjongClientTile::StepFlight(int f, int n, int rise, int lift, int view)
{
    // A flight of three frames or fewer does nothing but rise; landing then takes it to the
    // target.
    if (f <= 3) {
        m_y -= rise;
        return;
    }
    if (m_nView != view)
        SetView(view);
    m_x = Lerp(m_fromX, m_toX, f - 3, n - 3);
    m_y = Lerp(m_fromY - lift, m_toY, f - 3, n - 3);
}

void CMahjongClientTile::StepShow(const AnimSprite& s, int f, int n)
{
    if (s.nUser != 0) {
        m_x = Lerp(m_fromX, m_toX, f, n);
        m_y = Lerp(m_fromY, m_toY, f, n);
        if (f >= 4 && m_nView != m_toView)
            SetView(m_toView);
        return;
    }
    const int v = m_fromView % 4;
    const ThemeTileMetric* m = Metric(m_fromView);
    const int H = (m != nullptr ? m->height : m_nHeight) + 6;
    // Side 1 moves 6 a frame, which matches the 18 used for outY below; the other sides cover
    // about H in three steps.
    const int step = v == 1 ? 6 : H / 3;
    const int ux = v == 0 ? 1 : v == 2 ? -1 : 0;
    const int uy = v == 1 ? 1 : v == 3 ? -1 : 0;
    if (f <= 3) {
        m_x += ux * step;
        m_y += uy * step;
        return;
    }
    if (f <= n - 3) {
        if (m_nView != m_toView)
            SetView(m_toView);
        const int outX = v == 0 ? m_fromX + H : v == 2 ? m_fromX - H : m_fromX;
        const int outY = v == 1 ? m_fromY + 18 : v == 3 ? m_fromY - H : m_fromY;
        // Out of the row, then along it: the coordinate across the row stays out.
        if (ux != 0) {
            m_x = outX;
            m_y = Lerp(m_fromY, m_toY, f - 3, n - 6);
        } else {
            m_y = outY;
            m_x = Lerp(m_fromX, m_toX, f - 3, n - 6);
        }
        return;
    }
    // Back in onto the target line, clamped there.
    if (ux != 0) {
        m_y = m_toY;
        // The clamp matters because three rounded steps need not add up to the distance.
        m_x = Toward(m_x, m_toX, step);
    } else {
        m_x = m_toX;
        m_y = Toward(m_y, m_toY, step);
    }
}

// ---- Drawing ----

bool CMahjongClientTile::GetFaceCell(int* column, int* row) const
{
    // A tile without a code or told to show its back takes the last cell, column 8 of row 4, which
    // no suit uses.
    if (m_dwCode == 0 || m_bShowBack != 0) {
        *column = 8, *row = 4;
        return true;
    }
    const int suit = int(m_nSuit), rank = int(m_nRank);
    if (rank < 0 || rank >= 9 || suit < 0 || suit > 6)
        return false;
    // Suits 0 to 2 have a row of nine each. Suits 3 and 4 share row 3, and 5 and 6 share row 4,
    // the second of each pair starting at column 4: suit 4 with rank 2 is column 6, row 3. A rank
    // beyond its suit yields false and leaves the outputs alone.
    if (suit <= 2)
        *column = rank, *row = suit;
    else if (suit == 3 && rank <= 3)
        *column = rank, *row = 3;
    else if (suit == 4 && rank <= 2)
        *column = rank + 4, *row = 3;
    else if (suit == 5 && rank <= 3)
        *column = rank, *row = 4;
    else if (suit == 6 && rank <= 3)
        *column = rank + 4, *row = 4;
    else
        return false;
    return true;
}

int CMahjongClientTile::FaceOffset() const
{
    CTheme* theme = Theme();
    return m_nView == kOwnView && theme != nullptr ? theme->m_nHandFaceOffset : 0;
}

void CMahjongClientTile::Draw(HDC dc)
{
    // The drawing helpers below use the theme without a check, so this test has to come first.
    if (Theme() == nullptr || dc == nullptr)
        return;
    DrawBody(dc);
    DrawFace(dc);
    DrawSourceMark(dc);
}

void CMahjongClientTile::DrawBody(HDC dc)
{
    CTheme& theme = *Theme();
    HBITMAP body = theme.Images().TileBody(m_nView);
    if (body == nullptr) {
        TheLog().Printf("【CMahjongClientTile::Draw】hTileBodyBmp == NULL");
        return;
    }
    theme.DrawTransparent(dc, m_x, m_y, m_nWidth, m_nHeight, body, 0, 0, kColourKey);
    // The overlay is for the own view, on tiles that are disabled or wildcards.
    if (m_nView != kOwnView || (m_bEnabled != 0 && !IsWildcard()))
        return;
    Gdiplus::Bitmap* disabled = theme.Png("tilebodyDisAble.png");
    if (disabled == nullptr) {
        TheLog().Printf("【CMahjongClientTile::Draw】the theme has no tilebodyDisAble.png");
        return;
    }
    Gdiplus::Graphics(dc).DrawImage(disabled, m_x, m_y, m_nWidth, m_nHeight);
}

void CMahjongClientTile::DrawFace(HDC dc)
{
    CTheme& theme = *Theme();
    Gdiplus::Bitmap* face = theme.Images().TileFace(m_nView);
    int column = 0, row = 0;
    if (face == nullptr || m_nView < 0 || m_nView >= kThemeTileViews || !GetFaceCell(&column, &row))
        return;
    if (m_nView >= kViewFaceDown && m_nView < kViewWall + 4)
        return;  // face-down and wall tiles show their back
    const ThemeCellSize c = theme.m_faceCell[m_nView];
    const int k = m_nView == 16 || m_nView == 18 ? 1 : 2;
    // Cells are separated by one pixel, hence the + 1: at width 30, column 2 starts at x = 62.
    Gdiplus::Graphics(dc).DrawImage(face, m_x + 2, m_y + FaceOffset() + k, (c.width + 1) * column,
                                    (c.height + 1) * row, c.width, c.height, Gdiplus::UnitPixel);
}

void CMahjongClientTile::DrawSourceMark(HDC dc)
{
    if (m_nSourceMark < 0 || m_nSourceMark > 3)
        return;
    CTheme& theme = *Theme();
    // Views of side 3 use a strip of their own.
    const char* file = m_nView % 4 == 3 ? "gaintilemarkl.bmp" : "gaintilemarkm.bmp";
    HBITMAP strip = theme.Bmp(file);
    int sw = 0, sh = 0;
    if (strip == nullptr || !theme.Images().ImageSize(file, &sw, &sh) || sw < 4 || sh < 2)
        return;
    // The strip has four marks side by side, with the pictures in the upper half and their masks
    // in the lower.
    const int cell = sw / 4, half = sh / 2;
    const ThemeTileMetric* m = Metric(m_nView);
    const int depth = m != nullptr ? m->spacing : 0;
    const int x = m_x + (m_nWidth - cell) / 2;
    // The spacing is taken off the height, so the mark is centred on what remains of the tile.
    const int y = m_y + (m_nHeight - depth - half) / 2 + FaceOffset();
    theme.Blit(dc, x, y, cell, half, strip, cell * m_nSourceMark, half, SRCAND);
    theme.Blit(dc, x, y, cell, half, strip, cell * m_nSourceMark, 0, SRCPAINT);
}

void CMahjongClientTile::DrawSmall(HDC dc)
{
    CTheme* theme = Theme();
    if (theme == nullptr || dc == nullptr)
        return;
    HBITMAP body = theme->Bmp("ResultTileBody.bmp");
    int bw = 0, bh = 0;
    if (body == nullptr || !theme->Images().ImageSize("ResultTileBody.bmp", &bw, &bh) || bw < 2)
        return;
    // The result tile's strip has its mask on the right and its picture on the left; the mask goes
    // first.
    theme->Blit(dc, m_x, m_y, bw / 2, bh, body, bw / 2, 0, SRCAND);
    theme->Blit(dc, m_x, m_y, bw / 2, bh, body, 0, 0, SRCPAINT);
    Gdiplus::Bitmap* face = theme->Png("ResultTileFace.png");
    int column = 0, row = 0;
    if (face == nullptr || face->GetWidth() < 8 || face->GetHeight() < 4 || !GetFaceCell(&column, &row))
        return;
    // Nine columns have 8 gaps and five rows have 4, taken off before dividing: a width of 278
    // gives cells of (278 - 8) / 9 = 30.
    const int cw = (int(face->GetWidth()) - 8) / 9, ch = (int(face->GetHeight()) - 4) / 5;
    Gdiplus::Graphics(dc).DrawImage(face, m_x + 2, m_y + FaceOffset() + 2, (cw + 1) * column, (ch + 1) * row, cw, ch,
                                    Gdiplus::UnitPixel);
}
