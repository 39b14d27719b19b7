/*
 * Checks that profile settings are stored as registry values under a company key and a profile
 * name, and that they can be read back with defaults. The fixture sets both names before each test
 * and keeps the registry in a sandbox. Some tests go around the profile and use the registry calls
 * directly, to show where the values really lie.
 */
#include "host/kernel/regprofile.h"

#include "host/kernel/registry.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

namespace {

class RegProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_profile.SetRegistryKey("TessalyNet\\Game");
        m_profile.SetProfileName("TORVA");
    }
    // Declared before the profile, so the sandbox is in place first and is taken down last.
    CRegistrySandbox m_sandbox;
    CRegProfile m_profile;
};

} // namespace

TEST_F(RegProfile, ValuesRoundTripUnderTheApplicationKey)
{
    EXPECT_TRUE(m_profile.WriteProfileInt("Settings", "Sound", 3));
    EXPECT_TRUE(m_profile.WriteProfileString("Settings", "Skin", "blue"));
    // An empty section name puts the value straight under the application key, where the direct
    // registry read below finds it.
    EXPECT_TRUE(m_profile.WriteProfileInt("", "KeyValue1", 2000123));
    EXPECT_EQ(m_profile.GetProfileInt("settings", "SOUND", 7), 3u);
    EXPECT_EQ(m_profile.GetProfileString("Settings", "skin", "x"), "blue");
    EXPECT_EQ(m_profile.GetProfileInt("Settings", "Missing", 7), 7u);
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Missing"), "");
    // A value of the other kind reads as missing.
    EXPECT_EQ(m_profile.GetProfileInt("Settings", "Skin", 9), 9u);
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Sound", "d"), "d");

    DWORD value = 0;
    DWORD size = sizeof(value);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TessalyNet\\Game\\TORVA", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "KeyValue1", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 2000123u);
    RegCloseKey(key);

    // Deleting a value, then the section.
    EXPECT_TRUE(m_profile.WriteProfileString("Settings", "Skin", nullptr));
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Skin", "gone"), "gone");
    // A null entry name deletes the whole section, so Sound is gone as well.
    EXPECT_TRUE(m_profile.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(m_profile.GetProfileInt("Settings", "Sound", 7), 7u);
    // An empty section with a null entry would mean the application key itself. That is refused,
    // and KeyValue1 survives.
    EXPECT_FALSE(m_profile.WriteProfileString("", nullptr, nullptr));
    EXPECT_EQ(m_profile.GetProfileInt("", "KeyValue1", 0), 2000123u);
}

TEST_F(RegProfile, SwitchedProfileNameReadsTheSharedKey)
{
    HKEY share = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Tessalynet\\Game\\share", &share), ERROR_SUCCESS);
    // The length of 11 is the 10 characters of the path plus the closing zero.
    ASSERT_EQ(RegSetValueExA(share, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("/srv/share"), 11), ERROR_SUCCESS);
    RegCloseKey(share);
    {
        // The switch changes the profile name for this scope only, and its destructor puts the old
        // name back. The shared key was made with other letter case, which makes no difference.
        CProfileNameSwitch toShare(m_profile, "Share");
        EXPECT_EQ(m_profile.GetProfileString("", "Path"), "/srv/share");
    }
    EXPECT_EQ(m_profile.GetProfileName(), "TORVA");
    // With the name restored, the lookup goes to the TORVA key, which has no Path value.
    EXPECT_EQ(m_profile.GetProfileString("", "Path", "none"), "none");
}

TEST_F(RegProfile, WithoutARegistryKeyNothingIsStored)
{
    CRegProfile bare;
    // Without a registry key set there is no path to store under: writes return false and reads
    // give the caller's default.
    EXPECT_FALSE(bare.WriteProfileInt("Settings", "Sound", 1));
    EXPECT_FALSE(bare.WriteProfileString("Settings", "Skin", "x"));
    EXPECT_EQ(bare.GetProfileInt("Settings", "Sound", 5), 5u);
    EXPECT_EQ(bare.GetSectionKeyPath("Settings"), "");
    EXPECT_EQ(m_profile.GetSectionKeyPath("Settings"), "Software\\TessalyNet\\Game\\TORVA\\Settings");
}
