// The default answers of a window to the messages it does not handle itself.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"
#include "host/user/menu.h"

#include <cstring>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

void SetText(HWND hwnd, LPCSTR text)
{
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().Find(hwnd))
        rec->text = text ? text : "";
}

LRESULT CopyText(HWND hwnd, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    size_t length = rec ? GbkFitLength(rec->text.c_str(), size_t(maxCount - 1)) : 0;
    if (length)
        std::memcpy(buffer, rec->text.data(), length);
    buffer[length] = '\0';
    return LRESULT(length);
}

LRESULT TextLength(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    return rec ? LRESULT(rec->text.size()) : 0;
}

// WM_SETREDRAW works through WS_VISIBLE: FALSE takes the style bit away (the window keeps what the
// screen shows of it, frozen, and gets no painting), TRUE gives it back, even to a window that was
// hidden before. Neither redraws anything: the caller invalidates.
void SetRedraw(HWND hwnd, bool redraw)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return;
    if (redraw) {
        rec->style |= WS_VISIBLE;
        rec->redraw = true;
    } else if (rec->style & WS_VISIBLE) {
        rec->style &= ~WS_VISIBLE;
        rec->redraw = false;
    }
}

// WM_SIZE and WM_MOVE follow a change of place.
void SendSizeAndMove(HWND hwnd, const WINDOWPOS* wp)
{
    if (!wp)
        return;
    RECT client{};
    DWORD style = 0;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().Find(hwnd);
        if (!rec)
            return;
        client = rec->client;
        style = rec->style;
    }
    // WM_MOVE comes first, then WM_SIZE; they follow the client area, which can move or change
    // size with the frame alone.
    if (!(wp->flags & SWP_NOCLIENTMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        if (style & WS_MINIMIZE)
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        else
            SendMessage(hwnd, WM_SIZE, (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
}

// A new size keeps to the window's track sizes (WM_GETMINMAXINFO) when its style has limits.
void KeepToSizeLimits(HWND hwnd, WINDOWPOS* wp)
{
    if (!wp || (wp->flags & SWP_NOSIZE) || !HasSizeLimits(DWORD(GetWindowLongPtr(hwnd, GWL_STYLE))))
        return;
    MINMAXINFO limits = QueryMinMaxInfo(hwnd);
    ClampToTrackSize(limits, &wp->cx, &wp->cy);
}

HWND ChildParent(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec || !(rec->style & WS_CHILD) || WM().IsTopLevel(*rec))
        return nullptr;
    return rec->parent;
}

void FocusOnActivate(HWND hwnd)
{
    {
        Lock lock(WM().Lock());
        if (WM().m_focus && WM().IsDescendant(hwnd, WM().m_focus))
            return;
    }
    SetFocus(hwnd);
}

LRESULT SysCommand(HWND hwnd, WPARAM command, LPARAM lParam)
{
    if (!IsWindowEnabled(hwnd))
        return 0;  // a disabled window carries out no system command
    switch (command & 0xFFF0) {
    case SC_MOVE: BeginTracking(hwnd, HTCAPTION); break;
    case SC_SIZE: {
        // The low bits name the edge as WM_SIZING does (1 left ... 8 bottom right).
        int edge = int(command & 0x0F);
        if (edge >= 1 && edge <= 8)
            BeginTracking(hwnd, HTLEFT + edge - 1);
        break;
    }
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_KEYMENU:
        // Alt+Space opens the system menu; a menu bar's keys are not ours to serve.
        if (lParam == ' ')
            TrackSystemMenu(hwnd);
        break;
    default: break;
    }
    return 0;
}

// Erases with the class brush (a system colour index + 1 stands for that colour's brush).
LRESULT EraseBackground(HWND hwnd, HDC dc)
{
    HBRUSH brush = nullptr;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return 0;
        brush = rec->cls->hbrBackground;
    }
    if (!brush || !dc)
        return 0;
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
    if (value <= ULONG_PTR(COLOR_MENUBAR + 1))
        brush = GetSysColorBrush(int(value) - 1);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void DefaultPaint(HWND hwnd)
{
    PAINTSTRUCT paint;
    if (BeginPaint(hwnd, &paint))
        EndPaint(hwnd, &paint);
}

void RepaintCaption(HWND hwnd)
{
    DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
    if ((style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd))
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

// The caption is drawn here and then, not through WM_NCPAINT: a frame painted by the window itself
// is not painted again on every change of activation.
LRESULT NcActivate(HWND hwnd, bool active)
{
    bool repaint = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return TRUE;
        repaint = rec->ncActive != active && (rec->style & WS_CAPTION) == WS_CAPTION && WM().IsVisibleChain(*rec);
        rec->ncActive = active;
    }
    if (repaint)
        PaintDefaultCaption(hwnd);
    return TRUE;
}

// A left press on the frame: moving, sizing, a scroll bar or a caption button.
LRESULT NcLeftDown(HWND hwnd, int hit)
{
    if (hit == HTCAPTION)
        return SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        return SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), 0);
    if (hit == HTHSCROLL || hit == HTVSCROLL || hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON)
        BeginTracking(hwnd, hit);
    return 0;
}

LRESULT NcLeftDoubleClick(HWND hwnd, int hit)
{
    if (hit == HTCAPTION && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    else if (hit == HTHSCROLL || hit == HTVSCROLL)
        BeginTracking(hwnd, hit);
    return 0;
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName)
            SetText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
        DWORD exStyle = DWORD(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
        if (r)
            *r = DefaultClientRect(style, exStyle, *r);
        return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintDefaultFrame(hwnd); return 0;
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCLBUTTONDOWN: return NcLeftDown(hwnd, int(wParam));
    case WM_NCLBUTTONDBLCLK: return NcLeftDoubleClick(hwnd, int(wParam));
    case WM_SETCURSOR: return DefaultSetCursor(hwnd, wParam, lParam);
    case WM_SETTEXT:
        SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
        RepaintCaption(hwnd);
        return TRUE;
    case WM_GETTEXT: return CopyText(hwnd, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return TextLength(hwnd);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: DefaultPaint(hwnd); return 0;
    case WM_SETREDRAW: SetRedraw(hwnd, wParam != 0); return 0;
    case WM_WINDOWPOSCHANGING: KeepToSizeLimits(hwnd, reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: SendSizeAndMove(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            FocusOnActivate(hwnd);
        return 0;
    case WM_NCACTIVATE: return NcActivate(hwnd, wParam != FALSE);
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam, lParam);
    case WM_SYSCHAR:
        // The top-level window's menu, whichever of its windows has the focus.
        if (wParam == ' ') {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            SendMessage(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    default: break;
    }
    // Messages a child passes on to its parent when it does not handle them.
    if (message == WM_MOUSEACTIVATE || message == WM_CONTEXTMENU || message == WM_MOUSEWHEEL) {
        HWND parent = ChildParent(hwnd);
        LRESULT answer = parent ? SendMessage(parent, message, wParam, lParam) : 0;
        if (message == WM_MOUSEACTIVATE && answer == 0)
            return MA_ACTIVATE;
        return answer;
    }
    return 0;
}
