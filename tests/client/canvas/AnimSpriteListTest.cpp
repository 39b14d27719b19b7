/*
 * Drives a CAnimSpriteList through its add, control, update and remove calls and checks the return
 * values, the fields left in each sprite and the events that reach a sink. Add hands out the id by
 * which a sprite is addressed later, with 0 meaning refused. Time enters as the number passed to
 * Update, so nothing here waits on a real clock. Sprites come from one helper that opens the whole
 * event mask.
 */
#include "client/canvas/AnimSpriteList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records every delivered event with the sprite id it came with.
class RecordingSink : public CAnimSink {
public:
    // The id is copied at delivery rather than keeping the pointer, so the record can still be
    // read once the list has dropped the sprite.
    void OnAnimEvent(DWORD event, AnimSprite* sprite) override { events.emplace_back(event, sprite->nId); }
    void OnAnimDraw(HDC, AnimSprite*) override {}
    std::vector<std::pair<DWORD, DWORD>> events;
};

AnimSprite Sprite(CAnimSink* sink, DWORD frames, DWORD interval, DWORD endMode, DWORD z = 0)
{
    AnimSprite s;
    s.nFrames = frames;
    s.nInterval = interval;
    s.nEndMode = endMode;
    s.nZ = z;
    s.pSink = sink;
    s.nEventMask = 0xFFFFFFFF;
    return s;
}

}  // namespace

TEST(AnimSpriteList, MergeDirtyPrefersTheBackgroundThenTheLargerRequest)
{
    struct Case { DWORD a, b, merged; };
    const Case cases[] = {
        {0x40000000, 0x20000000, 0x40000000}, {0x20000000, 0x80000000, 0x80000000},
        {0x80000000, 0x40000000, 0x80000000}, {0, 0, 0}, {0, 0x20000000, 0x20000000},
        {0, 0xC0000000, 0x80000000}, {0x20000000, 0xC0000000, 0x80000000},
    };
    // Both argument orders must give the same answer. A request with two bits set collapses to the
    // higher one: 0 merged with 0xC0000000 is 0x80000000.
    for (const Case& c : cases) {
        EXPECT_EQ(MergeDirty(c.a, c.b), c.merged) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(MergeDirty(c.b, c.a), c.merged) << std::hex << c.b << " " << c.a;
    }
}

TEST(AnimSpriteList, RefusesTheSpriteAfterTheLastSlotAndKeepsTheList)
{
    CAnimSpriteList list;
    DWORD last = 0;
    for (int i = 0; i < CAnimSpriteList::MaxSprites; ++i) {
        last = list.Add(Sprite(nullptr, 1, 10, 0));
        ASSERT_NE(last, 0u);
    }
    EXPECT_EQ(list.Add(Sprite(nullptr, 1, 10, 0)), 0u);
    EXPECT_EQ(list.GetCount(), CAnimSpriteList::MaxSprites);
    EXPECT_NE(list.Find(last), nullptr);
    EXPECT_EQ(list.Find(2)->nId, 2u);  // ids start at 2
}

TEST(AnimSpriteList, OneLongStepReachesTheLastFrameOnceThenRemoves)
{
    RecordingSink sink;
    CAnimSpriteList list;
    DWORD id = list.Add(Sprite(&sink, 3, 40, 2));
    ASSERT_EQ(list.Start(id), 1);
    sink.events.clear();
    // 200 covers five intervals of 40, more than the three frames need, yet a single frame event
    // is expected: the list jumps to the end instead of reporting each frame passed.
    EXPECT_EQ(list.Update(200), 1);
    std::vector<std::pair<DWORD, DWORD>> expected = {{ANIM_EVENT_FRAME, id}, {ANIM_EVENT_REMOVED, id}};
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(AnimSpriteList, EndModesHoldLoopOrRemove)
{
    struct Case { DWORD endMode; DWORD lastEvent; DWORD state; int countAfter; };
    const Case cases[] = {
        {ANIM_END_HOLD, ANIM_EVENT_STOPPED, ANIM_STATE_STOPPED, 1},
        {ANIM_END_LOOP, ANIM_EVENT_LOOPED, ANIM_STATE_RUNNING, 1},
        {0, ANIM_EVENT_REMOVED, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        CAnimSpriteList list;
        DWORD id = list.Add(Sprite(&sink, 2, 10, c.endMode));
        list.Start(id);
        EXPECT_EQ(list.Update(5), 0) << c.endMode;  // not a whole frame yet
        // The 5 from the call before still counts: 5 + 15 = 20, two intervals of 10, which is the
        // end of a two-frame sprite.
        EXPECT_EQ(list.Update(15), 1) << c.endMode;
        ASSERT_FALSE(sink.events.empty());
        EXPECT_EQ(sink.events.back().first, c.lastEvent) << c.endMode;
        ASSERT_EQ(list.GetCount(), c.countAfter) << c.endMode;
        if (c.countAfter) {
            EXPECT_EQ(list.Find(id)->nState, c.state);
            // A held sprite rests at 2, equal to its frame count, while a looped one is back at 0.
            EXPECT_EQ(list.Find(id)->nFrame, c.endMode == ANIM_END_LOOP ? 0u : 2u);
        }
    }
}

TEST(AnimSpriteList, KeepsDescendingDepthOrder)
{
    CAnimSpriteList list;
    list.Add(Sprite(nullptr, 1, 1, 0, 5));
    list.Add(Sprite(nullptr, 1, 1, 0, 50));
    list.Add(Sprite(nullptr, 1, 1, 0, 20));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->nZ, 50u);
    EXPECT_EQ(list.GetAt(1)->nZ, 20u);
    EXPECT_EQ(list.GetAt(2)->nZ, 5u);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(AnimSpriteList, ControlsAddressOneSpriteOrAllAndRefuseReservedIds)
{
    RecordingSink sink;
    CAnimSpriteList list;
    DWORD a = list.Add(Sprite(&sink, 4, 10, 1));
    DWORD b = list.Add(Sprite(&sink, 4, 10, 1));
    EXPECT_EQ(list.Start(0), 0);
    EXPECT_EQ(list.Start(1), 0);
    EXPECT_EQ(list.Start(ANIM_ALL), 2);
    EXPECT_EQ(list.Pause(a), 1);
    EXPECT_EQ(list.Find(a)->nState, ANIM_STATE_PAUSED);
    // 100 is past the whole run of b (4 frames of 10), and the paused sprite is neither advanced
    // nor counted.
    EXPECT_EQ(list.Update(100), 1);  // only b runs
    EXPECT_EQ(list.Find(a)->nFrame, 0u);
    EXPECT_EQ(list.Resume(a), 1);
    EXPECT_EQ(list.Find(a)->nLastEvent, DWORD(ANIM_EVENT_FRAME));
    EXPECT_EQ(list.Stop(ANIM_ALL), 2);
    EXPECT_EQ(list.Find(b)->nState, ANIM_STATE_STOPPED);
    EXPECT_EQ(list.Remove(12345), 0);
    sink.events.clear();
    EXPECT_EQ(list.Remove(ANIM_ALL), 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(sink.events.size(), 2u);
    for (auto& e : sink.events)
        EXPECT_EQ(e.first, DWORD(ANIM_EVENT_REMOVED));
}

TEST(AnimSpriteList, EventsOutsideTheMaskAreRecordedButNotDelivered)
{
    RecordingSink sink;
    CAnimSpriteList list;
    AnimSprite s = Sprite(&sink, 5, 10, 1);
    s.nEventMask = ANIM_EVENT_STOPPED;
    DWORD id = list.Add(s);
    list.Start(id);
    EXPECT_TRUE(sink.events.empty());
    // nLastEvent changes even when the mask holds the event back from the sink.
    EXPECT_EQ(list.Find(id)->nLastEvent, DWORD(ANIM_EVENT_STARTED));
    list.Stop(id);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].first, DWORD(ANIM_EVENT_STOPPED));
}

TEST(AnimSpriteList, RemoveExceptKeepsTheNamedKinds)
{
    CAnimSpriteList list;
    for (DWORD kind : {12u, 13u, 21u, 12u, 53u}) {
        AnimSprite s = Sprite(nullptr, 1, 1, 0);
        s.nAnimId = kind;
        list.Add(s);
    }
    const DWORD keep[] = {12, 53};
    // Kinds 13 and 21 go; both sprites of kind 12 stay, since one entry in the keep list covers
    // every sprite of that kind.
    EXPECT_EQ(list.RemoveExcept(keep, 2), 2);
    ASSERT_EQ(list.GetCount(), 3);
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_TRUE(list.GetAt(i)->nAnimId == 12 || list.GetAt(i)->nAnimId == 53);
    EXPECT_EQ(list.RemoveExcept(nullptr, 0), 3);
}

// A sink that starts the next sprite of a chain when one ends, from inside Update.
class ChainSink : public CAnimSink {
public:
    explicit ChainSink(CAnimSpriteList& list) : m_list(list) {}
    void OnAnimEvent(DWORD event, AnimSprite* sprite) override
    {
        // nArg0 marks the second sprite of the chain; without this test its own removal would
        // start yet another one.
        if (event == ANIM_EVENT_REMOVED && sprite->nArg0 == 0) {
            AnimSprite next = Sprite(this, 1, 10, 0);
            next.nArg0 = 1;
            m_list.Start(m_list.Add(next));
        }
    }
    void OnAnimDraw(HDC, AnimSprite*) override {}

private:
    CAnimSpriteList& m_list;
};

TEST(AnimSpriteList, SinksMayAddAndStartSpritesFromInsideTheirEvents)
{
    CAnimSpriteList list;
    ChainSink sink(list);
    list.Start(list.Add(Sprite(&sink, 1, 10, 0)));
    // The sprite added during this call must not be stepped by it: with 1 frame of 10 it would
    // already be gone and the list empty.
    EXPECT_EQ(list.Update(10), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->nArg0, 1u);
    EXPECT_EQ(list.GetAt(0)->nState, ANIM_STATE_RUNNING);
}

namespace {

// A list whose id counter stands just below the wrap.
class NearWrapList : public CAnimSpriteList {
public:
    void SetNextId(DWORD id) { m_nNextId = id; }
};

}  // namespace

TEST(AnimSpriteList, IdsWrapBackToTwoAndSkipIdsStillInUse)
{
    NearWrapList list;
    EXPECT_EQ(list.Add(Sprite(nullptr, 1, 1, 0)), 2u);
    list.SetNextId(0xFFFFFFFD);
    // The counter is advanced before use, so 0xFFFFFFFD yields 0xFFFFFFFE. The next add passes
    // over 0xFFFFFFFF, 0 and 1 and wraps to 2, which the first sprite holds, hence 3.
    EXPECT_EQ(list.Add(Sprite(nullptr, 1, 1, 0)), 0xFFFFFFFEu);
    EXPECT_EQ(list.Add(Sprite(nullptr, 1, 1, 0)), 3u);  // 2 is still in use
    EXPECT_EQ(list.GetCount(), 3);
}
