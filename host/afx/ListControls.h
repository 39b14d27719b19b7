/*
 * Wraps the system list box and combo box as objects. The inline methods mostly send one message
 * to m_hWnd and hand back its answer, so the rows and the selection live in the control and a
 * window must exist before they are called. Failures come back as the control's own negative
 * codes, such as LB_ERR and CB_ERR, and callers have to check for them. The virtual item methods
 * serve owner-drawn controls, whose requests the parent receives and passes back through
 * OnChildNotify.
 */
#pragma once
// The framework's list box and combo box objects.

#include "host/afx/Wnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        // The style is passed on as given, so sorting, notification and multiple selection are
        // chosen by the caller's LBS_ flags.
        return CWnd::Create("ListBox", nullptr, style, rect, pParentWnd, nID);
    }
    int GetCount() const { return Send(LB_GETCOUNT); }
    int GetCurSel() const { return Send(LB_GETCURSEL); }
    // -1 clears the selection, and the control then answers LB_ERR although nothing failed.
    int SetCurSel(int nSelect) { return Send(LB_SETCURSEL, WPARAM(nSelect)); }
    int GetSel(int nIndex) const { return Send(LB_GETSEL, WPARAM(nIndex)); }
    // The parameters are swapped against the other calls: the flag goes first and the row second.
    // This message is for multiple-selection boxes, where row -1 means all rows.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return Send(LB_SETSEL, bSelect, LPARAM(nIndex)); }
    int GetSelCount() const { return Send(LB_GETSELCOUNT); }
    // rgIndex must have room for nMaxItems entries; the answer is how many were filled in.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const { return Send(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)); }
    int GetTopIndex() const { return Send(LB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return Send(LB_SETTOPINDEX, WPARAM(nIndex)); }
    int GetCaretIndex() const { return Send(LB_GETCARETINDEX); }
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return Send(LB_SETCARETINDEX, WPARAM(nIndex), bScroll); }
    // Sent directly because Send narrows to int: a 64-bit value 0x00007FF612345678 would come back
    // as 0x12345678. A stored -1 cannot be told from LB_ERR.
    DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(::SendMessage(m_hWnd, LB_GETITEMDATA, WPARAM(nIndex), 0)); }
    int SetItemData(int nIndex, DWORD_PTR data) { return Send(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(data)); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    // The control stores just the pointer value; the pointed-to object stays the caller's to free.
    int SetItemDataPtr(int nIndex, void* data) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(data)); }
    int GetItemRect(int nIndex, LPRECT rect) const { return Send(LB_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(rect)); }
    // The buffer needs GetTextLen(nIndex) + 1 characters, as no size is passed to the control.
    int GetText(int nIndex, LPTSTR buffer) const { return Send(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(buffer)); }
    void GetText(int nIndex, CString& text) const;
    int GetTextLen(int nIndex) const { return Send(LB_GETTEXTLEN, WPARAM(nIndex)); }
    // The height travels in the low 16 bits of the parameter, so larger values are cut.
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return Send(LB_SETITEMHEIGHT, WPARAM(nIndex), MAKELPARAM(cyItemHeight, 0)); }
    int GetItemHeight(int nIndex) const { return Send(LB_GETITEMHEIGHT, WPARAM(nIndex)); }
    // The search begins at the row after nStartAfter and wraps round; -1 starts at the top. It
    // matches beginnings of rows, while FindStringExact wants the whole text.
    int FindString(int nStartAfter, LPCTSTR text) const { return Send(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(text)); }
    int FindStringExact(int nStartAfter, LPCTSTR text) const { return Send(LB_FINDSTRINGEXACT, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(text)); }
    int SelectString(int nStartAfter, LPCTSTR text) { return Send(LB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(text)); }
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    // With LBS_SORT the row lands in sorted place, so use the returned index. InsertString does
    // not sort, and its index -1 appends.
    int AddString(LPCTSTR text) { return Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int nIndex, LPCTSTR text) { return Send(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(text)); }
    // Later rows move up by one: after deleting row 2, old row 3 is row 2. Delete several from the
    // highest index down.
    int DeleteString(UINT nIndex) { return Send(LB_DELETESTRING, nIndex); }
    void ResetContent() { Send(LB_RESETCONTENT); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Suits counts, indexes and status codes; answers as wide as a pointer must bypass it.
    int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return int(::SendMessage(m_hWnd, message, wParam, lParam)); }
};

// The same pattern as CListBox with CB_ messages, plus the edit field and the drop-down part. Row
// indexes refer to the list, not to the text typed in the edit field.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("ComboBox", nullptr, style, rect, pParentWnd, nID);
    }
    int GetCount() const { return Send(CB_GETCOUNT); }
    // Gives -1 when no row is selected, which is also the case while the edit field holds freely
    // typed text.
    int GetCurSel() const { return Send(CB_GETCURSEL); }
    int SetCurSel(int nSelect) { return Send(CB_SETCURSEL, WPARAM(nSelect)); }
    // Start is in the low word and end in the high word: a selection from 2 to 5 comes back as
    // 0x00050002.
    DWORD GetEditSel() const { return DWORD(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0)); }
    BOOL LimitText(int nMaxChars) { return BOOL(Send(CB_LIMITTEXT, WPARAM(nMaxChars))); }
    // Both positions are packed into 16 bits each. 0 and -1 select the whole text; a start of -1
    // removes the selection.
    BOOL SetEditSel(int nStartChar, int nEndChar) { return BOOL(Send(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar))); }
    // Bypasses Send so that a stored pointer keeps its upper half on 64-bit builds.
    DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(::SendMessage(m_hWnd, CB_GETITEMDATA, WPARAM(nIndex), 0)); }
    int SetItemData(int nIndex, DWORD_PTR data) { return Send(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(data)); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* data) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(data)); }
    // The buffer must hold GetLBTextLen(nIndex) + 1 characters.
    int GetLBText(int nIndex, LPTSTR buffer) const { return Send(CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(buffer)); }
    void GetLBText(int nIndex, CString& text) const;
    int GetLBTextLen(int nIndex) const { return Send(CB_GETLBTEXTLEN, WPARAM(nIndex)); }
    // Index -1 sets the height of the selection field instead of a list row.
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return Send(CB_SETITEMHEIGHT, WPARAM(nIndex), LPARAM(cyItemHeight)); }
    int GetItemHeight(int nIndex) const { return Send(CB_GETITEMHEIGHT, WPARAM(nIndex)); }
    int FindString(int nStartAfter, LPCTSTR text) const { return Send(CB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(text)); }
    int FindStringExact(int nIndexStart, LPCTSTR text) const { return Send(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(text)); }
    int SelectString(int nStartAfter, LPCTSTR text) { return Send(CB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(text)); }
    int AddString(LPCTSTR text) { return Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int nIndex, LPCTSTR text) { return Send(CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(text)); }
    int DeleteString(UINT nIndex) { return Send(CB_DELETESTRING, nIndex); }
    void ResetContent() { Send(CB_RESETCONTENT); }
    void ShowDropDown(BOOL bShowIt = TRUE) { Send(CB_SHOWDROPDOWN, bShowIt); }
    BOOL GetDroppedState() const { return BOOL(Send(CB_GETDROPPEDSTATE)); }
    // The rectangle is in screen coordinates, so convert it before comparing it with client
    // positions.
    void GetDroppedControlRect(LPRECT rect) const { Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    // This is a minimum: the list is never narrower than the combo box itself.
    int SetDroppedWidth(UINT nWidth) { return Send(CB_SETDROPPEDWIDTH, nWidth); }
    int GetDroppedWidth() const { return Send(CB_GETDROPPEDWIDTH); }
    int GetTopIndex() const { return Send(CB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return Send(CB_SETTOPINDEX, WPARAM(nIndex)); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return int(::SendMessage(m_hWnd, message, wParam, lParam)); }
};
