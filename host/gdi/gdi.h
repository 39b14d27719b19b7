/*
 * Declares the drawing functions under their Win32 names and at global scope, so calling code
 * reads as it would against the system library. Objects and contexts are passed as opaque handles:
 * a created object is selected into an HDC, used by the drawing calls, selected out again and then
 * deleted. The wrapper classes CDC and CGdiObject build on these functions. Some, such as
 * GradientFill, StretchDIBits and PolyPolygon, have no CDC member and are called with the raw HDC.
 */
#pragma once
// The drawing calls the program makes, implemented in software over host/gdi surfaces.

#include "host/gdi/wingdi.h"

// ---- Objects --------------------------------------------------------------------------------
HGDIOBJ GetStockObject(int index);
// Put the earlier object back into the DC before deleting one that was selected, as GDI requires.
// CGdiObject calls this for what it owns, so do not also delete an attached handle by hand.
BOOL DeleteObject(HGDIOBJ object);
// The kind of object decides which structure is written, and size is that structure's size in
// bytes: the wrappers pass sizeof(LOGPEN), sizeof(LOGBRUSH), sizeof(LOGFONT) or sizeof(BITMAP).
int GetObject(HGDIOBJ object, int size, LPVOID out);
// A real function and not a macro, so that the name GetObject is left alone in classes with a
// method of that name. CreateDCA follows the same pattern.
inline int GetObjectA(HGDIOBJ object, int size, LPVOID out) { return GetObject(object, size, out); }
// CGdiObject::FromHandle picks the wrapper class from this value, so a wrong kind would make the
// typed FromHandle casts invalid.
DWORD GetObjectType(HGDIOBJ object);
// The result is the object replaced in the DC. Keep it, as it is what has to be selected again
// before the new one is deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

// ---- Device contexts ------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
inline HDC CreateDCA(LPCSTR d, LPCSTR v, LPCSTR o, const void* i) { return CreateDC(d, v, o, i); }
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// The Ex calls return success and hand the earlier value out through the last pointer, whereas
// setters such as SetTextColor return the earlier value itself.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT out);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT out);
// Converts in place, and count is in points, so a rectangle counts as 2.
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
// Sets the colour used by the stock DC_BRUSH, so it shows when that brush is the selected one;
// SetDCPenColor does the same for DC_PEN.
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL GdiFlush();

// ---- Clipping -------------------------------------------------------------------------------
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT out);
// By Win32 convention the result is 1, 0 or -1 for a clip region, none, or an error. It is not a
// region kind like the results of the calls above, so do not compare it with those.
int GetClipRgn(HDC dc, HRGN out);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

// ---- Regions --------------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data);
DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA out);
// dest must be an existing region, as its contents are replaced and no new handle is returned.
// CRgn::CopyRgn passes a null b together with RGN_COPY.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, LPRECT out);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);

// ---- Bitmaps --------------------------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The pixel memory handed back through bits belongs to the bitmap when no section is given, so the
// pointer must not be used after the bitmap is deleted.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID out);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Takes a DC and not a bitmap: the DIB section whose colours are wanted has to be selected into it
// first.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// Reads the size stored by SetBitmapDimensionEx, not the pixel size, which comes from GetObject
// with a BITMAP.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE out);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old);

// ---- Blits ----------------------------------------------------------------------------------
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT keyColor);
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// mesh is untyped because mode decides its layout: GRADIENT_RECT elements for the rectangle modes,
// GRADIENT_TRIANGLE elements for the triangle mode.
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

// ---- Pens, brushes and shapes ---------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Sets the current position, from which LineTo draws and which LineTo then moves to its own end
// point. A chain of lines thus needs one MoveToEx at the start.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// The polylines lie one after another in points. Counts of 3 and 4 use the first three points and
// then the next four, so the array needs seven. The counts are DWORD here but INT in PolyPolygon.
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// Reports just success, while SetPixel returns a colour.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF GetNearestColor(HDC dc, COLORREF color);
using LINEDDAPROC = void (*)(int x, int y, LPARAM data);
// proc is a plain function pointer, so a lambda with captures does not fit; pass any state through
// data.
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);

// System colours of the fixed scheme the drawing layer paints edges and frame controls with.
DWORD GetSysColor(int index);
// A system brush is shared, so do not attach it to a CBrush, whose destructor would delete it.
// CBrush::CreateSysColorBrush makes a separate brush for that purpose.
HBRUSH GetSysColorBrush(int index);

// ---- Palettes -------------------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Palettes have their own select call and do not go through SelectObject. Call RealizePalette
// afterwards to put the selected palette into effect.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
// CPalette::GetEntryCount relies on a null out with a count of 0 giving the number of entries.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
