#pragma once
// Small drawing services of the platform layer: a 32-bit DIB section, a colour-keyed copy through a
// monochrome mask, a percentage blend of two areas, the platform's default font, and a text cut
// to a pixel width.

#include "host/base/CString.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/wingdi.h"

// A bottom-up 32-bit DIB section of the size; fills the caller's header (40 bytes, 1 plane, 32 bits,
// no compression) and the bits pointer. Null for a size below 1 or a failed creation.
HBITMAP CreateDIBSection32(int width, int height, BITMAPINFO* info, void** bits);

// Copies the source area onto the destination, leaving the destination where the source has the
// mask colour. FALSE when a bitmap cannot be made.
BOOL TransparentCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                     COLORREF maskColor);

// Blends percent (0-100) of the first area over the second and writes the result into the first DC.
BOOL AlphaBlendAreas(HDC first, int x1, int y1, HDC second, int x2, int y2, int width, int height, int percent);

// Height 14, width 7, weight 500, character set 1, the face of string 29931; replaces a font the
// object held. FALSE when the font cannot be made.
BOOL CreateDefaultFont(CFont& font);

// The text when it fits the width in the DC's font; else its longest start (never ending inside a
// double-byte character) that fits with "..." appended.
CString FitTextToWidth(HDC dc, LPCSTR text, int width);
