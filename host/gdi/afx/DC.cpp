/*
 * Wraps device context handles in CDC objects and keeps a map per thread from each handle back to
 * its object. An attached CDC owns its handle and deletes it when destroyed, while the temporary
 * wrappers made by FromHandle only borrow theirs, so DeleteTempMap has to empty them before
 * dropping them. The remaining methods largely forward to the global GDI functions, using m_hDC to
 * draw or change state and m_hAttribDC to query origins, position and text extent.
 */
#include "host/gdi/afx/DC.h"

#include <memory>
#include <unordered_map>

namespace {

// The permanent map points to objects owned elsewhere; the temporary map owns its wrappers.
struct CDCMaps {
    std::unordered_map<HDC, CDC*> permanent;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
};

CDCMaps& Maps()
{
    // One set per thread: a handle attached on one thread is unknown to FromHandle on another,
    // which makes a temporary wrapper there.
    thread_local CDCMaps maps;
    return maps;
}

// The cast is unchecked. It relies on SelectObject returning the object it replaced, which is of
// the same kind as the one selected.
template <class T>
T* Previous(HGDIOBJ old)
{
    return static_cast<T*>(CGdiObject::FromHandle(old));
}

}  // namespace

CDC::~CDC()
{
    // Detach runs first, so the map entry is gone before the handle dies. An object without a
    // handle deletes nothing.
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc)
{
    // A second handle is refused, as taking it would lose the one already owned.
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    // From now on FromHandle returns this object, even if a temporary wrapper for the handle
    // exists.
    Maps().permanent[dc] = this;
    return TRUE;
}

// Passes ownership to the caller: the destructor will no longer delete the handle.
HDC CDC::Detach()
{
    HDC dc = m_hDC;
    if (dc != nullptr) {
        auto& permanent = Maps().permanent;
        auto it = permanent.find(dc);
        // Another CDC may have attached the same handle since, and a temporary wrapper is not in
        // this map at all, so only an entry naming this object is removed.
        if (it != permanent.end() && it->second == this)
            permanent.erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    return dc;
}

// Looks for the attached object first, then for a temporary wrapper, and makes one only if both
// are missing. A temporary result lasts until DeleteTempMap on this thread, so it should not be
// kept.
CDC* CDC::FromHandle(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    CDCMaps& maps = Maps();
    auto p = maps.permanent.find(dc);
    if (p != maps.permanent.end())
        return p->second;
    auto t = maps.temporary.find(dc);
    if (t != maps.temporary.end())
        return t->second.get();
    auto wrapper = std::make_unique<CDC>();
    // The handles are set directly because Attach would enter the wrapper in the permanent map.
    wrapper->m_hDC = wrapper->m_hAttribDC = dc;
    CDC* raw = wrapper.get();
    maps.temporary.emplace(dc, std::move(wrapper));
    return raw;
}

// Pointers to temporary wrappers that FromHandle gave out on this thread are invalid after this.
void CDC::DeleteTempMap()
{
    auto& temporary = Maps().temporary;
    for (auto& entry : temporary)
        entry.second->m_hDC = entry.second->m_hAttribDC = nullptr;  // borrowed handles stay alive
    temporary.clear();
}

// A null dc asks for a memory DC compatible with the screen. The new handle belongs to this
// object.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr)); }

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* init)
{
    return Attach(::CreateDC(driver, device, output, init));
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detaching first leaves the object empty, so it can be attached again and its destructor has
    // nothing to delete.
    return ::DeleteDC(Detach());
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

CPen* CDC::SelectObject(CPen* pen)
{
    // A null pen leaves the DC unchanged. The result may be a temporary wrapper, so select it back
    // before temporary objects are cleared; the same goes for the overloads below.
    return pen == nullptr ? nullptr : Previous<CPen>(SelectObject(pen->m_hObject));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush == nullptr ? nullptr : Previous<CBrush>(SelectObject(brush->m_hObject));
}

CFont* CDC::SelectObject(CFont* font)
{
    return font == nullptr ? nullptr : Previous<CFont>(SelectObject(font->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap == nullptr ? nullptr : Previous<CBitmap>(SelectObject(bitmap->m_hObject));
}

// Returns the kind of region, not a previous object. Null gives ERROR and keeps the present
// clipping, unlike a null handle given to SelectClipRgn, which removes it.
int CDC::SelectObject(CRgn* rgn) { return rgn == nullptr ? ERROR : ::SelectClipRgn(m_hDC, *rgn); }

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return object == nullptr ? nullptr : CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    if (palette == nullptr)
        return nullptr;
    return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

POINT CDC::SetWindowOrg(int x, int y)
{
    // Starting from (0, 0) gives a defined result if the call fails without writing; failure
    // itself is not reported. The other origin and position methods work the same way.
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

POINT CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
}

POINT CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return old;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

POINT CDC::GetViewportOrg() const
{
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}

POINT CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}

POINT CDC::SetBrushOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
{
    // A null source becomes a null handle, which suits raster operations that use no source, such
    // as PATBLT.
    return ::BitBlt(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key)
{
    return ::TransparentBlt(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, sx, sy, sw, sh, key);
}

BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
}

POINT CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

POINT CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
}

// Fills by drawing empty text: ETO_OPAQUE paints r in the background colour. That colour stays set
// in the DC afterwards.
void CDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF color)
{
    RECT r{x, y, x + w, y + h};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left lines stop one pixel short, leaving the top right and bottom left corners
    // to bottomRight.
    FillSolidRect(x, y, w - 1, 1, topLeft);
    FillSolidRect(x, y, 1, h - 1, topLeft);
    // A width of -1 gives reversed edges: with x = 0 and w = 10 the rectangle runs from 10 to 9,
    // so painting column 9 depends on the fill accepting them in that order.
    FillSolidRect(x + w, y, -1, h, bottomRight);
    FillSolidRect(x, y + h, w, -1, bottomRight);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush)
{
    // The null tests come first, so neither pointer is dereferenced when one is missing and the
    // result is FALSE.
    return rgn != nullptr && brush != nullptr && ::FillRgn(m_hDC, *rgn, *brush);
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h)
{
    return rgn != nullptr && brush != nullptr && ::FrameRgn(m_hDC, *rgn, *brush, w, h);
}

BOOL CDC::DrawState(POINT p, SIZE s, HICON icon, UINT flags, HBRUSH brush)
{
    // The icon handle travels as the data argument and DST_ICON tells the call how to read it, so
    // flags should carry only the state bits.
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, p.x, p.y, s.cx, s.cy,
                       flags | DST_ICON);
}

BOOL CDC::DrawState(POINT p, SIZE s, HICON icon, UINT flags, CBrush* brush)
{
    return DrawState(p, s, icon, flags, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr);
}

BOOL CDC::DrawState(POINT p, SIZE s, HBITMAP bitmap, UINT flags, HBRUSH brush)
{
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, p.x, p.y, s.cx, s.cy,
                       flags | DST_BITMAP);
}

SIZE CDC::GetTextExtent(LPCTSTR text, int length) const
{
    // A negative length is refused by the global function before it writes, which leaves the size
    // at (0, 0).
    SIZE size{0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, text, length, &size);
    return size;
}
