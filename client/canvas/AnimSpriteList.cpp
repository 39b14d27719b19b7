/*
 * Keeps timed sprites in a fixed array sorted by depth and moves each through added, running,
 * paused and stopped. Add only stores a sprite; Start sets it running, and Update then steps it
 * and applies its end mode. Sinks are called with the list lock held and may change the list, so
 * the loops work from ids, or recheck the index, instead of trusting a position after an event.
 */
#include "client/canvas/AnimSpriteList.h"

#include <algorithm>
#include <vector>

DWORD MergeDirty(DWORD a, DWORD b)
{
    // A request naming the background with another layer (a resize redraws both) is a
    // background request: as a signed number it would lose to nothing at all.
    if (((a | b) & ANIM_LAYER_BACKGROUND) != 0)
        return ANIM_LAYER_BACKGROUND;
    // Scene 0x40000000 beats sprites 0x20000000, and either beats 0.
    return static_cast<int32_t>(a) > static_cast<int32_t>(b) ? a : b;
}

CAnimSpriteList::CAnimSpriteList()
{
    InitializeCriticalSection(&m_lock);
}

CAnimSpriteList::~CAnimSpriteList()
{
    DeleteCriticalSection(&m_lock);
}

// Records the event even when the mask or a missing sink keeps it from being delivered.
void CAnimSpriteList::Send(DWORD event, AnimSprite* sprite)
{
    sprite->nLastEvent = event;
    if (sprite->pSink && (sprite->nEventMask & event))
        sprite->pSink->OnAnimEvent(event, sprite);
}

int CAnimSpriteList::IndexOf(DWORD id) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_sprites[i].nId == id)
            return i;
    }
    return -1;
}

// Ids restart at 2 before the counter would reach all ones; an id still in use is passed over.
DWORD CAnimSpriteList::NextId() const
{
    // The search ends because Add asks only while a slot is free, so far fewer ids are in use than
    // exist.
    DWORD id = m_nNextId;
    do {
        ++id;
        if (id >= ANIM_ALL || id < m_nFirstId)
            id = m_nFirstId;
    } while (IndexOf(id) >= 0);
    return id;
}

void CAnimSpriteList::SortByDepth()
{
    // Stable, so sprites of equal depth keep their order and the one added later is drawn later,
    // on top.
    std::stable_sort(m_sprites, m_sprites + m_nCount,
                     [](const AnimSprite& a, const AnimSprite& b) { return a.nZ > b.nZ; });
}

DWORD CAnimSpriteList::Add(const AnimSprite& record)
{
    CSectionLock hold(&m_lock);
    if (m_nCount >= MaxSprites)
        return 0;
    // Taken before the count grows, so IndexOf does not see the id a removed sprite left in the
    // new slot.
    m_nNextId = NextId();
    AnimSprite& sprite = m_sprites[m_nCount++];
    // Clears what an earlier sprite left there; the state is ADDED, which neither Update nor the
    // canvas drawing picks up until Start.
    sprite = AnimSprite();
    sprite.nArg0 = record.nArg0;
    sprite.nArg1 = record.nArg1;
    sprite.nZ = record.nZ;
    sprite.nInterval = record.nInterval;
    sprite.nFrames = record.nFrames;
    sprite.nEndMode = record.nEndMode;
    sprite.nAnimId = record.nAnimId;
    sprite.nUser = record.nUser;
    sprite.nEventMask = record.nEventMask;
    sprite.pSink = record.pSink;
    sprite.nId = m_nNextId;
    SortByDepth();
    // After the sort the reference may name another sprite, so the id comes from the counter.
    return m_nNextId;
}

void CAnimSpriteList::RemoveAt(int index)
{
    std::copy(m_sprites + index + 1, m_sprites + m_nCount, m_sprites + index);
    --m_nCount;
}

// Runs change on the sprite with this id, or on every sprite for ANIM_ALL. The ids are taken
// first, since a sink may change the list from inside the event that change sends.
template <typename Change>
int CAnimSpriteList::Apply(DWORD id, Change change)
{
    CSectionLock hold(&m_lock);
    if (id != ANIM_ALL && id < m_nFirstId)
        return 0;
    std::vector<DWORD> ids;
    for (int i = 0; i < m_nCount; ++i) {
        if (id == ANIM_ALL || m_sprites[i].nId == id)
            ids.push_back(m_sprites[i].nId);
    }
    int reached = 0;
    for (DWORD each : ids) {
        // Looked up again each time: an earlier event may have moved or removed this sprite.
        int index = IndexOf(each);
        if (index < 0)
            continue;
        change(index);
        ++reached;
    }
    return reached;
}

int CAnimSpriteList::Start(DWORD id)
{
    return Apply(id, [this](int i) {
        AnimSprite& s = m_sprites[i];
        s.nFrame = 0;
        s.nElapsed = 0;
        s.nState = ANIM_STATE_RUNNING;
        Send(ANIM_EVENT_STARTED, &s);
    });
}

// Keeps frame and elapsed time, unlike Start. A sprite held at its last frame therefore finishes
// again on the next Update.
int CAnimSpriteList::Resume(DWORD id)
{
    return Apply(id, [this](int i) {
        m_sprites[i].nState = ANIM_STATE_RUNNING;
        Send(ANIM_EVENT_FRAME, &m_sprites[i]);
    });
}

int CAnimSpriteList::Pause(DWORD id)
{
    return Apply(id, [this](int i) {
        m_sprites[i].nState = ANIM_STATE_PAUSED;
        Send(ANIM_EVENT_PAUSED, &m_sprites[i]);
    });
}

int CAnimSpriteList::Stop(DWORD id)
{
    return Apply(id, [this](int i) {
        m_sprites[i].nState = ANIM_STATE_STOPPED;
        Send(ANIM_EVENT_STOPPED, &m_sprites[i]);
    });
}

int CAnimSpriteList::Remove(DWORD id)
{
    return Apply(id, [this](int i) {
        // Removal shifts another sprite into this slot, so the sink gets a copy, and what it
        // writes there is lost.
        AnimSprite copy = m_sprites[i];
        RemoveAt(i);
        Send(ANIM_EVENT_REMOVED, &copy);
    });
}

int CAnimSpriteList::RemoveExcept(const DWORD* animIds, int count)
{
    CSectionLock hold(&m_lock);
    auto kept = [animIds, count](DWORD animId) {
        // No kinds at all, by null or a count of 0, means every sprite goes.
        return animIds && count > 0 && std::find(animIds, animIds + count, animId) != animIds + count;
    };
    int removed = 0;
    // Backwards, since a removal shifts only the sprites already visited. The bounds test covers a
    // sink that removed more of them.
    for (int i = m_nCount - 1; i >= 0; --i) {
        if (i >= m_nCount || kept(m_sprites[i].nAnimId))
            continue;
        AnimSprite copy = m_sprites[i];
        RemoveAt(i);
        Send(ANIM_EVENT_REMOVED, &copy);
        ++removed;
    }
    return removed;
}

AnimSprite* CAnimSpriteList::Find(DWORD id)
{
    CSectionLock hold(&m_lock);
    int index = IndexOf(id);
    return index < 0 ? nullptr : &m_sprites[index];
}

AnimSprite* CAnimSpriteList::GetAt(int index)
{
    CSectionLock hold(&m_lock);
    return index >= 0 && index < m_nCount ? &m_sprites[index] : nullptr;
}

int CAnimSpriteList::GetCount()
{
    CSectionLock hold(&m_lock);
    return m_nCount;
}

int CAnimSpriteList::Update(DWORD dt)
{
    CSectionLock hold(&m_lock);
    // A sprite that a sink starts during this step is not in the list of ids and first moves on
    // the next Update.
    std::vector<DWORD> running;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_sprites[i].nState == ANIM_STATE_RUNNING)
            running.push_back(m_sprites[i].nId);
    }
    int advanced = 0;
    for (DWORD id : running)
        UpdateOne(id, dt, &advanced);
    return advanced;
}

void CAnimSpriteList::UpdateOne(DWORD id, DWORD dt, int* advanced)
{
    int index = IndexOf(id);
    if (index < 0 || m_sprites[index].nState != ANIM_STATE_RUNNING)
        return;
    AnimSprite& s = m_sprites[index];
    // A zero interval would never let the frame count settle.
    ULONGLONG interval = s.nInterval ? s.nInterval : 1;
    // 64 bits, as the sum of two DWORDs could wrap.
    ULONGLONG elapsed = ULONGLONG(s.nElapsed) + dt;
    if (elapsed >= interval) {
        ++*advanced;
        // A late round skips frames: interval 40, 30 elapsed and dt 100 give 130, so 3 frames on
        // with 10 left over. From frame 5 of 6 that would be 8, cut to 6.
        ULONGLONG frame = s.nFrame + elapsed / interval;
        s.nElapsed = DWORD(elapsed % interval);
        s.nFrame = DWORD(std::min<ULONGLONG>(frame, s.nFrames));
        Send(ANIM_EVENT_FRAME, &s);
    } else {
        s.nElapsed = DWORD(elapsed);
    }
    // The sink may have removed, paused or restarted the sprite, so everything is read afresh.
    // With nFrames 0 the end is reached on the first update, whatever the interval.
    index = IndexOf(id);
    if (index >= 0 && m_sprites[index].nState == ANIM_STATE_RUNNING &&
        m_sprites[index].nFrame >= m_sprites[index].nFrames)
        FinishOne(index);
}

void CAnimSpriteList::FinishOne(int index)
{
    AnimSprite& s = m_sprites[index];
    if (s.nEndMode == ANIM_END_LOOP) {
        // Frames beyond the end are dropped, but the time left in nElapsed carries into the next
        // loop.
        s.nFrame = 0;
        Send(ANIM_EVENT_LOOPED, &s);
    } else if (s.nEndMode == ANIM_END_HOLD) {
        s.nState = ANIM_STATE_STOPPED;
        Send(ANIM_EVENT_STOPPED, &s);
    } else {
        AnimSprite copy = s;
        RemoveAt(index);
        Send(ANIM_EVENT_REMOVED, &copy);
    }
}
