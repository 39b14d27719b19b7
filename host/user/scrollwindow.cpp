// Scrolling a window's client pixels: what can be seen moves, the update area moves along, and
// what was uncovered is to be painted.

#include "host/gdi/SurfaceDC.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Copies the pixels of dest (surface coordinates) from where they are (dx, dy) away. All sources
// are read before anything is written, so overlapping parts move correctly.
void MovePixels(CSurface& surface, const CRegion& dest, LONG dx, LONG dy)
{
    std::vector<std::vector<DWORD>> rows;
    for (const RECT& r : dest.Rects()) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            rows.emplace_back(size_t(r.right - r.left));
            surface.ReadRow(r.left - dx, y - dy, int(r.right - r.left), rows.back().data());
        }
    }
    size_t next = 0;
    for (const RECT& r : dest.Rects()) {
        for (LONG y = r.top; y < r.bottom; ++y)
            surface.WriteRow(r.left, y, int(r.right - r.left), rows[next++].data());
    }
}

struct CScrollResult {
    CRegion exposed;           // client coordinates
    std::vector<HWND> children;  // to move along
};

bool ScrollPixels(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, bool moveChildren,
                  CScrollResult* out)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CWindowRecord* top = rec ? WM().Find(WM().Root(hwnd)) : nullptr;
    if (!top)
        return false;
    RECT client{0, 0, rec->client.right - rec->client.left, rec->client.bottom - rec->client.top};
    RECT area = client;
    RECT limit = client;
    if (scroll)
        IntersectRect(&area, scroll, &client);
    if (clip)
        IntersectRect(&limit, clip, &client);
    CRegion target = CRegion::Combine(CRegion(area), CRegion(limit), RGN_AND);
    // The client area's (0, 0) on the surface, and where a DC of the window may draw.
    POINT o = SurfaceOrigin(*rec);
    o.x += rec->client.left - rec->rect.left;
    o.y += rec->client.top - rec->rect.top;
    CRegion visible = DrawableArea(*rec, 0);
    visible.Offset(-o.x, -o.y);
    // Pixels move only from where they can be seen and are up to date.
    CRegion source = CRegion::Combine(CRegion::Combine(CRegion(area), visible, RGN_AND), rec->update, RGN_DIFF);
    source.Offset(dx, dy);
    CRegion moved = CRegion::Combine(CRegion::Combine(source, target, RGN_AND), visible, RGN_AND);
    if (CSurface* surface = TreeSurface(*top)) {
        CRegion onSurface = moved;
        onSurface.Offset(o.x, o.y);
        MovePixels(*surface, onSurface, dx, dy);
    }
    // The part of the update area inside the scrolled area moves with the pixels.
    CRegion inArea = CRegion::Combine(rec->update, CRegion(area), RGN_AND);
    if (!inArea.IsEmpty()) {
        inArea.Offset(dx, dy);
        inArea.Intersect(area);
        rec->update = CRegion::Combine(CRegion::Combine(rec->update, CRegion(area), RGN_DIFF), inArea, RGN_OR);
        rec->needsPaint = !rec->update.IsEmpty();
        ++rec->paintGeneration;
    }
    out->exposed = CRegion::Combine(target, moved, RGN_DIFF);
    if (moveChildren) {
        for (HWND child : rec->children) {
            CWindowRecord* c = WM().FindAlive(child);
            RECT overlap{};
            if (c && (!scroll || IntersectRect(&overlap, &c->rect, &area)))
                out->children.push_back(child);
        }
    }
    DamageWindow(*rec);
    return true;
}

} // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT updateRect, UINT flags)
{
    CScrollResult result;
    if (!ScrollPixels(hwnd, dx, dy, scroll, clip, (flags & SW_SCROLLCHILDREN) != 0, &result))
        return ERROR;
    for (HWND child : result.children) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT at{r.left, r.top};
        ScreenToClient(hwnd, &at);
        SetWindowPos(child, nullptr, at.x + dx, at.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (flags & SW_INVALIDATE)
        InvalidateArea(hwnd, &result.exposed, (flags & SW_ERASE) != 0, false, false);
    if (updateRegion)
        GdiSetRegion(updateRegion, result.exposed);
    if (updateRect)
        *updateRect = result.exposed.Bounds();
    return result.exposed.Complexity();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR ? TRUE : FALSE;
}
