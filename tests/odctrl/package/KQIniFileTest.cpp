// Parsing and lookups of the ini-file class.

#include "odctrl/package/KQIniFile.h"

#include "tests/odctrl/package/IniScrambler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds short texts to CKQIniFile::Parse and checks what the lookups give back, all in memory.
// ParseText brings a text in; Value and SectionNames turn the buffer and count that GetString and
// GetSectionNames deliver into strings to compare. Buffers are filled with 'X' where a test must
// tell an untouched buffer from an empty result. A null section stands for the keys before the
// first header, and names match in any ASCII case.
BOOL ParseText(CKQIniFile& ini, const std::string& text, BOOL scrambled = FALSE, LPCSTR key = nullptr)
{
    return ini.Parse(reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), scrambled, key);
}

// The value, or "<missing>" when GetString reports no key (and the default is null).
std::string Value(CKQIniFile& ini, LPCSTR section, LPCSTR key)
{
    // With a null default GetString leaves the buffer alone when there is no value, so a count of
    // 0 with the 'X' still in front means missing, while an empty text would have put a NUL there.
    char buffer[256];
    std::memset(buffer, 'X', sizeof(buffer));
    DWORD n = ini.GetString(section, key, nullptr, buffer, sizeof(buffer));
    if (n == 0 && buffer[0] == 'X')
        return "<missing>";
    return buffer;
}

std::string SectionNames(CKQIniFile& ini, DWORD size = 256)
{
    std::vector<char> buffer(size, 'X');
    DWORD n = ini.GetSectionNames(buffer.data(), size);
    // Built from the count, because the list itself holds NULs: one section S gives the three
    // bytes S, NUL, NUL.
    return std::string(buffer.data(), n);
}

struct Lookup {
    const char* section;
    const char* key;
    const char* value;
};

struct ParseCase {
    const char* label;
    std::string text;
    std::vector<Lookup> lookups;
    std::string sections;  // the double-NUL list of named sections, "" for none
};

}  // namespace

TEST(KQIniFile, ParseTable)
{
    // An empty value reads as missing, and a header without ']' or without a name opens no section
    // here, so the keys after it stay among the unnamed ones. The lists are given with a length
    // since a bare literal would end at its first NUL. The 6 for the GBK header is two characters
    // of two bytes and two NULs, so the literals have to be GBK in the built program.
    const ParseCase cases[] = {
        {"unnamed keys, comment after a value, repeated key",
         "a=1\r\n[S]\r\nk = v ; note\r\nk=w\r\n",
         {{nullptr, "a", "1"}, {"S", "k", "w"}, {"s", "K", "w"}},
         std::string("S\0\0", 3)},
        {"one section under two spellings", "[ Main ]\nx=1\n[main]\ny=2",
         {{"MAIN", "x", "1"}, {"main", "y", "2"}},
         std::string("Main\0\0", 6)},
        {"empty value, empty key, '=' in a value", "[S]\nkey=\n=value\nkey2=a=b",
         {{"S", "key", "<missing>"}, {"S", "key2", "a=b"}},
         std::string("S\0\0", 3)},
        {"a tab is part of the key", "[S]\n\tk=v", {{"S", "\tk", "v"}, {"S", "k", "<missing>"}}, std::string("S\0\0", 3)},
        {"comments", "; c\n  ;x=1\n[S]\nx=1 ;c\ny= ;only a comment",
         {{"S", "x", "1"}, {nullptr, ";x", "<missing>"}, {"S", "y", "<missing>"}},
         std::string("S\0\0", 3)},
        {"headers without ']' or name", "[S\nx=1\n[ ]\ny=2", {{nullptr, "x", "1"}, {nullptr, "y", "2"}}, ""},
        {"CR, LF and CR LF all end lines", "a=1\rb=2\nc=3\r\n\r\nd=4",
         {{nullptr, "a", "1"}, {nullptr, "b", "2"}, {nullptr, "c", "3"}, {nullptr, "d", "4"}},
         ""},
        {"spaces around everything, text after ']'", "   [S]junk=1\n   k   =   v v  ",
         {{"S", "k", "v v"}, {"S", "junk", "<missing>"}},
         std::string("S\0\0", 3)},
        {"empty text", "", {{nullptr, "a", "<missing>"}}, ""},
        {"GBK names and values", "[按钮]\n颜色=红色", {{"按钮", "颜色", "红色"}}, std::string("按钮\0\0", 6)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        CKQIniFile ini;
        ASSERT_TRUE(ParseText(ini, c.text));
        EXPECT_TRUE(ini.IsLoaded());
        for (const Lookup& lookup : c.lookups)
            EXPECT_EQ(Value(ini, lookup.section, lookup.key), lookup.value) << lookup.key;
        EXPECT_EQ(SectionNames(ini), c.sections);
    }
}

TEST(KQIniFile, RepeatedKeyKeepsItsPlace)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\nk=1\nm=2\nK=3\n"));
    char buffer[16];
    // K=3 takes over the entry made by k=1, so k stays first and in its first spelling: k, NUL, m,
    // NUL, NUL.
    ASSERT_EQ(ini.GetKeyNames("S", buffer, sizeof(buffer)), 5u);
    EXPECT_EQ(std::string(buffer, 5), std::string("k\0m\0\0", 5));
    EXPECT_EQ(Value(ini, "S", "k"), "3");
}

TEST(KQIniFile, NameListsAreCutToTheBuffer)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "x=0\n[A]\nk1=1\nk22=2\n[BB]\n"));
    // The whole list takes 2 + 3 + 1 = 6 bytes. A name that does not fit is left out whole: at 5,
    // BB goes and A with three NULs remains; at 2 there is room for two NULs; at 1 nothing is
    // written.
    const std::pair<DWORD, std::string> cuts[] = {
        {7, std::string("A\0BB\0\0", 6)}, {6, std::string("A\0BB\0\0", 6)}, {5, std::string("A\0\0\0", 4)},
        {4, std::string("A\0\0\0", 4)},   {3, std::string("A\0\0", 3)},     {2, std::string("\0\0", 2)},
        {1, ""},
    };
    for (const auto& [size, expected] : cuts) {
        SCOPED_TRACE(size);
        // The extra byte lies beyond the size passed in, so buffer[n] can be checked even when the
        // list fills that size.
        std::vector<char> buffer(size + 1, 'X');
        const DWORD n = ini.GetSectionNames(buffer.data(), size);
        EXPECT_EQ(std::string(buffer.data(), n), expected);
        EXPECT_EQ(buffer[n], 'X') << "nothing written past the count";
    }
    EXPECT_EQ(ini.GetSectionNames(nullptr, 10), 0u);

    char keys[8];
    ASSERT_EQ(ini.GetKeyNames("a", keys, sizeof(keys)), 8u);
    EXPECT_EQ(std::string(keys, 8), std::string("k1\0k22\0\0", 8));
    ASSERT_EQ(ini.GetKeyNames("A", keys, 7), 5u);
    EXPECT_EQ(std::string(keys, 5), std::string("k1\0\0\0", 5));
    EXPECT_EQ(ini.GetKeyNames(nullptr, keys, sizeof(keys)), 3u);
    std::memset(keys, 'X', sizeof(keys));
    // A section without keys and one that does not exist give the same answer: 0 and an untouched
    // buffer.
    EXPECT_EQ(ini.GetKeyNames("BB", keys, sizeof(keys)), 0u);
    EXPECT_EQ(ini.GetKeyNames("none", keys, sizeof(keys)), 0u);
    EXPECT_EQ(keys[0], 'X');

    CKQIniFile empty;
    ASSERT_TRUE(ParseText(empty, ""));
    std::memset(keys, 'X', sizeof(keys));
    EXPECT_EQ(empty.GetSectionNames(keys, sizeof(keys)), 0u);
    EXPECT_EQ(keys[0], 'X');
}

TEST(KQIniFile, GetStringCutsAndDefaults)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\nv=abcdef\ncn=中文\n"));
    char buffer[8];
    std::memset(buffer, 'X', sizeof(buffer));
    // Size 4 is room for three characters and the NUL, so the byte at index 4 keeps its 'X'.
    EXPECT_EQ(ini.GetString("S", "v", nullptr, buffer, 4), 3u);
    EXPECT_EQ(std::string(buffer, 5), std::string("abc\0X", 5));
    // Never half a double-byte character.
    EXPECT_EQ(ini.GetString("S", "cn", nullptr, buffer, 4), 2u);
    EXPECT_STREQ(buffer, "中");
    EXPECT_EQ(ini.GetString("S", "none", "default", buffer, 4), 3u);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(ini.GetString("other", "v", "", buffer, sizeof(buffer)), 0u);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, 'X', sizeof(buffer));
    EXPECT_EQ(ini.GetString("S", "none", nullptr, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(ini.GetString("S", nullptr, "d", buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(ini.GetString("S", "v", "d", buffer, 0), 0u);
    // Stands for the three calls before it: no value and no default, a null key even with a
    // default, and a size of 0 all write nothing.
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(ini.GetString("S", "v", "d", nullptr, 8), 0u);
}

TEST(KQIniFile, GetIntReadsTheLeadingNumber)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\na=12abc\nb=-7\nc=abc\nd=99999999999\ne=#1#2#3\n"));
    EXPECT_EQ(ini.GetInt("S", "a", 5), 12);
    EXPECT_EQ(ini.GetInt("S", "b", 5), -7);
    // A key that is there but has no leading number gives 0; the default is for a missing or null
    // key.
    EXPECT_EQ(ini.GetInt("S", "c", 5), 0);
    EXPECT_EQ(ini.GetInt("S", "d", 5), INT_MAX);
    EXPECT_EQ(ini.GetInt("S", "e", 5), 0);
    EXPECT_EQ(ini.GetInt("S", "missing", 5), 5);
    EXPECT_EQ(ini.GetInt("S", nullptr, 5), 5);
}

TEST(KQIniFile, OverLongLinesAndNulBytesFailTheParse)
{
    const std::string longest = "k=" + std::string(KQINI_MAX_LINE - 2, 'v');
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\r\n" + longest + "\r\n"));
    // Getting 0 and not the default 1 shows that the key on the longest accepted line was found.
    EXPECT_EQ(ini.GetInt("S", "k", 1), 0);
    char big[KQINI_MAX_LINE];
    EXPECT_EQ(ini.GetString("S", "k", nullptr, big, sizeof(big)), DWORD(KQINI_MAX_LINE - 2));

    // One more character: the parse stops there, keeping what came before.
    EXPECT_FALSE(ParseText(ini, "[S]\r\na=1\r\n" + longest + "v\r\nb=2\r\n"));
    // A failed parse still answers for the lines before the failure, so IsLoaded, not a lookup,
    // tells whether a text came in whole.
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(Value(ini, "S", "a"), "1");
    EXPECT_EQ(Value(ini, "S", "b"), "<missing>");
    // The same without a line end after it.
    EXPECT_FALSE(ParseText(ini, longest + "v"));

    // The length 12 carries the NUL at offset 7 into the text. The parse fails, and the key on
    // that same line is not kept either.
    EXPECT_FALSE(ParseText(ini, std::string("[S]\na=1\0\nb=2", 12)));
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(Value(ini, "S", "a"), "<missing>");
}

TEST(KQIniFile, ScrambledTextParses)
{
    const std::string text = "[ODButton]\r\nTextColor=#1#2#3\r\nFont=宋体\r\n";
    for (const char* key : {"PLAYER01", "a key of exactly forty-eight characters in length"}) {
        SCOPED_TRACE(key);
        CKQIniFile ini;
        // substr holds the long key to 48 characters on both sides, so the fixture and the parse
        // work with the same bytes.
        ASSERT_TRUE(ParseText(ini, fixture::Scramble(text, std::string(key).substr(0, 48)), TRUE,
                              std::string(key).substr(0, 48).c_str()));
        EXPECT_EQ(Value(ini, "ODButton", "Font"), "宋体");
        EXPECT_FALSE(ini.IsChanged());
    }
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, fixture::Scramble(text, KQINI_DEFAULT_KEY), TRUE));
    EXPECT_EQ(Value(ini, "ODButton", "TextColor"), "#1#2#3");
    // Under another key the text does not come out.
    ParseText(ini, fixture::Scramble(text, KQINI_DEFAULT_KEY), TRUE, "OTHERKEY");
    // The result of that parse is left unchecked, since wrongly deciphered bytes may or may not
    // pass as lines; what counts is that the value is not found.
    EXPECT_EQ(Value(ini, "ODButton", "TextColor"), "<missing>");
}

TEST(KQIniFile, StoredFormAgainstPreferredFormSetsChanged)
{
    const std::string plain = "[S]\nk=v\n";
    const std::string scrambled = fixture::Scramble(plain, KQINI_DEFAULT_KEY);
    // The flag is set when stored and preferred form differ, whichever way round. An empty text
    // counts as plain, so preferring the scrambled form sets it.
    const struct {
        std::string text;
        BOOL preferScrambled;
        BOOL changed;
    } cases[] = {
        {plain, FALSE, FALSE}, {plain, TRUE, TRUE}, {scrambled, FALSE, TRUE},
        {scrambled, TRUE, FALSE}, {"", FALSE, FALSE}, {"", TRUE, TRUE},
    };
    for (const auto& c : cases) {
        CKQIniFile ini;
        ASSERT_TRUE(ParseText(ini, c.text, c.preferScrambled));
        EXPECT_EQ(ini.IsChanged(), c.changed) << c.text.size() << " bytes, prefer " << c.preferScrambled;
    }
}
