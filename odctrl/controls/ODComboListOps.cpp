// The combo list's items (kept by the popup's list control), its drop-down and its messages.
#include "odctrl/controls/ODComboList.h"

#include "odctrl/controls/ODListCellStr.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kClick = -2049;
constexpr int kDoubleClick = -2050;
constexpr int kStateChanged = -2052;
constexpr int kKeyDown = -2059;
constexpr int kFocusLost = -2067;
// The list's colour-table index of the rows' text.
constexpr int kTextColor = 4;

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

// ---- Items ---------------------------------------------------------------------------------

// A list row keeps at most ODLC_MAX_CELL_TEXT bytes of a cell, cut between characters: an item
// the row would cut is refused whole rather than kept cut, so that what the caller reads back is
// what it gave. The row's own measure decides, so a text ending in a lone lead byte counts too.
BOOL CODComboList::TextFits(const char* text, const char* method)
{
    if (text == nullptr)
        return TRUE;
    const size_t length = std::strlen(text);
    const int kept = ODLCBoundedLength(text, ODLC_MAX_CELL_TEXT);
    if (size_t(kept) == length)
        return TRUE;
    TheLog().Printf("【CODComboList::%s】an item of %lu bytes is refused: a row would keep %d of them", method,
                    static_cast<unsigned long>(length), kept);
    return FALSE;
}

int CODComboList::AddReplacedItem(const char* text)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    const std::string whole = text != nullptr ? text : "";
    const int kept = ODLCBoundedLength(whole.c_str(), ODLC_MAX_CELL_TEXT);
    if (size_t(kept) != whole.size())
        TheLog().Printf("【CODComboList::CreateFromItem】an item of %lu bytes is kept cut to %d",
                        static_cast<unsigned long>(whole.size()), kept);
    return list->InsertItem(whole.substr(0, size_t(kept)).c_str());
}

int CODComboList::AddString(const char* text)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr || !TextFits(text, "AddString"))
        return -1;
    return list->InsertItem(text != nullptr ? text : "");
}

int CODComboList::InsertString(int index, const char* text)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr || !TextFits(text, "InsertString"))
        return -1;
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    item.iItem = std::clamp(index, 0, list->Model().GetItemCount());
    item.pszText = const_cast<char*>(text != nullptr ? text : "");
    // The new row's index among the rows is its position, sorted or not.
    const int pos = list->Model().InsertItem(&item);
    list->Refresh();
    if (pos >= 0)
        ChoiceRowsMoved(pos, 1);
    return pos;
}

int CODComboList::DeleteString(int index)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    const int chosen = GetCurSel();
    const int key = RowKeyOf(index);
    const int result = list->DeleteItem(index);
    if (result == 1)
        ChoiceRowsMoved(key, -1);
    // A row above or below the choice moves it or leaves it: the face stays as it is.
    if (result == 1 && index == chosen)
        ChoiceGone();
    return result;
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

int CODComboList::RowKeyOf(int index)
{
    CODListCtrl* list = ListCtrl();
    const int row = list != nullptr && index >= 0 ? list->Model().PositionToRow(index) : -1;
    return row >= 0 ? row : -1;
}

int CODComboList::IndexOfRowKey(int key)
{
    CODListCtrl* list = ListCtrl();
    const int pos = list != nullptr && key >= 0 ? list->Model().RowToPosition(key) : -1;
    return pos >= 0 ? pos : -1;
}

int CODComboList::ListCurSel()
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
    if (text.empty()) {
        TakeChoiceFromList();  // no notice, but the program's choice all the same
        return index;
    }
    ShowChoice(text.c_str());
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
    if (index < 0)
        return SetFieldHeight(height);
    return ListCtrl() != nullptr ? 0 : -1;
}

// Every row of the one column has the list's row height.
int CODComboList::GetItemHeight(int index)
{
    (void)index;
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->GetRowHeight() : 0;
}

// The first row after startAfter (-1: from the first; no wrap-around) whose text equals text,
// case included.
int CODComboList::FindStringExact(int startAfter, const char* text)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr || text == nullptr)
        return -1;
    const int count = list->Model().GetItemCount();
    if (startAfter >= count - 1)
        return -1;
    for (int pos = std::max(startAfter, -1) + 1; pos < count; ++pos)
        if (list->Model().GetItemText(pos, 0) == text)
            return pos;
    return -1;
}

// Found as FindStringExact finds it, the row is selected and its text shown, CBN_SELCHANGE sent.
int CODComboList::SelectString(int startAfter, const char* text)
{
    const int pos = FindStringExact(startAfter, text);
    if (pos < 0)
        return -1;
    CODListCtrl* list = ListCtrl();
    {
        CQuietList quiet(list);
        list->SelectRange(pos, pos, TRUE, FALSE);
        list->SetFocusCell(pos, -1);
    }
    ShowChoice(text);
    NotifyParent(CBN_SELCHANGE);
    return pos;
}

void CODComboList::ResetContent()
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return;
    const BOOL hadChoice = GetCurSel() >= 0;
    {
        CQuietList quiet(list);
        list->Model().DeleteAllItems();
    }
    ChoiceRowsMoved(-1, 0);
    list->Refresh();
    list->ScrollTo(SB_VERT, 0);
    if (hadChoice)
        ChoiceGone();
}

int CODComboList::GetTopIndex()
{
    CODListCtrl* list = ListCtrl();
    return list != nullptr ? list->GetTopPosition() : -1;
}

int CODComboList::SetTopIndex(int index)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return -1;
    list->ScrollTo(SB_VERT, index);
    return 0;
}

// ---- Drop-down -----------------------------------------------------------------------------

BOOL CODComboList::BeforeDropDown()
{
    return ListCtrl() != nullptr;
}

void CODComboList::FocusDropDown(BOOL dropped)
{
    // Once open, the list control itself takes the keys. Its bars are laid out by now: the
    // column is fitted to what they leave.
    if (dropped) {
        FitColumn();
        ListCtrl()->SetFocus();
    }
}

void CODComboList::SelectQuietly(int row)
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return;
    CQuietList quiet(list);
    if (row < 0) {
        list->ClearSelection();
        return;
    }
    list->SelectRange(row, row, TRUE, FALSE);
    list->SetFocusCell(row, -1);
}

// ---- The list's notices --------------------------------------------------------------------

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
    CODNcMgrWnd::OnNotify(wParam, lParam, result);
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
    } else if ((code == kClick || code == kDoubleClick) && n->row < 0) {
        // A click below the rows chooses nothing: the list's selection, cleared by it, goes back
        // to the choice and the drop-down stays open, as the combo box's does.
        GiveBackChoice();
    } else if (code == kClick || code == kDoubleClick || (code == kKeyDown && n->nParam == VK_RETURN)) {
        // The row's own change was reported as it happened (-2052); choosing it closes the
        // drop-down and reports the choice once more.
        CloseChosen();
        NotifyParent(CBN_SELCHANGE);
    } else if (code == kStateChanged) {
        if (n->state & ODLCIS_SELECTED) {
            TakeSelection();
            NotifyParent(CBN_SELCHANGE);
        }
    } else if (code != kKeyDown) {
        // The list's other notices (a row's state about to change, a right press, ...) are the
        // parent's to answer, as if the list were its own.
        if (HWND parent = ::GetParent(m_hWnd))
            *result = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
    }
    return TRUE;
}

// ---- Messages ------------------------------------------------------------------------------

BOOL CODComboList::OnListCommand(UINT code, HWND from)
{
    CODListCtrl* list = ListCtrl();
    if (code != CODComboLC::CMD_RETURN || list == nullptr || from != list->GetSafeHwnd())
        return FALSE;
    // Enter in the drop-down chooses as a click does: the choice, the closing, the choice again.
    // The drop-down's own closing after this finds the combo closed already.
    TakeSelection();
    NotifyParent(CBN_SELCHANGE);
    CloseChosen();
    NotifyParent(CBN_SELCHANGE);
    return TRUE;
}

// The chosen row's text in the list's font and text colour, as the combo box draws its face.
void CODComboList::DrawSelection(CDC* dc, const RECT* rect)
{
    CODListCtrl* list = ListCtrl();
    const int row = GetCurSel();
    if (dc == nullptr || rect == nullptr || list == nullptr || row < 0)
        return;
    const std::string text = list->Model().GetItemText(row, 0);
    if (text.empty())
        return;
    LOGFONT lf{};
    list->GetLogFont(&lf);
    HFONT font = ::CreateFontIndirect(&lf);
    if (font == nullptr)
        return;
    RECT r = *rect;
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), font);
    dc->SetTextColor(list->GetColor(kTextColor));
    dc->DrawText(text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc->GetSafeHdc(), old);
    ::DeleteObject(font);
}
