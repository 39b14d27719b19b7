// The rules of the hand-end messages: the win banner's sprite and voice for every kind of win,
// the option check that lets the frame pass, and the longest in-play animation.

#include "client/frame/HandEndRules.h"

#include <gtest/gtest.h>

namespace {

// One win and the banner it must produce. A win counts as self-drawn when winner equals from;
// otherwise from is the seat whose tile was taken. The last row of fields holds expected results,
// with kind being only the part of nUser above the two seat numbers.
struct WinCase {
    const char* name;
    int winner, from;
    DWORD flags;
    int mode, ownSeat;
    bool watcher, kongTile;
    int voice;
    DWORD interval, frames, kind;
};

// The rows pin precedence as well as values. Flags 0x60 in mode 2 give the 0x20 result (voice 25),
// not the 0x40 one (voice 23). In the last row 0x20 and mode 1 no longer matter, because the tile
// came from another seat. Voice 22 needs from to be the own seat and no watcher.
const WinCase kWinCases[] = {
    {"self-drawn 0x20, mode 1", 2, 2, 0x20, 1, 0, false, false, 21, 120, 28, 0x20000},
    {"self-drawn 0x20, mode 0", 2, 2, 0x20, 0, 0, false, false, 25, 150, 22, 0},
    {"self-drawn 0x20, mode 2", 2, 2, 0x60, 2, 0, false, false, 25, 150, 22, 0},
    {"self-drawn 0x40", 1, 1, 0x40, 1, 0, false, false, 23, 150, 28, 0x10000},
    {"self-drawn plain", 1, 1, 0x01, 0, 0, false, false, 23, 150, 28, 0x40000},
    {"own discard won on", 3, 0, 0, 0, 0, false, false, 22, 120, 36, 0x20000},
    {"own discard, watcher", 3, 0, 0, 0, 0, true, false, 21, 120, 36, 0x20000},
    {"another's discard", 3, 1, 0, 0, 0, false, false, 21, 120, 36, 0x20000},
    {"robbed kong", 3, 1, 0, 0, 0, false, true, 21, 150, 36, 0x90000},
    {"own kong robbed", 2, 0, 0x20, 1, 0, false, true, 22, 150, 36, 0x90000},
};

TEST(WinDisplayTest, EveryKindOfWinGetsItsBannerTimingAndVoice)
{
    // No object lives at this address, so BuildWinDisplay may store and hand back the pointer but
    // must not call through it.
    CAnimSink* sink = reinterpret_cast<CAnimSink*>(0x1000);
    for (const WinCase& c : kWinCases) {
        WinFacts facts;
        facts.winner = c.winner;
        facts.from = c.from;
        facts.flags = c.flags;
        facts.mode = c.mode;
        facts.ownSeat = c.ownSeat;
        facts.watcher = c.watcher;
        facts.kongTile = c.kongTile;
        const WinDisplay display = BuildWinDisplay(facts, sink);
        const AnimSprite& s = display.sprite;
        EXPECT_EQ(display.voice, c.voice) << c.name;
        EXPECT_EQ(s.nInterval, c.interval) << c.name;
        EXPECT_EQ(s.nFrames, c.frames) << c.name;
        // The winner sits in the second byte and from in the lowest, so the first row gives 0x200
        // + 2 + 0x20000 = 0x20202.
        EXPECT_EQ(s.nUser, (DWORD(c.winner) << 8) + DWORD(c.from) + c.kind) << c.name;
        // From here on the expected values are the same for every kind of win.
        EXPECT_EQ(s.nArg0, 0u) << c.name;
        EXPECT_EQ(s.nArg1, 0u) << c.name;
        EXPECT_EQ(s.nZ, 10u) << c.name;
        EXPECT_EQ(s.nEndMode, 1u) << c.name;
        EXPECT_EQ(s.nAnimId, 55u) << c.name;
        EXPECT_EQ(s.nEventMask, 36u) << c.name;
        EXPECT_EQ(s.pSink, sink) << c.name;
    }
}

TEST(HandEndSpriteTest, PhraseBubbleAndNoticeAnimationCarryTheirTableWords)
{
    // The point's x and y travel in nArg0 and nArg1, and the phrase number in nUser.
    const AnimSprite bubble = BuildPhraseBubble(POINT{120, 250}, 7, nullptr);
    EXPECT_EQ(bubble.nArg0, 120u);
    EXPECT_EQ(bubble.nArg1, 250u);
    EXPECT_EQ(bubble.nZ, 60u);
    EXPECT_EQ(bubble.nInterval, 500u);
    EXPECT_EQ(bubble.nFrames, 6u);
    EXPECT_EQ(bubble.nEndMode, 2u);
    EXPECT_EQ(bubble.nAnimId, 61u);
    EXPECT_EQ(bubble.nUser, 7u);
    EXPECT_EQ(bubble.nEventMask, 0u);

    const AnimSprite notice = BuildNoticeAnimation(nullptr);
    EXPECT_EQ(notice.nZ, 100u);
    EXPECT_EQ(notice.nInterval, 300u);
    EXPECT_EQ(notice.nFrames, 2u);
    EXPECT_EQ(notice.nEndMode, 2u);
    EXPECT_EQ(notice.nAnimId, 24u);
    EXPECT_EQ(notice.nUser, 0u);
    EXPECT_EQ(notice.nEventMask, 40u);
}

// allowed is a bit mask tested against each entry of kinds; win is offered separately and needs
// bit 16, which 20 (16 + 4) has and 7 lacks.
struct OptionCheckCase {
    const char* name;
    DWORD counter, current, allowed;
    bool win;
    std::vector<DWORD> kinds;
    bool passes;
};

TEST(OptionCheckTest, PassesOnlyOnTheCurrentCounterWithEveryOfferedOptionAllowed)
{
    // A counter off by one in either direction fails even with all of 0xFF allowed, while an empty
    // offer passes with nothing allowed.
    const OptionCheckCase cases[] = {
        {"older counter", 4, 5, 0xFF, false, {2}, false},
        {"newer counter", 6, 5, 0xFF, false, {2}, false},
        {"pong allowed", 5, 5, 2, false, {2}, true},
        {"pong and chow, chow not allowed", 5, 5, 2, false, {1, 2}, false},
        {"win offered, not allowed", 5, 5, 7, true, {1}, false},
        {"win and kong allowed", 5, 5, 20, true, {4}, true},
        {"nothing offered", 5, 5, 0, false, {}, true},
    };
    for (const OptionCheckCase& c : cases)
        EXPECT_EQ(OptionCheckPasses(c.counter, c.current, c.allowed, c.win, c.kinds), c.passes) << c.name;
}

TEST(LongestAnimationTest, LargestFramesTimesIntervalAndZeroForNone)
{
    EXPECT_EQ(LongestAnimation({}), 0u);
    AnimSprite a, b, c;
    a.nFrames = 36, a.nInterval = 150;   // 5400
    b.nFrames = 28, b.nInterval = 120;   // 3360
    c.nFrames = 0, c.nInterval = 1000;
    // The longest stands in the middle, so taking just the first or last entry would fail.
    EXPECT_EQ(LongestAnimation({b, a, c}), 5400u);
    EXPECT_EQ(LongestAnimation({c}), 0u);
    AnimSprite huge;
    // The product is 2^32, which would wrap to 0 in 32 bits; the result must stop at the largest
    // DWORD instead.
    huge.nFrames = 0x10000, huge.nInterval = 0x10000;
    EXPECT_EQ(LongestAnimation({huge}), 0xFFFFFFFFu);
}

}  // namespace
