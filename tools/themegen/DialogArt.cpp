#include "tools/themegen/DialogArt.h"

#include "tools/themegen/TileArt.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Begins(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

int FirstNumber(const std::string& file)
{
    const size_t digit = file.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(file.c_str() + digit);
}

// One state of a button: 0 normal, 1 hover, 2 pressed, 3 disabled.
CPicture Face(int w, int h, const std::string& caption, int state, Pixel base, int textHeight)
{
    const Pixel top = state == 3 ? Hex(0x9A9A9A) : Shade(base, state == 1 ? 1.35 : state == 2 ? 0.8 : 1.15);
    const Pixel bottom = state == 3 ? Hex(0x707070) : Shade(base, state == 2 ? 1.0 : 0.75);
    CPicture face(w, h);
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

CPicture Strip(int w, int h, const std::string& caption, Pixel base, int textHeight)
{
    CPicture p(w * 4, h);
    for (int state = 0; state < 4; ++state)
        p.Draw(Face(w, h, caption, state, base, textHeight), state * w, 0);
    p.KeyTransparent();
    return p;
}

// A dark lacquered dialog: rounded frame, caption band, a dark body the light texts read on.
CPicture DarkDialog(int w, int h, const std::string& title, const ThemeColours& c)
{
    CPicture p(w, h);
    p.RoundRect(0, 0, w, h, 12, c.frame);
    p.RoundRect(2, 2, w - 2, h - 2, 10, c.frameLight);
    CPicture band(w, 30);
    band.Gradient(0, 0, w, 30, Shade(c.frameLight, 1.2), c.frame);
    for (int y = 3; y < 30; ++y)
        for (int x = 3; x < w - 3; ++x)
            if ((p.At(x, y) >> 24) == 0xFF)
                p.At(x, y) = band.At(x, y);
    p.RoundRect(6, 32, w - 6, h - 6, 6, Shade(c.feltDark, 0.5));
    CPicture body(w, h);
    body.Gradient(0, 33, w, h - 7, Shade(c.feltDark, 0.75), Shade(c.feltDark, 0.45));
    CPicture mask(w, h);
    mask.RoundRect(7, 33, w - 7, h - 7, 5, Hex(0xFFFFFF));
    for (int y = 33; y < h - 7; ++y)
        for (int x = 7; x < w - 7; ++x)
            p.Cover(x, y, body.At(x, y), (mask.At(x, y) >> 24) / 255.0);
    p.OutlinedText(title, w / 2.0, 16, 15, Hex(0xFFD54A), Hex(0x3A1A05));
    return p;
}

// A thin inset line that frames a field of the dialog.
void Field(CPicture& p, int x0, int y0, int x1, int y1, const ThemeColours& c)
{
    p.RoundRect(x0, y0, x1, y1, 3, Shade(c.frameLight, 0.9));
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2, Shade(c.feltDark, 0.35));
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

// A tile skin's picture: a small tile of the set and its name.
CPicture StyleTile(int n)
{
    static const char* const names[4] = {"经典牌面", "翠玉牌面", "经典大字", "翠玉大字"};
    const TilePalette palette = TileSetPalette(n % 2);
    CPicture p(100 * 4, 20);
    for (int state = 0; state < 4; ++state) {
        CPicture cell = Face(100, 20, "", state, state == 3 ? Hex(0x757575) : Hex(0x6D4C41), 12);
        cell.RoundRect(4, 2, 18, 18, 2, palette.back);
        cell.RoundRect(4, 2, 18, 16, 2, palette.ivory);
        DrawFace(cell, 5, 3, 12, 12, 4, 0, palette);
        cell.OutlinedText(names[n & 3], 58, 10, 12, state == 3 ? Hex(0xDDDDDD) : Hex(0xFFFFFF), Hex(0x3A1A05));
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
        return Strip(70, 26, "确定", Hex(0x8D5A2B), 14);
    if (file == "AboutBtn1.bmp")
        return Strip(24, 22, "×", Hex(0xB71C1C), 14);
    if (file == "SkinstyleBack.bmp")
        return SkinPanel(c);
    if (file == "SkinCtrl.bmp")
        return Strip(60, 24, "", Hex(0x8D5A2B), 12);
    if (Begins(file, "StyleBack"))
        return StyleBack(std::clamp(FirstNumber(file), 0, 3));
    if (Begins(file, "StyleTile"))
        return StyleTile(std::clamp(FirstNumber(file), 0, 3));
    return CPicture();
}
