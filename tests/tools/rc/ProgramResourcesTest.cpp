// The game's own resource scripts compile, carry every platform text, and pass the start-up
// version rules against each other.

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/version.h"
#include "tests/support/TempDir.h"
#include "tools/rc/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Falls back to the working folder when TORVA_SOURCE_DIR is not set.
std::string AssetsFolder()
{
    const char* source = std::getenv("TORVA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/assets";
}

std::vector<BYTE> CompileAsset(const char* script)
{
    CResourceCompiler compiler;
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value; after a
    // failed compile the test still goes on to Build.
    EXPECT_TRUE(compiler.CompileFile(AssetsFolder() + "/" + script)) << compiler.GetError();
    return compiler.Build();
}

// Gives an empty block both when the file has no version resource (size 0) and when reading it
// fails, so callers need only test for empty.
std::vector<BYTE> VersionBlockOf(const std::string& file)
{
    std::vector<BYTE> block(GetFileVersionInfoSizeA(file.c_str(), nullptr));
    if (!block.empty() && !GetFileVersionInfoA(file.c_str(), 0, DWORD(block.size()), block.data()))
        block.clear();
    return block;
}

// Looks a key up in the string table for language 0x0804 and code page 0x03A8, which is 936. A
// missing key gives an empty text rather than a failure.
std::string Text(const std::vector<BYTE>& block, const char* key)
{
    std::string path = std::string("\\StringFileInfo\\080403a8\\") + key;
    LPVOID value = nullptr;
    UINT length = 0;
    return VerQueryValueA(block.data(), path.c_str(), &value, &length) ? static_cast<const char*>(value) : "";
}

}  // namespace

TEST(ProgramResources, ModuleHasEveryPlatformTextAndMatchesTheProgram)
{
    CTempDir dir;
    std::vector<BYTE> module = CompileAsset("TORVA_Res.rc");
    std::vector<BYTE> program = CompileAsset("program.rc");
    // The images go to disk because the loader and the version calls below take file paths.
    std::string modulePath = dir.Write("TORVA_Res.dll", std::string(module.begin(), module.end()));
    std::string programPath = dir.Write("TORVA.exe", std::string(program.begin(), program.end()));

    HMODULE handle = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(handle, nullptr) << GetModuleLoadError();
    const UINT ids[] = {29674, 29700, 29701, 29702, 29703, 29704, 29705, 29706, 29900, 29901, 29902, 29903,
                        29904, 29905, 29906, 29907, 29908, 29909, 29910, 29912, 29913, 29914, 29915, 29917,
                        29918, 29919, 29920, 29921, 29922, 29923, 29924, 29927, 29929, 29930, 29931, 29934,
                        29935, 29936, 29940, 29941, 29942, 29943, 29944, 29945, 29946, 29947};
    char text[256];
    // LoadStringA returns the number of characters copied, so a result of 0 catches a missing text
    // as well as an empty one.
    for (UINT id : ids)
        EXPECT_GT(LoadStringA(handle, id, text, sizeof(text)), 0) << id;
    LoadStringA(handle, 29936, text, sizeof(text));
    EXPECT_STREQ(text, "936");
    LoadStringA(handle, 29931, text, sizeof(text));
    EXPECT_STREQ(text, "宋体");
    // Texts formatted with the server's text take exactly one %s.
    for (UINT id : {29919u, 29920u, 29921u, 29929u, 29930u, 29935u}) {
        LoadStringA(handle, id, text, sizeof(text));
        std::string s = text;
        EXPECT_NE(s.find("%s"), std::string::npos) << id;
        // The first and the last percent sign being the same one proves that there is no second
        // conversion, not even an escaped percent.
        EXPECT_EQ(s.find('%'), s.rfind('%')) << id;
    }
    // Trusteeship texts take numbers: one (29942) or two (29943, 29946, 29947) %d and nothing else.
    for (auto [id, count] : {std::pair{29942u, 1}, {29943u, 2}, {29946u, 2}, {29947u, 2}}) {
        LoadStringA(handle, id, text, sizeof(text));
        std::string s = text;
        int conversions = 0;
        // Stepping by two skips the whole conversion just checked. An escaped percent would be met
        // once as a pair and fail the comparison with %d.
        for (size_t at = s.find('%'); at != std::string::npos; at = s.find('%', at + 2)) {
            EXPECT_EQ(s.compare(at, 2, "%d"), 0) << id;
            ++conversions;
        }
        EXPECT_EQ(conversions, count) << id;
    }
    FreeLibrary(handle);

    // The version blocks are read from the files by path, so they do not need the module handle
    // freed above.
    std::vector<BYTE> moduleBlock = VersionBlockOf(modulePath);
    std::vector<BYTE> programBlock = VersionBlockOf(programPath);
    ASSERT_FALSE(moduleBlock.empty());
    ASSERT_FALSE(programBlock.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(moduleBlock.data(), "\\", &value, &length));
    // The fixed info is copied out because value is reused for the program's query right after.
    VS_FIXEDFILEINFO dll = *static_cast<const VS_FIXEDFILEINFO*>(value);
    ASSERT_TRUE(VerQueryValueA(programBlock.data(), "\\", &value, &length));
    VS_FIXEDFILEINFO exe = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(exe.dwFileType, VFT_APP);
    EXPECT_EQ(dll.dwFileType, VFT_DLL);
    // The MS word pair holds the first two version numbers and the LS pair the last two, so both
    // must agree for all four to match.
    EXPECT_EQ(exe.dwFileVersionMS, dll.dwFileVersionMS);
    EXPECT_EQ(exe.dwFileVersionLS, dll.dwFileVersionLS);
    // The module's name is the program's name with "Resource" added. If the key were missing in
    // both, the empty text would not equal "Resource", so the check would still fail.
    EXPECT_EQ(Text(moduleBlock, "InternalName"), Text(programBlock, "InternalName") + "Resource");
}

TEST(ProgramResources, BuiltModuleBesideTheProgramMatchesTheCompiledInVersion)
{
    // This program's resources were compiled into it by the build, as the game's are.
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof(self)), 0u);
    std::vector<BYTE> programBlock = VersionBlockOf(std::string(self) + ".exe");
    ASSERT_FALSE(programBlock.empty());
    EXPECT_EQ(Text(programBlock, "InternalName"), "TORVA");

    std::string folder = self;
    // Cuts the path at its last slash, leaving the folder in which the module is expected.
    folder.resize(folder.rfind('/'));
    std::vector<BYTE> moduleBlock = VersionBlockOf(folder + "/TORVA_Res.dll");
    ASSERT_FALSE(moduleBlock.empty()) << GetModuleLoadError();
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(moduleBlock.data(), "\\", &value, &length));
    VS_FIXEDFILEINFO dll = *static_cast<const VS_FIXEDFILEINFO*>(value);
    ASSERT_TRUE(VerQueryValueA(programBlock.data(), "\\", &value, &length));
    VS_FIXEDFILEINFO exe = *static_cast<const VS_FIXEDFILEINFO*>(value);
    // Both files come from the build here, so this catches a module left behind at another
    // version, which the freshly compiled scripts of the test above would not show.
    EXPECT_EQ(exe.dwFileVersionMS, dll.dwFileVersionMS);
    EXPECT_EQ(exe.dwFileVersionLS, dll.dwFileVersionLS);
    EXPECT_EQ(Text(moduleBlock, "InternalName"), "TORVAResource");
}
