#pragma once
// The drawing surfaces the controls paint with: CODMemDC, the double buffer of a paint handler
// that copies itself back when it goes out of scope; CODOffscreenDC, an off-screen DC with an
// explicit Begin and End; and the library-wide resource module, custom resource type names and
// bitmap fill. UI thread only.
//
//     void CMyCtrl::OnPaint() {
//         CPaintDC paint(this);
//         CODMemDC dc(&paint, nullptr, FALSE);   // draw in the paint DC's coordinates
//         ...
//     }                                          // copied to the window here

#include "host/gdi/afx/DC.h"

class CODMemDC : public CDC {
public:
    // rect null: the target's clip box. copyBackground: the target's pixels are copied in first.
    CODMemDC(CDC* target, const RECT* rect, BOOL copyBackground);
    ~CODMemDC() override;
    CODMemDC(const CODMemDC&) = delete;
    CODMemDC& operator=(const CODMemDC&) = delete;

    const RECT& GetRect() const { return m_rect; }
    BOOL IsBuffering() const { return m_bBuffering; }

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CDC* m_pTarget = nullptr;
    RECT m_rect{0, 0, 0, 0};
    BOOL m_bBuffering = FALSE;
};

class CODOffscreenDC : public CDC {
public:
    CODOffscreenDC() = default;
    ~CODOffscreenDC() override;
    CODOffscreenDC(const CODOffscreenDC&) = delete;
    CODOffscreenDC& operator=(const CODOffscreenDC&) = delete;

    // target must be given; nothing happens while active.
    void Begin(CDC* target, RECT rect);
    void End(BOOL copyBack);
    BOOL CopyFromTarget();
    RECT TargetToLocal(RECT rect) const;
    POINT TargetToLocal(int x, int y) const;
    void SetTargetRect(int left, int top, int right, int bottom);
    BOOL IsActive() const { return m_bActive; }
    const RECT& GetTargetRect() const { return m_rect; }

private:
    BOOL m_bActive = FALSE;
    RECT m_rect{0, 0, 0, 0};
    CBitmap m_bitmap;
    CGdiObject* m_pOldBitmap = nullptr;
    CDC* m_pTarget = nullptr;
};

// The custom resource types images are stored under, by index.
enum { OD_RES_BITMAP = 0, OD_RES_GIF = 1, OD_RES_JPEG = 2, OD_RES_PNG = 3 };

// The module controls load bitmaps, icons, cursors and strings from by id: the cached one, else
// the application's instance (cached then).
HINSTANCE ODCtrlGetInstanceHandle();
// Replaces the cached module; returns the previous one.
HINSTANCE ODCtrlSetInstanceHandle(HINSTANCE instance);
// "ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG" for 0..3; null for any other index.
const char* ODCtrlGetResourceTypeName(int index);
// The hexadecimal value of text, which is upper-cased in place. A character that is no hex digit
// adds nothing but still takes its place value ("1G" is 16). Null or "" gives 0.
unsigned ODHexToInt(char* text);
// Fills rect with the bitmap: mode 1 one copy at the corner, 3 tiled, anything else stretched.
// Copies are clipped to the rectangle. A null bitmap draws nothing.
void ODDrawBitmap(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode);
