#pragma once
// A theme of our own in a fresh folder: the skin file and small images written by the test, the
// game's paths pointed at it. Images are 32-bit BMPs; the key colour is magenta.

#include "host/afx/afxwin.h"
#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "platform/settings/GamePaths.h"
#include "tests/support/TempDir.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/skin/SkinConfig.h"
#include "uikit/skin/SkinDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

inline constexpr DWORD kKeyPixel = 0x00FF00FF;

// A window as it stands on the screen, read back pixel by pixel in window coordinates.
class CWindowPixels {
public:
    explicit CWindowPixels(HWND window)
    {
        ::GetWindowRect(window, &m_rect);
        m_screen = ::GetDC(nullptr);
    }
    ~CWindowPixels() { ::ReleaseDC(nullptr, m_screen); }
    CWindowPixels(const CWindowPixels&) = delete;
    CWindowPixels& operator=(const CWindowPixels&) = delete;

    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }
    // The 0x00RRGGBB colour at a window point, as the test's images are written.
    DWORD At(int x, int y) const
    {
        const COLORREF c = ::GetPixel(m_screen, m_rect.left + x, m_rect.top + y);
        return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    }
    // How many pixels of the area (window coordinates) match.
    int Count(const RECT& area, const std::function<bool(DWORD)>& match) const
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += match(At(x, y)) ? 1 : 0;
        return n;
    }

private:
    RECT m_rect{};
    HDC m_screen = nullptr;
};

// Text drawn dark on a light face: every channel below the middle.
inline bool IsDarkPixel(DWORD rgb)
{
    return ((rgb >> 16) & 255) < 128 && ((rgb >> 8) & 255) < 128 && (rgb & 255) < 128;
}

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() + "/Theme");
        ASSERT_TRUE(InitGamePathsFor((m_dir.Path() + "/torva.exe").c_str(), "TORVA", FALSE, m_dir.Path().c_str()));
        SetSkinThemeModule(nullptr);
        // Every test draws its own pictures under the names the cache knows.
        ClearFrameRegionCache();
    }
    void TearDown() override
    {
        // Dispatched, not dropped: an invalid window keeps its WM_PAINT until painted.
        MSG msg;
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }

    void WriteSkin(const std::string& text) { m_dir.Write("TORVA.thm", text); }

    // pixel(x, y) gives the 0x00RRGGBB colour of each pixel.
    void WriteImage(const std::string& name, int width, int height, const std::function<DWORD(int, int)>& pixel)
    {
        void* bits = nullptr;
        HBITMAP bitmap = CreateTopDownDIBSection(width, height, 32, &bits);
        ASSERT_NE(bitmap, nullptr);
        DWORD* px = static_cast<DWORD*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                px[y * width + x] = pixel(x, y);
        HGLOBAL dib = DDBToDIB(bitmap, 0, nullptr);
        ASSERT_NE(dib, nullptr);
        ASSERT_TRUE(WriteDIBToBmpFile((m_dir.Path() + "/Theme/" + name).c_str(), dib));
        GlobalFree(dib);
        DeleteObject(bitmap);
    }

    // A strip of frames of w x h, frame i filled with colours[i].
    void WriteStrip(const std::string& name, int frames, int w, int h, const DWORD* colours)
    {
        WriteImage(name, frames * w, h, [=](int x, int) { return colours[x / w]; });
    }

    // A 3 x 3 background of 30 x 30 whose corner cells have a key-coloured 3 x 3 notch at the
    // outer corner; the border band is dark blue, the middle light.
    void WriteBackground(const std::string& name, DWORD border = 0x00203060, DWORD middle = 0x00D0D8E8)
    {
        WriteImage(name, 30, 30, [=](int x, int y) -> DWORD {
            const bool notchX = x < 3 || x >= 27;
            const bool notchY = y < 3 || y >= 27;
            if (notchX && notchY)
                return kKeyPixel;
            return (x >= 10 && x < 20 && y >= 10 && y < 20) ? middle : border;
        });
    }

    CTempDir m_dir;
};
