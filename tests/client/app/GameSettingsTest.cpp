// The settings record: its defaults on a first start, the round trip through the profile and the
// screenshot folder from the user data folder's TORVA.ini.

#include "client/app/MahJongApp.h"
#include "client/app/UserDataFolder.h"
#include "host/kernel/profile.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how settings pass between a GameSettings record, the profile and the ini file. The
// fixture gives each test a sandboxed registry and no ini file, so a load finds only what that
// test wrote. LoadSettings has two results to check: the record it fills, and
// theApp.m_strPhotoPath, which follows the ini and not the record. theApp is shared by the whole
// process, so a test must load before it looks at that path.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "torva";
        char* argv[] = {name};
        theApp.SetCommandLine(1, argv);
        theApp.SetRegistryKey("TessalyNet\\Game");
        m_ini = std::string(GetTorvaDataFolder()) + "/TORVA.ini";
        std::remove(m_ini.c_str());
    }
    // The data folder is not a temporary one, so an ini left here would still be found by a later
    // test.
    void TearDown() override { std::remove(m_ini.c_str()); }

    CRegistrySandbox m_registry;
    std::string m_ini;
};

} // namespace

TEST_F(GameSettingsTest, FirstStartGivesTheDefaults)
{
    GameSettings settings;
    // A field that LoadSettings failed to set would keep the pattern and read 0x5A5A5A5A, which
    // matches no default; a zeroed record would hide a missed field whose default is 0.
    std::memset(&settings, 0x5A, sizeof(settings));
    theApp.LoadSettings(&settings);
    struct Field {
        const char* name;
        int32_t value;
        int32_t expected;
    };
    const Field fields[] = {
        {"Watchable", settings.Watchable, 0},     {"EnableSound", settings.EnableSound, 1},
        {"EnableAnimate", settings.EnableAnimate, 1}, {"ThemeSound", settings.ThemeSound, 1},
        {"Language", settings.Language, 4},       {"ListenMode", settings.ListenMode, 1},
        {"ShowItemTip", settings.ShowItemTip, 1}, {"ShowFlash", settings.ShowFlash, 1},
        {"SkinBack", settings.SkinBack, 0},       {"SkinTile", settings.SkinTile, 0},
        {"ShowHelpTip", settings.ShowHelpTip, 1}, {"ShowNote", settings.ShowNote, 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;
    // The whole record was cleared, the path with it.
    for (char c : settings.SnapshotPath)
        ASSERT_EQ(c, 0);
    EXPECT_EQ(std::string(theApp.m_strPhotoPath), std::string(GetTorvaDataFolder()) + "\\snapshot");
}

TEST_F(GameSettingsTest, RoundTripThroughTheProfile)
{
    GameSettings written;
    std::memset(&written, 0, sizeof(written));
    int32_t GameSettings::*fields[] = {&GameSettings::Watchable,  &GameSettings::EnableSound, &GameSettings::EnableAnimate,
                                       &GameSettings::ThemeSound, &GameSettings::Language,    &GameSettings::ListenMode,
                                       &GameSettings::ShowItemTip, &GameSettings::ShowFlash,  &GameSettings::SkinBack,
                                       &GameSettings::SkinTile,   &GameSettings::ShowHelpTip, &GameSettings::ShowNote};
    // Each field gets its own number, 11 for Watchable up to 22 for ShowNote, so two fields
    // swapped or stored under one name cannot pass. Language, for example, must come back as 15.
    int32_t value = 11;
    for (auto field : fields)
        written.*field = value++;
    std::strcpy(written.SnapshotPath, "not read back");
    theApp.SaveSettings(&written);

    GameSettings read;
    theApp.LoadSettings(&read);
    for (auto field : fields)
        EXPECT_EQ(read.*field, written.*field);
    // The path goes one way: SaveSettings stores it in the profile, yet LoadSettings leaves the
    // record's path empty.
    EXPECT_EQ(read.SnapshotPath[0], 0);
    EXPECT_EQ(std::string(theApp.GetProfileString("Settings", "SnapshotPath", "absent")), "not read back");
}

TEST_F(GameSettingsTest, EmptyRecordLeavesAnEmptySnapshotPathInTheProfile)
{
    GameSettings settings;
    theApp.LoadSettings(&settings);
    theApp.SaveSettings(&settings);
    // The fallback "absent" tells a value stored as empty from one that was never written.
    EXPECT_EQ(std::string(theApp.GetProfileString("Settings", "SnapshotPath", "absent")), "");
}

TEST_F(GameSettingsTest, ScreenshotFolderFromTheUserIni)
{
    const std::string fallback = std::string(GetTorvaDataFolder()) + "\\snapshot";
    struct Case {
        const char* what;
        const char* value;  // null: no key
        std::string expected;
    };
    const Case cases[] = {
        {"missing", nullptr, fallback},
        {"present but empty", "", fallback},
        {"present", "/tmp/我的截图", "/tmp/我的截图"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts without a file. With a null value none is written, so "missing" has no
        // key at all, while "present but empty" has the key with nothing after it; both must give
        // the fallback.
        std::remove(m_ini.c_str());
        if (c.value)
            WritePrivateProfileString("Setting", "PhotoPath", c.value, m_ini.c_str());
        GameSettings settings;
        theApp.LoadSettings(&settings);
        EXPECT_EQ(std::string(theApp.m_strPhotoPath), c.expected);
    }
}
