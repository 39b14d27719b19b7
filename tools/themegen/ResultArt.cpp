#include "tools/themegen/ResultArt.h"

#include <algorithm>
#include <cmath>

namespace {

const Pixel kGold = Hex(0xFFD54A);
const Pixel kOutline = Hex(0x2A1205);

// A dark window: rounded frame (key colour outside the corners), a caption band and a body.
CPicture DarkPanel(int w, int h, const std::string& title, const ThemeColours& c)
{
    CPicture p(w, h);
    p.RoundRect(0, 0, w, h, 12, Shade(c.frame, 0.8));
    p.RoundRect(2, 2, w - 2, h - 2, 10, c.frameLight);
    p.Gradient(8, 4, w - 8, 30, Shade(c.frameLight, 1.25), Shade(c.frame, 1.1));
    p.RoundRect(6, 32, w - 6, h - 6, 6, Shade(c.feltDark, 0.55));
    p.RoundRect(8, 34, w - 8, h - 8, 5, Shade(c.feltDark, 0.8));
    if (!title.empty())
        p.OutlinedText(title, w / 2.0, 17, 16, kGold, kOutline);
    p.KeyTransparent();
    return p;
}

// A band inside a dark body, for a table's rows: lighter, or (for the mid-tone texts of the fans)
// darker.
void Band(CPicture& p, int x0, int y0, int x1, int y1, const ThemeColours& c, double shade = 1.05)
{
    p.RoundRect(x0, y0, x1, y1, 4, Shade(c.feltDark, shade));
    p.Line(x0 + 4, y0 + 0.5, x1 - 4, y0 + 0.5, 1, Rgb(255, 255, 255, 40));
}

CPicture Banner(int w, int h, const std::string& word, Pixel colour)
{
    CPicture p(w, h);
    p.Ellipse(w / 2.0, h / 2.0, w * 0.47, h * 0.42, Rgb(255, 210, 80, 90));
    p.OutlinedText(word, w / 2.0, h / 2.0, int(h * 0.62), colour, Hex(0x4A1000));
    return p;
}

CPicture ResultWindow(bool large, const ThemeColours& c)
{
    const int w = large ? 540 : 520, h = large ? 490 : 460;
    CPicture p = DarkPanel(w, h, "本局结果", c);
    Band(p, 14, large ? 232 : 231, w - 14, large ? 332 : 325, c);
    // The fans' band: the window writes the fans in two columns and their total at its right;
    // no word of the picture stands where a fan may go.
    Band(p, 14, large ? 338 : 331, w - 14, large ? 448 : 418, c, 0.35);
    return p;
}

CPicture ScoreWindow(const ThemeColours& c)
{
    CPicture p = DarkPanel(530, 300, "战绩", c);
    Band(p, 16, 34, 514, 58, c);   // the header row above the list
    Band(p, 16, 58, 514, 168, c);  // five rows of 20
    return p;
}

// The stake chooser: its words around the number, the link and the countdown are part of the
// picture; the window draws the number, "这里" and the digits into the gaps.
CPicture StakeChooser(const ThemeColours& c)
{
    CPicture p = DarkPanel(300, 160, "选择倍数", c);
    const Pixel ink = Hex(0xFFE9A8);
    p.Text("会员最高可选", 112, 119, 13, ink, 400);
    p.Text("倍", 175, 119, 13, ink, 400);
    p.Text("升级会员请点", 148, 140, 12, ink, 400);
    p.RoundRect(28, 123, 62, 152, 4, Hex(0x1A0F08));
    p.Text("秒", 72, 138, 12, ink, 400);
    p.KeyTransparent();
    return p;
}

CPicture DisabledStakeButton()
{
    CPicture p(48 * 4, 40);
    for (int s = 0; s < 4; ++s) {
        p.RoundRect(s * 48 + 0.5, 0.5, s * 48 + 47.5, 39.5, 6, Hex(0x5A5A5A));
        p.Gradient(s * 48 + 2, 2, s * 48 + 46, 38, Hex(0x9A9A9A), Hex(0x6E6E6E));
        p.Text("—", s * 48 + 24, 20, 16, Hex(0xD0D0D0), 700);
    }
    p.KeyTransparent();
    return p;
}

CPicture Digits()
{
    CPicture p(130, 23, Hex(0x1A0F08));
    for (int d = 0; d < 10; ++d)
        p.OutlinedText(std::to_string(d), d * 13 + 6.5, 11.5, 20, kGold, Hex(0x000000));
    return p;
}

// The claim group's panel: 224 x 94 whatever the size class, the label cell at the left.
CPicture GroupPanel()
{
    CPicture p(224, 94);
    p.RoundRect(0, 0, 224, 94, 10, Rgb(30, 18, 6, 210));
    p.RoundRect(2, 2, 222, 92, 9, Rgb(255, 230, 160, 45));
    p.RoundRect(50, 8, 218, 86, 6, Rgb(0, 0, 0, 60));
    return p;
}

// Five label cells: chow, pong, kong, shown tile, win. A cell ends before the first tile: 30
// pixels wide in the small class (tiles from 36), 46 in the large one (tiles from 58).
CPicture GroupLabels(bool large)
{
    static const char* const words[5] = {"吃", "碰", "杠", "亮", "胡"};
    static const Pixel colours[5] = {Hex(0x2E7D32), Hex(0x1565C0), Hex(0x6A1B9A), Hex(0xEF6C00), Hex(0xC62828)};
    const int w = large ? 46 : 30, h = large ? 60 : 56;
    CPicture p(5 * w, h);
    for (int i = 0; i < 5; ++i) {
        p.RoundRect(i * w + 1, 1, i * w + w - 1, h - 1, 7, Shade(colours[i], 0.6));
        p.RoundRect(i * w + 3, 3, i * w + w - 3, h - 3, 6, colours[i]);
        p.OutlinedText(words[i], i * w + w / 2.0, h / 2.0, large ? 26 : 20, Hex(0xFFFFFF), Shade(colours[i], 0.4));
    }
    return p;
}

// The skinned scroll bar's cells, 16 pixels square: columns up arrow, down arrow, thumb, track,
// then the same sideways; rows normal, hovered, pressed.
CPicture ScrollCells(const ThemeColours& c)
{
    CPicture p(8 * 16, 3 * 16, Shade(c.feltDark, 0.6));
    for (int row = 0; row < 3; ++row) {
        const Pixel face = Shade(c.frameLight, row == 0 ? 1.0 : row == 1 ? 1.3 : 0.8);
        for (int col = 0; col < 8; ++col) {
            const int x = col * 16, y = row * 16, kind = col % 4;
            if (kind == 3)
                continue;  // the track stays dark
            p.RoundRect(x + 1, y + 1, x + 15, y + 15, 3, face);
            if (kind == 2)
                continue;
            const bool vertical = col < 4;
            const bool first = kind == 0;
            const double tip = first ? 5 : 11, base = first ? 11 : 5;
            if (vertical) {
                p.Line(x + 8, y + tip, x + 4, y + base, 1.6, kGold);
                p.Line(x + 8, y + tip, x + 12, y + base, 1.6, kGold);
            } else {
                p.Line(x + tip, y + 8, x + base, y + 4, 1.6, kGold);
                p.Line(x + tip, y + 8, x + base, y + 12, 1.6, kGold);
            }
        }
    }
    return p;
}

}  // namespace

CPicture DrawResultArtFile(const std::string& file, bool large, const ThemeColours& colours)
{
    if (file == "ResultWnd.bmp")
        return ResultWindow(large, colours);
    if (file == "ResultDefault.bmp") {
        CPicture p = Banner(466, 59, "牌局结算", kGold);
        p.Flatten(Shade(colours.feltDark, 0.8));
        return p;
    }
    if (file.rfind("ResultText", 0) == 0) {
        // The window's title by the top scorer's win flags: a win, a banker's win on the first go
        // (0x20), a self-drawn win on another's first go (0x40); a drawn hand.
        static const char* const words[4] = {"胡牌", "天胡", "地胡", "流局"};
        const int n = std::clamp(file[10] - '0', 0, 3);
        const double k = large ? 1.18 : 1.0;
        return Banner(int(std::lround(160 * k)), int(std::lround(44 * k)), words[n], n == 3 ? Hex(0x90A4AE)
                                                                                            : Hex(0xE53935));
    }
    if (file == "timernumber.bmp")
        return Digits();
    if (file == "ScoreWnd.bmp")
        return ScoreWindow(colours);
    if (file == "ScoreDefault.bmp") {
        CPicture p = Banner(300, 40, "点选一盘，查看胡牌", Hex(0xFFE9A8));
        p.Flatten(Shade(colours.feltDark, 0.8));
        return p;
    }
    if (file == "multiplescore.bmp")
        return StakeChooser(colours);
    if (file == "Multiple5.bmp")
        return DisabledStakeButton();
    if (file == "showgroup.png")
        return GroupPanel();
    if (file == "showgroup1.png")
        return GroupLabels(large);
    if (file == "Scrollbar.bmp")
        return ScrollCells(colours);
    return CPicture();
}
