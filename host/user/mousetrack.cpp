// TrackMouseEvent: the leave and hover reports a window asks for. The hover wait is a thread timer
// on the host clock, started again whenever the pointer moves off the spot where it rested.

#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <cstdlib>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// In milliseconds. This and kHoverSize match what SystemParametersInfo reports for the hover time,
// width and height, so change them together.
constexpr DWORD kHoverTime = 400;
constexpr int kHoverSize = 4;

// TME_NONCLIENT only says which area is watched, so on its own it does not keep a request alive.
bool Tracked(DWORD flags)
{
    return (flags & (TME_LEAVE | TME_HOVER)) != 0;
}

// The area of the window the tracking watches, in screen coordinates (lock held).
RECT TrackedArea(CWindowRecord& rec, bool nonClient)
{
    if (nonClient)
        return WM().ScreenRect(rec);
    RECT area = rec.client;
    POINT origin = WM().ClientOrigin(rec);
    // Moves the client rectangle so its corner lands on the screen origin. With a client corner at
    // (4, 23) and an origin of (104, 223), the shift is (100, 200).
    OffsetRect(&area, origin.x - rec.client.left, origin.y - rec.client.top);
    return area;
}

// The timer callback. It claims the request under the lock, then sends and posts after releasing
// it.
void ReportHover(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND target = nullptr;
    bool nonClient = false;
    POINT pt{};
    WPARAM keys = 0;
    {
        Lock lock(WM().Lock());
        CMouseTrack& track = WM().m_track;
        // A tick may arrive after the request was cancelled or replaced; the id and the flag must
        // both still match, or nothing is reported.
        if (track.hoverTimer == id && (track.flags & TME_HOVER)) {
            target = track.hwnd;
            nonClient = (track.flags & TME_NONCLIENT) != 0;
            pt = WM().m_cursor;
            keys = MouseKeyFlags();
            // A hover is reported once for each request, while a leave request on the same window
            // stays in force.
            track.flags &= ~TME_HOVER;
            track.hoverTimer = 0;
            if (!Tracked(track.flags))
                track = CMouseTrack{};
        }
    }
    // A timer repeats until it is killed, so even a tick that matched nothing stops its timer
    // here.
    KillTimer(nullptr, id);
    if (!target)
        return;
    if (nonClient) {
        // SendMessage runs the window's own procedure, which may call back into tracking, so this
        // is done with the lock released.
        WPARAM hit = WPARAM(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
        PostMessage(target, WM_NCMOUSEHOVER, hit, MAKELPARAM(pt.x, pt.y));
        return;
    }
    // WM_MOUSEHOVER carries client coordinates, while WM_NCMOUSEHOVER above keeps screen ones.
    ScreenToClient(target, &pt);
    PostMessage(target, WM_MOUSEHOVER, keys, MAKELPARAM(pt.x, pt.y));
}

// Starts (or starts again) the hover wait; returns the timer.
UINT_PTR StartHoverTimer(UINT_PTR timer, DWORD time)
{
    // With no window, a timer id of 0 asks for a new timer, and the id of a running one restarts
    // it with the given time.
    return SetTimer(nullptr, timer, time, ReportHover);
}

} // namespace

// Takes the window and hit-test result now under the pointer and compares them with the request.
// Decisions are made under the lock and noted in locals; timers and messages follow after it.
void FollowMouseTracking(HWND target, int hit, POINT screen)
{
    HWND left = nullptr;
    UINT leaveMessage = WM_MOUSELEAVE;
    UINT_PTR stopTimer = 0;
    UINT_PTR restartTimer = 0;
    DWORD hoverTime = 0;
    {
        Lock lock(WM().Lock());
        CMouseTrack& track = WM().m_track;
        if (!track.hwnd)
            return;
        bool nonClient = (track.flags & TME_NONCLIENT) != 0;
        // Crossing between the client area and the frame counts as leaving, even within one
        // window.
        bool still = target == track.hwnd && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
        if (!still) {
            if (track.flags & TME_LEAVE) {
                left = track.hwnd;
                leaveMessage = nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
            }
            // Saved before the reset below wipes the id. The reset ends the whole request, so the
            // window must ask again after a leave.
            stopTimer = track.hoverTimer;
            track = CMouseTrack{};
        } else if ((track.flags & TME_HOVER) && (std::abs(screen.x - track.hoverStart.x) > kHoverSize / 2 ||
                                                 std::abs(screen.y - track.hoverStart.y) > kHoverSize / 2)) {
            // The new spot becomes the centre of the next wait. With a rest point at x = 100,
            // moving to 102 keeps the wait going and 103 restarts it.
            track.hoverStart = screen;
            restartTimer = track.hoverTimer;
            hoverTime = track.hoverTime;
        }
    }
    if (stopTimer)
        KillTimer(nullptr, stopTimer);
    if (restartTimer)
        StartHoverTimer(restartTimer, hoverTime);
    if (left)
        PostMessage(left, leaveMessage, 0, 0);
}

// Handles a query, a cancel or a new request against the single tracking record, so only one
// window is tracked at a time.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD asked = track->dwFlags & (TME_LEAVE | TME_HOVER);
    bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
    UINT_PTR stopTimer = 0;
    bool leaveNow = false;
    bool startHover = false;
    UINT_PTR hoverTimer = 0;
    DWORD hoverTime = 0;
    {
        Lock lock(WM().Lock());
        CMouseTrack& current = WM().m_track;
        // A query comes first: it overwrites the caller's record and ignores any other flags in
        // it.
        if (track->dwFlags & TME_QUERY) {
            *track = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), current.flags, current.hwnd, current.hoverTime};
            return TRUE;
        }
        if (track->dwFlags & TME_CANCEL) {
            // Cancelling for a window that is not tracked changes nothing and still succeeds. Only
            // the kinds asked for are dropped, so cancelling the hover can leave the leave report
            // active.
            if (current.hwnd == track->hwndTrack) {
                current.flags &= ~asked;
                if (asked & TME_HOVER) {
                    stopTimer = current.hoverTimer;
                    current.hoverTimer = 0;
                }
                if (!Tracked(current.flags))
                    current = CMouseTrack{};
            }
        } else {
            CWindowRecord* rec = WM().FindAlive(track->hwndTrack);
            if (!rec) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            RECT area = TrackedArea(*rec, nonClient);
            // The rectangle alone is not enough, since another window may cover that point.
            bool over = WM().WindowFromPoint(WM().m_cursor) == track->hwndTrack && PtInRect(&area, WM().m_cursor);
            if (!over) {
                // The pointer is already outside, so the leave is posted at once and no request is
                // stored; a hover asked for here is dropped.
                leaveNow = (asked & TME_LEAVE) != 0;
            } else {
                // Another window or area replaces the old request without a leave message to it. A
                // repeated request for the same area instead adds its flags to those already set.
                if (current.hwnd != track->hwndTrack || bool(current.flags & TME_NONCLIENT) != nonClient) {
                    stopTimer = current.hoverTimer;
                    current = CMouseTrack{};
                    current.hwnd = track->hwndTrack;
                }
                current.flags |= asked | (nonClient ? TME_NONCLIENT : 0);
                if (asked & TME_HOVER) {
                    current.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kHoverTime : track->dwHoverTime;
                    current.hoverStart = WM().m_cursor;
                    startHover = true;
                    // Passing on the id of a timer already running makes a repeated request
                    // restart that wait instead of adding a second timer.
                    hoverTimer = current.hoverTimer;
                    hoverTime = current.hoverTime;
                }
            }
        }
    }
    if (stopTimer)
        KillTimer(nullptr, stopTimer);
    if (startHover) {
        UINT_PTR timer = StartHoverTimer(hoverTimer, hoverTime);
        Lock lock(WM().Lock());
        // The lock was released while the timer was started, so the request may have changed. If
        // the window no longer matches, the id is not stored, and ReportHover stops the timer when
        // it ticks.
        if (WM().m_track.hwnd == track->hwndTrack)
            WM().m_track.hoverTimer = timer;
    }
    if (leaveNow)
        PostMessage(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
}
