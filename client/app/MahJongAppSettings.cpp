// The settings record: read from the application profile's "Settings" section at start-up and
// written back at exit; the screenshot folder from the user data folder's TORVA.ini.

#include "client/app/MahJongApp.h"

#include "client/app/UserDataFolder.h"
#include "host/kernel/profile.h"

#include <cstring>

namespace {

constexpr char kSection[] = "Settings";

// The integers in the order they are read and written (the path goes after "EnableAnimate").
struct IntSetting {
    const char* name;
    int32_t GameSettings::*field;
    int fallback;
};

constexpr IntSetting kBeforePath[] = {
    {"EnableAnimate", &GameSettings::EnableAnimate, 1},
    {"EnableSound", &GameSettings::EnableSound, 1},
    {"Watchable", &GameSettings::Watchable, 0},
};

constexpr IntSetting kAfterPath[] = {
    {"ThemeSound", &GameSettings::ThemeSound, 1},   {"Language", &GameSettings::Language, 4},
    {"ListenMode", &GameSettings::ListenMode, 1},   {"ShowItemTip", &GameSettings::ShowItemTip, 1},
    {"ShowFlash", &GameSettings::ShowFlash, 1},     {"SkinBack", &GameSettings::SkinBack, 0},
    {"SkinTile", &GameSettings::SkinTile, 0},       {"ShowHelpTip", &GameSettings::ShowHelpTip, 1},
    {"ShowNote", &GameSettings::ShowNote, 1},
};

} // namespace

void CMahJongApp::LoadSettings(GameSettings* settings)
{
    CString folder = GetTorvaDataFolder();
    CString ini = folder + "\\TORVA.ini";
    CString fallback = folder + "\\snapshot";
    char path[MAX_PATH] = {};
    GetPrivateProfileString("Setting", "PhotoPath", fallback, path, MAX_PATH, ini);
    m_strPhotoPath = path[0] ? CString(path) : fallback;
    std::memset(settings, 0, sizeof(*settings));
    for (const IntSetting& s : kBeforePath)
        settings->*s.field = int32_t(GetProfileInt(kSection, s.name, s.fallback));
    for (const IntSetting& s : kAfterPath)
        settings->*s.field = int32_t(GetProfileInt(kSection, s.name, s.fallback));
}

void CMahJongApp::SaveSettings(const GameSettings* settings)
{
    for (const IntSetting& s : kBeforePath)
        WriteProfileInt(kSection, s.name, settings->*s.field);
    char path[sizeof(settings->SnapshotPath) + 1] = {};
    std::memcpy(path, settings->SnapshotPath, sizeof(settings->SnapshotPath));
    WriteProfileString(kSection, "SnapshotPath", path);
    for (const IntSetting& s : kAfterPath)
        WriteProfileInt(kSection, s.name, settings->*s.field);
}
