#pragma once
// The client's side of the three image libraries: each is loaded once, on first use, from the
// library folder (the compression library's folder) or by its bare name; every export is taken
// by name, and a missing library or export fails the library for the rest of the process (never
// retried). Wrappers keep the exports' names and arguments and return 0 when the library is not
// available. First loading is serialised by one lock per library.

#include "uikit/images/ImageComponents.h"

// 1 when the library and all its exports are bound.
BOOL LoadKQJpgLibrary();
BOOL LoadKQPngLibrary();
BOOL LoadKQGifTgaLibrary();
// Forgets the three libraries, loaded or failed (tests).
void ResetImageLibraries();

// ---- KQJPG.dll ----
int LoadJpgFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
int LoadJpgFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
int LoadJpgImageDataFromMem(const void* data, DWORD size, HGLOBAL* pixels, int* width, int* height, int* bitsPerPixel,
                            int* pitch, int flags, int reserved);
int LoadJpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitsPerPixel, int* pitch,
                         int flags, int reserved);
int WriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality);
int WriteDibToJpegMEM(HGLOBAL dib, int quality, HGLOBAL* out);
int WriteBitmapToJpeg(HBITMAP bitmap, LPCSTR path, int quality, int x, int y, int width, int height, int reserved);
void* GetPointerFromHandleLock(HGLOBAL handle);
int UnLockDataHandle(HGLOBAL handle);
int FreeDataHandle(HGLOBAL handle);
// The snapshot's name for WriteDibToJpeg.
inline int KQJpgWriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality)
{
    return WriteDibToJpeg(dib, path, quality);
}

// ---- KQPNG.dll ----
int LoadPNGFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
int LoadPNGFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
int WriteBmpToPNGMem(HBITMAP bitmap, HGLOBAL* out);
int WriteBmpToPNGFile(HBITMAP bitmap, LPCSTR path);
int WriteImageDataToPNGMem(const void* pixels, int width, int height, int pitch, int bitsPerPixel, HGLOBAL* out,
                           int flags);

// ---- KQGIFTGA.dll: one opened GIF ----
class CGifTgaHandle {
public:
    CGifTgaHandle() = default;
    virtual ~CGifTgaHandle();
    CGifTgaHandle(const CGifTgaHandle&) = delete;
    CGifTgaHandle& operator=(const CGifTgaHandle&) = delete;

    // 0 success, 3 failure or library missing.
    int LoadGifFromMem(const void* data, DWORD size, int flag);
    int LoadGifFile(LPCSTR path);
    int GetImageSize(int* width, int* height, COLORREF* background);
    int GetGlobalColorIndexTotal(int* backgroundIndex);
    int GetGlobalColorIndexData(BYTE* buffer, int size);
    // A CGifRawFrame* the caller deletes, or null.
    void* GetNextRawFrameData();
    // 1 image, 2 end, 0 error (also without the library).
    int GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                     COLORREF* transparentColor, HPALETTE* palette, int* disposal, int* delay);
    // The control library's form: the eighth value is a second bitmap (a mask where the image is
    // transparent, else null), the caller owns both bitmaps.
    int GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                     COLORREF* transparentIndex, HBITMAP* mask, int* disposal, int* delay);
    int Reset();
    HBITMAP CreateCurrentBmp();
    BOOL IsOpen() const { return m_hGif != nullptr; }

private:
    void Close();
    void* m_hGif = nullptr;
};
