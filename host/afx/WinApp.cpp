/*
 * Gives the program its application object, its start and its stored settings. The constructor
 * registers the object for the process and its thread; AfxWinMain then takes the names and
 * arguments, runs the two init steps and enters the message loop. Profile calls go to the profile
 * store once a registry key is set, and to an ini file before that, where binary values travel as
 * hexadecimal text. Where the class sets a public text pointer, it points into a private string,
 * so the two must change together.
 */
#include "host/afx/WinApp.h"

#include "host/afx/ProfileStore.h"
#include "host/kernel/regprofile.h"
#include "host/afx/Wnd.h"
#include "host/kernel/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {

CWinApp* g_pApp = nullptr;

// Bytes in an ini file: two hexadecimal digits each.
std::string HexOf(const BYTE* data, UINT size)
{
    std::string text;
    char pair[3];
    for (UINT i = 0; i < size; ++i) {
        // Two digits and the terminator fill pair exactly; the bytes 10 and 255 become "0AFF".
        std::snprintf(pair, sizeof(pair), "%02X", data[i]);
        text += pair;
    }
    return text;
}

bool BytesOfHex(const CString& text, std::vector<BYTE>& out)
{
    // Two digits make a byte, so an odd length is refused. Empty text passes and adds no bytes.
    if (text.GetLength() % 2 != 0)
        return false;
    for (int i = 0; i < text.GetLength(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        unsigned long value = std::strtoul(pair, &end, 16);
        // strtoul stops at the first character it cannot use: "4G" leaves end at pair + 1 and is
        // refused. out may then already hold the bytes before it.
        if (end != pair + 2)
            return false;
        out.push_back(BYTE(value));
    }
    return true;
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_pApp ? g_pApp->m_hInstance : nullptr;
}

LPCTSTR AfxGetAppName()
{
    return g_pApp ? g_pApp->m_pszAppName : nullptr;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    // Before SetCommandLine runs, the command line is an empty string, not null.
    m_lpCmdLine = m_strCmdLine.data();
    g_pApp = this;
    AfxSetThread(this);
}

CWinApp::~CWinApp()
{
    // A later CWinApp may have taken the place; then it stays registered.
    if (g_pApp == this)
        g_pApp = nullptr;
    if (AfxGetThread() == this)
        AfxSetThread(nullptr);
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    if (argc > 0 && argv && argv[0]) {
        std::string exe = argv[0];
        size_t slash = exe.find_last_of("/\\");
        if (slash != std::string::npos)
            exe.erase(0, slash + 1);
        // The last dot starts the extension unless it is the first character: "bin/tool.exe" gives
        // "tool", while ".tool" stays whole.
        size_t dot = exe.rfind('.');
        if (dot != std::string::npos && dot > 0)
            exe.erase(dot);
        m_strExeName = exe;
        m_pszExeName = m_strExeName.c_str();
        // A name given to the constructor wins over the program's file name.
        if (!m_pszAppName) {
            m_strAppName = exe;
            m_pszAppName = m_strAppName.c_str();
        }
    }
    m_strCmdLine.clear();
    for (int i = 1; i < argc && argv; ++i) {
        if (i > 1)
            m_strCmdLine += ' ';
        m_strCmdLine += argv[i] ? argv[i] : "";
    }
    // Rebuilding the string can move its buffer, so the pointer is taken again.
    m_lpCmdLine = m_strCmdLine.data();
}

BOOL CWinApp::InitApplication()
{
    // A profile name set earlier stays; otherwise the application name "Demo" gives "Demo.INI".
    if (!m_pszProfileName && m_pszAppName) {
        m_strProfileName = std::string(m_pszAppName) + ".INI";
        m_pszProfileName = m_strProfileName.c_str();
    }
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return CWinThread::ExitInstance();
}

int CWinApp::Run()
{
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    if (!lpszRegistryKey)
        return;
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey.c_str();
    // The name becomes part of a key path here, so it is the bare application name without ".INI".
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName.c_str();
    // Code below the framework reads the same profile (and switches it to the shared key).
    TheAppProfile().SetRegistryKey(m_pszRegistryKey);
    TheAppProfile().SetProfileName(m_pszProfileName);
}

// Needs a registry key; the callers check UsesStore first. Registry key "Vendor" and profile
// "Demo" give "Software\Vendor\Demo"; without a profile name it is "Software\Vendor".
CString CWinApp::ProfileKey() const
{
    CString key("Software\\");
    key += m_pszRegistryKey;
    if (m_pszProfileName && *m_pszProfileName) {
        key += "\\";
        key += m_pszProfileName;
    }
    return key;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (UsesStore()) {
        CString value;
        if (AfxGetProfileStore().ReadString(ProfileKey(), lpszSection, lpszEntry, value))
            return value;
        return CString(lpszDefault);
    }
    // An ini value can be long: grow the buffer until it is not cut.
    for (DWORD size = 256; size <= 0x100000; size *= 4) {
        std::vector<char> buffer(size);
        DWORD length = GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer.data(),
                                               size, m_pszProfileName);
        // A cut value has length size - 1: in 256 bytes, 254 characters are accepted, but 255 lead
        // to another try with 1024. The last try has 1048576 bytes; a value that does not fit
        // there gives the default.
        if (length + 1 < size)
            return CString(buffer.data(), int(length));
    }
    return CString(lpszDefault);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (UsesStore()) {
        DWORD value = 0;
        if (AfxGetProfileStore().ReadInt(ProfileKey(), lpszSection, lpszEntry, value))
            return value;
        return UINT(nDefault);
    }
    return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (UsesStore())
        return AfxGetProfileStore().WriteString(ProfileKey(), lpszSection, lpszEntry, lpszValue);
    return WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (UsesStore())
        return AfxGetProfileStore().WriteInt(ProfileKey(), lpszSection, lpszEntry, DWORD(nValue));
    // The longest text, "-2147483648", needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", nValue);
    return WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    std::vector<BYTE> bytes;
    if (UsesStore()) {
        if (!AfxGetProfileStore().ReadBinary(ProfileKey(), lpszSection, lpszEntry, bytes))
            return FALSE;
    } else {
        CString text = GetProfileString(lpszSection, lpszEntry, "");
        // In an ini file a missing entry and a value of zero bytes both read as empty text, and
        // both give FALSE.
        if (text.IsEmpty() || !BytesOfHex(text, bytes))
            return FALSE;
    }
    *ppData = new BYTE[bytes.empty() ? 1 : bytes.size()];
    // With zero bytes the caller still gets an array to delete, but its one byte is not set and
    // the size is 0.
    if (!bytes.empty())
        std::memcpy(*ppData, bytes.data(), bytes.size());
    *pBytes = UINT(bytes.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // Null data is accepted only together with a size of 0.
    if (!pData && nBytes)
        return FALSE;
    if (UsesStore())
        return AfxGetProfileStore().WriteBinary(ProfileKey(), lpszSection, lpszEntry, pData, nBytes);
    return WriteProfileString(lpszSection, lpszEntry, HexOf(pData, nBytes).c_str());
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    AfxSetThread(pApp);
    pApp->SetCommandLine(argc, argv);
    if (pApp->InitApplication() && pApp->InitInstance())
        return pApp->Run();
    if (pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
    // CWinThread::Run calls ExitInstance when its loop ends, so here it is called only for a
    // failed start.
    return pApp->ExitInstance();
}
