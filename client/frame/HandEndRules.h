#pragma once
// The pieces of the hand-end messages that are pure rules: the win banner's sprite and voice, the
// check whether an offer may be passed for the user, the phrase bubble and the notice animation,
// and the longest of the in-play animations.

#include "client/canvas/AnimSprite.h"

#include <vector>

constexpr DWORD kWinAnimationId = 55;
constexpr DWORD kPhraseAnimationId = 61;
constexpr DWORD kNoticeAnimationId = 24;
// Win banner kinds in the sprite's user word (the banner picture is the word >> 16).
constexpr DWORD kWinKindSelfDrawnMode1 = 0x20000;
constexpr DWORD kWinKindSelfDrawnFlag40 = 0x10000;
constexpr DWORD kWinKindSelfDrawn = 0x40000;
constexpr DWORD kWinKindRobbedKong = 0x90000;
constexpr DWORD kWinKindDiscard = 0x20000;

struct WinFacts {
    int winner = 0;
    int from = 0;        // the chair the winning tile came from
    DWORD flags = 0;     // the win message's flag word
    int mode = 0;        // the game object's mode word
    int ownSeat = 0;
    bool watcher = false;
    bool kongTile = false;  // the winning tile is the tile of the last kong
};

struct WinDisplay {
    AnimSprite sprite;
    int voice = 0;  // voice code of action 5
};

WinDisplay BuildWinDisplay(const WinFacts& facts, CAnimSink* sink);

// The sprite of the quick-phrase bubble at a point.
AnimSprite BuildPhraseBubble(POINT at, DWORD phraseId, CAnimSink* sink);
// The sprite of the hand-end notice animation.
AnimSprite BuildNoticeAnimation(CAnimSink* sink);

// Option kinds of an offered claim group.
constexpr DWORD kOptionCheckWin = 16;
// Whether the server's option check lets the frame pass for the user: the counter must be the
// current one and every offered option inside the allowed mask.
bool OptionCheckPasses(DWORD counter, DWORD currentCounter, DWORD allowed, bool winOffered,
                       const std::vector<DWORD>& offeredKinds);

// The longest running time (frames x interval) among the records, 0 when none is above 0.
DWORD LongestAnimation(const std::vector<AnimSprite>& records);
