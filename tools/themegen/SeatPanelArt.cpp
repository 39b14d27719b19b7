#include "tools/themegen/SeatPanelArt.h"

#include <cstdlib>

namespace {

const Pixel kPaper = Hex(0xF4EBD0);
const Pixel kRed = Hex(0xC62828);

// A round plate with the seat's wind: east is red, the others dark.
CPicture SeatWind(int wind, const ThemeColours& c)
{
    static const char* const words[4] = {"东", "南", "西", "北"};
    const int s = 24;
    CPicture p(s, s);
    p.Disc(s / 2.0, s / 2.0, s / 2.0 - 0.5, Shade(c.frame, 0.7));
    p.Disc(s / 2.0, s / 2.0, s / 2.0 - 2.0, kPaper);
    p.Text(words[wind & 3], s / 2.0, s / 2.0 + 0.5, 16, wind == 0 ? kRed : Hex(0x1B1B1B), 700);
    p.KeyTransparent();
    return p;
}

// Ten digits side by side, light on a dark outline so they read over any felt.
CPicture Digits()
{
    const int w = 14, h = 14;  // the painter overlaps neighbours by 5 pixels
    CPicture p(w * 10, h);
    for (int d = 0; d < 10; ++d) {
        CPicture cell(w, h);
        cell.OutlinedText(std::string(1, char('0' + d)), w / 2.0, h / 2.0, 13, Hex(0xFFE082), Hex(0x3E2723));
        p.Copy(cell, d * w, 0);
    }
    p.KeyTransparent();
    return p;
}

// Three labels side by side: the stake multiple, the banker's count, the shown tiles.
CPicture Labels()
{
    static const char* const words[3] = {"注", "庄", "亮"};
    static const Pixel colours[3] = {Hex(0x6A1B9A), Hex(0xC62828), Hex(0x1565C0)};
    const int s = 16;
    CPicture p(s * 3, s);
    for (int i = 0; i < 3; ++i) {
        CPicture cell(s, s);
        cell.RoundRect(0.5, 0.5, s - 0.5, s - 0.5, 4, colours[i]);
        cell.Text(words[i], s / 2.0, s / 2.0, 12, Hex(0xFFFFFF), 700);
        p.Copy(cell, i * s, 0);
    }
    p.KeyTransparent();
    return p;
}

// Hint marks over hand tiles, one cell per mark value from 1: a gold "!" and a green "新".
CPicture HintMarks()
{
    const int s = 14;
    static const char* const words[2] = {"!", "新"};
    static const Pixel colours[2] = {Hex(0xFFB300), Hex(0x2E7D32)};
    CPicture p(s * 2, s);
    for (int i = 0; i < 2; ++i) {
        CPicture cell(s, s);
        cell.Disc(s / 2.0, s / 2.0, s / 2.0 - 0.5, Shade(colours[i], 0.5));
        cell.Disc(s / 2.0, s / 2.0, s / 2.0 - 1.5, colours[i]);
        cell.Text(words[i], s / 2.0, s / 2.0, 11, Hex(0xFFFFFF), 700);
        p.Copy(cell, i * s, 0);
    }
    p.KeyTransparent();
    return p;
}

// The hint panel: a 10-pixel margin, one 100-pixel cell, a 10-pixel margin in the left half; the
// painter repeats the cell for more entries and takes the right margin from the right edge.
CPicture HintPanel()
{
    const int w = 240, h = 90;
    CPicture p(w, h);
    p.RoundRect(0.5, 0.5, w - 0.5, h - 0.5, 9, Hex(0xB8860B));
    p.RoundRect(2.5, 2.5, w - 2.5, h - 2.5, 7, Hex(0x2B2118));
    p.KeyTransparent();
    return p;
}

}  // namespace

CPicture DrawSeatPanelArt(const std::string& file, const ThemeColours& colours)
{
    if (file.rfind("SeatWind", 0) == 0 && file.size() > 8)
        return SeatWind(std::atoi(file.c_str() + 8), colours);
    if (file == "SeatDigits.bmp")
        return Digits();
    if (file == "SeatLabels.bmp")
        return Labels();
    if (file == "HintMark.bmp")
        return HintMarks();
    if (file == "calltip.bmp")
        return HintPanel();
    return CPicture();
}
