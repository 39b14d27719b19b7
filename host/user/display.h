#pragma once
// Display modes. The virtual screen has exactly one mode: its size, the drawing layer's screen
// depth and 60 Hz. It can be enumerated and "changed" to itself; any other mode is refused as
// the real call refuses a mode the display cannot show, so callers never believe a change
// happened that did not.

#include "host/base/windef.h"

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFF;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFE;

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

// The fields of a display mode the program reads and sets; dmFields says which are meant.
struct DEVMODE {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE*;

// Mode 0 and ENUM_CURRENT_SETTINGS / ENUM_REGISTRY_SETTINGS give the one mode; FALSE after it.
// The device name must be null (the one display).
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeIndex, DEVMODE* mode);
inline BOOL EnumDisplaySettings(LPCSTR device, DWORD modeIndex, DEVMODE* mode)
{
    return EnumDisplaySettingsA(device, modeIndex, mode);
}
// Null or the current mode (the fields dmFields names): DISP_CHANGE_SUCCESSFUL. Any other
// mode: DISP_CHANGE_BADMODE; a record whose dmSize is not sizeof(DEVMODE): DISP_CHANGE_BADPARAM;
// flags other than CDS_UPDATEREGISTRY, CDS_TEST and CDS_FULLSCREEN: DISP_CHANGE_BADFLAGS.
LONG ChangeDisplaySettingsA(DEVMODE* mode, DWORD flags);
inline LONG ChangeDisplaySettings(DEVMODE* mode, DWORD flags)
{
    return ChangeDisplaySettingsA(mode, flags);
}
