// TrackPopupMenu: popup menus shown as owned popup windows ("#32768") with a loop of their own.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/ControlKit.h"
#include "host/user/MenuData.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Runs popup menus modally on the calling thread. TrackPopupMenuEx keeps a CTracker on its stack,
// publishes it through t_tracker and opens the first menu; RunLoop then pulls messages until a
// choice, a dismissal or a lost capture ends it. Open menus form a stack, root first, which
// OpenMenu pushes to and CloseFrom pops from; keys act on the deepest one, the mouse on the one
// under the pointer. The window procedure, EndMenu and GetMenuItemRect reach the running loop
// through t_tracker. Owners are called in the middle of these steps, so the order of state changes
// and messages matters.
constexpr int kEdge = 3;         // the raised frame around the items
constexpr int kCheckWidth = 18;  // room for a check mark left of the text
constexpr int kArrowWidth = 16;  // room for a submenu's arrow right of the text
constexpr int kSeparator = 8;

// One level of the menu stack. items is a snapshot taken when the menu opens, and rects holds one
// rectangle for each item under the same index; hot indexes both, or is -1 when no row is
// highlighted.
struct COpenMenu {
    HMENU menu = nullptr;
    HWND wnd = nullptr;
    int hot = -1;
    std::vector<CMenuItemData> items;
    std::vector<RECT> rects;  // client coordinates of the menu window
};

// id counts only when chosen is set, since 0 can be a real item's id. done without chosen means
// the menus go away with no command.
struct CTracker {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<COpenMenu> open;
    bool done = false;
    bool chosen = false;
    UINT id = 0;
};

// Points at a local of TrackPopupMenuEx, so it must be null again before that call returns. While
// it is set, a second track call on the same thread is refused.
thread_local CTracker* t_tracker = nullptr;

bool Notify(const CTracker& t)
{
    return !(t.flags & TPM_NONOTIFY);
}

bool Selectable(const CMenuItemData& item)
{
    return !(item.type & MFT_SEPARATOR);
}

bool Enabled(const CMenuItemData& item)
{
    return !(item.state & (MF_GRAYED | MF_DISABLED));
}

HFONT MenuFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures the items (owner-drawn ones through the owner) and lays them out in one column.
SIZE LayOut(CTracker& t, COpenMenu& m)
{
    // A memory DC is enough here: the window does not exist yet and is created with the size this
    // method returns.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int textHeight = std::max<int>(tm.tmHeight + 4, 18);
    int width = 60;
    std::vector<int> heights;
    for (const CMenuItemData& item : m.items) {
        int w = 0;
        int h = textHeight;
        // Tested before the owner-draw bit, here and in DrawItem, so an item with both bits is a
        // plain line and the owner is asked neither to measure nor to draw it.
        if (item.type & MFT_SEPARATOR) {
            h = kSeparator;
        } else if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mi{ODT_MENU, 0, item.id, 0, 0, item.data};
            SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
            w = int(mi.itemWidth) + kCheckWidth;
            h = std::max(1, int(mi.itemHeight));
        } else {
            SIZE extent{};
            std::string text = item.text;
            // The tab between label and shortcut is measured as one space, and the 16 extra pixels
            // keep the two apart when drawn. A text 50 pixels wide asks for 50 + 18 + 16 + 16 =
            // 100.
            std::replace(text.begin(), text.end(), '\t', ' ');
            GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
            w = extent.cx + kCheckWidth + kArrowWidth + 16;
        }
        width = std::max(width, w);
        heights.push_back(h);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rows can be placed only now, because they all share the width of the widest. Heights 18, 8
    // and 18 with width 100 give tops 3, 21 and 29, and a window of 106 by 50.
    m.rects.clear();
    int y = kEdge;
    for (int h : heights) {
        m.rects.push_back(RECT{kEdge, y, kEdge + width, y + h});
        y += h;
    }
    return SIZE{width + 2 * kEdge, y + kEdge};
}

// Null outside a loop and for a window not on the stack, such as one still being created. The
// pointer lasts only until the stack next changes.
COpenMenu* MenuOfWindow(HWND wnd)
{
    if (!t_tracker)
        return nullptr;
    for (COpenMenu& m : t_tracker->open) {
        if (m.wnd == wnd)
            return &m;
    }
    return nullptr;
}

void DrawCheck(HDC dc, const RECT& box, bool radio, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    if (radio) {
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    } else {
        // A tick of three short strokes.
        for (int i = 0; i < 3; ++i) {
            RECT a{cx - 4 + i, cy - 1 + i, cx - 3 + i, cy + 2 + i};
            FillRect(dc, &a, brush);
        }
        // The first loop steps three columns down to the right, this one five columns up. Each
        // column is 3 pixels tall, and the two runs meet at cy + 1, the corner of the tick.
        for (int i = 0; i < 5; ++i) {
            RECT b{cx - 1 + i, cy + 1 - i, cx + i, cy + 4 - i};
            FillRect(dc, &b, brush);
        }
    }
    DeleteObject(brush);
}

void DrawArrow(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    int x = r.right - 10;
    int cy = (r.top + r.bottom) / 2;
    // Four one-pixel columns, 7, 5, 3 and 1 pixels tall, form a triangle pointing right.
    for (int i = 0; i < 4; ++i) {
        RECT line{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
        FillRect(dc, &line, brush);
    }
    DeleteObject(brush);
}

// Counts on PaintMenu having selected the menu font and filled the background. Separators and
// owner-drawn rows return early, so they get neither the highlight bar nor the text below.
void DrawItem(CTracker& t, COpenMenu& m, HDC dc, size_t index)
{
    const CMenuItemData& item = m.items[index];
    RECT r = m.rects[index];
    bool hot = int(index) == m.hot;
    if (item.type & MFT_SEPARATOR) {
        RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (item.type & MFT_OWNERDRAW) {
        UINT state = (hot ? ODS_SELECTED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                     ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) | ((item.state & MF_DISABLED) ? ODS_DISABLED : 0);
        DRAWITEMSTRUCT di{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(m.menu), dc, r,
                          item.data};
        SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
        if (item.sub)  // as the system does, over the owner's drawing
            DrawArrow(dc, r, GetSysColor(COLOR_MENUTEXT));
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF colour = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (!Enabled(item))
        colour = GetSysColor(COLOR_GRAYTEXT);
    if (item.state & MF_CHECKED)
        DrawCheck(dc, RECT{r.left, r.top, r.left + kCheckWidth, r.bottom}, (item.type & MFT_RADIOCHECK) != 0, colour);
    if (item.sub)
        DrawArrow(dc, r, colour);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    std::string text = item.text;
    size_t tab = text.find('\t');
    // Both halves go into the same rectangle, one aligned left and one right. In "Open\tCtrl+O"
    // the tab is at 4, so 4 characters go left and 11 - 4 - 1 = 6 go right.
    RECT label{r.left + kCheckWidth, r.top, r.right - kArrowWidth, r.bottom};
    DrawText(dc, text.c_str(), int(tab == std::string::npos ? text.size() : tab), &label,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::string::npos)
        DrawText(dc, text.c_str() + tab + 1, int(text.size() - tab - 1), &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

// BeginPaint and EndPaint run even for a window not on the stack; otherwise its update region
// would stay and WM_PAINT would keep coming.
void PaintMenu(HWND wnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    COpenMenu* m = MenuOfWindow(wnd);
    if (dc && m && t_tracker) {
        RECT client;
        GetClientRect(wnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
        HGDIOBJ old = SelectObject(dc, MenuFont());
        for (size_t i = 0; i < m->items.size(); ++i)
            DrawItem(*t_tracker, *m, dc, i);
        SelectObject(dc, old);
    }
    EndPaint(wnd, &ps);
}

void SendSelect(CTracker& t, COpenMenu& m)
{
    if (!Notify(t))
        return;
    if (m.hot < 0) {
        SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return;
    }
    const CMenuItemData& item = m.items[size_t(m.hot)];
    UINT flags = item.state | item.type | (item.sub ? MF_POPUP : 0) | MF_MOUSESELECT;
    // WM_MENUSELECT names a submenu by its position and an ordinary item by its id; MF_POPUP in
    // the flags tells the owner which it got.
    UINT idOrPos = item.sub ? UINT(m.hot) : item.id;
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(idOrPos, flags & 0xFFFF), reinterpret_cast<LPARAM>(m.menu));
}

void SetHot(CTracker& t, size_t level, int hot)
{
    COpenMenu& m = t.open[level];
    // Mouse moves keep arriving over the same row; without this test each would repaint the window
    // and notify the owner again.
    if (m.hot == hot)
        return;
    m.hot = hot;
    InvalidateRect(m.wnd, nullptr, TRUE);
    // Paints at once, so the new highlight is drawn before the owner handles WM_MENUSELECT.
    UpdateWindow(m.wnd);
    SendSelect(t, m);
}

// Shows a menu at a screen point (the point is its top-left corner after the alignment flags).
bool OpenMenu(CTracker& t, HMENU menu, POINT at, UINT position, bool first)
{
    // Sent before the items are copied, so an owner can fill the menu in this handler. Changes
    // made after the copy do not show until the menu is opened again.
    if (Notify(t))
        SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, FALSE));
    COpenMenu m;
    m.menu = menu;
    if (!CopyMenuItems(menu, &m.items) || m.items.empty())
        return false;
    SIZE size = LayOut(t, m);
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Alignment applies to the caller's point alone; a submenu's point is already worked out from
    // its parent row.
    if (first) {
        if (t.flags & TPM_CENTERALIGN)
            at.x -= size.cx / 2;
        else if (t.flags & TPM_RIGHTALIGN)
            at.x -= size.cx;
        if (t.flags & TPM_VCENTERALIGN)
            at.y -= size.cy / 2;
        else if (t.flags & TPM_BOTTOMALIGN)
            at.y -= size.cy;
    }
    // On a screen 1024 wide, a menu 200 wide asked for at 900 moves to 824. The outer max wins for
    // a menu larger than the screen, so its top-left corner stays visible.
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, screenW - size.cx));
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, screenH - size.cy));
    HWND root = t.owner ? GetAncestor(t.owner, GA_ROOT) : nullptr;
    m.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, at.x, at.y,
                           size.cx, size.cy, root, nullptr, nullptr, nullptr);
    if (!m.wnd)
        return false;
    // Pushed before it is shown, because PaintMenu finds the items through the stack. The push may
    // move the other levels in memory, so a reference into t.open must not be used after this
    // call.
    t.open.push_back(std::move(m));
    ShowWindow(t.open.back().wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(t.open.back().wnd);
    return true;
}

void CloseFrom(CTracker& t, size_t level)
{
    while (t.open.size() > level) {
        // Taken off the stack before its window is destroyed, so messages sent during destruction
        // no longer find it. The deepest menu goes first, and level 0 closes them all.
        COpenMenu m = std::move(t.open.back());
        t.open.pop_back();
        if (IsWindow(m.wnd))
            DestroyWindow(m.wnd);
        if (Notify(t))
            SendMessage(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m.menu), 0);
    }
}

void OpenSubmenu(CTracker& t, size_t level)
{
    COpenMenu& m = t.open[level];
    if (m.hot < 0)
        return;
    const CMenuItemData& item = m.items[size_t(m.hot)];
    if (!item.sub || !Enabled(item))
        return;
    // The right submenu is already showing; without this, every mouse move along its row could
    // close and reopen it.
    if (t.open.size() > level + 1 && t.open[level + 1].menu == item.sub)
        return;
    CloseFrom(t, level + 1);
    RECT r = m.rects[size_t(m.hot)];
    // Overlaps the parent's edge by 2 pixels and goes up by the frame, so the first row lines up
    // with this one: a row at 21 puts the window at 18 and its first row at 18 + 3 = 21.
    POINT at{r.right + kEdge - 2, r.top - kEdge};
    ClientToScreen(m.wnd, &at);
    OpenMenu(t, item.sub, at, UINT(m.hot), false);
}

// Only records the result; the loop sees done and ends by itself. A disabled item, a separator or
// a submenu's row leaves the menus open.
void Choose(CTracker& t, const CMenuItemData& item)
{
    if (!Enabled(item) || item.sub || !Selectable(item))
        return;
    t.chosen = true;
    t.id = item.id;
    t.done = true;
}

// Which open menu (deepest first) and item is under a screen point.
bool HitTest(CTracker& t, POINT screen, size_t* level, int* index)
{
    // Deepest first, as a submenu overlaps its parent. The decrement sits in the condition because
    // size_t cannot go below 0.
    for (size_t l = t.open.size(); l-- > 0;) {
        RECT wr;
        GetWindowRect(t.open[l].wnd, &wr);
        if (!PtInRect(&wr, screen))
            continue;
        *level = l;
        *index = -1;
        POINT pt = screen;
        ScreenToClient(t.open[l].wnd, &pt);
        for (size_t i = 0; i < t.open[l].rects.size(); ++i) {
            // The frame and separators still count as inside, with index -1, so a press there does
            // not dismiss the menus.
            if (PtInRect(&t.open[l].rects[i], pt) && Selectable(t.open[l].items[i]))
                *index = int(i);
        }
        return true;
    }
    return false;
}

void Mouse(CTracker& t, const MSG& msg)
{
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Client messages carry coordinates relative to the window that got them, non-client ones
    // screen coordinates. Once in screen terms, the point can be tested against every open menu.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        ClientToScreen(msg.hwnd, &screen);
    size_t level = 0;
    int index = -1;
    bool inside = HitTest(t, screen, &level, &index);
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (!inside)
            return;
        if (index < 0) {
            // Only the deepest menu drops its highlight here; a parent keeps the row that leads to
            // the open submenu.
            if (level + 1 == t.open.size())
                SetHot(t, level, -1);
            return;
        }
        SetHot(t, level, index);
        if (t.open[level].items[size_t(index)].sub)
            OpenSubmenu(t, level);
        else
            CloseFrom(t, level + 1);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (!inside)
            t.done = true;  // a press outside every menu dismisses them
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The release chooses, not the press, so one can press, drag to an item and let go. The
        // right button counts only with TPM_RIGHTBUTTON.
        if (msg.message == WM_RBUTTONUP && !(t.flags & TPM_RIGHTBUTTON))
            return;
        if (inside && index >= 0)
            Choose(t, t.open[level].items[size_t(index)]);
        return;
    default:
        return;
    }
}

int NextSelectable(const COpenMenu& m, int from, int step)
{
    int count = int(m.items.size());
    // Goes a full round, so the current item is tried last; -1 comes back when there is nothing
    // but separators.
    for (int i = 1; i <= count; ++i) {
        // With no highlight the start is -1 going down and 0 going up, so the first step lands on
        // the first or the last item. count * 4 keeps the sum from going negative: with 5 items,
        // from -1 and step -1, (0 - 1 + 20) % 5 = 4.
        int at = ((from < 0 ? (step > 0 ? -1 : 0) : from) + step * i + count * 4) % count;
        if (Selectable(m.items[size_t(at)]))
            return at;
    }
    return -1;
}

// The first item with a matching letter after its '&' wins. True means the key was claimed, even
// if Choose then ignored a disabled item, so Key does not go on to MenuChar.
bool Mnemonic(CTracker& t, BYTE ch)
{
    size_t level = t.open.size() - 1;
    COpenMenu& m = t.open[level];
    char wanted = char(std::toupper(ch));
    for (size_t i = 0; i < m.items.size(); ++i) {
        const std::string& text = m.items[i].text;
        size_t amp = text.find('&');
        if (amp == std::string::npos || amp + 1 >= text.size() || std::toupper(BYTE(text[amp + 1])) != wanted)
            continue;
        SetHot(t, level, int(i));
        if (m.items[i].sub)
            OpenSubmenu(t, level);
        else
            Choose(t, m.items[i]);
        return true;
    }
    return false;
}

// A character no item's text claims (owner-drawn items have none) is the owner's to place
// (WM_MENUCHAR, sent with TPM_NONOTIFY too): it answers with an item's position and what to do.
void MenuChar(CTracker& t, BYTE ch)
{
    size_t level = t.open.size() - 1;
    const HMENU menu = t.open[level].menu;
    const LRESULT answer = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(menu));
    const UINT action = HIWORD(answer);
    const size_t position = LOWORD(answer);
    if (action == MNC_CLOSE) {
        t.done = true;
        return;
    }
    // The owner may have changed the menus meanwhile: the answer counts only for the same menu.
    if (t.done || t.open.size() != level + 1 || t.open[level].menu != menu)
        return;
    COpenMenu& m = t.open[level];
    // The position is the owner's number, so it is checked against the copied items before use.
    // Other actions, MNC_IGNORE among them, change nothing.
    if ((action != MNC_EXECUTE && action != MNC_SELECT) || position >= m.items.size() ||
        !Selectable(m.items[position]))
        return;
    SetHot(t, level, int(position));
    if (action == MNC_SELECT)
        return;
    if (m.items[position].sub) {
        OpenSubmenu(t, level);
        // OpenSubmenu adds no level for a disabled row or an empty submenu, hence the size check.
        // The new level is read through t.open because m may be stale after the push.
        if (t.open.size() > level + 1)
            SetHot(t, level + 1, NextSelectable(t.open[level + 1], -1, 1));
    } else {
        Choose(t, m.items[position]);
    }
}

void Key(CTracker& t, const MSG& msg)
{
    if (t.open.empty())
        return;
    size_t level = t.open.size() - 1;
    COpenMenu& m = t.open[level];
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        if (!Mnemonic(t, BYTE(msg.wParam)))
            MenuChar(t, BYTE(msg.wParam));
        return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    switch (msg.wParam) {
    case VK_DOWN:
        SetHot(t, level, NextSelectable(m, m.hot, 1));
        break;
    case VK_UP:
        SetHot(t, level, NextSelectable(m, m.hot, -1));
        break;
    case VK_RIGHT:
        if (m.hot >= 0 && m.items[size_t(m.hot)].sub) {
            OpenSubmenu(t, level);
            if (t.open.size() > level + 1)
                SetHot(t, level + 1, NextSelectable(t.open[level + 1], -1, 1));
        }
        break;
    case VK_LEFT:
        // level is the deepest menu, so this closes that one and the keys fall back to its parent.
        // On the first menu Left does nothing, while Escape ends the loop.
        if (level > 0)
            CloseFrom(t, level);
        break;
    case VK_ESCAPE:
        if (level > 0)
            CloseFrom(t, level);
        else
            t.done = true;
        break;
    case VK_RETURN:
        if (m.hot < 0)
            break;
        if (m.items[size_t(m.hot)].sub) {
            OpenSubmenu(t, level);
            if (t.open.size() > level + 1)
                SetHot(t, level + 1, NextSelectable(t.open[level + 1], -1, 1));
        } else {
            Choose(t, m.items[size_t(m.hot)]);
        }
        break;
    default:
        break;
    }
}

bool IsKey(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsMouse(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

void RunLoop(CTracker& t)
{
    // The first menu holds the capture for the whole loop, since submenus come and go. Mouse moves
    // over a submenu may therefore arrive addressed to this window, which is why Mouse hit-tests
    // by screen point.
    HWND capture = t.open.front().wnd;
    SetCapture(capture);
    while (!t.done && !t.open.empty()) {
        MSG msg;
        // The idle call is made with TPM_NONOTIFY too: it is how an owner keeps working meanwhile.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Sent when the queue is empty, before GetMessage blocks. The handler may call
            // EndMenu, so done is tested again straight after.
            SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(capture));
            if (t.done)
                break;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // GetMessage has taken WM_QUIT off the queue; posting it again lets the caller's own
            // loop see it.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (IsKey(msg.message)) {
            Key(t, msg);
        } else if (IsMouse(msg.message)) {
            Mouse(t, msg);
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (!t.done && GetCapture() != capture)
            t.done = true;  // something else took the mouse: the menu goes
    }
    if (GetCapture() == capture)
        ReleaseCapture();
}

} // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS)
{
    if (!IsMenu(menu) || !IsWindow(owner) || t_tracker) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CTracker tracker;
    tracker.owner = owner;
    tracker.flags = flags;
    t_tracker = &tracker;
    if (Notify(tracker))
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (OpenMenu(tracker, menu, POINT{x, y}, 0, true))
        RunLoop(tracker);
    // Deselect, close and leave the loop in this order while t_tracker is still set, so EndMenu or
    // GetMenuItemRect called from these handlers still finds the tracker. They run even when the
    // first menu failed to open, so enter and exit stay paired.
    if (Notify(tracker))
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    CloseFrom(tracker, 0);
    if (Notify(tracker))
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    t_tracker = nullptr;
    if (!tracker.chosen)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return BOOL(tracker.id);
    // Posted rather than sent, so the command is handled from the message queue with t_tracker
    // already clear, and its handler can track another menu.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(tracker.id, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
    if (!t_tracker)
        return FALSE;
    t_tracker->done = true;
    // The flag alone would go unnoticed while GetMessage is blocked; this empty message wakes the
    // loop to test it.
    PostMessage(nullptr, WM_NULL, 0, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND wnd, HMENU menu, UINT item, LPRECT rect)
{
    if (!rect || (wnd && !IsWindow(wnd)) || !t_tracker) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only a menu shown by the running loop has places for its items.
    for (const COpenMenu& m : t_tracker->open) {
        if (m.menu != menu)
            continue;
        if (item >= m.rects.size())
            break;
        *rect = m.rects[item];
        // A RECT is laid out as two POINTs, so both corners go from client to screen coordinates
        // in one call.
        MapWindowPoints(m.wnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintMenu(hwnd);
        return 0;
    // PaintMenu fills the whole client area, so reporting the erase as done avoids a flash of
    // background first.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
