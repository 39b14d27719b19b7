#pragma once
// Inside the drawing layer: icons and cursors made from the bytes of .ico and .cur files and of
// single icon images, shared by the resource loaders and CreateIconFromResource. Every size and
// offset is checked against the bytes given.

#include "host/gdi/wingdi.h"

// One image: BITMAPINFOHEADER (height of colour and mask rows together), colours, colour rows,
// AND-mask rows. Null when any of it lies outside the bytes.
HICON GdiIconFromImage(const BYTE* image, DWORD size, BOOL isIcon, WORD hotX, WORD hotY);
// A whole .ico or .cur file: the image nearest cx x cy (0: 32 with LR_DEFAULTSIZE, else the
// first image's size), the deepest of equals.
HICON GdiIconFromFile(const BYTE* data, DWORD size, int cx, int cy, BOOL isIcon, UINT flags);
