/*
 * Checks CString and lstrcpynA on GBK text, where a character may take two bytes and the second
 * may equal an ASCII letter or a backslash. The first three tests cover searching, case changes
 * and truncation around such bytes. The later ones use ASCII text, and several of them carry a
 * string or position from call to call, so their line order matters.
 */
#include "host/base/CString.h"
#include "host/base/gbk.h"

#include <gtest/gtest.h>

#include <cstring>

// "\xB0\x5C" is a double-byte character whose trail byte is '\\'; "\xB0\x41" one whose trail is 'A'.
TEST(CStringGbk, SearchesMatchOnlyAtCharacterBoundaries)
{
    // The bytes are B0 5C d i r 5C, so the separator is at index 5; a bytewise Find would stop at
    // 1.
    CString path("\xB0\x5C" "dir\\file");
    EXPECT_EQ(path.Find('\\'), 5);
    EXPECT_EQ(path.ReverseFind('\\'), 5);
    EXPECT_EQ(CString("\xB0\x41" "A").Find('A'), 2);
    EXPECT_EQ(CString("x\xB0\x41").FindOneOf("A"), -1);
    CString text("\xB0\x5C\\");
    EXPECT_EQ(text.Replace('\\', '/'), 1);
    EXPECT_EQ(text, "\xB0\x5C/");
}

TEST(CStringGbk, CaseChangesLeaveTrailBytesAlone)
{
    CString text("\xB0\x61" "ab");
    text.MakeUpper();
    EXPECT_EQ(text, "\xB0\x61" "AB");
    // Folding the trail bytes 0x41 and 0x61 would make these equal; left alone, 0x41 sorts first.
    EXPECT_EQ(CString("\xB0\x41" "x").CompareNoCase("\xB0\x61" "X"), -1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
}

TEST(CStringGbk, TruncatingCopyNeverSplitsACharacter)
{
    struct Case { const char* src; int size; const char* expected; } cases[] = {
        {"ab中", 4, "ab"}, {"ab中", 5, "ab中"}, {"abc", 1, ""}, {"abcdef", 4, "abc"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The fill exposes a missing terminator. Size 4 leaves three bytes for text, so the
        // two-byte character after "ab" is dropped whole.
        std::memset(buffer, 'Z', sizeof(buffer));
        lstrcpynA(buffer, c.src, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.src << " / " << c.size;
    }
}

TEST(CString, SubstringsClampTheirArguments)
{
    CString s("abcdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Mid(4), "ef");
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(-1), "");
    EXPECT_EQ(s.GetAt(2), 'c');
}

TEST(CString, EditsAndTrims)
{
    CString s("  a,b,,c  ");
    s.Trim();
    EXPECT_EQ(s, "a,b,,c");
    EXPECT_EQ(s.Remove(','), 3);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "XY");
    EXPECT_EQ(s, "aXYbc");
    s.Delete(1, 2);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Replace("b", "bbb"), 1);
    EXPECT_EQ(s, "abbbc");
    s.TrimRight('c');
    // The argument is a set of characters, not a prefix, so "abbb" is stripped to nothing.
    s.TrimLeft("ab");
    EXPECT_EQ(s, "");
}

TEST(CString, TokenizeSkipsEmptyTokensAndEnds)
{
    CString s(";a;;b;");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(";", pos), "a");
    EXPECT_EQ(s.Tokenize(";", pos), "b");
    EXPECT_EQ(s.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, FormatAndBuffers)
{
    CString s;
    s.Format("%s-%04d", "x", 42);
    s.AppendFormat("/%c", 'z');
    EXPECT_EQ(s, "x-0042/z");
    char* buffer = s.GetBuffer(32);
    std::strcpy(buffer, "short");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_FALSE(s.LoadString(29001));
}
