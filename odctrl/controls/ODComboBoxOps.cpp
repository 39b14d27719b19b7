// The combo box's items (kept by the popup's list box), its drop-down and its messages.

#include "odctrl/controls/ODComboBox.h"

#include "host/afx/PaintDC.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/SBContainerWnd.h"

#include <algorithm>
#include <cstring>

CODListBox* CODComboBox::ListBox()
{
    CODListBox* list = GetListWnd()->GetListBox();
    return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
}

void CODComboBox::NotifyParent(UINT code)
{
    HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent != nullptr)
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Items ---------------------------------------------------------------------------------

int CODComboBox::AddString(const char* text)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->AddString(text, 0) : -1;
}

int CODComboBox::InsertString(int index, const char* text)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->InsertString(index, text) : -1;
}

int CODComboBox::InsertItem(int index, const ODLISTITEM* item)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->InsertItem(index, item) : -1;
}

int CODComboBox::DeleteString(int index)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->DeleteString(index) : -1;
}

void CODComboBox::ResetContent()
{
    if (CODListBox* list = ListBox()) {
        list->ResetContent();
        list->ScrollToDevicePosition(0, 0);
    }
}

int CODComboBox::GetCount()
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetCount() : 0;
}

void CODComboBox::GetLBText(int index, CString& out)
{
    if (CODListBox* list = ListBox())
        list->GetText(index, out);
}

int CODComboBox::GetLBText(int index, char* buffer)
{
    if (buffer == nullptr)
        return 0;
    CString text;
    GetLBText(index, text);
    std::strcpy(buffer, text);
    return int(text.GetLength());
}

BOOL CODComboBox::GetItem(int index, ODLISTITEM* out)
{
    CODListBox* list = ListBox();
    return list != nullptr && list->GetItem(index, out);
}

int CODComboBox::FindStringExact(int startAfter, const char* text)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->FindStringExact(startAfter, text) : -1;
}

int CODComboBox::SelectString(int startAfter, const char* text)
{
    CODListBox* list = ListBox();
    const int row = list != nullptr ? list->FindStringExact(startAfter, text) : -1;
    if (row < 0)
        return -1;
    list->SetNotify(FALSE);
    list->SetCurSel(row);
    list->SetNotify(TRUE);
    SetSelectionText(text);
    NotifyParent(CBN_SELCHANGE);
    return row;
}

int CODComboBox::GetCurSel()
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetCurSel() : -1;
}

int CODComboBox::SetCurSel(int index)
{
    CODListBox* list = ListBox();
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return -1;
    list->SetNotify(FALSE);
    list->SetCurSel(index);
    list->SetNotify(TRUE);
    CString text;
    list->GetText(index, text);
    if (text.GetLength() > 0) {
        if (IsDropList())
            SetSelectionText(text);
        else
            SetEditText(text);
    }
    NotifyParent(CBN_SELCHANGE);
    return index;
}

int CODComboBox::SetItemData(int index, DWORD data)
{
    CODListBox* list = ListBox();
    return list != nullptr ? (list->SetItemData(index, data) == 0 ? 0 : -1) : -1;
}

DWORD CODComboBox::GetItemData(int index)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetItemData(index) : 0;
}

int CODComboBox::SetItemHeight(int index, UINT height)
{
    if (index < 0) {
        if (int(height) != m_nFieldHeight) {
            m_nFieldHeight = int(height);
            RecalcLayout();
        }
        return 0;
    }
    CODListBox* list = ListBox();
    return list != nullptr ? list->SetItemHeight(index, int(height)) : -1;
}

int CODComboBox::GetItemHeight(int index)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetItemHeight(index) : 0;
}

int CODComboBox::GetTopIndex()
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetTopIndex() : -1;
}

int CODComboBox::SetTopIndex(int index)
{
    CODListBox* list = ListBox();
    if (list == nullptr)
        return -1;
    list->SetTopIndex(index);
    return 0;
}

// ---- Drop-down -----------------------------------------------------------------------------

int CODComboBox::SetDroppedWidth(int width)
{
    m_nDroppedWidth = width;
    if (m_bDropped)
        DropDown();
    return 0;
}

int CODComboBox::SetDroppedHeight(int height)
{
    m_nDroppedHeight = height;
    if (m_bDropped)
        DropDown();
    return 0;
}

void CODComboBox::CalcDropRect(RECT* out)
{
    if (out == nullptr || m_hWnd == nullptr)
        return;
    RECT w{};
    GetWindowRect(&w);
    int top = w.bottom;
    if (top + m_nDroppedHeight > ::GetSystemMetrics(SM_CYSCREEN))
        top = w.top - m_nDroppedHeight;
    int left = w.left;
    if (left + m_nDroppedWidth > ::GetSystemMetrics(SM_CXSCREEN))
        left = w.right - m_nDroppedWidth;
    *out = RECT{left, top, left + m_nDroppedWidth, top + m_nDroppedHeight};
}

void CODComboBox::GetDroppedControlRect(RECT* out)
{
    CalcDropRect(out);
}

void CODComboBox::FitDropHeight()
{
    CODListBox* list = ListBox();
    if (list == nullptr || list->GetCount() == 0)
        return;
    RECT first{}, last{};
    list->GetItemRect(0, &first, TRUE);
    list->GetItemRect(list->GetCount() - 1, &last, TRUE);
    m_nDroppedHeight = std::min(m_nDroppedHeight, int(last.bottom - first.top + 2));
}

void CODComboBox::DropDown()
{
    RECT r{0, 0, 200, 200};
    CalcDropRect(&r);
    if (ListBox() == nullptr)
        return;
    const int sel = GetCurSel();
    if (sel >= 0)
        SetTopIndex(sel);
    m_list.SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    m_list.SetFocus();
    if (CWnd* top = GetTopLevelParent(); top != nullptr && top != this) {
        top->SendMessage(WM_NCACTIVATE, TRUE, 0);
        top->SendMessage(WM_SETREDRAW, TRUE, 0);
    }
    SetDroppedState(TRUE, FALSE);
}

void CODComboBox::SetDroppedState(BOOL dropped, BOOL cancel)
{
    if (dropped == m_bDropped)
        return;
    m_bDropped = dropped;
    if (dropped)
        return;
    NotifyParent(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    NotifyParent(CBN_CLOSEUP);
}

void CODComboBox::ToggleDropDown(BOOL cancel)
{
    if (m_list.GetSafeHwnd() != nullptr && m_list.IsWindowVisible()) {
        m_list.ShowWindow(SW_HIDE);
        SetDroppedState(FALSE, cancel);
    } else {
        DropDown();
        NotifyParent(CBN_DROPDOWN);
    }
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.Invalidate(TRUE);
}

void CODComboBox::SetButtonWidth(int width)
{
    m_nButtonWidth = width;
    if (m_button.GetSafeHwnd() == nullptr)
        return;
    RECT c{};
    GetClientRect(&c);
    m_button.MoveWindow(c.right - width, c.top, width, c.bottom - c.top, TRUE);
    if (CSBContainerWnd* box = m_list.GetContainer())
        box->SetScrollBarSizes(width, width);
    if (m_edit.GetSafeHwnd() != nullptr) {
        RECT r{};
        m_edit.GetWindowRect(&r);
        ScreenToClient(&r);
        r.right = c.right - width;
        m_edit.MoveWindow(&r, TRUE);
    }
}

void CODComboBox::SetBkColor(COLORREF color, BOOL redraw)
{
    if (color == m_crBk)
        return;
    m_crBk = color;
    if (redraw && m_hWnd != nullptr)
        Invalidate(TRUE);
}

CString CODComboBox::GetText()
{
    // The field's own text: a password field answers no WM_GETTEXT.
    return CString(m_edit.GetText().c_str());
}

void CODComboBox::SetEditText(const char* text)
{
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    m_bSettingText = TRUE;
    m_edit.SetText(text != nullptr ? text : "");
    m_bSettingText = FALSE;
}

void CODComboBox::SetSelectionText(const char* text)
{
    if (m_edit.GetSafeHwnd() != nullptr)
        SetEditText(text != nullptr ? text : "");
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- Messages ------------------------------------------------------------------------------

BOOL CODComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    CODListBox* list = ListBox();
    if (LOWORD(wParam) == ID_BUTTON && code == BN_CLICKED && HWND(lParam) == m_button.GetSafeHwnd()) {
        ToggleDropDown(FALSE);
    } else if (code == LBN_SELCHANGE && list != nullptr && HWND(lParam) == list->GetSafeHwnd()) {
        const int row = list->GetCurSel();
        if (row >= 0) {
            CString text;
            list->GetText(row, text);
            SetEditText(text);
            if (IsDropList())
                Invalidate(TRUE);
        }
        NotifyParent(CBN_SELCHANGE);
    } else if (code == 7 && m_edit.GetSafeHwnd() != nullptr) {
        m_edit.Invalidate(TRUE);
    } else if (code == EN_CHANGE && HWND(lParam) == m_edit.GetSafeHwnd() && !m_bSettingText) {
        NotifyParent(CBN_EDITCHANGE);
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboBox::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_LBUTTONDOWN && m_bDropped) {
        ToggleDropDown(TRUE);
        POINT pt{};
        ::GetCursorPos(&pt);
        RECT button{};
        m_button.GetWindowRect(&button);
        if (::PtInRect(&button, pt))
            return TRUE;
    }
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

void CODComboBox::OnSetFocus(CWnd* old)
{
    (void)old;
    NotifyParent(CBN_SETFOCUS);
    Default();
    if (::GetFocus() != m_button.GetSafeHwnd() && m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

void CODComboBox::OnKillFocus(CWnd* newWnd)
{
    (void)newWnd;
    Default();
    NotifyParent(CBN_KILLFOCUS);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.Invalidate(TRUE);
}

void CODComboBox::OnLButtonDown(UINT flags, CPoint point)
{
    (void)point;
    if (!m_bDropped && IsDropList() && m_button.GetSafeHwnd() != nullptr)
        m_button.SendMessage(WM_LBUTTONDOWN, flags, 0);
    Default();
}

void CODComboBox::OnPaint()
{
    CPaintDC dc(this);
    RECT c{};
    GetClientRect(&c);
    if (m_crBk != COLORREF(0xFFFFFFFF))
        dc.FillSolidRect(&c, m_crBk);
    dc.SetBkMode(TRANSPARENT);
    if (IsDropList()) {
        RECT r = c;
        r.left += 3;
        r.right -= m_nButtonWidth;
        DrawSelection(&dc, &r);
    }
}

void CODComboBox::DrawSelection(CDC* dc, const RECT* rect)
{
    CODListBox* list = ListBox();
    const int row = GetCurSel();
    ODLISTITEM item{};
    if (dc == nullptr || rect == nullptr || list == nullptr || row < 0 || !list->GetItem(row, &item))
        return;
    RECT r = *rect;
    list->DrawItemImage(dc, row, &r, 0);
    if (!(item.mask & OD_LIF_TEXT) || item.text == nullptr)
        return;
    LOGFONT lf{};
    list->GetLogFont(&lf);
    HFONT font = ::CreateFontIndirect(&lf);
    if (font == nullptr)
        return;
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), font);
    dc->SetTextColor(list->GetColor(CODListBox::CLR_NORMALTEXT));
    dc->DrawText(item.text, int(std::strlen(item.text)), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc->GetSafeHdc(), old);
    ::DeleteObject(font);
}

LRESULT CODComboBox::OnGetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return GetCurSel();
}

LRESULT CODComboBox::OnSetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (int(wParam) < 0 || int(wParam) >= GetCount())
        return 0;
    return SetCurSel(int(wParam));
}

BOOL CODComboBox::IsPassword()
{
    return m_edit.GetSafeHwnd() != nullptr && m_edit.IsPassword();
}

LRESULT CODComboBox::OnGetTextMsg(WPARAM wParam, LPARAM lParam)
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

LRESULT CODComboBox::OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return IsPassword() ? 0 : LRESULT(GetText().GetLength());
}

LRESULT CODComboBox::OnSetTextMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (IsPassword())
        return FALSE;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (m_edit.GetSafeHwnd() != nullptr)
        SetEditText(text != nullptr ? text : "");
    return TRUE;
}
