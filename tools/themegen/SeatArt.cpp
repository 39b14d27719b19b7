/*
 * Draws the pictures a seat needs, from its empty placeholder to the strip shown when time is up.
 * DrawSeatArt matches the file name and calls one helper, which builds its picture from scratch
 * and keeps nothing between calls. Where a picture has several looks they lie side by side: each
 * cell is drawn in a small picture of its own and copied in at its index times the cell width. A
 * name that matches nothing yields an empty picture, which tells DrawThemeFile to ask the next
 * drawer.
 */
#include "tools/themegen/SeatArt.h"

#include <cmath>

namespace {

const Pixel kInkLight = Hex(0xF4EBD0);

// The empty seat: a dim frame with a chair's outline and its word.
CPicture EmptySeat(const ThemeColours& c)
{
    CPicture p(48, 64);
    p.RoundRect(0.5, 0.5, 47.5, 63.5, 7, Rgb(0, 0, 0, 120));
    p.RoundRect(2, 2, 46, 62, 6, Rgb(255, 255, 255, 28));
    const Pixel chair = Shade(c.frameLight, 1.4);
    p.RoundRect(14, 12, 34, 30, 3, chair);      // back
    p.RoundRect(11, 30, 37, 35, 2, chair);      // seat
    p.Line(14, 35, 14, 46, 2.5, chair);         // legs
    p.Line(34, 35, 34, 46, 2.5, chair);
    p.Text("空位", 24, 55, 11, kInkLight, 400);
    return p;
}

// The sit-down button: normal and lit side by side.
CPicture SitButton()
{
    const int w = 20, h = 18;
    CPicture p(w * 2, h);
    for (int f = 0; f < 2; ++f) {
        const Pixel base = f == 0 ? Hex(0x2E7D32) : Hex(0x66BB6A);
        CPicture b(w, h);
        b.RoundRect(0.5, 0.5, w - 0.5, h - 0.5, 5, Shade(base, 0.55));
        b.RoundRect(1.5, 1.5, w - 1.5, h - 1.5, 4, base);
        b.Text("坐", w / 2.0, h / 2.0, 12, Hex(0xFFFFFF), 700);
        p.Copy(b, f * w, 0);
    }
    return p;
}

// The action bar behind its three buttons (1, 1), (27, 1) and (53, 1), each 24 x 24.
CPicture ActionBar(const ThemeColours& c)
{
    CPicture p(80, 26);
    p.RoundRect(0, 0, 80, 26, 5, Shade(c.frame, 0.8));
    p.RoundRect(1, 1, 79, 25, 4, c.frameLight);
    p.KeyTransparent();
    return p;
}

CPicture ActionButton(int index)
{
    static const char* const words[3] = {"踢", "坐", "观"};
    static const Pixel bases[3] = {Hex(0xC62828), Hex(0x2E7D32), Hex(0x1565C0)};
    const int s = 24;
    CPicture p(s * 4, s);
    for (int state = 0; state < 4; ++state) {
        // State 0 keeps the button's own colour, 1 uses the factor 1.3 and 2 the factor 0.8, while
        // 3 is grey whatever the index. State 2 also moves the word down one pixel below.
        const Pixel base = state == 3 ? Hex(0x8A8A8A) : Shade(bases[index % 3], state == 1 ? 1.3 : state == 2 ? 0.8 : 1.0);
        CPicture b(s, s);
        b.RoundRect(0.5, 0.5, s - 0.5, s - 0.5, 5, Shade(base, 0.55));
        b.RoundRect(1.5, 1.5, s - 1.5, s - 1.5, 4, base);
        b.Text(words[index % 3], s / 2.0, s / 2.0 + (state == 2 ? 1 : 0), 13, Hex(0xFFFFFF), 700);
        p.Copy(b, state * s, 0);
    }
    p.KeyTransparent();
    return p;
}

// The time-up animation: 13 opaque frames of a turning sandglass on the clock's inner colour.
CPicture TimeUpStrip(bool large)
{
    const int s = large ? 70 : 60;
    CPicture p(s * 13, s, Hex(0x2C2C3A));
    for (int f = 0; f < 13; ++f) {
        CPicture frame(s, s, Hex(0x2C2C3A));
        const double a = f * 2 * M_PI / 13, cx = s / 2.0, cy = s / 2.0, r = s * 0.36;
        // (ux, uy) runs from the centre to one end of the glass and (vx, vy) is at right angles to
        // it, 0.6 times as long. At frame 0 they are (0, -r) and (0.6r, 0), so the first two lines
        // cross in the centre and the next two close the ends.
        const double ux = std::sin(a) * r, uy = -std::cos(a) * r, vx = std::cos(a) * r * 0.6, vy = std::sin(a) * r * 0.6;
        const Pixel glass = Hex(0xE6D9A8), sand = Hex(0xE53935);
        frame.Line(cx + ux - vx, cy + uy - vy, cx - ux + vx, cy - uy + vy, 2.5, glass);
        frame.Line(cx + ux + vx, cy + uy + vy, cx - ux - vx, cy - uy - vy, 2.5, glass);
        frame.Line(cx + ux - vx, cy + uy - vy, cx + ux + vx, cy + uy + vy, 3, glass);
        frame.Line(cx - ux - vx, cy - uy - vy, cx - ux + vx, cy - uy + vy, 3, glass);
        frame.Disc(cx - ux * 0.55, cy - uy * 0.55, s * 0.07, sand);
        p.Copy(frame, f * s, 0);
    }
    return p;
}

} // namespace

CPicture DrawSeatArt(const std::string& file, bool large, const ThemeColours& colours)
{
    if (file == "AvartNull.png")
        return EmptySeat(colours);
    if (file == "SitDown.png")
        return SitButton();
    if (file == "AvatarWnd.bmp")
        return ActionBar(colours);
    // The prefix is nine characters long, so file[9] is the one digit that picks the button.
    if (file.rfind("AvatarBtn", 0) == 0 && file.size() > 9)
        return ActionButton(file[9] - '0');
    if (file == "timer3.bmp")
        return TimeUpStrip(large);
    return CPicture();
}
