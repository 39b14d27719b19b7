// The up-down control ("msctls_updown32"): two arrows that move a position through a range,
// ask the parent first (UDN_DELTAPOS, which may refuse), tell it after (WM_VSCROLL or, with
// UDS_HORZ, WM_HSCROLL) and with UDS_SETBUDDYINT write the number into the buddy window. A held
// arrow repeats on the host clock.

#include "host/gdi/gdi.h"
#include "host/user/CommonKit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kProp = "TorvaUpDownState";
constexpr UINT_PTR kRepeatTimer = 1;
// Both in milliseconds: a held arrow steps at once, again after 500, then every 100.
constexpr UINT kFirstDelay = 500;
constexpr UINT kRepeatDelay = 100;

// One per control, attached at WM_NCCREATE and dropped at WM_NCDESTROY. Whatever sets pos or the
// range passes pos through Clamp or an equal check, so it stays inside the range.
struct CUpDownState {
    // The range runs from lower to upper; the default one (100 to 0) makes the up arrow count down.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    HWND buddy = nullptr;
    int pressed = 0;  // +1 the up (or right) arrow is held, -1 the down (or left) one, 0 none
};

CUpDownState* State(HWND hwnd)
{
    return ControlState<CUpDownState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Horizontal(HWND hwnd)
{
    return (Style(hwnd) & UDS_HORZ) != 0;
}

// Taking the min and max of the two ends makes a reversed range work: with lower 100 and upper 0,
// a position of 150 becomes 100. The wide argument lets callers pass a sum that no int could hold.
int Clamp(const CUpDownState* s, long long pos)
{
    return int(std::clamp<long long>(pos, std::min(s->lower, s->upper), std::max(s->lower, s->upper)));
}

std::string Format(HWND hwnd, int value)
{
    // Widened before the sign is dropped, since the lowest int has no positive counterpart. The
    // separators then go in from the right: 1234567 becomes 1234,567 at i = 4 and 1,234,567 at i =
    // 1; the minus is put back last so it is never counted as a digit.
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (!(Style(hwnd) & UDS_NOTHOUSANDS))
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(size_t(i), ",");
    return value < 0 ? "-" + digits : digits;
}

void UpdateBuddy(HWND hwnd, const CUpDownState* s)
{
    // The buddy is only a stored handle and may have been destroyed since, hence the IsWindow
    // test.
    if (s->buddy && IsWindow(s->buddy) && (Style(hwnd) & UDS_SETBUDDYINT))
        SetWindowText(s->buddy, Format(hwnd, s->pos).c_str());
}

// The buddy's number (separators allowed); false when its text is not a number.
bool ReadBuddy(const std::string& text, long long* value)
{
    std::string digits;
    for (char c : text)
        if (c != ',' && c != ' ')
            digits += c;
    // At most 12 characters, sign included, always fit a long long, so strtoll cannot overflow;
    // the caller clamps the value to the range afterwards.
    if (digits.empty() || digits.size() > 12)
        return false;
    char* end = nullptr;
    *value = std::strtoll(digits.c_str(), &end, 10);
    // The whole text must have been used: "1,234" gives 1234, while "12a" stops at the a and a
    // lone "-" converts nothing, so both fail.
    return end && *end == '\0';
}

// UDM_GETPOS / UDM_GETPOS32: with a number-showing buddy its text is read back first.
int CurrentPos(HWND hwnd, CUpDownState* s, bool* error)
{
    *error = false;
    // What the user typed into the buddy counts as the position. A number outside the range is
    // clamped and is no error; text that is no number sets error and leaves the last position in
    // force.
    if (s->buddy && IsWindow(s->buddy) && (Style(hwnd) & UDS_SETBUDDYINT)) {
        long long value = 0;
        if (ReadBuddy(WindowTextOf(s->buddy), &value))
            s->pos = Clamp(s, value);
        else
            *error = true;
    }
    return s->pos;
}

void Notify(HWND hwnd, UINT request, int pos)
{
    HWND parent = GetParent(hwnd);
    // The message has room for 16 bits of the position only: 70000 arrives as 4464. UDM_GETPOS32
    // gives the full number.
    if (parent)
        SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(WORD(request), WORD(pos)),
                    reinterpret_cast<LPARAM>(hwnd));
}

// One step toward the upper end (direction +1) or the lower end (-1).
void Step(HWND hwnd, CUpDownState* s, int direction)
{
    bool error = false;
    int pos = CurrentPos(hwnd, s, &error);
    // The sign follows the direction of the range: with the default 100 to 0, the up arrow (+1)
    // gives a delta of -1.
    int delta = (s->upper >= s->lower ? 1 : -1) * direction;
    NMUPDOWN nm{};
    nm.iPos = pos;
    nm.iDelta = delta;
    // A nonzero answer refuses the step. The parent may also change iDelta in the structure, so
    // the step is computed from it only after this call.
    if (SendNotify(hwnd, UDN_DELTAPOS, &nm.hdr))
        return;
    long long next = static_cast<long long>(pos) + nm.iDelta;
    int lo = std::min(s->lower, s->upper);
    int hi = std::max(s->lower, s->upper);
    // With the range 0 to 10, a step up from 10 gives 11: UDS_WRAP turns that into 0, otherwise it
    // is clamped back to 10.
    if (next > hi || next < lo) {
        if (!(Style(hwnd) & UDS_WRAP))
            next = Clamp(s, next);
        else
            next = next > hi ? lo : hi;
    }
    // Pushing against the end of the range changes nothing, so the parent is not told.
    if (int(next) == pos && !(Style(hwnd) & UDS_WRAP))
        return;
    s->pos = int(next);
    // The buddy must show the new number before the parent is told: a parent that asks for the
    // position in its handler makes CurrentPos read the buddy, and old text there would overwrite
    // the new position.
    UpdateBuddy(hwnd, s);
    Notify(hwnd, SB_THUMBPOSITION, s->pos);
}

int ArrowAt(HWND hwnd, POINT pt)
{
    // The control is cut in half just as Paint cuts it. At a height of 21 the border is 10: y = 9
    // is the up arrow, y = 10 the down arrow.
    RECT r;
    GetClientRect(hwnd, &r);
    if (Horizontal(hwnd))
        return pt.x >= r.right / 2 ? 1 : -1;
    return pt.y < r.bottom / 2 ? 1 : -1;
}

void Press(HWND hwnd, CUpDownState* s, POINT pt)
{
    // The capture brings the button's release here even when the pointer has left the control. The
    // first step is taken at once; the timer only serves the repeats.
    s->pressed = ArrowAt(hwnd, pt);
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    Step(hwnd, s, s->pressed);
    SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
}

void Release(HWND hwnd, CUpDownState* s)
{
    if (!s->pressed)
        return;
    // Cleared before the capture is let go: the WM_CAPTURECHANGED that follows calls Release
    // again, finds nothing pressed and returns, so SB_ENDSCROLL goes out once.
    s->pressed = 0;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, SB_ENDSCROLL, s->pos);
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the control takes the buddy's edge and the buddy gives up room.
void Align(HWND hwnd, const CUpDownState* s)
{
    DWORD style = Style(hwnd);
    // Both windows are placed in one parent's client coordinates, so a buddy with another parent
    // is left alone.
    if (!s->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || GetParent(s->buddy) != GetParent(hwnd))
        return;
    RECT buddy;
    GetWindowRect(s->buddy, &buddy);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&buddy), 2);
    RECT own;
    GetWindowRect(hwnd, &own);
    int width = own.right - own.left;
    int height = buddy.bottom - buddy.top;
    // With a buddy from 10 to 110 and a control 16 wide, UDS_ALIGNRIGHT puts the control at 94 and
    // leaves the buddy 10 to 94. When both styles are set, the right edge wins.
    int x = (style & UDS_ALIGNRIGHT) ? buddy.right - width : buddy.left;
    SetWindowPos(hwnd, nullptr, x, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    int buddyLeft = (style & UDS_ALIGNRIGHT) ? buddy.left : buddy.left + width;
    SetWindowPos(s->buddy, nullptr, buddyLeft, buddy.top, buddy.right - buddy.left - width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND hwnd, const CUpDownState* s, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    RECT first = r;
    RECT second = r;
    UINT firstKind = 0;
    UINT secondKind = 0;
    if (Horizontal(hwnd)) {
        first.right = second.left = r.right / 2;
        firstKind = DFCS_SCROLLLEFT;
        secondKind = DFCS_SCROLLRIGHT;
    } else {
        first.bottom = second.top = r.bottom / 2;
        firstKind = DFCS_SCROLLUP;
        secondKind = DFCS_SCROLLDOWN;
    }
    // In a horizontal control the first (left) arrow is the "down" one.
    int firstDirection = Horizontal(hwnd) ? -1 : 1;
    UINT disabled = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
    // The second arrow stands for the opposite direction; with pressed at 0 neither matches and
    // both are drawn up.
    DrawFrameControl(dc, &first, DFC_SCROLL, firstKind | disabled | (s->pressed == firstDirection ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &second, DFC_SCROLL,
                     secondKind | disabled | (s->pressed == -firstDirection ? DFCS_PUSHED : 0));
}

LRESULT SetBuddy(HWND hwnd, CUpDownState* s, HWND buddy)
{
    HWND old = s->buddy;
    // Stored before Align and UpdateBuddy, which take the buddy from the state. A null or dead
    // handle leaves the control without a buddy; the caller gets the previous one back.
    s->buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    Align(hwnd, s);
    UpdateBuddy(hwnd, s);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT SetPos(HWND hwnd, CUpDownState* s, long long pos)
{
    int old = s->pos;
    s->pos = Clamp(s, pos);
    UpdateBuddy(hwnd, s);
    return old;
}

LRESULT RangeMessage(HWND hwnd, CUpDownState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UDM_SETRANGE:
        // Low word the upper end, high word the lower end, each a 16-bit signed number.
        s->upper = SHORT(LOWORD(DWORD(lParam)));
        s->lower = SHORT(HIWORD(DWORD(lParam)));
        // The position must fit the new range: 80 becomes 50 when the range shrinks to 0 to 50.
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(WORD(s->upper), WORD(s->lower));
    case UDM_SETRANGE32:
        s->lower = int(wParam);
        s->upper = int(lParam);
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE32:
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = s->lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = s->upper;
        return 0;
    case UDM_SETPOS:
        // The cast to SHORT restores the sign, so a low word of 0xFFFF means -1.
        return SetPos(hwnd, s, SHORT(LOWORD(DWORD(lParam))));
    case UDM_SETPOS32:
        return SetPos(hwnd, s, int(lParam));
    case UDM_GETPOS: {
        bool error = false;
        int pos = CurrentPos(hwnd, s, &error);
        // A high word of 1 says that the buddy's text could not be read; the low word then holds
        // the last known position.
        return MAKELONG(WORD(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: {
        bool error = false;
        int pos = CurrentPos(hwnd, s, &error);
        if (auto* out = reinterpret_cast<BOOL*>(lParam))
            *out = error;
        return pos;
    }
    default:
        return 0;
    }
}

} // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state has to exist before the lookup below; messages that come without one go to
    // DefWindowProc.
    if (message == WM_NCCREATE)
        AttachControlState<CUpDownState>(hwnd, kProp);
    CUpDownState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        KillTimer(hwnd, kRepeatTimer);
        DropControlState<CUpDownState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
        // UDS_AUTOBUDDY: the window before this one in the Z order becomes the buddy.
        if (Style(hwnd) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, s, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The two arrows cover the whole client area, so erasing it first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks can arrive as a double click; it has to step as well.
    case WM_LBUTTONDBLCLK:
        if (IsWindowEnabled(hwnd))
            Press(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        Release(hwnd, s);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that gets the capture; losing it to another one ends the press.
        if (HWND(lParam) != hwnd)
            Release(hwnd, s);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer && s->pressed) {
            // Setting the same timer id again replaces the long first delay with the short one. It
            // comes before Step, so a release caused by the step's messages stops this timer too.
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            Step(hwnd, s, s->pressed);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_RIGHT)
            Step(hwnd, s, 1);
        else if (wParam == VK_DOWN || wParam == VK_LEFT)
            Step(hwnd, s, -1);
        return 0;
    case UDM_SETBUDDY:
        return SetBuddy(hwnd, s, reinterpret_cast<HWND>(wParam));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s->buddy);
    default:
        // The test relies on each of the two groups of messages being numbered without gaps.
        if ((message >= UDM_SETRANGE && message <= UDM_GETPOS) || (message >= UDM_SETRANGE32 && message <= UDM_GETPOS32))
            return RangeMessage(hwnd, s, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
