/*
 * Shows a list cell's whole text in a popup over the cell when the text is wider than it. Show
 * measures, places and paints the window, while one timer serves both the fade-in and the reset
 * that Hide starts, with m_nAlpha telling them apart. Clicks, key presses and pointer moves
 * outside the hit rectangle hide the tip and are passed on to the owner or the window beneath.
 * Create has to succeed before Show can do anything.
 */
#include "odctrl/controls/ODListTipCtrl.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/kernel/clock.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "odctrl/controls/ODListCtrl.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kClassName[] = "MFCODListTipCtrl";
constexpr COLORREF kKey = 0xFF00FF;

void RegisterClassOnce()
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    // A class name can be registered once per module, so later tips find it here and leave.
    if (::GetClassInfo(instance, kClassName, &wc))
        return;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
    wc.lpszClassName = kClassName;
    if (::RegisterClass(&wc) == 0)
        TheLog().Printf("【CODListTipCtrl::CODListTipCtrl】cannot register the window class");
}

}  // namespace

BEGIN_MESSAGE_MAP(CODListTipCtrl, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CODListTipCtrl::CODListTipCtrl() : m_nDoubleClick(::GetDoubleClickTime())
{
    RegisterClassOnce();
}

CODListTipCtrl::~CODListTipCtrl()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CODListTipCtrl::Create(CODListCtrl* owner)
{
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr)
        return FALSE;
    // The pointer is kept but not owned; the owner must outlive its use by the tip.
    m_pOwner = owner;
    return CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                    owner->GetSafeHwnd(), nullptr);
}

int CODListTipCtrl::Margin() const
{
    return m_pOwner != nullptr ? m_pOwner->GetCellSpacing() : 0;
}

BOOL CODListTipCtrl::Show(RECT cell, LPCTSTR text, CFont* font)
{
    if (m_hWnd == nullptr || m_pOwner == nullptr)
        return FALSE;
    // Asking for the cell already shown hides the tip. Hide clears m_rcLast, so a further call for
    // that cell can show it again.
    if (::IsRectEmpty(&cell) || ::GetFocus() == nullptr || text == nullptr || ::EqualRect(&cell, &m_rcLast)) {
        Hide();
        return FALSE;
    }
    // Stored before the mapping to screen coordinates below, so it compares with the next caller's
    // rectangle.
    m_rcLast = cell;
    const int margin = Margin();
    // OnPaint selects this handle again later, so the font must live as long as the tip can be
    // painted.
    m_hFont = font != nullptr ? static_cast<HFONT>(font->GetSafeHandle())
                              : reinterpret_cast<HFONT>(m_pOwner->SendMessage(WM_GETFONT, 0, 0));
    SIZE extent{};
    {
        CClientDC dc(this);
        HGDIOBJ old = m_hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
        ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, int(std::strlen(text)), &extent);
        if (old != nullptr)
            ::SelectObject(dc.GetSafeHdc(), old);
    }
    if (extent.cx <= cell.right - cell.left) {
        Hide();
        return FALSE;
    }
    ::MapWindowPoints(m_pOwner->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    // With margin 2, a cell from 10 to 60 and text 80 wide, the tip runs from 8 to max(60, 94) + 2
    // = 96.
    RECT tip{cell.left - margin, cell.top, std::max(cell.right, cell.left + int(extent.cx) + 2 * margin) + margin,
             cell.bottom};
    m_strText = text;
    SetWindowPos(&CWnd::wndTopMost, tip.left, tip.top, tip.right - tip.left, tip.bottom - tip.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    RECT client{};
    GetClientRect(&client);
    // One pixel wider than the client area on each side. PtInRect leaves out the right edge, so a
    // client 100 wide accepts x from -1 to 100.
    m_rcHit = RECT{-1, -1, client.right + 1, client.bottom + 1};
    Invalidate(TRUE);
    UpdateWindow();
    if (m_nAlpha < 255)
        SetTimer(TIMER_FADE, 20, nullptr);
    // Never quite invisible: a window at no strength lets the pointer through to the list,
    // which would show the same cell again and so hide the tip.
    ::SetLayeredWindowAttributes(m_hWnd, kKey, BYTE(std::max(m_nAlpha, 1)), LWA_ALPHA);
    return TRUE;
}

void CODListTipCtrl::Hide()
{
    if (m_hWnd == nullptr)
        return;
    // Full strength now; the next tick drops it to nothing, so the next tip fades in again.
    m_nAlpha = 255;
    // The same timer id replaces a fade still running. A tip shown before this tick finds m_nAlpha
    // at 255 and appears at full strength.
    SetTimer(TIMER_FADE, 100, nullptr);
    m_rcLast = RECT{0, 0, 0, 0};
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CODListTipCtrl::OnTimer(UINT_PTR id)
{
    if (id != TIMER_FADE)
        return;
    // The fade-in kills its timer on reaching 255, so a tick that finds 255 belongs to Hide. Only
    // the number changes; a tip shown meanwhile keeps its strength.
    if (m_nAlpha >= 255) {
        m_nAlpha = 0;
        KillTimer(TIMER_FADE);
        return;
    }
    // From 0 this takes 26 ticks of 20 ms, about half a second, the last step being cut from 260
    // to 255.
    m_nAlpha = std::min(255, m_nAlpha + 10);
    ::SetLayeredWindowAttributes(m_hWnd, kKey, BYTE(m_nAlpha), LWA_ALPHA);
    if (m_nAlpha >= 255)
        KillTimer(TIMER_FADE);
}

void CODListTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_INFOBK));
    HGDIOBJ old = m_hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    // Show puts the window one margin left of the cell; less one pixel for the border, the text
    // starts at the cell's own left edge.
    dc.TextOut(Margin() - 1, 1, m_strText.c_str(), int(m_strText.size()));
    if (old != nullptr)
        ::SelectObject(dc.GetSafeHdc(), old);
}

void CODListTipCtrl::Forward(UINT message, WPARAM wParam, POINT screen)
{
    // Callers hide the tip first, so this finds the window beneath it; the owner stands in when
    // nothing is found.
    HWND under = ::WindowFromPoint(screen);
    if (under == nullptr || under == m_hWnd)
        under = m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr;
    if (under == nullptr)
        return;
    const LRESULT hit = ::SendMessage(under, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // Client and non-client mouse messages are numbered in the same order, so the other branch
    // only moves the base: WM_LBUTTONDOWN, 0x0201 - 0x0200 + 0x00A0, gives 0x00A1,
    // WM_NCLBUTTONDOWN.
    if (hit == HTCLIENT) {
        POINT client = screen;
        ::ScreenToClient(under, &client);
        ::PostMessage(under, message, wParam, MAKELPARAM(client.x, client.y));
        return;
    }
    // Outside the client area the non-client form of the message goes with the hit code.
    ::PostMessage(under, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
}

void CODListTipCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (::PtInRect(&m_rcHit, point))
        return;
    Hide();
    POINT screen = point;
    ClientToScreen(&screen);
    Forward(WM_MOUSEMOVE, flags, screen);
}

BOOL CODListTipCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg == nullptr || msg->hwnd != m_hWnd)
        return CWnd::PreTranslateMessage(msg);
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Hide();
        if (m_pOwner != nullptr)
            m_pOwner->PostMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        Hide();
        // The casts to short keep the sign, as coordinates can be negative.
        POINT screen{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
        ClientToScreen(&screen);
        UINT message = msg->message;
        if (message == WM_LBUTTONDOWN) {
            // The window class lacks CS_DBLCLKS, so Windows sends the tip no double clicks and
            // they are told by time. The unsigned difference stays right when the tick count
            // wraps; DWORD(-1) stands for no earlier click.
            const DWORD now = ::GetTickCount();
            if (m_dwLastDown != DWORD(-1) && now - m_dwLastDown <= m_nDoubleClick)
                message = WM_LBUTTONDBLCLK;
            m_dwLastDown = now;
        }
        Forward(message, msg->wParam, screen);
        return TRUE;
    }
    default:
        break;
    }
    if (::GetFocus() == nullptr) {
        Hide();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}
