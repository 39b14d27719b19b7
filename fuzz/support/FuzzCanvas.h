/*
 * The constructor creates the DC and bitmap and keeps the object that selecting the bitmap
 * displaced; the destructor undoes these steps in reverse, so one canvas owns both handles for its
 * whole life.
 */
#pragma once
// A memory DC with a 32-bit top-down DIB section selected, for harnesses that draw.

#include "host/gdi/gdi.h"
#include "host/gdi/wingdi.h"

class CFuzzCanvas {
public:
    CFuzzCanvas(int width, int height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CFuzzCanvas()
    {
        // The displaced object goes back first, since a bitmap must not be deleted while a DC
        // still has it selected.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CFuzzCanvas(const CFuzzCanvas&) = delete;
    CFuzzCanvas& operator=(const CFuzzCanvas&) = delete;
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};
