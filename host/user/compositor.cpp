// The compositor: the surfaces of the top-level windows put onto the virtual screen in z-order
// over the desktop, honouring window shapes and layered windows, where something changed.

#include "host/gdi/BlendRows.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/internal.h"
#include "host/user/screen.h"

#include <algorithm>
#include <vector>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

DWORD ToXrgb(const CSurface& s, DWORD native)
{
    switch (s.Bpp()) {
    case 32: case 24: return native & 0x00FFFFFF;
    case 16: return s.Is555() ? XrgbFromColor(ColorFrom555(native)) : XrgbFrom565(native);
    default: return XrgbFromColor(s.ColorFromNative(native));
    }
}

DWORD FromXrgb(const CSurface& s, DWORD xrgb)
{
    switch (s.Bpp()) {
    case 32: case 24: return xrgb;
    case 16: return s.Is555() ? Rgb555FromColor(ColorFromXrgb(xrgb)) : Rgb565FromXrgb(xrgb);
    default: return s.NativeFromColor(ColorFromXrgb(xrgb));
    }
}

// A row of native pixels as XRGB in place; 32 and 24 bpp only lose the top byte.
void ToXrgbRow(const CSurface& s, DWORD* row, int n)
{
    if (s.Bpp() == 32 || s.Bpp() == 24) {
        for (int i = 0; i < n; ++i)
            row[i] &= 0x00FFFFFF;
        return;
    }
    for (int i = 0; i < n; ++i)
        row[i] = ToXrgb(s, row[i]);
}

void FromXrgbRow(const CSurface& s, DWORD* row, int n)
{
    if (s.Bpp() == 32 || s.Bpp() == 24)
        return;
    for (int i = 0; i < n; ++i)
        row[i] = FromXrgb(s, row[i]);
}

// How one top-level window's pixels go onto what is beneath.
struct CLayer {
    const CSurface* pixels = nullptr;
    POINT origin{};          // screen point of pixel (0, 0)
    bool premultiplied = false;
    bool keyed = false;
    DWORD keyXrgb = 0;
    DWORD alpha = 255;
};

// The layer of a visible top-level window and the screen area it covers; false when it shows
// nothing.
bool LayerOf(CWindowRecord& rec, CLayer* layer, CRegion* shape)
{
    // A window whose redrawing is off still shows its last pixels.
    bool shown = (rec.style & WS_VISIBLE) || !rec.redraw;
    if (!shown || (rec.style & WS_MINIMIZE) || !rec.surface)
        return false;
    RECT r = WM().ScreenRect(rec);
    layer->origin = POINT{r.left, r.top};
    layer->pixels = rec.surface.get();
    if (rec.exStyle & WS_EX_LAYERED) {
        const CLayeredState& l = rec.layered;
        if (l.picture && l.bits) {
            layer->pixels = l.bits.get();
            layer->premultiplied = (l.pictureFlags & ULW_ALPHA) != 0;
            layer->alpha = (l.pictureFlags & ULW_ALPHA) ? l.pictureAlpha : 255;
            layer->keyed = (l.pictureFlags & ULW_COLORKEY) != 0;
            layer->keyXrgb = XrgbFromColor(l.pictureKey);
        } else if (l.flags) {
            layer->alpha = (l.flags & LWA_ALPHA) ? l.alpha : 255;
            layer->keyed = (l.flags & LWA_COLORKEY) != 0;
            layer->keyXrgb = ToXrgb(*layer->pixels, layer->pixels->NativeFromColor(l.key));
        } else {
            return false;  // a layered window shows nothing until it is given its attributes
        }
        if (layer->alpha == 0 && !layer->premultiplied)
            return false;
    }
    r.right = std::min(r.right, r.left + LONG(layer->pixels->Width()));
    r.bottom = std::min(r.bottom, r.top + LONG(layer->pixels->Height()));
    shape->SetRect(r);
    if (rec.shape) {
        CRegion s = *rec.shape;
        s.Offset(r.left, r.top);
        *shape = CRegion::Combine(*shape, s, RGN_AND);
    }
    return !shape->IsEmpty();
}

// Scratch rows of one compositing pass.
struct CRows {
    std::vector<DWORD> pixels;  // the layer's
    std::vector<DWORD> under;   // what was beneath, for keyed layers
};

// Puts the layer's pixels of one screen row segment onto row (XRGB values), a whole row at a time
// through the drawing layer's blend routines; pixels of the key colour keep what was beneath.
void LayerRow(const CLayer& layer, LONG x, LONG y, int n, DWORD* row, CRows& rows)
{
    rows.pixels.resize(size_t(n));
    DWORD* p = rows.pixels.data();
    layer.pixels->ReadRow(x - layer.origin.x, y - layer.origin.y, n, p);
    if (!layer.premultiplied)
        ToXrgbRow(*layer.pixels, p, n);
    if (layer.keyed)
        rows.under.assign(row, row + n);
    if (layer.premultiplied) {
        BlendRowAlpha32(row, p, n, layer.alpha);
        for (int i = 0; i < n; ++i)
            row[i] &= 0x00FFFFFF;  // the screen keeps no alpha
    } else if (layer.alpha == 255) {
        std::copy(p, p + n, row);
    } else {
        BlendRowConst32(row, p, n, layer.alpha);
    }
    if (!layer.keyed)
        return;
    for (int i = 0; i < n; ++i) {
        if ((p[i] & 0x00FFFFFF) == layer.keyXrgb)
            row[i] = rows.under[size_t(i)];
    }
}

// A 32 bpp layer onto a 32 bpp target, straight in the target's pixels (the rows given lie inside
// both).
void BlendInPlace(const CLayer& layer, CSurface& target, int tx, int ty, int lx, int ly, int n)
{
    DWORD* d = reinterpret_cast<DWORD*>(target.Row(ty)) + tx;
    const DWORD* s = reinterpret_cast<const DWORD*>(layer.pixels->Row(ly)) + lx;
    if (layer.premultiplied)
        BlendRowAlpha32(d, s, n, layer.alpha);
    else
        BlendRowConst32(d, s, n, layer.alpha);
    for (int i = 0; i < n; ++i)
        d[i] &= 0x00FFFFFF;
}

struct CComposeTarget {
    CSurface& surface;
    POINT origin;
};

void ReadTarget(const CComposeTarget& t, LONG x, LONG y, int n, DWORD* row)
{
    t.surface.ReadRow(x - t.origin.x, y - t.origin.y, n, row);
    ToXrgbRow(t.surface, row, n);
}

void WriteTarget(const CComposeTarget& t, LONG x, LONG y, int n, DWORD* row)
{
    FromXrgbRow(t.surface, row, n);
    t.surface.WriteRow(x - t.origin.x, y - t.origin.y, n, row);
}

void FillDesktop(const CComposeTarget& t, const CRegion& area)
{
    DWORD native = t.surface.NativeFromColor(GetSysColor(COLOR_BACKGROUND));
    for (const RECT& r : area.Rects()) {
        std::vector<DWORD> row(size_t(r.right - r.left), native);
        for (LONG y = r.top; y < r.bottom; ++y)
            t.surface.WriteRow(r.left - t.origin.x, y - t.origin.y, int(row.size()), row.data());
    }
}

const CSurface* g_lastScreen = nullptr;  // guarded by the user lock

} // namespace

void DamageScreen(const RECT& screenRect)
{
    USER_CHECK_LOCKED("DamageScreen");
    if (screenRect.left >= screenRect.right || screenRect.top >= screenRect.bottom)
        return;
    CRegion& damage = WM().m_damage;
    damage = CRegion::Combine(damage, CRegion(screenRect), RGN_OR);
}

void DamageWindow(CWindowRecord& rec)
{
    HWND top = WM().Root(rec.hwnd);
    if (CWindowRecord* topRec = WM().Find(top))
        DamageScreen(WM().ScreenRect(*topRec));
}

void ComposeInto(CSurface& target, POINT origin, const CRegion& area, HWND stopAt)
{
    USER_CHECK_LOCKED("ComposeInto");
    CComposeTarget t{target, origin};
    RECT bounds{origin.x, origin.y, origin.x + target.Width(), origin.y + target.Height()};
    CRegion clipped = CRegion::Combine(area, CRegion(bounds), RGN_AND);
    if (clipped.IsEmpty())
        return;
    FillDesktop(t, clipped);
    std::vector<HWND> tops = WM().TopLevel();
    std::vector<DWORD> row;
    CRows rows;
    for (auto it = tops.rbegin(); it != tops.rend() && *it != stopAt; ++it) {
        CWindowRecord* rec = WM().FindAlive(*it);
        CLayer layer;
        CRegion shape;
        if (!rec || !LayerOf(*rec, &layer, &shape))
            continue;
        shape = CRegion::Combine(shape, clipped, RGN_AND);
        // An opaque 32 bpp window onto a 32 bpp target is a copy (drawing leaves alpha 0).
        bool both32 = layer.pixels->Bpp() == 32 && target.Bpp() == 32;
        bool copy = !layer.keyed && !layer.premultiplied && layer.alpha == 255 && both32;
        // Blended in place on the target's row: each colour byte depends only on the same byte
        // of both sides, so the alpha byte is simply cleared afterwards.
        bool inPlace = !layer.keyed && !copy && both32;
        for (const RECT& r : shape.Rects()) {
            int n = int(r.right - r.left);
            row.resize(size_t(n));
            for (LONG y = r.top; y < r.bottom; ++y) {
                if (copy) {
                    layer.pixels->ReadRow(r.left - layer.origin.x, y - layer.origin.y, n, row.data());
                    for (DWORD& p : row)
                        p &= 0x00FFFFFF;
                    target.WriteRow(r.left - origin.x, y - origin.y, n, row.data());
                    continue;
                }
                if (inPlace) {
                    BlendInPlace(layer, target, r.left - origin.x, y - origin.y, r.left - layer.origin.x,
                                 y - layer.origin.y, n);
                    continue;
                }
                ReadTarget(t, r.left, y, n, row.data());
                LayerRow(layer, r.left, y, n, row.data(), rows);
                WriteTarget(t, r.left, y, n, row.data());
            }
        }
    }
}

bool CWindowManager::HitsShape(const CWindowRecord& rec, POINT screen)
{
    RECT r = ScreenRect(rec);
    if (!PtInRect(&r, screen))
        return false;
    if (rec.shape && !rec.shape->Contains(screen.x - r.left, screen.y - r.top))
        return false;
    if (!IsTopLevel(rec) || !(rec.exStyle & WS_EX_LAYERED))
        return true;
    if (rec.exStyle & WS_EX_TRANSPARENT)
        return false;
    CLayer layer;
    CRegion shape;
    if (!LayerOf(const_cast<CWindowRecord&>(rec), &layer, &shape) || !shape.Contains(screen.x, screen.y))
        return false;
    // A pixel left out by the colour key or fully transparent lets the pointer through.
    DWORD p = layer.pixels->GetNative(screen.x - layer.origin.x, screen.y - layer.origin.y);
    if (layer.premultiplied)
        return (p >> 24) != 0 && !(layer.keyed && (p & 0x00FFFFFF) == layer.keyXrgb);
    return !(layer.keyed && ToXrgb(*layer.pixels, p) == layer.keyXrgb);
}

bool ComposeScreen(RECT* changed)
{
    Lock lock(WM().Lock());
    SIZE size = ScreenSize();
    CSurface* screen = GdiScreenSurface();
    if (screen->Width() != size.cx || screen->Height() != size.cy) {
        GdiSetScreenSize(size.cx, size.cy);
        screen = GdiScreenSurface();
    }
    RECT all{0, 0, screen->Width(), screen->Height()};
    if (screen != g_lastScreen) {
        g_lastScreen = screen;
        DamageScreen(all);
    }
    // Drawing through DCs not yet released may have changed their windows.
    for (auto& [hwnd, rec] : WM().Windows()) {
        for (const CDCRecord& dc : rec->dcs)
            DamageScreen(dc.drawable);
    }
    CRegion area = CRegion::Combine(WM().m_damage, CRegion(all), RGN_AND);
    WM().m_damage.SetEmpty();
    if (area.IsEmpty())
        return false;
    ComposeInto(*screen, POINT{0, 0}, area, nullptr);
    if (changed)
        *changed = area.Bounds();
    return true;
}

const CSurface* ScreenPixels()
{
    Lock lock(WM().Lock());
    return GdiScreenSurface();
}

bool SaveScreenPng(const char* path)
{
    ComposeScreen(nullptr);
    Lock lock(WM().Lock());
    return SaveSurfacePng(*GdiScreenSurface(), path);
}

bool SaveWindowPng(HWND hwnd, const char* path)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    CWindowRecord* top = rec ? WM().Find(WM().Root(hwnd)) : nullptr;
    if (!top)
        return false;
    if (top == rec && rec->layered.picture && rec->layered.bits)
        return SaveSurfacePng(*rec->layered.bits, path);
    CSurface* surface = TreeSurface(*top);
    POINT origin = SurfaceOrigin(*rec);
    RECT area{origin.x, origin.y, origin.x + (rec->rect.right - rec->rect.left),
              origin.y + (rec->rect.bottom - rec->rect.top)};
    RECT bounds{0, 0, surface->Width(), surface->Height()};
    if (!IntersectRect(&area, &area, &bounds))
        return false;
    return SaveSurfacePng(*surface, path, &area);
}
