// The skin chooser: its tabs, which buttons are offered, what a choice does to the frame and in
// which order, and a picture of the panel.

#include "client/windows/SkinStyleWnd.h"
#include "tests/client/windows/WindowsFixture.h"

#include <string>
#include <vector>

namespace {

// Drives the skin panel with WM_COMMAND messages and checks what the host was asked to do, in
// which order, and how the buttons end up. The recording host holds the two skin numbers and adds
// a text entry to calls for each setter and action; its getters and PanelAnchor add none, so a
// test can compare the whole sequence. The fixture turns the ten buttons into strings of 0 and 1.
// Starting numbers are put into the host before CreatePanel, and each test ends by destroying its
// panel.
class CRecordingSkinHost final : public ISkinStyleHost {
public:
    int back = 0;
    int tile = 0;
    bool loads = true;  // what ChangeTheme answers
    // In client coordinates of the main window: the placement test maps its lower left corner to
    // the screen with main.ClientToScreen.
    RECT anchor{100, 10, 130, 40};
    std::vector<std::string> calls;

    int GetSkinBack() override { return back; }
    int GetSkinTile() override { return tile; }
    // The number is stored as well as recorded, so a later GetSkinBack answers with the new
    // choice.
    void SetSkinBack(int skin) override { back = skin, calls.push_back("back " + std::to_string(skin)); }
    void SetSkinTile(int skin) override { tile = skin, calls.push_back("tile " + std::to_string(skin)); }
    void BeginBackChange() override { calls.push_back("begin"); }
    void EndBackChange() override { calls.push_back("end"); }
    void ApplyControlSkin(int skin) override { calls.push_back("controls " + std::to_string(skin)); }
    void LockSprites() override { calls.push_back("lock"); }
    void UnlockSprites() override { calls.push_back("unlock"); }
    void ResetButtonImages() override { calls.push_back("buttons"); }
    bool ChangeTheme(const char* name) override
    {
        // Recorded before the answer is given, so a refused theme still leaves its entry in the
        // sequence.
        calls.push_back(std::string("theme ") + name);
        return loads;
    }
    void ApplyTheme() override { calls.push_back("apply"); }
    void RedrawTable() override { calls.push_back("redraw"); }
    RECT PanelAnchor() override { return anchor; }
};

class SkinStyleWndTest : public CWindowsTest {
protected:
    // The enabled state of buttons 600-609, as a string of 0 and 1.
    std::string Enabled(CSkinStyleWnd& panel)
    {
        std::string states;
        // A character's position is the button id less 600: 0 and 1 are the tabs, 2 to 5 the
        // backgrounds, 6 to 9 the tiles.
        for (UINT id = 600; id <= 609; ++id)
            states += ::IsWindowEnabled(panel.GetButton(id).GetSafeHwnd()) ? '1' : '0';
        return states;
    }
    std::string Visible(CSkinStyleWnd& panel)
    {
        std::string states;
        // The style bit is read because IsWindowVisible also needs the parent to be visible; on a
        // panel not yet shown it would give 0 for every button.
        for (UINT id = 600; id <= 609; ++id)
            states += (::GetWindowLong(panel.GetButton(id).GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) ? '1' : '0';
        return states;
    }
    CRecordingSkinHost host;
};

} // namespace

TEST_F(SkinStyleWndTest, OpensOnTheBackgroundTabWithTheCurrentChoicesDisabled)
{
    // Two different numbers, so that a mix-up of the groups would show: background 1 clears the
    // second of its four, tile 2 the third. The fourth background is 0 whatever is current.
    host.back = 1;
    host.tile = 2;
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    EXPECT_FALSE(panel.IsWindowVisible());
    //                   tabs backs tiles
    EXPECT_EQ(Enabled(panel), "01" "1010" "1101");
    EXPECT_EQ(Visible(panel), "11" "1111" "0000");
    // A tab change swaps the disabled tab and the visible group; the enabled states of the eight
    // choices stay as they were.
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kTileTab, 0);
    EXPECT_EQ(Enabled(panel), "10" "1010" "1101");
    EXPECT_EQ(Visible(panel), "11" "0000" "1111");
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kBackTab, 0);
    EXPECT_EQ(Visible(panel), "11" "1111" "0000");
    // Neither creating the panel nor changing tabs may touch the frame.
    EXPECT_TRUE(host.calls.empty());
    panel.DestroyWindow();
}

TEST_F(SkinStyleWndTest, ABackgroundChoiceSetsBothSkinsInItsOrder)
{
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 2, 0);
    // The begin and end pair encloses everything, and lock and unlock enclose the change of
    // images, numbers and theme. Both numbers are set before the theme is asked for.
    const std::vector<std::string> expected = {"begin",  "controls 2", "lock",   "buttons", "back 2", "tile 2",
                                               "theme default2", "apply", "unlock", "redraw", "end"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.back, 2);
    EXPECT_EQ(host.tile, 2);
    EXPECT_EQ(Enabled(panel), "01" "1100" "1101");

    // A tile choice afterwards keeps the background, without the loading window or the controls.
    host.calls.clear();
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstTile + 1, 0);
    // The tile is now 1 but the theme is still default2: the theme's name follows the background,
    // not the tile.
    const std::vector<std::string> tileOnly = {"lock", "buttons", "tile 1", "theme default2", "apply", "unlock",
                                               "redraw"};
    EXPECT_EQ(host.calls, tileOnly);
    EXPECT_EQ(host.back, 2);
    EXPECT_EQ(host.tile, 1);
    EXPECT_EQ(Enabled(panel), "01" "1100" "1011");
    panel.DestroyWindow();
}

TEST_F(SkinStyleWndTest, AChoiceWhoseThemeDoesNotLoadIsNotKept)
{
    host.back = 1;
    host.tile = 1;
    host.loads = false;
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    // With both numbers at 1 this is "01" "1010" "1011".
    const std::string before = Enabled(panel);
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 2, 0);
    // Both numbers go to 2, the theme is refused, and both return to 1 before apply. The controls,
    // already changed to 2, are set back to 1 after the unlock, and the lock and the loading
    // window are still closed.
    const std::vector<std::string> expected = {"begin", "controls 2", "lock",  "buttons",    "back 2",
                                               "tile 2", "theme default2", "back 1", "tile 1", "apply",
                                               "unlock", "controls 1", "redraw", "end"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.back, 1);
    EXPECT_EQ(host.tile, 1);
    EXPECT_EQ(Enabled(panel), before);
    host.calls.clear();
    // A tile choice that fails must also put its number back.
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstTile + 3, 0);
    EXPECT_EQ(host.tile, 1);
    EXPECT_EQ(Enabled(panel), before);
    panel.DestroyWindow();
}

TEST_F(SkinStyleWndTest, TheFourthBackgroundIsNeverOffered)
{
    host.back = 3;  // stored before this panel existed
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    // The current background is itself the fourth, so the other three are all enabled.
    EXPECT_EQ(Enabled(panel).substr(2, 4), "1110");
    // A message sent straight to the panel gets past the disabled button, so the command handler
    // has to refuse this choice itself.
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kUnofferedBack, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.back, 3);
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack, 0);
    EXPECT_EQ(host.back, 0);
    // The fourth stays disabled after it stops being the current one.
    EXPECT_EQ(Enabled(panel).substr(2, 4), "0110");
    panel.DestroyWindow();
}

TEST_F(SkinStyleWndTest, ShowsBelowItsAnchorOnlyWhileHidden)
{
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    panel.ShowPanel();
    ASSERT_TRUE(panel.IsWindowVisible());
    CRect rect;
    panel.GetWindowRect(&rect);
    POINT at{host.anchor.left, host.anchor.bottom};
    main.ClientToScreen(&at);
    EXPECT_EQ(rect.TopLeft(), CPoint(at));
    EXPECT_EQ(rect.Width(), theme.Images().Width("SkinstyleBack.bmp"));
    EXPECT_EQ(rect.Height(), theme.Images().Height("SkinstyleBack.bmp"));
    // A second placement would now move the panel, so an unchanged rectangle shows that ShowPanel
    // left it alone.
    host.anchor = RECT{0, 0, 10, 10};
    panel.ShowPanel();  // already shown: stays where it is
    CRect again;
    panel.GetWindowRect(&again);
    EXPECT_EQ(again, rect);
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), PicturePath("skin_chooser_backgrounds.png").c_str()));
    panel.SendMessage(WM_COMMAND, CSkinStyleWnd::kTileTab, 0);
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), PicturePath("skin_chooser_tiles.png").c_str()));
    // Only the buttons take the mouse.
    EXPECT_EQ(panel.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rect.left + 2, rect.top + 2)), LRESULT(HTNOWHERE));
    panel.DestroyWindow();
}

namespace {

// How far a button's shown pixels stray from grey on average (the spread of their channels).
double MeanChroma(HWND button)
{
    // If the rectangle stays empty the loops do not run and the result is 0.
    RECT rect{};
    ::GetWindowRect(button, &rect);
    // Pixels come from the screen, so the button must be shown, painted and uncovered when this is
    // called.
    HDC screen = ::GetDC(nullptr);
    double sum = 0;
    int pixels = 0;
    // A border of 3 pixels is left out on each side.
    for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
        for (int x = rect.left + 3; x < rect.right - 3; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
            const int low = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            // Grey adds 0, while a colour such as (200, 120, 80) adds 120.
            sum += high - low;
            ++pixels;
        }
    ::ReleaseDC(nullptr, screen);
    return pixels > 0 ? sum / pixels : 0;
}

} // namespace

// Both the background in use and the one never offered are disabled; the one in use keeps its
// colours and its mark, the one never offered is greyed out, as a choice that cannot be had.
TEST_F(SkinStyleWndTest, TheNeverOfferedBackgroundLooksUnavailableNotCurrent)
{
    CSkinStyleWnd panel(&main, &host);
    ASSERT_TRUE(panel.CreatePanel());
    panel.ShowPanel();
    // Paints the panel and its buttons at once, since the measurement reads what is on the screen.
    panel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    // The host starts with background 0, so the first background is the one in use.
    CWnd& current = panel.GetButton(CSkinStyleWnd::kFirstBack);
    CWnd& unoffered = panel.GetButton(CSkinStyleWnd::kUnofferedBack);
    ASSERT_FALSE(current.IsWindowEnabled());
    ASSERT_FALSE(unoffered.IsWindowEnabled());
    // The gap between the two limits, 24 and 12 out of 255, keeps a half-faded picture from
    // passing as either.
    EXPECT_GT(MeanChroma(current.GetSafeHwnd()), 24.0);
    EXPECT_LT(MeanChroma(unoffered.GetSafeHwnd()), 12.0);
    EXPECT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), PicturePath("skin_chooser_unoffered.png").c_str()));
    panel.DestroyWindow();
}
