// Palettes on a true-colour device: the calls keep their results and change no pixels.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include "host/base/lasterror.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Returns a new vector each time. MakeStock moves it into the DEFAULT_PALETTE object, so later
// edits to that palette never reach the table.
std::vector<PALETTEENTRY> GdiDefaultPaletteEntries()
{
    static const BYTE kColors[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    std::vector<PALETTEENTRY> entries;
    for (const auto& c : kColors)
        entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return entries;
}

// The entry count is fixed here, as SetPaletteEntries only overwrites. The caller's structure must
// really be followed by palNumEntries entries, since all of them are copied.
HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_unique<CPaletteObject>();
    p->m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(GdiTable::Add(std::move(p)));
}

// A handle that PaletteOf cannot resolve is refused before the DC's selection changes. The
// background flag is ignored.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    CDeviceContext* d = DCOf(dc);
    if (d == nullptr || PaletteOf(palette) == nullptr)
        return nullptr;
    return static_cast<HPALETTE>(d->Select(palette));
}

UINT RealizePalette(HDC dc)
{
    // Nothing to map on a true-colour device.
    return DCOf(dc) == nullptr ? GDI_ERROR : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out)
{
    CPaletteObject* p = PaletteOf(palette);
    if (p == nullptr)
        return 0;
    UINT size = UINT(p->m_entries.size());
    // A null buffer asks for the palette's size, whatever start and count are.
    if (out == nullptr)
        return size;
    // Has to precede the subtraction below, which would wrap around for a larger start. With 20
    // entries, start 18 and count 5, two entries are copied.
    if (start >= size)
        return 0;
    count = std::min(count, size - start);
    std::memcpy(out, p->m_entries.data() + start, count * sizeof(PALETTEENTRY));
    return count;
}

// Overwrites existing entries and never grows the palette; the part of the range past the end is
// dropped and the return value tells how many were stored.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    CPaletteObject* p = PaletteOf(palette);
    if (p == nullptr || entries == nullptr)
        return 0;
    UINT size = UINT(p->m_entries.size());
    if (start >= size)
        return 0;
    count = std::min(count, size - start);
    std::memcpy(p->m_entries.data() + start, entries, count * sizeof(PALETTEENTRY));
    return count;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*)
{
    // No palette device: there is no system palette.
    return 0;
}

// Linear search for the smallest squared RGB distance. For (10, 0, 0) in the default palette,
// black scores 100 and (128, 0, 0) scores 13924, so index 0 wins. An empty palette also gives 0.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    CPaletteObject* p = PaletteOf(palette);
    if (p == nullptr)
        return CLR_INVALID;
    UINT best = 0;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < p->m_entries.size(); ++i) {
        const PALETTEENTRY& e = p->m_entries[i];
        long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color);
        long db = long(e.peBlue) - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = UINT(i);
        }
    }
    return best;
}
