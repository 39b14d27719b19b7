#include "client/windows/AvartNull.h"

#include "client/theme/Theme.h"
#include "client/windows/TableWindowClass.h"
#include "client/windows/TableWindowHost.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/winuser.h"

BEGIN_MESSAGE_MAP(CAvartNull, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CAvartNull::CAvartNull(CWnd* owner, ITableWindowHost* host, CTheme* theme)
    : m_pOwner(owner), m_pHost(host), m_pTheme(theme)
{
}

CAvartNull::~CAvartNull()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

SIZE CAvartNull::SeatSize() const
{
    int w = 0, h = 0;
    if (m_pTheme == nullptr || !m_pTheme->Images().ImageSize(kSeatImage, &w, &h))
        return SIZE{0, 0};
    return SIZE{w, h};
}

SIZE CAvartNull::ButtonFrameSize() const
{
    int w = 0, h = 0;
    if (m_pTheme == nullptr || !m_pTheme->Images().ImageSize(kButtonImage, &w, &h))
        return SIZE{0, 0};
    return SIZE{w / 2, h};
}

RECT CAvartNull::ButtonRect() const
{
    const SIZE frame = ButtonFrameSize();
    if (frame.cx <= 0)
        return RECT{0, 0, 0, 0};
    return RECT{m_size.cx - frame.cx, 0, m_size.cx, frame.cy};
}

BOOL CAvartNull::CreateInOwner(UINT id)
{
    if (!RegisterTableWindowClass("AvartNull", 0))
        return FALSE;
    const SIZE seat = SeatSize();
    const RECT rect{0, 0, seat.cx, seat.cy};
    return Create("AvartNull", "AvartNull", WS_CHILD | WS_VISIBLE, rect, m_pOwner, id);
}

int CAvartNull::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (!MakeSurface())
        return -1;
    Render();
    return 0;
}

BOOL CAvartNull::MakeSurface()
{
    m_size = SeatSize();
    if (!m_surface.Make(int(m_size.cx), int(m_size.cy), "CAvartNull::OnCreate"))
        return FALSE;
    SetWindowRgn(CreateRectRgn(0, 0, m_size.cx, m_size.cy), FALSE);
    return TRUE;
}

void CAvartNull::OnDestroy()
{
    KillTimer(kBlinkTimer);
    CWnd::OnDestroy();
}

void CAvartNull::Render()
{
    if (m_surface.Dc() == nullptr)
        return;
    if (m_pHost && GetSafeHwnd()) {
        RECT rect{};
        GetWindowRect(&rect);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rect);
        m_pHost->CopyTableUnder(m_surface.Dc(), rect);
    }
    Gdiplus::Graphics graphics(m_surface.Dc());
    if (Gdiplus::Bitmap* seat = m_pTheme ? m_pTheme->Png(kSeatImage) : nullptr)
        graphics.DrawImage(seat, 0, 0);
    Gdiplus::Bitmap* button = m_pTheme ? m_pTheme->Png(kButtonImage) : nullptr;
    if (button == nullptr || (m_nButtonState != 0 && m_nButtonState != 1))
        return;
    const SIZE frame = ButtonFrameSize();
    graphics.DrawImage(button, int(m_size.cx - frame.cx), 0, m_nButtonState * int(frame.cx), 0, int(frame.cx),
                       int(frame.cy), Gdiplus::UnitPixel);
}

void CAvartNull::Redraw()
{
    Render();
    Invalidate(FALSE);
    UpdateWindow();
}

void CAvartNull::OnPaint()
{
    CPaintDC dc(this);
    if (m_surface.Dc())
        BitBlt(dc.GetSafeHdc(), 0, 0, m_size.cx, m_size.cy, m_surface.Dc(), 0, 0, SRCCOPY);
}

void CAvartNull::Show(int position)
{
    m_nPosition = position;
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_SHOW);
}

void CAvartNull::Hide()
{
    m_nButtonState = -1;
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_HIDE);
    KillTimer(kBlinkTimer);
}

void CAvartNull::MoveTo(int x, int y)
{
    if (!GetSafeHwnd())
        return;
    SetWindowPos(nullptr, x, y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Render();
    Invalidate(FALSE);
}

void CAvartNull::Rebuild()
{
    if (!GetSafeHwnd())
        return;
    if (!MakeSurface())
        return;
    SetWindowPos(nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    Render();
    Invalidate(FALSE);
}

void CAvartNull::Refresh()
{
    if (!GetSafeHwnd())
        return;
    Render();
    Invalidate(FALSE);
}

void CAvartNull::OnMouseMove(UINT /*flags*/, CPoint point)
{
    const RECT button = ButtonRect();
    if (!::PtInRect(&button, point)) {
        // Over the picture the button blinks to show where to click.
        SetTimer(kBlinkTimer, kBlinkMs);
        m_nButtonState = 0;
    } else {
        KillTimer(kBlinkTimer);
        if (m_nButtonState == -1)
            m_nButtonState = 0;
    }
    Redraw();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&track);
}

void CAvartNull::OnTimer(UINT_PTR id)
{
    if (id != kBlinkTimer) {
        Default();
        return;
    }
    m_nButtonState = m_nButtonState == 0 ? 1 : 0;
    Redraw();
}

void CAvartNull::OnMouseLeave()
{
    KillTimer(kBlinkTimer);
    m_nButtonState = -1;
    Redraw();
}

void CAvartNull::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    const RECT button = ButtonRect();
    if (!::PtInRect(&button, point) || m_pHost == nullptr)
        return;
    const int chair = m_pHost->ChairAtPosition(m_nPosition);
    if (chair >= 0)
        m_pHost->OnSitSeat(chair);
}
