/*
 * Checks three helpers that depend on modules which may be absent: avatar icons from a library, a
 * theme resource module and a code page converter. Each test first asks without the module and
 * expects a clean failure, then supplies it and asks again. Built-in modules are registered in the
 * process, while resource modules are written to a temporary folder and loaded from there. The
 * avatar library and the converter are held between calls, so the tests reset them explicitly.
 */
#include "platform/settings/ModuleHelpers.h"

#include "host/kernel/module.h"
#include "host/kernel/respack.h"
#include "host/kernel/resource.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/CodePageConverter.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/settings/GamePaths.h"

#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The returned handles encode the arguments, so a test can tell which export ran and with what.
// FakeIcon(3) is 0x1003, and FakeIconSized(2, 32) is 0x2000 + 232 = 0x20E8.
HICON FakeIcon(int index)
{
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1000 + index));
}

HICON FakeIconSized(int index, int size)
{
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(0x2000 + index * 100 + size));
}

// The order matters: registering this table with a count of 1 gives a library that has GetIcon but
// lacks GetIconSized.
const BuiltinExport kPeopleExports[] = {
    {"GetIcon", reinterpret_cast<BUILTINPROC>(&FakeIcon)},
    {"GetIconSized", reinterpret_cast<BUILTINPROC>(&FakeIconSized)},
};

// A resource module whose string 29936 names the local code page.
HMODULE LocalCodePageModule(const CTempDir& dir, const char* codePage)
{
    // A block holds 16 entries, each a two-byte length followed by its text. 29936 is 1871 * 16,
    // so the string is slot 0 of block 1872, and 15 empty entries of two zero bytes follow. For
    // "950" that makes 5 + 30 = 35 bytes.
    std::vector<BYTE> block;
    block.push_back(BYTE(std::strlen(codePage)));
    block.push_back(0);
    block.insert(block.end(), codePage, codePage + std::strlen(codePage));
    block.resize(block.size() + 15 * 2, 0);
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id((29936 >> 4) + 1), 0x0804, block);
    std::vector<BYTE> image = writer.Build();
    std::string path = dir.Write("local.dll", std::string(image.begin(), image.end()));
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

} // namespace

TEST(ModuleHelpers, AvatarIconsComeFromThePeopleLibrary)
{
    CRegistrySandbox registry;
    InstallBuiltinModuleProvider();
    ResetAvatarLibrary();
    {
        CLogCapture log;
        EXPECT_EQ(GetAvatarIcon(3), nullptr);
        EXPECT_TRUE(log.Contains("【GetAvatarIcon】"));
    }
    CBuiltinModuleRegistry::Instance().Register("people.dll", kPeopleExports, 2);
    EXPECT_EQ(GetAvatarIcon(3), nullptr);  // a failed load is not tried again
    ResetAvatarLibrary();
    EXPECT_EQ(GetAvatarIcon(3), FakeIcon(3));
    EXPECT_EQ(GetAvatarIconSized(2, 32), FakeIconSized(2, 32));
    // The library is let go before its exports are unregistered, so no function pointer from it
    // remains in use.
    ResetAvatarLibrary();
    CBuiltinModuleRegistry::Instance().Unregister("people.dll");

    // A library without one of its exports serves neither.
    CBuiltinModuleRegistry::Instance().Register("people.dll", kPeopleExports, 1);
    {
        CLogCapture log;
        EXPECT_EQ(GetAvatarIcon(3), nullptr);
        EXPECT_TRUE(log.Contains("lacks"));
    }
    ResetAvatarLibrary();
    CBuiltinModuleRegistry::Instance().Unregister("people.dll");
}

TEST(ModuleHelpers, ThemeModuleOnlyWhenTheGameIniAsksForIt)
{
    CTempDir dir;
    InstallBuiltinModuleProvider();
    ASSERT_TRUE(InitGamePathsFor((dir.Path() + "/torva.exe").c_str(), "TORVA", FALSE, nullptr));
    EXPECT_EQ(LoadThemeResModule(), nullptr);  // no ini
    // The ini is read on each call, so rewriting it changes the next result without another
    // InitGamePathsFor.
    dir.Write("TORVA.ini", "[Settings]\nUseThemeResDll=1\n");
    {
        CLogCapture log;
        EXPECT_EQ(LoadThemeResModule(), nullptr);
        EXPECT_TRUE(log.Contains("TORVA_thm.dll"));
    }
    // The theme module is a resource module beside the game's executable.
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_RCDATA), ResKey::Id(1), 0, Bytes("theme"));
    dir.Write("TORVA_thm.dll", ImageText(writer.Build()));
    HMODULE theme = LoadThemeResModule();
    ASSERT_NE(theme, nullptr);
    EXPECT_NE(FindResourceA(theme, MAKEINTRESOURCE(1), RT_RCDATA), nullptr);
    // The caller owns the returned module and has to free it.
    FreeLibrary(theme);
    dir.Write("TORVA.ini", "[Settings]\nUseThemeResDll=0\n");
    // The module file is still there, so the null result comes from the setting alone.
    EXPECT_EQ(LoadThemeResModule(), nullptr);
}

TEST(ModuleHelpers, TextConversionNeedsTheConverter)
{
    ResetCodePageConverter();
    char out[16] = "unchanged";
    EXPECT_FALSE(ConvertTextWithConverter("\xB3\xC2\xB1\x4E", out, sizeof(out), 950, 936));
    // A failed conversion empties the output, so the caller does not go on with old text.
    EXPECT_STREQ(out, "");

    CTempDir dir;
    InstallBuiltinModuleProvider();
    HMODULE module = LocalCodePageModule(dir, "950");
    ASSERT_NE(module, nullptr);
    // GetLocalCodePage takes its number from the resource module, so the handle is set before it
    // is asked.
    AfxSetResourceHandle(module);
    ASSERT_TRUE(LoadCodePageConverter());
    EXPECT_EQ(GetLocalCodePage(), 950u);
    ASSERT_TRUE(ConvertTextWithConverter("\xB3\xC2\xB1\x4E", out, sizeof(out), 950, 936));
    EXPECT_STREQ(out, "\xC2\xE9\x8C\xA2");
    char small[3];
    // Three bytes hold one two-byte character and the null. The text is cut at the character
    // boundary, and the call still succeeds.
    EXPECT_TRUE(ConvertTextWithConverter("\xB3\xC2\xB1\x4E", small, sizeof(small), 950, 936));
    EXPECT_STREQ(small, "\xC2\xE9");
    ResetCodePageConverter();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(module);
}
