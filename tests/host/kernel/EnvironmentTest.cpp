/*
 * Checks how %NAME% references are expanded, what sizes the buffer calls report, and how the user
 * name is fetched. Variables set with setenv stay in the process after a test ends, so each test
 * sets the ones it reads.
 */
#include "host/kernel/environment.h"
#include "host/base/lasterror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(Environment, ExpandsSetVariablesOnly)
{
    setenv("TORVA_TEST_ROOT", "/opt/torva", 1);
    setenv("TORVA_TEST_EMPTY", "", 1);
    unsetenv("TORVA_TEST_UNSET");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%TORVA_TEST_ROOT%\\Share", "/opt/torva\\Share"},
        {"%torva_test_root%", "/opt/torva"},
        {"a%TORVA_TEST_EMPTY%b", "ab"},
        {"%TORVA_TEST_UNSET%\\x", "%TORVA_TEST_UNSET%\\x"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"50%%TORVA_TEST_ROOT%", "50%%TORVA_TEST_ROOT%"},
        {"", ""},
    };
    // The variable was set in capitals, so the lower-case reference shows that case is ignored. A
    // variable set to nothing expands to nothing, while an unset one keeps its percent signs. In
    // "50%%TORVA_TEST_ROOT%" the first two signs count as a pair, which leaves the last without a
    // partner.
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvironmentText(c.in), c.out) << c.in;
}

TEST(Environment, BufferSizesAndCodePage)
{
    setenv("TORVA_TEST_ROOT", "/opt/torva", 1);
    char buffer[32];
    EXPECT_EQ(ExpandEnvironmentStringsA("%TORVA_TEST_ROOT%", buffer, sizeof(buffer)), 11u);
    EXPECT_STREQ(buffer, "/opt/torva");
    // The text has 10 characters and needs 11 with its zero. One byte short, the call still
    // reports 11 but leaves an empty string.
    EXPECT_EQ(ExpandEnvironmentStringsA("%TORVA_TEST_ROOT%", buffer, 10), 11u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ExpandEnvironmentStringsA(nullptr, buffer, 10), 0u);

    // Linux hands over UTF-8; the program reads GBK. Bytes with no text form pass unchanged.
    setenv("TORVA_TEST_TEXT", reinterpret_cast<const char*>(u8"温馨"), 1);
    EXPECT_EQ(ExpandEnvironmentText("%TORVA_TEST_TEXT%"), "温馨");
    setenv("TORVA_TEST_TEXT", "\xff\xfe", 1);
    EXPECT_EQ(ExpandEnvironmentText("%TORVA_TEST_TEXT%"), "\xff\xfe");
}

TEST(Environment, UserNameNeedsRoomForItsZero)
{
    char name[257] = {};
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetUserNameA(name, &size));
    ASSERT_GT(size, 1u);
    EXPECT_EQ(size, DWORD(std::strlen(name) + 1));
    DWORD tooSmall = size - 1;
    EXPECT_FALSE(GetUserNameA(name, &tooSmall));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The failed call writes the needed size back, so a caller can retry with it.
    EXPECT_EQ(tooSmall, size);
    EXPECT_FALSE(GetUserNameA(name, nullptr));
}
