#include "tools/themegen/PanelArt.h"

#include "tools/themegen/PanelParts.h"

#include <algorithm>

namespace {

// A dialog background: rounded frame, caption band, body; the corners outside in the key colour.
CPicture DialogBack(int w, int h, const std::string& title, const ThemeColours& c, Pixel body)
{
    CPicture p = DialogFrame(w, h, c);
    p.RoundRect(6, 32, w - 6, h - 6, 6, Shade(body, 0.8));
    p.RoundRect(7, 33, w - 7, h - 7, 5, body);
    DialogTitle(p, w, title);
    p.KeyTransparent();
    return p;
}

// The option popup: above the declaration button with a few pixels to spare, as wide as its
// longest line needs (its dialog template has the same size).
constexpr int kOptionPopupWidth = 240;
constexpr int kOptionPopupHeight = 76;

// The phrase categories: the five kinds of the voice pack, all phrases, the recent ones.
const char* const kCategoryWords[7] = {"问候", "催促", "称赞", "感叹", "告别", "全部", "最近"};

}  // namespace

CPicture DrawPanelArt(const std::string& file, const ThemeColours& c)
{
    if (FileBegins(file, "ThemeSoundBtn")) {
        const int n = std::clamp(FileNumber(file), 1, 7);
        // Two states: normal, and pressed for the chosen category.
        return SmallButtonStrip(48, 22, {0, 2}, kCategoryWords[n - 1], n >= 6 ? Hex(0x2E7D32) : Hex(0x8D5A2B), 12);
    }
    if (file == "ThemeSoundWnd.bmp") {
        CPicture p = DialogBack(240, 330, "快捷语音", c, TextGround(c, true));
        p.Fill(12, 36, 232, 270, kKeyColour);  // the list and its scroll bar show through here
        return p;
    }
    if (file == "ChatSwitch.bmp") {
        // Eight states of 27 x 28: four with the pin open, four with it pressed in.
        CPicture p(27 * 8, 28);
        for (int s = 0; s < 8; ++s) {
            CPicture face = SmallButtonFace(27, 28, "", s % 4, s < 4 ? Hex(0x6D4C41) : Hex(0xC62828), 10);
            const double cy = s < 4 ? 11 : 14;
            face.Disc(13.5, cy, 5, Hex(0xFFE082));
            face.Line(13.5, cy + 4, 13.5, s < 4 ? 24 : 22, 2, Hex(0xEEEEEE));
            p.Draw(face, s * 27, 0);
        }
        p.KeyTransparent();
        return p;
    }
    // The ready hand's option popup (two check boxes and a line) stands 83 pixels above the
    // declaration button's top: it must end above the button, and stay inside the table right of it.
    if (file == "MessageDlg3.bmp") {
        CPicture p = DarkPanel(kOptionPopupWidth, kOptionPopupHeight, c);
        p.KeyTransparent();
        return p;
    }
    // The exit confirmation and the notices write in the skin's light text colour: a dark body
    // keeps it readable.
    if (file == "ExitDlg.bmp" || FileBegins(file, "MessageDlg")) {
        static const char* const titles[4] = {"提示", "请确认", "提示", "系统消息"};
        const char* title = file == "ExitDlg.bmp" ? "退出游戏" : titles[std::clamp(FileNumber(file), 0, 3)];
        CPicture p = DarkDialog(336, 145, title, c);
        p.KeyTransparent();
        return p;
    }
    if (FileBegins(file, "MessageBtn")) {
        // The notice's buttons: the question's OK and cancel, a notice's OK, the confirmation's OK.
        static const char* const captions[5] = {"确定", "取消", "确定", "确定", "关闭"};
        return SmallButtonStrip(70, 26, {0, 1, 2, 3}, captions[std::clamp(FileNumber(file), 0, 4)], Hex(0x8D5A2B), 14);
    }
    if (file == "ExchangeBtn2.bmp")
        return SmallButtonStrip(24, 22, {0, 1, 2, 3}, "×", Hex(0xB71C1C), 14);
    return CPicture();
}
