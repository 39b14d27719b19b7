// Region objects and the DC's clip region.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/Shapes.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"

#include "host/base/lasterror.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies the region into a new CRegionObject and hands ownership to GdiTable, so the handle is
// independent of the caller's region. The Create functions below end here, and ClipWithRect shows
// the matching release with DeleteObject.
HRGN NewRegion(const CRegion& region)
{
    auto object = std::make_unique<CRegionObject>();
    object->m_region = region;
    return static_cast<HRGN>(GdiTable::Add(std::move(object)));
}

int Complexity(const CRegion& r) { return r.Complexity(); }

}  // namespace

// Gives the caller a copy, so later changes to the handle's region do not reach it. On failure
// *out is left as it was.
bool GdiGetRegion(HRGN region, CRegion* out)
{
    CRegionObject* r = RegionOf(region);
    if (r == nullptr || out == nullptr)
        return false;
    *out = r->m_region;
    return true;
}

// Replaces the contents behind an existing handle; the handle value itself stays valid for whoever
// holds it.
BOOL GdiSetRegion(HRGN region, const CRegion& value)
{
    CRegionObject* r = RegionOf(region);
    if (r == nullptr)
        return FALSE;
    r->m_region = value;
    return TRUE;
}

HRGN GdiCreateRegion(const CRegion& value)
{
    return NewRegion(value);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return NewRegion(CRegion(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (rect == nullptr)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// A rectangle with a side over 65536 comes back from Shapes as an empty region, so the caller gets
// a handle to an empty region, not a null handle.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    CRegion region;
    Shapes::RoundRectRegion(RECT{left, top, right, bottom}, width, height, region);
    return NewRegion(region);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    CRegion region;
    Shapes::EllipseRegion(RECT{left, top, right, bottom}, region);
    return NewRegion(region);
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    if (rect == nullptr)
        return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (points == nullptr || counts == nullptr || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::vector<POINT>> rings;
    // points is one flat array holding the polygons end to end, and offset is where the next one
    // starts. With counts {4, 3} the first ring takes points 0 to 3 and the second points 4 to 6.
    size_t offset = 0;
    for (int i = 0; i < polygons; ++i) {
        // A negative count would put the end of the range before its start. One bad count fails
        // the whole call, and no handle has been made by then.
        if (counts[i] < 0 || counts[i] > 1000000) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        rings.emplace_back(points + offset, points + offset + counts[i]);
        offset += size_t(counts[i]);
    }
    CRegion region;
    Shapes::PolygonRegion(rings, fillMode, region);
    return NewRegion(region);
}

// The single count is passed by address as an array of one, so the checks on points, count and
// fill mode are those of CreatePolyPolygonRgn.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A header too short to be one fails quietly, with the last error left as it was.
    if (size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER))
        return nullptr;
    if (data->rdh.iType != RDH_RECTANGLES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The header's count is outside data: it must fit in the size given before any rectangle is read.
    DWORD count = data->rdh.nCount;
    // The subtraction is unsigned and wraps when dwSize is larger than size; the second test
    // refuses that case. Dividing the room left, instead of multiplying count, keeps a huge count
    // from overflowing: 40 bytes after the header allow 2 rectangles.
    if (count > (size - data->rdh.dwSize) / sizeof(RECT) || data->rdh.dwSize > size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<RECT> rects(count);
    if (count > 0)
        std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, count * sizeof(RECT));
    if (xform != nullptr) {
        // Only translation and scaling are kept (a rectangle stays a rectangle); coordinates round
        // to the nearest pixel, and a mirroring scale keeps the rectangle the right way round.
        auto round = [](double v) { return LONG(std::floor(v + 0.5)); };
        // With eM11 = -1 and eDx = 0, left 10 and right 20 become -10 and -20, and the swap
        // restores left < right as -20 and -10. The terms eM12 and eM21 are not read.
        for (RECT& r : rects) {
            r.left = round(r.left * xform->eM11 + xform->eDx);
            r.right = round(r.right * xform->eM11 + xform->eDx);
            r.top = round(r.top * xform->eM22 + xform->eDy);
            r.bottom = round(r.bottom * xform->eM22 + xform->eDy);
            if (r.left > r.right)
                std::swap(r.left, r.right);
            if (r.top > r.bottom)
                std::swap(r.top, r.bottom);
        }
    }
    CRegion region;
    // The caller's rectangles may overlap or come in any order, so they go through the union and
    // are not stored as given.
    region.SetFromRects(rects.data(), rects.size());
    return NewRegion(region);
}

// Supports the usual two calls: a null out returns the bytes needed, then a buffer of at least
// that size is filled. Three rectangles need 32 + 3 * 16 = 80 bytes; an empty region still needs
// the 32 of the header.
DWORD GetRegionData(HRGN rgn, DWORD size, LPRGNDATA out)
{
    CRegionObject* r = RegionOf(rgn);
    if (r == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::vector<RECT>& rects = r->m_region.Rects();
    DWORD needed = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (out == nullptr)
        return needed;
    // Nothing is written to a buffer that is too small, not even the header.
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out->rdh.dwSize = sizeof(RGNDATAHEADER);
    out->rdh.iType = RDH_RECTANGLES;
    out->rdh.nCount = DWORD(rects.size());
    out->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    out->rdh.rcBound = r->m_region.Bounds();
    if (!rects.empty())
        std::memcpy(reinterpret_cast<BYTE*>(out) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    return needed;
}

// Combine builds its result as a separate region before the assignment, so dest may be the same
// handle as a or b. dest must already be a region; its old contents are replaced.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    CRegionObject* d = RegionOf(dest);
    CRegionObject* ra = RegionOf(a);
    // RGN_COPY does not use b, so b may be null or invalid there; reusing ra lets the one check
    // below serve every mode.
    CRegionObject* rb = mode == RGN_COPY ? ra : RegionOf(b);
    if (d == nullptr || ra == nullptr || rb == nullptr || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    if (mode == RGN_COPY)
        d->m_region = ra->m_region;
    else
        d->m_region = CRegion::Combine(ra->m_region, rb->m_region, mode);
    return Complexity(d->m_region);
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    CRegionObject* r = RegionOf(rgn);
    if (r == nullptr)
        return ERROR;
    r->m_region.Offset(dx, dy);
    return Complexity(r->m_region);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    CRegionObject* r = RegionOf(rgn);
    if (r == nullptr)
        return FALSE;
    r->m_region.SetRect(RECT{left, top, right, bottom});
    return TRUE;
}

// For a valid region the return value tells an empty one from a simple or complex one; ERROR
// leaves *out untouched.
int GetRgnBox(HRGN rgn, LPRECT out)
{
    CRegionObject* r = RegionOf(rgn);
    if (r == nullptr || out == nullptr)
        return ERROR;
    *out = r->m_region.Bounds();
    return Complexity(r->m_region);
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    CRegionObject* r = RegionOf(rgn);
    return r != nullptr && r->m_region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect)
{
    CRegionObject* r = RegionOf(rgn);
    if (r == nullptr || rect == nullptr)
        return FALSE;
    // The corners may come in either order: {20, 5, 10, 15} is tested as {10, 5, 20, 15}.
    RECT n{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
           std::max(rect->top, rect->bottom)};
    return r->m_region.Intersects(n) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    CRegionObject* ra = RegionOf(a);
    CRegionObject* rb = RegionOf(b);
    // Two invalid handles are not equal, even when they have the same value.
    return ra != nullptr && rb != nullptr && ra->m_region == rb->m_region ? TRUE : FALSE;
}

// ---- DC clipping ----------------------------------------------------------------------------

namespace {

// The device surface of a DC (a window DC's visible part), relative to the DC origin.
CRegion DeviceArea(CDeviceContext& d)
{
    // The result is in the coordinates s.clip uses, with the DC origin at 0,0. A 640 x 480 surface
    // with the origin at (100, 50) gives (-100, -50, 540, 430). A visible region of several
    // rectangles counts as its bounding box.
    CSurface* target = d.Target();
    CRegion area(RECT{0, 0, target->Width(), target->Height()});
    if (d.m_hasVisible)
        area = CRegion(d.m_visible.Bounds());
    area.Offset(-d.m_origin.x, -d.m_origin.y);
    return area;
}

}  // namespace

// Changes the clip stored in the DC state, which is kept relative to the DC origin, and returns
// the complexity of the resulting effective clip. The region is copied, so the caller keeps rgn
// and may delete it straight away.
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    CRegionObject* r = RegionOf(rgn);
    CDCState& s = d->m_state;
    if (r == nullptr) {
        // r is also null for a handle that is not a region. That is an error and must not be taken
        // for the null handle that removes the clip, so the old clip stays.
        if (rgn != nullptr || mode != RGN_COPY)
            return ERROR;
        s.hasClip = false;  // a null region with RGN_COPY removes the clip
    } else if (mode == RGN_COPY || !s.hasClip) {
        // Without a clip the DC's area is its whole device surface: the other modes start from it.
        s.clip = (mode == RGN_COPY || mode == RGN_AND) ? r->m_region
                                                       : CRegion::Combine(DeviceArea(*d), r->m_region, mode);
        s.hasClip = true;
    } else {
        s.clip = CRegion::Combine(s.clip, r->m_region, mode);
    }
    // The stored clip has just changed, so this must come before Clip() is asked for the effective
    // one.
    d->InvalidateClip();
    CRegion visible = d->Clip();
    visible.Offset(-d->m_origin.x, -d->m_origin.y);
    return visible.Complexity();
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

namespace {

// Turns a logical rectangle into a temporary region for ExtSelectClipRgn. SurfaceRect gives
// surface coordinates, while the stored clip is relative to the DC origin, so the origin is taken
// off first; otherwise a DC with an origin other than 0,0 would clip in the wrong place.
int ClipWithRect(HDC dc, int left, int top, int right, int bottom, int mode)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return ERROR;
    RECT logical{left, top, right, bottom};
    RECT device = d->SurfaceRect(logical);
    RectOffset(device, -d->m_origin.x, -d->m_origin.y);
    HRGN rgn = CreateRectRgnIndirect(&device);
    int result = ExtSelectClipRgn(dc, rgn, mode);
    // The clip holds its own copy by now, so the temporary region can go.
    DeleteObject(rgn);
    return result;
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, RGN_DIFF);
}

// Without a stored clip nothing moves, and the return value still describes the effective clip.
int OffsetClipRgn(HDC dc, int dx, int dy)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return ERROR;
    if (d->m_state.hasClip)
        d->m_state.clip.Offset(dx, dy);
    d->InvalidateClip();
    return d->Clip().Complexity();
}

int GetClipBox(HDC dc, LPRECT out)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || out == nullptr)
        return ERROR;
    // Clip() is in surface coordinates. SurfaceX(0) and SurfaceY(0) say where logical 0,0 lands
    // there, so subtracting them leads back to logical coordinates.
    const CRegion& clip = d->Clip();
    RECT b = clip.Bounds();
    // Back to logical coordinates.
    LONG dx = d->SurfaceX(0), dy = d->SurfaceY(0);
    *out = clip.IsEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
    return clip.Complexity();
}

// Returns 1 with the clip copied into out, 0 when the DC has none, and -1 on a bad DC or region.
// The copy is the clip that was selected, relative to the DC origin, not the effective area from
// Clip().
int GetClipRgn(HDC dc, HRGN out)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return -1;
    // A DC without a clip region answers 0 before the region handle is looked at.
    if (!d->m_state.hasClip)
        return 0;
    CRegionObject* r = RegionOf(out);
    if (r == nullptr)
        return -1;
    r->m_region = d->m_state.clip;
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || rect == nullptr)
        return FALSE;
    // The rectangle is moved into surface coordinates first, because that is the space Clip()
    // works in; PtVisible does the same for its point.
    return d->Clip().Intersects(d->SurfaceRect(*rect)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return FALSE;
    return d->Clip().Contains(d->SurfaceX(x), d->SurfaceY(y)) ? TRUE : FALSE;
}
