// The default answers of a window to the messages it does not handle itself.

#include "host/base/gbk.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <cstring>

namespace {

using Lock = std::unique_lock<std::mutex>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Width of the frame a window's styles give it.
int FrameWidth(DWORD style, DWORD exStyle)
{
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    return border;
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

void SetRedraw(HWND hwnd, bool redraw)
{
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().Find(hwnd))
        rec->redraw = redraw;
}

int EdgeHit(const RECT& window, POINT pt, int frame)
{
    bool left = pt.x < window.left + frame;
    bool right = pt.x >= window.right - frame;
    bool top = pt.y < window.top + frame;
    bool bottom = pt.y >= window.bottom - frame;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    return HTNOWHERE;
}

LRESULT HitTest(HWND hwnd, POINT pt)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return HTNOWHERE;
    RECT window = WM().ScreenRect(*rec);
    if (!PtInRect(&window, pt))
        return HTNOWHERE;
    RECT client = rec->client;
    OffsetRect(&client, window.left - rec->rect.left, window.top - rec->rect.top);
    if (PtInRect(&client, pt))
        return HTCLIENT;
    int frame = FrameWidth(rec->style, rec->exStyle);
    if (rec->style & WS_THICKFRAME) {
        int edge = EdgeHit(window, pt, frame);
        if (edge != HTNOWHERE)
            return edge;
    }
    if ((rec->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top)
        return HTCAPTION;
    return HTBORDER;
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
    if (!(wp->flags & SWP_NOSIZE)) {
        if (style & WS_MINIMIZE)
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        else
            SendMessage(hwnd, WM_SIZE, (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
    if (!(wp->flags & SWP_NOMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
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

LRESULT SysCommand(HWND hwnd, WPARAM command)
{
    switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
    }
    return 0;
}

} // namespace

RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& window)
{
    RECT r = window;
    int frame = FrameWidth(style, exStyle);
    InflateRect(&r, -frame, -frame);
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (style & WS_VSCROLL) {
        if (exStyle & WS_EX_LEFTSCROLLBAR)
            r.left += GetSystemMetrics(SM_CXVSCROLL);
        else
            r.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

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
    case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: SetText(hwnd, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return CopyText(hwnd, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return TextLength(hwnd);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_SETREDRAW: SetRedraw(hwnd, wParam != 0); return 0;
    case WM_WINDOWPOSCHANGED: SendSizeAndMove(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            FocusOnActivate(hwnd);
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam);
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    default: break;
    }
    // Messages a child passes on to its parent when it does not handle them.
    if (message == WM_MOUSEACTIVATE || message == WM_SETCURSOR || message == WM_CONTEXTMENU ||
        message == WM_MOUSEWHEEL) {
        HWND parent = ChildParent(hwnd);
        LRESULT answer = parent ? SendMessage(parent, message, wParam, lParam) : 0;
        if (message == WM_MOUSEACTIVATE && answer == 0)
            return MA_ACTIVATE;
        return answer;
    }
    return 0;
}
