#pragma once
// The game's paths, fixed once at start-up, and the skin flag that selects the skinned message
// boxes and wait window.

#include "host/base/windef.h"

struct GamePathState {
    char m_szExeFolder[MAX_PATH];
    char m_szIniPath[MAX_PATH];     // "%s\%s.ini": executable folder, game name
    char m_szGameName[MAX_PATH];
    char m_szThemeFolder[MAX_PATH];
    char m_szThemeFile[MAX_PATH];
    BOOL m_bSkin;                   // 0 until the paths are set, then 1
};

// With shareLayout the theme lives in the platform's share root: the part of the executable's
// path before "Game\<name>" (letter case ignored) plus "Game\Share\" (theme folder
// "<root>Theme\share\", theme file "<root>Theme\<name>.thm"). Otherwise the theme is in
// "<folder>\Theme\" and "<folder>\<name>.thm", the folder being info when given, else the
// executable's folder (also when the share layout is asked for but the path has no such part).
// Returns 1; 0 when the executable's folder cannot be read or a path would not fit 259 bytes.
BOOL InitGamePaths(LPCSTR name, BOOL shareLayout, LPCSTR info);
// The same for a given executable path (the folder is the part before its last separator).
BOOL InitGamePathsFor(LPCSTR exePath, LPCSTR name, BOOL shareLayout, LPCSTR info);

const GamePathState& GetGamePaths();
BOOL IsSkinEnabled();

// Replaces, without regard to case, "%system%" and "%Windows%" (both the program folder: there is
// no system folder of that kind here), "%Room%" (the Share key's "WorldPath"), "%game%" (the
// executable folder), "%advert%" (share folder + "\Advert") and "%LRC" (share folder +
// "\LangRsc.ini"). 0 when the result would not fit capacity (the path is then unchanged).
BOOL ExpandPathMacros(LPSTR path, size_t capacity);
