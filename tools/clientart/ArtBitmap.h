#pragma once
// What clientart's pictures are drawn with: a top-down 32-bit bitmap selected into a memory DC,
// solid fills, and the 24-bit BMP files the resource module carries.

#include "host/gdi/gdi.h"

#include <string>

// A new width x height bitmap selected into a new memory DC (*dc); the caller deletes both.
HBITMAP NewArtBitmap(int width, int height, HDC* dc);
void FillArt(HDC dc, RECT rect, COLORREF colour);
// A 24-bit bottom-up BMP file of the bitmap; false when it cannot be read or written.
bool SaveArtBmp(HBITMAP bitmap, int width, int height, const std::string& path);
