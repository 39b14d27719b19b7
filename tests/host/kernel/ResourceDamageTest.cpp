// Random damage to modules, string tables, version blocks and dialog templates: every reader
// either refuses or answers from inside the bytes it was given (the sanitizers check the latter).

#include "host/kernel/dlgtemplate.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/version.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Works on its own copy, so the caller's good sample stays whole and damage does not pile up from
// round to round. Bytes before from are left alone, and data no longer than from comes back
// unchanged.
std::vector<BYTE> Mutate(std::vector<BYTE> bytes, std::mt19937& rng, size_t from)
{
    // Gives one to four overwrites. A random value can equal the old byte, so a round may leave
    // the data intact.
    int changes = 1 + int(rng() % 4);
    for (int i = 0; i < changes && bytes.size() > from; ++i)
        bytes[from + rng() % (bytes.size() - from)] = BYTE(rng());
    return bytes;
}

// Writes words low byte first. The range loops over string literals include the closing zero, so
// they write terminated texts.
std::vector<BYTE> SampleDialog()
{
    std::vector<BYTE> t;
    auto u16 = [&t](WORD v) {
        t.push_back(BYTE(v));
        t.push_back(BYTE(v >> 8));
    };
    auto u32 = [&u16](DWORD v) {
        u16(WORD(v));
        u16(WORD(v >> 16));
    };
    // The 0x40 bit in this style is DS_SETFONT, so the template must carry a point size and a face
    // name after the title.
    u32(0x80C800C0);
    u32(0);
    u16(2);
    for (WORD v : {0, 0, 100, 50})
        u16(v);
    u16(0);
    u16(0);
    for (char16_t c : u"Title")
        u16(c);
    u16(9);
    for (char16_t c : u"Face")
        u16(c);
    for (int item = 0; item < 2; ++item) {
        // Items start on four-byte boundaries. The header ends at 46 and is padded to 48; the
        // first item takes 32 bytes and ends at 80, so the second needs no padding.
        while (t.size() % 4)
            t.push_back(0);
        u32(0x50000000);
        u32(0);
        for (int v : {1, 2, 30, 10, 100 + item})
            u16(WORD(v));
        u16(0xFFFF);
        u16(0x80);
        for (char16_t c : u"OK")
            u16(c);
        // The word 2 counts the bytes of creation data that follow: 0xABCD is stored as CD AB.
        u16(2);
        u16(0xABCD);
    }
    return t;
}

}  // namespace

TEST(ResourceDamage, RandomDamageIsRefusedOrReadInsideTheBytes)
{
    CTempDir dir;
    std::map<UINT, std::string> texts;
    for (UINT id = 29936; id < 29952; ++id)
        texts[id] = std::string(id % 7, char('a' + id % 26));
    std::vector<BYTE> block;
    VersionInfo info;
    info.tables.push_back({0x0804, 936, {{"InternalName", "GameResource"}}});
    info.translations = {{0x0804, 936}};
    ASSERT_TRUE(BuildVersionBlock(info, block));
    std::vector<BYTE> dialog = SampleDialog();
    DialogTemplate parsed;
    // The undamaged template must parse first, or the rounds below would only exercise refusals.
    ASSERT_TRUE(ParseDialogTemplate(dialog.data(), dialog.size(), parsed, nullptr));
    ASSERT_EQ(parsed.items.size(), 2u);
    EXPECT_EQ(parsed.items[1].creationData, (std::vector<BYTE>{0xCD, 0xAB}));

    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
        CResourcePackWriter writer;
        writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id((29936 >> 4) + 1), 0,
                   Mutate(StringBlock((29936 >> 4) + 1, texts), rng, 0));
        writer.Add(ResKey::Id(RT_ID_VERSION), ResKey::Id(1), 0, Mutate(block, rng, 0));
        writer.Add(ResKey::Name("DLG"), ResKey::Name("MAIN"), 0, Mutate(dialog, rng, 0));
        std::vector<BYTE> image = writer.Build();
        // Odd rounds also damage the packed file behind its header, reaching the entry table and
        // names.
        if (round % 2)
            image = Mutate(image, rng, RESPACK_HEADER_SIZE);
        // Without a fresh checksum the loader could refuse the file there, and the damage would
        // not reach the readers.
        Reseal(image);
        std::string path = dir.Write("Fuzz_Res.dll", ImageText(image));
        HMODULE module = LoadLibraryA(path.c_str());
        if (module == nullptr)
            continue;
        char text[32];
        for (UINT id = 29936; id < 29952; ++id)
            LoadStringA(module, id, text, sizeof(text));
        std::vector<BYTE> version(GetFileVersionInfoSizeA(path.c_str(), nullptr));
        if (!version.empty() && GetFileVersionInfoA(path.c_str(), 0, DWORD(version.size()), version.data())) {
            LPVOID value = nullptr;
            UINT length = 0;
            VerQueryValueA(version.data(), "\\StringFileInfo\\080403a8\\InternalName", &value, &length);
            VerQueryValueA(version.data(), "\\VarFileInfo\\Translation", &value, &length);
        }
        HRSRC found = FindResourceA(module, "main", "dlg");
        if (found != nullptr) {
            // An exact-length copy lets the sanitizers see a read even one byte past the resource.
            std::vector<BYTE> bytes(static_cast<const BYTE*>(LockResource(LoadResource(module, found))),
                                    static_cast<const BYTE*>(LockResource(LoadResource(module, found))) +
                                        SizeofResource(module, found));
            ParseDialogTemplate(bytes.data(), bytes.size(), parsed, nullptr);
        }
        // The next round rewrites the same path, so this module must be let go or a load could
        // share the old one.
        FreeLibrary(module);
    }
}
