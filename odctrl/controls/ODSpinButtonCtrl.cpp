// Skinned arrows over the up-down control, with the position guard on its change notification.

#include "odctrl/controls/ODSpinButtonCtrl.h"

#include "host/afx/PaintDC.h"

BEGIN_MESSAGE_MAP(CODSpinButtonCtrl, CSpinButtonCtrl)
ON_NOTIFY_REFLECT_EX(UDN_DELTAPOS, OnDeltaPos)
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_MOVE()
END_MESSAGE_MAP()

LRESULT CODSpinArrow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return CODButton::WindowProc(message, wParam, lParam);
    const HWND focus = ::GetFocus();
    const LRESULT result = CODButton::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    if (::GetFocus() == m_hWnd && focus != m_hWnd)
        ::SetFocus(focus != nullptr && ::IsWindow(focus) ? focus : nullptr);
    return result;
}

CODSpinButtonCtrl::~CODSpinButtonCtrl()
{
    if (m_first.GetSafeHwnd() != nullptr)
        m_first.DestroyWindow();
    if (m_second.GetSafeHwnd() != nullptr)
        m_second.DestroyWindow();
}

CODButton* CODSpinButtonCtrl::GetButton(int n)
{
    return n == 0 ? &m_first : n == 1 ? &m_second : nullptr;
}

BOOL CODSpinButtonCtrl::SetRangeGuard(BOOL on)
{
    const BOOL old = m_bGuard;
    m_bGuard = on;
    HookBuddy();
    return old;
}

void CODSpinButtonCtrl::HookBuddy()
{
    if (m_hWnd == nullptr)
        return;
    m_hBuddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
    // A wrapping control always moves: there is nothing to guard.
    if (GetStyle() & UDS_WRAP)
        m_bGuard = FALSE;
    if (!m_bGuard)
        return;
    int lower = 0, upper = 0;
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    if (lower > upper) {
        const int t = lower;
        lower = upper;
        upper = t;
    }
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = int(::SendMessage(m_hWnd, UDM_GETPOS32, 0, 0));
    if (m_nPos < lower || m_nPos > upper)
        m_nPos = lower;
    Invalidate(FALSE);
}

void CODSpinButtonCtrl::Halves(RECT& first, RECT& second) const
{
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    first = r;
    second = r;
    if (GetStyle() & UDS_HORZ) {
        first.right = (r.left + r.right) / 2;
        second.left = first.right;
    } else {
        first.bottom = (r.top + r.bottom) / 2;
        second.top = first.bottom;
    }
}

void CODSpinButtonCtrl::PreSubclassWindow()
{
    HookBuddy();
    CSpinButtonCtrl::PreSubclassWindow();
    RECT a{}, b{};
    Halves(a, b);
    m_first.Create("<", WS_CHILD | WS_VISIBLE, a, this, ID_FIRST);
    m_second.Create(">", WS_CHILD | WS_VISIBLE, b, this, ID_SECOND);
}

void CODSpinButtonCtrl::LayOut()
{
    RECT a{}, b{};
    Halves(a, b);
    if (m_first.GetSafeHwnd() != nullptr)
        m_first.MoveWindow(&a);
    if (m_second.GetSafeHwnd() != nullptr)
        m_second.MoveWindow(&b);
}

LRESULT CODSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
    if (message == UDM_SETRANGE || message == UDM_SETRANGE32) {
        HookBuddy();
    } else if (message == UDM_SETBUDDY) {
        HookBuddy();
        if (m_hBuddy != nullptr && ::IsWindow(m_hBuddy))
            ::SetWindowPos(m_hWnd, m_hBuddy, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return result;
}

// An arrow's click becomes a click on the same half of the up-down control.
BOOL CODSpinButtonCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if ((id == ID_FIRST || id == ID_SECOND) && HIWORD(wParam) == BN_CLICKED) {
        RECT a{}, b{};
        Halves(a, b);
        const RECT& half = id == ID_FIRST ? a : b;
        const LPARAM at = MAKELPARAM((half.left + half.right) / 2, (half.top + half.bottom) / 2);
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(WM_LBUTTONUP, 0, at);
        return TRUE;
    }
    return CSpinButtonCtrl::OnCommand(wParam, lParam);
}

BOOL CODSpinButtonCtrl::OnDeltaPos(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!m_bGuard)
        return FALSE;
    const NMUPDOWN* nm = reinterpret_cast<const NMUPDOWN*>(header);
    // The notice comes from where the control stands now: a position the program set or the user
    // typed into the buddy since the last step is the one to compare with, not the one kept then.
    m_nPos = nm->iPos;
    long long next = static_cast<long long>(nm->iPos) + nm->iDelta;
    if (next < m_nLower)
        next = m_nLower;
    if (next > m_nUpper)
        next = m_nUpper;
    if (int(next) == m_nPos) {
        *result = 1;
        return TRUE;
    }
    m_nPos = int(next);
    Invalidate(FALSE);
    return FALSE;
}

void CODSpinButtonCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    Invalidate(TRUE);
    UpdateWindow();
    CSpinButtonCtrl::OnLButtonUp(flags, point);
}

BOOL CODSpinButtonCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The arrows paint themselves. Only the spin's own area is validated: a plain ValidateRect would
// also take the update area of the arrows (the spin does not clip its children), so they would
// never get their turn and old pixels would show through.
void CODSpinButtonCtrl::OnPaint()
{
    CPaintDC paint(this);
}

void CODSpinButtonCtrl::OnMove(int x, int y)
{
    CSpinButtonCtrl::OnMove(x, y);
    LayOut();
}
