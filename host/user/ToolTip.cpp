// The tooltip control ("tooltips_class32"): a list of tools (a window, or a rectangle of one) and
// a small popup that shows a tool's text after the pointer has rested on it for the initial delay
// and hides again after the pop-up delay. The owner relays its mouse messages (TTM_RELAYEVENT);
// a tool whose text is LPSTR_TEXTCALLBACK has it asked of its window with TTN_NEEDTEXT each time.

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/CommonKit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the tooltip window from relayed mouse messages and two timers that share one state record
// per control. A relayed move finds the tool under the pointer, and a change of tool hides the old
// tip and starts the show timer. When that timer fires, the text is fetched, measured and stored
// as the window text, the popup is placed, and the pop timer is started. Painting later works from
// the window text alone. The hovered tool is kept as an index into the tool list, so code that
// changes the list has to keep that index in step.
constexpr const char* kProp = "TorvaToolTipState";
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT kInitialDelay = 500;
constexpr int kMargin = 3;
// The oldest records end before lParam; they are still taken.
constexpr UINT kOldestToolSize = UINT(offsetof(TOOLINFOA, lParam));

struct CTool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    // With TTF_IDISHWND set in flags this holds the window handle that the tool covers; otherwise
    // it is a plain number that is unique only together with hwnd.
    UINT_PTR id = 0;
    // In client coordinates of hwnd; hit testing ignores it for tools that have TTF_IDISHWND.
    RECT rect{};
    bool callback = false;
    std::string text;
    LPARAM lParam = 0;
};

// One control's state, attached at WM_NCCREATE and dropped at WM_NCDESTROY. The starting delays
// are 500 ms to show, 5000 ms until the tip hides and 100 ms when moving on from a visible tip.
struct CToolTipState {
    std::vector<CTool> tools;
    bool active = true;
    // Zero or less means no limit, and the text is measured as a single line; a positive value is
    // the pixel width at which it wraps.
    int maxWidth = -1;
    UINT initial = kInitialDelay;
    UINT autopop = kInitialDelay * 10;
    UINT reshow = kInitialDelay / 5;
    int hover = -1;     // the tool under the pointer
    bool shown = false;
    bool clicked = false;  // a button went down on the hovered tool: no tip until it is left
    POINT screen{};     // the pointer's last place
};

CToolTipState* State(HWND hwnd)
{
    return ControlState<CToolTipState>(hwnd, kProp);
}

// Tools are keyed by window and id together. Returns the index, or -1 when there is no such tool.
int Find(const CToolTipState* s, HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < s->tools.size(); ++i)
        if (s->tools[i].hwnd == hwnd && s->tools[i].id == id)
            return int(i);
    return -1;
}

// Vets a caller's record by its cbSize before other fields are read. Sizes from the oldest layout
// up to twice the current one pass, so a passing record may still lack lParam and users of that
// field must test the size again.
const TOOLINFOA* Checked(LPARAM lParam, const char* method)
{
    auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    if (!info || info->cbSize < kOldestToolSize || info->cbSize > sizeof(TOOLINFOA) * 2) {
        LogRefusal(method, "no tool record or a bad size");
        return nullptr;
    }
    return info;
}

void SetText(CTool& tool, LPSTR text)
{
    // The callback value is a marker and not a readable pointer, so it has to be recognised before
    // text is copied. A null text becomes an empty one, for which no tip is shown.
    tool.callback = text == LPSTR_TEXTCALLBACKA;
    tool.text = tool.callback || !text ? "" : text;
}

LRESULT AddTool(CToolTipState* s, const TOOLINFOA* info)
{
    if (!info)
        return FALSE;
    CTool tool;
    tool.flags = info->uFlags;
    tool.hwnd = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    SetText(tool, info->lpszText);
    // A record of the older, shorter layout ends before lParam, so reading the field there would
    // run past the caller's memory.
    tool.lParam = info->cbSize >= sizeof(TOOLINFOA) ? info->lParam : 0;
    // Adding a known window and id overwrites the entry in place, which avoids duplicates and
    // keeps the other indexes, hover included, valid.
    int existing = Find(s, tool.hwnd, tool.id);
    if (existing >= 0)
        s->tools[size_t(existing)] = tool;
    else
        s->tools.push_back(tool);
    return TRUE;
}

// Stops both timers even when no tip is visible, so this also cancels a tip that is still waiting
// to appear. TTN_POP goes out only if a tip was showing. The hover index is left alone, for
// callers to change afterwards.
void Pop(HWND hwnd, CToolTipState* s)
{
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (!s->shown)
        return;
    // Cleared before the notification is sent, so a Pop reached from inside the handler stops at
    // the check above and does not notify twice.
    s->shown = false;
    ShowWindow(hwnd, SW_HIDE);
    if (s->hover >= 0 && s->hover < int(s->tools.size())) {
        NMHDR nm{};
        nm.hwndFrom = hwnd;
        nm.idFrom = s->tools[size_t(s->hover)].id;
        nm.code = TTN_POP;
        SendMessage(s->tools[size_t(s->hover)].hwnd, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
}

void DeleteTool(HWND hwnd, CToolTipState* s, const TOOLINFOA* info)
{
    if (!info)
        return;
    int index = Find(s, info->hwnd, info->uId);
    if (index < 0)
        return;
    if (index == s->hover) {
        // Pop comes before the erase because it reads the hovered tool's id and window for
        // TTN_POP.
        Pop(hwnd, s);
        s->hover = -1;
    } else if (index < s->hover) {
        // Erasing an earlier entry moves the later ones down by one: with hover 3, deleting index
        // 1 makes the same tool index 2.
        --s->hover;
    }
    s->tools.erase(s->tools.begin() + index);
}

// The tool at a screen point: a window tool covers its window, another its rectangle in its
// window's client area.
int ToolAt(const CToolTipState* s, HWND under, POINT screen)
{
    // The first match in list order wins, so where tools overlap the one added earlier gets the
    // tip.
    for (size_t i = 0; i < s->tools.size(); ++i) {
        const CTool& tool = s->tools[i];
        if (tool.flags & TTF_IDISHWND) {
            HWND window = reinterpret_cast<HWND>(tool.id);
            // Child windows count as part of the tool, so the pointer over a control's inner
            // window still finds it.
            if (window == under || (IsWindow(window) && IsChild(window, under)))
                return int(i);
            continue;
        }
        if (!IsWindow(tool.hwnd))
            continue;
        POINT pt = screen;
        ScreenToClient(tool.hwnd, &pt);
        // The window test is needed besides the rectangle: another window lying over the same
        // screen area must not trigger the tip.
        if ((under == tool.hwnd || IsChild(tool.hwnd, under)) && PtInRect(&tool.rect, pt))
            return int(i);
    }
    return -1;
}

// The tool's text now: its own, or what its window answers to TTN_NEEDTEXT.
std::string TextOf(HWND hwnd, const CTool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA info{};
    // The answering window may fill szText or point lpszText at its own string. Starting with
    // lpszText at the zeroed szText makes an unanswered request yield an empty text.
    info.lpszText = info.szText;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_NEEDTEXTA;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACKA)
        return "";
    // The length is bounded by the array because a handler may fill szText completely and leave no
    // terminator.
    if (info.lpszText == info.szText)
        return std::string(info.szText, strnlen(info.szText, sizeof(info.szText)));
    return info.lpszText;
}

void Show(HWND hwnd, CToolTipState* s)
{
    // Timers repeat, so the show timer is killed on its first firing to act once.
    KillTimer(hwnd, kShowTimer);
    if (!s->active || s->hover < 0 || s->hover >= int(s->tools.size()))
        return;
    std::string text = TextOf(hwnd, s->tools[size_t(s->hover)]);
    if (text.empty() || s->hover >= int(s->tools.size()))
        return;
    SetWindowText(hwnd, text.c_str());
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(nullptr));
    // DT_CALCRECT draws nothing and only sizes r to the text. Without a maximum width, 10000
    // serves as a generous bound for the single line.
    RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 10000, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawText(dc, text.c_str(), int(text.size()), &r, format);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Room for the margin and a one pixel frame on both sides: a text of 100 by 13 gives a window
    // of 108 by 21. Paint insets by the same 4 pixels per side, so the two must change together.
    int cx = r.right + 2 * kMargin + 2;
    int cy = r.bottom + 2 * kMargin + 2;
    NMHDR nm{hwnd, s->tools[size_t(s->hover)].id, TTN_SHOW};
    SendMessage(s->tools[size_t(s->hover)].hwnd, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    // Placed below the pointer by half the cursor height plus 4, so a cursor height of 32 gives 20
    // pixels. SWP_NOACTIVATE leaves the activation with the window the user is working in.
    SetWindowPos(hwnd, HWND_TOPMOST, s->screen.x, s->screen.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4, cx, cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A tip of unchanged size would otherwise not be sure to repaint with its new text.
    InvalidateRect(hwnd, nullptr, TRUE);
    s->shown = true;
    SetTimer(hwnd, kPopTimer, s->autopop, nullptr);
}

void Relay(HWND hwnd, CToolTipState* s, const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        // Mouse positions arrive in client coordinates of the message's window and can be
        // negative, hence the signed macros; tools of different windows are compared in screen
        // coordinates.
        POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        ClientToScreen(msg->hwnd, &pt);
        s->screen = pt;
        int tool = ToolAt(s, msg->hwnd, pt);
        // Moves within one tool do not restart the delay. They also do not bring back a tip that
        // timed out or was clicked away, since hover still names that tool.
        if (tool == s->hover)
            return;
        // Read before Pop, which clears the flag. Pop in turn runs before hover changes, so that
        // TTN_POP reaches the tool being left.
        bool wasShown = s->shown;
        Pop(hwnd, s);
        s->hover = tool;
        s->clicked = false;
        // Moving straight from a visible tip to another tool uses the shorter reshow delay, 100 ms
        // instead of 500 by default.
        if (tool >= 0 && s->active)
            SetTimer(hwnd, kShowTimer, wasShown ? s->reshow : s->initial, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Pop(hwnd, s);
        s->clicked = true;
        return;
    default:
        return;
    }
}

// Any other selector, TTDT_AUTOMATIC included, reads the initial delay.
UINT DelayFor(const CToolTipState* s, WPARAM which)
{
    switch (which) {
    case TTDT_RESHOW: return s->reshow;
    case TTDT_AUTOPOP: return s->autopop;
    default: return s->initial;
    }
}

// TTDT_AUTOMATIC derives all three delays from one value: 400 gives 400 to show, 4000 until hiding
// and 80 for reshow. The other selectors set one delay each, and a negative value restores the
// default. An unknown selector changes nothing.
void SetDelay(CToolTipState* s, WPARAM which, int ms)
{
    if (which == TTDT_AUTOMATIC) {
        UINT initial = ms < 0 ? kInitialDelay : UINT(ms);
        s->initial = initial;
        s->autopop = initial * 10;
        s->reshow = initial / 5;
        return;
    }
    UINT value = ms >= 0 ? UINT(ms) : which == TTDT_AUTOPOP ? kInitialDelay * 10 : which == TTDT_RESHOW ? kInitialDelay / 5 : kInitialDelay;
    if (which == TTDT_RESHOW)
        s->reshow = value;
    else if (which == TTDT_AUTOPOP)
        s->autopop = value;
    else if (which == TTDT_INITIAL)
        s->initial = value;
}

void Paint(HWND hwnd, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Show stored the text here, so a repaint does not ask the tool's window again.
    std::string text = WindowTextOf(hwnd);
    InflateRect(&r, -kMargin - 1, -kMargin - 1);
    HGDIOBJ old = SelectObject(dc, ControlFont(nullptr));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
}

LRESULT ToolMessage(HWND hwnd, CToolTipState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ADDTOOLA:
        return AddTool(s, Checked(lParam, "CToolTip::AddTool"));
    case TTM_DELTOOLA:
        DeleteTool(hwnd, s, Checked(lParam, "CToolTip::DelTool"));
        return 0;
    case TTM_NEWTOOLRECTA:
    case TTM_UPDATETIPTEXTA: {
        const TOOLINFOA* info = Checked(lParam, "CToolTip::UpdateTool");
        // A refused record and an unknown tool both give -1 and leave the list unchanged.
        int index = info ? Find(s, info->hwnd, info->uId) : -1;
        if (index < 0)
            return 0;
        if (message == TTM_NEWTOOLRECTA)
            s->tools[size_t(index)].rect = info->rect;
        else
            SetText(s->tools[size_t(index)], info->lpszText);
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        // The record is checked before its window and id are read; the caller fills in those two
        // to name the tool.
        int index = Checked(lParam, "CToolTip::GetToolInfo") ? Find(s, info->hwnd, info->uId) : -1;
        if (index < 0)
            return FALSE;
        const CTool& tool = s->tools[size_t(index)];
        info->uFlags = tool.flags;
        info->rect = tool.rect;
        if (info->cbSize >= sizeof(TOOLINFOA))
            info->lParam = tool.lParam;
        if (tool.callback)
            info->lpszText = LPSTR_TEXTCALLBACKA;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return LRESULT(s->tools.size());
    case TTM_RELAYEVENT:
        Relay(hwnd, s, reinterpret_cast<const MSG*>(lParam));
        return 0;
    default:
        (void)wParam;
        return 0;
    }
}

} // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachControlState<CToolTipState>(hwnd, kProp);
    // There is no state before WM_NCCREATE or after WM_NCDESTROY, and messages arriving then get
    // default handling.
    CToolTipState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kPopTimer);
        DropControlState<CToolTipState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    // Lets mouse input pass to the thread's window beneath, so a tip under the pointer does not
    // cut off the moves its owner relays.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        if (wParam == kShowTimer)
            Show(hwnd, s);
        else if (wParam == kPopTimer)
            Pop(hwnd, s);
        return 0;
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active)
            Pop(hwnd, s);
        return 0;
    case TTM_POP:
        Pop(hwnd, s);
        return 0;
    case TTM_SETDELAYTIME:
        // The time is the signed low word of lParam, so the longest delay is 32767 ms and 0xFFFF
        // reads as -1, which asks for the default.
        SetDelay(s, wParam, SHORT(LOWORD(DWORD(lParam))));
        return 0;
    case TTM_GETDELAYTIME:
        return DelayFor(s, wParam);
    case TTM_SETMAXTIPWIDTH: {
        int old = s->maxWidth;
        s->maxWidth = int(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s->maxWidth;
    default:
        // The remaining tool messages are dispatched as a numeric range; those within it that
        // ToolMessage does not handle return 0 and skip default handling.
        if (message >= TTM_ADDTOOLA && message <= TTM_GETTOOLCOUNT)
            return ToolMessage(hwnd, s, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
