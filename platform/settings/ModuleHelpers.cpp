/*
 * Reaches code in outside modules and gives null or FALSE when it is not there. The icon getters
 * share g_people, which People() fills on first use and ResetAvatarLibrary() empties. The theme
 * module is loaded anew on each call and its handle is not kept here, so releasing it falls to the
 * caller. Text conversion borrows the function of a converter that must already be loaded.
 */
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

// The people library as the first use found it: loaded once on the UI thread with both exports
// bound; a failed load or a missing export is not tried again.
struct CPeopleLibrary {
    bool m_bTried = false;
    HMODULE m_module = nullptr;
    PFN_GetIcon m_getIcon = nullptr;
    PFN_GetIconSized m_getIconSized = nullptr;
};
CPeopleLibrary g_people;

const CPeopleLibrary& People()
{
    if (g_people.m_bTried)
        return g_people;
    // Set before the load, so the early returns below also count as the one attempt.
    g_people.m_bTried = true;
    CString path = GetSharePath();
    // Without a share folder the bare file name is passed and LoadLibraryA does the searching.
    path += path.IsEmpty() ? "" : "\\";
    path += kPeopleLibrary;
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        TheLog().Printf("【GetAvatarIcon】cannot load %s", path.GetString());
        return g_people;
    }
    auto getIcon = reinterpret_cast<PFN_GetIcon>(GetProcAddress(module, "GetIcon"));
    auto getIconSized = reinterpret_cast<PFN_GetIconSized>(GetProcAddress(module, "GetIconSized"));
    // The exports are taken together or not at all: with one missing, the module is freed and both
    // pointers in g_people stay null, which the getters test.
    if (getIcon == nullptr || getIconSized == nullptr) {
        TheLog().Printf("【GetAvatarIcon】%s lacks GetIcon or GetIconSized", path.GetString());
        FreeLibrary(module);
        return g_people;
    }
    g_people.m_module = module;
    g_people.m_getIcon = getIcon;
    g_people.m_getIconSized = getIconSized;
    return g_people;
}

} // namespace

HICON GetAvatarIcon(int index)
{
    const CPeopleLibrary& people = People();
    return people.m_getIcon ? people.m_getIcon(index) : nullptr;
}

HICON GetAvatarIconSized(int index, int size)
{
    const CPeopleLibrary& people = People();
    return people.m_getIconSized ? people.m_getIconSized(index, size) : nullptr;
}

void ResetAvatarLibrary()
{
    if (g_people.m_module)
        FreeLibrary(g_people.m_module);
    // Clears the function pointers along with the flag, since they point into the module just
    // freed.
    g_people = CPeopleLibrary{};
}

HMODULE LoadThemeResModule()
{
    const GamePathState& paths = GetGamePaths();
    if (GetPrivateProfileIntA("Settings", "UseThemeResDll", 0, paths.m_szIniPath) == 0)
        return nullptr;
    char path[MAX_PATH];
    int length = std::snprintf(path, sizeof(path), "%s\\%s_thm.dll", paths.m_szExeFolder, paths.m_szGameName);
    // snprintf returns the length it needed, so 260 or more means the path was cut and would name
    // a different file.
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
    // A result of 0 or less is a failure only for a non-empty source; converting "" to nothing
    // succeeds.
    if (convert(src, dst, dstSize, fromCodePage, toCodePage, CODECVT_DEFAULT_CHAR) <= 0 && src[0] != 0) {
        dst[0] = 0;
        return FALSE;
    }
    return TRUE;
}
