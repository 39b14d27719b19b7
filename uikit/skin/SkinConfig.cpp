/*
 * Reads skin settings from the theme file, falling back from the dialog's own section to the
 * common one, and turns image values into bitmaps. Whether a theme module is set decides how
 * SkinLoadImage reads a value, so the module has to be installed before images are loaded from it.
 */
#include "uikit/skin/SkinConfig.h"

#include "host/kernel/profile.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"
#include "platform/settings/GamePaths.h"
#include "platform/settings/IniReaders.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQBitmap.h"

#include <cstdlib>
#include <cstring>

namespace {

HMODULE g_themeModule = nullptr;

const char* ThemeFile()
{
    return GetGamePaths().m_szThemeFile;
}

// An empty value counts as a missing key, so the lookup moves on to the next section; out stays
// untouched on FALSE. Values longer than 259 characters are cut.
BOOL ReadOne(LPCSTR section, LPCSTR key, CString& out)
{
    if (!section || !*section)
        return FALSE;
    char buffer[MAX_PATH] = {};
    GetPrivateProfileString(section, key, "", buffer, sizeof buffer, ThemeFile());
    if (!buffer[0])
        return FALSE;
    out = buffer;
    return TRUE;
}

}  // namespace

void SetSkinThemeModule(HMODULE module)
{
    g_themeModule = module;
}

HMODULE GetSkinThemeModule()
{
    return g_themeModule;
}

BOOL SkinReadString(LPCSTR section, LPCSTR key, LPCSTR def, CString& out)
{
    if (ReadOne(section, key, out) || ReadOne(kSkinCommonSection, key, out))
        return TRUE;
    out = def ? def : "";
    return FALSE;
}

int SkinReadInt(LPCSTR section, LPCSTR key, int def)
{
    const int common = int(GetPrivateProfileInt(kSkinCommonSection, key, def, ThemeFile()));
    if (!section || !*section)
        return common;
    return int(GetPrivateProfileInt(section, key, common, ThemeFile()));
}

COLORREF SkinReadColor(LPCSTR section, LPCSTR key, COLORREF def)
{
    const COLORREF common = ReadIniColor(kSkinCommonSection, key, def, ThemeFile());
    if (!section || !*section)
        return common;
    return ReadIniColor(section, key, common, ThemeFile());
}

// "5, close.bmp" gives "close.bmp"; the first comma alone counts, so "a,b,c" gives "b,c".
CString SkinAfterComma(const CString& value)
{
    const char* text = value;
    const char* comma = std::strchr(text, ',');
    if (!comma)
        return value;
    ++comma;
    while (*comma == ' ' || *comma == '\t')
        ++comma;
    return CString(comma);
}

BOOL SkinLoadImage(CKQBitmap& bitmap, const CString& value)
{
    if (value.IsEmpty())
        return FALSE;
    HBITMAP loaded = nullptr;
    if (g_themeModule) {
        const char* text = value;
        const int id = std::atoi(text);
        const char* comma = std::strchr(text, ',');
        const int kind = comma ? std::atoi(comma + 1) : 0;
        // "120,2" is id 120, type 2, and "120" alone is type 0. A file name such as "bk.jpg"
        // parses as id 0 and is refused. Ids stop at 0xFFFF because MAKEINTRESOURCE carries 16
        // bits.
        if (id <= 0 || id > 0xFFFF || kind < 0 || kind > 3) {
            TheLog().Printf("【SkinLoadImage】bad resource value %s", text);
            return FALSE;
        }
        loaded = LoadResourceImage(g_themeModule, MAKEINTRESOURCE(id), kind);
    } else {
        CString path = GetGamePaths().m_szThemeFolder;
        // No separator is added: the folder string has to end with one.
        path += value;
        loaded = LoadImageBitmap(nullptr, path, nullptr, 0);
    }
    if (!loaded) {
        TheLog().Printf("【SkinLoadImage】cannot load %s", static_cast<LPCSTR>(value));
        return FALSE;
    }
    // The old bitmap goes only after the new one has loaded, so a failed load leaves the caller's
    // image in place.
    bitmap.DeleteObject();
    return bitmap.Attach(loaded);
}
