/*
 * Wraps an HDC so that drawing is done through member calls, many of which pass straight to the
 * global function of the same name. Two handles are kept: drawing calls and setters use m_hDC,
 * while queries such as GetTextColor and conversions such as LPtoDP read m_hAttribDC, so both must
 * name the same context for a value that was set to be read back. Pens, brushes and the like come
 * in as the wrappers from GdiObject.h, and their conversion operators supply the raw handles. The
 * virtual members are the points where a derived context can step in.
 */
#pragma once
// The framework's device context: an HDC with the drawing calls as members. The output and
// attribute handles are the same on this display-only system; printing is never set here.

#include "host/base/CString.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/icon.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    // Copying is barred because two objects would then hold the same handle, with no way to tell
    // which of them is to let go of it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    // Setters write through m_hDC, so SetTextColor followed by GetTextColor gives the new colour
    // back when both fields hold the same HDC. Change one field without the other and the getters
    // answer for a different context.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    operator HDC() const { return m_hDC; }  // NOLINT: implicit like the framework's
    // Reads the member directly, so it needs a real object. A null result means that the object
    // holds no output handle, not that the CDC pointer was null.
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL Attach(HDC dc);
    HDC Detach();
    // These four hooks change just the field. The handle that was there before is neither deleted
    // nor returned, so a caller that still needs it must fetch it first.
    virtual void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
    virtual void SetOutputDC(HDC dc) { m_hDC = dc; }
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    virtual void ReleaseOutputDC() { m_hDC = nullptr; }
    static CDC* FromHandle(HDC dc);
    // CGdiObject::DeleteTempMap calls this as its last step, so one call there clears the
    // temporary wrappers of both kinds.
    static void DeleteTempMap();

    BOOL CreateCompatibleDC(CDC* dc);
    BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* init);
    BOOL DeleteDC();
    // The leading :: matters here and in the other forwarders: inside the class the member name
    // hides the global function, and without the prefix the compiler would look at the members
    // alone.
    virtual int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number that SaveDC returned. Settings made through this class since that save live
    // in the HDC, so they are undone together.
    virtual BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

    // Selection: each returns the wrapper of the object selected before (temporary when needed).
    CPen* SelectObject(CPen* pen);
    // The static type of the argument picks the overload. A CBrush* lands here, but the same
    // object passed as a CGdiObject* goes to the general form, and a raw handle to the HGDIOBJ
    // one.
    CBrush* SelectObject(CBrush* brush);
    // The one virtual form among the SelectObject overloads. A derived class that overrides it
    // hides the others by C++ name lookup, unless it brings them back with a using declaration.
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Regions differ from the other objects: the result is an int code and not a wrapper, so there
    // is no earlier region to put back from it.
    int SelectObject(CRgn* rgn);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    virtual CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // The pointer may be a temporary wrapper made by FromHandle. Use it at once or keep the HPEN,
    // since the wrapper is gone after the next DeleteTempMap.
    CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // State.
    virtual COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    virtual COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    virtual int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    virtual POINT SetWindowOrg(int x, int y);
    // Forwards to the virtual two-integer form, so an override of that one sees calls made with a
    // POINT as well. SetViewportOrg, PtVisible and the CString text calls work the same way.
    POINT SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    POINT GetWindowOrg() const;
    POINT OffsetWindowOrg(int dx, int dy);
    virtual POINT SetViewportOrg(int x, int y);
    POINT SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    POINT GetViewportOrg() const;
    virtual POINT OffsetViewportOrg(int dx, int dy);
    POINT SetBrushOrg(int x, int y);
    POINT SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
    // A RECT is four LONGs in the order left, top, right, bottom, so it can be read as two POINTs,
    // which is why the count is 2. The corners are converted in place and not reordered, so a
    // mapping that flips an axis can leave top greater than bottom.
    void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }
    void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

    // Clipping.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn != nullptr ? static_cast<HRGN>(*rgn) : nullptr); }
    int SelectClipRgn(CRgn* rgn, int mode)
    {
        // The cast is needed for the conditional to compile, as a CRgn and nullptr have no common
        // type. A null rgn goes on as a null HRGN, which by GDI convention is meant for RGN_COPY,
        // where it removes the clip region.
        return ::ExtSelectClipRgn(m_hDC, rgn != nullptr ? static_cast<HRGN>(*rgn) : nullptr, mode);
    }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    // The clip queries read the output handle, unlike the attribute getters above. The clipping
    // calls change that same handle, so the two agree whatever m_hAttribDC holds.
    virtual int GetClipBox(LPRECT out) const { return ::GetClipBox(m_hDC, out); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    virtual BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

    // Blits.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key);
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend);

    // Lines and shapes.
    POINT MoveTo(int x, int y);
    POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    POINT GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT r, POINT p) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    // A null brush is passed on as a null handle and not stopped here. The int result of the
    // global call is dropped, so a caller cannot learn of a failure.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr); }
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr); }
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    // Fills with the colour through the background colour, which stays set to it afterwards.
    void FillSolidRect(LPCRECT r, COLORREF color);
    void FillSolidRect(int x, int y, int w, int h, COLORREF color);
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    // A null region gives FALSE and draws nothing, because && stops before the region is
    // dereferenced.
    BOOL PaintRgn(CRgn* rgn) { return rgn != nullptr && ::PaintRgn(m_hDC, *rgn); }
    BOOL InvertRgn(CRgn* rgn) { return rgn != nullptr && ::InvertRgn(m_hDC, *rgn); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
    COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hAttribDC, c); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT p, HICON icon) { return ::DrawIcon(m_hDC, p.x, p.y, icon); }
    BOOL DrawState(POINT p, SIZE s, HICON icon, UINT flags, HBRUSH brush = nullptr);
    // A literal nullptr as the brush fits both HBRUSH and CBrush*, so such a call is ambiguous.
    // Leave the argument out to get the HBRUSH form with its null default.
    BOOL DrawState(POINT p, SIZE s, HICON icon, UINT flags, CBrush* brush);
    // Told apart from the first form by the handle type alone, so HICON and HBITMAP have to stay
    // distinct types.
    BOOL DrawState(POINT p, SIZE s, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);

    // Text.
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    // The length is passed explicitly, and the call ends in the virtual form above, so overriding
    // that one covers both.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCTSTR text, UINT length, LPINT dx)
    {
        return ::ExtTextOut(m_hDC, x, y, options, r, text, length, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& text, LPINT dx)
    {
        return ExtTextOut(x, y, options, r, text, UINT(text.GetLength()), dx);
    }
    virtual int DrawText(LPCTSTR text, int length, LPRECT r, UINT format)
    {
        return ::DrawText(m_hDC, text, length, r, format);
    }
    int DrawText(const CString& text, LPRECT r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
    SIZE GetTextExtent(LPCTSTR text, int length) const;
    SIZE GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // Takes the same path as GetTextExtent, so here the two give equal results for equal input.
    SIZE GetOutputTextExtent(LPCTSTR text, int length) const { return GetTextExtent(text, length); }
    SIZE GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC out) const { return ::GetTextMetrics(m_hAttribDC, out); }
    // The counterpart of GetTextMetrics on the output handle. The two can differ when the handles
    // do, for instance when a different font is selected in each.
    BOOL GetOutputTextMetrics(LPTEXTMETRIC out) const { return ::GetTextMetrics(m_hDC, out); }
    int GetTextFace(int size, LPTSTR out) const { return ::GetTextFace(m_hAttribDC, size, out); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    int SetTextJustification(int extra, int count) { return ::SetTextJustification(m_hDC, extra, count); }
    int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }
};
