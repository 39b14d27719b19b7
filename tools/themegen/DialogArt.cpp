#include "tools/themegen/DialogArt.h"

#include "tools/themegen/PanelParts.h"
#include "tools/themegen/TileArt.h"

#include <algorithm>

namespace {

// A thin inset line that frames a field of the dialog.
void Field(CPicture& p, int x0, int y0, int x1, int y1, const ThemeColours& c)
{
    p.RoundRect(x0, y0, x1, y1, 3, Shade(c.frameLight, 0.9));
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2, c.darkText ? Hex(0xFFFDF4) : Shade(c.feltDark, 0.35));
}

CPicture Emblem(int size, const ThemeColours& c)
{
    CPicture p(size, size);
    p.Disc(size / 2.0, size / 2.0, size / 2.0 - 1, Shade(c.frame, 1.1));
    p.Disc(size / 2.0, size / 2.0, size / 2.0 - 5, Hex(0xF6EFD9));
    const TilePalette palette = TileSetPalette(0);
    const double tw = size * 0.42, th = size * 0.56;
    p.RoundRect(size / 2.0 - tw / 2, size / 2.0 - th / 2, size / 2.0 + tw / 2, size / 2.0 + th / 2, 3, palette.back);
    p.RoundRect(size / 2.0 - tw / 2, size / 2.0 - th / 2, size / 2.0 + tw / 2, size / 2.0 + th / 2 - 4, 3,
                palette.ivory);
    DrawFace(p, size / 2.0 - tw / 2 + 3, size / 2.0 - th / 2 + 3, tw - 6, th - 10, 4, 0, palette);
    return p;
}

// The skin chooser's two tabs: the chooser writes their words in white over the strip and shows
// the chosen tab as its disabled state, so every frame stays dark: normal, hover, pressed, chosen.
CPicture TabStrip(const ThemeColours& c)
{
    const int w = 60, h = 24;
    const Pixel base = Hex(0x4E3019);
    CPicture p(w * 4, h);
    for (int state = 0; state < 4; ++state) {
        const Pixel top = state == 3 ? Shade(c.feltDark, 0.9) : Shade(base, state == 1 ? 1.3 : state == 2 ? 0.8 : 1.1);
        const Pixel bottom = state == 3 ? Shade(c.feltDark, 0.6) : Shade(base, state == 2 ? 1.05 : 0.8);
        CPicture tab(w, h);
        tab.RoundRect(0.5, 0.5, w - 0.5, h + 6, 6, Shade(base, 0.5));
        CPicture fill(w, h);
        fill.Gradient(0, 0, w, h, top, bottom);
        CPicture mask(w, h);
        mask.RoundRect(1.5, 1.5, w - 1.5, h + 6, 5, Hex(0xFFFFFF));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tab.Cover(x, y, fill.At(x, y), (mask.At(x, y) >> 24) / 255.0);
        if (state == 3)
            tab.Line(6, h - 1, w - 6, h - 1, 1.6, Hex(0xFFD54A));
        p.Draw(tab, state * w, 0);
    }
    p.KeyTransparent();
    return p;
}

CPicture SkinPanel(const ThemeColours& c)
{
    CPicture p(124, 134);
    p.RoundRect(0, 0, 124, 134, 8, c.frame);
    p.RoundRect(2, 24, 122, 132, 6, Shade(c.feltDark, 0.55));
    p.KeyTransparent();
    return p;
}

// A background skin's picture: its felt in a frame that lights up on hover and press.
CPicture StyleBack(int n)
{
    const ThemeColours felt = ThemeVariantColours(n);
    CPicture p(48 * 4, 40);
    for (int state = 0; state < 4; ++state) {
        CPicture cell(48, 40);
        const Pixel edge = state == 1 ? Hex(0xFFD54A) : state == 2 ? Hex(0xFFFFFF) : state == 3 ? Hex(0x9E9E9E)
                                                                                                 : Hex(0x3A1A05);
        cell.RoundRect(0, 0, 48, 40, 4, edge);
        cell.RoundRect(2, 2, 46, 38, 3, state == 3 ? Shade(felt.felt, 0.6) : felt.felt);
        cell.Ellipse(24, 20, 14, 10, state == 3 ? Shade(felt.feltDark, 0.6) : felt.feltDark);
        if (state == 3)
            cell.OutlinedText("当前", 24, 20, 12, Hex(0xFFFFFF), Hex(0x000000));
        p.Draw(cell, state * 48, 0);
    }
    p.KeyTransparent();
    return p;
}

// The background that is never offered: its disabled frame is greyed out and says so, where an
// offered background's disabled frame marks the one in use.
CPicture UnofferedStyleBack(int n)
{
    CPicture p = StyleBack(n);
    CPicture cell(48, 40);
    cell.RoundRect(0, 0, 48, 40, 4, Hex(0x6E6E6E));
    cell.RoundRect(2, 2, 46, 38, 3, Hex(0x8A8A8A));
    cell.OutlinedText("未开放", 24, 20, 11, Hex(0xD6D6D6), Hex(0x3C3C3C));
    cell.KeyTransparent();
    p.Copy(cell, 3 * 48, 0);
    return p;
}

// A tile skin's picture: a small tile of the set and its name. The chooser disables the button of
// the tile skin in use: that frame is no grey face but the chosen one, ringed in gold and ticked.
CPicture StyleTile(int n)
{
    static const char* const names[4] = {"经典牌面", "翠玉牌面", "经典大字", "翠玉大字"};
    const TilePalette palette = TileSetPalette(n % 2);
    const Pixel gold = Hex(0xFFD54A);
    CPicture p(100 * 4, 20);
    for (int state = 0; state < 4; ++state) {
        const bool chosen = state == 3;
        CPicture cell = SmallButtonFace(100, 20, "", chosen ? 0 : state, Hex(0x6D4C41), 12);
        if (chosen) {
            cell.RoundRect(0.5, 0.5, 99.5, 19.5, 6, gold);
            cell.RoundRect(2, 2, 98, 18, 5, Shade(Hex(0x6D4C41), 0.8));
            cell.Line(88, 10, 91, 13.5, 2, gold);
            cell.Line(91, 13.5, 96, 6, 2, gold);
        }
        cell.RoundRect(4, 2, 18, 18, 2, palette.back);
        cell.RoundRect(4, 2, 18, 16, 2, palette.ivory);
        DrawFace(cell, 5, 3, 12, 12, 4, 0, palette);
        cell.OutlinedText(names[n & 3], 54, 10, 12, Hex(0xFFFFFF), Hex(0x3A1A05));
        p.Draw(cell, state * 100, 0);
    }
    p.KeyTransparent();
    return p;
}

} // namespace

CPicture DrawDialogArt(const std::string& file, const ThemeColours& c)
{
    if (file == "ExchangeWnd.bmp") {
        CPicture p = DarkDialog(336, 145, "兑换", c);
        Field(p, 78, 58, 153, 81, c);
        p.KeyTransparent();
        return p;
    }
    if (file == "Config.bmp") {
        CPicture p = DarkDialog(336, 215, "游戏设置", c);
        Field(p, 16, 40, 320, 162, c);
        p.KeyTransparent();
        return p;
    }
    if (file == "About.bmp") {
        CPicture p = DarkDialog(384, 110, "关于", c);
        p.Draw(Emblem(64, c), 24, 38);
        p.KeyTransparent();
        return p;
    }
    if (file == "AboutBtn0.bmp")
        return SmallButtonStrip(70, 26, {0, 1, 2, 3}, "确定", Hex(0x8D5A2B), 14);
    if (file == "AboutBtn1.bmp")
        return SmallButtonStrip(24, 22, {0, 1, 2, 3}, "×", Hex(0xB71C1C), 14);
    if (file == "SkinstyleBack.bmp")
        return SkinPanel(c);
    if (file == "SkinCtrl.bmp")
        return TabStrip(c);
    if (FileBegins(file, "StyleBack")) {
        // The chooser never offers the fourth background (its button stays disabled).
        const int n = std::clamp(FileNumber(file), 0, 3);
        return n == 3 ? UnofferedStyleBack(n) : StyleBack(n);
    }
    if (FileBegins(file, "StyleTile"))
        return StyleTile(std::clamp(FileNumber(file), 0, 3));
    return CPicture();
}
