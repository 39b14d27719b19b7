#include "tools/clientart/ComboArt.h"

#include "host/gdi/gdi.h"

#include <fstream>
#include <vector>

namespace {

constexpr int kCell = 20;
constexpr int kCells = 2;

// Each skin's colours: the box's dark face, the rim and the arrow.
struct ComboColours {
    COLORREF face;
    COLORREF rim;
    COLORREF arrow;
};
const ComboColours kSkins[3] = {
    {RGB(0x4A, 0x1C, 0x4C), RGB(0xFF, 0x4B, 0xBD), RGB(0xFF, 0xD8, 0x00)},
    {RGB(0x3C, 0x52, 0x78), RGB(0x48, 0xB3, 0xFF), RGB(0xFF, 0xD8, 0x00)},
    {RGB(0x1C, 0x4C, 0x28), RGB(0x93, 0xDF, 0x00), RGB(0xFF, 0xD8, 0x00)},
};

COLORREF Shade(COLORREF colour, int step)
{
    auto channel = [step](int value) {
        const int shaded = value + step;
        return BYTE(shaded < 0 ? 0 : shaded > 255 ? 255 : shaded);
    };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

void Fill(HDC dc, RECT rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// One button: a face lighter at the top, a one-pixel rim, and a down arrow (one pixel lower when
// pressed, on a darker face).
void DrawCell(HDC dc, int left, const ComboColours& colours, bool pressed)
{
    for (int y = 1; y < kCell - 1; ++y) {
        const int step = (pressed ? -12 : 24) - y * 2;
        Fill(dc, RECT{left + 1, y, left + kCell - 1, y + 1}, Shade(colours.face, step));
    }
    const COLORREF rim = pressed ? Shade(colours.rim, -40) : colours.rim;
    Fill(dc, RECT{left, 0, left + kCell, 1}, rim);
    Fill(dc, RECT{left, kCell - 1, left + kCell, kCell}, rim);
    Fill(dc, RECT{left, 0, left + 1, kCell}, rim);
    Fill(dc, RECT{left + kCell - 1, 0, left + kCell, kCell}, rim);
    const int top = pressed ? 9 : 8;
    for (int row = 0; row < 5; ++row)
        Fill(dc, RECT{left + 5 + row, top + row, left + 15 - row, top + row + 1}, colours.arrow);
}

// A 24-bit bottom-up BMP file, as the resource module carries bitmaps.
bool SaveBmp(HDC dc, HBITMAP bitmap, int width, int height, const std::string& path)
{
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<BYTE> pixels(size_t(stride) * size_t(height));
    if (GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    file.bfSize = file.bfOffBits + DWORD(pixels.size());
    info.bmiHeader.biSizeImage = DWORD(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    return bool(out);
}

bool DrawCombo(const std::string& path, const ComboColours& colours)
{
    const int width = kCell * kCells;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -kCell;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawCell(dc, 0, colours, false);
    DrawCell(dc, kCell, colours, true);
    SelectObject(dc, old);
    const bool saved = SaveBmp(dc, bitmap, width, kCell, path);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

} // namespace

bool DrawComboButtons(const std::string& folder)
{
    for (int skin = 0; skin < 3; ++skin)
        if (!DrawCombo(folder + "/combo" + std::to_string(skin) + ".bmp", kSkins[skin]))
            return false;
    return true;
}
