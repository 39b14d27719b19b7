#pragma once
// CDialog: a dialog window from a template, as an object. Modal dialogs run a loop of their own
// (the owner disabled meanwhile, the thread's pre-translation and idle call to the owner kept);
// modeless ones are made by Create. DoDataExchange moves data between members and controls.

#include "host/afx/ControlMaps.h"
#include "host/afx/Wnd.h"

#include <vector>

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Modeless.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // From a template in memory of a known size (either layout).
    virtual BOOL CreateIndirect(const void* lpDialogTemplate, size_t size, CWnd* pParentWnd = nullptr);
    // Modal from a template in memory; DoModal then uses it.
    BOOL InitModalIndirect(const void* lpDialogTemplate, size_t size, CWnd* pParentWnd = nullptr);

    // Modal: IDOK / IDCANCEL or what EndDialog was given; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // TRUE gives the focus to the first tab stop. The default fills the controls (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();
    // The default takes the data (UpdateData(TRUE)) and ends with IDOK when it is valid.
    virtual void OnOK();
    virtual void OnCancel();
    // Moves data between members and controls; FALSE when a field failed (its control then has
    // the focus).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
    BOOL CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) { return ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck); }
    UINT IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }
    void CheckDlgButton(int nID, UINT nCheck) { ::CheckDlgButton(m_hWnd, nID, nCheck); }
    void SetDlgItemText(int nID, LPCTSTR text) { ::SetDlgItemText(m_hWnd, nID, text); }
    int GetDlgItemText(int nID, CString& text) const;
    void SetDlgItemInt(int nID, UINT value, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, value, bSigned); }
    UINT GetDlgItemInt(int nID, BOOL* translated = nullptr, BOOL bSigned = TRUE) const { return ::GetDlgItemInt(m_hWnd, nID, translated, bSigned); }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam); }

    // Keys of the dialog's windows go through the dialog keyboard interface.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void OnOkCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }
    void PostNcDestroy() override {}

    DECLARE_MESSAGE_MAP()

private:
    bool LoadTemplate(std::vector<BYTE>& bytes) const;
    HWND ParentHandle() const;
    BOOL CreateFromBytes(const std::vector<BYTE>& bytes, HWND parent);

    std::vector<BYTE> m_indirect;  // InitModalIndirect's template
    bool m_modal = false;
};
