/*
 * Checks the parts of the theme that come from outside the pictures: the size class, the machine
 * probe, the layout file and the timing and font settings. The probe tests feed numbers, registry
 * values or small text files to the functions that read them. The layout tests keep a complete set
 * of keys in memory, spoil or shorten some, write default.thm and then call LoadLayout. The
 * settings tests set m_szThemeName first, because it decides which .thm file the timings and fonts
 * are read from.
 */
#include "client/theme/Theme.h"
#include "client/theme/ThemeLayoutKeys.h"
#include "host/kernel/registry.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/WorkingFolder.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The rows fit two ways into the large class: at least 1240 x 951, or at least 1400 x 827. Each
// limit is tried on both sides, and 1399 x 900 shows that a window short of both stays small.
TEST(ThemeSizeClassTest, BoundariesOfTheLargeClass)
{
    const struct {
        int w, h;
        bool small;
    } cases[] = {{1240, 951, false}, {1400, 827, false}, {1239, 951, true}, {1240, 950, true},
                 {1399, 900, true},  {1399, 1000, false}, {1024, 743, true}, {1400, 900, false}, {1400, 826, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSmallLayout(c.w, c.h), c.small) << c.w << " x " << c.h;
}

// One entry for each of the 20 tile views. The flag is true for the small class, the same sense as
// IsSmallLayout.
TEST(ThemeSizeClassTest, SpacingColumnsOfBothClasses)
{
    const int small[20] = {24, 6, 26, 23, 10, 9, 10, 20, 10, 9, 10, 20, 6, 9, 6, 9, 10, 12, 10, 9};
    const int large[20] = {28, 6, 28, 25, 10, 11, 10, 25, 10, 11, 10, 25, 12, 13, 12, 13, 10, 11, 10, 11};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(CTheme::TileSpacing(true)[i], small[i]) << i;
        EXPECT_EQ(CTheme::TileSpacing(false)[i], large[i]) << i;
    }
}

// Both limits are inclusive: 256000 KB and 700 MHz animate, while one KB or one MHz less does not.
// Zeros, as from a probe that found nothing, mean no animation.
TEST(ThemeProbeTest, AnimationNeedsBothMemoryAndClock)
{
    const struct {
        DWORD kb, mhz;
        bool animate;
    } cases[] = {{256000, 700, true}, {255999, 700, false}, {256000, 699, false}, {4000000, 3000, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SystemInfo info;
        info.memoryKB = c.kb;
        info.clockMHz = c.mhz;
        EXPECT_EQ(CTheme::DecideAnimate(info), c.animate) << c.kb << " KB " << c.mhz << " MHz";
    }
}

// WinME belongs to platform 1 but does not get the old-system flag. A version outside the list
// leaves the name empty and the flag false.
TEST(ThemeProbeTest, SystemNamesAndTheOldSystemFlag)
{
    const struct {
        DWORD platform, major, minor;
        const char* name;
        bool win9x;
    } cases[] = {{1, 4, 0, "Win95", true},  {1, 4, 10, "Win98", true},   {1, 4, 90, "WinME", false},
                 {2, 4, 0, "WinNT", false}, {2, 5, 0, "Win2000", false}, {2, 5, 1, "WinXP", false},
                 {2, 6, 1, "", false},      {1, 5, 0, "", false}};
    for (const auto& c : cases) {
        SystemInfo info;
        // Starts true so that a row expecting false passes only if NameSystem writes the flag.
        bool win9x = true;
        CTheme::NameSystem(c.platform, c.major, c.minor, &info, &win9x);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(win9x, c.win9x) << c.platform << "." << c.major << "." << c.minor;
    }
}

TEST(ThemeProbeTest, ClockFromTheProcessorKey)
{
    // Must exist before the first probe, since the first expectation relies on the processor key
    // being absent.
    CRegistrySandbox sandbox;
    CTheme theme;
    theme.ProbeSystem();
    DWORD listed = CTheme::ReadCpuInfoClock("/proc/cpuinfo");
    // Same order of sources as the probe: the processor list first, the frequency file only when
    // the list gives 0.
    if (listed == 0)
        listed = CTheme::ReadCpuFreqClock("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    EXPECT_EQ(theme.m_sysInfo.clockMHz, listed) << "no processor key: the kernel's processor list";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", &key), ERROR_SUCCESS);
    // The key now exists but holds no value. That alone ends the use of the kernel's list and
    // gives the fixed 666, which is under 700, so animation is off whatever memory the machine
    // has.
    theme.ProbeSystem();
    EXPECT_EQ(theme.m_sysInfo.clockMHz, 666u) << "a key without ~MHz";
    EXPECT_FALSE(theme.m_bAnimate);
    const DWORD mhz = 700;
    ASSERT_EQ(RegSetValueExA(key, "~MHz", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), 4), ERROR_SUCCESS);
    theme.ProbeSystem();
    EXPECT_EQ(theme.m_sysInfo.clockMHz, 700u);
    // Memory comes from the real machine, so only a value above zero can be expected, and
    // m_bAnimate is not checked at 700 MHz.
    EXPECT_GT(theme.m_sysInfo.memoryKB, 0u);
    RegCloseKey(key);
}

TEST(ThemeProbeTest, ClockFromTheKernelsProcessorList)
{
    CTempDir folder;
    const struct {
        const char* text;
        DWORD mhz;
    } cases[] = {{"processor\t: 0\nmodel name\t: x\ncpu MHz\t\t: 2096.034\ncache size\t: 512 KB\n", 2096},
                 {"cpu MHz : 699.6\ncpu MHz : 3000\n", 700},
                 {"processor\t: 0\nBogoMIPS\t: 48.00\n", 0},
                 {"cpu MHz\t\t: unknown\ncpu MHz\t\t: 1200.0\n", 1200},
                 {"cpu MHz\t\t: -5\n", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        const std::string path = folder.File("cpuinfo");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_EQ(CTheme::ReadCpuInfoClock(path.c_str()), c.mhz) << c.text;
    }
    EXPECT_EQ(CTheme::ReadCpuInfoClock(folder.File("none").c_str()), 0u);
    std::ofstream(folder.File("freq")) << "2400000\n";
    // The frequency file counts in kHz: 2400000 / 1000 = 2400 MHz.
    EXPECT_EQ(CTheme::ReadCpuFreqClock(folder.File("freq").c_str()), 2400u);
    std::ofstream(folder.File("freq"), std::ios::trunc) << "fast\n";
    EXPECT_EQ(CTheme::ReadCpuFreqClock(folder.File("freq").c_str()), 0u);
}

TEST(ThemeLayoutNumbersTest, MissingNumbersKeepTheirValues)
{
    int fields[4] = {1, 2, 3, 4};
    // The result is the count of fields written; fields past that count are left alone.
    EXPECT_EQ(ParseLayoutNumbers("10, 20", fields, 4), 2);
    EXPECT_EQ(fields[0], 10);
    EXPECT_EQ(fields[1], 20);
    EXPECT_EQ(fields[2], 3);
    EXPECT_EQ(fields[3], 4);
    // Commas, spaces and tabs all separate, and a run of them counts as one, so ",," does not make
    // an empty field. The fifth number, 9, is dropped because only four fields are offered.
    EXPECT_EQ(ParseLayoutNumbers("  -5 6,,7\t8 9", fields, 4), 4);
    EXPECT_EQ(fields[0], -5);
    EXPECT_EQ(fields[3], 8);
}

// A layout file written from a map of section -> key -> value.
class ThemeLayoutFileTest : public CWorkingFolderTest {
protected:
    std::map<std::string, std::map<std::string, std::string>> values;

    // Gives every listed key a valid value, four numbers or two as its count asks, so a test has
    // to change only the key it is about. The base class runs first because it prepares the
    // working folder.
    void SetUp() override
    {
        CWorkingFolderTest::SetUp();
        CTheme scratch;
        for (const ThemeLayoutKey& key : ThemeLayoutKeys(scratch))
            values[key.section][key.key] = key.count == 4 ? "1,2,3,4" : "5,6";
    }
    // Rewrites the whole file from values, so call it after each change to the map. The stream
    // closes on return, and LoadLayout then finds the complete file.
    void Write()
    {
        std::ofstream file("default.thm");
        for (const auto& section : values) {
            file << "[" << section.first << "]\n";
            for (const auto& key : section.second)
                file << key.first << "=" << key.second << "\n";
        }
    }
};

// Maps "section/key" to the line logged when that key is missing, 102 entries in all. The texts
// are compared letter for letter, so their differing spellings (Resouce, Resource, arcArrow) must
// stay as the log has them. Some numbered keys share one text, such as the eight rcGamePane keys;
// others carry their number.
std::map<std::string, std::string> ExpectedFailures()
{
    std::map<std::string, std::string> expected;
    // The reader splits at the first slash, so a section name must not contain one.
    auto add = [&](const std::string& section, const std::string& key, const std::string& message) {
        expected[section + "/" + key] = message;
    };
    for (int i = 0; i < 8; ++i)
        add("lGamePane", "rcGamePane" + std::to_string(i), "Load Resouce Error::rcGamePane");
    add("lMainWnd", "rcCaption", "Load Resource Error::rcCaption");
    add("lMainWnd", "rcMagicBar", "Load Resouce Error::rcMagicBar");
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        add("lMainWnd", "rcAvatar" + n, "Load Resouce Error::rcAvatar");
        add("lMainWnd", "ptShow" + n, "Load Resouce Error::ptShow");
        add("lMainWnd", "ptTail" + n, "Load Resouce Error::ptTail");
        for (const char* k : {"rcFlower", "rcDiscardTileShadow", "rcState"})
            add("lMainWnd", k + n, "Load Resouce Error::" + std::string(k) + n);
        add("lTimer", "rcArrow" + n, "Load Resouce Error::arcArrow");
        add("lThemeSoundWnd", "ptTip" + n, "LOAD RESOURCE ERROR:lThemeSoundWnd-ptTip" + n);
    }
    for (int i = 0; i < 15; ++i)
        add("lMainWnd", "ptShowGroup" + std::to_string(i), "Load Resouce Error::ptShowGroup" + std::to_string(i));
    for (int i = 0; i < 2; ++i)
        add("lMainWnd", "ptShowGroupFirstTile" + std::to_string(i),
            "Load Resouce Error::ptShowGroupFirstTile" + std::to_string(i));
    add("lMainWnd", "rcShowGroupIcon", "Load Resouce Error::m_rcShowGroupIcon");
    for (const char* k : {"rcOrb", "rcNumber", "rcSandglass"})
        add("lTimer", k, std::string("Load Resouce Error::") + k);
    for (const char* k : {"rcFirstTip", "ptFansInfo", "ptLeftTileInfo"})
        add("lCalltip", k, std::string("LOAD RESOURCE ERROR::") + k);
    add("lResultWnd", "ptResultWnd", "LOAD RESOURCE ERROR:ptResultWnd");
    for (const char* k : {"rcAdvert", "ptHandTile", "ptWinTile", "rcWinMode"})
        add("lResultWnd", k, std::string("LOAD RESOURCE ERROR:lResultWnd-") + k);
    for (const char* k : {"ptWnd", "rcInnerWnd", "rcTipWnd", "rcSelect", "rcScrollBar"})
        add("lThemeSoundWnd", k, std::string("LOAD RESOURCE ERROR:lThemeSoundWnd-") + k);
    for (int i = 0; i < 7; ++i)
        add("lThemeSoundWnd", "ptBtn" + std::to_string(i), "LOAD RESOURCE ERROR:lThemeSoundWnd-ptBtn" + std::to_string(i));
    for (const char* k : {"rcWnd", "ptList", "ptTile", "rcScrollBar", "rcOkBtn", "ptDefault"})
        add("lScoreWnd", k, std::string("LOAD RESOURCE ERROR:lScoreWnd-") + k);
    for (const char* k : {"ptWnd", "rcHelp", "ptBtnClose", "ptBtnView"})
        add("lHelpWnd", k, std::string("LOAD RESOURCE ERROR:lHelpWnd-") + k);
    add("lCallSetupWnd", "ptWnd", "LOAD RESOURCE ERROR:lCallSetupWnd-ptCallSetupWnd");
    add("lExchange", "rcWnd", "LOAD RESOURCE ERROR:m_sExchangePosInfo.rcWnd");
    add("lAvatar", "rcWnd", "LOAD RESOURCE ERROR:m_sAvatarPosInfo.rcWnd");
    for (int i = 0; i < 3; ++i) {
        add("lExchange", "ptBtn" + std::to_string(i), "LOAD RESOURCE ERROR:m_sExchangePosInfo.ptBtn[ i ]");
        add("lAvatar", "ptBtn" + std::to_string(i), "LOAD RESOURCE ERROR:m_sAvatarPosInfo.ptBtn[ i ]");
    }
    return expected;
}

// Breaks one key at a time, once with an empty value and once with the key removed, and expects
// LoadLayout to fail with that key's line.
TEST_F(ThemeLayoutFileTest, EveryRequiredKeyFailsWithItsOwnLine)
{
    const std::map<std::string, std::string> expected = ExpectedFailures();
    CTheme scratch;
    // Ties the two lists together: a key added to ThemeLayoutKeys without a line in
    // ExpectedFailures stops the test here.
    ASSERT_EQ(ThemeLayoutKeys(scratch).size(), expected.size());
    for (const auto& entry : expected) {
        const std::string section = entry.first.substr(0, entry.first.find('/'));
        const std::string key = entry.first.substr(entry.first.find('/') + 1);
        // The casts give the braced list one element type; a bare string literal and nullptr have
        // none in common. Null stands for a removed key.
        for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
            auto saved = values;
            if (value == nullptr)
                values[section].erase(key);
            else
                values[section][key] = value;
            Write();
            // A new capture in each round, made before the load, so a line from an earlier round
            // cannot satisfy this one.
            CLogCapture log;
            CTheme theme;
            EXPECT_FALSE(theme.LoadLayout()) << entry.first;
            EXPECT_TRUE(log.Contains("】" + entry.second)) << entry.first << " should log " << entry.second;
            // Puts the spoiled key back, so the next round again has exactly one bad key. The
            // checks above are EXPECT, so a failed one does not skip this.
            values = saved;
        }
    }
    // With all keys restored the load succeeds, which shows that the failures came from the single
    // spoiled key.
    Write();
    CTheme theme;
    EXPECT_TRUE(theme.LoadLayout());
}

TEST_F(ThemeLayoutFileTest, ShortValuesKeepThePreviousFieldsAndIntegersHaveDefaults)
{
    values["lGamePane"]["rcGamePane0"] = "7, 8";
    values["lMainWnd"]["rcAvatar2"] = "11 12 13";
    Write();
    CTheme theme;
    // Set before loading, because a short value overwrites only its leading fields. "7, 8"
    // replaces left and top and keeps 300 and 400.
    theme.m_rcGamePane[0] = RECT{100, 200, 300, 400};
    theme.m_mainWnd.rcAvatar[2] = RECT{0, 0, 0, 99};
    ASSERT_TRUE(theme.LoadLayout());
    EXPECT_EQ(theme.m_rcGamePane[0].left, 7);
    EXPECT_EQ(theme.m_rcGamePane[0].top, 8);
    EXPECT_EQ(theme.m_rcGamePane[0].right, 300);
    EXPECT_EQ(theme.m_rcGamePane[0].bottom, 400);
    EXPECT_EQ(theme.m_mainWnd.rcAvatar[2].right, 13);
    EXPECT_EQ(theme.m_mainWnd.rcAvatar[2].bottom, 99);
    // These integers are not among the required keys, so the file lacks them and the load still
    // succeeds with the defaults.
    EXPECT_EQ(theme.m_scoreWnd.nRowHeight, 16);
    EXPECT_EQ(theme.m_scoreWnd.nFirstColWidth, 73);
    EXPECT_EQ(theme.m_scoreWnd.nColWidth, 80);
    EXPECT_EQ(theme.m_scoreWnd.nMaxRow, 5);
    EXPECT_EQ(theme.m_scoreWnd.nMaxCol, 5);
}

class ThemeSettingsFileTest : public CWorkingFolderTest {};

// Each row is an interval and a loop count. Without animation, kinds 2, 4, 10, 11, 12 and 13 get a
// longer interval, for example 31 becomes 62 for kind 2.
TEST_F(ThemeSettingsFileTest, TimingDefaultsFollowTheAnimationFlag)
{
    const int animated[14][2] = {{30, 2},   {31, 5},  {31, 10}, {62, 10},  {31, 10}, {62, 10}, {62, 10},
                                 {31, 60},  {200, 4}, {50, 8},  {50, 20},  {50, 20}, {100, 20}, {50, 20}};
    const int plainIntervals[14] = {30, 31, 62, 62, 62, 62, 62, 31, 200, 50, 100, 100, 150, 100};
    CTheme theme;
    // No file of this name is written, so every timing falls back to its default.
    std::snprintf(theme.m_szThemeName, sizeof(theme.m_szThemeName), "nothing");
    theme.m_bAnimate = true;
    theme.LoadCartoonConfig();
    for (int k = 0; k < kCartoonKinds; ++k) {
        EXPECT_EQ(theme.m_cartoonTiming[k].interval, animated[k][0]) << k;
        EXPECT_EQ(theme.m_cartoonTiming[k].loops, animated[k][1]) << k;
    }
    theme.m_bAnimate = false;
    // Loading again on the same theme replaces the earlier intervals, so the flag must be set
    // before the call.
    theme.LoadCartoonConfig();
    for (int k = 0; k < kCartoonKinds; ++k)
        EXPECT_EQ(theme.m_cartoonTiming[k].interval, plainIntervals[k]) << k;
}

// Each key stands alone: DiceLoopCount changes the loops and leaves the dice interval at 31, and
// FontHeight leaves the second height at 14.
TEST_F(ThemeSettingsFileTest, TimingsAndFontsFromTheThemeFile)
{
    std::ofstream("mine.thm") << "[CartoonConfig]\nDiceLoopCount=33\nWinIntervalTime=77\n[Font]\nFontName=Arial\n"
                                 "FontHeight=15\n";
    CTheme theme;
    std::snprintf(theme.m_szThemeName, sizeof(theme.m_szThemeName), "mine");
    theme.LoadCartoonConfig();
    EXPECT_EQ(theme.m_cartoonTiming[kCartoonDice].loops, 33);
    EXPECT_EQ(theme.m_cartoonTiming[kCartoonWin].interval, 77);
    EXPECT_EQ(theme.m_cartoonTiming[kCartoonDice].interval, 31);
    ASSERT_TRUE(theme.LoadFonts());
    EXPECT_STREQ(theme.m_szFontName, "Arial");
    EXPECT_EQ(theme.m_nFontHeight, 15);
    EXPECT_EQ(theme.m_nFontHeight2, 14);
    EXPECT_NE(theme.m_hFont, nullptr);
    EXPECT_NE(theme.m_hFontSmall, nullptr);
}

TEST_F(ThemeSettingsFileTest, FontDefaults)
{
    CTheme theme;
    std::snprintf(theme.m_szThemeName, sizeof(theme.m_szThemeName), "absent");
    ASSERT_TRUE(theme.LoadFonts());
    EXPECT_STREQ(theme.m_szFontName, "宋体");
    EXPECT_EQ(theme.m_nFontHeight, 12);
    EXPECT_EQ(theme.m_nFontHeight2, 14);
    LOGFONT font{};
    // GetObject returns 0 on failure; without this check the zeroed structure would be compared
    // instead.
    ASSERT_NE(GetObject(theme.m_hFontBig, sizeof(font), &font), 0);
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWeight, 1000);
    ASSERT_NE(GetObject(theme.m_hFontSmall, sizeof(font), &font), 0);
    EXPECT_EQ(font.lfHeight, 11);
}

// An empty name and a null one are both refused with false, and the theme keeps the name it was
// built with.
TEST(ThemeChangeTest, AnEmptyNameChangesNothing)
{
    CLogCapture log;
    CTheme theme;
    EXPECT_FALSE(theme.ChangeTheme(""));
    EXPECT_FALSE(theme.ChangeTheme(nullptr));
    EXPECT_TRUE(log.Contains("Load Resouce Error::ThemeName"));
    EXPECT_STREQ(theme.m_szThemeName, "default0");
}

}  // namespace
