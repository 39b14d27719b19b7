/*
 * Checks that the CWinApp profile calls give the same results over different storage. With a
 * registry key set, a call goes to the installed IProfileStore under a path built from that key
 * and the current profile name; with no key, the profile name is used as the path of an ini file.
 * Tests that install a store do so through CStoreScope, and the last one runs on the default
 * store, shares it with TheAppProfile and reads it again after a reload.
 */
#include "tests/host/afx/AfxTest.h"

#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include "host/kernel/regprofile.h"

#include <cstring>
#include <memory>

namespace {

class CProfileApp : public CWinApp {
public:
    CProfileApp() : CWinApp("TORVA") {}
};

// Restores the default store when a test installed its own.
struct CStoreScope {
    explicit CStoreScope(IProfileStore* store) : previous(AfxSetProfileStore(store)) {}
    ~CStoreScope() { AfxSetProfileStore(nullptr); }
    IProfileStore* previous;
};

} // namespace

TEST(AfxProfile, RegistryProfileLivesUnderTheKeyAndTheProfileName)
{
    CMemoryProfileStore store;
    // Declared after the store, so it is destroyed first and the store is uninstalled while it
    // still exists.
    CStoreScope scope(&store);
    CProfileApp app;
    app.SetRegistryKey("TessalyNet\\Game");
    EXPECT_STREQ(app.m_pszProfileName, "TORVA");

    EXPECT_TRUE(app.WriteProfileInt("", "KeyValue1", 2000123));
    EXPECT_TRUE(app.WriteProfileString("Settings", "Language", "中文"));
    // Names match without regard to case: the entry was written as KeyValue1 and is read as
    // keyvalue1. An empty section name is accepted too.
    EXPECT_EQ(app.GetProfileInt("", "keyvalue1", 0), 2000123u);
    EXPECT_EQ(app.GetProfileString("SETTINGS", "language"), "中文");
    // The default passes through as an unsigned number, so -1 comes back as UINT(-1).
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", -1), UINT(-1));
    // A value of another kind is not read as this one.
    EXPECT_EQ(app.GetProfileInt("Settings", "Language", 5), 5u);
    CString stored;
    EXPECT_TRUE(store.ReadString("Software\\TessalyNet\\Game\\TORVA", "Settings", "Language", stored));

    // Switching the profile name for one read reaches a neighbouring key.
    store.WriteString("software\\tessalynet\\game\\share", "", "Path", "/share/");
    // The profile name is a plain pointer that is read again at each call, so changing it
    // redirects the next read at once. It has to be put back afterwards.
    LPCTSTR saved = app.m_pszProfileName;
    app.m_pszProfileName = "Share";
    EXPECT_EQ(app.GetProfileString("", "Path"), "/share/");
    app.m_pszProfileName = saved;
    // Back under TORVA there is no Path entry, so the default is returned; the value read above
    // came from the Share key.
    EXPECT_EQ(app.GetProfileString("", "Path", "none"), "none");

    // The zero in the middle shows that the length comes from the size argument and not from a
    // terminator.
    BYTE layout[] = {1, 0, 255, 7};
    EXPECT_TRUE(app.WriteProfileBinary("Columns", "Widths", layout, sizeof(layout)));
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("Columns", "Widths", &data, &size));
    // GetProfileBinary hands over an array that the caller must free with delete[].
    std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(size, sizeof(layout));
    EXPECT_EQ(std::memcmp(data, layout, size), 0);

    // A null value deletes the entry, so the next read falls back to its default.
    EXPECT_TRUE(app.WriteProfileString("Settings", "Language", nullptr));
    EXPECT_EQ(app.GetProfileString("Settings", "Language", "gone"), "gone");
    // A null entry name deletes the whole section, which takes the binary Widths value with it.
    EXPECT_TRUE(app.WriteProfileString("Columns", nullptr, nullptr));
    EXPECT_FALSE(app.GetProfileBinary("Columns", "Widths", &data, &size));
}

TEST(AfxProfile, WithoutRegistryKeyTheProfileIsAnIniFile)
{
    CTempDir dir;
    CProfileApp app;
    std::string path = dir.File("TORVA.ini");
    // Only the pointer is assigned, so path must stay alive and unchanged while the calls below
    // use it. A full path keeps the ini file inside the temporary directory.
    app.m_pszProfileName = path.c_str();
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Volume", -3));
    EXPECT_TRUE(app.WriteProfileString("Settings", "Theme", "blue"));
    // The number comes back as a UINT; the cast to int recovers -3.
    EXPECT_EQ(int(app.GetProfileInt("settings", "volume", 0)), -3);
    EXPECT_EQ(app.GetProfileString("Settings", "Theme"), "blue");
    BYTE bytes[] = {0xAB, 0x01};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Raw", bytes, 2));
    // The ini file holds binary data as text, two hexadecimal digits for a byte: 0xAB, 0x01
    // becomes AB01.
    EXPECT_EQ(app.GetProfileString("Settings", "Raw"), "AB01");
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Raw", &data, &size));
    std::unique_ptr<BYTE[]> owned(data);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(data[0], 0xAB);
    // A damaged hexadecimal value reads as missing.
    app.WriteProfileString("Settings", "Raw", "ABC");
    // Three digits do not make whole bytes, so the read fails and sets data to null. The first
    // array is still freed, because owned kept its own copy of the pointer.
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Raw", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(dir.Read("TORVA.ini").find("Theme=blue"), std::string::npos);
}

TEST(AfxProfile, AnotherStorePlugsIn)
{
    // Returns the key path it was given as the value, which lets the test see the path that the
    // application built. The other calls report failure.
    struct CCountingStore final : IProfileStore {
        int reads = 0;
        BOOL ReadString(LPCTSTR key, LPCTSTR, LPCTSTR, CString& value) override
        {
            ++reads;
            value = key;
            return TRUE;
        }
        BOOL ReadInt(LPCTSTR, LPCTSTR, LPCTSTR, DWORD&) override { return FALSE; }
        BOOL ReadBinary(LPCTSTR, LPCTSTR, LPCTSTR, std::vector<BYTE>&) override { return FALSE; }
        BOOL WriteString(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) override { return FALSE; }
        BOOL WriteInt(LPCTSTR, LPCTSTR, LPCTSTR, DWORD) override { return FALSE; }
        BOOL WriteBinary(LPCTSTR, LPCTSTR, LPCTSTR, const BYTE*, UINT) override { return FALSE; }
    } counting;
    CStoreScope scope(&counting);
    CProfileApp app;
    app.SetRegistryKey("Vendor");
    EXPECT_EQ(app.GetProfileString("S", "E"), "Software\\Vendor\\TORVA");
    EXPECT_EQ(counting.reads, 1);
    // The store's failure is passed on to the caller of WriteProfileInt.
    EXPECT_FALSE(app.WriteProfileInt("S", "E", 1));
}

TEST(AfxProfile, DefaultStoreIsTheRegistrySharedWithThePlatformProfile)
{
    CRegistrySandbox sandbox;
    {
        CProfileApp app;
        app.SetRegistryKey("TessalyNet\\Game");
        EXPECT_TRUE(app.WriteProfileInt("Settings", "Sound", 1));
        EXPECT_TRUE(app.WriteProfileString("Settings", "Skin", "经典"));
        BYTE blob[3] = {1, 0, 2};
        EXPECT_TRUE(app.WriteProfileBinary("Settings", "Blob", blob, sizeof(blob)));
        // The platform's view of the profile meets the same values, and can switch to the shared key.
        EXPECT_EQ(TheAppProfile().GetProfileInt("Settings", "Sound", 0), 1u);
        {
            // The switch lasts for the inner block, so Path is stored under Share beside the TORVA
            // settings; the end of the test reads it there.
            CProfileNameSwitch share(TheAppProfile(), "Share");
            EXPECT_TRUE(TheAppProfile().WriteProfileString("", "Path", "/srv/share"));
        }
        EXPECT_TRUE(app.WriteProfileString("Settings", "Skin", nullptr));
        EXPECT_EQ(app.GetProfileString("Settings", "Skin", "none"), "none");
    }
    // A new run reads what the last one stored.
    ReloadRegistryStore();
    CProfileApp next;
    // The new object needs the same registry key before its first read, or it would look for an
    // ini file instead.
    next.SetRegistryKey("TessalyNet\\Game");
    EXPECT_EQ(next.GetProfileInt("settings", "sound", 0), 1u);
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(next.GetProfileBinary("Settings", "Blob", &data, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(data[2], 2);
    delete[] data;
    next.m_pszProfileName = "Share";
    EXPECT_EQ(next.GetProfileString("", "Path"), "/srv/share");
    // The key set through app also took effect on TheAppProfile, as the read of Sound above shows,
    // so it is cleared to keep it out of later tests.
    TheAppProfile().SetRegistryKey(nullptr);
}
