// The compositor: the surfaces of the top-level windows put onto the virtual screen in z-order
// over the desktop, honouring window shapes and layered windows, where something changed.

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

DWORD Mul255(DWORD a, DWORD b)
{
    return (a * b + 127) / 255;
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

// Blends c over d with alpha a (0..255), channel by channel.
DWORD BlendXrgb(DWORD c, DWORD d, DWORD a)
{
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        DWORD cc = (c >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((cc * a + dc * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Premultiplied c (alpha in the top byte), scaled by the constant alpha k, over d.
DWORD OverPremultiplied(DWORD c, DWORD d, DWORD k)
{
    DWORD a = Mul255(c >> 24, k);
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        DWORD cc = Mul255((c >> shift) & 0xFF, k), dc = (d >> shift) & 0xFF;
        DWORD v = cc + Mul255(dc, 255 - a);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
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

// Puts the layer's pixels of one screen row segment onto row (XRGB values).
void LayerRow(const CLayer& layer, LONG x, LONG y, int n, DWORD* row, std::vector<DWORD>& buffer)
{
    buffer.resize(size_t(n));
    layer.pixels->ReadRow(x - layer.origin.x, y - layer.origin.y, n, buffer.data());
    for (int i = 0; i < n; ++i) {
        DWORD p = buffer[size_t(i)];
        if (layer.premultiplied) {
            if (layer.keyed && (p & 0x00FFFFFF) == layer.keyXrgb)
                continue;
            row[i] = OverPremultiplied(p, row[i], layer.alpha);
            continue;
        }
        p = ToXrgb(*layer.pixels, p);
        if (layer.keyed && p == layer.keyXrgb)
            continue;
        row[i] = layer.alpha == 255 ? p : BlendXrgb(p, row[i], layer.alpha);
    }
}

struct CComposeTarget {
    CSurface& surface;
    POINT origin;
};

void ReadTarget(const CComposeTarget& t, LONG x, LONG y, int n, DWORD* row)
{
    t.surface.ReadRow(x - t.origin.x, y - t.origin.y, n, row);
    for (int i = 0; i < n; ++i)
        row[i] = ToXrgb(t.surface, row[i]);
}

void WriteTarget(const CComposeTarget& t, LONG x, LONG y, int n, DWORD* row)
{
    for (int i = 0; i < n; ++i)
        row[i] = FromXrgb(t.surface, row[i]);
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
    std::vector<DWORD> row, buffer;
    for (auto it = tops.rbegin(); it != tops.rend() && *it != stopAt; ++it) {
        CWindowRecord* rec = WM().FindAlive(*it);
        CLayer layer;
        CRegion shape;
        if (!rec || !LayerOf(*rec, &layer, &shape))
            continue;
        shape = CRegion::Combine(shape, clipped, RGN_AND);
        // An opaque 32 bpp window onto a 32 bpp target is a copy (drawing leaves alpha 0).
        bool copy = !layer.keyed && !layer.premultiplied && layer.alpha == 255 && layer.pixels->Bpp() == 32 &&
                    target.Bpp() == 32;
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
                ReadTarget(t, r.left, y, n, row.data());
                LayerRow(layer, r.left, y, n, row.data(), buffer);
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
