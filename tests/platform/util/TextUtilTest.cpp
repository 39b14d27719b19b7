/*
 * Exercises the text helpers: reading numbers, searching, trimming, cutting out tokens, hex
 * conversion, splitting and name checks. Many of the tests are tables of input and expected result
 * run through one loop. Two themes return throughout: a double-byte character must never be split
 * or matched by its second byte, and output must stay within the size given. Functions that change
 * text in place get a fresh copy for each call.
 */
#include "platform/util/TextUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

TEST(TextUtil, ParseNextIntWalksAList)
{
    struct Case {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"1, 2 3", {1, 2, 3}},
        {"  -4,,5", {-4, 5}},
        {"10 x 20", {10, 0, 20}},
        {"7", {7}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        LPCSTR p = c.text;
        int value = 0;
        // Each call returns where the next one starts, or null when no text is left. A last number
        // still returns a position, so "7" yields its value first and null on the following call.
        while ((p = ParseNextInt(p, &value)) != nullptr)
            got.push_back(value);
        // An item that is no number counts as 0 instead of ending the walk, as "10 x 20" shows.
        EXPECT_EQ(got, c.values) << c.text;
    }
    // Only separators: the value stays, the next call ends the loop.
    int value = 99;
    LPCSTR p = ParseNextInt(" , ", &value);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(ParseNextInt(p, &value), nullptr);
    EXPECT_EQ(ParseNextInt(nullptr, &value), nullptr);
    // The keep-blank form stops right after the number.
    EXPECT_STREQ(ParseNextIntKeepBlank("12 , 3", &value), " , 3");
    EXPECT_EQ(value, 12);
}

TEST(TextUtil, NumbersFromText)
{
    EXPECT_EQ(ParseIntOrHex("0x1F"), 31);
    EXPECT_EQ(ParseIntOrHex("0x1f"), 31);
    EXPECT_EQ(ParseIntOrHex("0X"), 0);
    EXPECT_EQ(ParseIntOrHex("12abc"), 12);
    EXPECT_EQ(ParseIntOrHex("-5"), -5);
    // Values beyond the range of an int stop at its limits and do not wrap around.
    EXPECT_EQ(LeadingInt("99999999999"), INT_MAX);
    EXPECT_EQ(LeadingInt("-99999999999"), INT_MIN);
    EXPECT_EQ(LeadingInt(nullptr), 0);
    // This form passes over the text before the number and also reads hex. Too large a value stops
    // at 4294967295, and text without a number gives 0.
    EXPECT_EQ(ParseIntText("size=0x10"), 16u);
    EXPECT_EQ(ParseIntText("v=4294967295"), 4294967295u);
    EXPECT_EQ(ParseIntText("v=99999999999"), 4294967295u);
    EXPECT_EQ(ParseIntText("none"), 0u);
    EXPECT_EQ(ParseIntTextSigned("x=-12"), -12);
    EXPECT_EQ(ParseIntTextSigned("x=12"), 12);
}

TEST(TextUtil, SearchesIgnoreCaseOnCharacterBoundaries)
{
    const char* text = "metadata";
    EXPECT_EQ(FindNoCase(text, "Data"), text + 4);
    EXPECT_EQ(FindNoCaseScan(text, "DATA"), text + 4);
    EXPECT_EQ(FindNoCase(text, "x"), nullptr);
    EXPECT_EQ(FindNoCase(text, ""), text);
    // "\x95\x5c" is one character; its trail byte is not the backslash searched for.
    const char* path = "a\x95\x5c" "b\\c";
    // The bytes are a, 95, 5c, b and the backslash, so the real one is at index 4 and the trail
    // byte at 2 must be passed over.
    EXPECT_EQ(FindCharDbcs(path, '\\'), path + 4);
    EXPECT_EQ(FindText(path, "\\"), path + 4);
    // Compared byte by byte, the trail byte and "A" would match. The literals are split because A
    // is a hex digit, which the \x escape would otherwise take in.
    EXPECT_EQ(FindNoCase("\x95\x5c" "A", "\x5c" "a"), nullptr);
    const char* slashes = "a\\b\x95\x5c";
    EXPECT_EQ(FindLastCharDbcs(slashes, '\\'), slashes + 1);
}

TEST(TextUtil, TrimmingAndCutting)
{
    struct Case {
        std::string text;
        char ch;
        std::string trimmed;
        std::string cut;
    } cases[] = {
        {"abc///", '/', "abc", "abc"},
        {"a/b", '/', "a/b", "a"},
        {"////", '/', "", ""},
        {"a\x95\x5c", '\\', "a\x95\x5c", "a\x95\x5c"},  // the trail byte stays
    };
    for (Case c : cases) {
        std::string t = c.text;
        EXPECT_EQ(std::string(TrimTrailingChar(t.data(), c.ch)), c.trimmed) << c.text;
        // The first call worked on t itself, so the text is restored. Trimming removes only a run
        // at the end, while cutting stops at the first occurrence: "a/b" stays whole in one and
        // becomes "a" in the other.
        t = c.text;
        EXPECT_EQ(std::string(CutAtChar(t.data(), c.ch)), c.cut) << c.text;
    }
    EXPECT_STREQ(SkipLeadingChar("xxab", 'x'), "ab");
    EXPECT_STREQ(SkipLeadingCharSet(" \t,ab", " \t,"), "ab");
}

TEST(TextUtil, Tokens)
{
    struct Case {
        const char* text;
        char start;
        char end;
        const char* after;    // TokenAfterChar, null for none
        const char* between;  // TokenBetweenChars
    } cases[] = {
        {"key=[value]rest", '[', ']', "value", "value"},
        {"key=[value", '[', ']', "value", nullptr},
        {"no start", '[', ']', nullptr, nullptr},
        {"ends with [", '[', ']', nullptr, nullptr},
        {"a:b;c", 0, ';', "a:b", "a:b"},
        {"a:b", ':', 0, "b", "b"},
    };
    for (const Case& c : cases) {
        std::string a = c.text;
        std::string b = c.text;
        LPSTR after = TokenAfterChar(a.data(), c.start, c.end);
        LPSTR between = TokenBetweenChars(b.data(), c.start, c.end);
        EXPECT_EQ(after ? std::string(after) : "<null>", c.after ? c.after : "<null>") << c.text;
        EXPECT_EQ(between ? std::string(between) : "<null>", c.between ? c.between : "<null>") << c.text;
    }
    char token[4];
    // Room for three characters and the zero cuts "alpha" to "alp", yet the returned position lies
    // past the whole word and the separators after it.
    LPCSTR next = NextToken(" , alpha,\tbeta", token, sizeof(token));
    EXPECT_STREQ(token, "alp");
    EXPECT_STREQ(next, "beta");
    char untouched[4] = "zz";
    NextToken("word", untouched, 0);
    EXPECT_STREQ(untouched, "zz");
    NextToken("中文字", token, sizeof(token));  // three bytes of room take one character
    EXPECT_STREQ(token, "中");
}

TEST(TextUtil, HexAndWidths)
{
    BYTE bytes[4];
    size_t written = 0;
    EXPECT_TRUE(HexToBytes("0aFf10", bytes, sizeof(bytes), &written));
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(bytes[1], 0xFF);
    // Refused in turn: an odd number of digits, characters that are no hex digits, and five bytes
    // for a buffer of four.
    EXPECT_FALSE(HexToBytes("abc", bytes, sizeof(bytes), &written));
    EXPECT_FALSE(HexToBytes("zz", bytes, sizeof(bytes), &written));
    EXPECT_FALSE(HexToBytes("0011223344", bytes, sizeof(bytes), &written));
    char hex[7];
    // Uses the three bytes from the first conversion, which the refused calls must have left in
    // place. Three bytes need 7 characters with the zero, so four do not fit.
    EXPECT_TRUE(BytesToHex(bytes, 3, hex, sizeof(hex)));
    EXPECT_STREQ(hex, "0AFF10");
    EXPECT_FALSE(BytesToHex(bytes, 4, hex, sizeof(hex)));
    EXPECT_EQ(HexDigitValue('b'), 11);
    // A character that is no hex digit gives 0, the same as '0', so callers must check it
    // beforehand.
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_EQ(TextDisplayWidth("ab中文"), 6);
    std::string tabs = "a\tb\t";
    EXPECT_TRUE(TabsToBlanks(tabs.data()));
    EXPECT_EQ(tabs, "a b ");
    EXPECT_FALSE(TabsToBlanks(tabs.data()));
}

TEST(TextUtil, SplitText)
{
    char a[8], b[8], c[3];
    LPSTR buffers[] = {a, b, c};
    // The one size holds for each of the buffers, so it has to be that of the smallest. Three
    // bytes leave two characters per part, and the fourth part is dropped because there are only
    // three buffers.
    EXPECT_EQ(SplitText("one|two|three|four", '|', buffers, 3, 3), 3);
    EXPECT_STREQ(a, "on");
    EXPECT_STREQ(c, "th");
    EXPECT_EQ(SplitText("x", '|', buffers, 3, sizeof(a)), 1);
    EXPECT_STREQ(a, "x");
    EXPECT_EQ(SplitText("", '|', buffers, 3, sizeof(a)), 0);
}

TEST(TextUtil, NameChecks)
{
    // The rows mark the limits: a short name may have 19 bytes but not 20, a plain one 15 but not
    // 16. Double-byte characters pass only as a short name; quotes and tabs fail both checks.
    struct Case {
        std::string text;
        BOOL shortName;
        BOOL plain;
    } cases[] = {
        {"player1", TRUE, TRUE},
        {"it's", FALSE, FALSE},
        {"中文名", TRUE, FALSE},
        {std::string("ab\x81"), FALSE, FALSE},  // a double-byte character cut at the end
        {"tab\there", FALSE, FALSE},
        {"exactly15chars!", TRUE, TRUE},
        {"sixteen chars!!!", TRUE, FALSE},
        {"nineteen characters", TRUE, FALSE},
        {"twenty characters!!!", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidShortName(c.text.c_str()), c.shortName) << c.text;
        EXPECT_EQ(IsPlainAscii15(c.text.c_str()), c.plain) << c.text;
    }
    EXPECT_TRUE(IsPlainAsciiOrDbcs("中文名字很长很长很长很长"));
    std::string text = "a\tb\nc中文";
    // Tab and line feed become blanks, and the result of five bytes still meets the minimum of 3.
    EXPECT_TRUE(CleanTextLength(text.data(), 3, 6));
    EXPECT_STREQ(text.c_str(), "a b c");  // cut below 6 bytes without splitting "中"
    std::string quote = "it's";
    EXPECT_FALSE(CleanTextLength(quote.data(), 0, 10));
    std::string shortText = "ab";
    // Two bytes are fewer than the minimum of 3.
    EXPECT_FALSE(CleanTextLength(shortText.data(), 3, 10));
}
