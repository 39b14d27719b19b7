/*
 * Looks up entries of the language ini in the share folder; both getters find the folder in their
 * own way and share ReadEntry, which yields an empty string on failure.
 */
#include "platform/settings/LangRsc.h"

#include "host/kernel/profile.h"
#include "host/kernel/regprofile.h"
#include "platform/settings/SharedRegistry.h"

#include <cstdio>

namespace {

CString ReadEntry(const CString& shareFolder, LPCSTR section, LPCSTR key, DWORD size)
{
    CString path = LangRscPath(shareFolder);
    if (path.IsEmpty() || key == nullptr)
        return CString();
    CString value;
    LPSTR buffer = value.GetBuffer(int(size));
    GetPrivateProfileStringA(section, key, "", buffer, size, path);
    value.ReleaseBuffer();
    return value;
}

} // namespace

CString LangRscPath(const CString& shareFolder)
{
    if (shareFolder.IsEmpty())
        return CString();
    return shareFolder + "\\LangRsc.ini";
}

CString GetLangRscURL(LPCSTR key)
{
    CString shareFolder;
    {
        // The braces limit the name switch to this single read of "Path".
        CProfileNameSwitch toShare(TheAppProfile(), "Share");
        shareFolder = TheAppProfile().GetProfileString("", "Path");
    }
    return ReadEntry(shareFolder, "URL", key, 256);
}

CString GetLangRscString(int number)
{
    // The longest int, "-2147483648", takes 12 bytes with its terminator.
    char key[16];
    std::snprintf(key, sizeof(key), "%d", number);
    return ReadEntry(GetSharePath(), "String", key, 1024);
}
