// The combo box's items (kept by the popup's list box), its drop-down and its messages.

#include "odctrl/controls/ODComboBox.h"

#include "host/afx/PaintDC.h"
#include "odctrl/controls/ODListBox.h"

#include <algorithm>
#include <cstring>

// Gives the popup's list only while its window exists, and null otherwise. The methods below go
// through it, so a call made before the popup's window is created returns the method's failure or
// empty value.
CODListBox* CODComboBox::ListBox()
{
    CODListBox* list = GetListWnd()->GetListBox();
    return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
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
    if (list == nullptr)
        return -1;
    // Worked out while GetCount is still the count before the insert: in a list of 4 rows, index 9
    // gives 4, the end. ChoiceRowsMoved then shifts an open drop-down's choice: with the choice at
    // 3, a row put in at 3 or lower makes it 4, one at 4 leaves it.
    const int at = std::clamp(index, 0, list->GetCount());
    const int result = list->InsertString(index, text);
    if (result >= 0)
        ChoiceRowsMoved(at, 1);
    return result;
}

int CODComboBox::InsertItem(int index, const ODLISTITEM* item)
{
    CODListBox* list = ListBox();
    if (list == nullptr)
        return -1;
    const int at = std::clamp(index, 0, list->GetCount());
    const int result = list->InsertItem(index, item);
    // A failed insert moved no rows, so the choice keeps its key.
    if (result >= 0)
        ChoiceRowsMoved(at, 1);
    return result;
}

int CODComboBox::DeleteString(int index)
{
    CODListBox* list = ListBox();
    if (list == nullptr)
        return -1;
    // While open, the row under the pointer is selected in the list: the choice is the kept one.
    const int chosen = GetCurSel();
    // The chosen row has to be read before this: ChoiceRowsMoved forgets the choice when its own
    // row goes, and a closed combo asks the list, which has changed by then. Open with choice 4,
    // deleting row 2 makes it 3; deleting row 4 makes it -1 and empties a drop-list's face.
    const int left = list->DeleteString(index);
    if (left != LB_ERR)
        ChoiceRowsMoved(index, -1);
    // A row above or below the choice moves it or leaves it: the face stays as it is.
    if (left != LB_ERR && index == chosen)
        ChoiceGone();
    return left;
}

void CODComboBox::ResetContent()
{
    if (CODListBox* list = ListBox()) {
        // Asked before the rows go, as there is no choice to find afterwards. The key -1 passed
        // below drops the choice of an open drop-down whatever its row.
        const BOOL hadChoice = GetCurSel() >= 0;
        list->ResetContent();
        ChoiceRowsMoved(-1, 0);
        list->ScrollToDevicePosition(0, 0);
        if (hadChoice)
            ChoiceGone();
    }
}

int CODComboBox::GetCount()
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetCount() : 0;
}

// Without a list the string is left as it was, so callers pass an empty one.
void CODComboBox::GetLBText(int index, CString& out)
{
    if (CODListBox* list = ListBox())
        list->GetText(index, out);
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
    // Notices are off while the row is set: the popup answers the list's LBN_SELCHANGE by closing,
    // and the parent would hear of the change twice. The one CBN_SELCHANGE is sent below, after
    // the text is set, so a parent that reads the text in its handler gets the new one.
    list->SetNotify(FALSE);
    list->SetCurSel(row);
    list->SetNotify(TRUE);
    SetSelectionText(text);
    NotifyParent(CBN_SELCHANGE);
    return row;
}

int CODComboBox::ListCurSel()
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetCurSel() : -1;
}

int CODComboBox::SetCurSel(int index)
{
    CODListBox* list = ListBox();
    // A negative index is refused and the selection stays, so this cannot clear it; SelectQuietly
    // with -1 does.
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return -1;
    list->SetNotify(FALSE);
    list->SetCurSel(index);
    list->SetNotify(TRUE);
    CString text;
    list->GetText(index, text);
    if (text.GetLength() > 0)
        ShowChoice(text);
    // Sent after the list has its new row, because NotifyParent reads the choice from the list.
    NotifyParent(CBN_SELCHANGE);
    return index;
}

int CODComboBox::SetItemData(int index, DWORD data)
{
    CODListBox* list = ListBox();
    return list != nullptr ? (list->SetItemData(index, data) == 0 ? 0 : -1) : -1;
}

// A result of 0 can be the item's own data or the lack of a list.
DWORD CODComboBox::GetItemData(int index)
{
    CODListBox* list = ListBox();
    return list != nullptr ? list->GetItemData(index) : 0;
}

int CODComboBox::SetItemHeight(int index, UINT height)
{
    // Answered before the list is looked up, so the field height can be set without a popup.
    if (index < 0)
        return SetFieldHeight(height);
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

CMemImageList* CODComboBox::SetImageList(const CMemImageList* images, DWORD flags)
{
    (void)flags;
    CODListBox* list = ListBox();
    if (list == nullptr)
        return nullptr;
    CMemImageList* before = list->GetImageList();
    list->SetImageList(images);
    // A drop-list's face shows the chosen row's image, so it is painted again with the new images.
    if (IsDropList() && m_hWnd != nullptr)
        Invalidate(TRUE);
    return before;
}

// ---- Drop-down -----------------------------------------------------------------------------

void CODComboBox::FitDropHeight()
{
    CODListBox* list = ListBox();
    if (list == nullptr || list->GetCount() == 0)
        return;
    RECT first{}, last{};
    list->GetItemRect(0, &first, TRUE);
    list->GetItemRect(list->GetCount() - 1, &last, TRUE);
    // The height only shrinks. With rows 16 high and 200 set, 5 rows give 80 + 2 = 82, while 20
    // rows give 322 and 200 stays. The result replaces the set height, so rows added later do not
    // raise it again; SetDroppedHeight does.
    m_nDroppedHeight = std::min(m_nDroppedHeight, int(last.bottom - first.top + 2));
}

BOOL CODComboBox::BeforeDropDown()
{
    return ListBox() != nullptr;
}

void CODComboBox::FocusDropDown(BOOL dropped)
{
    // The popup, activated as it shows, takes the focus.
    if (!dropped)
        m_list.SetFocus();
}

void CODComboBox::SelectQuietly(int row)
{
    CODListBox* list = ListBox();
    if (list == nullptr)
        return;
    list->SetNotify(FALSE);
    list->SetCurSel(row);  // -1: none selected, none highlighted
    list->SetNotify(TRUE);
}

// Takes only the list's own LBN_SELCHANGE, which the popup passes on for a click and sends itself
// for Enter. The text goes into the field before the parent is told.
BOOL CODComboBox::OnListCommand(UINT code, HWND from)
{
    CODListBox* list = ListBox();
    if (code != LBN_SELCHANGE || list == nullptr || from != list->GetSafeHwnd())
        return FALSE;
    TakeSelection();
    NotifyParent(CBN_SELCHANGE);
    return TRUE;
}

void CODComboBox::DrawSelection(CDC* dc, const RECT* rect)
{
    CODListBox* list = ListBox();
    // GetCurSel rather than ListCurSel: while the drop-down is open the face keeps showing the
    // choice, not the row under the pointer.
    const int row = GetCurSel();
    ODLISTITEM item{};
    if (dc == nullptr || rect == nullptr || list == nullptr || row < 0 || !list->GetItem(row, &item))
        return;
    // A copy, since the image is drawn with its address before the text is laid out in it.
    RECT r = *rect;
    list->DrawItemImage(dc, row, &r, 0);
    if (!(item.mask & OD_LIF_TEXT) || item.text == nullptr)
        return;
    LOGFONT lf{};
    list->GetLogFont(&lf);
    HFONT font = ::CreateFontIndirect(&lf);
    if (font == nullptr)
        return;
    // The old font is selected again before the new one is deleted: GDI does not free a font
    // properly while a DC holds it.
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), font);
    dc->SetTextColor(list->GetColor(CODListBox::CLR_NORMALTEXT));
    dc->DrawText(item.text, int(std::strlen(item.text)), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc->GetSafeHdc(), old);
    ::DeleteObject(font);
}
