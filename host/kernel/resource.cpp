/*
 * Serves the Win32 resource calls from the packs of loaded modules. An HRSRC is the address of a
 * pack entry and an HGLOBAL the address of its bytes, so both depend on the module's pack staying
 * in place. Strings and images take the public route of find, load, lock and size, in which a
 * failed step passes null on to the next. Image bytes go to an installed factory for decoding. The
 * Afx calls add a process-wide default module, with the executable behind it.
 */
#include "host/kernel/resource.h"

#include "host/base/CString.h"
#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/modtable.h"
#include "host/kernel/module.h"
#include "host/kernel/paths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both are atomic because they are read without a lock.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};  // null: the executable
std::atomic<ResourceImageFactory> g_imageFactory{nullptr};

// "#123" and MAKEINTRESOURCE(123) are the id 123; anything else is a name.
bool KeyFromArgument(LPCSTR text, ResKey& key)
{
    // Must come first: a small integer is not an address and may not be dereferenced. A null
    // pointer also lands here and is refused as id 0.
    if (IS_INTRESOURCE(text)) {
        key = ResKey::Id(DWORD(reinterpret_cast<ULONG_PTR>(text)));
        return key.id != 0;
    }
    if (text[0] == '#') {
        char* end = nullptr;
        unsigned long id = std::strtoul(text + 1, &end, 10);
        // Refuses "#" without digits, "#12x" with trailing characters, and ids that do not fit 16
        // bits, such as "#70000".
        if (end == text + 1 || *end != 0 || id == 0 || id > 0xFFFF)
            return false;
        key = ResKey::Id(DWORD(id));
        return true;
    }
    if (*text == 0 || std::strlen(text) > RESPACK_MAX_NAME)
        return false;
    key = ResKey::Name(text);
    return true;
}

// An entry in the wanted language wins at once. Otherwise, unless the language must be exact, the
// first entry in pack order with that type and name is used. On failure the last error depends on
// whether the type was met at all.
const ResEntry* FindEntry(const CResourceModule& module, const ResKey& type, const ResKey& name, WORD language,
                          bool exactLanguage)
{
    const ResEntry* first = nullptr;
    bool typeSeen = false;
    for (const ResEntry& entry : module.pack.Entries()) {
        if (!entry.type.Matches(type))
            continue;
        typeSeen = true;
        if (!entry.name.Matches(name))
            continue;
        if (entry.language == language)
            return &entry;
        if (!exactLanguage && first == nullptr)
            first = &entry;
    }
    if (first == nullptr)
        SetLastError(!typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                               : exactLanguage ? ERROR_RESOURCE_LANG_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return first;
}

HRSRC Find(HMODULE handle, LPCSTR type, LPCSTR name, WORD language, bool exactLanguage)
{
    const CResourceModule* module = LookupResourceModule(handle);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ResKey typeKey;
    ResKey nameKey;
    if (type == nullptr || name == nullptr || !KeyFromArgument(type, typeKey) || !KeyFromArgument(name, nameKey)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResEntry* entry = FindEntry(*module, typeKey, nameKey, language, exactLanguage);
    // A null entry becomes a null handle; FindEntry has already set the last error.
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(entry));
}

// The entry when it belongs to the module, else null.
const ResEntry* EntryOf(const CResourceModule* module, HRSRC resource)
{
    if (module == nullptr || resource == nullptr)
        return nullptr;
    // The handle is compared with the address of each entry and not dereferenced, so one that
    // belongs to another module is refused without being read.
    for (const ResEntry& entry : module->pack.Entries()) {
        if (reinterpret_cast<HRSRC>(const_cast<ResEntry*>(&entry)) == resource)
            return &entry;
    }
    return nullptr;
}

// The bytes of string id in module, or false when it has none.
bool FindString(HINSTANCE handle, UINT id, const char** text, size_t* length)
{
    // Strings are stored in blocks of 16, numbered from 1. Id 100 is in block (100 >> 4) + 1 = 7,
    // at index 100 & 15 = 4.
    HRSRC block = FindResourceA(handle, MAKEINTRESOURCE((id >> 4) + 1), RT_STRING);
    // No test is needed between the calls: LoadResource refuses a null block, and LockResource
    // hands the null on.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(handle, block)));
    DWORD size = SizeofResource(handle, block);
    if (data == nullptr)
        return false;
    size_t at = 0;
    // The strings have varying lengths and no index, so the ones before the wanted slot must be
    // stepped over.
    for (UINT index = 0; index <= (id & 15); ++index) {
        // Testing size < 2 first keeps size - 2 from wrapping around.
        if (size < 2 || at > size - 2)
            return false;
        // Each string starts with its length in bytes, low byte first: 05 00 means five bytes
        // follow.
        size_t count = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        // at is at most size here, so the subtraction cannot wrap.
        if (count > size - at)
            return false;
        if (index == (id & 15)) {
            *text = reinterpret_cast<const char*>(data + at);
            *length = count;
            // An unused slot has length 0, so an empty string is reported as missing.
            return count > 0;
        }
        at += count;
    }
    return false;
}

BOOL LoadStringIntoCString(UINT id, CString& out)
{
    const char* text = nullptr;
    size_t length = 0;
    HINSTANCE handle = AfxGetResourceHandle();
    // A string the resource module lacks is looked up in the executable. The text points into the
    // pack and has no terminating zero, so its length goes along.
    if (FindString(handle, id, &text, &length) || FindString(ExecutableModule(), id, &text, &length)) {
        out = CString(text, int(length));
        return TRUE;
    }
    out.Empty();
    return FALSE;
}

// The system's own cursors (32512 and up) have no resource: their handle is their number, which
// the window manager and the display backend recognise.
bool IsSystemCursorName(LPCSTR name)
{
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    return IS_INTRESOURCE(name) && id >= 32512 && id <= 32651;
}

HCURSOR SystemCursorHandle(LPCSTR name)
{
    return reinterpret_cast<HCURSOR>(const_cast<LPSTR>(name));
}

HANDLE LoadImageResource(HINSTANCE handle, LPCSTR name, LPCSTR type, UINT imageType, int cx, int cy, UINT flags)
{
    HRSRC resource = FindResourceA(handle, name, type);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(handle, resource)));
    if (data == nullptr)
        return nullptr;
    // Without a factory the address of the raw bytes serves as the handle, so a non-null result
    // still tells that the resource exists.
    if (ResourceImageFactory factory = g_imageFactory.load())
        return factory(imageType, data, SizeofResource(handle, resource), cx, cy, flags);
    return const_cast<BYTE*>(data);
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    // A neutral entry is preferred, but another language will do when there is none.
    return Find(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), false);
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    // Asking for the neutral language allows the same fallback as FindResourceA; a specific
    // language must match exactly.
    return Find(module, type, name, language, language != MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

BOOL EnumResourceNamesA(HMODULE handle, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param)
{
    const CResourceModule* module = LookupResourceModule(handle);
    ResKey typeKey;
    if (module == nullptr || type == nullptr || callback == nullptr || !KeyFromArgument(type, typeKey)) {
        SetLastError(module == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One name may have an entry per language; this list makes the callback see it once.
    std::vector<ResKey> seen;
    for (const ResEntry& entry : module->pack.Entries()) {
        if (!entry.type.Matches(typeKey))
            continue;
        bool repeated = false;
        for (const ResKey& name : seen)
            repeated = repeated || name.Matches(entry.name);
        if (repeated)
            continue;
        seen.push_back(entry.name);
        std::string name = entry.name.name;  // the callback gets its own copy of a text name
        // A text name points to the local copy, so the callback must not keep the pointer after it
        // returns.
        LPSTR argument = entry.name.id != 0 ? MAKEINTRESOURCE(entry.name.id) : name.data();
        if (!callback(handle, type, argument, param))
            return TRUE;
    }
    if (seen.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource)
{
    const CResourceModule* module = LookupResourceModule(handle);
    const ResEntry* entry = EntryOf(module, resource);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Nothing is allocated here, which is why FreeResource has nothing to release.
    return const_cast<BYTE*>(module->pack.Data(*entry));
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE handle, HRSRC resource)
{
    const ResEntry* entry = EntryOf(LookupResourceModule(handle), resource);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL)
{
    // FALSE is the Win32 success value for this call.
    return FALSE;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // Done before the lookup, so the caller has an empty string even when the id is not found.
    buffer[0] = 0;
    const char* text = nullptr;
    size_t length = 0;
    if (!FindString(module, id, &text, &length))
        return 0;
    std::string copy(text, length);  // the stored text has no zero of its own
    // One byte is held back for the terminating zero: a buffer of 5 takes at most 4 bytes of text.
    size_t fit = GbkFitLength(copy.c_str(), size_t(size - 1));
    std::memcpy(buffer, copy.data(), fit);
    buffer[fit] = 0;
    return int(fit);
}

void InstallResourceStringLoader()
{
    CString::SetStringLoader(&LoadStringIntoCString);
}

void AfxSetResourceHandle(HINSTANCE module)
{
    // Choosing a resource module also connects CString to the string tables; doing it again just
    // sets the same function.
    InstallResourceStringLoader();
    g_resourceHandle = module;
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE handle = g_resourceHandle.load();
    // Null is resolved at each read instead of being stored as the executable's handle.
    return handle != nullptr ? handle : ExecutableModule();
}

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type)
{
    HINSTANCE handle = AfxGetResourceHandle();
    if (FindResourceA(handle, name, type) != nullptr)
        return handle;
    HINSTANCE executable = ExecutableModule();
    if (FindResourceA(executable, name, type) != nullptr)
        return executable;
    // With no match in either module the resource handle is returned all the same, so a non-null
    // result does not prove that the resource exists.
    return handle;
}

void SetResourceImageFactory(ResourceImageFactory factory)
{
    // A null factory brings back the raw-bytes handles of LoadImageResource.
    g_imageFactory = factory;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HBITMAP>(LoadImageResource(module, name, RT_BITMAP, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    return static_cast<HICON>(LoadImageResource(module, name, RT_GROUP_ICON, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name)
{
    // Only a null module selects the system cursors; with a module given, the same numbers are
    // looked up as resources.
    if (module == nullptr && IsSystemCursorName(name))
        return SystemCursorHandle(name);
    return static_cast<HCURSOR>(LoadImageResource(module, name, RT_GROUP_CURSOR, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // The image types run from 0 for bitmaps through 1 for icons to 2 for cursors, so one
    // comparison covers the range.
    if (name == nullptr || type > IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (module == nullptr && type == IMAGE_CURSOR && IsSystemCursorName(name))
        return SystemCursorHandle(name);
    if (flags & LR_LOADFROMFILE) {
        ResourceImageFactory factory = g_imageFactory.load();
        std::string bytes;
        // There is no raw-bytes fallback for files, since the bytes live in a local string that
        // ends with this call. A numeric name cannot be a path.
        if (factory == nullptr || IS_INTRESOURCE(name) || !ReadWholeFile(name, bytes))
            return nullptr;
        // The factory must take what it needs from the bytes before it returns.
        return factory(type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), cx, cy, flags);
    }
    LPCSTR resourceType = type == IMAGE_BITMAP ? RT_BITMAP : type == IMAGE_ICON ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    return LoadImageResource(module, name, resourceType, type, cx, cy, flags);
}
