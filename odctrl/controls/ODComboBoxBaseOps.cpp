// The shared combo: its drop-down, its text, its face and its messages.
#include "odctrl/controls/ODComboBoxBase.h"

#include "host/afx/PaintDC.h"

#include <algorithm>
#include <climits>
#include <cstring>

void CODComboBoxBase::NotifyParent(UINT code)
{
    // What the parent is told is chosen is the choice; the pointer passing over the rows is not.
    if (code == CBN_SELCHANGE)
        TakeChoiceFromList();
    HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent != nullptr)
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

int CODComboBoxBase::GetLBTextLen(int index)
{
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    CString text;
    GetLBText(index, text);
    return int(text.GetLength());
}

int CODComboBoxBase::GetLBText(int index, char* buffer, int size)
{
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    if (buffer == nullptr || size < 1)
        return 0;
    CString text;
    GetLBText(index, text);
    const char* bytes = text;
    int n = std::min(int(text.GetLength()), size - 1);
    if (n < int(text.GetLength())) {
        // A cut before a trail byte would leave half a character: the lead goes too.
        int lead = 0;
        for (int i = 0; i < n; i += (static_cast<unsigned char>(bytes[i]) >= 0x80) ? 2 : 1)
            lead = i;
        if (n > 0 && static_cast<unsigned char>(bytes[lead]) >= 0x80 && lead + 2 > n)
            n = lead;
    }
    std::memcpy(buffer, bytes, size_t(n));
    buffer[n] = 0;
    return n;
}

int CODComboBoxBase::GetLBText(int index, char* buffer)
{
    if (buffer == nullptr)
        return 0;
    if (index < 0 || index >= GetCount()) {
        buffer[0] = 0;
        return 0;
    }
    return GetLBText(index, buffer, GetLBTextLen(index) + 1);
}

// ---- Drop-down -----------------------------------------------------------------------------

int CODComboBoxBase::SetDroppedWidth(int width)
{
    m_nDroppedWidth = width;
    if (m_bDropped)
        DropDown();
    return 0;
}

int CODComboBoxBase::SetDroppedHeight(int height)
{
    m_nDroppedHeight = height;
    if (m_bDropped)
        DropDown();
    return 0;
}

void CODComboBoxBase::CalcDropRect(RECT* out)
{
    if (out == nullptr || m_hWnd == nullptr)
        return;
    RECT w{};
    GetWindowRect(&w);
    // The drop-down is no larger than the screen, however large a size was set: the sums stay
    // within an int, and no list of billions of pixels is laid out.
    const int screenW = std::max(::GetSystemMetrics(SM_CXSCREEN), 0);
    const int screenH = std::max(::GetSystemMetrics(SM_CYSCREEN), 0);
    const int width = std::clamp(m_nDroppedWidth, 0, screenW);
    const int height = std::clamp(m_nDroppedHeight, 0, screenH);
    long long top = w.bottom;
    if (top + height > screenH)
        top = (long long)w.top - height;
    long long left = w.left;
    if (left + width > screenW)
        left = (long long)w.right - width;
    top = std::clamp<long long>(top, INT_MIN, INT_MAX - height);
    left = std::clamp<long long>(left, INT_MIN, INT_MAX - width);
    *out = RECT{LONG(left), LONG(top), LONG(left + width), LONG(top + height)};
}

void CODComboBoxBase::DropDown()
{
    RECT r{0, 0, 200, 200};
    CalcDropRect(&r);
    if (!BeforeDropDown())
        return;
    GetListWnd()->SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_SHOWWINDOW);
    // The chosen row first, scrolled once the drop-down has the size it opens at and shows: a
    // page and a bar measured before would be those of its last size.
    if (const int sel = GetCurSel(); sel >= 0)
        SetTopIndex(sel);
    FocusDropDown(FALSE);
    // The dialog's caption keeps looking active while the popup has the focus.
    if (CWnd* top = GetTopLevelParent(); top != nullptr && top != this) {
        top->SendMessage(WM_NCACTIVATE, TRUE, 0);
        top->SendMessage(WM_SETREDRAW, TRUE, 0);
    }
    SetDroppedState(TRUE, FALSE);
    FocusDropDown(TRUE);
}

void CODComboBoxBase::SetDroppedState(BOOL dropped, BOOL cancel)
{
    if (dropped == m_bDropped)
        return;
    m_bDropped = dropped;
    if (dropped) {
        TakeChoiceFromList();
        return;
    }
    if (cancel)
        GiveBackChoice();
    NotifyParent(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    NotifyParent(CBN_CLOSEUP);
}

void CODComboBoxBase::ToggleDropDown(BOOL cancel)
{
    CWnd* popup = GetListWnd();
    if (popup->GetSafeHwnd() != nullptr && popup->IsWindowVisible()) {
        const HWND focus = ::GetFocus();
        const BOOL hadFocus = focus != nullptr && (focus == popup->m_hWnd || ::IsChild(popup->m_hWnd, focus));
        popup->ShowWindow(SW_HIDE);
        if (hadFocus)
            TakeFocusBack();
        SetDroppedState(FALSE, cancel);
    } else {
        DropDown();
        NotifyParent(CBN_DROPDOWN);
    }
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.Invalidate(TRUE);
}

void CODComboBoxBase::TakeFocusBack()
{
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

int CODComboBoxBase::GetCurSel()
{
    if (!m_bDropped)
        return ListCurSel();
    return m_nChoice >= 0 ? IndexOfRowKey(m_nChoice) : -1;
}

void CODComboBoxBase::TakeChoiceFromList()
{
    const int index = ListCurSel();
    m_nChoice = index >= 0 ? RowKeyOf(index) : -1;
}

void CODComboBoxBase::GiveBackChoice()
{
    const int index = m_nChoice >= 0 ? IndexOfRowKey(m_nChoice) : -1;
    if (ListCurSel() == index)
        return;
    SelectQuietly(index);
    if (IsDropList() && m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CODComboBoxBase::ChoiceRowsMoved(int key, int delta)
{
    if (!m_bDropped || m_nChoice < 0)
        return;
    if (key < 0 || (delta < 0 && key == m_nChoice))
        m_nChoice = -1;
    else if (key < m_nChoice || (delta > 0 && key == m_nChoice))
        m_nChoice += delta;
}

void CODComboBoxBase::SetBkColor(COLORREF color, BOOL redraw)
{
    if (color == m_crBk)
        return;
    m_crBk = color;
    if (redraw && m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- Text ----------------------------------------------------------------------------------

CString CODComboBoxBase::GetText()
{
    // The field's own text: a password field answers no WM_GETTEXT.
    return CString(m_edit.GetText().c_str());
}

void CODComboBoxBase::SetEditText(const char* text)
{
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    m_bSettingText = TRUE;
    m_edit.SetText(text != nullptr ? text : "");
    m_bSettingText = FALSE;
}

void CODComboBoxBase::SetSelectionText(const char* text)
{
    SetEditText(text);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CODComboBoxBase::ShowChoice(const char* text)
{
    if (IsDropList())
        SetSelectionText(text);
    else
        SetEditText(text);
}

void CODComboBoxBase::ChoiceGone()
{
    if (IsDropList())
        SetSelectionText("");
}

void CODComboBoxBase::TakeSelection()
{
    const int row = ListCurSel();
    if (row < 0)
        return;
    CString text;
    GetLBText(row, text);
    SetEditText(text);
    if (IsDropList())
        Invalidate(TRUE);
}

BOOL CODComboBoxBase::IsPassword()
{
    return m_edit.GetSafeHwnd() != nullptr && m_edit.IsPassword();
}

// ---- Messages ------------------------------------------------------------------------------

BOOL CODComboBoxBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (LOWORD(wParam) == ID_BUTTON && (code == BN_CLICKED || code == BN_DOUBLECLICKED) &&
        HWND(lParam) == m_button.GetSafeHwnd()) {
        // The button's own click handling, which takes the focus, runs first: the drop-down,
        // opened after it, keeps the focus (losing it would close it at once). A second press
        // soon after one that closed the drop-down comes as a double click: it opens it too.
        const BOOL handled = CODNcMgrWnd::OnCommand(wParam, lParam);
        ToggleDropDown(FALSE);
        return handled;
    }
    if (OnListCommand(code, HWND(lParam))) {
    } else if (code == 7 && m_edit.GetSafeHwnd() != nullptr) {
        m_edit.Invalidate(TRUE);
    } else if (code == EN_CHANGE && HWND(lParam) == m_edit.GetSafeHwnd() && !m_bSettingText) {
        NotifyParent(CBN_EDITCHANGE);
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboBoxBase::PressReopens()
{
    if (IsDropList())
        return TRUE;
    POINT pt{};
    ::GetCursorPos(&pt);
    RECT button{};
    m_button.GetWindowRect(&button);
    return ::PtInRect(&button, pt);
}

BOOL CODComboBoxBase::ClosedByPress()
{
    const BOOL reopens = PressReopens();
    ToggleDropDown(TRUE);
    return reopens;
}

// A press on the combo while open, when its dialog is active already (otherwise the press
// closes it in OnMouseActivate, before it is posted).
BOOL CODComboBoxBase::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK) && m_bDropped &&
        ClosedByPress())
        return TRUE;
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

// The open drop-down is the active window: a press on the combo activates the dialog first, and
// the drop-down would lose the focus and close before the press came, which would then open it
// again. It closes here instead, and a press that would open it again is eaten, whatever the time
// since it opened.
int CODComboBoxBase::OnMouseActivate(CWnd* top, UINT hit, UINT message)
{
    if (!m_bDropped || message != WM_LBUTTONDOWN)
        return CODNcMgrWnd::OnMouseActivate(top, hit, message);
    return ClosedByPress() ? MA_ACTIVATEANDEAT : MA_ACTIVATE;
}

void CODComboBoxBase::OnSetFocus(CWnd* old)
{
    (void)old;
    NotifyParent(CBN_SETFOCUS);
    Default();
    if (::GetFocus() != m_button.GetSafeHwnd() && m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

void CODComboBoxBase::OnKillFocus(CWnd* newWnd)
{
    (void)newWnd;
    Default();
    NotifyParent(CBN_KILLFOCUS);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.Invalidate(TRUE);
}

// A press anywhere on a closed drop-list's face opens it, as the drop button does. It opens on
// the press itself: the release may land anywhere.
void CODComboBoxBase::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags, (void)point;
    if (!m_bDropped && IsDropList())
        ToggleDropDown(FALSE);
    Default();
}

void CODComboBoxBase::OnPaint()
{
    CPaintDC dc(this);
    RECT c{};
    GetClientRect(&c);
    if (HasBackground())
        DrawBackground(&dc, &c);
    else if (m_crBk != COLORREF(0xFFFFFFFF))
        dc.FillSolidRect(&c, m_crBk);
    dc.SetBkMode(TRANSPARENT);
    if (IsDropList()) {
        RECT r = c;
        r.left += 3;
        r.right -= m_nButtonWidth;
        DrawSelection(&dc, &r);
    }
}

LRESULT CODComboBoxBase::OnGetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return GetCurSel();
}

LRESULT CODComboBoxBase::OnSetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (int(wParam) < 0 || int(wParam) >= GetCount())
        return 0;
    return SetCurSel(int(wParam));
}

LRESULT CODComboBoxBase::OnGetTextMsg(WPARAM wParam, LPARAM lParam)
{
    char* out = reinterpret_cast<char*>(lParam);
    if (IsPassword() || out == nullptr || wParam == 0)
        return 0;
    const CString text = GetText();
    const size_t n = std::min(size_t(text.GetLength()), size_t(wParam) - 1);
    std::memcpy(out, static_cast<const char*>(text), n);
    out[n] = 0;
    return LRESULT(n);
}

LRESULT CODComboBoxBase::OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return IsPassword() ? 0 : LRESULT(GetText().GetLength());
}

LRESULT CODComboBoxBase::OnSetTextMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (IsPassword())
        return FALSE;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (m_edit.GetSafeHwnd() != nullptr)
        SetEditText(text != nullptr ? text : "");
    return TRUE;
}
