#pragma once
// The library's combo box whose drop-down is a one-column list control (CODComboLC) instead of a
// list box. Same children, layout, placement and CBN_ notices as CODComboBox, the same skin
// section "ODComboBox" (its own copy of the values). The items live in the popup's list control;
// the row is picked from the list's notices: a row becoming selected fills the edit field and
// sends CBN_SELCHANGE; a click, a double click or Enter also closes the drop-down.
//
//     CODComboList m_seats;
//     m_seats.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rect, this, IDC_SEAT);
//     m_seats.AddString("east");
//
// UI thread only.

#include "odctrl/controls/ODComboBoxBase.h"
#include "odctrl/controls/ODComboLC.h"

#include <string>

class CODListCtrl;

class CODComboList : public CODComboBoxBase {
    DECLARE_DYNAMIC(CODComboList)

public:
    CODComboList();
    ~CODComboList() override;

    static void LoadSkin();
    static void ResetClassSkin();

    CODComboLC* GetListWnd() override { return &m_list; }
    // A drop-list's face shows the chosen row's text, as the combo box's does.
    void DrawSelection(CDC* dc, const RECT* rect) override;

    // ---- Items (in the popup's list control) ----
    // A text a list row cannot keep whole (longer than ODLC_MAX_CELL_TEXT bytes, or ending in
    // half a character) is refused: -1 and a log line.
    int AddString(const char* text) override;
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    // The operations a combo box offers, built on the list control's rows as the combo box
    // builds them on its list box's.
    void ResetContent();
    int GetCount() override;
    using CODComboBoxBase::GetLBText;
    void GetLBText(int index, CString& out) override;
    int SetCurSel(int index) override;
    int SetItemData(int index, DWORD data);
    DWORD GetItemData(int index);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index);
    int FindStringExact(int startAfter, const char* text);
    int SelectString(int startAfter, const char* text);
    int GetTopIndex();
    int SetTopIndex(int index) override;
    void SetColumnName(const char* name) { m_strColumnName = name != nullptr ? name : ""; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CSBContainerWnd* GetListContainer() override { return m_list.GetContainer(); }
    void InitListWnd() override;
    BOOL BeforeDropDown() override;
    void FocusDropDown(BOOL dropped) override;
    BOOL OnListCommand(UINT code, HWND from) override;
    void SelectQuietly(int row) override;
    int ListCurSel() override;
    // The list's row index, which a sort of the list leaves to its row.
    int RowKeyOf(int index) override;
    int IndexOfRowKey(int key) override;
    // A template's item too long for a row is kept cut between characters, with a log line.
    int AddReplacedItem(const char* text) override;

private:
    CODListCtrl* ListCtrl();
    void CloseChosen();
    void FitColumn();
    static BOOL TextFits(const char* text, const char* method);

    CODComboLC m_list;
    std::string m_strColumnName = "Column0";
};
