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

#include "host/afx/StdControls.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODComboLC.h"
#include "odctrl/core/ODNcMgrWnd.h"

#include <string>

class CODListCtrl;

class CODComboList : public CODNcMgrWnd {
    DECLARE_DYNAMIC(CODComboList)

public:
    enum { ID_BUTTON = 4317, ID_EDIT = 4318 };

    CODComboList();
    ~CODComboList() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    virtual BOOL ReplaceWindow(HWND hWnd);
    virtual BOOL CreateFromItem(UINT nID, CWnd* parent);
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID);
    virtual CODComboLC* GetListWnd() { return &m_list; }
    virtual CEdit* GetEditWnd() { return &m_edit; }
    virtual CODButton* GetButtonWnd() { return &m_button; }
    // A drop-list paints no selection of its own: its face shows only the background.
    virtual void DrawSelection(CDC* dc, const RECT* rect);

    // ---- Items (in the popup's list control) ----
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent() {}
    int GetCount();
    void GetLBText(int index, CString& out);
    int GetLBText(int index, char* buffer);
    int GetCurSel();
    int SetCurSel(int index);
    int SetItemData(int index, DWORD data);
    DWORD GetItemData(int index);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index);
    int FindStringExact(int startAfter, const char* text);
    int SelectString(int startAfter, const char* text);
    int GetTopIndex();
    int SetTopIndex(int index);
    void SetColumnName(const char* name) { m_strColumnName = name != nullptr ? name : ""; }

    // ---- Drop-down ----
    BOOL GetDroppedState() const { return m_bDropped; }
    int SetDroppedWidth(int width);
    int SetDroppedHeight(int height);
    int GetDroppedWidth() const { return m_nDroppedWidth; }
    int GetDroppedHeight() const { return m_nDroppedHeight; }
    void GetDroppedControlRect(RECT* out) { CalcDropRect(out); }
    void CalcDropRect(RECT* out);
    void DropDown();
    void ToggleDropDown(BOOL cancel);
    void SetDroppedState(BOOL dropped, BOOL cancel);
    void SetButtonWidth(int width);
    void SetBkColor(COLORREF color, BOOL redraw);
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags);
    CString GetText();
    void SetSelectionText(const char* text);
    BOOL IsDropList();
    void NotifyParent(UINT code);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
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
    CODListCtrl* ListCtrl();
    BOOL CreateChildren();
    BOOL CreateListWnd();
    BOOL CreateButtonWnd();
    BOOL CreateEditWnd();
    void SetupButton();
    void RecalcLayout();
    BOOL IsPassword();
    void SetEditText(const char* text);
    // The selected row's column-0 text into the edit field (a drop-list repaints its face).
    void TakeSelection();
    void CloseChosen();

    CODComboLC m_list;
    CEdit m_edit;
    CODButton m_button;
    int m_nDroppedWidth = 200;
    int m_nDroppedHeight = 200;
    BOOL m_bDropped = FALSE;
    int m_nButtonWidth = 20;
    int m_nFieldHeight = 20;
    COLORREF m_crBk;
    std::string m_strColumnName = "Column0";
    BOOL m_bSettingText = FALSE;
};
