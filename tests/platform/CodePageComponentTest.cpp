#include "host/kernel/module.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/CodePageComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kGbkMajiang = "\xC2\xE9\xBD\xAB";         // 麻将 in code page 936
const std::string kBig5Majiang = "\xB3\xC2\xB1\x4E";        // 麻將 in code page 950
const std::string kGbkTraditional = "\xC2\xE9\x8C\xA2";     // 麻將 in code page 936

}  // namespace

TEST(CodePageComponent, ConvertsBetweenCodePagesWithTheDefaultCharacter)
{
    char out[32];
    // 将 has no Big5 code: it becomes the default character "__".
    EXPECT_EQ(TranStrCodePage(kGbkMajiang.c_str(), out, sizeof(out), 936, 950, 0x5F5F), 4);
    EXPECT_EQ(std::string(out), "\xB3\xC2__");
    EXPECT_EQ(TranStrCodePage(kBig5Majiang.c_str(), out, sizeof(out), 950, 936, 0x5F5F), 4);
    EXPECT_EQ(std::string(out), kGbkTraditional);
    EXPECT_EQ(TranStrCodePage("abc", out, sizeof(out), 936, 950, 0x3F), 3);
    EXPECT_STREQ(out, "abc");
    // A single-byte default character is written as one byte.
    EXPECT_EQ(TranStrCodePage(kGbkMajiang.c_str(), out, sizeof(out), 936, 950, 0x3F), 3);
    EXPECT_EQ(std::string(out), "\xB3\xC2?");
    // Counted input stops where told, even inside a longer text.
    EXPECT_EQ(TranCodePage(kBig5Majiang.c_str(), 2, out, sizeof(out), 950, 936, 0x5F5F), 2);
    EXPECT_EQ(std::string(out), "\xC2\xE9");
    EXPECT_EQ(TranStrCodePage("abc", out, sizeof(out), 1252, 936, 0x5F5F), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(TranStrCodePage(nullptr, out, sizeof(out), 936, 950, 0x5F5F), 0);
    EXPECT_EQ(TranStrCodePage("abc", out, 0, 936, 950, 0x5F5F), 0);
}

TEST(CodePageComponent, NeverOverrunsTheDestinationOrSplitsACharacter)
{
    char out[8];
    std::memset(out, 'x', sizeof(out));
    // Room for three bytes and the zero: one double-byte character and no half of the next.
    EXPECT_EQ(TranStrCodePage(kBig5Majiang.c_str(), out, 4, 950, 936, 0x5F5F), 2);
    EXPECT_EQ(std::string(out), "\xC2\xE9");
    EXPECT_EQ(out[4], 'x');

    char field[8] = {};
    std::memcpy(field, kBig5Majiang.data(), 4);
    std::memset(field + 5, 'y', 3);  // bytes after the zero are cleared by the in-place form
    EXPECT_EQ(TranDatCodePage(field, sizeof(field), 950, 936, 0x5F5F), 4);
    EXPECT_EQ(std::string(field), kGbkTraditional);
    for (size_t i = 4; i < sizeof(field); ++i)
        EXPECT_EQ(field[i], 0) << i;
    // A field with no zero is read to its end only.
    char full[4];
    std::memcpy(full, kBig5Majiang.data(), 4);
    EXPECT_EQ(TranDatCodePage(full, sizeof(full), 950, 936, 0x5F5F), 2);
    EXPECT_EQ(std::string(full), "\xC2\xE9");
}

TEST(CodePageComponent, LoadsByLibraryNameWithItsThreeEntryPoints)
{
    InstallBuiltinModuleProvider();
    HMODULE module = LoadLibraryA("CODECVT.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(reinterpret_cast<PFN_TranCodePage>(GetProcAddress(module, "TranCodePage")), &TranCodePage);
    EXPECT_EQ(reinterpret_cast<PFN_TranDatCodePage>(GetProcAddress(module, "TranDatCodePage")), &TranDatCodePage);
    EXPECT_EQ(reinterpret_cast<PFN_TranStrCodePage>(GetProcAddress(module, "TranStrCodePage")), &TranStrCodePage);
    EXPECT_EQ(GetProcAddress(module, "TranNothing"), nullptr);
    FreeLibrary(module);
}
