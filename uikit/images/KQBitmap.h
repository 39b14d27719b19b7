#pragma once
// The device-dependent bitmap of skinned dialogs and buttons: a framework bitmap that also owns a
// palette for displays of 256 colours or fewer, loads itself from a .bmp file (whole or a slice),
// a bitmap resource or a packed DIB, and draws itself plainly, centred, tiled, stretched, masked
// or as a nine-part frame. UI thread only.

#include "host/gdi/afx/GdiObject.h"

class CDC;
class CWnd;

class CKQBitmap : public CBitmap {
public:
    // Draw flags.
    static constexpr UINT kCentreAcross = 1;
    static constexpr UINT kCentreDown = 2;
    static constexpr UINT kTile = 4;
    static constexpr UINT kStretch = 8;
    static constexpr UINT kMasked = 16;

    CKQBitmap() = default;
    ~CKQBitmap() override;
    static const char* GetClassName() { return "CKQBitmap"; }

    // A header followed by its colour table and pixels, from a trusted source (a resource).
    BOOL CreateFromDIB(const BITMAPINFOHEADER* dib, BOOL flag);
    // The same from outside data: header, table and rows are checked against size.
    BOOL CreateFromDIB(const void* dib, size_t size, BOOL flag);
    BOOL LoadFromResource(LPCSTR name, BOOL flag);
    BOOL LoadFromModule(HMODULE module, LPCSTR name, BOOL flag);
    // size 0: from offset to the end of the file.
    BOOL LoadBmpFile(LPCSTR path, BOOL flag, DWORD offset, DWORD size);
    BOOL GetSize(SIZE* out) const;
    UINT RealizePalette(CWnd* wnd, CDC* dc, BOOL forceBackground);
    UINT RealizePaletteInDC(CDC* dc, BOOL forceBackground);

    BOOL Draw(CDC* dc, int x, int y, int width, int height, UINT flags, const POINT* srcOrigin = nullptr,
              const POINT* maskOrigin = nullptr, const SIZE* srcSize = nullptr);
    BOOL DrawAt(CDC* dc, int x, int y, UINT flags, const POINT* srcOrigin = nullptr, const POINT* maskOrigin = nullptr,
                const SIZE* srcSize = nullptr);
    BOOL DrawInRect(CDC* dc, const RECT* rect, UINT flags, const POINT* srcOrigin = nullptr,
                    const POINT* maskOrigin = nullptr, const SIZE* srcSize = nullptr);
    // Nine cells of (width / 3, height / 3): corners once, edges tiled, the centre when asked.
    BOOL DrawFrame(CDC* dc, const RECT* rect, int inflate, BOOL fillCentre);

    HPALETTE GetPalette() const { return m_hPalette; }
    int GetColorCount() const { return m_nColorCount; }

    DWORD m_dwRasterOp = 0x00CC0020;  // SRCCOPY
    BOOL m_bForceBackground = TRUE;

private:
    void DeleteAll();
    BOOL DrawPiece(HDC dest, HDC image, int x, int y, int w, int h, int sx, int sy, int mx, int my, bool masked);

    HPALETTE m_hPalette = nullptr;
    int m_nColorCount = 0;
};

// kind 0: a bitmap resource; 1, 2, 3: a resource of type "JPG", "JPEG" or "GIF" decoded by
// content; others null.
HBITMAP LoadResourceImage(HMODULE module, LPCSTR id, int kind);
HBITMAP LoadPictureResource(HMODULE module, LPCSTR id, LPCSTR type);
