// The surfaces windows draw into and the DCs handed out for them. A top-level window owns a
// surface of its window's size; its children draw into the same surface. A DC may draw where its
// window shows: inside its parents' client areas and shapes, less the children and siblings its
// clipping styles or flags leave out, and, for paint DCs, inside the update area.

#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"
#include "host/user/screen.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;

// Pixels beyond this on either side of a window are not kept.
constexpr int kMaxSurfaceSide = 4096;

// Creates, updates and releases the DCs of windows and of the screen. MakeWindowDC adds a
// CDCRecord to the window's record, or reuses the window's own one, and ApplyDC then works out
// surface, origin and drawing area from the record's flags and limit. That result is a snapshot,
// so RefreshTreeDCs has to run after a change that moves, hides or reorders windows of a tree or
// replaces its surface. ReleaseDC finds the DC by its handle and reports the area it could draw on
// as damaged. The DC lists and surfaces are shared state under the user lock; helpers that take a
// record expect the caller to hold it.
CWindowManager& WM()
{
    return CWindowManager::Instance();
}

std::vector<HDC> g_screenDCs;  // DCs of the whole screen handed out; guarded by the user lock

RECT WindowBox(const CWindowRecord& rec)
{
    return RECT{0, 0, rec.rect.right - rec.rect.left, rec.rect.bottom - rec.rect.top};
}

// rect and client share one coordinate system, so subtracting the window's corner gives window
// coordinates: rect (100,50)-(300,200) with client (104,70)-(296,196) gives (4,20)-(196,146).
RECT ClientBox(const CWindowRecord& rec)
{
    RECT r = rec.client;
    OffsetRect(&r, -rec.rect.left, -rec.rect.top);
    return r;
}

// box (window coordinates) of the window on its tree's surface, cut by the window's shape.
CRegion OnSurface(CWindowRecord& rec, const RECT& box)
{
    POINT o = SurfaceOrigin(rec);
    RECT r = box;
    OffsetRect(&r, o.x, o.y);
    CRegion region(r);
    if (rec.shape) {
        CRegion shape = *rec.shape;
        shape.Offset(o.x, o.y);
        region = CRegion::Combine(region, shape, RGN_AND);
    }
    return region;
}

// Tells of the window's own state; Drawable walks up the parents for the rest.
bool Shows(const CWindowRecord& rec)
{
    return (rec.style & WS_VISIBLE) && rec.redraw;
}

// A window that does not show covers nothing, so it takes nothing out of the region.
void Exclude(CRegion& region, CWindowRecord& other)
{
    if (Shows(other))
        region = CRegion::Combine(region, OnSurface(other, WindowBox(other)), RGN_DIFF);
}

DWORD StyleFlags(const CWindowRecord& rec)
{
    return ((rec.style & WS_CLIPCHILDREN) ? DCX_CLIPCHILDREN : 0) | ((rec.style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0);
}

// Where a DC of the window may draw, in surface pixels.
CRegion Drawable(CWindowRecord& rec, DWORD flags)
{
    for (CWindowRecord* r = &rec; r && r->hwnd != WM().DesktopHandle(); r = WM().Find(r->parent)) {
        if (!Shows(*r))
            return CRegion();  // a hidden or frozen window draws nothing
    }
    CRegion region = OnSurface(rec, (flags & DCX_WINDOW) ? WindowBox(rec) : ClientBox(rec));
    if (flags & DCX_CLIPCHILDREN) {
        // FindAlive passes over children already being destroyed.
        for (HWND child : rec.children) {
            if (CWindowRecord* c = WM().FindAlive(child))
                Exclude(region, *c);
        }
    }
    bool clipSiblings = (flags & DCX_CLIPSIBLINGS) != 0;
    // Climbs to the top-level window, cutting at each level by the siblings above and by the
    // parent's client area and shape. A top-level window skips the loop: its siblings draw into
    // surfaces of their own.
    for (CWindowRecord* cur = &rec; !WM().IsTopLevel(*cur);) {
        CWindowRecord* parent = WM().Find(cur->parent);
        if (!parent)
            return CRegion();
        // Siblings earlier in the list are above.
        for (HWND sibling : parent->children) {
            if (sibling == cur->hwnd || !clipSiblings)
                break;
            if (CWindowRecord* s = WM().FindAlive(sibling))
                Exclude(region, *s);
        }
        region = CRegion::Combine(region, OnSurface(*parent, ClientBox(*parent)), RGN_AND);
        cur = parent;
        // The DC's flags count for the window itself; from here on the parent's own style decides.
        clipSiblings = (cur->style & WS_CLIPSIBLINGS) != 0;
    }
    return region;
}

// Points the DC at the window's surface, with its origin and drawing area as they are now.
void ApplyDC(CWindowRecord& rec, CDCRecord& entry)
{
    CWindowRecord* top = WM().Find(WM().Root(rec.hwnd));
    if (!top)
        return;
    CSurface* surface = TreeSurface(*top);
    if (!surface)
        return;
    CRegion visible = Drawable(rec, entry.flags);
    POINT origin = SurfaceOrigin(rec);
    // A client DC has its origin at the client corner: with rect at (100,50) and client at
    // (104,70), it moves by (4,20).
    if (!(entry.flags & DCX_WINDOW)) {
        origin.x += rec.client.left - rec.rect.left;
        origin.y += rec.client.top - rec.rect.top;
    }
    // The limit is kept relative to the DC's origin, so it follows the window when a refresh finds
    // it elsewhere.
    if (entry.hasLimit) {
        CRegion limit = entry.limit;
        limit.Offset(origin.x, origin.y);
        visible = CRegion::Combine(visible, limit, entry.limitExcludes ? RGN_DIFF : RGN_AND);
    }
    // The surface can be smaller than the window: one 5000 pixels wide has a surface of 4096.
    visible.Intersect(RECT{0, 0, surface->Width(), surface->Height()});
    GdiSetDCSurface(entry.dc, surface, origin, &visible);
    RECT topScreen = WM().ScreenRect(*top);
    // Kept in screen coordinates, ready for DamageScreen when the DC is released.
    entry.drawable = visible.Bounds();
    OffsetRect(&entry.drawable, topScreen.left, topScreen.top);
}

CDCRecord* OwnDC(CWindowRecord& rec)
{
    for (CDCRecord& entry : rec.dcs) {
        if (entry.own)
            return &entry;
    }
    return nullptr;
}

// A DC for the window; null when the window is gone or cannot have one.
HDC MakeWindowDC(HWND hwnd, DWORD flags, const CRegion* limit, bool excludes, bool paint)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || hwnd == WM().DesktopHandle())
        return nullptr;
    USER_CHECK_OWNER(paint ? "BeginPaint" : "GetDCEx", hwnd, rec->threadId);
    flags |= StyleFlags(*rec);
    // A CS_OWNDC window keeps one client DC and gets the same handle back on later calls, with
    // flags and limit overwritten. A DC for the whole window is made anew each time.
    bool own = !(flags & DCX_WINDOW) && (rec->cls->style & CS_OWNDC);
    CDCRecord* entry = own ? OwnDC(*rec) : nullptr;
    if (!entry) {
        CWindowRecord* top = WM().Find(WM().Root(hwnd));
        CSurface* surface = top ? TreeSurface(*top) : nullptr;
        // Origin and clipping are placeholders until ApplyDC sets them below.
        HDC dc = surface ? GdiCreateSurfaceDC(surface, POINT{0, 0}, nullptr) : nullptr;
        if (!dc)
            return nullptr;
        rec->dcs.push_back(CDCRecord{});
        entry = &rec->dcs.back();
        entry->dc = dc;
        entry->own = own;
    }
    entry->flags = flags;
    entry->paint = paint;
    // No limit and an empty limit differ: an empty one to intersect with leaves nothing to draw
    // on.
    entry->hasLimit = limit != nullptr;
    entry->limitExcludes = excludes;
    entry->limit = limit ? *limit : CRegion();
    ApplyDC(*rec, *entry);
    return entry->dc;
}

HDC MakeScreenDC()
{
    ComposeScreen(nullptr);
    Lock lock(WM().Lock());
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Recorded so that ReleaseDC and WindowFromDC recognise the handle.
    if (dc)
        g_screenDCs.push_back(dc);
    return dc;
}

bool IsScreen(HWND hwnd)
{
    return !hwnd || hwnd == GetDesktopWindow();
}

} // namespace

// The area a DC with these flags would get, before any limit and before the cut to the surface's
// size.
CRegion DrawableArea(CWindowRecord& rec, DWORD flags)
{
    return Drawable(rec, flags | StyleFlags(rec));
}

// A top-level window gives (0,0). With the top at screen (100,50) and a child at (130,90), the
// child's origin is (30,40).
POINT SurfaceOrigin(CWindowRecord& rec)
{
    CWindowRecord* top = WM().Find(WM().Root(rec.hwnd));
    if (!top)
        return POINT{0, 0};
    RECT r = WM().ScreenRect(rec);
    RECT t = WM().ScreenRect(*top);
    return POINT{r.left - t.left, r.top - t.top};
}

// Makes the surface on first use. The result is still null when allocation fails, so callers test
// it.
CSurface* TreeSurface(CWindowRecord& top)
{
    if (!top.surface)
        RenewSurface(top, false);
    return top.surface.get();
}

void RenewSurface(CWindowRecord& top, bool keepOld)
{
    RECT r = WM().ScreenRect(top);
    // At least 1 pixel a side, so an empty window still gets a surface.
    int width = std::clamp(int(r.right - r.left), 1, kMaxSurfaceSide);
    int height = std::clamp(int(r.bottom - r.top), 1, kMaxSurfaceSide);
    auto fresh = std::make_unique<CSurface>();
    // On failure the old surface and the DCs on it stay as they were.
    if (!fresh->Allocate(width, height, GdiGetScreenDepth(), false, 4, false))
        return;
    // Done before the old pixels are copied, so those win wherever both have content.
    if ((top.style & WS_VISIBLE) && !(top.style & WS_MINIMIZE)) {
        RECT area{r.left, r.top, r.left + width, r.top + height};
        ComposeInto(*fresh, POINT{r.left, r.top}, CRegion(area), top.hwnd);
    }
    if (keepOld && top.surface) {
        const CSurface& old = *top.surface;
        // Copies the common part: from 300x200 to 250x220 that is 250 pixels of 200 rows.
        int w = std::min(width, old.Width());
        std::vector<DWORD> row(static_cast<size_t>(w));
        for (int y = 0; y < std::min(height, old.Height()); ++y) {
            old.ReadRow(0, y, w, row.data());
            // Surfaces of different formats store colours differently, so pixels go through a
            // plain colour value.
            if (!old.SameFormat(*fresh)) {
                for (DWORD& p : row)
                    p = fresh->NativeFromColor(old.ColorFromNative(p));
            }
            fresh->WriteRow(0, y, w, row.data());
        }
    }
    // Assigning frees the old surface while DCs still point at it, so the refresh must follow at
    // once. It must not come earlier either: ApplyDC calls TreeSurface, which would find no
    // surface on first use and start another renewal.
    top.surface = std::move(fresh);
    RefreshTreeDCs(top.hwnd);
}

// Starts from the root whichever window is given, because a change in one window can alter what
// its relatives may draw on.
void RefreshTreeDCs(HWND hwnd)
{
    HWND top = WM().Root(hwnd);
    for (HWND window : WM().Subtree(top)) {
        CWindowRecord* rec = WM().Find(window);
        if (!rec)
            continue;
        for (CDCRecord& entry : rec->dcs)
            ApplyDC(*rec, entry);
    }
}

// Deletes the window's own DC as well, unlike ReleaseDC. The damage is reported first, while the
// entry still holds its area.
void DropWindowDCs(CWindowRecord& rec)
{
    for (CDCRecord& entry : rec.dcs) {
        DamageScreen(entry.drawable);
        DeleteDC(entry.dc);
    }
    rec.dcs.clear();
}

// The update region becomes the limit, in client coordinates; clipping comes from the window's
// styles alone.
HDC MakePaintDC(HWND hwnd, const CRegion& update)
{
    return MakeWindowDC(hwnd, 0, &update, false, true);
}

HDC GetDC(HWND hwnd)
{
    if (IsScreen(hwnd))
        return MakeScreenDC();
    return MakeWindowDC(hwnd, 0, nullptr, false, false);
}

HDC GetWindowDC(HWND hwnd)
{
    if (IsScreen(hwnd))
        return MakeScreenDC();
    return MakeWindowDC(hwnd, DCX_WINDOW, nullptr, false, false);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    if (IsScreen(hwnd))
        return MakeScreenDC();
    CRegion limit;
    bool hasLimit = false;
    // A region handle of 1 means the whole window, as in WM_NCPAINT, and so sets no limit.
    bool whole = clip == reinterpret_cast<HRGN>(LONG_PTR(1));
    if ((flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && clip && !whole) {
        if (!GdiGetRegion(clip, &limit))
            return nullptr;
        // The region is in screen coordinates; the limit is kept in the DC's own.
        RECT window{};
        GetWindowRect(hwnd, &window);
        POINT origin{window.left, window.top};
        if (!(flags & DCX_WINDOW)) {
            origin = POINT{0, 0};
            ClientToScreen(hwnd, &origin);
        }
        // With the client corner at screen (104,70), a region (110,80)-(150,100) becomes
        // (6,10)-(46,30).
        limit.Offset(-origin.x, -origin.y);
        hasLimit = true;
    }
    if (flags & DCX_INTERSECTUPDATE) {
        // GetUpdateRgn fills a region that already exists, hence the temporary one.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(hwnd, update, FALSE);
        CRegion area;
        GdiGetRegion(update, &area);
        DeleteObject(update);
        limit = hasLimit ? CRegion::Combine(limit, area, RGN_AND) : area;
        hasLimit = true;
    }
    return MakeWindowDC(hwnd, flags & (DCX_WINDOW | DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS), hasLimit ? &limit : nullptr,
                        (flags & DCX_EXCLUDERGN) != 0, false);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc)
        return 0;
    Lock lock(WM().Lock());
    // The window given is not trusted: the DC is looked up wherever it belongs.
    for (auto& [hwnd, rec] : WM().Windows()) {
        auto it = std::find_if(rec->dcs.begin(), rec->dcs.end(), [dc](const CDCRecord& e) { return e.dc == dc; });
        if (it == rec->dcs.end())
            continue;
        DamageScreen(it->drawable);
        // The window's own DC outlives the release: it loses its limit and stays in the list for
        // the next request.
        if (it->own) {
            it->paint = false;
            it->hasLimit = false;
            ApplyDC(*rec, *it);
            return 1;
        }
        DeleteDC(dc);
        rec->dcs.erase(it);
        return 1;
    }
    // Screen DCs belong to no window record, so they are looked for last; an unknown handle
    // returns 0.
    auto screen = std::find(g_screenDCs.begin(), g_screenDCs.end(), dc);
    if (screen == g_screenDCs.end())
        return 0;
    g_screenDCs.erase(screen);
    DeleteDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc)
{
    Lock lock(WM().Lock());
    for (auto& [hwnd, rec] : WM().Windows()) {
        for (const CDCRecord& entry : rec->dcs) {
            if (entry.dc == dc)
                return hwnd;
        }
    }
    if (std::find(g_screenDCs.begin(), g_screenDCs.end(), dc) != g_screenDCs.end())
        return WM().DesktopHandle();
    return nullptr;
}

int ExcludeUpdateRgn(HDC dc, HWND hwnd)
{
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    int kind = GetUpdateRgn(hwnd, update, FALSE);
    // On ERROR the DC's clipping is left alone, and the caller learns of it from the returned
    // kind.
    if (kind != ERROR)
        ExtSelectClipRgn(dc, update, RGN_DIFF);
    DeleteObject(update);
    return kind;
}
