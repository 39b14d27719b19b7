/*
 * Checks how version texts are parsed and how the version of an installed library is found,
 * compared and read as strings. The share folder gives Locate a path from the registry, and a
 * recording scope registers a library with a chosen version. Both must exist before Locate is
 * called, and a failed Locate leaves the version at zero.
 */
#include "platform/controls/DllVersion.h"

#include "host/ole/BuiltinControls.h"
#include "tests/platform/controls/FakeChatControl.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Parts = std::array<WORD, 4>;

// Starting from 9 exposes any part the parser fails to write, since missing parts are expected to
// become 0.
Parts Parse(const char* text)
{
    Parts parts{9, 9, 9, 9};
    CDllVersion::ParseVersion(text, parts.data());
    return parts;
}

TEST(DllVersionTest, ParseVersionTakesDotsCommasAndMissingParts)
{
    struct Case {
        const char* text;
        Parts parts;
    } cases[] = {
        {"2.7.0.13", {2, 7, 0, 13}},
        {"2,7,0,13", {2, 7, 0, 13}},
        {"2, 5, 1, 29", {2, 5, 1, 29}},
        {"3.1", {3, 1, 0, 0}},
        {"12", {12, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}},      // the last part is the rest of the text
        {"1.2,3.4", {1, 2, 4, 0}},        // a dot makes "." the separator; "2,3" reads as 2
        {nullptr, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.parts) << (c.text ? c.text : "(null)");
    // Only the first 63 characters are read.
    std::string longText = std::string(62, '0') + "15.7";
    // 62 zeros and the 1 fill the 63 characters. The 5, the dot and the 7 fall outside, so the
    // result is a single part of 1.
    EXPECT_EQ(Parse(longText.c_str()), (Parts{1, 0, 0, 0}));
}

TEST(DllVersionTest, IsAtLeastComparesPartByPart)
{
    CShareFolder share;
    CRecordingScope chat(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 7, 0, 13));
    CDllVersion version;
    ASSERT_TRUE(version.Locate("KQChatEx.dll"));
    EXPECT_STREQ(version.GetVersionText(), "2.7.0.13");
    EXPECT_EQ(std::string(version.GetPath()), share.Path() + "\\KQChatEx.dll");
    struct Case {
        const char* text;
        BOOL atLeast;
        BOOL equals;
    } cases[] = {
        {"2.7.0.13", TRUE, TRUE},  {"2,7,0,13", TRUE, TRUE},  {"2.7.0.12", TRUE, FALSE}, {"2.7.0.14", FALSE, FALSE},
        {"2.6.9.99", TRUE, FALSE}, {"2.8.0.0", FALSE, FALSE}, {"3", FALSE, FALSE},       {"2.7", TRUE, FALSE},
        {"1.99.99.99", TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version.IsAtLeast(c.text), c.atLeast) << c.text;
        EXPECT_EQ(version.Equals(c.text), c.equals) << c.text;
    }
}

TEST(DllVersionTest, NoVersionBlockGivesZeros)
{
    CShareFolder share;
    CDllVersion version;
    EXPECT_FALSE(version.Locate("NotInstalled.dll", "Share"));
    EXPECT_EQ((Parts{version.GetParts()[0], version.GetParts()[1], version.GetParts()[2], version.GetParts()[3]}),
              (Parts{0, 0, 0, 0}));
    EXPECT_FALSE(version.IsAtLeast("0.0.0.1"));
    EXPECT_FALSE(version.IsAtLeast("2.7.0.13"));
    // With nothing found the parts are all 0, which still satisfies a required version of 0 but
    // not 0.0.0.1.
    EXPECT_TRUE(version.IsAtLeast("0"));
    EXPECT_STREQ(version.GetVersionText(), "");
    EXPECT_EQ(version.GetString("FileVersion").GetLength(), 0);

    // A missing registry value finds nothing either, and an earlier read is forgotten.
    CRecordingScope chat(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 7, 0, 13));
    // Succeeds first, so that the failing call after it has a real version to clear.
    ASSERT_TRUE(version.Locate("KQChatEx.dll"));
    EXPECT_FALSE(version.Locate("KQChatEx.dll", "NoSuchGame"));
    EXPECT_FALSE(version.IsAtLeast("0.0.0.1"));
}

TEST(DllVersionTest, GetStringReadsTheFirstTranslation)
{
    CShareFolder share;
    VersionInfo info = MakeControlVersion(1, 2, 3, 4);
    // The pair is the language and code page of the string table. Without a pair GetString uses
    // the first table, while a pair that is not there, such as 0x0409 with 1252, gives an empty
    // string.
    info.tables.push_back({0x0804, 936, {{"FileDescription", "聊天控件"}, {"FileVersion", "1, 2, 3, 4"}}});
    CRecordingScope chat(CLSID_BuiltinChatControl, "KQChatEx.dll", info);
    CDllVersion version;
    ASSERT_TRUE(version.Locate("KQChatEx.dll"));
    EXPECT_STREQ(LPCSTR(version.GetString("FileDescription")), "聊天控件");
    EXPECT_STREQ(LPCSTR(version.GetString("FileVersion", 0x0804, 936)), "1, 2, 3, 4");
    EXPECT_EQ(version.GetString("FileDescription", 0x0409, 1252).GetLength(), 0);
    EXPECT_TRUE(version.Equals("1,2,3,4"));
}

}  // namespace
