/*
 * A canvas keeps a 32-bit bitmap selected into its own memory DC from construction to destruction,
 * so drawing, reading and saving all work on the same pixels. The destructor puts the first bitmap
 * back before it deletes the DC and then the bitmap.
 */
#include "tests/odctrl/core/Canvas.h"

#include "host/gdi/png.h"

#include <cstdlib>

CCanvas::CCanvas(int width, int height, COLORREF fill)
{
    m_bitmap = CreateTopDownDIBSection(width, height, 32);
    m_dc.Attach(CreateCompatibleDC(nullptr));
    m_old = SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    Fill(RECT{0, 0, width, height}, fill);
}

CCanvas::~CCanvas()
{
    SelectObject(m_dc.GetSafeHdc(), m_old);
    ::DeleteDC(m_dc.Detach());
    DeleteObject(m_bitmap);
}

bool CCanvas::Save(const std::string& name) const
{
    return GdiSaveDCPng(m_dc.GetSafeHdc(), CanvasPngPath(name).c_str()) != FALSE;
}

std::string CanvasPngPath(const std::string& name)
{
    if (const char* keep = std::getenv("TORVA_PNG_DIR"); keep && *keep)
        return std::string(keep) + "/" + name + ".png";
    const char* home = std::getenv("TORVA_HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + name + ".png";
}
