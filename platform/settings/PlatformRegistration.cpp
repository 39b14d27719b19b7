/*
 * Writes a game's file type under HKEY_CLASSES_ROOT and reads the advert file list from the
 * application profile. The two public registration functions differ only in the command they
 * build; RegisterType turns it into the extension key, the program id and its subkeys, each
 * written by SetDefault.
 */
#include "platform/settings/PlatformRegistration.h"

#include "host/kernel/registry.h"
#include "host/kernel/regprofile.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Stores text as the unnamed default value of the key, which is created when absent. The length
// passed includes the terminator, as REG_SZ data requires.
bool SetDefault(const std::string& key, const std::string& text)
{
    HKEY opened = nullptr;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &opened) != ERROR_SUCCESS)
        return false;
    LONG status =
        RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

// command is the program part ("<folder>\run.exe <game>" or "<folder>\<game>").
BOOL RegisterType(LPCSTR extension, LPCSTR game, LPCSTR folder, int icon, const std::string& command)
{
    if (extension == nullptr || game == nullptr || folder == nullptr || *extension == 0 || *game == 0)
        return FALSE;
    std::string progId = std::string("TessalyNet.") + game;
    char iconText[32];
    std::snprintf(iconText, sizeof(iconText), ",%d", icon);
    // "abc" and ".abc" both end up as the key ".abc".
    std::string ext = *extension == '.' ? extension : std::string(".") + extension;
    // The chain stops at the first write that fails, and keys written before it stay. With game X,
    // folder C:\G and icon 2, the icon entry is "C:\G\X_Res.Dll,2" and the print command ends in
    // /p "%1".
    bool ok = SetDefault(ext, progId) && SetDefault(progId, progId) &&
              SetDefault(progId + "\\DefaultIcon", std::string(folder) + "\\" + game + "_Res.Dll" + iconText) &&
              SetDefault(progId + "\\Shell\\Open\\Command", command + " \"%1\"") &&
              SetDefault(progId + "\\Shell\\Print\\Command", command + " /p \"%1\"") &&
              SetDefault(progId + "\\Shell\\PrintTo\\Command", command + " /pt \"%1\"");
    if (!ok)
        TheLog().Printf("【RegisterGameFileType】%s for %s could not be written", ext.c_str(), progId.c_str());
    return ok ? TRUE : FALSE;
}

} // namespace

BOOL RegisterGameFileType(LPCSTR extension, LPCSTR game, LPCSTR folder, int icon)
{
    // Tested here as well as in RegisterType, because the command string is built from both
    // pointers before that call is made.
    if (folder == nullptr || game == nullptr)
        return FALSE;
    return RegisterType(extension, game, folder, icon, std::string(folder) + "\\run.exe " + game);
}

BOOL RegisterGameFileTypeDirect(LPCSTR extension, LPCSTR game, LPCSTR folder, int icon)
{
    if (folder == nullptr || game == nullptr)
        return FALSE;
    return RegisterType(extension, game, folder, icon, std::string(folder) + "\\" + game);
}

AdvertFileList GetAdvertFileList()
{
    AdvertFileList list;
    // The numbering must have no gaps: with File1, File2 and File4 present, the list holds two
    // files.
    for (int n = 1; n <= 100; ++n) {
        char entry[16];
        std::snprintf(entry, sizeof(entry), "File%d", n);
        CString file = TheAppProfile().GetProfileString("Share", entry);
        if (file.IsEmpty())
            break;
        list.m_files.push_back(file);
    }
    list.m_advert = TheAppProfile().GetProfileString("Share", "FileAdvert");
    return list;
}
