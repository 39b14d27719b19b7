/*
 * Paints button faces and dialog backgrounds in layers on transparent pictures. Gradients have
 * square corners, so each is laid through a second picture whose alpha serves as a rounded mask. A
 * strip joins finished faces and is then colour-keyed, while dialogs go frame, body, title and are
 * returned with their corners still transparent.
 */
#include "tools/themegen/PanelParts.h"

#include <algorithm>
#include <cstdlib>

bool FileBegins(const std::string& file, const char* prefix)
{
    return file.rfind(prefix, 0) == 0;
}

int FileNumber(const std::string& file)
{
    // Only the first run of digits counts, since atoi stops at the next other character:
    // "a12_3.bmp" gives 12.
    const size_t digit = file.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(file.c_str() + digit);
}

CPicture SmallButtonFace(int w, int h, const std::string& caption, int state, Pixel base, int textHeight)
{
    // A pressed face reverses the light, 0.8 above 1.0 instead of 1.15 above 0.75, and so looks
    // sunk. The disabled greys ignore base.
    const Pixel top = state == 3 ? Hex(0x9A9A9A) : Shade(base, state == 1 ? 1.35 : state == 2 ? 0.8 : 1.15);
    const Pixel bottom = state == 3 ? Hex(0x707070) : Shade(base, state == 2 ? 1.0 : 0.75);
    CPicture face(w, h);
    // An edge at 0.5 runs through the centres of the outermost pixels, which get half coverage:
    // alpha 128, just enough to survive KeyTransparent.
    face.RoundRect(0.5, 0.5, w - 0.5, h - 0.5, std::min(6.0, h / 3.0), Shade(bottom, 0.55));
    CPicture fill(w, h);
    fill.Gradient(0, 0, w, h, top, bottom);
    CPicture mask(w, h);
    mask.RoundRect(1.5, 1.5, w - 1.5, h - 1.5, std::min(5.0, h / 3.0 - 1), Hex(0xFFFFFF));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            face.Cover(x, y, fill.At(x, y), (mask.At(x, y) >> 24) / 255.0);
    if (!caption.empty())
        face.OutlinedText(caption, w / 2.0, h / 2.0 + (state == 2 ? 1 : 0), textHeight,
                          state == 3 ? Hex(0xDDDDDD) : Hex(0xFFFFFF), Shade(base, 0.35));
    return face;
}

CPicture SmallButtonStrip(int w, int h, const std::vector<int>& states, const std::string& caption, Pixel base,
                          int textHeight)
{
    CPicture p(w * int(states.size()), h);
    for (size_t i = 0; i < states.size(); ++i)
        p.Draw(SmallButtonFace(w, h, caption, states[i], base, textHeight), int(i) * w, 0);
    // Keying comes after all faces are drawn, as it ends partial transparency.
    p.KeyTransparent();
    return p;
}

CPicture DialogFrame(int w, int h, const ThemeColours& c)
{
    CPicture p(w, h);
    p.RoundRect(0, 0, w, h, 12, c.frame);
    p.RoundRect(2, 2, w - 2, h - 2, 10, c.frameLight);
    CPicture band(w, 30);
    band.Gradient(0, 0, w, 30, Shade(c.frameLight, 1.2), c.frame);
    // Blended corner pixels are skipped, because copying the opaque band over them would square
    // off the frame's rounding.
    for (int y = 3; y < 30; ++y)
        for (int x = 3; x < w - 3; ++x)
            if ((p.At(x, y) >> 24) == 0xFF)
                p.At(x, y) = band.At(x, y);
    return p;
}

void DialogTitle(CPicture& p, int w, const std::string& title)
{
    p.OutlinedText(title, w / 2.0, 16, 15, Hex(0xFFD54A), Hex(0x3A1A05));
}

namespace {

// The dark body of a dialog from top down, within the frame: light paper for a table colour whose
// texts are black.
void DarkBody(CPicture& p, int w, int h, int top, const ThemeColours& c)
{
    p.RoundRect(6, top, w - 6, h - 6, 6, c.darkText ? Shade(TextGround(c, true), 0.8) : Shade(c.feltDark, 0.5));
    CPicture body(w, h);
    if (c.darkText)
        body.Gradient(0, top + 1, w, h - 7, TextGround(c), TextGround(c, true));
    else
        body.Gradient(0, top + 1, w, h - 7, Shade(c.feltDark, 0.65), Shade(c.feltDark, 0.45));
    CPicture mask(w, h);
    mask.RoundRect(7, top + 1, w - 7, h - 7, 5, Hex(0xFFFFFF));
    for (int y = top + 1; y < h - 7; ++y)
        for (int x = 7; x < w - 7; ++x)
            p.Cover(x, y, body.At(x, y), (mask.At(x, y) >> 24) / 255.0);
}

} // namespace

CPicture DarkDialog(int w, int h, const std::string& title, const ThemeColours& c)
{
    CPicture p = DialogFrame(w, h, c);
    // The body starts at 32, below the band that ends at row 29.
    DarkBody(p, w, h, 32, c);
    DialogTitle(p, w, title);
    return p;
}

CPicture DarkPanel(int w, int h, const ThemeColours& c)
{
    CPicture p(w, h);
    p.RoundRect(0, 0, w, h, 12, c.frame);
    p.RoundRect(2, 2, w - 2, h - 2, 10, c.frameLight);
    DarkBody(p, w, h, 6, c);
    return p;
}
