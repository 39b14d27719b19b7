#pragma once
// Dialog data exchange: DDX_ functions move a member to its control (loading) or back
// (saving); DDV_ functions check a saved value. The first field that fails reports itself, gets
// the focus, and ends the exchange: the later fields are left alone and UpdateData answers FALSE.

#include "host/afx/Wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;

    // The control a field works on; the last one prepared is where a failure puts the focus.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Reports nothing itself: marks the exchange failed and gives the field's control the focus
    // (an edit control's text selected).
    void Fail();
    // Shows a failure's text to the user (a message box over the dialog); tests may replace it.
    using Reporter = void (*)(CWnd* pDlgWnd, LPCTSTR text);
    static Reporter s_pfnReport;
    void Report(LPCTSTR text) const;
    HWND LastControl() const { return m_hWndLastControl; }

private:
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Strings and numbers through an edit (or any window text). A number that does not parse is
// reported, fails the exchange and keeps the member as it was.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);  // also DWORD
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
// BST_ state of a check box.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Subclasses the control by the object the first time (loading or saving).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Selection index of a list box or combo box.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);

// Limits the edit control to nChars when loading; refuses a longer saved value.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
