#pragma once
// What the application tests share: a sandboxed registry with the share folder the build lays
// out, the launch record on the command line, a recording notice dialog with scripted answers,
// and the count of the process's threads and top-level windows to show that nothing is left.

#include "client/app/MahJongApp.h"
#include "client/app/Notices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// One message the game showed: its text, kind and whether it had the main window as parent.
struct CShownNotice {
    std::string text;
    int kind = 0;
    HWND parent = nullptr;
    UINT style = 0;
    int extra = 0;
    BOOL flag = FALSE;
};

class CRecordingNoticeDialog : public INoticeDialog {
public:
    int Run(CWnd* parent, LPCSTR text, int kind, UINT style, int extra, BOOL flag) override
    {
        m_shown.push_back({text ? text : "", kind, parent ? parent->GetSafeHwnd() : nullptr, style, extra, flag});
        if (m_answers.empty())
            return 1;
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::vector<CShownNotice> m_shown;
    std::deque<int> m_answers;  // 1 (OK) when none is left
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The launch record for seat (counted from 0) at a server on loopback.
    void SetLaunchRecord(int seat, uint16_t port);
    void SetNoLaunchRecord();
    void SetSharePath(const std::string& path);
    void SetPlatformVersion(const char* version);
    // As the framework runs it: InitInstance, and on failure the main window's end and ExitInstance.
    BOOL RunInitInstance();
    // The framework's end of a run: the main window goes, then ExitInstance.
    void EndRun();

    static int ThreadCount();
    // Visible top-level windows.
    static int TopLevelWindowCount();

    // A share folder with a skin for the control library: an ini and its resource module.
    void MakeShareFolder();

    CRegistrySandbox m_registry;
    CTempDir m_share;
    CRecordingNoticeDialog m_notices;
    CLogCapture m_log;
    static std::vector<std::string> s_libraryErrors;  // what the control library told the user
    void (*m_pfnSavedReport)(LPCSTR) = nullptr;
    int m_nThreadsBefore = 0;
    int m_nWindowsBefore = 0;
    bool m_bInitFailed = false;
    char m_previousFolder[4096] = {};  // the start-up runs in the generated share folder, as the program does
};
