/*
 * Shows a small balloon with text, a bitmap or both for windows and for rectangles inside them.
 * The Add calls fill m_tools with one record per window and id. RelayEvent looks up the tool under
 * each new cursor position and restarts the show timer; OnTimer looks it up again and passes it to
 * Show, which copies it into m_shown, lets a notify window change the copy and shapes the popup.
 * Paint takes text and bitmap from m_shown, so a later change to m_tools does not reach a visible
 * tip. Until Create succeeds, RelayEvent does nothing, because the timers belong to the popup.
 */
#include "uikit/tooltips/ToolTipObjWnd.h"

#include "host/base/gbk.h"
#include "host/gdi/text.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kClassName = "ToolTipObjWnd";

// The right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10, so touching
// rectangles never share a point.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

CToolTipObjWnd::CToolTipObjWnd()
{
    m_hBorder = ::CreateSolidBrush(0xD0C0C0);
    m_hBack = ::CreateSolidBrush(0xE8E8E8);
}

CToolTipObjWnd::~CToolTipObjWnd()
{
    ::DeleteObject(m_hBorder);
    ::DeleteObject(m_hBack);
    // The window goes before the class, because Windows refuses to unregister a class that still
    // has windows.
    if (m_hWnd != nullptr)
        ::DestroyWindow(m_hWnd);
    if (m_bRegistered)
        ::UnregisterClass(kClassName, m_hModule);
}

BOOL CToolTipObjWnd::Create(HWND parent, HINSTANCE module)
{
    // Stored first, because the other Create registers the class under this module and AddToolRect
    // later loads strings from it.
    m_hModule = module;
    // The typed null selects the font overload. A null font means that the default font of the
    // device context is used.
    return Create(parent, HFONT(nullptr));
}

BOOL CToolTipObjWnd::Create(HWND parent, HFONT font)
{
    m_hParent = parent;
    m_hFont = font;
    m_hDesktop = ::GetDesktopWindow();
    // A repeated call takes over the new parent and font but keeps the existing window.
    if (m_hWnd != nullptr)
        return TRUE;
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WndProc;
    wc.hInstance = m_hModule;
    wc.lpszClassName = kClassName;
    // Registration fails when another object has already registered the class for this module; the
    // window is then created from that class. Only the object whose registration succeeded tries
    // to unregister it.
    if (::RegisterClassEx(&wc) != 0)
        m_bRegistered = TRUE;
    m_hWnd = ::CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, parent, nullptr, m_hModule, this);
    if (m_hWnd == nullptr)
        TheLog().Printf("【CToolTipObjWnd::Create】the popup could not be created");
    return m_hWnd != nullptr;
}

LRESULT CToolTipObjWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowEx passes the object as its last argument. From here on it is kept in the
    // window's user data; a message that comes before this one finds null there and gets default
    // handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        ::SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CToolTipObjWnd*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    self->OnMessage(message, wParam, lParam);
    if (message == WM_PAINT)
        return 0;  // painted and validated above
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CToolTipObjWnd::OnMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    // Windows timers repeat until killed, so the timer is stopped first and each one fires once
    // per start.
    case WM_TIMER:
        ::KillTimer(m_hWnd, wParam);
        OnTimer(wParam);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        break;
    }
    case WM_DESTROY:
        ::KillTimer(m_hWnd, TOOLOBJ_TIMER_SHOW);
        ::KillTimer(m_hWnd, TOOLOBJ_TIMER_HIDE);
        break;
    // The popup is owned by its parent window and can be destroyed along with it. Clearing the
    // handle keeps the destructor and RelayEvent from using a dead window.
    case WM_NCDESTROY: m_hWnd = nullptr; break;
    default: break;
    }
    return 0;
}

// ---- Tools ----------------------------------------------------------------------------------

void CToolTipObjWnd::Store(ToolObjInfo& ti, HWND wnd, int id, LPCSTR text, HWND notify)
{
    ti.hWnd = wnd;
    ti.nId = id;
    ti.hNotify = notify;
    ti.nTextKind = notify != nullptr ? 2 : 1;
    ti.nTextMax = TOOLOBJ_TEXT_CAPACITY;
    const char* source = text ? text : "";
    // The limit is 255 bytes, which leaves room for the ending zero in the 256-byte buffer.
    size_t n = GbkFitLength(source, size_t(ti.nTextMax - 1));
    std::memcpy(ti.szText, source, n);
    ti.szText[n] = '\0';
}

void CToolTipObjWnd::AddTool(HWND wnd, LPCSTR text, HWND notify)
{
    ToolObjInfo ti;
    Store(ti, wnd, TOOLOBJ_WHOLE_WINDOW, text, notify);
    // The whole record is replaced in its old place, so an earlier image or notify window is lost
    // with it.
    if (ToolObjInfo* existing = Find(wnd, TOOLOBJ_WHOLE_WINDOW))
        *existing = ti;
    else
        m_tools.push_back(ti);
}

BOOL CToolTipObjWnd::AddToolRect(HWND wnd, int id, const RECT& rect, LPCSTR text, HWND notify)
{
    // The range keeps out -1, which marks the tool of a whole window; a rectangle stored under it
    // would collide with that tool in Find.
    if (id < 0 || id > 0xFFFF) {
        TheLog().Printf("【CToolTipObjWnd::AddToolRect】tool id %d refused", id);
        return FALSE;
    }
    ToolObjInfo ti;
    Store(ti, wnd, id, text, notify);
    ti.nAreaKind = 1;
    ti.rcArea = rect;
    if (ToolObjInfo* existing = Find(wnd, id))
        *existing = ti;
    else
        m_tools.push_back(ti);
    return TRUE;
}

BOOL CToolTipObjWnd::AddToolRect(HWND wnd, int id, const RECT& rect, UINT stringId, HWND notify)
{
    char text[TOOLOBJ_TEXT_CAPACITY] = {};
    // A missing string is only logged. The buffer is zeroed, so the tool is still added, with
    // empty text.
    if (::LoadString(m_hModule ? m_hModule : ::GetModuleHandle(nullptr), stringId, text, sizeof(text)) <= 0)
        TheLog().Printf("【CToolTipObjWnd::AddToolRect】no string %u; the tool has no text", stringId);
    return AddToolRect(wnd, id, rect, text, notify);
}

// The pointer leads into the vector, so it holds only until a tool is added or removed.
ToolObjInfo* CToolTipObjWnd::Find(HWND wnd, int id)
{
    for (ToolObjInfo& ti : m_tools) {
        if (ti.hWnd == wnd && ti.nId == id)
            return &ti;
    }
    return nullptr;
}

void CToolTipObjWnd::SetImage(ToolObjInfo& ti, HBITMAP image, UINT imagePos, LPCSTR text)
{
    // Corrects what Store has set: it marks a null text as fixed text, which would make
    // ContentSize measure and Paint draw an empty string.
    ti.nTextKind = text != nullptr ? 1 : 0;
    ti.nImageKind = image != nullptr ? 1 : 0;
    ti.hImage = image;
    ti.nImagePos = imagePos;
}

void CToolTipObjWnd::AddTool(HWND wnd, HBITMAP image, UINT imagePos, LPCSTR text)
{
    AddTool(wnd, text, nullptr);
    // Find cannot fail here, as the line above has just stored this key.
    SetImage(*Find(wnd, TOOLOBJ_WHOLE_WINDOW), image, imagePos, text);
}

BOOL CToolTipObjWnd::AddToolRect(HWND wnd, int id, const RECT& rect, HBITMAP image, UINT imagePos, LPCSTR text)
{
    // A refused id must return here, because nothing was stored and Find would give null.
    if (!AddToolRect(wnd, id, rect, text, nullptr))
        return FALSE;
    SetImage(*Find(wnd, id), image, imagePos, text);
    return TRUE;
}

BOOL CToolTipObjWnd::MatchesTool(const ToolObjInfo& ti, HWND wnd, int id, HWND stop1, HWND stop2)
{
    if (id != TOOLOBJ_WHOLE_WINDOW)
        return ti.hWnd == wnd && ti.nId == id;
    // The id of the tool is not looked at, so rectangle tools match too. For a tool on a button in
    // a dialog, passing the dialog matches on the second step. The stops are tested before the
    // comparison, so a stop equal to wnd prevents the match.
    for (HWND w = ti.hWnd; w != nullptr && w != stop1 && w != stop2; w = ::GetParent(w)) {
        if (w == wnd)
            return TRUE;
    }
    return FALSE;
}

int CToolTipObjWnd::RemoveTool(HWND wnd, int id, HWND stop1, HWND stop2)
{
    size_t before = m_tools.size();
    m_tools.erase(std::remove_if(m_tools.begin(), m_tools.end(),
                                 [&](const ToolObjInfo& ti) { return MatchesTool(ti, wnd, id, stop1, stop2); }),
                  m_tools.end());
    return int(before - m_tools.size());
}

const ToolObjInfo* CToolTipObjWnd::FindTool(POINT screen)
{
    HWND wnd = ::WindowFromPoint(screen);
    // WindowFromPoint passes over disabled windows, so the loop goes down from its answer one
    // level of children at a time, skipping only invisible ones. That way a disabled control can
    // still show its tip.
    while (wnd != nullptr) {
        POINT client = screen;
        ::ScreenToClient(wnd, &client);
        HWND child = ::ChildWindowFromPointEx(wnd, client, CWP_SKIPINVISIBLE);
        if (child == nullptr || child == wnd || !::IsWindowVisible(child))
            break;
        wnd = child;
    }
    if (wnd == nullptr)
        return nullptr;
    POINT client = screen;
    ::ScreenToClient(wnd, &client);
    const ToolObjInfo* whole = nullptr;
    // A rectangle that holds the point wins at once, the earliest added first; the tool of the
    // whole window is only remembered and serves when no rectangle matches.
    for (ToolObjInfo& ti : m_tools) {
        if (ti.hWnd != wnd)
            continue;
        if (ti.nAreaKind == 1 || ti.nAreaKind == 2) {
            // SendMessage returns after the receiver has handled it, so the new rectangle is
            // tested right below. The receiver gets the stored record itself and must not add or
            // remove tools meanwhile, as this loop is walking the vector.
            if (ti.nAreaKind == 2 && ti.hNotify != nullptr)
                ::SendMessage(ti.hNotify, TOOLOBJ_GETRECT, 0, reinterpret_cast<LPARAM>(&ti));
            if (Inside(ti.rcArea, client))
                return &ti;
        } else if (ti.nId == TOOLOBJ_WHOLE_WINDOW) {
            whole = &ti;
        }
    }
    return whole;
}

// ---- Showing and hiding ---------------------------------------------------------------------

void CToolTipObjWnd::RelayEvent(const MSG* msg)
{
    if (msg == nullptr || m_hWnd == nullptr || msg->message < WM_MOUSEMOVE || msg->message > WM_MBUTTONDOWN)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        POINT pt{};
        ::GetCursorPos(&pt);
        // Windows also sends mouse moves when the cursor has not moved, for instance after a
        // window appears under it. Without this test the tip would hide itself on showing.
        if (pt.x == m_ptLast.x && pt.y == m_ptLast.y)
            return;
        if (FindTool(pt) == nullptr) {
            // A pending show timer keeps running, but OnTimer then finds the cursor away from
            // m_ptLast and shows nothing.
            Hide();
            return;
        }
        m_ptLast = pt;
        // A move within the same tool also hides the tip and starts the delay anew, so with the
        // default 1000 ms the cursor must rest for a full second.
        Hide();
        ::KillTimer(m_hWnd, TOOLOBJ_TIMER_SHOW);
        ::KillTimer(m_hWnd, TOOLOBJ_TIMER_HIDE);
        ::SetTimer(m_hWnd, TOOLOBJ_TIMER_SHOW, m_nShowDelay, nullptr);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Hide(); break;
    default: break;
    }
}

void CToolTipObjWnd::OnTimer(UINT_PTR id)
{
    if (id == TOOLOBJ_TIMER_HIDE) {
        Hide();
        return;
    }
    if (id != TOOLOBJ_TIMER_SHOW)
        return;
    POINT pt{};
    ::GetCursorPos(&pt);
    if (pt.x != m_ptLast.x || pt.y != m_ptLast.y)
        return;
    // Looked up again instead of remembered, since tools or windows may have changed during the
    // delay.
    if (const ToolObjInfo* ti = FindTool(pt))
        Show(*ti, pt);
}

void CToolTipObjWnd::Hide()
{
    if (m_hWnd != nullptr && ::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
}

SIZE CToolTipObjWnd::ContentSize() const
{
    SIZE text{0, 0};
    if (m_shown.nTextKind != 0) {
        HDC dc = ::GetDC(m_hWnd);
        HGDIOBJ old = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
        RECT r{0, 0, 0, 0};
        ::DrawText(dc, m_shown.szText, -1, &r, DT_CALCRECT);
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        text = SIZE{r.right - r.left, r.bottom - r.top};
    }
    SIZE image{0, 0};
    if (m_shown.nImageKind != 0 && m_shown.hImage != nullptr) {
        BITMAP bm{};
        if (::GetObject(m_shown.hImage, sizeof(bm), &bm))
            image = SIZE{bm.bmWidth, bm.bmHeight};
    }
    // With a text of 80 x 16 and an image of 32 x 32, position 0 gives 32 x 32 because the text
    // lies over the image, 1 and 3 give 112 x 32 side by side, and 2 and 4 give 80 x 48 stacked.
    switch (m_shown.nImagePos) {
    case 0: return image.cx >= 1 ? image : text;
    case 1:
    case 3: return SIZE{text.cx + image.cx, std::max(text.cy, image.cy)};
    default: return SIZE{std::max(text.cx, image.cx), text.cy + image.cy};
    }
}

void CToolTipObjWnd::Show(const ToolObjInfo& ti, POINT p)
{
    // The notify window changes only this copy, so it is asked afresh at the next showing, and the
    // tip can still be painted after its tool is removed.
    m_shown = ti;
    if ((m_shown.nTextKind & 2) || (m_shown.nImageKind & 2)) {
        if (m_shown.hNotify != nullptr)
            ::SendMessage(m_shown.hNotify, TOOLOBJ_GETTEXT, 0, reinterpret_cast<LPARAM>(&m_shown));
        // Whatever the receiver wrote stays inside the record's own buffer.
        int max = std::clamp(m_shown.nTextMax, 1, TOOLOBJ_TEXT_CAPACITY);
        // The clamp turns a reported size of 1000 into 256 and 0 into 1, so the limit passed below
        // lies between 0 and 255.
        m_shown.nTextMax = TOOLOBJ_TEXT_CAPACITY;
        m_shown.szText[GbkFitLength(m_shown.szText, size_t(max - 1))] = '\0';
    }
    // The margins are 12 at the sides and 10 above and below. Content of 76 x 20 gives w = 100 and
    // h = 40, and the window is 10 higher for the tail. At the point (500, 300) the tip goes left
    // and above: x = 412 and y = 250, with the tail's tip at (88, 50), exactly on the point.
    SIZE content = ContentSize();
    int w = content.cx + 24;
    int h = content.cy + 20;
    m_bLeft = p.x >= w;
    m_bAbove = p.y >= h;
    int x = m_bLeft ? p.x - w + 12 : p.x - 12;
    int tx0 = m_bLeft ? w - 12 : 12;
    int tx2 = m_bLeft ? w - 24 : 24;
    int tipY = m_bAbove ? h + 10 : 0;
    // One row inside the body when the tip is above, so that the tail and the balloon join into
    // one shape.
    int baseY = m_bAbove ? h - 1 : 10;
    int y = m_bAbove ? p.y - h - 10 : p.y;
    m_tail[0] = POINT{tx0, tipY};
    m_tail[1] = POINT{tx0, baseY};
    m_tail[2] = POINT{tx2, baseY};
    int top = m_bAbove ? 0 : 10;
    HRGN region = ::CreateRoundRectRgn(0, top, w, top + h, 12, 10);
    HRGN tail = ::CreatePolygonRgn(m_tail, 3, ALTERNATE);
    // CombineRgn needs an existing region as its target. SetWindowRgn then hands this one to the
    // system, so only the two source regions are deleted here.
    HRGN window = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(window, region, tail, RGN_OR);
    ::DeleteObject(region);
    ::DeleteObject(tail);
    ::SetWindowRgn(m_hWnd, window, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, w, h + 10, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Zero, or a value that turns negative as an int such as UINT(-1), leaves the tip up until
    // something else hides it.
    if (int(m_nHideDelay) > 0)
        ::SetTimer(m_hWnd, TOOLOBJ_TIMER_HIDE, m_nHideDelay, nullptr);
}

void CToolTipObjWnd::Paint(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
    COLORREF oldColor = ::SetTextColor(dc, m_crText);
    ::FillRect(dc, &client, m_hBack);
    // GetWindowRgn copies into a region supplied by the caller, so this copy is ours to delete.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(m_hWnd, region) != ERROR)
        ::FrameRgn(dc, region, m_hBorder, 2, 2);
    ::DeleteObject(region);
    // Leaves out the 10 rows of the tail on the side where it points. With a window 50 high and
    // the tip above, the content runs from 10 to 30, the 20 rows ContentSize measured.
    RECT content{client.left + 12, client.top + (m_bAbove ? 10 : 20), client.right - 12,
                 client.bottom - (m_bAbove ? 20 : 10)};
    BITMAP bm{};
    bool image = m_shown.nImageKind != 0 && m_shown.hImage != nullptr &&
                 ::GetObject(m_shown.hImage, sizeof(bm), &bm) != 0;
    if (image) {
        // Position 1 puts the image at the right edge and 2 at the bottom, with the text staying
        // at the top left. For 3 and 4 the image takes the top left and the text area is moved
        // past it below.
        int ix = m_shown.nImagePos == 1 ? content.right - bm.bmWidth : content.left;
        int iy = m_shown.nImagePos == 2 ? content.bottom - bm.bmHeight : content.top;
        HDC source = ::CreateCompatibleDC(dc);
        // A bitmap can be selected into only one device context at a time, so the old one is put
        // back before the context is deleted, leaving the caller's image free for use.
        HGDIOBJ old = ::SelectObject(source, m_shown.hImage);
        ::BitBlt(dc, ix, iy, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        if (m_shown.nImagePos == 3)
            content.left += bm.bmWidth;
        else if (m_shown.nImagePos == 4)
            content.top += bm.bmHeight;
    }
    if (m_shown.nTextKind != 0)
        ::DrawText(dc, m_shown.szText, -1, &content, 0);
    ::SetTextColor(dc, oldColor);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
}
