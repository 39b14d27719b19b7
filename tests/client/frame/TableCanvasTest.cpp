// The table canvas's own drawing: the tip text rule, the tips, the status line's colour and the
// background layer with and without a game.

#include "client/frame/TableBorder.h"
#include "client/frame/TableCanvas.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/user/winuser.h"
#include "tests/client/theme/ThemeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

bool IsTip(const std::string& text)
{
    for (int i = 0; i < kTableTipCount; ++i)
        if (text == TableTip(i))
            return true;
    return false;
}

class CFakeOwner : public ITableCanvasOwner {
public:
    bool HasGame() const override { return game; }
    std::string StatusLine() const override { return "渚岚麻将 1.0.0    一号房间    玩家：东风"; }
    int SkinBack() const override { return skinBack; }
    bool game = false;
    int skinBack = 0;
};

TEST(TableCanvasText, TextBeginningWithXShowsATipAnyOtherShowsItself)
{
    CTableCanvas canvas;
    EXPECT_EQ(canvas.ShownText(), "");
    const struct {
        const char* text;
        bool tip;
    } cases[] = {{"X", true}, {"Xanything", true}, {"请稍候", false}, {"x", false}, {"", false}};
    for (const auto& c : cases) {
        canvas.SetText(c.text);
        EXPECT_TRUE(canvas.IsTextShown());
        if (c.tip)
            EXPECT_TRUE(IsTip(canvas.ShownText())) << c.text;
        else
            EXPECT_EQ(canvas.ShownText(), c.text);
    }
    canvas.ClearText();
    EXPECT_FALSE(canvas.IsTextShown());
    EXPECT_EQ(canvas.ShownText(), "");
}

TEST(TableCanvasText, LongTextKeepsAtMost255BytesOfWholeCharacters)
{
    CTableCanvas canvas;
    std::string text = "a";
    for (int i = 0; i < 200; ++i)
        text += "牌";  // two bytes each at run time: byte 255 would split one
    canvas.SetText(text.c_str());
    const std::string shown = canvas.ShownText();
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, text.substr(0, 255));
    canvas.SetText(std::string(300, 'a').c_str());
    EXPECT_EQ(canvas.ShownText(), std::string(255, 'a'));
}

TEST(TableCanvasTips, ThirtyTipsOfAtMostOneRowEachAndTheRandomOneIsAmongThem)
{
    std::set<std::string> distinct;
    for (int i = 0; i < kTableTipCount; ++i) {
        EXPECT_LT(std::strlen(TableTip(i)), size_t(kTableTipSize)) << i;
        EXPECT_EQ(std::string(TableTip(i)).rfind("小提示：", 0), 0u) << i;
        distinct.insert(TableTip(i));
    }
    EXPECT_EQ(distinct.size(), size_t(kTableTipCount));
    EXPECT_STREQ(TableTip(kTableTipCount), "");
    EXPECT_STREQ(TableTip(-1), "");
    char tip[kTableTipSize];
    GetRandomTip(tip, int(sizeof(tip)));
    EXPECT_TRUE(IsTip(tip)) << tip;
    // A short buffer gets whole characters only.
    char shortBuffer[8];
    GetRandomTip(shortBuffer, int(sizeof(shortBuffer)));
    EXPECT_EQ(std::strlen(shortBuffer) % 2, 0u);
}

TEST(TableCanvasStatus, ColourBySkinAndOtherValuesKeepTheColourInUse)
{
    const struct {
        int skin;
        bool known;
        COLORREF colour;
    } cases[] = {{0, true, 0xCB9ACD}, {1, true, 0xEFB877}, {2, true, 0x75C2A7}, {3, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        COLORREF colour = 0x123456;
        EXPECT_EQ(StatusColourFor(c.skin, &colour), c.known) << c.skin;
        EXPECT_EQ(colour, c.known ? c.colour : COLORREF(0x123456)) << c.skin;
    }
}

class TableCanvasDrawTest : public CThemeFolderTest {
protected:
    void SetUp() override
    {
        CThemeFolderTest::SetUp();
        HDC screen = ::GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        ASSERT_TRUE(theme.Init(bitmap, kWidth, kHeight));
        canvas.SetTheme(&theme);
        canvas.SetOwner(&owner);
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        CThemeFolderTest::TearDown();
    }
    // Pixels of the status line's box near that colour (the glyphs' edges are smoothed).
    int CountColour(COLORREF colour)
    {
        int count = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 113; x < 613; ++x) {
                const COLORREF p = GetPixel(dc, x, y);
                const int distance = std::abs(GetRValue(p) - GetRValue(colour)) +
                                     std::abs(GetGValue(p) - GetGValue(colour)) +
                                     std::abs(GetBValue(p) - GetBValue(colour));
                count += distance < 60;
            }
        return count;
    }

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;
    CFakeOwner owner;
    CTableCanvas canvas;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(TableCanvasDrawTest, WithoutAGameOnlyTheTableFrameIsDrawn)
{
    canvas.SetText("请稍候");
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(CountColour(0xCB9ACD), 0);
    EXPECT_EQ(CountColour(RGB(255, 255, 255)), 0);
    HDC reference = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ was = SelectObject(reference, picture);
    DrawTableBorder(theme, reference, kWidth, kHeight);
    for (int y = 0; y < kHeight; y += 23)
        for (int x = 0; x < kWidth; x += 29)
            ASSERT_EQ(GetPixel(dc, x, y), GetPixel(reference, x, y)) << x << "," << y;
    SelectObject(reference, was);
    DeleteObject(picture);
    DeleteDC(reference);
}

TEST_F(TableCanvasDrawTest, WithAGameTheStatusLineTakesTheSkinColourAndSkin3KeepsIt)
{
    owner.game = true;
    owner.skinBack = 1;
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(canvas.GetStatusColour(), COLORREF(0xEFB877));
    EXPECT_GT(CountColour(0xEFB877), 20);
    owner.skinBack = 3;
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(canvas.GetStatusColour(), COLORREF(0xEFB877));
    EXPECT_GT(CountColour(0xEFB877), 20);
    owner.skinBack = 2;
    canvas.SetText("X");
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_GT(CountColour(0x75C2A7), 20);
    // The tip stands below the table's centre in white.
    const RECT& centre = theme.m_rcTableCentre;
    const int cx = (centre.left + centre.right) / 2, cy = (centre.top + centre.bottom) / 2;
    int white = 0;
    for (int y = cy + 100; y < cy + 230 && y < kHeight; ++y)
        for (int x = cx - 300; x < cx + 300; ++x)
            white += GetPixel(dc, x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 100);
    EXPECT_TRUE(GdiSaveBitmapPng(bitmap, PicturePath("table_canvas_background.png").c_str()));
}

}  // namespace
