#pragma once
// CWinApp: the one application object (a global such as `theApp`), its start and message loop,
// and its profile. Without SetRegistryKey the profile is the ini file m_pszProfileName; with it
// the profile is the registry key "Software\<registry key>\<profile name>" in the profile store
// (ProfileStore.h).

#include "host/afx/WinThread.h"
#include "host/base/CString.h"

#include <string>

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Becomes the application object of the process and the thread object of the constructing
    // thread.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    // The program may point these at its own text for a while (and back): they are not freed.
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;  // the arguments after the program name, joined by spaces
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;

    // Takes the program name and arguments (AfxWinMain does this).
    void SetCommandLine(int argc, char** argv);
    void SetRegistryKey(LPCTSTR lpszRegistryKey);

    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    // lpszEntry null deletes the section; lpszValue null deletes the entry.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // *ppData is allocated with new[]; the caller deletes it.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    DECLARE_MESSAGE_MAP()

private:
    CString ProfileKey() const;
    bool UsesStore() const { return m_pszRegistryKey != nullptr; }

    std::string m_strAppName;
    std::string m_strExeName;
    std::string m_strRegistryKey;
    std::string m_strProfileName;
    std::string m_strCmdLine;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
LPCTSTR AfxGetAppName();
// The framework's start: InitApplication and InitInstance, then Run; when either fails, the main
// window (if any) is destroyed and ExitInstance gives the exit code.
int AfxWinMain(int argc, char** argv);
