// Building the wall at the start of a hand: the wall slots are filled at once (the deal may come
// whatever the animation does), and two sprites show it: the shuffle lays the stacks out from the
// middle of each side, then the push moves them inward to their places. The sink events come from
// the render thread, which holds the table lock around its rounds.
#include "client/game/MahjongClientObj.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

constexpr DWORD kVoiceAction = 5;
constexpr DWORD kVoiceShuffle = 12;
constexpr DWORD kVoicePush = 19;
constexpr DWORD kWallSpriteDepth = 10;
constexpr DWORD kWallEventMask = ANIM_EVENT_REMOVED | ANIM_EVENT_FRAME;

// Both values are raised to at least 1, so a missing theme or a zero entry still gives a sprite
// one frame of some length. With the animation switch off there is exactly one loop.
CartoonTiming TimingOf(int kind)
{
    CTheme* theme = TheTableEnv().theme;
    CartoonTiming t = theme != nullptr ? theme->m_cartoonTiming[kind] : CartoonTiming{};
    t.interval = std::max(t.interval, 1);
    t.loops = TheTableEnv().Animate() ? std::max(t.loops, 1) : 1;
    return t;
}

}  // namespace

// Reads and checks all the stack counts before it touches the table, so a refused message leaves
// the old wall and players as they were.
void CMahjongClientObj::OnBuildWall(const ServerMessage& msg)
{
    CBodyReader body(&msg);
    const int count = GetPlayerCount();
    int stacks[kMaxPlayers] = {};
    int total = 0, largest = 0;
    for (int chair = 0; chair < count; ++chair) {
        DWORD n = 0;
        // The counts are consecutive 32-bit words from byte 8 on: chair 0 at 8, chair 3 at 20. The
        // bound also keeps a seat's tiles within the kMaxTiles array of PlaceWallStep.
        if (!body.U32(DWORD(2 + chair) * 4, &n) || n > DWORD(kMaxTiles / 2)) {
            TheLog().Printf("【CMahjongClientObj::OnBuildWall】stack count of chair %d refused", chair);
            return;
        }
        stacks[chair] = int(n);
        total += int(n);
        largest = std::max(largest, int(n));
    }
    // A stack is two tiles, so four seats of 17 stacks need a wall of at least 136.
    if (2 * total > GetWallSize()) {
        TheLog().Printf("【CMahjongClientObj::OnBuildWall】%d stacks for a wall of %d tiles", total, GetWallSize());
        return;
    }
    TheTableLock().Lock();
    for (int chair = 0; chair < count; ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        player->SetStackCount(stacks[chair]);
        player->SetAvatarAlpha(1, 0);
    }
    FillWall();
    std::fill(std::begin(m_pWallShown), std::end(m_pWallShown), nullptr);
    // Set before the animation starts, because StartWallAnimation may fall back to PlaceWallFinal,
    // which clears the flag; set afterwards, it would stay on with no sprite to end it.
    m_bWallAnimating = true;
    // A wall sprite the list cannot take lays the wall from its event, inside the sprite-list
    // lock: the table lock is taken first, as the render thread takes them.
    StartWallAnimation(largest);
    TheTableLock().Unlock();
}

// Queues two sprites but starts only the shuffle; its removal starts the push, and the push's
// removal lays the final wall. Without a sprite list the wall is laid at once.
void CMahjongClientObj::StartWallAnimation(int largest)
{
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    if (sprites == nullptr) {
        PlaceWallFinal();
        return;
    }
    const CartoonTiming push = TimingOf(kCartoonPushTile);
    const CartoonTiming shuffle = TimingOf(kCartoonShuffle);
    AnimSprite s;
    s.nZ = kWallSpriteDepth;
    s.nEndMode = 2;
    s.nEventMask = kWallEventMask;
    s.nUser = DWORD(largest);
    s.pSink = this;
    s.nAnimId = kAnimWallPush;
    s.nInterval = DWORD(push.interval);
    s.nFrames = DWORD(push.loops);
    // The push is added first because the shuffle carries its id in nArg0, where OnAnimEvent finds
    // it.
    const DWORD pushId = sprites->Add(s);
    s.nAnimId = kAnimShuffle;
    s.nInterval = DWORD(shuffle.interval);
    s.nFrames = DWORD(shuffle.loops);
    s.nArg0 = pushId;
    const DWORD shuffleId = pushId != 0 ? sprites->Add(s) : 0;
    if (shuffleId == 0) {
        TheLog().Printf("【CMahjongClientObj::StartWallAnimation】no room for the wall sprites");
        // A push without its shuffle would never be started, so it is taken out again and the wall
        // laid directly.
        sprites->Remove(pushId);
        PlaceWallFinal();
        return;
    }
    sprites->Start(shuffleId);
    // The pause spans both runs: a push of 4 frames at 50 and a shuffle of 6 at 100 give 200 + 600
    // = 800.
    PauseInput(DWORD(push.interval * push.loops + shuffle.interval * shuffle.loops));
}

// Moves the shown tiles by one frame; the caller holds the table lock. A shuffle frame takes the
// seat's tiles from m_pWall afresh, while a push frame works on what m_pWallShown already holds.
void CMahjongClientObj::PlaceWallStep(DWORD anim, DWORD frame, DWORD frames)
{
    const int size = GetWallSize();
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        const int offset = GetWallOffset(player);
        if (player == nullptr || offset + 2 * player->GetStackCount() > size)
            continue;
        CMahjongClientTile* from[kMaxTiles] = {};
        for (int i = 0; i < 2 * player->GetStackCount(); ++i)
            from[i] = static_cast<CMahjongClientTile*>(m_pWall[offset + i]);
        if (anim == kAnimShuffle)
            player->PlaceWallRange(int(frame), int(frames), from, m_pWallShown + offset);
        else
            player->NudgeWall(int(frame), m_pWallShown + offset);
    }
}

// Ends the animated state under one hold of the lock, so that a painter finds either the moving
// wall or the laid one. The lock is recursive, so callers may hold it already.
void CMahjongClientObj::PlaceWallFinal()
{
    TheTableLock().Lock();
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        LaySeatWall(chair);
    std::fill(std::begin(m_pWallShown), std::end(m_pWallShown), nullptr);
    m_bWallAnimating = false;
    TheTableLock().Unlock();
    MarkScene();
}

// The caller holds the table lock. For a seat other than the user's, the hand is also set again
// from null tiles with its count kept.
void CMahjongClientObj::StandHandAgain(DWORD chair)
{
    CMahjongClientPlayer* player = ClientPlayer(LONG(chair));
    if (player == nullptr)
        return;
    player->AlignHand(true, true);
    if (LONG(chair) != GetOwnChair())
        player->SetHandTiles(nullptr, player->GetHandCount(), 0);
    MarkScene();
}

// Drives the chain from shuffle to push to final wall. Frame events of other animations are
// ignored, and so are events other than frame and removal.
void CMahjongClientObj::OnAnimEvent(DWORD event, AnimSprite* sprite)
{
    if (sprite == nullptr)
        return;
    const DWORD anim = sprite->nAnimId;
    if (event == ANIM_EVENT_FRAME && (anim == kAnimShuffle || anim == kAnimWallPush)) {
        TheTableLock().Lock();
        PlaceWallStep(anim, sprite->nFrame, sprite->nFrames);
        TheTableLock().Unlock();
        // Sounds on every second shuffle frame, 1, 3, 5 and so on, after the table lock is
        // released.
        if (anim == kAnimShuffle && sprite->nFrame % 2 == 1)
            PlayVoice(kVoiceAction, kVoiceShuffle);
        return;
    }
    if (event != ANIM_EVENT_REMOVED)
        return;
    if (anim == kAnimShuffle) {
        if (CAnimSpriteList* sprites = TheTableEnv().sprites)
            sprites->Start(sprite->nArg0);
        PlayVoice(kVoiceAction, kVoicePush);
    } else if (anim == kAnimWallPush) {
        PlaceWallFinal();
    } else if (anim == kAnimWinHand) {
        TheTableLock().Lock();
        StandHandAgain(sprite->nUser);
        TheTableLock().Unlock();
    }
}

void CMahjongClientObj::OnAnimDraw(HDC dc, AnimSprite* sprite)
{
    // Both wall sprites have this sink and the push waits in the list during the shuffle; the
    // state test lets only the running one paint the wall.
    if (sprite == nullptr || (sprite->nAnimId != kAnimShuffle && sprite->nAnimId != kAnimWallPush) ||
        sprite->nState != ANIM_STATE_RUNNING)
        return;
    TheTableLock().Lock();
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        PaintSeatWall(dc, chair, true);
    TheTableLock().Unlock();
}
