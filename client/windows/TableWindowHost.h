#pragma once
// What the table's small windows and the thrown dice ask of the main frame. The frame implements
// it; tests give their own. UI thread only, except CopyTableUnder, which the frame answers from
// the canvas's front buffer under the canvas's buffer-index lock.

#include "host/base/handles.h"
#include "host/base/windef.h"

class ITableWindowHost {
public:
    virtual ~ITableWindowHost() = default;

    // Copies the composed table under rect (the frame's client coordinates) into dc at 0, 0.
    virtual void CopyTableUnder(HDC dc, const RECT& rect) = 0;

    // Seats: the chair of the player shown at a display position (0 left .. 3 bottom), -1 when
    // that position has no player; and the seat requests for a chair (the frame decides whether
    // the user may make them and builds them).
    virtual int ChairAtPosition(int position) = 0;
    virtual void OnKickSeat(int chair) = 0;
    virtual void OnSitSeat(int chair) = 0;
    virtual void OnWatchSeat(int chair) = 0;

    // The clock: whether the user only watches, whether the player at a display position sits in
    // the user's own chair, the user's time-out, the catch-up seconds of the last move of the
    // frame (read, then cleared with the dragging flag), and a voice effect.
    virtual BOOL IsWatcher() = 0;
    virtual BOOL IsOwnSeatAtPosition(int position) = 0;
    virtual void OnCountdownExpired() = 0;
    virtual int GetDragSeconds() = 0;
    virtual void ClearDragSeconds() = 0;
    virtual void PlayVoice(int action, int code) = 0;
};
