#pragma once
// What the library's two combo controls share: one child window holding an edit field on the
// left, a drop button on the right and a hidden drop-down popup that keeps the items. The low two
// style bits choose the kind: CBS_DROPDOWNLIST paints the selection itself with the edit hidden;
// any other value shows an editable field. Made directly (Create) or in place of a dialog's
// standard combo (CreateFromItem, ReplaceWindow). Notices go to the parent as WM_COMMAND with the
// CBN_ codes. Both read the skin section "ODComboBox", each class into its own copy.
//
// A derived combo supplies the popup (GetListWnd), the item operations on whatever the popup
// holds, and the few hooks below; the layout, the drop-down, the focus, the face and the text
// messages live here. UI thread only.

#include "host/afx/StdControls.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/core/ODNcMgrWnd.h"

class CSBContainerWnd;

// One combo class's copy of the "ODComboBox" skin values.
struct ODComboSkin {
    COLORREF bk = ::GetSysColor(COLOR_WINDOW);
    int dropIn = 0;
    int dropOut = 0;
    // Reads the section with the values held as defaults.
    void Load();
};

class CODComboBoxBase : public CODNcMgrWnd {
    DECLARE_DYNAMIC(CODComboBoxBase)

public:
    enum { ID_BUTTON = 4317, ID_EDIT = 4318 };

    ~CODComboBoxBase() override;

    void ApplySkin();

    virtual BOOL ReplaceWindow(HWND hWnd);
    virtual BOOL CreateFromItem(UINT nID, CWnd* parent);
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID);
    // The popup that holds the items.
    virtual CODNcMgrWnd* GetListWnd() = 0;
    virtual CODEdit* GetEditWnd() { return &m_edit; }
    virtual CODButton* GetButtonWnd() { return &m_button; }
    virtual void DrawSelection(CDC* dc, const RECT* rect) = 0;

    // ---- Items, kept by the popup ----
    virtual int AddString(const char* text) = 0;
    virtual int GetCount() = 0;
    virtual void GetLBText(int index, CString& out) = 0;
    // The item's text length in bytes (without the zero); CB_ERR for an index outside the items.
    int GetLBTextLen(int index);
    // Copies the text with its zero into a buffer of size bytes, cut to size - 1 bytes (never in
    // the middle of a two-byte character); returns the bytes copied. CB_ERR, the buffer untouched,
    // for an index outside the items; 0 and nothing written for a null buffer or a size below 1.
    int GetLBText(int index, char* buffer, int size);
    // The same for a buffer the caller sized with GetLBTextLen + 1: the whole text is copied.
    int GetLBText(int index, char* buffer);
    // The chosen row. While the drop-down is open that is the choice it opened on or the user
    // committed since (by a key, or the program), wherever the pointer is; -1 when it went.
    int GetCurSel();
    virtual int SetCurSel(int index) = 0;
    // Scrolls the drop-down's rows so that the row is the first shown (as far as the rows go).
    virtual int SetTopIndex(int index) = 0;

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
    // The edit's text set by the combo itself: no CBN_EDITCHANGE, which is for the user's typing.
    void SetEditText(const char* text);
    BOOL IsDropList();
    // CBN_SELCHANGE also makes the row now selected the choice a cancelled close gives back.
    void NotifyParent(UINT code);
    // The keys come back to the combo's field when its drop-down closes with them.
    void TakeFocusBack();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // className: the window class the constructor registers; skin: the class's copy of the skin.
    CODComboBoxBase(const char* className, ODComboSkin* skin);

    // The popup's scroll-bar container, if it has one.
    virtual CSBContainerWnd* GetListContainer() = 0;
    // Runs once the popup's window is made (a list control gets its column here).
    virtual void InitListWnd() {}
    // Whether the popup can drop down now (it holds its list).
    virtual BOOL BeforeDropDown() = 0;
    // Called with FALSE right after the popup shows and with TRUE once the combo is dropped: the
    // window that should have the focus while open takes it at one of the two.
    virtual void FocusDropDown(BOOL dropped) = 0;
    // A command from the popup's contents; TRUE when it was the combo's to handle.
    virtual BOOL OnListCommand(UINT code, HWND from) = 0;
    // Selects the row (none for -1) in the popup's list without a notice.
    virtual void SelectQuietly(int row) = 0;
    // The row selected in the popup's list now (under the pointer in a combo box's open
    // drop-down); -1 for none.
    virtual int ListCurSel() = 0;
    // The choice is kept by its row, which a sort of the popup's list does not move: a key of
    // the row at an index, and the index of the row with a key (-1 for none).
    virtual int RowKeyOf(int index) { return index; }
    virtual int IndexOfRowKey(int key) { return key; }
    // Appends an item taken over from a replaced combo. Unlike AddString it never leaves one
    // out, so that the items keep the indices they had there.
    virtual int AddReplacedItem(const char* text) { return AddString(text); }

    // The chosen row's text into the edit field (a drop-list repaints its face).
    void TakeSelection();
    // A chosen text shown the way the kind wants it: a drop-list's face or the edit field.
    void ShowChoice(const char* text);
    // The chosen row was deleted: a drop-list's face and its field no longer show it. A
    // drop-down's field keeps its text, which the user may have typed over.
    void ChoiceGone();
    // Rows inserted (delta 1) or deleted (delta -1) at the row key, or all rows gone (key -1),
    // while the drop-down is open: the choice it gives back on a cancel stays on its own row.
    void ChoiceRowsMoved(int key, int delta);
    // The row selected in the popup's list becomes the choice.
    void TakeChoiceFromList();
    // A selection moved away from the choice without a notice (the pointer over a combo box's
    // rows, a click below a combo list's) goes back to it.
    void GiveBackChoice();
    // A negative item index sets the field height (the client height kept by the combo).
    int SetFieldHeight(UINT height);
    // Destroys the children and the window; a derived destructor calls it while the popup,
    // a member of the derived object, still exists.
    void DestroyParts();

    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* top, UINT hit, UINT message);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnGetCurSelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCurSelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CODEdit m_edit;
    CODButton m_button;
    int m_nDroppedWidth = 200;
    int m_nDroppedHeight = 200;
    BOOL m_bDropped = FALSE;
    int m_nButtonWidth = 20;
    int m_nFieldHeight = 20;
    COLORREF m_crBk;

private:
    BOOL CreateChildren();
    // The dropped rectangle a replaced combo's template gave it, whatever rows it holds now.
    static BOOL DroppedRectOf(CWnd& old, RECT* out);
    BOOL CreateListWnd();
    BOOL CreateButtonWnd();
    BOOL CreateEditWnd();
    void SetupButton();
    void RecalcLayout();
    // The field as the kind wants it: a drop-down's across the face and editable, a drop-list's
    // empty and read-only.
    void FitFieldToKind();
    BOOL IsPassword();
    // Whether a left press on the combo now would open the drop-down again: one on the drop
    // button, or anywhere on a drop-list.
    BOOL PressReopens();
    // A left press on the combo while its drop-down is open: closes it as a cancel; TRUE when
    // the press is to be eaten.
    BOOL ClosedByPress();

    const char* m_pszClassName;
    ODComboSkin* m_pSkin;
    BOOL m_bSettingText = FALSE;
    // The key of the row chosen when the drop-down opened, or reported chosen since (-1: none).
    int m_nChoice = -1;
};
