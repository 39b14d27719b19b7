/*
 * Packs small resource modules in memory, writes them to a temporary directory and loads them back
 * through the Win32-style calls to check lookup, strings, images, enumeration and refusal of
 * damaged files. The usual path is writer, image bytes, file, module handle, then find, load and
 * lock. The fixture supplies the directory and clears the current resource handle after each test.
 * The executable's resources, the image factory and the builtin provider also outlive a single
 * call, so tests that install them set them back to null before ending.
 */
#include "host/base/CString.h"
#include "host/base/lasterror.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// "温馨提示" and friends are GBK at run time (the sources compile with a GBK execution set).
const std::string kGreeting = "温馨提示";

// The order of the Add calls matters: the damage test reaches into the entry table by position and
// counts on the fifth entry having a text name. String ids are grouped in sixteens, so 29936 >> 4
// is 1871 and the block id is 1872, covering 29936 to 29951.
std::vector<BYTE> SampleModule()
{
    CResourcePackWriter writer;
    writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id((29936 >> 4) + 1), 0x0804,
               StringBlock((29936 >> 4) + 1, {{29936, "936"}, {29937, kGreeting}}));
    writer.Add(ResKey::Id(RT_ID_BITMAP), ResKey::Id(300), 0x0804, Bytes("packed-dib"));
    writer.Add(ResKey::Name("PNG"), ResKey::Id(301), 0x0804, Bytes("\x89PNG-bytes"));
    writer.Add(ResKey::Name("HANDCURSOR"), ResKey::Id(29710), 0x0804, Bytes("cursor"));
    // Same type and name in two languages, for the language lookup and for the check that
    // enumeration names it once.
    writer.Add(ResKey::Id(RT_ID_RCDATA), ResKey::Name("TABLE"), 0x0804, Bytes("chinese"));
    writer.Add(ResKey::Id(RT_ID_RCDATA), ResKey::Name("TABLE"), 0x0409, Bytes("english"));
    writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(128), 0x0804, Bytes("icon-file"));
    return writer.Build();
}

class ResourceModules : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a later test does not inherit a handle to
    // this test's module.
    void TearDown() override { AfxSetResourceHandle(nullptr); }
    std::string WriteModule(const std::string& name, const std::vector<BYTE>& image)
    {
        return m_dir.Write(name, ImageText(image));
    }
    CTempDir m_dir;
};

std::string ResourceText(HMODULE module, HRSRC resource)
{
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return data ? std::string(data, SizeofResource(module, resource)) : std::string("<none>");
}

}  // namespace

TEST_F(ResourceModules, FindsByIdNameTypeNameAndLanguage)
{
    HMODULE module = LoadLibraryA(WriteModule("Game_Res.dll", SampleModule()).c_str());
    ASSERT_NE(module, nullptr) << GetModuleLoadError();

    EXPECT_EQ(ResourceText(module, FindResourceA(module, MAKEINTRESOURCE(300), RT_BITMAP)), "packed-dib");
    // A name of the form "#300" is read as the decimal id 300.
    EXPECT_EQ(ResourceText(module, FindResourceA(module, "#300", RT_BITMAP)), "packed-dib");
    // Type names match without regard to case; so do resource names.
    EXPECT_EQ(ResourceText(module, FindResourceA(module, MAKEINTRESOURCE(301), "png")), "\x89PNG-bytes");
    EXPECT_EQ(ResourceText(module, FindResourceA(module, MAKEINTRESOURCE(29710), "HandCursor")), "cursor");
    // No language is given here, and of the two TABLE entries the 0x0804 one is expected, which
    // was also added first.
    EXPECT_EQ(ResourceText(module, FindResourceA(module, "table", RT_RCDATA)), "chinese");
    EXPECT_EQ(ResourceText(module, FindResourceExA(module, RT_RCDATA, "TABLE", 0x0409)), "english");

    // Each row fails for a different cause: an id absent from a present type, a type absent from
    // the module, a "#" name that is not a number, and an empty name. Callers can tell them apart
    // only by the last error.
    struct Missing {
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } missing[] = {
        {MAKEINTRESOURCE(999), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCE(300), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"#abc", RT_BITMAP, ERROR_INVALID_PARAMETER},
        {"", RT_BITMAP, ERROR_INVALID_PARAMETER},
    };
    for (const Missing& m : missing) {
        EXPECT_EQ(FindResourceA(module, m.name, m.type), nullptr);
        EXPECT_EQ(GetLastError(), m.error);
    }
    // An explicit language is matched exactly; there is no fallback to the two languages that
    // exist.
    EXPECT_EQ(FindResourceExA(module, RT_RCDATA, "TABLE", 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    // A resource handle of one module is not read through another.
    HRSRC bitmap = FindResourceA(module, MAKEINTRESOURCE(300), RT_BITMAP);
    // A null module stands for the executable, which must not accept a handle found in the loaded
    // module.
    EXPECT_EQ(LoadResource(nullptr, bitmap), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, bitmap), 0u);
    // A resource module carries no code, so export lookup gives null.
    EXPECT_EQ(GetProcAddress(module, "anything"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ResourceModules, LoadStringCutsWithoutSplittingACharacter)
{
    HMODULE module = LoadLibraryExA(WriteModule("Game_Res.dll", SampleModule()).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    char buffer[64];
    // The result counts bytes without the closing zero: four double-byte characters give 8.
    EXPECT_EQ(LoadStringA(module, 29937, buffer, sizeof(buffer)), int(kGreeting.size()));
    EXPECT_EQ(std::string(buffer), kGreeting);
    // Five bytes of room: two double-byte characters fit, the third is not split.
    std::memset(buffer, 'x', sizeof(buffer));
    // The buffer was filled with 'x' first, so the text compared below ends at 4 bytes only if
    // this call wrote the zero itself.
    EXPECT_EQ(LoadStringA(module, 29937, buffer, 6), 4);
    EXPECT_EQ(std::string(buffer), kGreeting.substr(0, 4));
    // One byte has room for the closing zero only, so the result is 0 although the string exists.
    EXPECT_EQ(LoadStringA(module, 29936, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
    // Missing ids, in an existing block and in a missing one, give an empty text.
    EXPECT_EQ(LoadStringA(module, 29938, buffer, sizeof(buffer)), 0);
    // Id 13001 belongs to block 813, which the module lacks, while 29938 is an empty slot in block
    // 1872. Callers see the same result for both.
    EXPECT_EQ(LoadStringA(module, 13001, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
    FreeLibrary(module);
}

TEST_F(ResourceModules, ResourceHandleFeedsCStringAndFindResourceHandle)
{
    CResourcePackWriter own;
    // Block 1 covers ids 0 to 15, so id 1 has text and id 2 is an empty slot in the same block.
    own.Add(ResKey::Id(RT_ID_STRING), ResKey::Id(1), 0, StringBlock(1, {{1, "program text"}}));
    own.Add(ResKey::Id(RT_ID_BITMAP), ResKey::Id(7), 0, Bytes("own bitmap"));
    std::vector<BYTE> ownImage = own.Build();
    ASSERT_TRUE(RegisterExecutableResources(ownImage.data(), ownImage.size()));
    HMODULE module = LoadLibraryA(WriteModule("Game_Res.dll", SampleModule()).c_str());
    ASSERT_NE(module, nullptr);

    // With no resource handle set, the executable's own handle is the default.
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
    AfxSetResourceHandle(module);
    EXPECT_EQ(AfxGetResourceHandle(), module);
    CString text;
    EXPECT_TRUE(text.LoadString(29937));
    EXPECT_EQ(text, kGreeting.c_str());
    // An id only the executable has comes from the executable.
    EXPECT_TRUE(text.LoadString(1));
    EXPECT_EQ(text, "program text");
    CString missing;
    // Id 2 lies in an existing block of the executable but has no text, and an empty text counts
    // as not found.
    EXPECT_FALSE(missing.LoadString(2));
    EXPECT_TRUE(missing.IsEmpty());
    // The set module is expected for 300, which only it has, and the executable for 7. Id 8 is in
    // neither, and then the current resource handle comes back instead of null.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(300), RT_BITMAP), module);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7), RT_BITMAP), GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(8), RT_BITMAP), module);

    // The current handle is cleared before the module is freed, so it does not go on naming a
    // freed module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(module);
    // Null and zero drop the registered resources, which would otherwise be visible to later tests
    // in this process.
    RegisterExecutableResources(nullptr, 0);
}

TEST_F(ResourceModules, LoadingTwiceSharesOneModuleUntilTheLastFree)
{
    std::string path = WriteModule("Game_Res.dll", SampleModule());
    HMODULE first = LoadLibraryA(path.c_str());
    // Another case and a backslash still lead to the same file, so this must add a use of the
    // loaded module and not load a second one.
    HMODULE second = LoadLibraryA((m_dir.Path() + "\\GAME_RES.DLL").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetModuleHandleA("game_res.dll"), first);
    char name[16];
    // The path is longer than 15 characters, so it is cut to 15 plus a zero. The result equals the
    // buffer size, which together with the last error signals the cut.
    EXPECT_EQ(GetModuleFileNameA(first, name, sizeof(name)), DWORD(sizeof(name)));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::strlen(name), sizeof(name) - 1);

    // Two loads need two frees: after the first one the shared handle must still find resources.
    FreeLibrary(first);
    EXPECT_NE(FindResourceA(second, MAKEINTRESOURCE(300), RT_BITMAP), nullptr);
    FreeLibrary(second);
    // The handle is stale now: lookups fail instead of touching freed memory.
    EXPECT_EQ(FindResourceA(second, MAKEINTRESOURCE(300), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandleA("game_res.dll"), nullptr);
}

TEST_F(ResourceModules, ImageLoadersGiveTheRawResourceUntilAFactoryIsInstalled)
{
    HMODULE module = LoadLibraryA(WriteModule("Game_Res.dll", SampleModule()).c_str());
    ASSERT_NE(module, nullptr);
    // With no factory installed, the handle is simply a pointer to the resource bytes, which is
    // why it can be compared with memcmp.
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCE(300));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(std::memcmp(bitmap, "packed-dib", 10), 0);
    EXPECT_NE(LoadIconA(module, MAKEINTRESOURCE(128)), nullptr);
    // Id 128 exists only as an icon group, and the cursor loader must not take it.
    EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCE(128)), nullptr);
    // LR_LOADFROMFILE needs a file name, so an integer id is refused even though bitmap 300
    // exists.
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(300), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);

    // A static local can be used by a lambda without capturing it, and only a lambda without
    // captures converts to a plain function pointer.
    static std::string s_seen;
    SetResourceImageFactory([](UINT type, const BYTE* data, DWORD size, int, int, UINT) -> HANDLE {
        s_seen = std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data), size);
        return reinterpret_cast<HANDLE>(0x1234);
    });
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(128), IMAGE_ICON, 16, 16, 0), reinterpret_cast<HANDLE>(0x1234));
    // The number is the image type passed on to the factory: IMAGE_ICON is 1, and IMAGE_BITMAP
    // below is 0.
    EXPECT_EQ(s_seen, "1:icon-file");
    std::string file = m_dir.Write("picture.bmp", "BMfile");
    EXPECT_EQ(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), reinterpret_cast<HANDLE>(0x1234));
    // For a file, the factory gets the whole content, including the leading "BM".
    EXPECT_EQ(s_seen, "0:BMfile");
    // The factory must be removed, or later image loads would get the fake handle.
    SetResourceImageFactory(nullptr);
    FreeLibrary(module);
}

TEST_F(ResourceModules, DamagedModulesAreRefusedWithTheirReason)
{
    std::vector<BYTE> good = SampleModule();
    // Every truncation is refused, and the reader never reads past the end (the sanitizers watch).
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<BYTE> cut(good.begin(), good.begin() + long(length));
        CResourcePackReader reader;
        EXPECT_FALSE(reader.Parse(cut)) << length;
        EXPECT_FALSE(reader.GetError().empty());
    }
    // One overwritten byte per row, with the text the load error must contain. The checksum covers
    // what follows the header, so rows that damage the entry table are resealed; otherwise the
    // checksum could be blamed instead. A count byte of 0xFF claims at least 255 entries, and 0x7F
    // inside an offset points far past this small file.
    struct Damage {
        const char* what;
        size_t at;
        BYTE value;
        bool reseal;
        const char* reason;
    } damages[] = {
        {"magic", 0, 'X', false, "not a resource module"},
        {"a data byte", good.size() - 5, 0xEE, false, "checksum"},
        {"the entry count", 16, 0xFF, true, "entry table outside"},
        {"a data offset", RESPACK_HEADER_SIZE + 20 + 2, 0x7F, true, "data outside the file"},
        {"a name offset", RESPACK_HEADER_SIZE + 4 * RESPACK_ENTRY_SIZE + 12 + 2, 0x7F, true, "name text outside"},
        {"the version", 8, 9, false, "unsupported"},
    };
    for (const Damage& damage : damages) {
        // Starts again from the good image, so each row has a single fault.
        std::vector<BYTE> image = good;
        image[damage.at] = damage.value;
        if (damage.reseal)
            Reseal(image);
        std::string path = WriteModule("Broken_Res.dll", image);
        EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr) << damage.what;
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT) << damage.what;
        EXPECT_NE(std::string(GetModuleLoadError()).find(damage.reason), std::string::npos)
            << damage.what << ": " << GetModuleLoadError();
    }
    // A file that lost its last 8 bytes must be reported as truncated and not as a checksum
    // mismatch.
    std::vector<BYTE> truncated(good.begin(), good.end() - 8);
    EXPECT_EQ(LoadLibraryA(WriteModule("Short_Res.dll", truncated).c_str()), nullptr);
    EXPECT_NE(std::string(GetModuleLoadError()).find("truncated"), std::string::npos) << GetModuleLoadError();
    EXPECT_EQ(LoadLibraryA((m_dir.Path() + "/Missing_Res.dll").c_str()), nullptr);
    // An absent file has its own error, distinct from ERROR_BAD_EXE_FORMAT for a file that is
    // there but damaged.
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

namespace {

// Only its address matters; the test compares it and does not call it.
void FakeExport() {}

// Stands in for a component built into the program. The address of its own counter serves as the
// module handle: it is not null and is unique while the provider lives.
class CFakeProvider final : public IBuiltinModuleProvider {
public:
    HMODULE LoadBuiltin(LPCSTR path) override
    {
        // Counts refused requests too, so the test can prove that a data-file load did not come
        // here.
        ++loads;
        return std::strcmp(path, "fake.dll") == 0 ? reinterpret_cast<HMODULE>(&loads) : nullptr;
    }
    FARPROC GetBuiltinExport(HMODULE module, LPCSTR name) override
    {
        // Both the handle and the exact name must match, otherwise the export is null.
        bool known = module == reinterpret_cast<HMODULE>(&loads) && std::strcmp(name, "Export") == 0;
        return known ? &FakeExport : nullptr;
    }
    int loads = 0;
};

}  // namespace

TEST(BuiltinModules, ComponentsComeFromTheProviderButNotAsDataFiles)
{
    CFakeProvider provider;
    SetBuiltinModuleProvider(&provider);
    HMODULE module = LoadLibraryA("fake.dll");
    EXPECT_EQ(module, reinterpret_cast<HMODULE>(&provider.loads));
    EXPECT_EQ(GetProcAddress(module, "Export"), &FakeExport);
    EXPECT_EQ(GetProcAddress(module, "Missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(LoadLibraryExA("fake.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    // Still 1 after the data-file attempt, so the provider was not asked for it.
    EXPECT_EQ(provider.loads, 1);
    // The provider lives on this test's stack, so it must be removed before the function returns.
    SetBuiltinModuleProvider(nullptr);
    EXPECT_EQ(LoadLibraryA("fake.dll"), nullptr);
}

TEST(ExecutableModule, KnowsItsOwnPathWithOrWithoutExe)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(IsExecutablePath(path));
    EXPECT_TRUE(IsExecutablePath((std::string(path) + ".exe").c_str()));
    // The bare file name, used to check that a name without a directory matches while the same
    // name in another directory does not.
    std::string name = std::strrchr(path, '/') + 1;
    EXPECT_TRUE(IsExecutablePath((name + ".EXE").c_str()));
    EXPECT_FALSE(IsExecutablePath(("/nowhere/" + name).c_str()));
    EXPECT_FALSE(IsExecutablePath("other.exe"));
    // A damaged image leaves the executable without resources rather than half-read.
    BYTE junk[40] = {'T', 'R', 'V', 'R', 'S', 'R', 'C', 0x1A};
    EXPECT_FALSE(RegisterExecutableResources(junk, sizeof(junk)));
    // The null module means the executable, where a refused image must leave nothing to find.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(1), RT_VERSION), nullptr);
}

namespace {

// The last parameter carries a pointer to the caller's vector. A name may be a small integer in
// pointer form, so it is tested with IS_INTRESOURCE before being read as text and is then stored
// as "#5".
BOOL CollectNames(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* names = reinterpret_cast<std::vector<std::string>*>(param);
    names->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    return names->size() < 2;  // stop after two
}

}  // namespace

TEST_F(ResourceModules, EnumResourceNamesListsEachNameOnceAndStopsWhenAsked)
{
    HMODULE module = LoadLibraryExA(WriteModule("enum.dll", SampleModule()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::vector<std::string> names;
    // "TABLE" comes in two languages but is named once.
    EXPECT_TRUE(EnumResourceNames(module, RT_RCDATA, &CollectNames, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(names, (std::vector<std::string>{"TABLE"}));

    CResourcePackWriter writer;
    for (WORD id : {5, 9, 7})
        writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(id), 0x0804, Bytes("icon"));
    HMODULE icons = LoadLibraryExA(WriteModule("icons.dll", writer.Build()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(icons, nullptr);
    names.clear();
    // The callback ends the walk by returning false, yet the call reports success.
    EXPECT_TRUE(EnumResourceNames(icons, RT_GROUP_ICON, &CollectNames, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(names, (std::vector<std::string>{"#5", "#9"}));  // in the module's order, stopped after two

    names.clear();
    // With no resource of the type, the call fails without running the callback, so the vector
    // stays empty.
    EXPECT_FALSE(EnumResourceNames(icons, RT_BITMAP, &CollectNames, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_TRUE(names.empty());
    FreeLibrary(icons);
    FreeLibrary(module);
    // The handle is stale after FreeLibrary and must be refused, not followed.
    EXPECT_FALSE(EnumResourceNames(module, RT_RCDATA, &CollectNames, reinterpret_cast<LONG_PTR>(&names)));
}
