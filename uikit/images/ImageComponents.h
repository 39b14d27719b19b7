#pragma once
// The three image components built into the program and registered under their library names:
// "KQJPG.dll" (libjpeg), "KQPNG.dll" (libpng) and the GIF/TGA library "KQGIFTGA.dll" (GIF on the
// client's own decoder). Their calling contracts, shared by the components and the client's
// wrappers (ImageLibraries.h). Every out pointer may be null; 0 means failure unless said.

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "platform/compress/BuiltinModuleRegistry.h"

#include <cstddef>

#define KQJPG_MODULE_NAME "KQJPG.dll"
#define KQPNG_MODULE_NAME "KQPNG.dll"
#define KQGIFTGA_MODULE_NAME "KQGIFTGA.dll"

// ---- KQJPG.dll ----
// Decoded pictures are top-down 24-bit DIB sections; the palette out is always null.
using PFN_LoadJpgFromMem = int (*)(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width,
                                   int* height);
using PFN_LoadJpgFile = int (*)(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
// Raw pixel forms: 24-bit top-down BGR rows of pitch (width x 3 rounded up to 4) in a global
// block the caller frees with FreeDataHandle.
using PFN_LoadJpgImageDataFromMem = int (*)(const void* data, DWORD size, HGLOBAL* pixels, int* width, int* height,
                                            int* bitsPerPixel, int* pitch, int flags, int reserved);
using PFN_LoadJpgFileImageData = int (*)(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitsPerPixel,
                                         int* pitch, int flags, int reserved);
// A packed DIB (header, colour table, pixels) of 8, 16, 24 or 32 bits; quality 1-100 (clamped).
using PFN_WriteDibToJpeg = int (*)(HGLOBAL dib, LPCSTR path, int quality);
// The JPEG bytes in a new global block (*out); the result is their size.
using PFN_WriteDibToJpegMEM = int (*)(HGLOBAL dib, int quality, HGLOBAL* out);
// A device bitmap written as JPEG; the area (x, y, width, height) of it, all 0 for the whole.
using PFN_WriteBitmapToJpeg = int (*)(HBITMAP bitmap, LPCSTR path, int quality, int x, int y, int width, int height,
                                      int reserved);
using PFN_GetPointerFromHandleLock = void* (*)(HGLOBAL handle);
using PFN_UnLockDataHandle = int (*)(HGLOBAL handle);
using PFN_FreeDataHandle = int (*)(HGLOBAL handle);

// ---- KQPNG.dll ----
// Decoded pictures are top-down 32-bit DIB sections with non-premultiplied alpha in byte 3
// (255 where the file has no alpha); the palette out is always null.
using PFN_LoadPNGFromMem = int (*)(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width,
                                   int* height);
using PFN_LoadPNGFile = int (*)(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
// A device bitmap as PNG: into a new global block (result: its size) or a file (1 / 0).
using PFN_WriteBmpToPNGMem = int (*)(HBITMAP bitmap, HGLOBAL* out);
using PFN_WriteBmpToPNGFile = int (*)(HBITMAP bitmap, LPCSTR path);
// Top-down rows of 24 (BGR) or 32 (BGRA) bits with the given pitch; result: the PNG's size.
using PFN_WriteImageDataToPNGMem = int (*)(const void* pixels, int width, int height, int pitch, int bitsPerPixel,
                                           HGLOBAL* out, int flags);

// ---- KQGIFTGA.dll ----
// GIF calls take the handle LoadGifFromMem / LoadGifFile stored; open results 0 success, 3 failure.
using PFN_LoadGifFromMem = int (*)(void** handle, const void* data, DWORD size, int flag);
using PFN_LoadGifFile = int (*)(void** handle, LPCSTR path);
using PFN_CloseGifHandle = int (*)(void* handle);
using PFN_GetImageSize = int (*)(void* handle, int* width, int* height, COLORREF* background);
using PFN_GetGlobalColorIndexTotal = int (*)(void* handle, int* backgroundIndex);
using PFN_GetGlobalColorIndexData = int (*)(void* handle, BYTE* buffer, int size);
// A CGifRawFrame* (KQGifImage.h) the caller deletes, or null at the end.
using PFN_GetNextRawFrameData = void* (*)(void* handle);
using PFN_GetNextImage = int (*)(void* handle, int* left, int* top, int* width, int* height, HBITMAP* bitmap,
                                 BOOL* transparent, COLORREF* transparentColor, HPALETTE* palette, int* disposal,
                                 int* delay);
using PFN_GifReset = int (*)(void* handle);
using PFN_CreateCurrentBmp = HBITMAP (*)(void* handle);

// WriteDibToJpegMEM with a bound on the JPEG's size (the component's own is what its int result
// can report): 0, with a log line, when the picture does not fit.
int JpgWriteDibMemBounded(HGLOBAL dib, int quality, size_t maxBytes, HGLOBAL* out);

const BuiltinExport* GetKQJpgExports();
int GetKQJpgExportCount();
const BuiltinExport* GetKQPngExports();
int GetKQPngExportCount();
const BuiltinExport* GetKQGifTgaExports();
int GetKQGifTgaExportCount();

// Registers the three components with the built-in module registry and gives the host's image
// objects their decoder (once; later calls do nothing). Start-up calls it; the image libraries'
// loaders call it before their first load.
void RegisterImageComponents();
// Makes the host's image objects (host/gdiplus) decode through LoadImageFromMemory.
void InstallGdiplusImageDecoder();
