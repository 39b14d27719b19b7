/*
 * Checks the conversion between text and network addresses, and the typed reading and writing of
 * ini values that builds on such text. Two byte orders occur and must not be mixed: ParseIPv4 and
 * FormatIPv4Host have the first number in the top byte, while inet_addr, the host record and
 * FormatIPv4Net use network order. The ini test works on a real file in a temporary folder and
 * reads back what it wrote.
 */
#include "platform/util/AddressText.h"
#include "platform/util/IniUtil.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

TEST(AddressText, ParseIPv4Table)
{
    // Missing parts count as 0 and a fifth is ignored. Each part keeps only its low 8 bits: 300 is
    // 0x12C, so "300.1" gives 0x2C010000. Words before the first digit are skipped, but a leading
    // comma gives 0.
    struct Case {
        const char* text;
        DWORD value;
    } cases[] = {
        {"192.168.0.1", 0xC0A80001},
        {"300.1", 0x2C010000},
        {"ip: 10.0.0.7", 0x0A000007},
        {"1.2", 0x01020000},
        {"1.2.3.4.5", 0x01020304},
        {",1.2.3.4", 0},
        {"no digits", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIPv4(c.text), c.value) << c.text;
    EXPECT_EQ(ParseIPv4(nullptr), 0u);
}

TEST(AddressText, HostPortAndFormatting)
{
    HostPortRecord record{};
    ASSERT_TRUE(ParseHostPort("  10.1.2.3:8080", &record));
    EXPECT_STREQ(record.m_szHost, "10.1.2.3");
    EXPECT_EQ(record.m_dwAddr, DWORD(inet_addr("10.1.2.3")));
    EXPECT_EQ(record.m_nPort, 8080);
    ASSERT_TRUE(ParseHostPort("game.example.org 443", &record));
    EXPECT_STREQ(record.m_szHost, "game.example.org");
    // A name is not looked up here; the address is the value inet_addr gives for text that is no
    // address.
    EXPECT_EQ(record.m_dwAddr, 0xFFFFFFFFu);
    EXPECT_FALSE(ParseHostPort("hostonly", &record));
    EXPECT_FALSE(ParseHostPort("host:", &record));
    // A port has 16 bits, so 65535 is the highest.
    EXPECT_FALSE(ParseHostPort("host:70000", &record));
    ASSERT_TRUE(ParseHostPort("a-very-long-host-name-that-does-not-fit.example.org:1", &record));
    // A host that is too long is cut, not refused: 39 characters of the 51 stay.
    EXPECT_EQ(std::string(record.m_szHost).size(), 39u);

    char text[16];
    EXPECT_STREQ(FormatIPv4Host(0xC0A80001, text, sizeof(text)), "192.168.0.1");
    EXPECT_STREQ(FormatIPv4Net(DWORD(inet_addr("192.168.0.1")), text, sizeof(text)), "192.168.0.1");
    EXPECT_EQ(FormatIPv4Host(0, text, 15), nullptr);
    DWORD out = 0;
    EXPECT_EQ(TextToInAddr("127.0.0.1", &out), DWORD(inet_addr("127.0.0.1")));
    EXPECT_EQ(out, DWORD(inet_addr("127.0.0.1")));
}

TEST(IniUtil, TypedReadersAndWriters)
{
    CTempDir dir;
    std::string file = dir.Write("a.ini", "[S]\nBig=123456789012\nHex=0x1F\nIp=10.0.0.1\nServer=game:7000\nEmpty=\n");
    const char* f = file.c_str();
    EXPECT_EQ(GetIniInt64("S", "Big", -1, f), 123456789012LL);
    // A key that is present but empty counts as missing and gives the default.
    EXPECT_EQ(GetIniInt64("S", "Empty", -1, f), -1);
    EXPECT_EQ(GetIniIntEx("S", "Hex", -1, f), 31);
    EXPECT_EQ(GetIniInt("S", "Hex", -1, f), 31u);
    EXPECT_EQ(GetIniIPv4("S", "Ip", 7, f), 0x0A000001u);
    EXPECT_EQ(GetIniIPv4("S", "Missing", 7, f), 7u);
    HostPortRecord record{};
    EXPECT_TRUE(GetIniHostPort("S", "Server", &record, f));
    EXPECT_EQ(record.m_nPort, 7000);
    // Below the 32-bit range, so a writer or reader that narrowed the number would show.
    EXPECT_TRUE(WriteIniInt64("S", "Big", -5000000000LL, f));
    EXPECT_TRUE(WriteIniInt("S", "Small", -3, f));
    EXPECT_EQ(GetIniInt64("S", "Big", 0, f), -5000000000LL);
    char buffer[8];
    EXPECT_EQ(GetIniString("S", "Small", "", buffer, sizeof(buffer), f), 2u);
    EXPECT_STREQ(buffer, "-3");
    // A null value removes the key, so the next read returns the default "gone" and its length 4.
    EXPECT_TRUE(WriteIniString("S", "Small", nullptr, f));
    EXPECT_EQ(GetIniString("S", "Small", "gone", buffer, sizeof(buffer), f), 4u);
}
