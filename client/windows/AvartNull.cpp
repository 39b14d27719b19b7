/*
 * Draws an empty seat and its sit-down button into a memory surface and copies that surface to the
 * window on paint. Render rebuilds the surface from the table beneath, the seat and the button
 * frame chosen by m_nButtonState. Mouse moves, the blink timer and mouse leave change that state
 * and redraw at once, while moves, theme changes and refreshes only invalidate. A click on the
 * button turns the display position into a chair and passes it to the host. m_size is set with the
 * surface and serves all later drawing and hit testing.
 */
#include "client/windows/AvartNull.h"

#include "client/theme/Theme.h"
#include "client/windows/TableWindowClass.h"
#include "client/windows/TableWindowHost.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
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

bool CAvartNull::HasPicture(const char* file) const
{
    int w = 0, h = 0;
    return m_pTheme != nullptr && m_pTheme->Images().ImageSize(file, &w, &h) && w > 0 && h > 0;
}

// Without a theme the size is 0 x 0. With a theme that lacks a usable seat picture it is the
// built-in 48 x 64.
SIZE CAvartNull::SeatSize() const
{
    int w = 0, h = 0;
    if (m_pTheme == nullptr)
        return SIZE{0, 0};
    if (!HasPicture(kSeatImage) || !m_pTheme->Images().ImageSize(kSeatImage, &w, &h))
        return kOwnSeatSize;
    return SIZE{w, h};
}

SIZE CAvartNull::ButtonFrameSize() const
{
    int w = 0, h = 0;
    if (m_pTheme == nullptr)
        return SIZE{0, 0};
    if (!HasPicture(kButtonImage) || !m_pTheme->Images().ImageSize(kButtonImage, &w, &h))
        return kOwnButtonSize;
    // The picture holds two frames side by side, so a 40 x 18 image gives a 20 x 18 button.
    return SIZE{w / 2, h};
}

// Needs a theme, because its font is read without a check; Render returns before this call when
// there is none.
void CAvartNull::DrawOwnSeat(HDC dc) const
{
    const int w = int(m_size.cx), h = int(m_size.cy);
    // The table shows through, darkened, as through the theme's half-transparent picture.
    HDC shade = CreateCompatibleDC(dc);
    HBITMAP black = CreateCompatibleBitmap(dc, w, h);
    if (shade != nullptr && black != nullptr) {
        HGDIOBJ old = SelectObject(shade, black);
        const RECT all{0, 0, w, h};
        FillRect(shade, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A constant alpha of 120 out of 255 mixes in about 47% black, leaving about 53% of the
        // table's colour.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 120, 0};
        AlphaBlend(dc, 0, 0, w, h, shade, 0, 0, w, h, blend);
        // The bitmap must leave the DC before it can be deleted.
        SelectObject(shade, old);
    }
    if (black != nullptr)
        DeleteObject(black);
    if (shade != nullptr)
        DeleteDC(shade);
    const COLORREF light = RGB(0xC8, 0xC8, 0xC8);
    HPEN pen = CreatePen(PS_SOLID, 2, light);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // An empty chair: its back, its seat and two legs.
    RoundRect(dc, w / 2 - 10, h / 5, w / 2 + 10, h / 5 + 18, 6, 6);
    RoundRect(dc, w / 2 - 13, h / 5 + 18, w / 2 + 13, h / 5 + 23, 4, 4);
    MoveToEx(dc, w / 2 - 10, h / 5 + 23, nullptr);
    LineTo(dc, w / 2 - 10, h / 5 + 34);
    MoveToEx(dc, w / 2 + 10, h / 5 + 23, nullptr);
    LineTo(dc, w / 2 + 10, h / 5 + 34);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    HGDIOBJ oldFont = m_pTheme->m_hFont != nullptr ? SelectObject(dc, m_pTheme->m_hFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, light);
    RECT text{0, h - 18, w, h - 2};
    DrawText(dc, "空位", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

void CAvartNull::DrawOwnButton(HDC dc, int state) const
{
    const SIZE frame = ButtonFrameSize();
    // The button sits flush with the right edge: a 48 wide seat and a 20 wide frame put it at x
    // 28, matching ButtonRect.
    const int left = int(m_size.cx - frame.cx);
    const COLORREF base = state == 0 ? RGB(0x2E, 0x7D, 0x32) : RGB(0x66, 0xBB, 0x6A);
    HBRUSH brush = CreateSolidBrush(base);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x1A, 0x45, 0x1C));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RoundRect(dc, left, 0, left + int(frame.cx), int(frame.cy), 8, 8);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    HGDIOBJ oldFont = m_pTheme->m_hFont != nullptr ? SelectObject(dc, m_pTheme->m_hFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    RECT text{left, 0, left + int(frame.cx), int(frame.cy)};
    DrawText(dc, "坐", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

RECT CAvartNull::ButtonRect() const
{
    const SIZE frame = ButtonFrameSize();
    // PtInRect finds no point in an empty rectangle, so without a frame width the button can be
    // neither hovered nor clicked.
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
    // WM_CREATE is handled inside Create, so the surface is made and rendered before this returns.
    // The window stays at (0, 0) until MoveTo.
    return Create("AvartNull", "AvartNull", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, m_pOwner, id);
}

int CAvartNull::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Returning -1 makes window creation fail, so a window that exists got its surface at
    // creation.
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
    // The system owns the region once it is set, so it must not be deleted here.
    SetWindowRgn(CreateRectRgn(0, 0, m_size.cx, m_size.cy), FALSE);
    return TRUE;
}

void CAvartNull::OnDestroy()
{
    KillTimer(kBlinkTimer);
    CWnd::OnDestroy();
}

// Layers go bottom up: table, seat, button. Copying the table first also wipes the previous frame,
// without which the half-transparent shading would build up with each blink.
void CAvartNull::Render()
{
    if (m_surface.Dc() == nullptr)
        return;
    if (m_pHost && GetSafeHwnd()) {
        RECT rect{};
        GetWindowRect(&rect);
        // The host takes the area in the parent's client coordinates, while GetWindowRect gives
        // screen coordinates.
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rect);
        m_pHost->CopyTableUnder(m_surface.Dc(), rect);
    }
    if (m_pTheme == nullptr)
        return;
    Gdiplus::Graphics graphics(m_surface.Dc());
    if (!HasPicture(kSeatImage))
        DrawOwnSeat(m_surface.Dc());
    else if (Gdiplus::Bitmap* seat = m_pTheme->Png(kSeatImage))
        graphics.DrawImage(seat, 0, 0);
    // State -1 leaves just the seat.
    if (m_nButtonState != 0 && m_nButtonState != 1)
        return;
    if (!HasPicture(kButtonImage)) {
        DrawOwnButton(m_surface.Dc(), m_nButtonState);
        return;
    }
    Gdiplus::Bitmap* button = m_pTheme->Png(kButtonImage);
    if (button == nullptr)
        return;
    const SIZE frame = ButtonFrameSize();
    // The state selects the source frame: with 20 pixel frames, state 1 reads from x 20.
    graphics.DrawImage(button, int(m_size.cx - frame.cx), 0, m_nButtonState * int(frame.cx), 0, int(frame.cx),
                       int(frame.cy), Gdiplus::UnitPixel);
}

void CAvartNull::Redraw()
{
    Render();
    Invalidate(FALSE);
    // Paints now rather than when the message queue runs dry, so a blink step shows without delay.
    UpdateWindow();
}

void CAvartNull::OnPaint()
{
    // Built even when there is no surface, since it validates the window; otherwise WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    if (m_surface.Dc())
        BitBlt(dc.GetSafeHdc(), 0, 0, m_size.cx, m_size.cy, m_surface.Dc(), 0, 0, SRCCOPY);
}

void CAvartNull::Show(int position)
{
    // Kept even without a window, because a click later looks up the chair by this position.
    m_nPosition = position;
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_SHOW);
}

void CAvartNull::Hide()
{
    // Clearing the state and stopping the timer keeps a hidden placeholder from blinking on.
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
    // The surface holds a copy of the table at the old place, so it must be rendered again after
    // the move, not before.
    Render();
    Invalidate(FALSE);
}

void CAvartNull::Rebuild()
{
    if (!GetSafeHwnd())
        return;
    // Sets m_size from the new theme, which the resize below relies on. The window keeps its
    // position.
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
        // On the button the blinking stops at the current frame; a mouse that enters straight onto
        // it gets frame 0.
        if (m_nButtonState == -1)
            m_nButtonState = 0;
    }
    Redraw();
    // Leave tracking ends once WM_MOUSELEAVE is delivered, so it is requested again on each move.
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
    // Positions are places on screen and chairs are seats at the table; the host maps one to the
    // other, and a negative chair is ignored.
    const int chair = m_pHost->ChairAtPosition(m_nPosition);
    if (chair >= 0)
        m_pHost->OnSitSeat(chair);
}
