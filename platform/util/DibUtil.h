#pragma once
// Device-independent bitmaps for every part of the program: creation, counting colours, packing
// a device bitmap, saving and loading BMP files, and small bitmap queries.

#include "host/gdi/wingdi.h"

class CBitmap;

// A top-down DIB section of 1, 2, 4, 8, 16 (RGB565 bit fields), 24 or 32 bits on the screen DC,
// pixels cleared; null for any other depth or size. bits (optional) receives the pixels.
HBITMAP CreateDIB(int width, int height, int bitsPerPixel, void** bits = nullptr);
// Used-colour count when set, else 2, 16 or 256 for 1, 4 or 8 bits, else 0; -1 for a count no
// table can have (over 256 at 8 bits and fewer, over 65536 above).
int DibColorCount(const BITMAPINFOHEADER* header);
// 3 bytes an entry under a 12-byte core header, 4 otherwise; -1 with the count.
int DibPaletteSize(const BITMAPINFOHEADER* header);
// A packed DIB in movable global memory (header, colour table, bits under the palette, or the
// default palette); null for BI_BITFIELDS or a failure.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette);
// Writes the 14-byte file header (as 2 and then 12 bytes) and the DIB in writes of at most 32768
// bytes; 0 when the file cannot be made or a write falls short, or the DIB is damaged.
BOOL SaveDib(HGLOBAL dib, LPCSTR path);
void FreeDib(HGLOBAL dib);
// A DIB section from a BMP file image: refuses GIF and PNG data, wants "BM" and a file-size
// field equal to size, and checks header, colour table and rows against the data.
HBITMAP DibFromBmpMemory(const void* data, DWORD size);
// From a file (module null) or a resource of the module.
HBITMAP LoadBmpDib(HMODULE module, LPCSTR typeOrNull, LPCSTR nameOrPath, WORD language);
HBITMAP LoadBitmapFile(LPCSTR path);

SIZE GetBitmapSize(HBITMAP bitmap);
SIZE GetBitmapSize(CBitmap* bitmap);
SIZE BitmapSize(const BITMAP& bitmap);
// The height as a positive number; {0, 0} (and a log line) for -2147483648.
SIZE SizeFromBitmapInfo(const BITMAPINFOHEADER* header);
// CLR_INVALID outside the bitmap.
COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y);
BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);
