#include "tools/themegen/PanelArt.h"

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

// One state of a small button: 0 normal, 1 hover, 2 pressed, 3 disabled.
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

CPicture Strip(int w, int h, const std::vector<int>& states, const std::string& caption, Pixel base, int textHeight)
{
    CPicture p(w * int(states.size()), h);
    for (size_t i = 0; i < states.size(); ++i)
        p.Draw(Face(w, h, caption, states[i], base, textHeight), int(i) * w, 0);
    p.KeyTransparent();
    return p;
}

// A dialog background: rounded frame, caption band, body; the corners outside in the key colour.
CPicture DialogBack(int w, int h, const std::string& title, const ThemeColours& c, Pixel body)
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
    p.RoundRect(6, 32, w - 6, h - 6, 6, Shade(body, 0.8));
    p.RoundRect(7, 33, w - 7, h - 7, 5, body);
    p.OutlinedText(title, w / 2.0, 16, 15, Hex(0xFFD54A), Hex(0x3A1A05));
    p.KeyTransparent();
    return p;
}

// The phrase categories: the five kinds of the voice pack, all phrases, the recent ones.
const char* const kCategoryWords[7] = {"问候", "催促", "称赞", "感叹", "告别", "全部", "最近"};

}  // namespace

CPicture DrawPanelArt(const std::string& file, const ThemeColours& c)
{
    if (Begins(file, "ThemeSoundBtn")) {
        const int n = std::clamp(FirstNumber(file), 1, 7);
        // Two states: normal, and pressed for the chosen category.
        return Strip(48, 22, {0, 2}, kCategoryWords[n - 1], n >= 6 ? Hex(0x2E7D32) : Hex(0x8D5A2B), 12);
    }
    if (file == "ThemeSoundWnd.bmp") {
        CPicture p = DialogBack(240, 330, "快捷语音", c, Hex(0xF6EFD9));
        p.Fill(12, 36, 232, 270, kKeyColour);  // the list and its scroll bar show through here
        return p;
    }
    if (file == "ChatSwitch.bmp") {
        // Eight states of 27 x 28: four with the pin open, four with it pressed in.
        CPicture p(27 * 8, 28);
        for (int s = 0; s < 8; ++s) {
            CPicture face = Face(27, 28, "", s % 4, s < 4 ? Hex(0x6D4C41) : Hex(0xC62828), 10);
            const double cy = s < 4 ? 11 : 14;
            face.Disc(13.5, cy, 5, Hex(0xFFE082));
            face.Line(13.5, cy + 4, 13.5, s < 4 ? 24 : 22, 2, Hex(0xEEEEEE));
            p.Draw(face, s * 27, 0);
        }
        p.KeyTransparent();
        return p;
    }
    if (file == "ExitDlg.bmp")
        return DialogBack(336, 145, "退出游戏", c, Hex(0xF6EFD9));
    if (Begins(file, "MessageDlg")) {
        static const char* const titles[4] = {"提示", "请确认", "提示", "系统消息"};
        return DialogBack(336, 145, titles[std::clamp(FirstNumber(file), 0, 3)], c, Hex(0xF6EFD9));
    }
    if (Begins(file, "MessageBtn")) {
        // The notice's buttons: the question's OK and cancel, a notice's OK, the confirmation's OK.
        static const char* const captions[5] = {"确定", "取消", "确定", "确定", "关闭"};
        return Strip(70, 26, {0, 1, 2, 3}, captions[std::clamp(FirstNumber(file), 0, 4)], Hex(0x8D5A2B), 14);
    }
    if (file == "ExchangeBtn2.bmp")
        return Strip(24, 22, {0, 1, 2, 3}, "×", Hex(0xB71C1C), 14);
    return CPicture();
}
