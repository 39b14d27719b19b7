/*
 * Builds version blocks from a sample description, then checks them at two levels: directly in
 * memory through validation and path queries, and through the file calls on a packed module and on
 * the running executable. The sample serves as the known good block, and damaged variants are made
 * from copies of it. Registered executable resources are shared by the whole process, so the test
 * that sets them clears them again.
 */
#include "host/base/lasterror.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/version.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// MAKELONG takes the low word first, so MAKELONG(2, 1) is 0x00010002.
VersionInfo SampleInfo()
{
    VersionInfo info;
    info.fixed.dwFileVersionMS = MAKELONG(2, 1);  // 1.2
    info.fixed.dwFileVersionLS = MAKELONG(255, 3);  // .3.255
    info.fixed.dwFileType = VFT_DLL;
    VersionStringTable table;
    table.language = 0x0804;
    table.codePage = 936;
    table.strings = {{"InternalName", "GameResource"}, {"CompanyName", "麻将工作室"}, {"Comments", ""}};
    info.tables.push_back(table);
    // The second pair has no string table of its own, so a listed translation can be queried whose
    // strings are missing.
    info.translations = {{0x0804, 936}, {0x0409, 1252}};
    return info;
}

// Copies exactly the reported length, so closing zeros and binary values stay visible to the
// comparison. A failed query gives "<missing>", which differs from an empty value.
std::string Query(const BYTE* block, const char* path)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, path, &value, &length))
        return "<missing>";
    return std::string(static_cast<const char*>(value), length);
}

}  // namespace

TEST(VersionBlock, BuiltBlockAnswersRootTranslationAndStringPaths)
{
    std::vector<BYTE> block;
    ASSERT_TRUE(BuildVersionBlock(SampleInfo(), block));
    std::string reason;
    // The builder's own output must pass the validator, or the damage tests would prove nothing.
    ASSERT_TRUE(ValidateVersionBlock(block.data(), block.size(), &reason)) << reason;

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x000300FFu);
    EXPECT_EQ(fixed->dwFileType, VFT_DLL);

    // Language and code page pairs, each word low byte first: 0x0804 gives 04 08, 936 is 0x03A8
    // and gives A8 03, and 1252 is 0x04E4.
    const BYTE translation[] = {0x04, 0x08, 0xA8, 0x03, 0x09, 0x04, 0xE4, 0x04};
    EXPECT_EQ(Query(block.data(), "\\VarFileInfo\\Translation"), std::string(reinterpret_cast<const char*>(translation), 8));
    // Text values keep their zero; keys match without regard to case.
    EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\080403a8\\InternalName"), std::string("GameResource", 13));
    EXPECT_EQ(Query(block.data(), "\\stringfileinfo\\080403A8\\companyname"), std::string("麻将工作室") + '\0');
    // An empty text is present with length 1, its closing zero, and is not reported as missing.
    EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\080403a8\\Comments"), std::string(1, '\0'));
    // 0x0409 with 1252 is among the translations, but no string table was built for it.
    EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\040904e4\\InternalName"), "<missing>");
    EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\080403a8\\ProductName"), "<missing>");
    // A key must match in full; the beginning of "InternalName" is not enough.
    EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\080403a8\\Internal"), "<missing>");
}

TEST(VersionBlock, DamagedBlocksAreRefusedWithoutReadingPastThem)
{
    std::vector<BYTE> block;
    ASSERT_TRUE(BuildVersionBlock(SampleInfo(), block));
    for (size_t length = 0; length < block.size(); ++length) {
        // A copy of exactly that length, so the sanitizers catch any read past it.
        std::vector<BYTE> cut(block.begin(), block.begin() + long(length));
        EXPECT_FALSE(ValidateVersionBlock(cut.data(), cut.size(), nullptr)) << length;
    }
    std::vector<BYTE> damaged = block;
    // Flipping all bits changes the byte whatever it held.
    damaged[20] ^= 0xFF;  // the fixed part's signature
    std::string reason;
    EXPECT_FALSE(ValidateVersionBlock(damaged.data(), damaged.size(), &reason));
    EXPECT_NE(reason.find("signature"), std::string::npos);
    // Starts from the good block again, so the signature fault cannot hide the length fault.
    damaged = block;
    damaged[92] = 0xFF;  // a child's length beyond its parent
    // With the low byte first, the two bytes make 0x7FFF, a length of 32767, far more than this
    // block holds.
    damaged[93] = 0x7F;
    EXPECT_FALSE(ValidateVersionBlock(damaged.data(), damaged.size(), &reason));
}

TEST(VersionApi, ReadsTheBlockOfAModuleFileAndOfTheExecutable)
{
    CTempDir dir;
    std::vector<BYTE> block;
    ASSERT_TRUE(BuildVersionBlock(SampleInfo(), block));
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_VERSION), ResKey::Id(1), 0x0804, block);
    std::string path = dir.Write("Game_Res.dll", ImageText(writer.Build()));

    // Starts nonzero to show that the call itself writes the zero.
    DWORD handle = 7;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(size, block.size());
    std::vector<BYTE> data(size);
    // A buffer one byte short is refused outright, not filled with a cut block.
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, data.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
    EXPECT_EQ(data, block);
    // The module was only borrowed for the read.
    EXPECT_EQ(GetModuleHandleA("Game_Res.dll"), nullptr);

    // The executable's block is the one among its own resources.
    VersionInfo program = SampleInfo();
    // Makes the program's block differ from the module's, so the comparison below shows which one
    // was read.
    program.fixed.dwFileType = VFT_APP;
    std::vector<BYTE> programBlock;
    ASSERT_TRUE(BuildVersionBlock(program, programBlock));
    CResourcePackWriter own;
    own.Add(ResKey::Id(RT_ID_VERSION), ResKey::Id(1), 0x0804, programBlock);
    std::vector<BYTE> ownImage = own.Build();
    ASSERT_TRUE(RegisterExecutableResources(ownImage.data(), ownImage.size()));
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof(exe));
    // The executable is recognized with ".exe" added to its real path, so its registered resources
    // answer.
    std::string exePath = std::string(exe) + ".exe";
    ASSERT_EQ(GetFileVersionInfoSizeA(exePath.c_str(), nullptr), programBlock.size());
    std::vector<BYTE> exeData(programBlock.size());
    ASSERT_TRUE(GetFileVersionInfoA(exePath.c_str(), 0, DWORD(exeData.size()), exeData.data()));
    EXPECT_EQ(exeData, programBlock);
    RegisterExecutableResources(nullptr, 0);
    // Once the resources are cleared, the same path has no version information.
    EXPECT_EQ(GetFileVersionInfoSizeA(exePath.c_str(), nullptr), 0u);

    // A module whose version resource is damaged has no version information.
    std::vector<BYTE> broken = block;
    // Spoils the block's leading length. The pack around it is built normally afterwards, so only
    // the version data is at fault and not the module's checksum.
    broken[0] = 0xFF;
    CResourcePackWriter bad;
    bad.Add(ResKey::Id(RT_ID_VERSION), ResKey::Id(1), 0x0804, broken);
    std::string badPath = dir.Write("Bad_Res.dll", ImageText(bad.Build()));
    EXPECT_EQ(GetFileVersionInfoSizeA(badPath.c_str(), nullptr), 0u);
    // A missing file gives the same size of zero as a damaged block.
    EXPECT_EQ(GetFileVersionInfoSizeA((dir.Path() + "/none.dll").c_str(), nullptr), 0u);
}
