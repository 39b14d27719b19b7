// The images, cursors and dialog templates of the store, from the resource module (OD_MODE_INI)
// or the package (OD_MODE_PACKAGE).

#include "odctrl/core/ODTheme.h"

#include "host/gdi/IconImages.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/icon.h"
#include "host/kernel/resource.h"
#include "odctrl/core/ODImageSpec.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kResourceSection[] = "Resource";
constexpr char kImageType[] = "KQImage";

LPCSTR ResourceId(int n)
{
    // Only the low 16 bits can name a resource by number, so 65537 becomes 1. A larger value would
    // be taken for a pointer to a name.
    return MAKEINTRESOURCE(ULONG_PTR(n) & 0xFFFF);
}

bool IsAnimatedCursor(const BYTE* data, DWORD size)
{
    // A RIFF file has its tag at byte 0, a 4-byte length, then the form type at byte 8. Both
    // compares therefore need 12 bytes, and the size test has to come first.
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0;
}

}  // namespace

// The package file named by [Resource] <prefix><n>; false with name empty when there is none.
bool CODTheme::ResourceName(LPCSTR prefix, int n, char* name)
{
    char key[64];
    // Prefix "Cursor" with n = 3 reads the key "Cursor3".
    std::snprintf(key, sizeof(key), "%s%d", prefix, n);
    name[0] = '\0';
    // The buffer size is fixed here, so name must have room for OD_NAME_BUFFER bytes.
    GetString(kResourceSection, key, "", name, OD_NAME_BUFFER);
    return name[0] != '\0';
}

bool CODTheme::ReadPackageFile(LPCSTR name, BYTE** data, DWORD* size)
{
    *data = nullptr;
    *size = 0;
    if (name == nullptr || *name == '\0' || !m_package.IsOpen())
        return false;
    // On true the caller owns the bytes and releases them with free. A load that succeeds but
    // gives no buffer counts as a failure, so callers can use data without a null check.
    return m_package.LoadFile(name, data, size) && *data != nullptr;
}

HBITMAP CODTheme::GetBitmap(int id, LPCSTR type)
{
    // In package mode the type is not used beyond this test, but it still must not be null.
    if (type == nullptr)
        return nullptr;
    if (m_nMode == OD_MODE_PACKAGE) {
        char name[OD_NAME_BUFFER];
        // The result can be ignored: a missing key leaves name empty, and ReadPackageFile refuses
        // an empty name.
        ResourceName(kImageType, id, name);
        return LoadPackageImage(name);
    }
    if (m_hModule == nullptr)
        return nullptr;
    // The id is looked up first as an image resource of the given type, then as an ordinary bitmap
    // resource.
    HBITMAP bitmap = LoadImageBitmap(m_hModule, ResourceId(id), type, LANG_NEUTRAL);
    if (bitmap == nullptr)
        bitmap = LoadBitmap(m_hModule, ResourceId(id));
    return bitmap;
}

HBITMAP CODTheme::GetBitmapByKey(LPCSTR section, LPCSTR key, LPCSTR type)
{
    if (m_nMode == OD_MODE_PACKAGE) {
        char name[OD_NAME_BUFFER] = {};
        // Here the key's value is itself the file name in the package; in the other mode it is a
        // resource number.
        GetString(section, key, "", name, sizeof(name));
        return LoadPackageImage(name);
    }
    int id = GetInt(section, key, -1);
    // -1 stands for a missing key, so it cannot serve as an id.
    return id == -1 ? nullptr : GetBitmap(id, type);
}

HBITMAP CODTheme::LoadPackageImage(LPCSTR name)
{
    if (m_nMode != OD_MODE_PACKAGE)
        return nullptr;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReadPackageFile(name, &data, &size))
        return nullptr;
    // The bitmap is decoded before the file's bytes are freed; from then on only the bitmap is
    // left to the caller.
    HBITMAP bitmap = LoadImageFromMemory(data, size);
    std::free(data);
    if (bitmap == nullptr)
        TheLog().Printf("【CODTheme::LoadPackageImage】%s is no image", name);
    return bitmap;
}

HCURSOR CODTheme::GetCursor(int n)
{
    if (m_nMode == OD_MODE_PACKAGE) {
        char name[OD_NAME_BUFFER];
        ResourceName("Cursor", n, name);
        return LoadPackageCursor(name);
    }
    // Without a module LoadCursor would answer with a system cursor.
    return m_hModule != nullptr ? LoadCursor(m_hModule, ResourceId(n)) : nullptr;
}

// Made from the bytes in memory: a temporary file in the current folder could be read or
// replaced by anyone who can write there, and two programs would share it.
HCURSOR CODTheme::LoadPackageCursor(LPCSTR name)
{
    if (m_nMode != OD_MODE_PACKAGE)
        return nullptr;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReadPackageFile(name, &data, &size))
        return nullptr;
    // Animated cursors are passed on whole as RIFF data, while all others are read as a cursor
    // file. FALSE asks for a cursor rather than an icon in the first call.
    HCURSOR cursor = IsAnimatedCursor(data, size)
                         ? CreateIconFromResourceEx(data, size, FALSE, ICON_RESOURCE_VERSION, 0, 0, 0)
                         : GdiIconFromFile(data, size, 0, 0, FALSE, 0);
    std::free(data);
    if (cursor == nullptr)
        TheLog().Printf("【CODTheme::LoadPackageCursor】%s is no cursor", name);
    return cursor;
}

void* CODTheme::GetDialogTemplate(int n, DWORD* size)
{
    void* buffer = nullptr;
    DWORD length = 0;
    if (m_nMode == OD_MODE_PACKAGE) {
        char name[OD_NAME_BUFFER];
        ResourceName("Dialog", n, name);
        BYTE* data = nullptr;
        // The file's buffer is handed on without a copy, so it must not be freed here.
        if (ReadPackageFile(name, &data, &length))
            buffer = data;
    } else if (m_hModule != nullptr) {
        length = LoadDialogResource(&buffer, m_hModule, ResourceId(n));
    }
    // A failed lookup reports size 0 along with the null result.
    if (size != nullptr)
        *size = buffer != nullptr ? length : 0;
    return buffer;
}

void CODTheme::LoadImageSpec(LPCSTR spec, CODImageSpecTarget* image)
{
    if (image == nullptr)
        return;
    ODImageSpec parsed = ODParseImageSpec(spec);
    // An animated file is loaded by its own name and bypasses the store's module and package.
    if (parsed.kind == OD_SPEC_ANIMATED_FILE) {
        image->LoadAnimatedImage(parsed.file);
        return;
    }
    if (parsed.kind != OD_SPEC_THEME_IMAGE)
        return;
    // The handle belongs to this method from here on, and the CBitmap below takes it over.
    HBITMAP handle = GetBitmap(parsed.id, kImageType);
    if (handle == nullptr)
        return;
    CBitmap bitmap;
    bitmap.Attach(handle);
    image->LoadBitmap(&bitmap, parsed.key, parsed.columns, parsed.count, parsed.frames, parsed.delay, FALSE);
    // The handle is gone after this line, so a target's LoadBitmap must copy the pixels it wants
    // to keep.
    bitmap.DeleteObject();
}
