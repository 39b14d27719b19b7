#pragma once
// The table's mouse events: seven kinds, one bit each, routed through one handler slot per kind
// that the game state fills (hand tiles during the user's turn, claim options while they are
// offered, candidate tiles while a declaration is chosen). The rules that keep the table calm:
// a lift follows the pointer at most every 30 ms, and a seat is clicked at most every 3 s.

#include "host/base/windef.h"

enum MouseEventKind : UINT {
    MOUSE_MOVE = 1,
    MOUSE_LBUTTON_DOWN = 2,
    MOUSE_LBUTTON_UP = 4,
    MOUSE_LBUTTON_DBLCLK = 8,
    MOUSE_RBUTTON_DOWN = 16,
    MOUSE_RBUTTON_UP = 32,
    MOUSE_RBUTTON_DBLCLK = 64,
};

constexpr int kMouseSlots = 7;
constexpr UINT kMouseAllSlots = 0xFF;
// Claim-option groups the table shows at most, and the words of one option record.
constexpr int kClaimGroups = 7;
constexpr int kOptionWords = 13;
// Hovered claim option: none.
constexpr int kNoOption = 0xFF;
// Milliseconds between two lifts that follow the pointer, and between two seat clicks.
constexpr DWORD kMoveThrottleMs = 30;
constexpr DWORD kSeatClickGuardMs = 3000;
// The timer that lifts the pending tile after a throttled move, and its delay.
constexpr UINT_PTR kTimerPendingLift = 5005;
constexpr UINT kPendingLiftDelayMs = 5;

// The slot of the lowest event bit among bits 0-6, or -1 when none is set.
int MouseSlotOf(UINT kind);

// A minimum spacing between accepted events by the host clock. The first event is always
// accepted (there is no earlier one to be close to).
class CTickGuard {
public:
    explicit CTickGuard(DWORD spacing) : m_spacing(spacing) {}
    // Whether an event at now is far enough from the last accepted one; does not record it.
    bool IsClear(DWORD now) const { return !m_bSeen || DWORD(now - m_last) >= m_spacing; }
    void Record(DWORD now) { m_last = now, m_bSeen = true; }
    // IsClear, and records the tick when it is.
    bool Accept(DWORD now);
    void Reset() { m_bSeen = false, m_last = 0; }

private:
    DWORD m_spacing;
    DWORD m_last = 0;
    bool m_bSeen = false;
};

// The process-wide move tick of the hand-tile lift (UI thread only).
CTickGuard& TheMoveThrottle();
