#include "platform/settings/GamePaths.h"
#include "platform/settings/IniReaders.h"
#include "platform/settings/OpenPage.h"
#include "platform/settings/RoomNotice.h"
#include "platform/settings/SharedRegistry.h"

#include "host/kernel/kobject.h"
#include "host/kernel/paths.h"
#include "host/kernel/registry.h"
#include "host/kernel/sharedmem.h"
#include "host/kernel/windowfinder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

TEST(GamePaths, LayoutsTable)
{
    // The ini file stays beside the executable and takes its name from the game name, not from the
    // executable. Themes move to the Share folder only if shareLayout is set and the executable's
    // folder lies in one called Game, in upper or lower case. The fourth row has no such folder
    // and falls back to the executable's own. An info folder, as in the last row, moves the theme
    // paths but not the ini.
    struct Case {
        const char* exe;
        BOOL shareLayout;
        const char* info;
        const char* ini;
        const char* themeFolder;
        const char* themeFile;
    } cases[] = {
        {"C:\\Tessaly\\Game\\TORVA\\torva.exe", FALSE, nullptr, "C:\\Tessaly\\Game\\TORVA\\TORVA.ini",
         "C:\\Tessaly\\Game\\TORVA\\Theme\\", "C:\\Tessaly\\Game\\TORVA\\TORVA.thm"},
        {"C:\\Tessaly\\GAME\\torva\\torva.exe", TRUE, nullptr, "C:\\Tessaly\\GAME\\torva\\TORVA.ini",
         "C:\\Tessaly\\Game\\Share\\Theme\\share\\", "C:\\Tessaly\\Game\\Share\\Theme\\TORVA.thm"},
        {"/opt/tessaly/Game/TORVA/torva", TRUE, nullptr, "/opt/tessaly/Game/TORVA\\TORVA.ini",
         "/opt/tessaly/Game\\Share\\Theme\\share\\", "/opt/tessaly/Game\\Share\\Theme\\TORVA.thm"},
        {"C:\\Elsewhere\\torva.exe", TRUE, nullptr, "C:\\Elsewhere\\TORVA.ini", "C:\\Elsewhere\\Theme\\",
         "C:\\Elsewhere\\TORVA.thm"},
        {"C:\\Games\\torva.exe", FALSE, "D:\\Skins", "C:\\Games\\TORVA.ini", "D:\\Skins\\Theme\\",
         "D:\\Skins\\TORVA.thm"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(InitGamePathsFor(c.exe, "TORVA", c.shareLayout, c.info)) << c.exe;
        const GamePathState& paths = GetGamePaths();
        EXPECT_STREQ(paths.m_szIniPath, c.ini);
        EXPECT_STREQ(paths.m_szThemeFolder, c.themeFolder) << c.exe;
        EXPECT_STREQ(paths.m_szThemeFile, c.themeFile) << c.exe;
        EXPECT_STREQ(paths.m_szGameName, "TORVA");
        EXPECT_TRUE(IsSkinEnabled());
    }
    CLogCapture log;
    // The path has 3 + 250 + 10 = 263 characters, more than MAX_PATH (260) can hold.
    std::string tooLong = "C:\\" + std::string(250, 'x') + "\\torva.exe";
    EXPECT_FALSE(InitGamePathsFor(tooLong.c_str(), "TORVA", FALSE, nullptr));
    EXPECT_TRUE(log.Contains("【InitGamePaths】"));
    // A bare file name has no folder to derive the other paths from, so it is refused.
    EXPECT_FALSE(InitGamePathsFor("torva.exe", "TORVA", FALSE, nullptr));

    // The real start-up form: the running executable's folder.
    CRegistrySandbox sandbox;
    ASSERT_TRUE(InitGamePaths("TORVA", FALSE, nullptr));
    EXPECT_EQ(std::string(GetGamePaths().m_szExeFolder), GetModuleFolder());
}

TEST(GamePaths, StoreDamageIsLoggedAtStartUp)
{
    CRegistrySandbox sandbox;
    sandbox.Dir().Write("registry.txt", "not a store\n");
    ReloadRegistryStore();
    // The capture starts after the reload, so the message it finds must come from InitGamePaths.
    CLogCapture log;
    ASSERT_TRUE(InitGamePaths("TORVA", FALSE, nullptr));
    EXPECT_TRUE(log.Contains("damaged"));
}

TEST(GamePaths, PathMacros)
{
    CRegistrySandbox sandbox;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kShareKey, &key), ERROR_SUCCESS);
    // The sizes count the terminating null: "S:\\Share" is 8 characters plus 1, and "S:\\Room" is
    // 7 plus 1.
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("S:\\Share"), 9);
    RegSetValueExA(key, "WorldPath", 0, REG_SZ, reinterpret_cast<const BYTE*>("S:\\Room"), 8);
    RegCloseKey(key);
    // Supplies the folder behind %GAME%. The share and room folders come from the registry values
    // written above.
    ASSERT_TRUE(InitGamePathsFor("C:\\Games\\torva.exe", "TORVA", FALSE, nullptr));
    // Macro names match in upper or lower case, one string may hold several, and text without a
    // macro comes back as it was.
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"%ADVERT%\\1.htm", "S:\\Share\\Advert\\1.htm"},
        {"%lrc", "S:\\Share\\LangRsc.ini"},
        {"%Room%\\x;%GAME%\\y", "S:\\Room\\x;C:\\Games\\y"},
        {"%system%\\a", GetModuleFolder() + "\\a"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        char path[MAX_PATH];
        // Expansion happens in place, so each case is copied into a writable buffer whose full
        // size is passed on.
        std::strcpy(path, c.in);
        EXPECT_TRUE(ExpandPathMacros(path, sizeof(path)));
        EXPECT_EQ(std::string(path), c.out) << c.in;
    }
    char small[15] = "%advert%";  // "S:\\Share\\Advert" needs 16
    // If the result does not fit, the call fails and leaves the buffer as it was, not half
    // expanded.
    EXPECT_FALSE(ExpandPathMacros(small, sizeof(small)));
    EXPECT_STREQ(small, "%advert%");
}

TEST(IniReaders, ColoursAndPoints)
{
    CTempDir dir;
    std::string ini = dir.Write("skin.ini",
                                "[KQDLG]\nRed=255\nOne=7\nRgb=1,2,3\nHex=0x102030\nPart=9,,300\nBlank=\n"
                                "Point=12, 34\nHalf=56\n");
    // 255 has its red and blue swapped on the way to a COLORREF, whereas 7 comes back as 7. In a
    // list, an empty part counts as 0 and 300 is limited to 255. A blank or missing key gives the
    // caller's default.
    struct Case {
        const char* key;
        COLORREF colour;
    } colours[] = {
        {"Red", 0xFF0000},  // 0x0000FF as 0xRRGGBB: blue
        {"One", 7},
        {"Rgb", 1 + 2 * 256 + 3 * 65536},
        {"Hex", RGB(0x10, 0x20, 0x30)},
        {"Part", RGB(9, 0, 255)},
        {"Blank", 0xABCDEF},
        {"Missing", 0xABCDEF},
    };
    for (const auto& c : colours)
        EXPECT_EQ(ReadIniColor("KQDLG", c.key, 0xABCDEF, ini.c_str()), c.colour) << c.key;

    // Only coordinates that are present get written. "Half" sets x to 56 and leaves y at -2, and
    // the two different start values show which one was left alone.
    struct PointCase {
        const char* key;
        POINT expected;
    } points[] = {{"Point", {12, 34}}, {"Half", {56, -2}}, {"Blank", {-1, -2}}, {"Missing", {-1, -2}}};
    for (const auto& c : points) {
        POINT point{-1, -2};
        ReadIniPoint("KQDLG", c.key, point, ini.c_str());
        EXPECT_EQ(point.x, c.expected.x) << c.key;
        EXPECT_EQ(point.y, c.expected.y) << c.key;
    }
}

TEST(OpenPage, HandsWebAddressesToTheOpenerAsOneArgument)
{
    std::vector<std::vector<std::string>> calls;
    // The lambda holds a reference to calls, so the opener has to be reset before that vector goes
    // out of scope.
    SetPageOpener([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return TRUE;
    });
    CLogCapture log;
    // The characters a shell would act on must arrive unchanged inside a single argument.
    EXPECT_TRUE(OpenPageURL("https://example.org/a?b=1&c=$(id);`x`|y"));
    EXPECT_TRUE(OpenPageURL("HTTP://example.org/帮助"));
    // The scheme must be http or https in upper or lower case. A leading dash, a space or a null
    // address is refused before the opener is called, which is why only two calls are recorded.
    EXPECT_FALSE(OpenPageURL("file:///etc/passwd"));
    EXPECT_FALSE(OpenPageURL("-http://x"));
    EXPECT_FALSE(OpenPageURL("http://x y"));
    EXPECT_FALSE(OpenPageURL(nullptr));
    SetPageOpener(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=1&c=$(id);`x`|y"}));
    // The opener gets the address in UTF-8, so the expected text is a u8 literal although the
    // input is a plain one.
    EXPECT_EQ(calls[1][1], reinterpret_cast<const char*>(u8"HTTP://example.org/帮助"));
    EXPECT_TRUE(log.Contains("not an http or https address"));
}

TEST(OpenPage, TheDesktopOpenerIsStartedFromThePath)
{
    CTempDir dir;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.Path().c_str(), 1);
    EXPECT_FALSE(OpenPageURL("http://example.org/"));  // no opener installed on this path
    std::string opener = dir.Write("xdg-open", "#!/bin/sh\nexit 0\n");
    // Without the execute permission the script could not be started as a program.
    chmod(opener.c_str(), 0755);
    EXPECT_TRUE(OpenPageURL("http://example.org/"));
    setenv("PATH", savedPath.c_str(), 1);
}

namespace {

// Plays the other process's windows and logs what is sent to them as text. It installs itself for
// its lifetime. Only the value 0x00C0FFEE maps to a window, 0x77, which appears in the log as 119.
class CRoomWindows final : public IWindowFinder {
public:
    CRoomWindows() { SetCrossProcessWindows(this); }
    ~CRoomWindows() override { SetCrossProcessWindows(nullptr); }
    HWND FindWindow(LPCSTR, LPCSTR) override { return nullptr; }
    HWND WindowFromValue(DWORD value) override { return value == 0x00C0FFEE ? reinterpret_cast<HWND>(0x77) : nullptr; }
    BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM) override
    {
        m_log.push_back("post " + std::to_string(UINT_PTR(window)) + " " + std::to_string(message) + " " +
                        std::to_string(wParam));
        return TRUE;
    }
    LRESULT SendCopyData(HWND, HWND, ULONG_PTR code, const void* data, DWORD size) override
    {
        m_log.push_back("copy " + std::to_string(code) + " " + std::string(static_cast<const char*>(data), size));
        return 1;
    }
    std::vector<std::string> m_log;
};

} // namespace

TEST(RoomNotice, ReachesTheWindowNamedInTheRoomBlock)
{
    CRoomWindows windows;
    EXPECT_FALSE(PostRoomNotice());  // no room block
    HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRoomBlockSize, kRoomBlockName);
    ASSERT_NE(block, nullptr);
    auto* view = static_cast<BYTE*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0));
    DWORD handle = 0x00C0FFEE;
    // The window value is read from byte 3259 * 4 = 13036 of the block. The named mapping can be
    // found by the code under test as long as this handle is open.
    std::memcpy(view + 3259 * 4, &handle, 4);
    EXPECT_TRUE(PostRoomNotice());
    BYTE record[40];
    std::memset(record, 'r', sizeof(record));
    EXPECT_TRUE(SendRoomRecord(record));
    handle = 1;  // a window that does not exist
    std::memcpy(view + 3259 * 4, &handle, 4);
    // The block is read again on each call, so the new value takes effect at once. No window
    // matches it, so nothing is posted and the log stays at two entries.
    EXPECT_FALSE(PostRoomNotice());
    UnmapViewOfFile(view);
    CloseHandle(block);
    ASSERT_EQ(windows.m_log.size(), 2u);
    EXPECT_EQ(windows.m_log[0], "post 119 1166 4");
    // SendRoomRecord takes no length. The logged copy shows that it sends 40 bytes.
    EXPECT_EQ(windows.m_log[1], "copy " + std::to_string(kRoomCopyDataCode) + " " + std::string(40, 'r'));
}
