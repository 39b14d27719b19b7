/*
 * Turns mouse, capture and focus messages into hover, pressed and focused flags, and paints the
 * button from them. Handlers that change a flag invalidate the window; the paint comes later
 * through DrawItem and DrawFace, which ask GetFrameIndex and GetTextState what to show. The
 * capture taken on hover lets the button hear of the pointer leaving, and losing it resets hover
 * and pressed.
 */
#include "uikit/images/FlatButton.h"

#include "host/gdi/gdi.h"
#include "uikit/images/PartBlits.h"

BEGIN_MESSAGE_MAP(CFlatButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CFlatButton::CFlatButton()
    : m_colors{RGB(0, 0, 0), RGB(0, 0, 160), RGB(0, 0, 96), GetSysColor(COLOR_GRAYTEXT), RGB(255, 0, 0)}
{
}

CFlatButton::~CFlatButton() = default;

BOOL CFlatButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A second Create keeps the font made by the first. The size is in tenths of a point, so 90 is
    // 9 points.
    if (!m_font.GetSafeHandle())
        m_font.CreatePointFont(90, "宋体");
    // The button type is a value within BS_TYPEMASK, not a set of flags, so the caller's type is
    // cleared before BS_OWNERDRAW goes in.
    return CButton::Create(text, (style & ~BS_TYPEMASK) | WS_CHILD | BS_OWNERDRAW, rect, parent, id);
}

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item != nullptr ? CDC::FromHandle(item->hDC) : nullptr;
    if (dc != nullptr)
        DrawFace(dc);
}

void CFlatButton::SetTextColor(int state, COLORREF color)
{
    if (state >= 0 && state < kStateCount)
        m_colors[state] = color;
}

COLORREF CFlatButton::GetTextColor(int state) const
{
    return state >= 0 && state < kStateCount ? m_colors[state] : 0;
}

int CFlatButton::GetFrameIndex() const
{
    // IsWindowEnabled needs a window, so before Create the flags alone decide.
    if (GetSafeHwnd() && !IsWindowEnabled())
        return 3;
    if (m_bHover && m_bPressed)
        return 2;
    return m_bHover ? 1 : 0;
}

int CFlatButton::GetTextState() const
{
    if (GetSafeHwnd() && !IsWindowEnabled())
        return kDisabled;
    if (m_bHover && m_bPressed)
        return kPressed;
    if (m_bHover)
        return kHover;
    // Focus shows only while the pointer is away: a focused button under the pointer gives kHover.
    return m_bFocused ? kFocused : kNormal;
}

void CFlatButton::DrawFace(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    BITMAP info{};
    // Four columns are the least that give each frame a pixel. A bitmap 200 wide has frames of 50,
    // the hovered one starting at x 50.
    if (m_hFace && GetObject(m_hFace, sizeof(info), &info) && info.bmWidth >= 4) {
        const int frame = info.bmWidth / 4;
        TileBitmapPart(dc, m_hFace, 0, 0, client.Width(), client.Height(), GetFrameIndex() * frame, 0, frame,
                       info.bmHeight);
    } else {
        dc->FillSolidRect(&client, RGB(255, 255, 255));
    }
    CString text;
    GetWindowText(text);
    CFont* old = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_colors[GetTextState()]);
    dc->DrawText(text, text.GetLength(), &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (old)
        dc->SelectObject(old);
}

bool CFlatButton::Inside(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // The right and bottom edges are outside: in a client area 80 wide, x 79 hits and x 80 misses.
    return client.PtInRect(point) != FALSE;
}

void CFlatButton::OnMouseMove(UINT, CPoint point)
{
    const BOOL inside = Inside(point);
    if (inside && !m_bHover) {
        m_bHover = TRUE;
        if (CWnd::GetCapture() != this)
            SetCapture();
        Invalidate(FALSE);
    } else if (!inside && m_bHover) {
        m_bHover = FALSE;
        // Pressed buttons keep the capture until the button comes up.
        if (!m_bPressed && CWnd::GetCapture() == this)
            ReleaseCapture();
        Invalidate(FALSE);
    }
}

void CFlatButton::OnLButtonDown(UINT, CPoint point)
{
    m_bPressed = TRUE;
    m_bHover = Inside(point);
    if (CWnd::GetCapture() != this)
        SetCapture();
    Invalidate(FALSE);
}

void CFlatButton::OnLButtonUp(UINT, CPoint point)
{
    // Decided before the flags change, since ReleaseCapture below leads to OnCaptureChanged, which
    // clears both.
    const BOOL clicked = m_bPressed && Inside(point);
    m_bPressed = FALSE;
    m_bHover = Inside(point);
    if (!m_bHover && CWnd::GetCapture() == this)
        ReleaseCapture();
    Invalidate(FALSE);
    // Sent last: the parent's handler runs at once, and no member is used after it.
    if (clicked && GetParent())
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), LPARAM(GetSafeHwnd()));
}

void CFlatButton::OnCaptureChanged(CWnd* wnd)
{
    // Another window took the capture, or it was released. Clearing pressed here means a press cut
    // short gives no click when the button comes up later.
    if (wnd != this) {
        m_bHover = FALSE;
        m_bPressed = FALSE;
        Invalidate(FALSE);
    }
}

void CFlatButton::OnSetFocus(CWnd* old)
{
    m_bFocused = TRUE;
    CButton::OnSetFocus(old);
    Invalidate(FALSE);
}

void CFlatButton::OnKillFocus(CWnd* next)
{
    m_bFocused = FALSE;
    CButton::OnKillFocus(next);
    Invalidate(FALSE);
}
