// Stock objects, object deletion and queries, and the DC's simple state.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include "host/base/lasterror.h"

#include <cstring>
#include <mutex>

namespace {

// Builds a new object for one stock index and leaves ownership with the caller. An index without a
// case yields null, which GetStockObject passes on as a null handle.
std::unique_ptr<CGdiObj> MakeStock(int index)
{
    auto brush = [](UINT style, COLORREF color) {
        auto b = std::make_unique<CBrushObject>();
        b->m_style = style;
        b->m_color = color;
        return std::unique_ptr<CGdiObj>(std::move(b));
    };
    auto pen = [](int style, COLORREF color) {
        auto p = std::make_unique<CPenObject>();
        // Both style fields are filled because GetObject reports m_fullStyle; setting m_style
        // alone would make a stock pen describe itself wrongly.
        p->m_style = p->m_fullStyle = style;
        p->m_color = color;
        return std::unique_ptr<CGdiObj>(std::move(p));
    };
    switch (index) {
    case WHITE_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return brush(BS_NULL, 0);
    // Has the same stored colour as WHITE_BRUSH but must remain an object of its own:
    // Paint::BrushColor recognises this brush by its address and takes the colour from the DC
    // instead. The white stored here is what GetObject reports.
    case DC_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN:
        return pen(PS_SOLID, RGB(255, 255, 255));
    // The two pens share a recipe, not an object. GetStockObject caches by index, so each gets its
    // own handle, and Paint::PenColor depends on that to tell DC_PEN from BLACK_PEN.
    case BLACK_PEN:
    case DC_PEN:
        return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return pen(PS_NULL, 0);
    case DEFAULT_PALETTE: {
        auto p = std::make_unique<CPaletteObject>();
        p->m_entries = GdiDefaultPaletteEntries();
        return p;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
        auto f = std::make_unique<CFontObject>();
        f->m_logFont = GdiStockLogFont(index);
        return f;
    }
    default:
        return nullptr;
    }
}

}  // namespace

// Creates each stock object on first request and returns the same handle from then on. That stable
// identity matters, since the paint code compares a selected pen or brush with the DC_PEN or
// DC_BRUSH object. An index out of range or without a recipe gives null and leaves the last error
// alone.
HGDIOBJ GetStockObject(int index)
{
    static std::mutex lock;  // guards stock
    static HGDIOBJ stock[DC_PEN + 1] = {};
    if (index < 0 || index > DC_PEN)
        return nullptr;
    // Held across both the test and the creation, so two threads asking for the same index at once
    // cannot each add an object.
    std::lock_guard<std::mutex> guard(lock);
    if (stock[index] == nullptr) {
        // When nothing is built the slot stays null, so a later call for that index simply tries
        // again and fails the same way.
        std::unique_ptr<CGdiObj> object = MakeStock(index);
        if (!object)
            return nullptr;
        // The mark has to be set before the move on the next line, because afterwards the table
        // owns the object and this pointer is empty.
        object->m_stock = true;
        stock[index] = GdiTable::Add(std::move(object));
    }
    return stock[index];
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!GdiTable::Delete(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// An object whose deletion is pending can still be found in the table, yet it reports 0 just as an
// unknown handle does. The last error is not set in either case.
DWORD GetObjectType(HGDIOBJ object)
{
    CGdiObj* o = GdiTable::Find(object);
    return o == nullptr || o->m_deletePending ? 0 : o->Kind();
}

namespace {

// Holds the size rule shared by the GetObject cases. A null out asks for the full size; otherwise
// the smaller of wanted and size is copied and returned. With size 16, wanted 10 copies 10 bytes
// and wanted 40 copies 16.
int CopyOut(const void* data, int size, int wanted, LPVOID out)
{
    if (out == nullptr)
        return size;
    // Must come before the conversion to size_t below, where a negative count would turn into a
    // huge one.
    if (wanted <= 0)
        return 0;
    int n = wanted < size ? wanted : size;
    std::memcpy(out, data, size_t(n));
    return n;
}

// Describes a bitmap as a BITMAP, or as a DIBSECTION when it is a section and the buffer has room
// for the larger structure. A size query with a null out is answered with the size of BITMAP, for
// sections too.
int BitmapObject(CBitmapObject* b, int size, LPVOID out)
{
    BITMAP bm{};
    const CSurface& s = b->m_surface;
    bm.bmWidth = s.Width();
    bm.bmHeight = s.Height();
    bm.bmWidthBytes = b->m_isDib ? CSurface::RowBytes(s.Width(), s.Bpp(), 4) : s.Pitch();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(s.Bpp());
    // Only a section hands out a pointer to its pixels; for other bitmaps the field stays null.
    bm.bmBits = b->m_isDib ? s.Block() : nullptr;
    // A buffer too small for the whole structure gets nothing.
    if (out != nullptr && size < int(sizeof(BITMAP)))
        return 0;
    // A section with a buffer between the two structure sizes skips this branch and gets the plain
    // BITMAP.
    if (b->m_isDib && out != nullptr && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = b->m_header;
        ds.dsBmih.biHeight = s.Height();  // the section's rows are described, not their order
        std::memcpy(ds.dsBitfields, b->m_masks, sizeof(ds.dsBitfields));
        std::memcpy(out, &ds, sizeof(ds));
        return int(sizeof(ds));
    }
    // Here out is either null or large enough for the whole structure, so CopyOut never cuts a
    // BITMAP short.
    return CopyOut(&bm, int(sizeof(bm)), size, out);
}

}  // namespace

// Picks the structure by Kind(), and the static casts rely on that value matching the object's
// real class. Each case builds its result on the stack or points at the stored one and lets a
// helper apply the size rule. Kinds without a case fail like a bad handle.
int GetObject(HGDIOBJ object, int size, LPVOID out)
{
    CGdiObj* o = GdiTable::Find(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->Kind()) {
    case OBJ_BITMAP:
        return BitmapObject(static_cast<CBitmapObject*>(o), size, out);
    case OBJ_PEN: {
        auto* p = static_cast<CPenObject*>(o);
        // The pen width travels in the x member of the POINT; y has no meaning here and is set to
        // 0.
        LOGPEN lp{UINT(p->m_fullStyle), POINT{p->m_width, 0}, p->m_color};
        return CopyOut(&lp, int(sizeof(lp)), size, out);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<CBrushObject*>(o);
        LOGBRUSH lb{b->m_style, b->m_color, ULONG_PTR(b->m_hatch)};
        return CopyOut(&lb, int(sizeof(lb)), size, out);
    }
    case OBJ_FONT:
        return CopyOut(&static_cast<CFontObject*>(o)->m_logFont, int(sizeof(LOGFONT)), size, out);
    case OBJ_PAL: {
        // A palette answers with its entry count alone, as one WORD. The colours themselves are
        // read with GetPaletteEntries.
        WORD count = WORD(static_cast<CPaletteObject*>(o)->m_entries.size());
        return CopyOut(&count, int(sizeof(count)), size, out);
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

// ---- Simple state ---------------------------------------------------------------------------

#define TORVA_DC_SETTER(Name, Type, field, failValue)  \
    Type Set##Name(HDC dc, Type value)                 \
    {                                                  \
        CDeviceContext* d = DCOf(dc);                  \
        if (d == nullptr)                              \
            return failValue;                          \
        Type old = d->m_state.field;                   \
        d->m_state.field = value;                      \
        return old;                                    \
    }                                                  \
    Type Get##Name(HDC dc)                             \
    {                                                  \
        CDeviceContext* d = DCOf(dc);                  \
        return d == nullptr ? failValue : d->m_state.field; \
    }

// Each use expands to a Set and Get pair on one field of the DC state. The setter returns the
// value it replaced so that a caller can put it back later, and both return CLR_INVALID when the
// DC is unknown.
TORVA_DC_SETTER(TextColor, COLORREF, textColor, CLR_INVALID)
TORVA_DC_SETTER(BkColor, COLORREF, bkColor, CLR_INVALID)
#undef TORVA_DC_SETTER

#define TORVA_DC_MODE(Name, field, lo, hi)                     \
    int Set##Name(HDC dc, int mode)                            \
    {                                                          \
        CDeviceContext* d = DCOf(dc);                          \
        if (d == nullptr || mode < (lo) || mode > (hi))        \
            return 0;                                          \
        int old = d->m_state.field;                            \
        d->m_state.field = mode;                               \
        return old;                                            \
    }                                                          \
    int Get##Name(HDC dc)                                      \
    {                                                          \
        CDeviceContext* d = DCOf(dc);                          \
        return d == nullptr ? 0 : d->m_state.field;            \
    }

TORVA_DC_MODE(BkMode, bkMode, TRANSPARENT, OPAQUE)
TORVA_DC_MODE(ROP2, rop2, R2_BLACK, R2_WHITE)
TORVA_DC_MODE(StretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)
TORVA_DC_MODE(PolyFillMode, polyFillMode, ALTERNATE, WINDING)
#undef TORVA_DC_MODE

int SetMapMode(HDC dc, int mode)
{
    // Only the pixel mapping exists; other modes are refused and MM_TEXT stays.
    if (DCOf(dc) == nullptr || mode != MM_TEXT)
        return 0;
    // Nothing is stored, as the previous mode can only have been MM_TEXT as well.
    return MM_TEXT;
}

int GetMapMode(HDC dc) { return DCOf(dc) == nullptr ? 0 : MM_TEXT; }

namespace {

// Common body of the origin and position setters; the member pointer chooses which point of the DC
// state changes. With offset set, x and y are added to the point instead of replacing it.
BOOL SetPoint(HDC dc, POINT CDCState::*field, int x, int y, bool offset, LPPOINT old)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return FALSE;
    POINT& p = d->m_state.*field;
    // Copied out before the point changes. Offsetting (10, 20) by (5, -3) hands back (10, 20) and
    // leaves (15, 17) in the DC.
    if (old != nullptr)
        *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

// Unlike the optional old value in SetPoint, a null out is an error here, because the point is all
// this call delivers.
BOOL GetPoint(HDC dc, POINT CDCState::*field, LPPOINT out)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || out == nullptr)
        return FALSE;
    *out = d->m_state.*field;
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &CDCState::windowOrg, x, y, false, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT out) { return GetPoint(dc, &CDCState::windowOrg, out); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) { return SetPoint(dc, &CDCState::windowOrg, dx, dy, true, old); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &CDCState::viewportOrg, x, y, false, old); }
BOOL GetViewportOrgEx(HDC dc, LPPOINT out) { return GetPoint(dc, &CDCState::viewportOrg, out); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) { return SetPoint(dc, &CDCState::viewportOrg, dx, dy, true, old); }
// Later brush fills start their hatch or pattern tile at this point, since Paint::BrushRow adds it
// to the DC's own origin. Pixels already drawn keep their alignment.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &CDCState::brushOrg, x, y, false, old); }
BOOL GetBrushOrgEx(HDC dc, LPPOINT out) { return GetPoint(dc, &CDCState::brushOrg, out); }
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &CDCState::position, x, y, false, old); }
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out) { return GetPoint(dc, &CDCState::position, out); }

// Pixel mapping has no scale, so the conversion is a shift by viewportOrg minus windowOrg. With
// windowOrg (10, 0) and viewportOrg (100, 50), the point (15, 5) becomes (105, 55). The DC's
// m_origin is not added.
BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    CDeviceContext* d = DCOf(dc);
    // A null array is accepted when count is zero or negative, as the loop then touches nothing
    // and the call succeeds.
    if (d == nullptr || (points == nullptr && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += d->m_state.viewportOrg.x - d->m_state.windowOrg.x;
        points[i].y += d->m_state.viewportOrg.y - d->m_state.windowOrg.y;
    }
    return TRUE;
}

// Exact inverse of LPtoDP: with the same origins, (105, 55) goes back to (15, 5). A change to one
// of the two must be mirrored in the other.
BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || (points == nullptr && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x -= d->m_state.viewportOrg.x - d->m_state.windowOrg.x;
        points[i].y -= d->m_state.viewportOrg.y - d->m_state.windowOrg.y;
    }
    return TRUE;
}

// Changes the DC, not the stock brush, which every DC shares. Paint::BrushColor looks the value up
// while drawing with DC_BRUSH, so a new colour applies without selecting the brush again.
COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return CLR_INVALID;
    COLORREF old = d->m_state.dcBrushColor;
    d->m_state.dcBrushColor = color;
    return old;
}

// Counterpart for DC_PEN, read by Paint::PenColor; other pens keep their own colour.
COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return CLR_INVALID;
    COLORREF old = d->m_state.dcPenColor;
    d->m_state.dcPenColor = color;
    return old;
}

BOOL GdiFlush() { return TRUE; }
