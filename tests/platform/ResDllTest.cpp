/*
 * Checks how a program finds, accepts or refuses its resource module, using modules built in
 * memory. A VersionSetup becomes a version block and then a resource pack; the fixture registers
 * one pack as the program's own resources and writes the other to a temporary folder that the
 * profile's Path entry names. A refusal is seen through the message texts collected in g_messages,
 * a success through the changed resource handle, the version record and the code page converter.
 * This state is shared by the whole process, so Install must come before the check, and a test
 * that loads repeatedly frees the module and clears the handle in between.
 */
#include "host/kernel/module.h"
#include "host/kernel/regprofile.h"
#include "host/kernel/respack.h"
#include "host/kernel/resource.h"
#include "host/kernel/verblock.h"
#include "platform/CodePageConverter.h"
#include "platform/ResDll.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The defaults describe the program; Dll() turns them into a module that matches it. MAKELONG
// takes the low word first, so MAKELONG(2, 1) is 0x00010002, major 1 and minor 2.
struct VersionSetup {
    DWORD ms = MAKELONG(2, 1);  // 1.02
    DWORD ls = MAKELONG(4, 3);  // .3.4
    DWORD fileType = VFT_APP;
    std::string internalName = "GAME";
    std::map<std::string, std::string> texts;
};

std::vector<BYTE> VersionBlock(const VersionSetup& setup)
{
    VersionInfo info;
    info.fixed.dwFileVersionMS = setup.ms;
    info.fixed.dwFileVersionLS = setup.ls;
    info.fixed.dwFileType = setup.fileType;
    VersionStringTable table;
    // The string table and the translation entry below must name the same language and code page,
    // because version strings are looked up by that pair.
    table.language = 0x0804;
    table.codePage = 936;
    table.strings.emplace_back("InternalName", setup.internalName);
    for (const auto& text : setup.texts)
        table.strings.push_back(text);
    info.tables.push_back(table);
    info.translations = {{0x0804, 936}};
    std::vector<BYTE> block;
    BuildVersionBlock(info, block);
    return block;
}

// A module with a version block and string 29936 (none when codePage is null).
std::vector<BYTE> ModuleImage(const VersionSetup& setup, const char* codePage)
{
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_VERSION), ResKey::Id(1), 0x0804, VersionBlock(setup));
    if (codePage != nullptr) {
        // Each entry is a two-byte length followed by its text, here one byte per character, so
        // the text may have at most 255. The 15 empty entries that complete the block are two zero
        // bytes each: "936" makes 2 + 3 + 30 = 35 bytes. The block's id is 29936 / 16 + 1 = 1872.
        std::vector<BYTE> block;  // 29936 is the first of its block of sixteen
        block.push_back(BYTE(std::strlen(codePage)));
        block.push_back(0);
        block.insert(block.end(), codePage, codePage + std::strlen(codePage));
        block.resize(block.size() + 15 * 2, 0);
        writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id((29936 >> 4) + 1), 0x0804, block);
    }
    return writer.Build();
}

// Holds one "text|style" entry per message box. It is global because the lambda that fills it
// captures nothing.
std::vector<std::string> g_messages;

class ResDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetResDllMessageBox([](LPCSTR text, UINT style) {
            g_messages.push_back(std::string(text) + "|" + std::to_string(style));
            return 1;
        });
        // The module is not beside the test program: the profile's Path leads to it.
        TheAppProfile().SetRegistryKey("TessalyNet\\Game");
        TheAppProfile().SetProfileName("TESTGAME");
        ASSERT_TRUE(TheAppProfile().WriteProfileString("", "Path", m_dir.Path().c_str()));
    }
    void TearDown() override
    {
        SetResDllMessageBox(nullptr);
        TheAppProfile().SetRegistryKey(nullptr);
        RegisterExecutableResources(nullptr, 0);
        // If the resource handle is the program's own, there is no loaded module to free.
        // Otherwise the module a test left behind is freed before the handle is cleared, while the
        // handle can still name it.
        if (AfxGetResourceHandle() != GetModuleHandleA(nullptr))
            FreeLibrary(AfxGetResourceHandle());
        AfxSetResourceHandle(nullptr);
        ResetCodePageConverter();
    }
    void Install(const VersionSetup& exe, const VersionSetup& dll, const char* codePage = "936")
    {
        // The program's image gets no string 29936, so a code page found later can only come from
        // the module.
        std::vector<BYTE> own = ModuleImage(exe, nullptr);
        ASSERT_TRUE(RegisterExecutableResources(own.data(), own.size()));
        std::vector<BYTE> module = ModuleImage(dll, codePage);
        m_dir.Write("TESTGAME_Res.dll", std::string(module.begin(), module.end()));
    }
    // A module that passes has the library type and the program's internal name with "Resource"
    // appended, here GAME and GAMEResource.
    static VersionSetup Dll()
    {
        VersionSetup setup;
        setup.fileType = VFT_DLL;
        setup.internalName = "GAMEResource";
        return setup;
    }

    // Both members exist before SetUp writes the profile and last until TearDown is done.
    CRegistrySandbox m_registry;
    CTempDir m_dir;
};

}  // namespace

TEST_F(ResDll, VersionRulesAndTheirMessages)
{
    const std::string invalid = "TESTGAME_Res.dll is not a valid resource file !|16";
    const std::string incorrect = "Incorrect version of TESTGAME_Res.dll !|16";
    struct Case {
        const char* what;
        VersionSetup exe;
        VersionSetup dll;
        BOOL result;
        std::string message;
    };
    VersionSetup exe;
    // Each refused case changes one field of a sound pair, so its result can be laid to that field
    // alone. A wrong file type on either side gives the "not a valid" text, a different version or
    // internal name the "Incorrect version" text.
    std::vector<Case> cases;
    cases.push_back({"equal versions", exe, Dll(), TRUE, ""});
    Case lowHalf{"only the low half differs", exe, Dll(), FALSE, incorrect};
    lowHalf.dll.ls = MAKELONG(5, 3);
    cases.push_back(lowHalf);
    Case highHalf{"the high half differs", exe, Dll(), FALSE, incorrect};
    highHalf.dll.ms = MAKELONG(3, 1);
    cases.push_back(highHalf);
    Case dllType{"the module is typed as a program", exe, Dll(), FALSE, invalid};
    dllType.dll.fileType = VFT_APP;
    cases.push_back(dllType);
    Case exeType{"the program is typed as a library", exe, Dll(), FALSE, invalid};
    exeType.exe.fileType = VFT_DLL;
    cases.push_back(exeType);
    Case plural{"internal name ends in Resources", exe, Dll(), FALSE, incorrect};
    plural.dll.internalName = "GAMEResources";
    cases.push_back(plural);
    Case other{"internal name of another program", exe, Dll(), FALSE, incorrect};
    other.dll.internalName = "OTHERResource";
    cases.push_back(other);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_messages.clear();
        Install(c.exe, c.dll);
        HINSTANCE before = AfxGetResourceHandle();
        EXPECT_EQ(CheckResDllVersion("TESTGAME"), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(g_messages.empty());
            EXPECT_NE(AfxGetResourceHandle(), before);
            // The accepted module is unloaded so that the next case starts without it; otherwise
            // the check that a refused module is not loaded would find this one.
            FreeLibrary(AfxGetResourceHandle());
            AfxSetResourceHandle(nullptr);
        } else {
            EXPECT_EQ(g_messages, std::vector<std::string>{c.message});
            // A refused module is not left as the resource module.
            EXPECT_EQ(AfxGetResourceHandle(), before);
            EXPECT_EQ(GetModuleHandleA("TESTGAME_Res.dll"), nullptr);
        }
    }
}

TEST_F(ResDll, MissingDamagedAndUnversionedModules)
{
    std::vector<BYTE> own = ModuleImage(VersionSetup(), nullptr);
    ASSERT_TRUE(RegisterExecutableResources(own.data(), own.size()));
    CLogCapture log;
    // No module has been written to the folder yet, so this is the "not found" case.
    EXPECT_FALSE(CheckResDllVersion("TESTGAME"));
    EXPECT_EQ(g_messages, std::vector<std::string>{"TESTGAME_Res.dll not found !|16"});

    // A truncated module is refused as invalid, and the log says why.
    std::vector<BYTE> module = ModuleImage(Dll(), "936");
    m_dir.Write("TESTGAME_Res.dll", std::string(module.begin(), module.end() - 10));
    g_messages.clear();
    EXPECT_FALSE(CheckResDllVersion("TESTGAME"));
    EXPECT_EQ(g_messages, std::vector<std::string>{"TESTGAME_Res.dll is not a valid resource file !|16"});
    EXPECT_TRUE(log.Contains("truncated"));

    // A sound module without a version block is not a valid resource file either.
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_RCDATA), ResKey::Id(1), 0, {1, 2, 3});
    std::vector<BYTE> bare = writer.Build();
    m_dir.Write("TESTGAME_Res.dll", std::string(bare.begin(), bare.end()));
    g_messages.clear();
    EXPECT_FALSE(CheckResDllVersion("TESTGAME"));
    EXPECT_EQ(g_messages, std::vector<std::string>{"TESTGAME_Res.dll is not a valid resource file !|16"});
}

TEST_F(ResDll, SuccessFillsTheVersionRecordAndLoadsTheConverter)
{
    VersionSetup exe;
    // The two versions must be equal for the check to pass, so the module copies this value below.
    // It reads 7.255, and the last number 255 keeps the Beta suffix out of the short text.
    exe.ls = MAKELONG(255, 7);
    exe.texts = {{"SpecialBuild", "nightly"}};
    VersionSetup dll = Dll();
    dll.ls = exe.ls;
    dll.texts = {{"FileDescription", "资源"},
                 {"ProductName", "四人麻将"},
                 {"CompanyName", std::string(80, 'C')},
                 {"LegalCopyright", "(c)"},
                 {"Comments", "note"}};
    Install(exe, dll, "950");
    ASSERT_TRUE(CheckResDllVersion("TESTGAME"));

    const ResDllVersionRecord& record = GetResDllVersionRecord();
    EXPECT_EQ(record.exeVersionMS, exe.ms);
    EXPECT_EQ(record.dllVersionLS, exe.ls);
    EXPECT_EQ(record.exeVersionText, "1.02.7.255");
    EXPECT_EQ(record.dllVersionText, "1.02.7.255");
    EXPECT_EQ(record.shortVersionText, "1.02");
    EXPECT_EQ(record.exeLanguage, 0x0804);
    // This 936 comes from the translation entry of the version block. It is independent of string
    // 29936, which holds "950" here and decides the converter's code page further down.
    EXPECT_EQ(record.dllCodePage, 936);
    EXPECT_STREQ(record.exeInternalName, "GAME");
    EXPECT_STREQ(record.dllInternalName, "GAMEResource");
    EXPECT_STREQ(record.dllFileDescription, "资源");
    EXPECT_STREQ(record.dllProductName, "四人麻将");
    EXPECT_EQ(std::string(record.dllCompanyName), std::string(59, 'C'));  // at most 59 characters
    EXPECT_STREQ(record.dllLegalCopyright, "(c)");
    EXPECT_STREQ(record.dllComments, "note");
    EXPECT_STREQ(record.exeSpecialBuild, "nightly");
    EXPECT_EQ(record.osVersion.dwPlatformId, VER_PLATFORM_WIN32_NT);

    // The module is now where numbered texts come from, and string 29936 set the code page.
    CString codePage;
    EXPECT_TRUE(codePage.LoadString(IDS_LOCAL_CODE_PAGE));
    EXPECT_EQ(codePage, "950");
    EXPECT_TRUE(IsCodePageConverterLoaded());
    EXPECT_EQ(GetLocalCodePage(), 950u);
    EXPECT_NE(GetTranStrCodePage(), nullptr);
}

TEST_F(ResDll, EmptyOrBadCodePageStringLeavesTheConverterUnloaded)
{
    // None of these texts yields a usable code page number. The version check must still succeed,
    // with the converter not loaded and the local code page at its default of 936.
    for (const char* text : {"", "abc", "0"}) {
        SCOPED_TRACE(text);
        Install(VersionSetup(), Dll(), text);
        ASSERT_TRUE(CheckResDllVersion("TESTGAME"));
        EXPECT_FALSE(IsCodePageConverterLoaded());
        EXPECT_EQ(GetLocalCodePage(), 936u);
        EXPECT_EQ(GetTranCodePage(), nullptr);
        FreeLibrary(AfxGetResourceHandle());
        AfxSetResourceHandle(nullptr);
    }
}

TEST_F(ResDll, LoadResDllLooksInTheProgramFolderThenTheProfilePath)
{
    Install(VersionSetup(), Dll());
    char path[MAX_PATH] = {};
    HMODULE module = LoadResDll("TESTGAME", path);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(std::string(path), m_dir.Path() + "\\TESTGAME_Res.dll");
    FreeLibrary(module);

    // Writing a null value removes the Path entry, so the module in the temporary folder is no
    // longer found. The path buffer is still filled on failure and ends in the module's file name.
    ASSERT_TRUE(TheAppProfile().WriteProfileString("", "Path", nullptr));
    EXPECT_EQ(LoadResDll("TESTGAME", path), nullptr);
    EXPECT_NE(std::string(path).find("\\TESTGAME_Res.dll"), std::string::npos);
    EXPECT_EQ(LoadResDll(nullptr, nullptr), nullptr);
}

TEST(ResDllVersionText, ShortTextShowsBetaUnlessRevision255)
{
    // The minor number is padded to two digits, so 1 and 2 give "1.02". The short text leaves out
    // the third number and shows the fourth as Beta unless it is 255: a low word of 3 gives "1.02
    // Beta3", and 0 still gives "Beta0".
    struct Case {
        DWORD ms, ls;
        const char* full;
        const char* shortText;
    } cases[] = {
        {MAKELONG(2, 1), MAKELONG(255, 0), "1.02.0.255", "1.02"},
        {MAKELONG(2, 1), MAKELONG(3, 0), "1.02.0.3", "1.02 Beta3"},
        {MAKELONG(15, 3), MAKELONG(0, 12), "3.15.12.0", "3.15 Beta0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatVersionText(c.ms, c.ls), c.full);
        EXPECT_EQ(FormatShortVersionText(c.ms, c.ls), c.shortText);
    }
}
