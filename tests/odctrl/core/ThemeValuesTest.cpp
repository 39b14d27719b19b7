// The value forms of the theme accessors: colours, integers, points and strings, read back from a
// skin ini through the process's store.

#include "odctrl/core/ODThemeAccessors.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <cstring>

namespace {

// Each key under Values is one form to read. Empty is present without a value, while the key
// Missing used by the tests is absent on purpose.
constexpr char kIni[] = R"([Resource]
ResFile=ODCtrlRes.dll
[Values]
Red=#255#0#0
RedGreen=#1#2
White=16777215
Blue=#0#0#1
Unclamped=#300#0#0
OnlyHash=#
Negative=-5
Words=abc
Empty=
Spaced=#10# 20#30
Point=(3,4)
PointOpen=(3
PointNegative=(-7,12)
PointNoY=(8,
PointWords=(x,4)
PointNoParen=3,4
Text=水平滚动条
)";

class ThemeValuesTest : public ::testing::Test {
protected:
    // The accessors take no store, so the ini is loaded into the process-wide one.
    void SetUp() override { ASSERT_TRUE(TheODTheme().Load(m_skin.ini.c_str(), OD_MODE_INI)); }
    void TearDown() override { TheODTheme().Unload(); }

    CShownMessages m_shown;
    CSkinFolder m_skin{kIni};
};

struct ColorCase {
    const char* key;
    COLORREF expected;
};

TEST_F(ThemeValuesTest, ColourFormsGiveTheirColorrefAndMissingOrEmptyGiveTheDefault)
{
    // No case yields this value by itself, so getting it back means that the default was used.
    const COLORREF def = 0xABCDEF;
    // An oversized part is not clamped and spills into the next byte: 300 is 0x12C, which is red
    // 44 and green 1. The space in Spaced is skipped, giving 10 + 5120 + 1966080 = 1971210. Only
    // an empty or absent value takes the default; text that is no number reads as 0.
    const ColorCase cases[] = {
        {"Red", 255},                   // pure red
        {"RedGreen", 1 + 2 * 256},      // a missing blue counts 0
        {"White", 16777215},            // a plain number
        {"Blue", 65536},
        {"Unclamped", 300},             // taken as written
        {"OnlyHash", 0},
        {"Negative", COLORREF(-5)},
        {"Words", 0},                   // other text: its decimal value
        {"Empty", def},
        {"Missing", def},
        {"Spaced", 10 + 20 * 256 + 30 * 65536},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(ODCtrlGetThemeColor("Values", c.key, def), c.expected) << c.key;
    EXPECT_EQ(ODCtrlGetThemeColor("NoSection", "Red", def), def);
}

TEST_F(ThemeValuesTest, IntegersReadTheColourFormToo)
{
    // Blue is written #0#0#1, which makes 1 * 65536.
    EXPECT_EQ(ODCtrlGetThemeInt("Values", "Blue", 7), 65536);
    EXPECT_EQ(ODCtrlGetThemeInt("Values", "White", 7), 16777215);
    EXPECT_EQ(ODCtrlGetThemeInt("Values", "Negative", 7), -5);
    EXPECT_EQ(ODCtrlGetThemeInt("Values", "Empty", -3), -3);
    EXPECT_EQ(ODCtrlGetThemeInt("Values", "Missing", -3), -3);
}

struct PointCase {
    const char* key;
    BOOL found;
    LONG x;
    LONG y;
};

TEST_F(ThemeValuesTest, PointsReadWhatParsesAndMissingLeavesThePoint)
{
    // The result tells whether the key has a value, not whether it parsed. Reading stops at the
    // first part that does not fit and leaves the rest 0: (x,4) gives 0, 0 although the 4 is a
    // number.
    const PointCase cases[] = {
        {"Point", TRUE, 3, 4},
        {"PointOpen", TRUE, 3, 0},
        {"PointNegative", TRUE, -7, 12},
        {"PointNoY", TRUE, 8, 0},
        {"PointWords", TRUE, 0, 0},
        {"PointNoParen", TRUE, 0, 0},
        {"Empty", FALSE, 99, 98},
        {"Missing", FALSE, 99, 98},
    };
    for (const PointCase& c : cases) {
        // Starts at values that no case parses to, so an untouched point can be told from one set
        // to 0, 0.
        POINT pt{99, 98};
        EXPECT_EQ(ODCtrlGetThemePoint("Values", c.key, &pt), c.found) << c.key;
        EXPECT_EQ(pt.x, c.x) << c.key;
        EXPECT_EQ(pt.y, c.y) << c.key;
    }
}

TEST_F(ThemeValuesTest, StringsAreCutToTheBufferWithoutSplittingACharacter)
{
    char buf[64];
    EXPECT_EQ(ODCtrlGetThemeString("Values", "Text", "", buf, sizeof(buf)), int(std::strlen("水平滚动条")));
    EXPECT_STREQ(buf, "水平滚动条");
    // 5 bytes fit in 6: two double-byte characters, not half of the third.
    EXPECT_EQ(ODCtrlGetThemeString("Values", "Text", "", buf, 6), 4);
    EXPECT_STREQ(buf, "水平");
    EXPECT_EQ(ODCtrlGetThemeString("Values", "Missing", "fallback", buf, sizeof(buf)), 8);
    EXPECT_STREQ(buf, "fallback");
    // With no room even for the terminator, the length returned is 0.
    EXPECT_EQ(ODCtrlGetThemeString("Values", "Text", "", buf, 0), 0);
}

TEST_F(ThemeValuesTest, SectionAndKeyNamesAreListed)
{
    char names[256] = {};
    ASSERT_GT(TheODTheme().GetSectionNames(names, sizeof(names)), 0u);
    EXPECT_STREQ(names, "Resource");
    // The names lie one after another, each ended by a zero, in the order of the ini. Resource has
    // 8 letters, so the second name starts at offset 9.
    EXPECT_STREQ(names + std::strlen("Resource") + 1, "Values");
    ASSERT_GT(TheODTheme().GetKeyNames("Resource", names, sizeof(names)), 0u);
    EXPECT_STREQ(names, "ResFile");
    EXPECT_EQ(TheODTheme().GetInt("Values", "White", 0), 16777215);
}

TEST_F(ThemeValuesTest, AfterUnloadEveryKeyReadsAsMissing)
{
    // TearDown calls Unload once more after this, so a second call has to be harmless.
    TheODTheme().Unload();
    EXPECT_EQ(ODCtrlGetThemeColor("Values", "Red", 42), 42u);
    POINT pt{1, 2};
    EXPECT_FALSE(ODCtrlGetThemePoint("Values", "Point", &pt));
    EXPECT_EQ(ODCtrlGetResourceModule(), nullptr);
}

}  // namespace
