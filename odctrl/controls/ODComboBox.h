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

#include "host/afx/StdControls.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODComboLB.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/core/ODNcMgrWnd.h"

struct ODLISTITEM;

class CODComboBox : public CODNcMgrWnd {
    DECLARE_DYNAMIC(CODComboBox)

public:
    enum { ID_BUTTON = 4317, ID_EDIT = 4318 };

    CODComboBox();
    ~CODComboBox() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    virtual BOOL ReplaceWindow(HWND hWnd);
    virtual BOOL CreateFromItem(UINT nID, CWnd* parent);
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID);
    virtual CODComboLB* GetListWnd() { return &m_list; }
    virtual CODEdit* GetEditWnd() { return &m_edit; }
    virtual CODButton* GetButtonWnd() { return &m_button; }
    virtual void DrawSelection(CDC* dc, const RECT* rect);

    // ---- Items (in the popup's list box) ----
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int InsertItem(int index, const ODLISTITEM* item);
    int DeleteString(int index);
    void ResetContent();
    int GetCount();
    void GetLBText(int index, CString& out);
    int GetLBText(int index, char* buffer);
    BOOL GetItem(int index, ODLISTITEM* out);
    int FindStringExact(int startAfter, const char* text);
    int SelectString(int startAfter, const char* text);
    int GetCurSel();
    int SetCurSel(int index);
    int SetItemData(int index, DWORD data);
    DWORD GetItemData(int index);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index);
    int GetTopIndex();
    int SetTopIndex(int index);

    // ---- Drop-down ----
    BOOL GetDroppedState() const { return m_bDropped; }
    int SetDroppedWidth(int width);
    int SetDroppedHeight(int height);
    int GetDroppedWidth() const { return m_nDroppedWidth; }
    int GetDroppedHeight() const { return m_nDroppedHeight; }
    void GetDroppedControlRect(RECT* out);
    void CalcDropRect(RECT* out);
    void FitDropHeight();
    void DropDown();
    void ToggleDropDown(BOOL cancel);
    void SetDroppedState(BOOL dropped, BOOL cancel);
    void SetButtonWidth(int width);
    void SetBkColor(COLORREF color, BOOL redraw);
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags);
    CString GetText();
    void SetSelectionText(const char* text);
    // The edit's text set by the combo box itself: no CBN_EDITCHANGE, which is for the user's typing.
    void SetEditText(const char* text);
    BOOL IsDropList();
    void NotifyParent(UINT code);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnGetCurSelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCurSelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    class CODListBox* ListBox();
    BOOL CreateChildren();
    BOOL CreateListWnd();
    BOOL CreateButtonWnd();
    BOOL CreateEditWnd();
    void SetupButton();
    void RecalcLayout();
    BOOL IsPassword();

    CODComboLB m_list;
    CODEdit m_edit;
    CODButton m_button;
    int m_nDroppedWidth = 200;
    int m_nDroppedHeight = 200;
    BOOL m_bDropped = FALSE;
    int m_nButtonWidth = 20;
    int m_nFieldHeight = 20;
    COLORREF m_crBk;
    BOOL m_bSettingText = FALSE;
};
