#pragma once
// The program's own in-memory picture: a top-down 16-bit RGB565 bitmap whose pixels are read and
// written directly, composed with its own copy, key, blend, add and tint routines and drawn to a
// device context at the edges. UI thread only.

#include "host/gdi/wingdi.h"
#include "uikit/images/Color565.h"

#include <vector>

class CKQMemBitmap {
public:
    CKQMemBitmap();
    virtual ~CKQMemBitmap();
    CKQMemBitmap(const CKQMemBitmap&) = delete;
    CKQMemBitmap& operator=(const CKQMemBitmap&) = delete;

    // ---- Storage ----
    void Free();
    // Contents undefined; any colour key is cleared. 0 for a size below 1 or a failed allocation.
    BOOL Create(int width, int height);
    BOOL LoadFromBitmap(HBITMAP bitmap);
    HBITMAP CreateDDB();
    BYTE* GetBits() const { return m_pBits; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetStride() const { return m_nStride; }
    const BITMAPINFO* GetHeader() const { return m_pHeader; }
    BOOL IsEmpty() const { return m_pBits == nullptr; }

    // ---- Colour key ----
    void SetTransparentColor(COLORREF color);
    void SetTransparentColor565(WORD word);
    void SetTransparentFromCorner();
    void SetTransparentFromPixel(int x, int y);
    BOOL GetTransparentColor(COLORREF* out) const;
    int GetKeyMode() const { return m_nKeyMode; }
    // The key as a pixel word (only meaningful while a key is set).
    WORD GetKeyWord() const;

    // ---- Pixels ----
    COLORREF GetPixelColor(int x, int y) const;
    WORD GetPixel565(int x, int y) const;
    void FillRect565(int x, int y, int width, int height, WORD word);
    void ReplaceColor565(WORD oldWord, WORD newWord);
    void SetClipRect(const RECT* rect);
    const RECT& GetClipRect() const { return m_rcClip; }
    WORD* Row(int y) const { return reinterpret_cast<WORD*>(m_pBits + size_t(y) * size_t(m_nStride)); }

    // ---- Composition into this bitmap (source may be this bitmap) ----
    BOOL CopyFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL TransparentCopyFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BlendFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);
    BOOL TransparentBlendFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);
    BOOL AlphaCopyFrom(const CKQMemBitmap* alphaMap, const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AddFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL TransparentAddFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AddScaledFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int factor);
    BOOL TransparentAddScaledFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int factor);
    BOOL TintRect(COLORREF color, const RECT* rect, int alpha, BOOL skipKey);

    // ---- Geometric copies ----
    BOOL RotateLeftFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL RotateRightFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL Rotate180From(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL MirrorFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL FlipFrom(const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL RotateFrom(double angle, const CKQMemBitmap* src, const RECT* srcRect, int x, int y, WORD background);
    BOOL StretchFrom(const CKQMemBitmap* src, const RECT* srcRect, const RECT* destRect);
    BOOL ToGray(const RECT* rect);

    // ---- Drawing and the lent device context ----
    BOOL Draw(HDC dc, const RECT* srcRect, int x, int y) const;
    BOOL DrawTransparent(HDC dc, const RECT* srcRect, int x, int y) const;
    BOOL StretchDraw(HDC dc, const RECT* srcRect, const RECT* destRect) const;
    HDC GetDC();
    BOOL ReleaseDC(HDC dc);

    // ---- Loading (through the image loaders; the key is cleared) ----
    BOOL LoadFromBmpFile(HMODULE module, LPCSTR path);
    BOOL LoadFromMemory(const void* data, DWORD size);
    BOOL LoadFromFile(LPCSTR path);
    BOOL LoadFromImage(HMODULE module, LPCSTR name, LPCSTR type, WORD language);

private:
    enum class Op { Copy, KeyCopy, Blend, KeyBlend, Add, KeyAdd, AddScaled, KeyAddScaled };
    BOOL Compose(Op op, const CKQMemBitmap* src, const RECT* srcRect, int x, int y, int extra);
    // The pixels of an area of this bitmap, row after row.
    std::vector<WORD> CopyArea(const RECT& area) const;
    enum class Turn { Left, Right, Half, Mirror, Flip };
    BOOL TurnFrom(Turn turn, const CKQMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL DrawTransparent16(HDC dc, const RECT& src, int x, int y) const;
    BOOL DrawTransparentMasked(HDC dc, const RECT& src, int x, int y) const;
    bool FindKeyPixel(const RECT& area, POINT* at) const;
    void DropLentDC();
    BOOL LoadAndTake(HBITMAP bitmap);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
    BYTE* m_pBits = nullptr;
    BITMAPINFO* m_pHeader = nullptr;  // 40-byte header and the three masks
    HDC m_hLentDC = nullptr;
    HGDIOBJ m_hLentOldBitmap = nullptr;
    HBITMAP m_hLentSection = nullptr;
    void* m_pLentBits = nullptr;
    RECT m_rcClip{0, 0, 0, 0};
    COLORREF m_crKey = 0;
    int m_nKeyMode = 0;  // 0 none, 1 m_crKey, 2 the pixel (0, 0) at the time of use
};

// Clips a composition: the source rectangle (null: whole source) lands with its top-left at
// (x, y) of a destination of destWidth x destHeight, restricted further to clip when that is not
// empty. False when nothing is left; else src and dest hold equal-sized rectangles.
bool ClipComposition(const RECT* srcRect, int srcWidth, int srcHeight, int x, int y, int destWidth,
                     int destHeight, const RECT& clip, RECT& src, RECT& dest);

// The region of every pixel whose RGB565 word differs from ColorTo565(key); null when there is no
// such pixel or a resource fails. Built in batches of 800 rectangles.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key);
// The key is the pixel (x, y) of a 16-bit copy; a negative x or y means the last column or row.
HRGN CreateRegionFromBitmapPixel(HBITMAP bitmap, int x, int y);
inline HRGN CreateRegionFromBitmapAtPixel(HBITMAP bitmap, int x, int y)
{
    return CreateRegionFromBitmapPixel(bitmap, x, y);
}
