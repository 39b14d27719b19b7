/*
 * Puts two small popup windows on screen and paints them while a header column is dragged. Both
 * register their window class on first use and then create the window. The ghost borrows its
 * background, font, margins and item drawing from the header it was given, so that header must
 * outlive it. The marker is a 12-pixel-wide strip cut down to two arrows by a window region,
 * filled with one colour and centred on a point by MoveTo.
 */
#include "odctrl/controls/ODHeaderDragWnd.h"

#include "host/afx/PaintDC.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "odctrl/controls/ODHeaderCtrl.h"
#include "platform/log/LogFile.h"

namespace {

// A class name already known to this module is left as it is, so the background passed by the
// first caller stays for that name.
void RegisterOnce(const char* name, HBRUSH background)
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    if (::GetClassInfo(instance, name, &wc))
        return;
    // Lets the system save the pixels under the window, so moving it costs the windows beneath
    // fewer repaints.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (::RegisterClass(&wc) == 0)
        TheLog().Printf("【CODFHDragWnd::RegisterOnce】cannot register %s", name);
}

}  // namespace

BOOL CODFHDragWnd::Create(const RECT& screen, CODHeaderCtrl* header, int item)
{
    RegisterOnce("MFCODFHDragWnd", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Header and item are set before CreateEx, since messages can reach WindowProc while the
    // window is still being made.
    m_pHeader = header;
    m_nItem = item;
    // m_bCreated takes its value after CreateEx returns. If creation fails midway and the window
    // is torn down, PostNcDestroy still sees FALSE and leaves the object to its maker.
    m_bCreated = CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "MFCODFHDragWnd", "", WS_POPUP | WS_DISABLED, screen.left,
                          screen.top, screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr);
    return m_bCreated;
}

BOOL CODFHDragWnd::CreateText(const RECT& screen, CODHeaderCtrl* header, const char* text)
{
    // A null title becomes an empty one. The item of -1 passed on below is what makes DrawGhost
    // draw this text instead of asking the header for an item.
    m_strText = text != nullptr ? text : "";
    return Create(screen, header, -1);
}

LRESULT CODFHDragWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // The paint DC is made even for a hidden window: without it the update region would stay
        // and WM_PAINT would keep coming.
        CPaintDC dc(this);
        if (IsWindowVisible())
            DrawGhost(&dc);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return TRUE;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CODFHDragWnd::DrawGhost(CDC* dc)
{
    if (m_pHeader == nullptr)
        return;
    RECT client{};
    GetClientRect(&client);
    m_pHeader->DrawBackground(dc, client);
    CFont font;
    font.CreateFontIndirect(&m_pHeader->GetLogFont());
    // The old font goes back on both ways out, before the local font is destroyed.
    CFont* old = dc->SelectObject(&font);
    if (m_nItem < 0) {
        dc->SetTextColor(m_pHeader->GetTextColorValue());
        RECT inner{client.left + m_pHeader->GetMargin(), client.top, client.right - m_pHeader->GetMargin(),
                   client.bottom};
        dc->DrawText(m_strText.c_str(), -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        dc->SelectObject(old);
        return;
    }
    char text[80] = {};
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    // If the item can no longer be read, the ghost shows the header background alone.
    if (m_pHeader->GetItem(m_nItem, &item)) {
        BOOL ascending = FALSE;
        const BOOL sorted = m_pHeader->GetSortColumn(&ascending) == m_nItem;
        dc->SetTextColor(m_pHeader->GetTextColorValue());
        RECT inner{client.left + m_pHeader->GetMargin(), client.top, client.right - m_pHeader->GetMargin(),
                   client.bottom};
        m_pHeader->DrawItem(dc, inner, &item, sorted, ascending);
    }
    dc->SelectObject(old);
}

BOOL CODFHDropWnd::Create(int headerHeight)
{
    RegisterOnce("MFCODFHDropWnd", nullptr);
    // The extra 20 pixels split evenly: a header of 20 gives a window of 40, with the header
    // spanning 10 to 30. The down arrow ends at y 9 and the up arrow starts at h - 10 = 30, so
    // neither covers the header.
    m_nHeight = headerHeight + 20;
    m_bCreated = CreateEx(WS_EX_TOOLWINDOW, "MFCODFHDropWnd", "", WS_POPUP | WS_DISABLED, 0, 0, 12, m_nHeight,
                          nullptr, nullptr);
    if (!m_bCreated)
        return FALSE;
    const int h = m_nHeight;
    const POINT down[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
    const POINT up[7] = {{4, h}, {4, h - 4}, {0, h - 4}, {6, h - 10}, {12, h - 4}, {8, h - 4}, {8, h}};
    HRGN top = ::CreatePolygonRgn(down, 7, WINDING);
    HRGN bottom = ::CreatePolygonRgn(up, 7, WINDING);
    ::CombineRgn(top, top, bottom, RGN_OR);
    ::DeleteObject(bottom);
    SetWindowRgn(top, FALSE);  // the window owns the region now
    return TRUE;
}

void CODFHDropWnd::MoveTo(int x, int y)
{
    // Half the width and half the height are taken off: for height 40, the point (300, 100) puts
    // the window at (294, 80). The window is created hidden, so the first move also shows it,
    // without activating it.
    SetWindowPos(&CWnd::wndTop, x - 6, y - m_nHeight / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CODFHDropWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        // The whole strip is filled; the region set in Create trims it to the arrows. The 12 must
        // match the width given to CreateEx.
        RECT rc{0, 0, 12, m_nHeight};
        ::SetBkColor(HDC(wParam), m_clrArrow);
        ::ExtTextOut(HDC(wParam), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        return TRUE;
    }
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        RECT rc{0, 0, 12, m_nHeight};
        dc.FillSolidRect(&rc, m_clrArrow);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
