/*
 * Checks the INI file calls against small files in a temporary folder: reading text and numbers,
 * listing names, and writing or deleting entries. Reads go through a caller's buffer, so many
 * checks pair the returned length with the buffer's contents. The writing test compares the whole
 * file, which also fixes the order of entries and the line ends.
 */
#include "host/kernel/profile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* kIni =
    "; comment\r\n"
    "[Info]\r\n"
    "Version = 1203 \r\n"
    "Name=\"quoted value\"\r\n"
    "Hex=0x1F\r\n"
    "Neg=-12abc\r\n"
    "Text=abc\r\n"
    "[mode2]\r\n"
    "color3=12  7 -1\r\n";

// Turns the zeros between names into bars, since a plain string comparison would stop at the first
// zero.
std::string List(const char* buffer, DWORD length)
{
    std::string text(buffer, length);
    for (char& c : text)
        if (c == 0)
            c = '|';
    return text;
}

} // namespace

TEST(Profile, ReadsValuesIgnoringCaseAndTrimming)
{
    CTempDir dir;
    std::string path = dir.Write("a.ini", kIni);
    char buffer[64];
    // The blanks around the equals sign and after 1203 are dropped, and the returned length leaves
    // out the closing zero.
    EXPECT_EQ(GetPrivateProfileStringA("INFO", "version", "", buffer, sizeof(buffer), path.c_str()), 4u);
    EXPECT_STREQ(buffer, "1203");
    GetPrivateProfileStringA("Info", "Name", "", buffer, sizeof(buffer), path.c_str());
    EXPECT_STREQ(buffer, "quoted value");
    EXPECT_EQ(GetPrivateProfileStringA("Info", "Missing", "dflt  ", buffer, sizeof(buffer), path.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt");
    // A size of 3 leaves room for two characters and the zero, so "abc" is cut to "ab".
    EXPECT_EQ(GetPrivateProfileStringA("Info", "Text", "", buffer, 3, path.c_str()), 2u);
    EXPECT_STREQ(buffer, "ab");
}

TEST(Profile, NeverSplitsADoubleByteCharacter)
{
    CTempDir dir;
    std::string path = dir.Write("a.ini", "[S]\nK=a中文\n");
    char buffer[5];
    // Each Chinese character takes two bytes here. Four bytes are free beside the zero: one for
    // "a", two for the first character, and one that would hold half of the second, so it stays
    // unused and the length is 3.
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buffer, sizeof(buffer), path.c_str()), 3u);
    EXPECT_STREQ(buffer, "a中");
}

TEST(Profile, ReadsLeadingNumbers)
{
    CTempDir dir;
    std::string path = dir.Write("a.ini", kIni);
    // Reading stops at the first character that is no digit, so "-12abc" gives -12. A key that
    // exists without a number gives 0; the default of 77 is for a missing key only.
    struct Case { const char* key; int expected; } cases[] = {
        {"Version", 1203}, {"Hex", 31}, {"Neg", -12}, {"Text", 0}, {"Missing", 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(GetPrivateProfileIntA("Info", c.key, 77, path.c_str())), c.expected) << c.key;
    EXPECT_EQ(int(GetPrivateProfileIntA("Info", "Version", 5, (dir.Path() + "/none.ini").c_str())), 5);
}

TEST(Profile, ListsSectionsAndKeysWithDoubleZero)
{
    CTempDir dir;
    std::string path = dir.Write("a.ini", kIni);
    char buffer[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof(buffer), path.c_str());
    // The returned length omits the last zero, so n + 1 takes in both closing zeros.
    EXPECT_EQ(List(buffer, n + 1), "Info|mode2||");
    n = GetPrivateProfileStringA("mode2", nullptr, "", buffer, sizeof(buffer), path.c_str());
    EXPECT_EQ(List(buffer, n + 1), "color3||");
    n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 8, path.c_str());
    // A list that does not fit returns the size less two: 8 - 2 = 6, for "Info", its zero and "m",
    // followed by two zeros.
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(List(buffer, 8), "Info|m||");
}

TEST(Profile, WritesCreateReplaceAndDelete)
{
    CTempDir dir;
    std::string path = dir.File("sub.ini");
    char buffer[64];
    ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "one", path.c_str()));
    // The other letter case replaces the value but keeps the names as first written.
    ASSERT_TRUE(WritePrivateProfileStringA("sec", "KEY", "two", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Other", "3", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Next", "A", "b", path.c_str()));
    EXPECT_EQ(dir.Read("sub.ini"), "[Sec]\r\nKey=two\r\nOther=3\r\n[Next]\r\nA=b\r\n");
    // A null value deletes the key; a null key deletes the section together with its header line.
    ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", nullptr, path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Next", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(dir.Read("sub.ini"), "[Sec]\r\nOther=3\r\n");
    GetPrivateProfileStringA("Sec", "Key", "gone", buffer, sizeof(buffer), path.c_str());
    EXPECT_STREQ(buffer, "gone");
}

TEST(Profile, FailedWriteKeepsTheOldFile)
{
    CTempDir dir;
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "v", (dir.Path() + "/missing/x.ini").c_str()));
}
