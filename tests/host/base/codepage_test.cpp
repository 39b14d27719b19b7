#include "host/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Literals are GBK at run time; Big5 bytes are written out.
const char kGbkZhong[] = "中";        // D6 D0
const char kBig5Zhong[] = "\xa4\xa4";  // the same character in Big5
const char kBig5Macron[] = "\xa1\xc5"; // U+02CD, which GBK lacks

} // namespace

TEST(CodePage, ConvertsBetween936And950AndUtf8)
{
    struct Case {
        UINT from;
        UINT to;
        std::string in;
        std::string out;
        bool defaulted;
    } cases[] = {
        {CP_GBK, CP_UTF8, "中文 ok", Utf8(u8"中文 ok"), false},
        {CP_UTF8, CP_GBK, Utf8(u8"温馨提示"), "温馨提示", false},
        {CP_GBK, CP_BIG5, kGbkZhong, kBig5Zhong, false},
        {CP_BIG5, CP_GBK, kBig5Zhong, kGbkZhong, false},
        {CP_BIG5, CP_UTF8, kBig5Zhong, Utf8(u8"中"), false},
        {CP_UTF8, CP_BIG5, Utf8(u8"中a"), std::string(kBig5Zhong) + "a", false},
        // "国" exists only in simplified form, so Big5 has no place for it.
        {CP_GBK, CP_BIG5, "中国", std::string(kBig5Zhong) + "__", true},
        {CP_BIG5, CP_GBK, std::string("a") + kBig5Macron + kBig5Zhong, std::string("a__") + kGbkZhong, true},
    };
    for (const Case& c : cases) {
        bool used = !c.defaulted;
        EXPECT_EQ(ConvertCodePageWithDefault(c.from, c.to, c.in, 0x5F5F, &used), c.out) << c.from << "->" << c.to;
        EXPECT_EQ(used, c.defaulted) << c.from << "->" << c.to;
        std::string strict;
        EXPECT_EQ(ConvertCodePageStrict(c.from, c.to, c.in, strict), !c.defaulted);
    }
    // A one-byte default character, and the plain helper's '?'.
    EXPECT_EQ(ConvertCodePageWithDefault(CP_GBK, CP_BIG5, "国", '#'), "#");
    EXPECT_EQ(ConvertCodePage(CP_GBK, CP_BIG5, "国"), "?");
}

TEST(CodePage, StrictRefusesInvalidInput)
{
    std::string out;
    EXPECT_FALSE(ConvertCodePageStrict(CP_UTF8, CP_GBK, "\xff\xfe", out));
    EXPECT_FALSE(ConvertCodePageStrict(CP_GBK, CP_UTF8, "a\x81", out));  // lead byte with nothing after
    EXPECT_FALSE(ConvertCodePageStrict(1234, CP_UTF8, "a", out));
    EXPECT_TRUE(ConvertCodePageStrict(CP_GBK, CP_UTF8, "", out));
    EXPECT_EQ(out, "");
}

TEST(CodePage, BufferFormNeverSplitsACharacter)
{
    char buffer[8];
    // Room for three bytes: the second character would be cut, so only the first is kept.
    std::string big5 = std::string(kBig5Zhong) + kBig5Zhong;
    EXPECT_EQ(ConvertCodePageText(CP_BIG5, CP_GBK, big5.c_str(), buffer, 4, 0x5F5F), 2);
    EXPECT_STREQ(buffer, kGbkZhong);
    EXPECT_EQ(ConvertCodePageText(CP_GBK, CP_UTF8, "中中", buffer, 6, 0x5F5F), 3);
    EXPECT_EQ(std::string(buffer), Utf8(u8"中"));
    EXPECT_EQ(ConvertCodePageText(CP_GBK, CP_BIG5, "国x", buffer, sizeof(buffer), 0x5F5F), 3);
    EXPECT_STREQ(buffer, "__x");
    EXPECT_EQ(ConvertCodePageText(CP_GBK, 1234, "x", buffer, sizeof(buffer), 0x5F5F), -1);
    EXPECT_EQ(ConvertCodePageText(CP_GBK, CP_UTF8, "x", buffer, 0, 0x5F5F), -1);
}

TEST(CodePage, WideToMultiByteTakesADoubleByteDefault)
{
    const char16_t text[] = u"a\u56FD";  // "国"
    char out[8] = {};
    BOOL used = FALSE;
    int n = WideCharToMultiByte(CP_BIG5, 0, text, 2, out, sizeof(out), "国", &used);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(used);
    // The default is taken as given (here a GBK character), whole.
    EXPECT_EQ(std::string(out, 3), std::string("a") + "国");
}

// A code page with no converter (1252 here) fails every form of the conversion instead of crashing.
TEST(CodePage, UnknownCodePageFails)
{
    EXPECT_TRUE(MultiByteToUtf16(1252, "abc").empty());
    EXPECT_TRUE(Utf16ToMultiByte(1252, u"abc").empty());
    EXPECT_TRUE(ConvertCodePage(1252, CP_UTF8, "abc").empty());
    EXPECT_TRUE(ConvertCodePage(CP_UTF8, 1252, "abc").empty());
    bool used = true;
    EXPECT_TRUE(ConvertCodePageWithDefault(1252, CP_GBK, "abc", 0x5F5F, &used).empty());
    EXPECT_FALSE(used);
    char buf[8];
    EXPECT_EQ(ConvertCodePageText(CP_GBK, 1252, "abc", buf, sizeof(buf), 0), -1);
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 8), 0);
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, narrow, 8, nullptr, nullptr), 0);
}
