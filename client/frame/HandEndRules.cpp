/*
 * Works out the animations, voice and offer check of a hand's end from its arguments alone,
 * without touching the frame or the game. BuildWinDisplay starts from WinSprite's common values,
 * then SelfDrawn or OnDiscard sets the frame count and voice and may change the interval and add a
 * banner kind. The other functions stand alone.
 */
#include "client/frame/HandEndRules.h"

namespace {

AnimSprite WinSprite(const WinFacts& facts, CAnimSink* sink)
{
    AnimSprite sprite;
    sprite.nZ = 10;
    sprite.nInterval = 150;
    sprite.nEndMode = ANIM_END_HOLD;
    sprite.nAnimId = kWinAnimationId;
    // Winner 2 and source 3 give 0x203; the kind is ORed in from bit 16 up, so the chairs stay
    // readable below it.
    sprite.nUser = (DWORD(facts.winner) << 8) + DWORD(facts.from);
    sprite.nEventMask = 36;
    sprite.pSink = sink;
    return sprite;
}

void SelfDrawn(const WinFacts& facts, WinDisplay* display)
{
    AnimSprite& sprite = display->sprite;
    // Flag 0x20 is tested first and returns, so 0x40 counts only without it. Outside mode 1 no
    // kind is added and the picture number stays 0.
    if (facts.flags & 0x20) {
        if (facts.mode == 1) {
            display->voice = 21;
            sprite.nInterval = 120;
            sprite.nFrames = 28;
            sprite.nUser |= kWinKindSelfDrawnMode1;
        } else {
            display->voice = 25;
            sprite.nFrames = 22;
        }
        return;
    }
    display->voice = 23;
    sprite.nFrames = 28;
    sprite.nUser |= (facts.flags & 0x40) ? kWinKindSelfDrawnFlag40 : kWinKindSelfDrawn;
}

void OnDiscard(const WinFacts& facts, WinDisplay* display)
{
    AnimSprite& sprite = display->sprite;
    // Voice 22 is for the user whose own tile was won on; a watcher sitting at that seat's view
    // hears 21.
    display->voice = (facts.from == facts.ownSeat && !facts.watcher) ? 22 : 21;
    sprite.nFrames = 36;
    if (facts.kongTile) {
        // Returns before the shorter interval is set, so a robbed kong keeps WinSprite's 150.
        sprite.nUser |= kWinKindRobbedKong;
        return;
    }
    sprite.nUser |= kWinKindDiscard;
    sprite.nInterval = 120;
}

}  // namespace

WinDisplay BuildWinDisplay(const WinFacts& facts, CAnimSink* sink)
{
    WinDisplay display;
    display.sprite = WinSprite(facts, sink);
    if (facts.from == facts.winner)
        SelfDrawn(facts, &display);
    else
        OnDiscard(facts, &display);
    return display;
}

AnimSprite BuildPhraseBubble(POINT at, DWORD phraseId, CAnimSink* sink)
{
    AnimSprite sprite;
    sprite.nArg0 = DWORD(at.x);
    sprite.nArg1 = DWORD(at.y);
    sprite.nZ = 60;
    sprite.nInterval = 500;
    sprite.nFrames = 6;
    sprite.nEndMode = 2;
    sprite.nAnimId = kPhraseAnimationId;
    sprite.nUser = phraseId;
    sprite.pSink = sink;
    return sprite;
}

AnimSprite BuildNoticeAnimation(CAnimSink* sink)
{
    AnimSprite sprite;
    sprite.nZ = 100;
    sprite.nInterval = 300;
    sprite.nFrames = 2;
    sprite.nEndMode = 2;
    sprite.nAnimId = kNoticeAnimationId;
    sprite.nEventMask = 40;
    sprite.pSink = sink;
    return sprite;
}

bool OptionCheckPasses(DWORD counter, DWORD currentCounter, DWORD allowed, bool winOffered,
                       const std::vector<DWORD>& offeredKinds)
{
    if (counter != currentCounter)
        return false;
    DWORD offered = winOffered ? kOptionCheckWin : 0;
    for (DWORD kind : offeredKinds)
        offered |= kind;
    // A single offered kind outside the mask fails the check: 16 and 2 offered with 16 allowed
    // leaves 2. With nothing offered it passes.
    return (offered & ~allowed) == 0;
}

DWORD LongestAnimation(const std::vector<AnimSprite>& records)
{
    DWORD longest = 0;
    for (const AnimSprite& record : records) {
        // Multiplied in 64 bits and then capped, because 65536 frames at interval 65536 would wrap
        // to 0 in 32 bits.
        const unsigned long long length = (unsigned long long)record.nFrames * record.nInterval;
        const DWORD capped = length > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(length);
        if (capped > longest)
            longest = capped;
    }
    return longest;
}
