// Resource modules as data: a resource pack (built from the fuzzer's entries, or the fuzzer's own
// image with its checksum made right) loaded as a module, then its strings, version block, dialog
// templates, bitmaps, icons and cursors read through the calls the program uses.

#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/ResourceImages.h"
#include "host/gdi/gdi.h"
#include "host/kernel/dlgtemplate.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "host/kernel/version.h"

#include <cstring>

namespace {

// A leading flag picks between a pack assembled by BuildPack and raw bytes patched by RawPack. The
// image is written to a scratch file for the module loader and also parsed in memory, because
// ReadEntries needs the entry list to know what to ask the module for. Strings and version data
// are read whenever the module loads, entries only if the parse succeeded too. The order of this
// table decides which type a form byte selects.
constexpr WORD kTypes[] = {RT_ID_CURSOR, RT_ID_BITMAP, RT_ID_ICON, RT_ID_MENU, RT_ID_DIALOG, RT_ID_STRING,
                           RT_ID_RCDATA, RT_ID_GROUP_CURSOR, RT_ID_GROUP_ICON, RT_ID_VERSION};

// Each entry starts with a form byte: 0x80 asks for a named type, 0x40 for a named entry, 0x20
// sets the language, and the whole byte modulo 10 indexes kTypes. For example 0x25 is 37, so index
// 7 gives RT_ID_GROUP_CURSOR with a numeric name from 1 to 8 and language 0x0804.
std::vector<BYTE> BuildPack(CFuzzInput& input)
{
    CResourcePackWriter writer;
    const int count = 1 + input.U8() % 8;
    for (int i = 0; i < count && !input.Empty(); ++i) {
        const uint8_t form = input.U8();
        ResKey type = form & 0x80 ? ResKey::Name(input.Text(8)) : ResKey::Id(kTypes[form % 10]);
        ResKey name = form & 0x40 ? ResKey::Name(input.Text(8)) : ResKey::Id(input.U8() % 8 + 1);
        // An empty text would leave the key with neither id nor name, so a fixed id stands in.
        if (!type.id && type.name.empty())
            type = ResKey::Id(RT_ID_RCDATA);
        if (!name.id && name.name.empty())
            name = ResKey::Id(1);
        const WORD language = form & 0x20 ? 0x0804 : 0;
        std::vector<uint8_t> bytes = input.Bytes(4096);
        writer.Add(type, name, language, std::vector<BYTE>(bytes.begin(), bytes.end()));
    }
    return writer.Build();
}

// The fuzzer's own image, with the size and checksum fields made to agree with it.
std::vector<BYTE> RawPack(CFuzzInput& input)
{
    std::vector<uint8_t> bytes = input.Rest();
    std::vector<BYTE> image(bytes.begin(), bytes.end());
    // An image shorter than the header is passed on unpatched.
    if (image.size() >= RESPACK_HEADER_SIZE) {
        std::memcpy(image.data(), "TRVRSRC\x1A", 8);
        DWORD size = DWORD(image.size());
        std::memcpy(image.data() + 12, &size, 4);
        // The checksum covers only what follows the header, so patching header fields does not
        // change it.
        DWORD crc = ResPackCrc32(image.data() + RESPACK_HEADER_SIZE, image.size() - RESPACK_HEADER_SIZE);
        std::memcpy(image.data() + 24, &crc, 4);
    }
    return image;
}

void ReadVersion(const std::string& path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    // Caps the allocation below at 1 MiB, since the size comes from the file.
    if (size == 0 || size > (1u << 20))
        return;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()))
        return;
    static const char* const paths[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\080403a8\\FileVersion",
                                        "\\StringFileInfo\\080403a8\\ProductName", "\\StringFileInfo", "\\x\\y\\z"};
    for (const char* sub : paths) {
        LPVOID value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), sub, &value, &length) && value && length) {
            // Being volatile, the sum keeps the reads from being optimised away, so the whole
            // reported length is really touched.
            volatile BYTE sum = 0;
            for (UINT i = 0; i < length; ++i)
                sum = sum + static_cast<const BYTE*>(value)[i];
        }
    }
}

void ReadEntries(HMODULE module, const CResourcePackReader& pack)
{
    for (const ResEntry& entry : pack.Entries()) {
        LPCSTR type = entry.type.id ? MAKEINTRESOURCE(entry.type.id) : entry.type.name.c_str();
        LPCSTR name = entry.name.id ? MAKEINTRESOURCE(entry.name.id) : entry.name.name.c_str();
        // The lookup takes no language, so entries that differ only in language are requested with
        // the same type and name.
        HRSRC found = FindResourceA(module, name, type);
        if (!found)
            continue;
        HGLOBAL loaded = LoadResource(module, found);
        const BYTE* bytes = static_cast<const BYTE*>(LockResource(loaded));
        DWORD size = SizeofResource(module, found);
        if (bytes && entry.type.id == RT_ID_DIALOG) {
            DialogTemplate dialog;
            std::string reason;
            ParseDialogTemplate(bytes, size, dialog, &reason);
        }
        if (bytes && entry.type.id == RT_ID_VERSION) {
            std::string reason;
            // QueryVersionBlock is given no size, so the block has to pass validation against its
            // size first.
            if (ValidateVersionBlock(bytes, size, &reason)) {
                const void* value = nullptr;
                UINT length = 0;
                QueryVersionBlock(bytes, "\\StringFileInfo\\080403a8\\FileVersion", &value, &length);
            }
        }
        HANDLE image = nullptr;
        if (entry.type.id == RT_ID_BITMAP)
            image = LoadBitmapA(module, name);
        else if (entry.type.id == RT_ID_GROUP_ICON || entry.type.id == RT_ID_ICON)
            image = LoadImageA(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
        else if (entry.type.id == RT_ID_GROUP_CURSOR || entry.type.id == RT_ID_CURSOR)
            image = LoadCursorA(module, name);
        if (image)
            DeleteObject(image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static bool installed = (GdiInstallResourceImages(), true);
    (void)installed;
    static const std::string path = FuzzScratchPath("fuzzres.dll");
    CFuzzInput input(data, size);
    std::vector<BYTE> image = input.Bool() ? RawPack(input) : BuildPack(input);
    if (!FuzzWriteFile(path, image.data(), image.size()))
        return 0;
    CResourcePackReader pack;
    const bool parsed = pack.Parse(image);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 0;
    char text[64];
    // The buffer length runs from 1 to 64 and so never exceeds text: id 0 gives 1, id 100 gives
    // 37, id 65535 gives 64. Ids 15 and 16 fall in neighbouring blocks of sixteen strings.
    for (UINT id : {0u, 1u, 2u, 15u, 16u, 17u, 100u, 29936u, 65535u})
        LoadStringA(module, id, text, int(1 + id % sizeof(text)));
    ReadVersion(path);
    // Must finish before FreeLibrary, as the resource pointers belong to the loaded module.
    if (parsed)
        ReadEntries(module, pack);
    FreeLibrary(module);
    return 0;
}
