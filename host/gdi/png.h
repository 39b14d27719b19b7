#pragma once
// Saving drawing results as PNG files (RGB, 8 bits per channel), for tests and for looking.

#include "host/gdi/Surface.h"
#include "host/gdi/wingdi.h"

// area (surface pixels) may be null for the whole surface.
bool SaveSurfacePng(const CSurface& surface, const char* path, const RECT* area = nullptr);
BOOL GdiSaveBitmapPng(HBITMAP bitmap, const char* path);
// The DC's whole target surface (the selected bitmap of a memory DC).
BOOL GdiSaveDCPng(HDC dc, const char* path);
