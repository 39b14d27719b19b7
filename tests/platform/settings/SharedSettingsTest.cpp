/*
 * Checks settings kept in the registry and in the shared language file: idle time, strings,
 * per-game values, process registration, page addresses and file types. Each test works in a
 * CRegistrySandbox, writes values with SetString or SetDword or through the code under test, and
 * reads them back. CFakeRoom replaces the cross-process window finder to show what the room
 * process would be told. Tests that use TheAppProfile() set its registry key first and clear it at
 * the end, because the profile is shared by the process.
 */
#include "platform/settings/LangRsc.h"
#include "platform/settings/PlatformRegistration.h"
#include "platform/settings/SharedRegistry.h"

#include "host/kernel/registry.h"
#include "host/kernel/regprofile.h"
#include "host/kernel/windowfinder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Creates the key if needed and stores the text with its terminating null. A failed ASSERT here
// leaves only this helper: the test is marked as failed but goes on running.
void SetString(const char* key, const char* name, const char* text, DWORD type = REG_SZ)
{
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key, &opened), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

void SetDword(const char* key, const char* name, DWORD value)
{
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key, &opened), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(opened);
}

// Stands in for the room process: one "switch window", and a record of what was posted to it.
class CFakeRoom final : public IWindowFinder {
public:
    // The constructor installs the object and the destructor clears the hook to null, whichever
    // finder is set by then. Two of them must therefore not overlap, or the end of the first would
    // unhook the second.
    CFakeRoom(bool present) : m_present(present) { SetCrossProcessWindows(this); }
    ~CFakeRoom() override { SetCrossProcessWindows(nullptr); }
    HWND FindWindow(LPCSTR, LPCSTR title) override
    {
        // With m_present false, both lookups return null, as if the room process were not running.
        return m_present && title && std::strcmp(title, "switch window") == 0 ? kWindow : nullptr;
    }
    HWND WindowFromValue(DWORD value) override { return m_present && value == 0x1234 ? kWindow : nullptr; }
    BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_posts.push_back({window, message, wParam, lParam});
        return TRUE;
    }
    LRESULT SendCopyData(HWND window, HWND, ULONG_PTR code, const void* data, DWORD size) override
    {
        // The bytes are copied, since the sender's buffer need not last beyond the call.
        m_copies.push_back({window, code, std::string(static_cast<const char*>(data), size)});
        return 1;
    }

    struct Post {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Copy {
        HWND window;
        ULONG_PTR code;
        std::string data;
    };
    // Never used as a real window. It is a recognisable value to compare the recorded posts with.
    static inline HWND const kWindow = reinterpret_cast<HWND>(0x4242);
    std::vector<Post> m_posts;
    std::vector<Copy> m_copies;

private:
    bool m_present;
};

} // namespace

// A missing key, a missing value, a wrong type and a zero all lead to the default of 120 seconds.
// The key and value names are spelled in different cases on purpose, as lookups ignore case.
TEST(SharedRegistry, IdleSeconds)
{
    CRegistrySandbox sandbox;
    EXPECT_EQ(GetIdleSeconds(), 120u);  // no key
    SetString(kShareKey, "Path", "/srv/share");
    EXPECT_EQ(GetIdleSeconds(), 120u);  // no value
    SetString("Software\\Tessalynet\\Game\\share", "IdleSecond", "30");
    EXPECT_EQ(GetIdleSeconds(), 120u);  // not a number
    // Replaces the "30" string with a number, so this step tests the zero and no longer the type.
    SetDword("software\\tessalynet\\game\\SHARE", "IdleSecond", 0);
    EXPECT_EQ(GetIdleSeconds(), 120u);  // a zero period is refused
    SetDword(kShareKey, "idlesecond", 45);
    EXPECT_EQ(GetIdleSeconds(), 45u);
}

TEST(SharedRegistry, StringsAndPerGameValues)
{
    CRegistrySandbox sandbox;
    SetString("Software\\Tessalynet\\Game\\share", "Path", "/srv/share");
    EXPECT_EQ(GetSharePath(), "/srv/share");
    // The default is returned for a missing value, and a null default becomes an empty string.
    EXPECT_EQ(GetRegString(kShareKey, "Missing", "dflt"), "dflt");
    EXPECT_EQ(GetRegString("Software\\None", "Path", nullptr), "");
    // A value of 1100 characters is over the reader's limit. The caller gets the default, not a
    // cut text.
    SetString(kShareKey, "Long", std::string(1100, 'x').c_str());
    EXPECT_EQ(GetRegString(kShareKey, "Long", "too long"), "too long");

    EXPECT_TRUE(SetGameRegValue("TORVA", "Skin", "blue"));
    char buffer[32];
    EXPECT_TRUE(GetGameRegValue("torva", "skin", buffer, sizeof(buffer), FALSE));
    EXPECT_STREQ(buffer, "blue");
    // "blue" needs 5 bytes with its null, so a buffer of 4 is one too small.
    EXPECT_FALSE(GetGameRegValue("TORVA", "Skin", buffer, 4, FALSE));  // does not fit: refused
    EXPECT_FALSE(GetGameRegValue("TORVA", "None", buffer, sizeof(buffer), FALSE));

    setenv("TORVA_TEST_DIR", "/data", 1);
    // Written directly under the game's own key, which is where GetGameRegValue looks. The last
    // argument decides whether %NAME% parts are replaced from the environment, so the same value
    // reads as "/data\\x" or as stored.
    SetString("Software\\TessalyNet\\Game\\TORVA", "Folder", "%TORVA_TEST_DIR%\\x", REG_EXPAND_SZ);
    EXPECT_TRUE(GetGameRegValue("TORVA", "Folder", buffer, sizeof(buffer), TRUE));
    EXPECT_STREQ(buffer, "/data\\x");
    EXPECT_TRUE(GetGameRegValue("TORVA", "Folder", buffer, sizeof(buffer), FALSE));
    EXPECT_STREQ(buffer, "%TORVA_TEST_DIR%\\x");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShareKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_TRUE(QueryRegString(key, "Path", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "/srv/share");
    // "/srv/share" takes 11 bytes with its null, so 5 is refused here as well.
    EXPECT_FALSE(QueryRegString(key, "Path", buffer, 5));
    RegCloseKey(key);
}

TEST(SharedRegistry, RegistrationWritesAndTellsTheRoomWhenItExists)
{
    CRegistrySandbox sandbox;
    {
        CFakeRoom noRoom(false);
        EXPECT_TRUE(RegisterGameProcess("torva", 4321, TRUE));
        EXPECT_TRUE(noRoom.m_posts.empty());
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TessalyNet\\Game\\Share\\Settings\\MPID", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD pid = 0;
    // On input this is the room in the buffer, here the four bytes of a DWORD.
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "torva", nullptr, nullptr, reinterpret_cast<LPBYTE>(&pid), &size), ERROR_SUCCESS);
    EXPECT_EQ(pid, 4321u);

    CFakeRoom room(true);
    // FALSE removes the value that TRUE wrote, so the query below no longer finds it. The room
    // gets the same message either way, with wParam 1 for a registration and 0 for a removal.
    EXPECT_TRUE(RegisterGameProcess("torva", 4321, FALSE));
    EXPECT_EQ(RegQueryValueExA(key, "torva", nullptr, nullptr, nullptr, &size), LONG(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(room.m_posts.size(), 1u);
    EXPECT_EQ(room.m_posts[0].window, CFakeRoom::kWindow);
    EXPECT_EQ(room.m_posts[0].message, 0x1212u);
    EXPECT_EQ(room.m_posts[0].wParam, 0u);
    EXPECT_TRUE(RegisterGameProcess("torva", 1, TRUE));
    EXPECT_EQ(room.m_posts.back().wParam, 1u);
    RegCloseKey(key);
}

TEST(LangRsc, UrlsThroughTheShareProfileAndStringsThroughTheShareKey)
{
    CRegistrySandbox sandbox;
    std::string share = sandbox.Dir().Path() + "/Share";
    std::filesystem::create_directory(share);
    sandbox.Dir().Write("Share/LangRsc.ini", "[URL]\nHelp=http://help.example/\n[String]\n29912=启动失败\n");
    // The language file is found through this folder, so the value has to name the directory
    // created above.
    SetString(kShareKey, "Path", share.c_str());

    // No application profile yet: no share folder, no page.
    TheAppProfile().SetRegistryKey(nullptr);
    EXPECT_EQ(GetLangRscURL("Help"), "");
    TheAppProfile().SetRegistryKey("TessalyNet\\Game");
    TheAppProfile().SetProfileName("TORVA");
    // Keys match in any case, and an unknown one gives an empty string.
    EXPECT_EQ(GetLangRscURL("help"), "http://help.example/");
    EXPECT_EQ(GetLangRscURL("Missing"), "");
    // The page lookup reads a different profile from the game's, so the game's profile name must
    // be intact afterwards.
    EXPECT_EQ(TheAppProfile().GetProfileName(), "TORVA");
    EXPECT_EQ(GetLangRscString(29912), "启动失败");
    EXPECT_EQ(GetLangRscString(1), "");
    TheAppProfile().SetRegistryKey(nullptr);
}

// Registers a type under a class name built from the game name, then checks the extension, icon
// and command entries that refer to it. The second half reads the numbered advert files from the
// application's profile.
TEST(PlatformRegistration, FileTypesAndAdvertFiles)
{
    CRegistrySandbox sandbox;
    // The extension is given without a dot here and with one further down. Both end up under
    // ".kqr".
    ASSERT_TRUE(RegisterGameFileType("kqr", "TORVA", "C:\\Games", 2));
    HKEY key = nullptr;
    char text[128];
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".kqr", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = sizeof(text);
    // A null value name reads the default value of the key, and so does the empty name used below.
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "TessalyNet.TORVA");
    RegCloseKey(key);
    // The last argument becomes the icon index in the resource library. The commands start run.exe
    // with the game name, and "%1" is quoted so that a file path with spaces stays one argument.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"TessalyNet.TORVA\\DefaultIcon", "C:\\Games\\TORVA_Res.Dll,2"},
        {"TessalyNet.TORVA\\Shell\\Open\\Command", "C:\\Games\\run.exe TORVA \"%1\""},
        {"TessalyNet.TORVA\\Shell\\Print\\Command", "C:\\Games\\run.exe TORVA /p \"%1\""},
        {"TessalyNet.TORVA\\Shell\\PrintTo\\Command", "C:\\Games\\run.exe TORVA /pt \"%1\""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, c.key, 0, KEY_READ, &key), ERROR_SUCCESS) << c.key;
        // Each query overwrites size with the length it returned, so the full capacity is set
        // again before the next one.
        size = sizeof(text);
        EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
        EXPECT_STREQ(text, c.value);
        RegCloseKey(key);
    }
    // The direct form replaces the open command with one that starts the game itself, without
    // run.exe.
    ASSERT_TRUE(RegisterGameFileTypeDirect(".kqr", "TORVA", "C:\\Games", 0));
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "TessalyNet.TORVA\\Shell\\Open\\Command", 0, KEY_READ, &key), ERROR_SUCCESS);
    size = sizeof(text);
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "C:\\Games\\TORVA \"%1\"");
    RegCloseKey(key);

    TheAppProfile().SetRegistryKey("TessalyNet\\Game");
    TheAppProfile().SetProfileName("TORVA");
    TheAppProfile().WriteProfileString("Share", "File1", "a.htm");
    TheAppProfile().WriteProfileString("Share", "File2", "b.htm");
    // File3 is missing, so the list stops after File2 and File4 is not reached. FileAdvert is kept
    // apart from the numbered files.
    TheAppProfile().WriteProfileString("Share", "File4", "skipped.htm");
    TheAppProfile().WriteProfileString("Share", "FileAdvert", "ad.htm");
    AdvertFileList list = GetAdvertFileList();
    ASSERT_EQ(list.m_files.size(), 2u);
    EXPECT_EQ(list.m_files[1], "b.htm");
    EXPECT_EQ(list.m_advert, "ad.htm");
    TheAppProfile().SetRegistryKey(nullptr);
}
