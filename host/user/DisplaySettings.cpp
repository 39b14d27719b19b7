// The one display mode of the virtual screen.

#include "host/user/display.h"

#include "host/gdi/SurfaceDC.h"
#include "host/user/winuser.h"

namespace {

constexpr DWORD kRefreshRate = 60;  // what GetDeviceCaps(VREFRESH) reports
constexpr DWORD kModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

// The mode is built from the live screen values on each call, so enumeration and the comparison in
// IsCurrent use the same source.
DEVMODE CurrentMode()
{
    DEVMODE mode{};
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields = kModeFields;
    mode.dmBitsPerPel = DWORD(GdiGetScreenDepth());
    mode.dmPelsWidth = DWORD(GetSystemMetrics(SM_CXSCREEN));
    mode.dmPelsHeight = DWORD(GetSystemMetrics(SM_CYSCREEN));
    mode.dmDisplayFrequency = kRefreshRate;
    return mode;
}

// Only the fields the caller named are compared; a zero frequency means "the default".
bool IsCurrent(const DEVMODE& wanted)
{
    const DEVMODE now = CurrentMode();
    if ((wanted.dmFields & DM_BITSPERPEL) && wanted.dmBitsPerPel != now.dmBitsPerPel)
        return false;
    if ((wanted.dmFields & DM_PELSWIDTH) && wanted.dmPelsWidth != now.dmPelsWidth)
        return false;
    if ((wanted.dmFields & DM_PELSHEIGHT) && wanted.dmPelsHeight != now.dmPelsHeight)
        return false;
    return !(wanted.dmFields & DM_DISPLAYFREQUENCY) || wanted.dmDisplayFrequency == 0 ||
           wanted.dmDisplayFrequency == now.dmDisplayFrequency;
}

}  // namespace

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeIndex, DEVMODE* mode)
{
    if (device != nullptr || mode == nullptr)
        return FALSE;
    // Index 0 and the two special indices all name the same mode. Index 1 fails, which ends a loop
    // that counts upward until FALSE.
    if (modeIndex != 0 && modeIndex != ENUM_CURRENT_SETTINGS && modeIndex != ENUM_REGISTRY_SETTINGS)
        return FALSE;
    *mode = CurrentMode();
    return TRUE;
}

// Nothing is switched: a request succeeds only if it matches the present mode, with or without
// CDS_TEST. On a 1024 by 768 screen, asking for a width of 800 gives DISP_CHANGE_BADMODE.
LONG ChangeDisplaySettingsA(DEVMODE* mode, DWORD flags)
{
    if (flags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN))
        return DISP_CHANGE_BADFLAGS;
    if (mode == nullptr)
        return DISP_CHANGE_SUCCESSFUL;  // back to the registry's mode, which is the one mode
    // The size is checked before the other fields are read, since a different size means a
    // different structure layout.
    if (mode->dmSize != sizeof(DEVMODE))
        return DISP_CHANGE_BADPARAM;
    return IsCurrent(*mode) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}
