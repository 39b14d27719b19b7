#pragma once
// A 32-bit top-down picture with a memory DC over it, for tests that read drawn pixels back and
// save what they drew as PNG (TORVA_PNG_DIR, else TORVA_HOME or /tmp).

#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"
#include "uikit/images/ImageLoaders.h"

#include <string>

class CCanvas {
public:
    CCanvas(int width, int height, COLORREF fill = RGB(200, 200, 200));
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    HDC Dc() const { return m_dc.GetSafeHdc(); }
    CDC* Cdc() { return &m_dc; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc.GetSafeHdc(), x, y); }
    void Fill(const RECT& r, COLORREF color) { m_dc.FillSolidRect(&r, color); }
    bool Save(const std::string& name) const;

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A device bitmap of width x height, filled by fill(x, y) per pixel; the caller deletes it.
template <typename F>
HBITMAP MakeBitmap(int width, int height, F fill)
{
    HBITMAP bitmap = CreateTopDownDIBSection(width, height, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixelV(dc, x, y, fill(x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

std::string CanvasPngPath(const std::string& name);
