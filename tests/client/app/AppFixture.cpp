/*
 * Surrounds each application test with a prepared environment and puts the process state back
 * afterwards. SetUp changes the working folder, catches notices and library errors, builds a small
 * share folder and points the registry at it, then takes thread and window counts as a baseline. A
 * test may replace the launch record before starting the application with RunInitInstance.
 * TearDown ends a run that is still open before it removes the hooks.
 */
#include "tests/client/app/AppFixture.h"

#include "client/app/PlatformNotices.h"
#include "host/kernel/cmdline.h"
#include "host/kernel/registry.h"
#include "host/user/winuser.h"
#include "odctrl/core/ODTheme.h"
#include "platform/settings/SharedRegistry.h"
#include "tools/rc/ResourceCompiler.h"
#include "tests/support/MessagePump.h"

#include <dirent.h>
#include <fstream>
#include <filesystem>
#include <unistd.h>

namespace {

void WriteShareValue(const char* name, const std::string& value)
{
    HKEY key = nullptr;
    // A failed assertion returns from this helper only; the calling function carries on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes its terminating zero, hence the + 1.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
}

// Visible ones only: the thread's hidden socket window stays for the thread's life.
BOOL CountWindow(HWND hwnd, LPARAM counter)
{
    if (IsWindowVisible(hwnd))
        ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

} // namespace

// Static because the report hook is a plain function pointer and its lambda cannot capture the
// fixture.
std::vector<std::string> AppTest::s_libraryErrors;

void AppTest::MakeShareFolder()
{
    // The ini names the resource library, which is compiled from text here so that the test needs
    // no prebuilt binary.
    std::filesystem::create_directories(m_share.Path() + "/odctrls");
    std::ofstream(m_share.Path() + "/odctrls/TORVA_skn0.ini") << "[Resource]\nResFile=ODCtrlRes.dll\n";
    CResourceCompiler compiler;
    ASSERT_TRUE(compiler.CompileText("language 0x0804\nstrings {\n    1 \"skin\"\n}\n", m_share.Path(), "ODCtrlRes.dll"))
        << compiler.GetError();
    std::vector<BYTE> bytes = compiler.Build();
    std::ofstream(m_share.Path() + "/odctrls/ODCtrlRes.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AppTest::SetUp()
{
    // Read before the folder changes, since TearDown returns to it.
    ASSERT_NE(getcwd(m_previousFolder, sizeof(m_previousFolder)), nullptr);
    ASSERT_EQ(chdir(TORVA_SHARE_DIR), 0);
    SetNoticeDialog(&m_notices);
    s_libraryErrors.clear();
    m_pfnSavedReport = CODTheme::s_pfnReport;
    CODTheme::s_pfnReport = [](LPCSTR text) { s_libraryErrors.emplace_back(text ? text : ""); };
    MakeShareFolder();
    SetSharePath(m_share.Path());
    SetNoLaunchRecord();
    theApp.SetTheme(nullptr);
    g_bShowNotice = TRUE;
    // Messages left by earlier work are handled first so that they do not disturb the baseline
    // counts.
    PumpPending();
    m_nThreadsBefore = ThreadCount();
    m_nWindowsBefore = TopLevelWindowCount();
}

void AppTest::TearDown()
{
    if (theApp.m_pMainWnd)
        EndRun();
    SetNoticeDialog(nullptr);
    theApp.SetTheme(nullptr);
    CODTheme::s_pfnReport = m_pfnSavedReport;
    ASSERT_EQ(chdir(m_previousFolder), 0);
}

void AppTest::SetLaunchRecord(int seat, uint16_t port)
{
    // The seat argument is one-based: seat 0 is passed as "1".
    std::vector<std::string> args = {"torva", std::to_string(seat + 1), "player", "local", "", "0", "",
                                     "127.0.0.1", std::to_string(port), "", "127.0.0.1", "0", "", "0"};
    SetCommandLineArgs(args);
    // The pointers lead into the strings of args, so args must not change once they are collected.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    theApp.SetCommandLine(int(argv.size()), argv.data());
}

void AppTest::SetNoLaunchRecord()
{
    // A writable array, because argv takes char* and a string literal is const.
    char name[] = "torva";
    char* argv[] = {name};
    SetCommandLineArgs(1, argv);
    theApp.SetCommandLine(1, argv);
}

void AppTest::SetSharePath(const std::string& path)
{
    WriteShareValue("Path", path);
}

void AppTest::SetPlatformVersion(const char* version)
{
    WriteShareValue("version", version);
}

BOOL AppTest::RunInitInstance()
{
    if (theApp.InitInstance())
        return TRUE;
    m_bInitFailed = true;
    // A failed start may already have made its window, so that goes before ExitInstance, and the
    // pump then handles what the destruction posted.
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->DestroyWindow();
    theApp.ExitInstance();
    PumpPending();
    return FALSE;
}

void AppTest::EndRun()
{
    // The object can outlive its window, for instance when the test closed it, so the handle is
    // checked too.
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->GetSafeHwnd())
        theApp.m_pMainWnd->DestroyWindow();
    // Cleared so that TearDown does not end the same run twice.
    theApp.m_pMainWnd = nullptr;
    theApp.ExitInstance();
    PumpPending();
}

int AppTest::ThreadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

int AppTest::TopLevelWindowCount()
{
    int count = 0;
    // The counter travels through the LPARAM, and the callback returns TRUE each time to keep the
    // enumeration going.
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}
