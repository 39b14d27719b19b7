/*
 * Forwards every theme read of the control classes to the single store that TheODTheme returns, so
 * the classes need neither the store's type nor its source mode.
 */
#include "odctrl/core/ODThemeAccessors.h"

#include "odctrl/core/ODTheme.h"

COLORREF ODCtrlGetThemeColor(const char* section, const char* key, COLORREF def)
{
    return TheODTheme().GetColor(section, key, def);
}

int ODCtrlGetThemeInt(const char* section, const char* key, int def)
{
    // Going through GetColor makes both number forms work: "#1#2#0" gives 1 + 2 * 256 = 513. A
    // negative default such as -1 survives the cast to COLORREF and back.
    return int(TheODTheme().GetColor(section, key, COLORREF(def)));
}

int ODCtrlGetThemeString(const char* section, const char* key, const char* def, char* buf, int size)
{
    // A negative size would turn into a huge DWORD and lift the limit on the write.
    if (size <= 0)
        return 0;
    return int(TheODTheme().GetString(section, key, def, buf, DWORD(size)));
}

BOOL ODCtrlGetThemePoint(const char* section, const char* key, POINT* pt)
{
    return TheODTheme().GetPoint(section, key, pt);
}

void ODCtrlLoadThemeImage(const char* spec, CODImageSpecTarget* image)
{
    TheODTheme().LoadImageSpec(spec, image);
}

HBITMAP ODCtrlGetThemeBitmap(int id, const char* type)
{
    return TheODTheme().GetBitmap(id, type);
}

HCURSOR ODCtrlGetThemeCursor(int n)
{
    return TheODTheme().GetCursor(n);
}

void* ODCtrlGetThemeDialog(int n)
{
    return TheODTheme().GetDialogTemplate(n);
}

HMODULE ODCtrlGetResourceModule()
{
    return TheODTheme().GetModule();
}

HBITMAP ODCtrlLoadPackageImage(const char* name)
{
    return TheODTheme().LoadPackageImage(name);
}

HCURSOR ODCtrlLoadPackageCursor(const char* name)
{
    return TheODTheme().LoadPackageCursor(name);
}
