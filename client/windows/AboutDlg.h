#pragma once
// CAboutDlg: the about box of the system menu (template 149, background "About.bmp"), showing the
// running program's version; OK 203 and close 204. UI thread only.

#include "client/windows/ThemedDialog.h"
#include "host/kernel/verblock.h"

// The version line from the program's fixed file information: the low byte of each of the four
// parts a.b.c.d as "<title> a.b Beta:c+1 Build:d". Missing or shorter than 52 bytes: all 0.
CString FormatAboutVersion(const void* fixed, UINT length);
// The version line of the running program.
CString ProgramAboutVersion();

class CAboutDlg : public CThemedDialog {
public:
    enum { IDD = 149 };
    static constexpr UINT kOkId = 203;
    static constexpr UINT kCloseId = 204;

    explicit CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;

    const CString& GetVersion() const { return m_strVersion; }
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void DrawVersion();

    CSkinButton m_buttons[2];
    HFONT m_hFont = nullptr;
    HFONT m_hBoldFont = nullptr;
    CString m_strVersion;
};
