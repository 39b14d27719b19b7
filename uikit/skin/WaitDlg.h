#pragma once
// The plain wait notice (template 29800): a small modeless window telling the user that
// something is under way, optionally with a cancel button. The same object is reused: each new
// text lays the window out again and shows it. The caller polls the cancelled flag; the notice
// never ends a loop of its own. UI thread only.

#include "host/afx/afxwin.h"

inline constexpr int kWaitIconId = 29802, kWaitTextId = 29803, kWaitCancelId = 29804;

class CWaitDlg : public CDialog {
public:
    static constexpr UINT IDD = 29800;

    // With a text the notice is shown at once, without a button.
    explicit CWaitDlg(LPCSTR text = nullptr, BOOL showButton = FALSE, CWnd* centreOn = nullptr);
    CWaitDlg(UINT stringId, BOOL showButton, CWnd* centreOn);
    ~CWaitDlg() override;

    void SetText(LPCSTR text, BOOL showButton);
    void SetText(UINT stringId, BOOL showButton);
    void SetTopMost();

    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsCreated() const { return m_bCreated; }
    BOOL IsTopMost() const { return m_bTopMost; }
    int GetHeightWithButton() const { return m_nHeightWithButton; }
    int GetHeightTopMost() const { return m_nHeightTopMost; }
    int GetHeightPlain() const { return m_nHeightPlain; }

    BOOL OnInitDialog() override;
    // The cancel button and Esc only raise the flag; OK does nothing.
    void OnOK() override {}
    void OnCancel() override { m_bCancelled = TRUE; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    BOOL m_bShowButton = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bCreated = FALSE;
    CWnd* m_pCentreOn = nullptr;
    HFONT m_hFont = nullptr;
    int m_nHeightWithButton = 0;
    int m_nHeightTopMost = 0;
    int m_nHeightPlain = 0;
    BOOL m_bTopMost = FALSE;
};

// The size of a one-line text in the window's font.
SIZE MeasureWaitText(HWND window, HFONT font, LPCSTR text);
