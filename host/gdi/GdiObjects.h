#pragma once
// The drawing objects behind the handles, and the table that validates handles. A handle is the
// address of its object; a handle that is not in the table (deleted, never made, wrong kind)
// is refused by every call instead of being dereferenced.

#include "host/gdi/Region.h"
#include "host/gdi/Surface.h"
#include "host/gdi/wingdi.h"

#include <atomic>
#include <memory>
#include <vector>


class CGdiObj {
public:
    explicit CGdiObj(DWORD kind) : m_kind(kind) {}
    virtual ~CGdiObj() = default;
    DWORD Kind() const { return m_kind; }

    bool m_stock = false;
    // DCs on several threads select the same objects (the stock ones above all): the two below
    // change only under the table's lock, through GdiTable::Hold, Release and Delete; a plain
    // read needs no lock.
    std::atomic<int> m_selected{0};  // how many DCs (and saved DC states) hold it
    std::atomic<bool> m_deletePending{false};  // deleted while selected: goes with the last release

private:
    DWORD m_kind;
};

class CBitmapObject : public CGdiObj {
public:
    CBitmapObject() : CGdiObj(OBJ_BITMAP) {}
    CSurface m_surface;
    bool m_isDib = false;  // DIB section (header kept, DWORD rows) or device bitmap (WORD rows)
    BITMAPINFOHEADER m_header{};
    DWORD m_masks[3] = {0, 0, 0};
    SIZE m_dimension{0, 0};  // SetBitmapDimensionEx value
};

class CPenObject : public CGdiObj {
public:
    CPenObject() : CGdiObj(OBJ_PEN) {}
    int m_style = PS_SOLID;  // PS_STYLE_MASK part
    int m_fullStyle = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrushObject : public CGdiObj {
public:
    CBrushObject() : CGdiObj(OBJ_BRUSH) {}
    UINT m_style = BS_SOLID;
    COLORREF m_color = 0;
    int m_hatch = 0;
    std::shared_ptr<CSurface> m_pattern;  // copy of the pattern bitmap (BS_PATTERN)
};

class CFontObject : public CGdiObj {
public:
    CFontObject() : CGdiObj(OBJ_FONT) {}
    LOGFONT m_logFont{};
};

class CRegionObject : public CGdiObj {
public:
    CRegionObject() : CGdiObj(OBJ_REGION) {}
    CRegion m_region;
};

class CPaletteObject : public CGdiObj {
public:
    CPaletteObject() : CGdiObj(OBJ_PAL) {}
    std::vector<PALETTEENTRY> m_entries;
};

// Registry of live objects. Add takes ownership and returns the handle value.
namespace GdiTable {
void* Add(std::unique_ptr<CGdiObj> object);
CGdiObj* Find(const void* handle);
// Removes and destroys; false when the handle is unknown.
bool Remove(const void* handle);
size_t Count();
// How a holder takes an object: as it is (a saved DC state keeps what the DC had), to select it
// (refused once it is deleted), or to select it alone (also refused while another holder has it:
// a bitmap draws through one DC at a time, the stock one excepted).
enum class HoldFor { Keeping, Selecting, SelectingAlone };
// One more holder of the object; false when it is unknown or refused.
bool Hold(const void* handle, HoldFor purpose = HoldFor::Keeping);
// One holder less; the last one lets a deleted object go.
void Release(const void* handle);
// DeleteObject's share: a stock object stays, a held one goes with its last holder, any other
// goes now. False for an unknown handle or a DC.
bool Delete(const void* handle);

template <class T>
T* Get(const void* handle, DWORD kind)
{
    CGdiObj* object = Find(handle);
    if (object == nullptr || object->Kind() != kind)
        return nullptr;
    return static_cast<T*>(object);
}
}  // namespace GdiTable

inline CBitmapObject* BitmapOf(HBITMAP h) { return GdiTable::Get<CBitmapObject>(h, OBJ_BITMAP); }
inline CPenObject* PenOf(HPEN h) { return GdiTable::Get<CPenObject>(h, OBJ_PEN); }
inline CBrushObject* BrushOf(HBRUSH h) { return GdiTable::Get<CBrushObject>(h, OBJ_BRUSH); }
inline CFontObject* FontOf(HFONT h) { return GdiTable::Get<CFontObject>(h, OBJ_FONT); }
inline CRegionObject* RegionOf(HRGN h) { return GdiTable::Get<CRegionObject>(h, OBJ_REGION); }
inline CPaletteObject* PaletteOf(HPALETTE h) { return GdiTable::Get<CPaletteObject>(h, OBJ_PAL); }
