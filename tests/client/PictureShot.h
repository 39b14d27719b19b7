#pragma once
// What the client's picture tests share: the folder their PNGs go to, and a screen-sized picture
// selected into a memory DC that a canvas is copied into, read back and saved.

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "uikit/images/ImageLoaders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// TORVA_PNG_DIR when set (to keep the pictures), otherwise the test's home; made when missing.
inline std::string PictureFolder()
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const std::string folder = keep != nullptr ? keep : std::string(TORVA_TEST_HOME);
    std::filesystem::create_directories(folder);
    return folder;
}

// A top-down 32-bit picture selected into a memory DC for the life of the object.
class CPictureShot {
public:
    CPictureShot(int width, int height)
    {
        m_hDC = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_hBitmap = CreateTopDownDIBSection(width, height, 32, &bits);
        m_hOld = SelectObject(m_hDC, m_hBitmap);
    }
    CPictureShot(const CPictureShot&) = delete;
    CPictureShot& operator=(const CPictureShot&) = delete;
    ~CPictureShot()
    {
        SelectObject(m_hDC, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hDC);
    }

    HDC Dc() const { return m_hDC; }
    // The picture as <PictureFolder()>/<name>.png; the path, empty when it could not be written.
    std::string Save(const std::string& name) const
    {
        const std::string path = PictureFolder() + "/" + name + ".png";
        return GdiSaveDCPng(m_hDC, path.c_str()) ? path : std::string();
    }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
};
