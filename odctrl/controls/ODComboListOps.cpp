// The combo list's items (kept by the popup's list control), its drop-down and its messages.
#include "odctrl/controls/ODComboList.h"

#include "host/afx/PaintDC.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kClick = -2049;
constexpr int kDoubleClick = -2050;
constexpr int kStateChanged = -2052;
constexpr int kKeyDown = -2059;
constexpr int kFocusLost = -2067;

// Sets the list's selection without its notices reaching the combo list.
class CQuietList {
public:
    explicit CQuietList(CODListCtrl* list) : m_list(list), m_mask(list->GetNotifyMask()) { list->SetNotifyMask(0); }
    ~CQuietList() { m_list->SetNotifyMask(m_mask); }
    CQuietList(const CQuietList&) = delete;
    CQuietList& operator=(const CQuietList&) = delete;

private:
    CODListCtrl* m_list;
    DWORD m_mask;
};

}  // namespace

CODListCtrl* CODComboList::ListCtrl()
{
    CODListCtrl* list = GetListWnd()->GetListCtrl();
    return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
}

void CODComboList::NotifyParent(UINT code)
{
    HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent != nullptr)
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Items ---------------------------------------------------------------------------------

int CODComboList::AddString(const char* text)
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->InsertItem(text != nullptr ? text : "") : -1;
}

int CODComboList::InsertString(int index, const char* text)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    item.iItem = std::clamp(index, 0, list->Model().GetItemCount());
    item.pszText = const_cast<char*>(text != nullptr ? text : "");
    const int pos = list->Model().InsertItem(&item);
    list->Refresh();
    return pos;
}

int CODComboList::DeleteString(int index)
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->DeleteItem(index) : -1;
}

int CODComboList::GetCount()
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->Model().GetItemCount() : 0;
}

void CODComboList::GetLBText(int index, CString& out)
{
    CODListCtrl* list = ListCtrl();
    if (list != nullptr && index >= 0 && index < list->Model().GetItemCount())
        out = list->Model().GetItemText(index, 0).c_str();
}

int CODComboList::GetLBText(int index, char* buffer)
{
    if (buffer == nullptr)
        return 0;
    CString text;
    GetLBText(index, text);
    std::strcpy(buffer, text);
    return int(text.GetLength());
}

int CODComboList::GetCurSel()
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    const int pos = list->Model().GetFirstSelected();
    return pos >= 0 ? pos : -1;
}

int CODComboList::SetCurSel(int index)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr || index < 0 || index >= list->Model().GetItemCount())
        return -1;
    {
        CQuietList quiet(list);
        list->SelectRange(index, index, TRUE, FALSE);
        list->SetFocusCell(index, -1);
    }
    const std::string text = list->Model().GetItemText(index, 0);
    if (text.empty())
        return index;
    if (IsDropList())
        SetSelectionText(text.c_str());
    else
        SetEditText(text.c_str());
    NotifyParent(CBN_SELCHANGE);
    return index;
}

int CODComboList::SetItemData(int index, DWORD data)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    return list->Model().SetItemData(index, data) ? 0 : -1;
}

DWORD CODComboList::GetItemData(int index)
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->Model().GetItemData(index) : 0;
}

int CODComboList::SetItemHeight(int index, UINT height)
{
    if (index < 0) {
        if (int(height) != m_nFieldHeight) {
            m_nFieldHeight = int(height);
            RecalcLayout();
        }
        return 0;
    }
    return ListCtrl() != nullptr ? 0 : -1;
}

int CODComboList::GetItemHeight(int index)
{
    (void)index;
    return 0;
}

int CODComboList::FindStringExact(int startAfter, const char* text)
{
    (void)startAfter, (void)text;
    return -1;
}

int CODComboList::SelectString(int startAfter, const char* text)
{
    (void)startAfter, (void)text;
    return -1;
}

int CODComboList::GetTopIndex()
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->GetTopPosition() : -1;
}

int CODComboList::SetTopIndex(int index)
{
    (void)index;
    return ListCtrl() != nullptr ? 0 : -1;
}

// ---- Drop-down -----------------------------------------------------------------------------

int CODComboList::SetDroppedWidth(int width)
{
    m_nDroppedWidth = width;
    if (m_bDropped)
        DropDown();
    return 0;
}

int CODComboList::SetDroppedHeight(int height)
{
    m_nDroppedHeight = height;
    if (m_bDropped)
        DropDown();
    return 0;
}

void CODComboList::CalcDropRect(RECT* out)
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

void CODComboList::DropDown()
{
    RECT r{0, 0, 200, 200};
    CalcDropRect(&r);
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return;
    m_list.SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    if (CWnd* top = GetTopLevelParent(); top != nullptr && top != this) {
        top->SendMessage(WM_NCACTIVATE, TRUE, 0);
        top->SendMessage(WM_SETREDRAW, TRUE, 0);
    }
    SetDroppedState(TRUE, FALSE);
    list->SetFocus();
}

void CODComboList::SetDroppedState(BOOL dropped, BOOL cancel)
{
    if (dropped == m_bDropped)
        return;
    m_bDropped = dropped;
    if (dropped)
        return;
    NotifyParent(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    NotifyParent(CBN_CLOSEUP);
}

void CODComboList::ToggleDropDown(BOOL cancel)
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

void CODComboList::SetButtonWidth(int width)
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

void CODComboList::SetBkColor(COLORREF color, BOOL redraw)
{
    if (color == m_crBk)
        return;
    m_crBk = color;
    if (redraw && m_hWnd != nullptr)
        Invalidate(TRUE);
}

CString CODComboList::GetText()
{
    CString text;
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.GetWindowText(text);
    return text;
}

void CODComboList::SetEditText(const char* text)
{
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    m_bSettingText = TRUE;
    m_edit.SetWindowText(text != nullptr ? text : "");
    m_bSettingText = FALSE;
}

void CODComboList::SetSelectionText(const char* text)
{
    SetEditText(text);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- The list's notices --------------------------------------------------------------------

void CODComboList::TakeSelection()
{
    const int row = GetCurSel();
    if (row < 0)
        return;
    CString text;
    GetLBText(row, text);
    SetEditText(text);
    if (IsDropList())
        Invalidate(TRUE);
}

void CODComboList::CloseChosen()
{
    TakeSelection();
    SetDroppedState(FALSE, FALSE);
    m_list.ShowWindow(SW_HIDE);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

BOOL CODComboList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const BOOL handled = CODNcMgrWnd::OnNotify(wParam, lParam, result);
    auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
    CODListCtrl* list = ListCtrl();
    if (n == nullptr || list == nullptr || n->hdr.hwndFrom != list->GetSafeHwnd()) {
        if (HWND parent = ::GetParent(m_hWnd))
            *result = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    const int code = int(n->hdr.code);
    if (code == kFocusLost) {
        BOOL isBar = FALSE;
        HWND to = reinterpret_cast<HWND>(intptr_t(n->nParam));
        CSBContainerWnd* box = m_list.GetContainer();
        for (int bar = SB_HORZ; box != nullptr && bar <= SB_VERT; ++bar)
            isBar = isBar || (box->GetScrollBarWnd(bar) != nullptr && box->GetScrollBarWnd(bar)->GetSafeHwnd() == to);
        if (isBar) {
            list->SetFocus();
        } else {
            m_list.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
            if (to == nullptr && m_edit.GetSafeHwnd() != nullptr)
                m_edit.SetFocus();
        }
    } else if (code == kClick || code == kDoubleClick || (code == kKeyDown && n->nParam == VK_RETURN)) {
        // The row's own change was reported as it happened (-2052); choosing it closes the
        // drop-down and reports the choice once more.
        CloseChosen();
        NotifyParent(CBN_SELCHANGE);
    } else if (code == kStateChanged && (n->state & ODLCIS_SELECTED)) {
        TakeSelection();
        NotifyParent(CBN_SELCHANGE);
    }
    return handled || code == kFocusLost || code == kClick || code == kDoubleClick || code == kStateChanged ||
           code == kKeyDown;
}

// ---- Messages ------------------------------------------------------------------------------

BOOL CODComboList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    CODListCtrl* list = ListCtrl();
    if (LOWORD(wParam) == ID_BUTTON && code == BN_CLICKED && HWND(lParam) == m_button.GetSafeHwnd()) {
        ToggleDropDown(FALSE);
    } else if (code == CODComboLC::CMD_RETURN && list != nullptr && HWND(lParam) == list->GetSafeHwnd()) {
        // Enter in the drop-down: the selected row is the choice.
        TakeSelection();
    } else if (code == 7 && m_edit.GetSafeHwnd() != nullptr) {
        m_edit.Invalidate(TRUE);
    } else if (code == EN_CHANGE && HWND(lParam) == m_edit.GetSafeHwnd() && !m_bSettingText) {
        NotifyParent(CBN_EDITCHANGE);
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboList::PreTranslateMessage(MSG* msg)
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

void CODComboList::OnSetFocus(CWnd* old)
{
    (void)old;
    NotifyParent(CBN_SETFOCUS);
    Default();
    if (::GetFocus() != m_button.GetSafeHwnd() && m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

void CODComboList::OnKillFocus(CWnd* newWnd)
{
    (void)newWnd;
    Default();
    NotifyParent(CBN_KILLFOCUS);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.Invalidate(TRUE);
}

void CODComboList::OnLButtonDown(UINT flags, CPoint point)
{
    (void)point;
    if (!m_bDropped && IsDropList() && m_button.GetSafeHwnd() != nullptr)
        m_button.SendMessage(WM_LBUTTONDOWN, flags, 0);
    Default();
}

void CODComboList::OnPaint()
{
    CPaintDC dc(this);
    RECT c{};
    GetClientRect(&c);
    if (m_crBk != COLORREF(0xFFFFFFFF))
        dc.FillSolidRect(&c, m_crBk);
    dc.SetBkMode(TRANSPARENT);
    if (IsDropList())
        DrawSelection(&dc, &c);
}

void CODComboList::DrawSelection(CDC* dc, const RECT* rect)
{
    (void)dc, (void)rect;
}

LRESULT CODComboList::OnGetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return GetCurSel();
}

LRESULT CODComboList::OnSetCurSelMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (int(wParam) < 0 || int(wParam) >= GetCount())
        return 0;
    return SetCurSel(int(wParam));
}

BOOL CODComboList::IsPassword()
{
    return m_edit.GetSafeHwnd() != nullptr && (m_edit.GetStyle() & ES_PASSWORD) != 0;
}

LRESULT CODComboList::OnGetTextMsg(WPARAM wParam, LPARAM lParam)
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

LRESULT CODComboList::OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    return IsPassword() ? 0 : LRESULT(GetText().GetLength());
}

LRESULT CODComboList::OnSetTextMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (IsPassword())
        return FALSE;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (m_edit.GetSafeHwnd() != nullptr)
        SetEditText(text != nullptr ? text : "");
    return TRUE;
}
