/*
 * Exercises the registry calls over a store kept in a text file, from value types and handle
 * errors to damaged or unwritable files. Set and Query open and close their own handles, so most
 * tests work with key paths and status codes. Each test builds a sandbox first, which gives it its
 * own registry.txt. Tests that change that file directly call ReloadRegistryStore afterwards,
 * because only then is the new content looked at. Load problems are reported through
 * TakeRegistryStoreNotice.
 */
#include "host/kernel/registry.h"

#include "host/base/lasterror.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char kShare[] = "Software\\TessalyNet\\Game\\Share";

// Reads a value as bytes; empty optional-like result with the status.
LONG Query(HKEY root, const char* key, const char* name, DWORD& type, std::string& data)
{
    HKEY opened = nullptr;
    LONG status = RegOpenKeyExA(root, key, 0, KEY_READ, &opened);
    if (status != ERROR_SUCCESS)
        return status;
    // The value is asked for twice: with no buffer to learn its size, then with a buffer of that
    // size.
    DWORD size = 0;
    status = RegQueryValueExA(opened, name, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        data.assign(size, '\0');
        status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size);
        data.resize(size);
    }
    // The handle is closed whether or not the value was found, and the status of the query is what
    // the caller gets.
    RegCloseKey(opened);
    return status;
}

// Creates the key if it is missing and stores exactly the bytes given. No closing zero is added
// here, so a caller can test text with or without one. An error from either step is returned.
LONG Set(const char* key, const char* name, DWORD type, const std::string& data)
{
    HKEY created = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(created, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
    RegCloseKey(created);
    return status;
}

// Gives the number's four bytes in memory order, the form in which a REG_DWORD value is passed.
std::string Dword(DWORD v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// In C++20 a u8 literal has its own character type, which std::string does not accept without this
// cast.
std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

} // namespace

TEST(Registry, NamesMeetWithoutRegardToCase)
{
    CRegistrySandbox sandbox;
    ASSERT_EQ(Set("Software\\TessalyNet\\Game\\Share", "IdleSecond", REG_DWORD, Dword(77)), ERROR_SUCCESS);
    // The text has 8 characters; the length of 9 makes the closing zero part of the data.
    ASSERT_EQ(Set("Software\\Tessalynet\\Game\\share", "Path", REG_SZ, std::string("C:\\Share", 9)), ERROR_SUCCESS);

    DWORD type = 0;
    std::string data;
    ASSERT_EQ(Query(HKEY_CURRENT_USER, "SOFTWARE\\tessalynet\\GAME\\SHARE", "idlesecond", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, Dword(77));
    ASSERT_EQ(Query(HKEY_CURRENT_USER, kShare, "PATH", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(data, std::string("C:\\Share", 9));  // the terminating zero comes back, counted

    // Both spellings wrote into one key, under the spelling it was created with.
    std::string text = sandbox.Dir().Read("registry.txt");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]"), std::string::npos);
    // The second spelling must not appear anywhere, or the file would hold two keys that differ
    // only in case.
    EXPECT_EQ(text.find("Tessalynet"), std::string::npos);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, kShare, "Missing", type, data), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Nothing", "x", type, data), LONG(ERROR_FILE_NOT_FOUND));
    // The same path under another root is a different key.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, kShare, "Path", type, data), LONG(ERROR_FILE_NOT_FOUND));
}

TEST(Registry, QuerySizesAndShortBuffers)
{
    CRegistrySandbox sandbox;
    ASSERT_EQ(Set(kShare, "Path", REG_SZ, "abc"), ERROR_SUCCESS);  // no terminator given
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShare, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // Three bytes were stored without a zero, but the query counts the one it adds, giving 4.
    EXPECT_EQ(size, 4u);
    // The filler has no zero where "abc" would end, so the string comparison passes only if the
    // query writes one.
    char buffer[8] = "zzzzzzz";
    // Three bytes would hold the letters but not the zero, so the call fails and reports the 4 it
    // needs.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof(buffer);
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "abc");
    // A key opened for reading refuses changes.
    EXPECT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), LONG(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close ends the handle, so a second close or a query with it is refused.
    EXPECT_EQ(RegCloseKey(key), LONG(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size), LONG(ERROR_INVALID_HANDLE));
}

TEST(Registry, EveryValueKindSurvivesAReload)
{
    CRegistrySandbox sandbox;
    // The cases cover what the text file finds hard: quotes, backslashes, zeros, a newline, bytes
    // that are no valid text, no data at all, and an empty name, which stands for the key's
    // default value.
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {"Text", REG_SZ, "温馨提示 and ascii"},
        {"Quote\"And\\Slash", REG_SZ, "a\"b\\c"},
        {"Expand", REG_EXPAND_SZ, "%HOME%\\x"},
        {"Number", REG_DWORD, Dword(0xDEADBEEF)},
        {"Blob", REG_BINARY, std::string("\x00\x01\xff\n", 4)},
        {"Empty", REG_BINARY, ""},
        {"Raw bytes", REG_SZ, "\x81\x20\xff\x01\x7f"},  // no GBK or UTF-8 form
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"", REG_SZ, "default"},
    };
    for (const Case& c : cases)
        ASSERT_EQ(Set("Software\\键\\%]x", c.name, c.type, c.data), ERROR_SUCCESS) << c.name;

    // After a reload, the answers depend on what was written to the file and read back from it.
    ReloadRegistryStore();
    for (const Case& c : cases) {
        DWORD type = 0;
        std::string data;
        ASSERT_EQ(Query(HKEY_CURRENT_USER, "software\\键\\%]X", c.name, type, data), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        bool text = c.type == REG_SZ || c.type == REG_EXPAND_SZ;
        // Only the two plain text types come back with an added zero. REG_MULTI_SZ carries its own
        // closing zeros and returns unchanged, like the binary types.
        EXPECT_EQ(data, text ? c.data + '\0' : c.data) << c.name;
    }
    // Readable: Chinese as UTF-8, numbers as hex words.
    std::string file = sandbox.Dir().Read("registry.txt");
    EXPECT_NE(file.find(Utf8(u8"\"Text\"=\"温馨提示 and ascii\"")), std::string::npos) << file;
    EXPECT_NE(file.find("\"Number\"=dword:deadbeef"), std::string::npos) << file;
    EXPECT_NE(file.find(Utf8(u8"[HKEY_CURRENT_USER\\Software\\键\\%25%5dx]")), std::string::npos) << file;
}

TEST(Registry, KeysCreateOpenAndDelete)
{
    CRegistrySandbox sandbox;
    HKEY game = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TessalyNet\\Game", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &game, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY share = nullptr;
    // One call makes both Share and Proxy, so the later create of "share" finds an existing key.
    ASSERT_EQ(RegCreateKeyExA(game, "Share\\Proxy", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &share, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(share);
    ASSERT_EQ(RegCreateKeyExA(game, "share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &share, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // A key with subkeys is not deleted by itself; the tree call removes it whole.
    EXPECT_EQ(RegDeleteKeyA(game, "Share"), LONG(ERROR_ACCESS_DENIED));
    // Once the subkey is gone, the same path gives not found instead of access denied.
    EXPECT_EQ(RegDeleteKeyA(game, "SHARE\\proxy"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(game, "Share\\Proxy"), LONG(ERROR_FILE_NOT_FOUND));
    DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(share, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(share, "v"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(share, "v"), LONG(ERROR_FILE_NOT_FOUND));
    // The tree is deleted while the handles game and share are still open on keys inside it.
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TessalyNet"), ERROR_SUCCESS);
    // A handle to a deleted key says so.
    EXPECT_EQ(RegSetValueExA(share, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), LONG(ERROR_KEY_DELETED));
    HKEY reopened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TessalyNet", 0, KEY_READ, &reopened), LONG(ERROR_FILE_NOT_FOUND));
    // A failed open leaves the caller's handle null.
    EXPECT_EQ(reopened, nullptr);
    // Handles to deleted keys are still closed in the usual way.
    RegCloseKey(share);
    RegCloseKey(game);
    // Roots are never deleted; a DWORD needs exactly four bytes.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), LONG(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 2),
              LONG(ERROR_INVALID_PARAMETER));
}

TEST(Registry, DoubleByteNamesAreNotSplitAtTrailBackslash)
{
    CRegistrySandbox sandbox;
    // "\x95\x5c" is one GBK character whose trail byte is a backslash.
    ASSERT_EQ(Set("Software\\a\x95\x5c" "b", "v", REG_SZ, "1"), ERROR_SUCCESS);
    HKEY key = nullptr;
    // Cutting the path at every backslash byte would have made a key ending in the lone byte \x95,
    // with "b" below it. Not finding that key shows that the path is split by characters.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\a\x95", 0, KEY_READ, &key), LONG(ERROR_FILE_NOT_FOUND));
    // The reload puts the same name through the file's reader and writer as well.
    ReloadRegistryStore();
    DWORD type = 0;
    std::string data;
    // The literal is broken before "b" because b is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\a\x95\x5c" "b", "v", type, data), ERROR_SUCCESS);
}

TEST(Registry, DamagedStoreKeepsReadableValuesAndACopy)
{
    CRegistrySandbox sandbox;
    // The text mixes good lines with four kinds of damage: a dword with two digits instead of
    // eight, a key line without its bracket, a value that follows this broken key line, and a last
    // line without its closing quote. Good lines before and after the damage must still load.
    const std::string damaged =
        "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]\n"
        "\"IdleSecond\"=dword:00000078\n"
        "\"Broken\"=dword:12\n"
        "\"Path\"=\"/home/u/share\"\n"
        "[HKEY_CURRENT_USER\\Software\\Bad\n"
        "\"Lost\"=\"value under a damaged key line\"\n"
        "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\TORVA\\Settings]\n"
        "\"Sound\"=dword:00000001\n"
        "\"Cut\"=\"no closing quo";
    sandbox.Dir().Write("registry.txt", damaged);
    ReloadRegistryStore();

    DWORD type = 0;
    std::string data;
    ASSERT_EQ(Query(HKEY_CURRENT_USER, kShare, "IdleSecond", type, data), ERROR_SUCCESS);
    // The file writes numbers in hex, so 00000078 is 120.
    EXPECT_EQ(data, Dword(120));
    ASSERT_EQ(Query(HKEY_CURRENT_USER, kShare, "Path", type, data), ERROR_SUCCESS);
    ASSERT_EQ(Query(HKEY_CURRENT_USER, "Software\\TessalyNet\\Game\\TORVA\\Settings", "Sound", type, data), ERROR_SUCCESS);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, kShare, "Broken", type, data), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\TessalyNet\\Game\\TORVA\\Settings", "Cut", type, data),
              LONG(ERROR_FILE_NOT_FOUND));

    std::string notice = TakeRegistryStoreNotice();
    EXPECT_NE(notice.find("damaged"), std::string::npos);
    // The short dword on the third line of the file is the first damage met.
    EXPECT_NE(notice.find("line 3"), std::string::npos) << notice;
    // Taking the notice also clears it, so each problem is reported once.
    EXPECT_TRUE(TakeRegistryStoreNotice().empty());
    // The damaged file is kept byte for byte; the store itself now reads cleanly.
    EXPECT_EQ(sandbox.Dir().Read("registry.txt.damaged"), damaged);
    ReloadRegistryStore();
    // No notice after another reload shows that registry.txt no longer holds the damaged lines.
    EXPECT_TRUE(TakeRegistryStoreNotice().empty());
    ASSERT_EQ(Query(HKEY_CURRENT_USER, kShare, "Path", type, data), ERROR_SUCCESS);

    // A second damage does not overwrite the first copy.
    sandbox.Dir().Write("registry.txt", "garbage\n");
    ReloadRegistryStore();
    EXPECT_FALSE(TakeRegistryStoreNotice().empty());
    EXPECT_EQ(sandbox.Dir().Read("registry.txt.damaged"), damaged);
    // The first copy keeps its name and the next one gets a number, so no earlier evidence is
    // lost.
    EXPECT_EQ(sandbox.Dir().Read("registry.txt.damaged.1"), "garbage\n");
}

TEST(Registry, FailedSaveChangesNothing)
{
    CRegistrySandbox sandbox;
    // The store's folder cannot be made: a file stands where it should be.
    std::string blocked = sandbox.Dir().Write("blocker", "x") + "/registry.txt";
    // The new path uses the plain file "blocker" as a folder, so no save can succeed there.
    SetRegistryStorePath(blocked.c_str());
    EXPECT_EQ(Set(kShare, "Path", REG_SZ, "new"), ERROR_REGISTRY_IO_FAILED);
    DWORD type = 0;
    std::string data;
    // The value must be missing from memory too: a change that could not be saved is not kept for
    // later reads.
    EXPECT_EQ(Query(HKEY_CURRENT_USER, kShare, "Path", type, data), LONG(ERROR_FILE_NOT_FOUND));
}

TEST(Registry, UnreadableStoreIsNeverOverwritten)
{
    CRegistrySandbox sandbox;
    // Something that exists but cannot be read as a file.
    std::filesystem::create_directory(sandbox.StorePath());
    // The folder at the store's path is given a file, so the test can see whether anything inside
    // was touched.
    sandbox.Dir().Write("registry.txt/keep", "user data");
    ReloadRegistryStore();
    // The write is refused outright with access denied, not the I/O error of a save that was tried
    // and failed. Saving now would replace data that was never loaded.
    EXPECT_EQ(Set(kShare, "Path", REG_SZ, "new"), LONG(ERROR_ACCESS_DENIED));
    EXPECT_NE(TakeRegistryStoreNotice().find("cannot be read"), std::string::npos);
    EXPECT_EQ(sandbox.Dir().Read("registry.txt/keep"), "user data");
}
