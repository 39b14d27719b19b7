// The table canvas's own drawing: the tip text rule, the tips, the status line's colour and the
// background layer with and without a game.

#include "client/frame/TableBorder.h"
#include "client/frame/TableCanvas.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/user/winuser.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

std::string PicturePath(const char* name)
{
    // A variable that is set but empty counts as not set. The order is TORVA_PNG_DIR, then
    // TORVA_HOME, then the current directory.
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

// The frame as the canvas sees it: the game's background paints a block where the status line
// goes (the status line must come after it), the scene can throw, and refreshes are counted.
constexpr RECT kGameMark{120, 2, 300, 22};
// Far from the status colours: against skin 1's (0x77, 0xB8, 0xEF) the three channel differences
// add up to 81 + 154 + 209 = 444, so the limit of 60 used for smoothed glyphs never takes a mark
// pixel for text.
constexpr COLORREF kGameMarkColour = RGB(200, 30, 30);

// The tests set the public fields to choose what the canvas is told, and read calls and refreshes
// to see what it asked for. Each paint call appends one letter, so the string shows order and
// number together.
class CFakeOwner : public ITableCanvasOwner {
public:
    bool HasGame() const override { return game; }
    std::string StatusLine() const override { return "渚岚麻将 1.0.0    一号房间    玩家：东风"; }
    int SkinBack() const override { return skinBack; }
    void PaintGameBackground(HDC dc) override
    {
        calls += "B";
        HBRUSH brush = CreateSolidBrush(kGameMarkColour);
        FillRect(dc, &kGameMark, brush);
        DeleteObject(brush);
    }
    bool GetReadyInfo(TableReadyInfo* info) const override
    {
        // Without ready information the caller's structure stays as it was and only the result
        // says so.
        if (ready)
            *info = TableReadyInfo{100, 8, 15, 0x110};
        return ready;
    }
    void PaintScene(HDC) override
    {
        // Noted before the throw, so that a scene that fails still shows it was asked for.
        calls += "S";
        if (throwInScene)
            throw std::runtime_error("the wall is missing");
    }
    void RefreshAvatarsLater() override { ++refreshes; }
    bool game = false;
    bool ready = false;
    bool throwInScene = false;
    int skinBack = 0;
    int refreshes = 0;
    std::string calls;
};

TEST(TableCanvasText, TextBeginningWithXShowsATipAnyOtherShowsItself)
{
    CTableCanvas canvas;
    EXPECT_EQ(canvas.ShownText(), "");
    const struct {
        const char* text;
        bool tip;
    } cases[] = {{"X", true}, {"Xanything", true}, {"请稍候", false}, {"x", false}, {"", false}};
    // Only a capital X at the start picks a tip. An empty text is still a text that is set:
    // IsTextShown stays true for it, and only ClearText turns that off.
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
    // The single byte in front shifts the pairs: 1 + 127 * 2 = 255, so the limit falls exactly
    // between two characters, and a 256th byte would be half of one.
    std::string text = "a";
    for (int i = 0; i < 200; ++i)
        text += "牌";  // two bytes each at run time: byte 255 would split one
    canvas.SetText(text.c_str());
    const std::string shown = canvas.ShownText();
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, text.substr(0, 255));
    // With single-byte characters the same limit applies without any rounding: 300 bytes become
    // 255.
    canvas.SetText(std::string(300, 'a').c_str());
    EXPECT_EQ(canvas.ShownText(), std::string(255, 'a'));
}

TEST(TableCanvasTips, ThirtyTipsOfAtMostOneRowEachAndTheRandomOneIsAmongThem)
{
    std::set<std::string> distinct;
    for (int i = 0; i < kTableTipCount; ++i) {
        // Strictly less, because the row must also hold the terminating zero.
        EXPECT_LT(std::strlen(TableTip(i)), size_t(kTableTipSize)) << i;
        EXPECT_EQ(std::string(TableTip(i)).rfind("小提示：", 0), 0u) << i;
        distinct.insert(TableTip(i));
    }
    // A set drops duplicates, so equal sizes prove that no two tips are the same.
    EXPECT_EQ(distinct.size(), size_t(kTableTipCount));
    // An index just past either end gives an empty string, not a null pointer, so callers can use
    // the result directly.
    EXPECT_STREQ(TableTip(kTableTipCount), "");
    EXPECT_STREQ(TableTip(-1), "");
    char tip[kTableTipSize];
    GetRandomTip(tip, int(sizeof(tip)));
    EXPECT_TRUE(IsTip(tip)) << tip;
    // A short buffer gets whole characters only.
    char shortBuffer[8];
    // Eight bytes leave seven for text beside the terminator. The tips begin with two-byte
    // characters, so at most three fit, six bytes, and an odd length would mean a split one.
    GetRandomTip(shortBuffer, int(sizeof(shortBuffer)));
    EXPECT_EQ(std::strlen(shortBuffer) % 2, 0u);
}

TEST(TableCanvasStatus, ColourBySkinAndOtherValuesKeepTheColourInUse)
{
    // A COLORREF keeps red in the lowest byte: 0xCB9ACD is red 0xCD, green 0x9A, blue 0xCB.
    const struct {
        int skin;
        bool known;
        COLORREF colour;
    } cases[] = {{0, true, 0xCB9ACD}, {1, true, 0xEFB877}, {2, true, 0x75C2A7}, {3, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        // A value that none of the skins uses, so an untouched output can be told from a written
        // one.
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
        // Made from the screen's DC, not from dc: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would have no colours.
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        ASSERT_TRUE(theme.Init(bitmap, kWidth, kHeight));
        canvas.SetTheme(&theme);
        canvas.SetOwner(&owner);
    }
    void TearDown() override
    {
        // The bitmap has to leave the DC before it is deleted, since GDI does not properly delete
        // a selected one. The base class comes last, in reverse order of SetUp.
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
                // The comparison adds 1 or 0. A summed channel distance below 60 still takes in
                // glyph edges that are partly blended with the background.
                count += distance < 60;
            }
        return count;
    }

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;
    // Declared before canvas, so it is destroyed after it: the canvas is given this object's
    // address.
    CFakeOwner owner;
    CTableCanvas canvas;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(TableCanvasDrawTest, WithoutAGameOnlyTheTableFrameIsDrawn)
{
    // A text is set on purpose: the checks below show that without a game neither it nor the
    // status line appears.
    canvas.SetText("请稍候");
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(CountColour(0xCB9ACD), 0);
    EXPECT_EQ(CountColour(RGB(255, 255, 255)), 0);
    HDC reference = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ was = SelectObject(reference, picture);
    // The expected picture is built from the same two calls in the canvas's order, the border
    // first and the edge over it. Colour 0 fits because the owner's skinBack is still 0.
    DrawTableBorder(theme, reference, kWidth, kHeight);
    DrawFrameEdge(reference, kWidth, kHeight, FrameEdgeColour(0));
    // A grid of 33 rows by 36 columns is compared instead of all 760,832 pixels.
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
    // Skin 3 has no status colour, so the one from the drawing before must remain. Skin 1 was
    // drawn first so that a fall back to skin 0's colour would be noticed.
    owner.skinBack = 3;
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(canvas.GetStatusColour(), COLORREF(0xEFB877));
    EXPECT_GT(CountColour(0xEFB877), 20);
    owner.skinBack = 2;
    canvas.SetText("X");
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_GT(CountColour(0x75C2A7), 20);
    // The tip stands below the theme's text point in white.
    const int cx = theme.m_ptMiniHelpText.x, cy = theme.m_ptMiniHelpText.y;
    int white = 0;
    // Columns may reach beyond the bitmap. GetPixel answers CLR_INVALID (0xFFFFFFFF) there, which
    // differs from white (0x00FFFFFF), so they add nothing to the count.
    for (int y = cy + 100; y < cy + 230 && y < kHeight; ++y)
        for (int x = cx - 300; x < cx + 300; ++x)
            white += GetPixel(dc, x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 100);
    EXPECT_TRUE(GdiSaveBitmapPng(bitmap, PicturePath("table_canvas_background.png").c_str()));
}

TEST_F(TableCanvasDrawTest, TheFrameEdgeLiesInsideTheTableInTheSkinColour)
{
    // Unknown skins take skin 0's edge colour here, unlike the status line, which keeps its last
    // one. Skin 2 comes right before 3, so a kept colour would fail.
    const struct {
        int skin;
        COLORREF colour;
    } cases[] = {{0, 0x3A062B}, {1, 0x291805}, {2, 0x3B7643}, {3, 0x3A062B}, {-1, 0x3A062B}};
    for (const auto& c : cases) {
        owner.skinBack = c.skin;
        canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
        for (int i = 0; i < kFrameEdge; ++i) {
            EXPECT_EQ(GetPixel(dc, i, kHeight / 2), c.colour) << c.skin << " left " << i;
            EXPECT_EQ(GetPixel(dc, kWidth - 1 - i, kHeight / 2), c.colour) << c.skin << " right " << i;
            EXPECT_EQ(GetPixel(dc, kWidth / 2, i), c.colour) << c.skin << " top " << i;
            EXPECT_EQ(GetPixel(dc, kWidth / 2, kHeight - 1 - i), c.colour) << c.skin << " bottom " << i;
        }
        // Inside the edge the right and bottom panes show in full.
        EXPECT_NE(GetPixel(dc, kWidth - 1 - kFrameEdge, kHeight / 2), c.colour) << c.skin;
        EXPECT_NE(GetPixel(dc, kWidth / 2, kHeight - 1 - kFrameEdge), c.colour) << c.skin;
    }
}

// Pixels of the rectangle that differ between two DCs.
int CountDifferences(HDC a, HDC b, const RECT& area)
{
    // Every second pixel in both directions is looked at, so the result is at most about a quarter
    // of the area.
    int count = 0;
    for (int y = area.top; y < area.bottom; y += 2)
        for (int x = area.left; x < area.right; x += 2)
            count += GetPixel(a, x, y) != GetPixel(b, x, y);
    return count;
}

TEST_F(TableCanvasDrawTest, WithAGameItsBackgroundComesFirstThenTheReadyPanelAndTheStatusLineOverIt)
{
    owner.game = true;
    owner.skinBack = 1;
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    // Exactly one background call and no scene: DrawBackground leaves the scene to DrawScene.
    EXPECT_EQ(owner.calls, "B");
    // The status line is written over the game's own marks, which stay around it.
    int status = 0, mark = 0;
    // The block has 180 * 20 = 3600 pixels. Both counts must be high: the text lies on top, and
    // the game's paint still shows between its letters.
    for (int y = kGameMark.top; y < kGameMark.bottom; ++y)
        for (int x = kGameMark.left; x < kGameMark.right; ++x) {
            const COLORREF p = GetPixel(dc, x, y);
            status += std::abs(GetRValue(p) - 0x77) + std::abs(GetGValue(p) - 0xB8) + std::abs(GetBValue(p) - 0xEF) < 60;
            mark += p == kGameMarkColour;
        }
    EXPECT_GT(status, 20);
    EXPECT_GT(mark, 1000);

    // Without the ready information the panel's place shows the table; with it, the panel.
    HDC without = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ was = SelectObject(without, picture);
    // The drawing so far is copied before the owner's answer changes, because the next
    // DrawBackground paints over the same DC.
    BitBlt(without, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    owner.ready = true;
    canvas.DrawBackground(dc, RECT{0, 0, kWidth, kHeight}, 0);
    const RECT& panel = theme.m_rcMiniHelp;
    // An empty panel would make the comparison below meaningless, so the test stops here.
    ASSERT_LT(panel.left, panel.right);
    // About a quarter of the area is sampled, so area / 40 asks that roughly a tenth of the
    // sampled pixels changed.
    EXPECT_GT(CountDifferences(dc, without, panel), (panel.right - panel.left) * (panel.bottom - panel.top) / 40);
    // Outside the panel nothing changed but the text lines that start at its text point.
    const RECT elsewhere{0, 30, kWidth, panel.top};
    // This strip begins at row 30, under the status line, and ends where the panel starts.
    EXPECT_EQ(CountDifferences(dc, without, elsewhere), 0);
    EXPECT_TRUE(GdiSaveBitmapPng(bitmap, PicturePath("table_canvas_ready_panel.png").c_str()));
    SelectObject(without, was);
    DeleteObject(picture);
    DeleteDC(without);
}

TEST_F(TableCanvasDrawTest, ASceneThatThrowsIsLoggedAndCostsOnlyTheScene)
{
    CLogCapture log;
    owner.throwInScene = true;
    // The owner is already set to throw, but with no game PaintScene is not reached at all.
    canvas.DrawScene(dc, RECT{0, 0, kWidth, kHeight}, 0);
    EXPECT_EQ(owner.calls, "");  // no game, no scene
    owner.game = true;
    // The exception must end inside DrawScene. The log then has to name both the place and the
    // exception's own text.
    EXPECT_NO_THROW(canvas.DrawScene(dc, RECT{0, 0, kWidth, kHeight}, 0));
    EXPECT_EQ(owner.calls, "S");
    EXPECT_TRUE(log.Contains("CTableCanvas::DrawScene"));
    EXPECT_TRUE(log.Contains("the wall is missing"));
}

class CRecordingSink : public CAnimSink {
public:
    void OnAnimEvent(DWORD, AnimSprite*) override {}
    // Keeps both arguments, so the test can see that the sink got the very DC and sprite that were
    // handed to the canvas.
    void OnAnimDraw(HDC dc, AnimSprite* sprite) override
    {
        drawnOn = dc;
        drawn = sprite;
    }
    HDC drawnOn = nullptr;
    AnimSprite* drawn = nullptr;
};

TEST_F(TableCanvasDrawTest, EachSpriteIsDrawnByItsOwnSink)
{
    CRecordingSink sink;
    AnimSprite sprite;
    sprite.pSink = &sink;
    canvas.DrawSprite(dc, RECT{0, 0, kWidth, kHeight}, &sprite);
    EXPECT_EQ(sink.drawnOn, dc);
    EXPECT_EQ(sink.drawn, &sprite);
    // A sprite that was given no sink, and then no sprite at all, must both pass without an
    // exception.
    AnimSprite orphan;
    EXPECT_NO_THROW(canvas.DrawSprite(dc, RECT{0, 0, kWidth, kHeight}, &orphan));
    EXPECT_NO_THROW(canvas.DrawSprite(dc, RECT{0, 0, kWidth, kHeight}, nullptr));
}

// The canvas on a small window of its own, rendered by hand (no render thread).
class TableCanvasFlipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TableCanvasFlipWnd";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "TableCanvasFlipWnd", "", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        CanvasParams params;
        params.hWnd = window;
        // No sprites or scene are added. The tests render only the background layer, and with no
        // game and no theme set it stays black.
        params.nFlags = ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE | ANIM_LAYER_SPRITES;
        // View and canvas have the same size, so canvas coordinates are also the coordinates read
        // back.
        params.nWidth = params.nViewWidth = kSize;
        params.nHeight = params.nViewHeight = kSize;
        canvas.SetOwner(&owner);
        ASSERT_TRUE(canvas.Create(params));
        target = CreateCompatibleDC(nullptr);
        // The depth of 32 bits is stated outright, since a bitmap compatible with a fresh memory
        // DC would be monochrome.
        targetBitmap = CreateBitmap(kSize, kSize, 1, 32, nullptr);
        oldTarget = SelectObject(target, targetBitmap);
        // The overlay: magenta (see-through) but for one red pixel at (2, 3).
        overlay = CreateBitmap(kOverlay, kOverlay, 1, 32, nullptr);
        HDC paint = CreateCompatibleDC(nullptr);
        HGDIOBJ was = SelectObject(paint, overlay);
        for (int y = 0; y < kOverlay; ++y)
            for (int x = 0; x < kOverlay; ++x)
                SetPixel(paint, x, y, RGB(255, 0, 255));
        SetPixel(paint, 2, 3, RGB(255, 0, 0));
        // A bitmap can be selected into one DC at a time, so it is released here before the canvas
        // gets it.
        SelectObject(paint, was);
        DeleteDC(paint);
    }
    void TearDown() override
    {
        // The canvas is closed while its window still exists, and the window goes last.
        canvas.Exit();
        SelectObject(target, oldTarget);
        DeleteObject(targetBitmap);
        DeleteDC(target);
        DeleteObject(overlay);
        DestroyWindow(window);
    }
    COLORREF Shown(int x, int y)
    {
        // Only copies the frame rendered last: a change to the overlay or its switch shows after
        // the next Render.
        canvas.BlitTo(target, 0, 0, 0, 0);
        return GetPixel(target, x, y);
    }

    static constexpr int kSize = 16;
    static constexpr int kOverlay = 6;
    CFakeOwner owner;
    CTableCanvas canvas;
    HWND window = nullptr;
    HDC target = nullptr;
    HBITMAP targetBitmap = nullptr;
    HGDIOBJ oldTarget = nullptr;
    HBITMAP overlay = nullptr;
};

TEST_F(TableCanvasFlipTest, TheOverlayLiesOverTheFrameOnlyWhileItIsSwitchedOnAndEveryFlipAsksForTheAvatars)
{
    canvas.SetOverlay(overlay);
    canvas.Render(ANIM_LAYER_BACKGROUND, nullptr);
    EXPECT_EQ(Shown(2, 3), RGB(0, 0, 0));  // switched off at construction
    // One Render, one request, even with the overlay off. The exact counts 1, 2 and 3 also show
    // that reading pixels through Shown asks for nothing.
    EXPECT_EQ(owner.refreshes, 1);
    // The switch is worded negatively: FALSE turns the overlay on.
    canvas.SetNoOverlay(FALSE);
    canvas.Render(ANIM_LAYER_BACKGROUND, nullptr);
    EXPECT_EQ(Shown(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(Shown(1, 3), RGB(0, 0, 0));  // magenta lets the table through
    // Pixel (7, 7) lies outside the 6 by 6 overlay and inside the 16 by 16 canvas.
    EXPECT_EQ(Shown(kOverlay + 1, kOverlay + 1), RGB(0, 0, 0));
    EXPECT_EQ(owner.refreshes, 2);
    // The switch stays on, so this shows that a null overlay alone takes the red pixel away.
    canvas.SetOverlay(nullptr);
    canvas.Render(ANIM_LAYER_BACKGROUND, nullptr);
    EXPECT_EQ(Shown(2, 3), RGB(0, 0, 0));
    EXPECT_EQ(owner.refreshes, 3);
}

}  // namespace
