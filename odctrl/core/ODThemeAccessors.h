#pragma once
// What the control classes read their skin through: the one theme store of the process
// (ODTheme.h). A missing key gives the default (string, colour, integer), FALSE (point) or null
// (bitmap, cursor, dialog); nothing is reported.
//
//   colour   "#r#g#b" (decimal red, green, blue) or a decimal number; "" counts as missing
//   integer  a decimal number, or the colour form
//   point    "(x,y)"
//   image    an image spec (ODImageSpec.h)

#include "host/base/windef.h"
#include "host/gdi/wingdi.h"

class CODImageSpecTarget;

COLORREF ODCtrlGetThemeColor(const char* section, const char* key, COLORREF def);
int ODCtrlGetThemeInt(const char* section, const char* key, int def);
// The value, or def when the key is missing, cut to size - 1 bytes; returns the length written.
int ODCtrlGetThemeString(const char* section, const char* key, const char* def, char* buf, int size);
BOOL ODCtrlGetThemePoint(const char* section, const char* key, POINT* pt);
void ODCtrlLoadThemeImage(const char* spec, CODImageSpecTarget* image);
// The caller owns what these hand out (a dialog template is malloc'ed: free it with free).
HBITMAP ODCtrlGetThemeBitmap(int id, const char* type);
HCURSOR ODCtrlGetThemeCursor(int n);
void* ODCtrlGetThemeDialog(int n);
HMODULE ODCtrlGetResourceModule();
HBITMAP ODCtrlLoadPackageImage(const char* name);
HCURSOR ODCtrlLoadPackageCursor(const char* name);
