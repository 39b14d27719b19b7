// The gallery's moving-text panel and owner-drawn menu preview.

#include "tools/odgallery/GalleryPanels.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"

#include <string>

// Implements two child windows that paint their whole client area themselves, so both answer
// WM_ERASEBKGND with 1 and leave the background to WM_PAINT. The first forwards timer ticks, mouse
// moves and button releases to its mover and lets it draw over a plain fill. The second fills a
// menu with items and small generated pictures, then, instead of popping it up, hands each row
// hand-built measure and draw structures, once per look.
BOOL CMoverPanel::Create(CWnd* parent, const RECT& r, COLORREF back)
{
    m_back = back;
    if (!CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                  r.left, r.top, r.right - r.left, r.bottom - r.top, parent->GetSafeHwnd(), nullptr))
        return FALSE;
    // Attaching waits until the window exists. The timer id given here must be the one WM_TIMER
    // tests, or Step would not run.
    m_mover.Attach(this, TIMER_MOVE, TRUE);
    return TRUE;
}

LRESULT CMoverPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == TIMER_MOVE) {
            m_mover.Step();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = ::CreateSolidBrush(m_back);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        m_mover.Draw(dc, &client);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: a low word of 0xFFFF becomes -1, not 65535.
        m_mover.TrackMouse(TRUE, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP:
        m_mover.MarkHotVisited();
        Invalidate(FALSE);
        return 0;
    case WM_DESTROY:
        // Stops the mover while the window handle is still valid, then lets the base class handle
        // the message too.
        m_mover.Run(FALSE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

// A 16 x 15 picture: a coloured tile with a light corner, on the button face.
HBITMAP MakeImage(COLORREF color)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // a monochrome picture.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 15);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 15};
    // Must be the same system colour that Create passes to ImageList_AddMasked, which turns these
    // pixels transparent.
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::FillRect(dc, &all, face);
    ::DeleteObject(face);
    RECT tile{2, 2, 14, 13};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &tile, brush);
    ::DeleteObject(brush);
    RECT corner{3, 3, 7, 6};
    HBRUSH light = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &corner, light);
    ::DeleteObject(light);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The caller owns the bitmap and deletes it once the image list has copied it.
    return bitmap;
}

}  // namespace

BOOL CMenuPreview::Create(CWnd* parent, const RECT& r)
{
    if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, parent->GetSafeHwnd(), nullptr))
        return FALSE;
    if (!m_menu.CreatePopupMenu() || !m_images.Create(16, 15, ILC_COLOR32 | ILC_MASK, 3, 1))
        return FALSE;
    for (COLORREF c : {RGB(200, 40, 40), RGB(40, 140, 60), RGB(40, 80, 200)}) {
        HBITMAP image = MakeImage(c);
        ::ImageList_AddMasked(m_images.GetSafeHandle(), image, ::GetSysColor(COLOR_BTNFACE));
        ::DeleteObject(image);
    }
    m_menu.AppendImageItem("打开(&O)\tCtrl+O", MF_STRING, 301, &m_images, 0);
    m_menu.AppendImageItem("保存(&S)\tCtrl+S", MF_STRING, 302, &m_images, 1);
    m_menu.AppendImageItem("", MF_STRING, 0);
    m_menu.AppendImageItem("自动托管(&T)", MF_STRING | MF_CHECKED, 303);
    m_menu.AppendImageItem("发送(&D)", MF_STRING | MF_GRAYED, 304, &m_images, 2);
    m_menu.AppendImageItem("退出(&X)", MF_STRING, 305);
    return TRUE;
}

// The rows as the system menu would ask for them: the second row selected, the fourth checked.
void CMenuPreview::PaintLook(HDC dc, int left, int width, BOOL xp)
{
    CODOwnerDrawMenu::SetLook(xp);
    // Draw states come from this table, not from the menu's own flags; the loop's limit of 6
    // matches its length.
    static const UINT states[] = {0, ODS_SELECTED, 0, ODS_CHECKED, ODS_GRAYED, 0};
    int y = 0;
    for (int i = 0; i < m_menu.GetItemCount() && i < 6; ++i) {
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(i))};
        m_menu.MeasureItem(&mis);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemState = states[i];
        dis.hDC = dc;
        dis.rcItem = RECT{left, y, left + width, y + int(mis.itemHeight)};
        dis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(i));
        m_menu.DrawItem(&dis);
        // Rows stack by measured height: heights 20 and 22 would put the third row at 42.
        y += int(mis.itemHeight);
    }
}

LRESULT CMenuPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // Leaves an 8-pixel gap: a width of 309 gives 150 on the left and 151, starting at 158, on the
    // right.
    const int half = (client.right - 8) / 2;
    PaintLook(dc, 0, half, FALSE);
    PaintLook(dc, half + 8, client.right - half - 8, TRUE);
    // The look is set on the class, not on this menu, so it is put back to FALSE after painting.
    CODOwnerDrawMenu::SetLook(FALSE);
    ::EndPaint(m_hWnd, &ps);
    return 0;
}
