#pragma once
// Free functions around bitmaps: the loader that turns image data of any supported format (GIF,
// PNG, BMP, JPEG, decided by the first bytes) into a bitmap, its resource and file front ends,
// top-down DIB sections, copying, drawing plainly, by colour key or by skin mode, packed DIBs
// for saving and the clipboard. UI thread only.

#include "host/gdi/wingdi.h"
#include "platform/util/BitmapDrawUtil.h"
#include "platform/util/DibUtil.h"  // DrawBitmapAt is shared with the platform
#include "platform/util/ShellUtil.h"  // and GetClipboardBitmap
#include "uikit/images/IconFiles.h"    // the icon members of the family

#include <vector>

class CDC;

enum class ImageFormat { Unknown, Gif, Png, Bmp, Jpeg };
// By signature: "GIF87a"/"GIF89a", "PNG" CR LF at byte 1, "BM", anything else JPEG; Unknown for
// fewer than 6 bytes.
ImageFormat SniffImageFormat(const void* data, DWORD size);

// Caller owns the result; null for data it cannot decode.
HBITMAP LoadImageFromMemory(const void* data, DWORD size);
// A PNG straight into top-down 0xAARRGGBB words (straight alpha), the same pixels the bitmap of
// LoadImageFromMemory holds, without the bitmap; false for data it cannot decode.
bool DecodePngPixels(const void* data, DWORD size, std::vector<DWORD>& pixels, int& width, int& height);
// With a module: the resource of that type, name and language; without: name is a file path.
HBITMAP LoadImageBitmap(HMODULE module, LPCSTR name, LPCSTR type, WORD language);
// A BMP file image: the file header's size must equal size, and every offset, colour table and
// row must lie inside the data. Null otherwise.
HBITMAP LoadBmpFromMemory(const void* data, DWORD size);
// Reads a whole file (at most 64 MB); false when it cannot be read completely.
bool ReadWholeFile(LPCSTR path, std::vector<BYTE>& out);

// bpp one of 1, 2, 4, 8, 16 (RGB565), 24, 32; pixels cleared when bits is null.
HBITMAP CreateTopDownDIBSection(int width, int height, int bpp, void** bits = nullptr);
int BlitBitmap(HBITMAP dest, HBITMAP src, HPALETTE palette, const RECT* srcRect, const RECT* destRect);
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height);
// mode 1 masked (SRCAND then SRCPAINT), 2 inverted (SRCINVERT); width or height 0: own size.
BOOL DrawTransparentBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC dc, int x, int y, int width, int height,
                           BOOL grey);
// mode 1 one copy, 3 tiled, 4 three parts across, 5 nine parts, others stretched.
void DrawBitmapByMode(CDC* dc, const RECT* dest, HBITMAP bitmap, int mode, const RECT* src, int unused);
// The whole bitmap onto the rectangle, stretched when the sizes differ.
BOOL DrawBitmapInRect(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom);
// The control library's form: mode 3 stretches, others copy at the rectangle's corner; a key
// other than 0xFFFFFFFF leaves that colour out.
BOOL DrawBitmapInRect(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode, int flags, COLORREF key);
HGLOBAL DDBToDIB(HBITMAP bitmap, DWORD compression, HPALETTE palette);
// Puts the bitmap on the clipboard as CF_BITMAP. On success the bitmap is the clipboard's (the
// clipboard's next emptying deletes it): the caller must not delete it. On failure it stays the
// caller's.
BOOL CopyBitmapToClipboard(HBITMAP bitmap);
// A malloc'ed copy of an RT_DIALOG resource; 0 and a null buffer on failure.
DWORD LoadDialogResource(void** buffer, HMODULE module, LPCSTR name);
// A masked 8-bit image list, one image per item-wide column (the platform's strip cutter).
inline HIMAGELIST CreateImageListFromBitmap(HBITMAP bitmap, int itemWidth, COLORREF maskColor, BOOL maskFromPixel)
{
    return ImageListFromStrip(bitmap, itemWidth, maskColor, maskFromPixel, ILC_COLOR8);
}
// A string table entry (1024-byte buffer) or a dialog template (the platform's resource copy).
inline DWORD LoadResourceData(void** buffer, HMODULE module, LPCSTR name, BOOL isString, WORD language)
{
    return LoadResourceCopy(buffer, module, name, isString, language);
}
// The bitmap's header and pixels as the display reads them (masks cleared for 16 and 32 bits);
// bits is malloc'ed (the caller frees it). FALSE for a null bitmap or a failure.
BOOL GetBitmapDIB(HBITMAP bitmap, BITMAPINFOHEADER* header, void** bits);
// Writes a packed DIB as a BMP file; 0 when the file cannot be written.
BOOL WriteDIBToBmpFile(LPCSTR path, HGLOBAL dib);
