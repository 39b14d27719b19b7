/*
 * Gives each kind of drawing object a class whose Create calls make a handle and hand it to
 * CGdiObject::Attach. Attach refuses a null handle, so a failed creation comes out as FALSE, and
 * it refuses a wrapper that is already in use. The typed classes add no data of their own; they
 * add conversion operators, so that a wrapper can be passed where the raw handle is wanted, and a
 * FromHandle that casts the shared lookup to their type. The base destructor therefore does the
 * clean-up for them all.
 */
#pragma once
// The framework's drawing-object wrappers: each owns one handle and deletes it when destroyed
// (unless detached). FromHandle gives the wrapper attached to a handle, or a temporary one that
// lives until DeleteTempMap (the framework calls it when idle).

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

// Declared and not included, because DC.h includes this header and needs its classes complete for
// its inline members.
class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    // A copy would own the same handle, and the second destructor would delete it again.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Change it through Attach and Detach so that the handle map follows. A handle stored here
    // directly is still deleted by the destructor, yet FromHandle does not know this wrapper.
    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }  // NOLINT: implicit like the framework's
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership on success. To reuse a wrapper, call DeleteObject or Detach first; while it
    // holds a handle, this returns FALSE and the old handle stays.
    BOOL Attach(HGDIOBJ object);
    // Hands ownership to the caller, who must then delete the handle or attach it elsewhere. An
    // empty wrapper gives null.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    // Changes nothing; the result just tells whether a handle is held.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // Null in gives null out. For a handle with no attached wrapper, the pointer is good until
    // DeleteTempMap, so do not store it.
    static CGdiObject* FromHandle(HGDIOBJ object);
    // Deletes the temporary wrappers FromHandle made (not their handles).
    static void DeleteTempMap();
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the BOOL, so a failed creation shows up as a null
    // GetSafeHandle().
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    int GetLogPen(LOGPEN* out) const { return GetObject(sizeof(LOGPEN), out); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
    // The cast is unchecked. It holds for temporary wrappers, whose class is chosen by the kind of
    // handle; for attached ones it needs the pen to have been attached to a CPen and not to a
    // plain CGdiObject.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, because COLORREF is a plain integer and any number could otherwise turn into a
    // brush unnoticed.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    // Makes a new solid brush of the colour and does not use GetSysColorBrush, since this wrapper
    // will delete whatever it holds and must have a brush of its own.
    BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }
    int GetLogBrush(LOGBRUSH* out) const { return GetObject(sizeof(LOGBRUSH), out); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR face)
    {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                   outPrecision, clipPrecision, quality, pitchAndFamily, face));
    }
    // Point size in tenths of a point, converted at the DC's (or the screen's) vertical resolution.
    BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* dc = nullptr);
    // The sign of lfHeight is ignored: 90 and -90 both mean 9 points. With no DC, or one whose
    // attribute handle is null, the resolution is taken as 96.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* out) const { return GetObject(sizeof(LOGFONT), out); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* out) const { return GetObject(sizeof(BITMAP), out); }
    DWORD GetBitmapBits(DWORD size, LPVOID out) const
    {
        // The global call takes a signed size, so keep size within the range of LONG; a larger
        // value would not survive the cast.
        return DWORD(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), LONG(size), out));
    }
    DWORD SetBitmapBits(DWORD size, const void* bits)
    {
        return DWORD(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits));
    }
    // The dimension stored by SetBitmapDimensionEx, which is separate from the size in pixels. For
    // width and height, use GetBitmap.
    SIZE GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
    {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode)
    {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    BOOL CreateFromData(const XFORM* xform, int count, const RGNDATA* data)
    {
        // The sign is checked before the cast because DWORD is unsigned: a count of -1 would
        // become 4294967295 bytes.
        return count < 0 ? FALSE : Attach(::ExtCreateRegion(xform, DWORD(count), data));
    }
    // Stores the result in the region this object already holds, so create one first, for example
    // an empty one with CreateRectRgn(0, 0, 0, 0). A null b is passed on, which suits RGN_COPY.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // Replaces the contents and not the handle, so this object must hold a region beforehand. A
    // null source returns ERROR.
    int CopyRgn(const CRgn* source);
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int OffsetRgn(POINT by) { return ::OffsetRgn(*this, by.x, by.y); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
    int GetRgnBox(LPRECT out) const { return ::GetRgnBox(*this, out); }
    int GetRegionData(LPRGNDATA out, int size) const
    {
        // A negative size returns 0 before the cast could turn it into a huge unsigned one.
        return size < 0 ? 0 : int(::GetRegionData(*this, DWORD(size), out));
    }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    void SetRectRgn(LPCRECT r) { ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom); }
    BOOL EqualRgn(const CRgn* other) const { return other != nullptr && ::EqualRgn(*this, *other); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
    static CRgn* FromHandle(HRGN rgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(rgn)); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(LPLOGPALETTE palette) { return Attach(::CreatePalette(palette)); }
    // Asking for no entries with a null buffer is the GDI way to get the number of entries in the
    // palette.
    int GetEntryCount() const { return int(::GetPaletteEntries(*this, 0, 0, nullptr)); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
    {
        return ::GetPaletteEntries(*this, start, count, out);
    }
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries)
    {
        return ::SetPaletteEntries(*this, start, count, entries);
    }
    UINT GetNearestPaletteIndex(COLORREF color) const { return ::GetNearestPaletteIndex(*this, color); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
    static CPalette* FromHandle(HPALETTE p) { return static_cast<CPalette*>(CGdiObject::FromHandle(p)); }
};
