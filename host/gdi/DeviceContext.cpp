/*
 * Implements device contexts: the shared screen surface, the selected objects, the save stack, the
 * clip and the handle-based calls over them. Public calls turn a handle into a CDeviceContext
 * through DCOf and then work on its m_state. Each state, current or saved, owns one hold on each
 * of its five object handles, and Hold, Drop, Select, Save and Restore keep that balance. Drawing
 * goes to Target(), limited by Clip(), which is cached, so whatever changes the target, origin,
 * visible region or clip must invalidate it.
 */
#include "host/gdi/DeviceContext.h"

#include "host/base/lasterror.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"

#include <cstring>
#include <mutex>

namespace {

// The surface is created on demand from depth, width and height. Changing any of these through the
// setters moves the current surface to retired, and the next request builds a new one. Retired
// surfaces are not freed here, because DCs hold plain pointers to them.
struct CScreen {
    std::mutex lock;  // guards surface and depth
    std::unique_ptr<CSurface> surface;
    std::vector<std::unique_ptr<CSurface>> retired;  // old screens stay valid for DCs that still use them
    int depth = 32;
    int width = 1024;
    int height = 768;
};

// Allocated once and never deleted, so the mutex and surfaces remain usable even while other
// static objects are being destroyed at exit.
CScreen& Screen()
{
    static CScreen* screen = new CScreen;
    return *screen;
}

}  // namespace

CSurface* GdiScreenSurface()
{
    CScreen& s = Screen();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.surface) {
        s.surface = std::make_unique<CSurface>();
        s.surface->Allocate(s.width, s.height, s.depth, false, 4, false);
    }
    return s.surface.get();
}

// Accepts 16 or 32 only. The surface is retired even if the depth is unchanged, and DCs created
// earlier go on drawing to the retired one.
bool GdiSetScreenDepth(int bpp)
{
    if (bpp != 16 && bpp != 32)
        return false;
    CScreen& s = Screen();
    std::lock_guard<std::mutex> guard(s.lock);
    s.depth = bpp;
    if (s.surface)
        s.retired.push_back(std::move(s.surface));
    return true;
}

int GdiGetScreenDepth()
{
    CScreen& s = Screen();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.depth;
}

bool GdiSetScreenSize(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    CScreen& s = Screen();
    std::lock_guard<std::mutex> guard(s.lock);
    s.width = width;
    s.height = height;
    if (s.surface)
        s.retired.push_back(std::move(s.surface));
    return true;
}

size_t GdiObjectCount() { return GdiTable::Count(); }

// Checks the kind before the cast, so a pen or bitmap handle yields null instead of being treated
// as a DC.
CDeviceContext* DCOf(HDC dc)
{
    CGdiObj* object = GdiTable::Find(dc);
    if (object == nullptr || (object->Kind() != OBJ_DC && object->Kind() != OBJ_MEMDC))
        return nullptr;
    return static_cast<CDeviceContext*>(object);
}

void GdiHold(HGDIOBJ object)
{
    GdiTable::Hold(object);
}

void GdiRelease(HGDIOBJ object)
{
    GdiTable::Release(object);
}

// The 1 by 1 monochrome bitmap that new memory DCs start with. It is built once, on first use, and
// shared; the stock mark matters because many DCs have it selected at the same time.
HBITMAP GdiDefaultBitmap()
{
    static HBITMAP bitmap = [] {
        auto object = std::make_unique<CBitmapObject>();
        object->m_surface.Allocate(1, 1, 1, false, 2, false);
        object->m_stock = true;
        return static_cast<HBITMAP>(GdiTable::Add(std::move(object)));
    }();
    return bitmap;
}

// Saved states that were never restored still own their holds, so they are released along with the
// current one.
CDeviceContext::~CDeviceContext()
{
    Drop(m_state);
    for (const CDCState& s : m_saved)
        Drop(s);
}

void CDeviceContext::Hold(const CDCState& s)
{
    GdiHold(s.pen);
    GdiHold(s.brush);
    GdiHold(s.font);
    GdiHold(s.bitmap);
    GdiHold(s.palette);
}

void CDeviceContext::Drop(const CDCState& s)
{
    GdiRelease(s.pen);
    GdiRelease(s.brush);
    GdiRelease(s.font);
    GdiRelease(s.bitmap);
    GdiRelease(s.palette);
}

CBitmapObject* CDeviceContext::SelectedBitmap() const
{
    return IsMemory() ? BitmapOf(m_state.bitmap) : nullptr;
}

// A fixed target wins over any bitmap. Otherwise the selected bitmap is drawn on, with the default
// bitmap as fallback, so callers need not test for null. The pointer refers to a surface owned
// elsewhere.
CSurface* CDeviceContext::Target() const
{
    if (m_fixedTarget != nullptr)
        return m_fixedTarget;
    CBitmapObject* bitmap = SelectedBitmap();
    if (bitmap == nullptr)
        bitmap = BitmapOf(GdiDefaultBitmap());
    return &bitmap->m_surface;
}

// Mapping can reverse an axis, so the edges are reordered: a left of 90 and a right of 70 come out
// as 70 and 90.
RECT CDeviceContext::SurfaceRect(const RECT& r) const
{
    RECT out{SurfaceX(r.left), SurfaceY(r.top), SurfaceX(r.right), SurfaceY(r.bottom)};
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    return out;
}

// Starts from the full target and intersects it with the visible region and the application's
// clip, so the result never reaches outside the surface. The reference is to the cache, which a
// later call may rebuild.
const CRegion& CDeviceContext::Clip()
{
    if (m_clipValid)
        return m_clipCache;
    CSurface* target = Target();
    m_clipCache.SetRect(RECT{0, 0, target->Width(), target->Height()});
    if (m_hasVisible)
        m_clipCache = CRegion::Combine(m_clipCache, m_visible, RGN_AND);
    if (m_state.hasClip) {
        // The stored clip is relative to the DC origin, whereas the visible region is already in
        // target pixels. With origin (100, 50), a clip of (0, 0, 20, 20) becomes (100, 50, 120,
        // 70). A copy is shifted so that m_state.clip stays unshifted.
        CRegion clip = m_state.clip;
        clip.Offset(m_origin.x, m_origin.y);
        m_clipCache = CRegion::Combine(m_clipCache, clip, RGN_AND);
    }
    m_clipValid = true;
    return m_clipCache;
}

// The region is copied, so the caller may discard its own. Null means no limit beyond the target's
// bounds.
void CDeviceContext::SetVisible(POINT origin, const CRegion* visible)
{
    m_origin = origin;
    m_hasVisible = visible != nullptr;
    if (visible != nullptr)
        m_visible = *visible;
    InvalidateClip();
}

// Finds the state slot that matches the object's kind and swaps the handle in it. Returns the
// previous handle, or null with the selection unchanged if the object is unknown, awaiting
// deletion, of an unsuitable kind or refused by the table.
HGDIOBJ CDeviceContext::Select(HGDIOBJ object)
{
    CGdiObj* o = GdiTable::Find(object);
    if (o == nullptr || o->m_deletePending)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    GdiTable::HoldFor purpose = GdiTable::HoldFor::Selecting;
    switch (o->Kind()) {
    case OBJ_PEN:
        slot = reinterpret_cast<HGDIOBJ*>(&m_state.pen);
        break;
    case OBJ_BRUSH:
        slot = reinterpret_cast<HGDIOBJ*>(&m_state.brush);
        break;
    case OBJ_FONT:
        slot = reinterpret_cast<HGDIOBJ*>(&m_state.font);
        break;
    case OBJ_PAL:
        slot = reinterpret_cast<HGDIOBJ*>(&m_state.palette);
        break;
    case OBJ_BITMAP:
        if (!IsMemory())
            return nullptr;
        if (!Selectable(static_cast<CBitmapObject*>(o)))
            return nullptr;
        slot = reinterpret_cast<HGDIOBJ*>(&m_state.bitmap);
        // A bitmap draws through one DC at a time; the stock bitmap may be in many.
        purpose = GdiTable::HoldFor::SelectingAlone;
        InvalidateClip();
        break;
    default:
        return nullptr;
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again must not take a second hold, since the slot will release
    // only one.
    if (previous == object)
        return previous;
    // The new hold comes first, so a refusal, such as a bitmap already in use by another DC,
    // leaves the old object selected and still held.
    if (!GdiTable::Hold(object, purpose))
        return nullptr;
    *slot = object;
    GdiRelease(previous);
    return previous;
}

// A memory DC is compatible with the screen: it takes DIB sections, monochrome bitmaps and device
// bitmaps of the screen's depth, not device bitmaps of another depth.
bool CDeviceContext::Selectable(const CBitmapObject* bitmap)
{
    int bpp = bitmap->m_surface.Bpp();
    return bitmap->m_isDib || bpp == 1 || bpp == GdiGetScreenDepth();
}

// The saved copy gets holds of its own, because the current state keeps its existing ones. The
// result is the 1-based level that Restore accepts.
int CDeviceContext::Save()
{
    Hold(m_state);
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDeviceContext::Restore(int index)
{
    int count = int(m_saved.size());
    // Negative values count back from the newest level: with three saved, -1 becomes 3 and -3
    // becomes 1. Zero is rejected by the range check below.
    if (index < 0)
        index = count + 1 + index;
    if (index < 1 || index > count)
        return false;
    // A bitmap in a saved state may meanwhile be selected into another DC; then it stays out.
    Drop(m_state);
    // The holds of the saved state pass to m_state with the copy, so no Hold is needed and this
    // entry must not be dropped. With three levels and index 2, entry 1 is taken over, entry 2 is
    // dropped and one level remains.
    m_state = m_saved[size_t(index) - 1];
    for (int i = count - 1; i >= index; --i)
        Drop(m_saved[size_t(i)]);
    m_saved.resize(size_t(index) - 1);
    InvalidateClip();
    return true;
}

namespace {

// The raw pointer is taken before ownership moves to the table. The default bitmap is selected
// only for memory DCs, as Select refuses bitmaps for others.
HDC NewDC(bool memory, CSurface* fixedTarget)
{
    auto dc = std::make_unique<CDeviceContext>(memory);
    dc->m_fixedTarget = fixedTarget;
    CDeviceContext* raw = dc.get();
    HDC handle = static_cast<HDC>(GdiTable::Add(std::move(dc)));
    raw->Select(GetStockObject(BLACK_PEN));
    raw->Select(GetStockObject(WHITE_BRUSH));
    raw->Select(GetStockObject(SYSTEM_FONT));
    raw->Select(GetStockObject(DEFAULT_PALETTE));
    if (memory)
        raw->Select(GdiDefaultBitmap());
    return handle;
}

}  // namespace

// The given DC is only checked for validity; nothing is copied from it. Null is accepted.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc != nullptr && DCOf(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewDC(true, nullptr);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*)
{
    LPCSTR name = driver != nullptr ? driver : device;
    if (name == nullptr || strcasecmp(name, "DISPLAY") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The DC is bound to the screen surface current at this moment and does not follow later depth
    // or size changes.
    return NewDC(false, GdiScreenSurface());
}

// The DC stores the surface pointer without owning it, so the surface must outlive the DC or be
// replaced through GdiSetDCSurface.
HDC GdiCreateSurfaceDC(CSurface* surface, POINT origin, const CRegion* visible)
{
    if (surface == nullptr || surface->Empty())
        return nullptr;
    HDC handle = NewDC(false, surface);
    DCOf(handle)->SetVisible(origin, visible);
    return handle;
}

BOOL GdiSetDCVisible(HDC dc, POINT origin, const CRegion* visible)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || d->IsMemory())
        return FALSE;
    d->SetVisible(origin, visible);
    return TRUE;
}

BOOL GdiSetDCSurface(HDC dc, CSurface* surface, POINT origin, const CRegion* visible)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || d->IsMemory() || surface == nullptr || surface->Empty())
        return FALSE;
    // The target is changed before SetVisible, which also discards the clip computed from the old
    // surface's size. Selected objects and saved states are kept.
    d->m_fixedTarget = surface;
    d->SetVisible(origin, visible);
    return TRUE;
}

CSurface* GdiDCSurface(HDC dc)
{
    CDeviceContext* d = DCOf(dc);
    return d == nullptr ? nullptr : d->Target();
}

CSurface* GdiBitmapSurface(HBITMAP bitmap)
{
    CBitmapObject* b = BitmapOf(bitmap);
    return b == nullptr ? nullptr : &b->m_surface;
}

BOOL DeleteDC(HDC dc)
{
    if (DCOf(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return GdiTable::Remove(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc)
{
    CDeviceContext* d = DCOf(dc);
    return d == nullptr ? 0 : d->Save();
}

BOOL RestoreDC(HDC dc, int saved)
{
    CDeviceContext* d = DCOf(dc);
    return d != nullptr && d->Restore(saved) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Regions have no slot in Select, so they become the clip instead. The return value is then
    // the region type code from SelectClipRgn cast to a handle, not a previous object.
    if (CRegionObject* region = RegionOf(static_cast<HRGN>(object))) {
        (void)region;
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    }
    return d->Select(object);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return nullptr;
    switch (kind) {
    case OBJ_PEN:
        return d->m_state.pen;
    case OBJ_BRUSH:
        return d->m_state.brush;
    case OBJ_FONT:
        return d->m_state.font;
    case OBJ_PAL:
        return d->m_state.palette;
    case OBJ_BITMAP:
        return d->IsMemory() ? static_cast<HGDIOBJ>(d->m_state.bitmap) : nullptr;
    default:
        return nullptr;
    }
}

// The answers describe the current screen, whichever DC is passed, so a memory DC with a
// monochrome bitmap still reports the screen's depth.
int GetDeviceCaps(HDC dc, int index)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr)
        return 0;
    CSurface* screen = GdiScreenSurface();
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case BITSPIXEL:
        return GdiGetScreenDepth();
    case PLANES:
        return 1;
    case HORZRES:
    case DESKTOPHORZRES:
        return screen->Width();
    case VERTRES:
    case DESKTOPVERTRES:
        return screen->Height();
    case HORZSIZE:
        // Millimetres at 96 dots per inch, 25.4 / 96 in whole numbers: 1024 pixels give 270, with
        // the fraction cut off.
        return screen->Width() * 254 / 960;
    case VERTSIZE:
        return screen->Height() * 254 / 960;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case VREFRESH:
        return 60;
    default:
        return 0;
    }
}
