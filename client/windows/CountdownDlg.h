#pragma once
// The two countdown dialogs, drawn from theme pictures: CCountdownDlg, the exit confirmation
// (template 114: OK 198, cancel 199 and close 200), and CCountdownDlg2, the notice shown when the
// client was started without a launch record (template 150: OK 200). Both show the seconds left in
// static 131 and end as a cancellation once they run out: a 10-second dialog shows 9 ... 0 and
// ends on the eleventh tick of timer 1. A press anywhere drags the dialog. UI thread only.

#include "client/windows/ThemedDialog.h"

class CCountdownDlgBase : public CThemedDialog {
public:
    static constexpr UINT_PTR kTickTimer = 1;
    static constexpr UINT kTickMs = 1000;
    static constexpr int kSecondsId = 131;

    int GetSeconds() const { return m_nSeconds; }
    // One tick of timer 1: the next value, or the end as a cancellation after 0.
    void Tick();

protected:
    CCountdownDlgBase(UINT templateId, int seconds, CWnd* parent);
    ~CCountdownDlgBase() override;

    // Shapes and sizes the dialog from the background, makes its memory image and copies the
    // background into it; FALSE when the picture or the image is missing.
    BOOL PrepareBackground(HBITMAP background, int corner);

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    int m_nSeconds;
    HBRUSH m_brWhite = nullptr;
};

class CCountdownDlg : public CCountdownDlgBase {
public:
    enum { IDD = 114 };
    static constexpr UINT kOkId = 198;
    static constexpr UINT kCancelId = 199;
    static constexpr UINT kCloseId = 200;

    explicit CCountdownDlg(int seconds, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    CSkinButton& GetButton(int index) { return m_buttons[index]; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSkinButton m_buttons[3];
};

class CCountdownDlg2 : public CCountdownDlgBase {
public:
    enum { IDD = 150 };
    static constexpr UINT kOkId = 200;

    explicit CCountdownDlg2(int seconds, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    CSkinButton& GetButton() { return m_button; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSkinButton m_button;
};
