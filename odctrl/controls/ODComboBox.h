#pragma once
// The library's skinned combo box: one child window holding an edit field on the left, a drop
// button on the right and a hidden drop-down popup (CODComboLB) whose list box keeps the items.
// The low two style bits choose the kind: CBS_DROPDOWNLIST paints the selection itself with the
// edit hidden; any other value shows an editable field. Made directly (Create) or in place of a
// dialog's standard combo (CreateFromItem, ReplaceWindow; DDX_ODControl uses them). Notices go to
// the parent as WM_COMMAND with the CBN_ codes. Skin: section "ODComboBox". UI thread only.
//
//     CODComboBox m_combo;
//     DDX_ODControl(pDX, IDC_SEAT, &m_combo);   // in DoDataExchange
//     m_combo.AddString("east");

#include "odctrl/controls/ODComboBoxBase.h"
#include "odctrl/controls/ODComboLB.h"

struct ODLISTITEM;
class CMemImageList;

class CODComboBox : public CODComboBoxBase {
    DECLARE_DYNAMIC(CODComboBox)

public:
    CODComboBox();
    ~CODComboBox() override;

    static void LoadSkin();
    static void ResetClassSkin();

    CODComboLB* GetListWnd() override { return &m_list; }
    void DrawSelection(CDC* dc, const RECT* rect) override;

    // ---- Items (in the popup's list box) ----
    int AddString(const char* text) override;
    int InsertString(int index, const char* text);
    int InsertItem(int index, const ODLISTITEM* item);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() override;
    using CODComboBoxBase::GetLBText;
    void GetLBText(int index, CString& out) override;
    BOOL GetItem(int index, ODLISTITEM* out);
    int FindStringExact(int startAfter, const char* text);
    int SelectString(int startAfter, const char* text);
    int SetCurSel(int index) override;
    int SetItemData(int index, DWORD data);
    DWORD GetItemData(int index);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index);
    int GetTopIndex();
    int SetTopIndex(int index) override;
    // The drop-down no taller than its rows.
    void FitDropHeight();
    // Gives the drop-down's list box a copy of the images: rows with OD_LIF_IMAGE show theirs, and
    // so does a drop-list's face. Returns the list box's image list as it was before the call
    // (null when it had none; the same object, refilled); null without a list box. That list given
    // back keeps its images. flags is kept for callers written against the combo's full form and
    // not used.
    CMemImageList* SetImageList(const CMemImageList* images, DWORD flags);

protected:
    CSBContainerWnd* GetListContainer() override { return m_list.GetContainer(); }
    BOOL BeforeDropDown() override;
    void FocusDropDown(BOOL dropped) override;
    BOOL OnListCommand(UINT code, HWND from) override;
    void SelectQuietly(int row) override;
    int ListCurSel() override;

private:
    class CODListBox* ListBox();

    CODComboLB m_list;
};
