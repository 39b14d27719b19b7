/*
 * Checks replacing and inserting text inside fixed buffers. A table runs the replace functions
 * through one signature and compares both the answer and the text left behind. The other tests
 * cover capacity, which counts the closing zero, the form that works on a std::string, and
 * insertion by byte position.
 */
#include "platform/util/TextReplace.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Replacer = BOOL (*)(LPSTR, size_t, LPCSTR, LPCSTR);

// One row: the function, its input, and what it must answer and leave in the buffer. The answer is
// FALSE where nothing was replaced, and the text then stays as it was.
struct Case {
    const char* name;
    Replacer replace;
    const char* text;
    const char* pattern;
    const char* replacement;
    BOOL result;
    const char* after;
};

} // namespace

TEST(TextReplace, Table)
{
    // The first two rows differ in where the search goes on. Taking "ab" out of "aabb" leaves a
    // new "ab": the restarting form removes that too and ends empty, while the forward form has
    // passed it and leaves "ab".
    const Case cases[] = {
        {"all, restarts", ReplaceAllNoCase, "aabb", "AB", "", TRUE, ""},
        {"forward", ReplaceAllNoCaseForward, "aabb", "AB", "", TRUE, "ab"},
        {"grows", ReplaceAllNoCase, "%ROOM%\\x\\%room%", "%Room%", "C:\\R", TRUE, "C:\\R\\x\\C:\\R"},
        {"replacement holds the pattern", ReplaceAllNoCase, "a-a", "a", "aa", TRUE, "aa-aa"},
        {"no occurrence", ReplaceAllNoCase, "abc", "x", "y", FALSE, "abc"},
        {"null replacement", ReplaceAllNoCase, "abc", "a", nullptr, FALSE, "abc"},
        {"empty pattern", ReplaceAllNoCase, "abc", "", "y", FALSE, "abc"},
        {"first, case-sensitive", ReplaceFirst, "aAa", "a", "b", TRUE, "bAa"},
        {"first, no case", ReplaceFirstNoCase, "xAa", "a", "b", TRUE, "xba"},
        {"all, case-sensitive", ReplaceAll, "aAa", "a", "bb", TRUE, "bbAbb"},
        {"trail byte is no match", ReplaceAll, "\x95\x5c\\", "\\", "/", TRUE, "\x95\x5c/"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(c.replace(buffer, sizeof(buffer), c.pattern, c.replacement), c.result) << c.name;
        EXPECT_STREQ(buffer, c.after) << c.name;
    }
}

TEST(TextReplace, NeverWritesPastTheBuffer)
{
    CLogCapture log;
    char buffer[12] = "a-a-a";
    // "aaaa-aaaa-aaaa" needs 15 bytes: refused whole, text unchanged.
    EXPECT_FALSE(ReplaceAllNoCase(buffer, sizeof(buffer), "a", "aaaa"));
    EXPECT_STREQ(buffer, "a-a-a");
    EXPECT_TRUE(log.Contains("【ReplaceAllNoCase】"));
    // Exactly fitting is fine.
    EXPECT_TRUE(ReplaceAllNoCase(buffer, sizeof(buffer), "a", "aa"));
    EXPECT_STREQ(buffer, "aa-aa-aa");
    // A text without its zero inside the capacity is refused.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(ReplaceFirst(unterminated, sizeof(unterminated), "a", "b"));

    std::string owning = "%Game%/%GAME%";
    // This form takes no capacity, as the string manages its own room.
    EXPECT_TRUE(ReplaceAllNoCase(owning, "%game%", "TORVA"));
    EXPECT_EQ(owning, "TORVA/TORVA");
}

TEST(TextReplace, InsertAt)
{
    // Seven characters and the zero fill this buffer already.
    char buffer[8] = "log.txt";
    EXPECT_FALSE(InsertAt(buffer, sizeof(buffer), 3, "0803"));  // would need 12 bytes
    char big[16] = "log.txt";
    EXPECT_TRUE(InsertAt(big, sizeof(big), 3, "0803"));
    EXPECT_STREQ(big, "log0803.txt");
    // Position 11 is the end of the text, so this appends. The text is then 12 long, which puts
    // position 13 below outside it.
    EXPECT_TRUE(InsertAt(big, sizeof(big), 11, "!"));
    EXPECT_STREQ(big, "log0803.txt!");
    EXPECT_FALSE(InsertAt(big, sizeof(big), 13, "x"));
    EXPECT_TRUE(InsertAt(big, sizeof(big), 5, ""));
    EXPECT_STREQ(big, "log0803.txt!");
    char dbcs[8] = "中";
    // The buffer has room; the refusal is because position 1 lies inside the character.
    EXPECT_FALSE(InsertAt(dbcs, sizeof(dbcs), 1, "x"));
}
