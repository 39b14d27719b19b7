/*
 * Paints a two-cell button strip for each of three colour sets and saves the strips as BMP files.
 * DrawComboButtons walks the colour table, DrawCombo makes one bitmap and has DrawCell paint the
 * resting cell and then the pressed one, and Shade derives the gradient and the darker rim.
 */
#include "tools/clientart/ComboArt.h"

#include "tools/clientart/ArtBitmap.h"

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

// Clamps each channel to 0..255, since the cast to BYTE would wrap: 28 with step -48 gives 0, not
// 236.
COLORREF Shade(COLORREF colour, int step)
{
    auto channel = [step](int value) {
        const int shaded = value + step;
        return BYTE(shaded < 0 ? 0 : shaded > 255 ? 255 : shaded);
    };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

// One button: a face lighter at the top, a one-pixel rim, and a down arrow (one pixel lower when
// pressed, on a darker face).
void DrawCell(HDC dc, int left, const ComboColours& colours, bool pressed)
{
    for (int y = 1; y < kCell - 1; ++y) {
        // The face darkens by two per row: at rest the step runs from 22 at y 1 to -12 at y 18,
        // pressed from -14 to -48.
        const int step = (pressed ? -12 : 24) - y * 2;
        FillArt(dc, RECT{left + 1, y, left + kCell - 1, y + 1}, Shade(colours.face, step));
    }
    const COLORREF rim = pressed ? Shade(colours.rim, -40) : colours.rim;
    FillArt(dc, RECT{left, 0, left + kCell, 1}, rim);
    FillArt(dc, RECT{left, kCell - 1, left + kCell, kCell}, rim);
    FillArt(dc, RECT{left, 0, left + 1, kCell}, rim);
    FillArt(dc, RECT{left + kCell - 1, 0, left + kCell, kCell}, rim);
    const int top = pressed ? 9 : 8;
    // Each row loses a pixel at both ends: ten pixels wide at the first row, two at the fifth.
    for (int row = 0; row < 5; ++row)
        FillArt(dc, RECT{left + 5 + row, top + row, left + 15 - row, top + row + 1}, colours.arrow);
}

bool DrawCombo(const std::string& path, const ComboColours& colours)
{
    const int width = kCell * kCells;
    HDC dc = nullptr;
    HBITMAP bitmap = NewArtBitmap(width, kCell, &dc);
    DrawCell(dc, 0, colours, false);
    DrawCell(dc, kCell, colours, true);
    const bool saved = SaveArtBmp(bitmap, width, kCell, path);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

} // namespace

bool DrawComboButtons(const std::string& folder)
{
    // Stops at the first strip that fails; strips written before it stay in the folder.
    for (int skin = 0; skin < 3; ++skin)
        if (!DrawCombo(folder + "/combo" + std::to_string(skin) + ".bmp", kSkins[skin]))
            return false;
    return true;
}
