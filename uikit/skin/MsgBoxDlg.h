#pragma once
// The plain message box: the system message box's buttons, icon and default button on a dialog
// of ours (template 29810) with framework push buttons, sized to its text. It can close itself
// after a countdown with the default button's result and can carry one input line. Modal, UI
// thread only.

#include "host/afx/afxwin.h"
#include "uikit/skin/MsgBoxState.h"

class CMsgBoxDlg : public CDialog {
public:
    static constexpr UINT IDD = 29810;

    CMsgBoxDlg(BOOL hasInput, LPCSTR text, UINT type, int seconds);
    CMsgBoxDlg(LPCSTR text, UINT type, int seconds);
    CMsgBoxDlg(UINT stringId, UINT type, int seconds);
    ~CMsgBoxDlg() override;

    // The input line becomes 29853 instead of 29852.
    void SetSecondInput(BOOL second) { m_state.m_bSecondInput = second ? TRUE : FALSE; }
    // The result of the button that closed the dialog (the default one when the time ran out).
    int GetChosenResult() const { return m_state.m_nChosen; }
    const CString& GetInputText1() const { return m_state.m_strInput1; }
    const CString& GetInputText2() const { return m_state.m_strInput2; }
    const CMsgBoxState& GetState() const { return m_state; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMsgBoxState m_state;
    HICON m_hIcon = nullptr;
};
