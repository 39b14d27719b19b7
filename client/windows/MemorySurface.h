#pragma once
// CMemorySurface: a memory device context with a bitmap of its own selected, the back buffer a
// small table window renders into and copies to the screen on paint. UI thread only.

#include "host/gdi/gdi.h"

class CMemorySurface {
public:
    CMemorySurface() = default;
    CMemorySurface(const CMemorySurface&) = delete;
    CMemorySurface& operator=(const CMemorySurface&) = delete;
    ~CMemorySurface() { Free(); }

    // A new surface of the size, compatible with the screen. False (logged under `who`, the
    // calling class and method; not logged when null, for a caller that says it its own way)
    // when the bitmap cannot be made; nothing is kept then.
    bool Make(int width, int height, const char* who);
    // The surface at that size: kept when it has it already, else a new bitmap in the same DC
    // (made as by Make when there is none). False (logged under `who`) when the bitmap cannot be
    // made; the surface then keeps what it had.
    bool Fit(int width, int height, const char* who);
    void Free();
    HDC Dc() const { return m_hDC; }
    HBITMAP Bitmap() const { return m_hBitmap; }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
};

// For a window that keeps its own memory DC: gives dc a screen-compatible bitmap of the size in
// place of *bitmap, which is deleted (nothing changes when it has that size already); *old keeps
// what the DC held before its first bitmap. False (logged under `who`) when the new bitmap cannot be
// made: the DC keeps the one it had.
bool FitBackBuffer(HDC dc, HBITMAP* bitmap, HGDIOBJ* old, int width, int height, const char* who);
