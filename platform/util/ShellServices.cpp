/*
 * Wraps resource, message box, shell and display calls in functions that do not depend on one
 * another. Each fills in the structures and defaults the system call wants and hands back its
 * result; the cursor and display functions also log why they failed.
 */
#include "platform/util/ShellServices.h"

#include "host/gdi/shellapi.h"
#include "host/kernel/resource.h"
#include "host/user/dialog.h"
#include "host/user/display.h"
#include "platform/log/LogFile.h"
#include "platform/settings/OpenPage.h"

namespace {

constexpr LPCSTR kAniCursorType = "ANICURSORS";
// The refresh rate is among the fields so that the value read from the current mode is passed on
// with the new size.
constexpr DWORD kModeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

}  // namespace

HCURSOR LoadAnimatedCursor(UINT id)
{
    LPCSTR name = MAKEINTRESOURCE(id);
    // The resource may live in another module than the executable, so the module is looked up
    // first; finding, loading and sizing must all use that same handle.
    HINSTANCE module = AfxFindResourceHandle(name, kAniCursorType);
    HRSRC resource = FindResource(module, name, kAniCursorType);
    // The null test below covers a failure in any of the three nested steps.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    if (data == nullptr) {
        TheLog().Printf("【LoadAnimatedCursor】no ANICURSORS resource %u", id);
        return nullptr;
    }
    // FALSE asks for a cursor instead of an icon.
    HCURSOR cursor = CreateIconFromResource(data, SizeofResource(module, resource), FALSE, ICON_RESOURCE_VERSION);
    if (cursor == nullptr)
        TheLog().Printf("【LoadAnimatedCursor】the ANICURSORS resource %u is damaged", id);
    return cursor;
}

int ShowMessageBoxIndirect(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT iconId, HINSTANCE instance)
{
    MSGBOXPARAMS params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = owner;
    params.hInstance = instance != nullptr ? instance : AfxGetResourceHandle();
    params.lpszText = text;
    params.lpszCaption = caption;
    params.dwStyle = style;
    if (iconId != 0) {
        // The icon bits of a style form one value, not separate flags, so the old icon is cleared
        // before MB_USERICON goes in. The button bits stay.
        params.dwStyle = (style & ~MB_ICONMASK) | MB_USERICON;
        params.lpszIcon = MAKEINTRESOURCE(iconId);
    }
    return MessageBoxIndirect(&params);
}

BOOL OpenMailClient(LPCSTR address)
{
    return OpenMailAddress(address != nullptr ? address : "");
}

HIMAGELIST GetSystemImageList(BOOL large)
{
    SHFILEINFO info{};
    const UINT size = large ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    // With SHGFI_SYSICONINDEX the return value is the image list itself. The path only gives the
    // query something to ask about, and the icon index left in info is dropped.
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfo("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | size));
}

BOOL ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    // The current settings are read last, after the arguments have passed, and fill the fields
    // that are not overwritten below.
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || !EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        TheLog().Printf("【ChangeDisplayMode】no mode %dx%d at %d bits", width, height, bitsPerPixel);
        return FALSE;
    }
    mode.dmFields = kModeFields;
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    mode.dmBitsPerPel = DWORD(bitsPerPixel);
    // Flags of 0 change the mode for now only; the second call, which stores it in the registry,
    // is made only after the display has accepted the mode.
    LONG result = ChangeDisplaySettings(&mode, 0);
    if (result == DISP_CHANGE_SUCCESSFUL)
        result = ChangeDisplaySettings(&mode, CDS_UPDATEREGISTRY);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        TheLog().Printf("【ChangeDisplayMode】the display refused %dx%d at %d bits (%ld)", width, height, bitsPerPixel,
                        long(result));
        return FALSE;
    }
    return TRUE;
}
