#pragma once
// Colour and point values of the skinned dialogs' ini files.

#include "host/base/windef.h"

// Reads at most 63 characters. Empty: def. One character: its decimal value. No comma: a number
// (decimal, or hexadecimal after "0x") written 0xRRGGBB, returned as a COLORREF (red and blue
// swapped). With commas: "r,g,b" in decimal, missing parts 0, each part held to 0-255.
COLORREF ReadIniColor(LPCSTR section, LPCSTR key, COLORREF def, LPCSTR iniFile);
// "x,y" (y optional: it then keeps its value); the point is unchanged when the value is empty.
void ReadIniPoint(LPCSTR section, LPCSTR key, POINT& point, LPCSTR iniFile);
