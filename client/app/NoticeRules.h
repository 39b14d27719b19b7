#pragma once
// Which of the platform's notices reach the user, rewritten how, and which of them end the game.
// The texts are GBK bytes and are compared as such. Pure decisions: PlatformNotices.cpp applies
// them to the application's state.

#include "host/base/CString.h"
#include "host/base/windef.h"

struct NoticeOutcome {
    enum Action { None, Show, EndGame };
    Action action = None;
    CString text;
    BOOL clearShowNotice = FALSE;  // no more notices after this one
    int frameState = -1;           // the frame's new state word; -1 leaves it
    BOOL autoPlayOffer = FALSE;    // the notice dialog offers to leave automatic play
};

// autoPlaySeats: how many seats are on automatic play (0 when there is no game yet).
NoticeOutcome DecideTextNotice(LPCSTR text, int autoPlaySeats);
// text: the string resource's text; showNotice and frameState: the state before the notice.
NoticeOutcome DecideStringNotice(UINT stringId, LPCSTR text, UINT style, int extra, BOOL showNotice, int frameState,
                                 int autoPlaySeats);

// The frame's state words the notices set.
constexpr int kFrameStateStandUp = 1;
constexpr int kFrameStateAllAutoPlay = 2;
constexpr int kFrameStateSomeAutoPlay = 3;
constexpr int kFrameStateLeave = 10;
