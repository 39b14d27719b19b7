#include "platform/settings/ModuleHelpers.h"

#include "host/kernel/module.h"
#include "host/kernel/profile.h"
#include "platform/CodePageConverter.h"
#include "platform/log/LogFile.h"
#include "platform/settings/GamePaths.h"
#include "platform/settings/SharedRegistry.h"

#include <cstdio>

namespace {

constexpr const char* kPeopleLibrary = "people.dll";

// The people library is loaded once on the UI thread; a failed load is tried again next time,
// since the share folder may appear after start-up.
HMODULE g_people = nullptr;

FARPROC PeopleExport(LPCSTR name)
{
    if (g_people == nullptr) {
        CString path = GetSharePath();
        path += path.IsEmpty() ? "" : "\\";
        path += kPeopleLibrary;
        g_people = LoadLibraryA(path);
        if (g_people == nullptr) {
            TheLog().Printf("【GetAvatarIcon】cannot load %s", path.GetString());
            return nullptr;
        }
    }
    return GetProcAddress(g_people, name);
}

} // namespace

HICON GetAvatarIcon(int index)
{
    auto getIcon = reinterpret_cast<PFN_GetIcon>(PeopleExport("GetIcon"));
    return getIcon ? getIcon(index) : nullptr;
}

HICON GetAvatarIconSized(int index, int size)
{
    auto getIcon = reinterpret_cast<PFN_GetIconSized>(PeopleExport("GetIconSized"));
    return getIcon ? getIcon(index, size) : nullptr;
}

void ResetAvatarLibrary()
{
    if (g_people)
        FreeLibrary(g_people);
    g_people = nullptr;
}

HMODULE LoadThemeResModule()
{
    const GamePathState& paths = GetGamePaths();
    if (GetPrivateProfileIntA("Settings", "UseThemeResDll", 0, paths.m_szIniPath) == 0)
        return nullptr;
    char path[MAX_PATH];
    int length = std::snprintf(path, sizeof(path), "%s%s_thm.dll", paths.m_szThemeFolder, paths.m_szGameName);
    if (length < 0 || length >= int(sizeof(path)))
        return nullptr;
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr)
        TheLog().Printf("【LoadThemeResModule】cannot load %s", path);
    return module;
}

BOOL ConvertTextWithConverter(LPCSTR src, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage)
{
    if (src == nullptr || dst == nullptr || dstSize < 1)
        return FALSE;
    dst[0] = 0;
    PFN_TranStrCodePage convert = IsCodePageConverterLoaded() ? GetTranStrCodePage() : nullptr;
    if (convert == nullptr)
        return FALSE;
    if (convert(src, dst, dstSize, fromCodePage, toCodePage, CODECVT_DEFAULT_CHAR) <= 0 && src[0] != 0) {
        dst[0] = 0;
        return FALSE;
    }
    return TRUE;
}
