#pragma once
// A device context: the selected objects and drawing state, plus a target surface with an
// origin and a visible region. A memory DC targets the bitmap selected into it; a screen or
// window DC targets a surface owned elsewhere (the screen, a window's surface).

#include "host/gdi/GdiObjects.h"

#include <vector>

struct CDCState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    bool hasClip = false;
    CRegion clip;  // device units, relative to the DC origin
};

class CDeviceContext : public CGdiObj {
public:
    explicit CDeviceContext(bool memory) : CGdiObj(memory ? OBJ_MEMDC : OBJ_DC) {}
    ~CDeviceContext() override;

    bool IsMemory() const { return Kind() == OBJ_MEMDC; }
    // The surface drawn into; never null for a live DC (a memory DC without a bitmap of its own
    // has the 1x1 monochrome stock bitmap).
    CSurface* Target() const;
    CBitmapObject* SelectedBitmap() const;

    // Logical coordinates to target-surface pixels.
    LONG SurfaceX(LONG x) const { return x - m_state.windowOrg.x + m_state.viewportOrg.x + m_origin.x; }
    LONG SurfaceY(LONG y) const { return y - m_state.windowOrg.y + m_state.viewportOrg.y + m_origin.y; }
    RECT SurfaceRect(const RECT& logical) const;
    // Everything drawing may touch, in target-surface pixels.
    const CRegion& Clip();
    void InvalidateClip() { m_clipValid = false; }

    // Window DCs: the part of the surface the DC may draw to, and where its (0, 0) lies.
    void SetVisible(POINT origin, const CRegion* visible);

    HGDIOBJ Select(HGDIOBJ object);
    int Save();
    bool Restore(int index);

    CDCState m_state;
    CSurface* m_fixedTarget = nullptr;  // screen or window surface; null for memory DCs
    POINT m_origin{0, 0};
    bool m_hasVisible = false;
    CRegion m_visible;  // target-surface pixels

private:
    static bool Selectable(const CBitmapObject* bitmap);
    void Hold(const CDCState& state);
    void Drop(const CDCState& state);

    std::vector<CDCState> m_saved;
    CRegion m_clipCache;
    bool m_clipValid = false;
};

CDeviceContext* DCOf(HDC dc);
// Adds or removes one selection reference; a pending delete happens on the last release.
void GdiHold(HGDIOBJ object);
void GdiRelease(HGDIOBJ object);
// The 1x1 monochrome bitmap of fresh memory DCs.
HBITMAP GdiDefaultBitmap();
