// Every text colour of the four default skins read from the generated skin files and set against
// what the controls draw it on: a colour of the skin, a gradient between two (each step of it),
// or the face of one of the skin's pictures where text goes (its edge lines left out). Each pair
// holds a contrast of at least 4.5 (WCAG 2, normal text).

#include "host/gdi/gdi.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c)
{
    return 0.2126 * Channel(GetRValue(c)) + 0.7152 * Channel(GetGValue(c)) + 0.0722 * Channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF Colour(const char* section, const char* key)
{
    const COLORREF missing = 0xFFFFFFFF;
    const COLORREF c = ODCtrlGetThemeColor(section, key, missing);
    EXPECT_NE(c, missing) << section << "." << key;
    return c;
}

// What a text colour is drawn on.
struct Ground {
    enum Kind { COLOUR, GRADIENT, IMAGE } kind;
    const char* section;
    const char* key;        // the colour, the gradient's start, or the key naming the picture
    const char* endKey;     // the gradient's end
    int cell = 0, cells = 1;  // the picture's cell of equal columns
    int inset = 2;            // the picture's edge lines left out
};

Ground Solid(const char* section, const char* key)
{
    return Ground{Ground::COLOUR, section, key, nullptr};
}

Ground Blend(const char* section, const char* start, const char* end)
{
    return Ground{Ground::GRADIENT, section, start, end};
}

Ground Picture(const char* section, const char* key, int cell = 0, int cells = 1, int inset = 2)
{
    return Ground{Ground::IMAGE, section, key, nullptr, cell, cells, inset};
}

// A picture's number: an integer key, or the second field of an image spec ("0,151,...").
int PictureId(const char* section, const char* key)
{
    char text[128] = {};
    ODCtrlGetThemeString(section, key, "", text, sizeof(text));
    const std::string s = text;
    const size_t comma = s.find(',');
    return std::atoi(comma == std::string::npos ? s.c_str() : s.c_str() + comma + 1);
}

// Every colour of the ground, with a name for the report.
std::vector<std::pair<COLORREF, std::string>> ColoursOf(const Ground& g)
{
    std::vector<std::pair<COLORREF, std::string>> out;
    if (g.kind == Ground::COLOUR) {
        out.push_back({Colour(g.section, g.key), g.key});
    } else if (g.kind == Ground::GRADIENT) {
        const COLORREF a = Colour(g.section, g.key), b = Colour(g.section, g.endKey);
        for (int i = 0; i <= 16; ++i) {
            const auto mix = [&](int x, int y) { return (x * (16 - i) + y * i + 8) / 16; };
            out.push_back({RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                               mix(GetBValue(a), GetBValue(b))),
                           std::string(g.key) + ".." + g.endKey + " step " + std::to_string(i)});
        }
    } else {
        const int id = PictureId(g.section, g.key);
        HBITMAP picture = ODCtrlGetThemeBitmap(id, "KQImage");
        BITMAP info{};
        EXPECT_TRUE(picture != nullptr && GetObject(picture, sizeof(info), &info) != 0) << g.key << " " << id;
        if (picture == nullptr)
            return out;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        const int w = info.bmWidth / g.cells;
        for (int y = g.inset; y < info.bmHeight - g.inset; ++y)
            for (int x = g.cell * w + g.inset; x < (g.cell + 1) * w - g.inset; ++x) {
                const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
                if (c != RGB(255, 0, 255))
                    out.push_back({c, std::string(g.key) + " (" + std::to_string(x) + "," + std::to_string(y) + ")"});
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
    }
    return out;
}

struct TextPair {
    const char* section;
    const char* text;
    Ground ground;
};

// Each text colour of the skins with what the controls draw it on.
std::vector<TextPair> Pairs()
{
    const Ground label = Blend("ODStatic", "BkStartColor", "BkEndColor");
    const Ground dialog = Blend("ODDialog", "ClientStartColor", "ClientEndColor");
    std::vector<TextPair> pairs = {
        {"ODEdit", "TextColor", Solid("ODEdit", "BkgndColor")},
        {"ODEdit", "DisableTextColor", Solid("ODEdit", "DisableBkgndColor")},
        {"ODEdit", "SelTextColor", Solid("ODEdit", "SelBkgndColor")},
        {"ODProgress", "TextColor", Solid("ODProgress", "BkgndColor")},
        {"ODProgress", "TextOnBarColor", Blend("ODProgress", "BarStartColor", "BarEndColor")},
        {"ODProgress", "TextOnBarColor", Solid("ODProgress", "BlockFaceColor")},
        {"ODProgress", "TextOnBarColor", Solid("ODProgress", "BlockFaceHIColor")},
        // The caption's title on its pictures.
        {"ODDialog", "TxtMovNormalColor", Picture("ODDialog", "TitleCenterImg")},
        // A hovered menu item on its face and frame, a disabled one on the menu.
        {"ODMenu", "ItemTextNormalColor", Solid("ODMenu", "ItemEdgeMoveColor")},
        {"ODMenu", "ItemTextNormalColor", Solid("ODMenu", "ItemBkMoveColor")},
        {"ODMenu", "ItemTextDisableColor", Solid("ODMenu", "ItemBkNormalColor")},
        {"ODMenu", "ItemTextDisableColor", Solid("ODMenu", "TextBkColor")},
        // A push button's caption on its pictures (in: under the pointer), a check box's and a
        // radio button's on the face colours.
        {"ODButton", "ColorFgOut", Picture("ODButton", "ImageBtnOut")},
        {"ODButton", "ColorFgFocus", Picture("ODButton", "ImageBtnOut")},
        {"ODButton", "ColorFgIn", Picture("ODButton", "ImageBtnIn")},
        {"ODButton", "ColorFgOut", Solid("ODButton", "ColorBkOut")},
        {"ODButton", "ColorFgFocus", Solid("ODButton", "ColorBkFocus")},
        {"ODButton", "ColorFgIn", Solid("ODButton", "ColorBkIn")},
        {"ODButton", "ColorCheckFgOut", Solid("ODButton", "ColorBkOut")},
        {"ODButton", "ColorCheckFgFocus", Solid("ODButton", "ColorBkFocus")},
        {"ODButton", "ColorCheckFgIn", Solid("ODButton", "ColorBkIn")},
        {"ODButton", "ColorRadioFgOut", Solid("ODButton", "ColorBkOut")},
        {"ODButton", "ColorRadioFgFocus", Solid("ODButton", "ColorBkFocus")},
        {"ODButton", "ColorRadioFgIn", Solid("ODButton", "ColorBkIn")},
        {"ODListBox", "ColorNormalText", Solid("ODListBox", "ColorNormalBk")},
        {"ODListBox", "ColorSelText", Solid("ODListBox", "ColorSelBk")},
        {"ODListBox", "ColorHotText", Solid("ODListBox", "ColorNormalBk")},
        {"ODListCtrl", "ColorText", Solid("ODListCtrl", "ColorBackground")},
        {"ODListCtrl", "ColorTextSelected", Solid("ODListCtrl", "ColorBkSelected")},
        {"ODListCtrl", "ColorTextSelectedNoFocus", Solid("ODListCtrl", "ColorBkSelectedNoFocus")},
        {"ODHeaderCtrl", "ColorText", Picture("ODHeaderCtrl", "HeaderImageID")},
        // A tab's caption on its cell of the tab picture: the chosen tab's, the others'.
        {"ODTabCtrl", "ColorTabText", Picture("ODTabCtrl", "DefBkImage", 0, 2, 3)},
        {"ODTabCtrl", "ColorBackTabText", Picture("ODTabCtrl", "DefBkImage", 1, 2, 3)},
    };
    // The moving text of labels, on a label's own background and on the dialog's it shows through.
    for (const char* key : {"TxtMovNormalColor", "TxtMovFocusColor", "TxtMovLinkerColor", "TxtMovLinkerFocusColor",
                            "TxtMovVisitedColor"}) {
        pairs.push_back({"ODTxtMov", key, label});
        pairs.push_back({"ODTxtMov", key, dialog});
    }
    // A tip's text and links on each part of its background.
    for (const char* key : {"ColorFg", "ColorLink", "ColorVisited", "ColorHover"}) {
        pairs.push_back({"ODToolTip", key, Blend("ODToolTip", "ColorBkBegin", "ColorBkMid")});
        pairs.push_back({"ODToolTip", key, Blend("ODToolTip", "ColorBkMid", "ColorBkEnd")});
    }
    return pairs;
}

class DefaultSkinContrastTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn" + std::to_string(GetParam()) + ".ini")
                                   .c_str(),
                               OD_MODE_INI));
    }
    void TearDown() override { ODCtrlExit(); }
};

TEST_P(DefaultSkinContrastTest, EveryTextColourStandsOutFromWhatItIsDrawnOn)
{
    for (const TextPair& p : Pairs()) {
        const COLORREF text = Colour(p.section, p.text);
        const auto grounds = ColoursOf(p.ground);
        ASSERT_FALSE(grounds.empty()) << p.section << "." << p.text;
        const auto worst = std::min_element(grounds.begin(), grounds.end(), [&](const auto& a, const auto& b) {
            return Contrast(text, a.first) < Contrast(text, b.first);
        });
        std::ostringstream where;
        where << "skin " << GetParam() << ": " << p.section << "." << p.text << " #" << std::hex << text << " on "
              << worst->second << " #" << worst->first;
        EXPECT_GE(Contrast(text, worst->first), 4.5) << where.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, DefaultSkinContrastTest, ::testing::Range(0, 4));

}  // namespace
