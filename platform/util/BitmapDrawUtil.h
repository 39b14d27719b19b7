#pragma once
// Bitmap helpers of the platform: image lists cut from strips, masked and dimmed drawing, copying
// rectangles between bitmaps, resource copies.

#include "host/gdi/icon.h"
#include "host/gdi/wingdi.h"

// Cells of itemWidth across the strip, added with the mask colour (the colour of pixel (0, 0)
// when maskFromPixel) to a new masked list of the given colour flag (ILC_COLOR4 by default).
HIMAGELIST ImageListFromStrip(HBITMAP strip, int itemWidth, COLORREF maskColor, BOOL maskFromPixel,
                              UINT colorFlag = ILC_COLOR4);
// mode 1 masked (SRCAND then SRCPAINT), 2 inverted (SRCINVERT); width or height 0: no stretch.
BOOL DrawBitmapMasked(HDC dc, HBITMAP bitmap, COLORREF key, int mode, int x, int y, int width, int height,
                      BOOL grey);
// The bitmap half-toned over a 0x7F7F7F fill (SRCAND, then SRCPAINT).
BOOL DrawDimmed(HDC dc, HBITMAP bitmap, int x, int y);
// Copies a rectangle of one bitmap into another, stretched (COLORONCOLOR) when the sizes differ.
BOOL CopyBitmapRect(HBITMAP dest, const RECT& destRect, HBITMAP src, const RECT& srcRect, HPALETTE palette);
// A string (up to 1023 bytes) or a dialog template of the language, copied into a new buffer
// (malloc'ed, the caller frees it); the size in bytes, 0 and a null buffer when missing.
DWORD LoadResourceCopy(void** buffer, HMODULE module, LPCSTR name, BOOL isString, WORD language);
