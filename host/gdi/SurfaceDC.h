#pragma once
// What the window manager and tests use to connect DCs to surfaces and to look at pixels.

#include "host/gdi/Region.h"
#include "host/gdi/Surface.h"
#include "host/gdi/wingdi.h"

// The virtual screen: 1024x768 at 32 bits unless changed. Changing the depth (16 or 32) or the
// size makes a new, black screen surface; DCs made earlier keep drawing into the old one (kept
// alive for them), so change these before drawing.
CSurface* GdiScreenSurface();
bool GdiSetScreenDepth(int bpp);
int GdiGetScreenDepth();
bool GdiSetScreenSize(int width, int height);
// The most bytes one bitmap's pixels may take (1 GiB): a larger bitmap is refused, as a system
// without the memory refuses it. Tests lower it to make a program meet that refusal; 0 puts the
// default back. Returns the limit before. Any thread.
size_t GdiSetPixelMemoryLimit(size_t bytes);

// A DC that draws into a surface owned by the caller, e.g. a window's backing surface. origin is
// where the DC's (0, 0) lies on the surface; visible (surface pixels, null = all) limits drawing.
HDC GdiCreateSurfaceDC(CSurface* surface, POINT origin, const CRegion* visible);
BOOL GdiSetDCVisible(HDC dc, POINT origin, const CRegion* visible);
// Points a surface DC at another surface (its window's surface was made anew).
BOOL GdiSetDCSurface(HDC dc, CSurface* surface, POINT origin, const CRegion* visible);

// Regions between handles and the window manager's own region values.
bool GdiGetRegion(HRGN region, CRegion* out);
BOOL GdiSetRegion(HRGN region, const CRegion& value);
HRGN GdiCreateRegion(const CRegion& value);

CSurface* GdiDCSurface(HDC dc);
CSurface* GdiBitmapSurface(HBITMAP bitmap);
// Number of live drawing objects and DCs (leak checks in tests).
size_t GdiObjectCount();
