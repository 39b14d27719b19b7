// The running frame through skin changes and size-class changes: afterwards no window holds a
// picture or font of an earlier set, every table button and the chat panel stand where the new
// layout puts them, and a background change loads the control skin of the background chosen.

#include "client/theme/Theme.h"
#include "client/windows/SkinStyleWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "host/user/hostwait.h"
#include "host/user/screen.h"
#include "odctrl/core/ODCtrl.h"
#include "rules/TileCode.h"
#include "rules/TileInfo.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/TableGameFixture.h"
#include "uikit/skin/BitmapCheckBox.h"
#include "uikit/skin/SkinScrollBar.h"
#include "uikit/tooltips/RichToolTip.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

BOOL CollectWindow(HWND hwnd, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

BOOL CollectTopLevel(HWND hwnd, LPARAM list)
{
    CollectWindow(hwnd, list);
    EnumChildWindows(hwnd, CollectWindow, list);
    return TRUE;
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

class MainFrameThemeTest : public TableGameTest {
protected:
    // The running frame with its game object, before the game windows' set-up.
    CMainFrame* StartFrame()
    {
        // Skins 1-3 of the control library, as the platform's share folder has them.
        for (int skin = 1; skin <= 3; ++skin)
            std::filesystem::copy_file(m_share.Path() + "/odctrls/TORVA_skn0.ini",
                                       m_share.Path() + "/odctrls/TORVA_skn" + std::to_string(skin) + ".ini");
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (StartTable(0) == nullptr)
            return nullptr;
        // What the base information's game set-up gives the table's pieces.
        theme = theApp.GetTableTheme().GetTheme();
        TheTableEnv().theme = theme;
        TheTableEnv().canvas = &frame->GetCanvas();
        TheTableEnv().sprites = &frame->GetCanvas().Sprites();
        return theme != nullptr ? frame : nullptr;
    }
    // Server message 0xB021 with sub-code 16: the game windows are made.
    bool SetUpGameWindows()
    {
        const DWORD windows = 16;
        FramePtr message = MakeFrame(0xB021, &windows, sizeof(windows));
        frame->DispatchServerMessage(*message);
        return frame->m_bReady != FALSE;
    }
    CMainFrame* StartWithGameWindows() { return StartFrame() != nullptr && SetUpGameWindows() ? frame : nullptr; }

    // Every skinned button of the process draws a picture of the live set and writes its caption
    // in one of the live fonts; so do the scroll bars and the welcome tip's box.
    void ExpectOnlyLivePictures(const std::string& after)
    {
        SCOPED_TRACE(after);
        const std::set<HFONT> fonts = {theme->m_hFont, theme->m_hFontBold, theme->m_hFontBig, theme->m_hFontSmall};
        int buttons = 0;
        for (HWND hwnd : AllWindows()) {
            auto* button = dynamic_cast<CSkinButton*>(CWnd::FromHandlePermanent(hwnd));
            if (button == nullptr)
                continue;
            ++buttons;
            const int id = ::GetDlgCtrlID(hwnd);
            if (button->GetBitmap() != nullptr) {
                EXPECT_TRUE(theme->Images().Holds(button->GetBitmap())) << "button " << id;
            }
            if (button->GetImage() != nullptr) {
                EXPECT_TRUE(theme->Images().Holds(button->GetImage())) << "button " << id;
            }
            if (button->GetCaptionFont() != nullptr) {
                EXPECT_EQ(fonts.count(button->GetCaptionFont()), 1u) << "button " << id;
            }
        }
        // The sixteen table buttons and those of the result, score, help, avatar, skin, stake
        // and phrase windows.
        EXPECT_GT(buttons, 40);
        // The pass button keeps the frames its states show (two animated ones while idle).
        int firsts[4], counts[4];
        frame->GetTableButton(1).GetStateFrames(firsts, counts);
        EXPECT_EQ(std::vector<int>(firsts, firsts + 4), (std::vector<int>{0, 2, 3, 4}));
        EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{2, 1, 1, 1}));
        EXPECT_TRUE(theme->Images().Holds(CSkinScrollBar::GetSkinImage()));
        EXPECT_TRUE(theme->Images().Holds(frame->GetTipHtml().GetCheckBox().GetShownBitmap()));
    }

    void ExpectChildrenInTheirPlaces(const std::string& after)
    {
        SCOPED_TRACE(after);
        for (int i = 0; i < kTableButtons; ++i) {
            RECT rect{};
            frame->GetTableButton(i).GetWindowRect(&rect);
            frame->ScreenToClient(&rect);
            EXPECT_EQ(rect.left, theme->m_rcMainButton[i].left) << "button " << i;
            EXPECT_EQ(rect.top, theme->m_rcMainButton[i].top) << "button " << i;
        }
        ASSERT_NE(frame->GetChat().GetSafeHwnd(), nullptr);
        RECT chat{};
        frame->GetChat().GetWindowRect(&chat);
        frame->ScreenToClient(&chat);
        EXPECT_TRUE(::EqualRect(&chat, &theme->m_rcChat))
            << chat.left << "," << chat.top << "," << chat.right << "," << chat.bottom;
        if (frame->GetClaimOptionCount() > 0) {
            const POINT group = frame->GetClaimGroups().Place(0);
            const POINT place = theme->LayoutShowGroups(frame->GetClaimOptionCount())[0];
            EXPECT_EQ(group.x, place.x);
            EXPECT_EQ(group.y, place.y);
        }
    }

    // The frame's picture once the render thread has drawn the table at the frame's size (its
    // right edge is painted).
    void SaveTable(const char* name)
    {
        RECT client{};
        frame->GetClientRect(&client);
        auto edge = [&] {
            HDC dc = ::GetDC(frame->GetSafeHwnd());
            const COLORREF colour = GetPixel(dc, client.right - 1, client.bottom / 3);
            ::ReleaseDC(frame->GetSafeHwnd(), dc);
            return colour != RGB(0, 0, 0);
        };
        bool drawn = false;
        for (int tries = 0; tries < 200 && !drawn; ++tries) {
            WaitForThreadMessage(25);
            PumpPending();
            frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            drawn = edge();
        }
        EXPECT_TRUE(drawn) << name;
        EXPECT_TRUE(SaveWindowPng(frame->GetSafeHwnd(), PicturePath(name).c_str()));
    }

    void Resize(int width, int height)
    {
        frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        PumpPending();
    }

    void TearDown() override
    {
        TableGameTest::TearDown();
        TheTableEnv() = TableEnv{};
    }

    CTheme* theme = nullptr;
};

} // namespace

TEST_F(MainFrameThemeTest, SkinAndSizeClassChangesLeaveNoWindowOnAnEarlierPicture)
{
    ASSERT_NE(StartWithGameWindows(), nullptr);
    auto* chooser = static_cast<CSkinStyleWnd*>(frame->GetSkinStyle());
    ASSERT_NE(chooser, nullptr);
    frame->SendMessage(WM_COMMAND, 173);  // the skin chooser, shown over the table
    ASSERT_TRUE(chooser->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, 177);  // the help window
    frame->m_pThemeSoundWnd->ShowPanel();
    ExpectOnlyLivePictures("start");

    chooser->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 1);
    EXPECT_STREQ(theme->m_szThemeName, "default1");
    ExpectOnlyLivePictures("a background change");
    chooser->SendMessage(WM_COMMAND, CSkinStyleWnd::kTileTab);
    chooser->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstTile + 3);
    EXPECT_EQ(theme->Images().Source().tileStyle, 3);
    ExpectOnlyLivePictures("a tile change");
    SaveTable("frame_theme_skin.png");

    // A claim offer stands over the table while the frame changes size.
    DWORD option[kOptionWords] = {};
    option[0] = option[3] = option[6] = MakeTileCode(2, 4, 1);
    option[12] = 2;
    frame->GetActionUi()->ShowClaimOptions(reinterpret_cast<const TileGroup*>(option), 1);
    ASSERT_TRUE(frame->GetClaimGroups().IsVisible(0));

    Resize(1250, 960);  // the screen is 1280 x 1024
    ASSERT_TRUE(theme->IsLargeClass());
    ExpectOnlyLivePictures("the large class");
    ExpectChildrenInTheirPlaces("the large class");
    SaveTable("frame_theme_large.png");
    Resize(1100, 800);
    ASSERT_FALSE(theme->IsLargeClass());
    ExpectOnlyLivePictures("back to the small class");
    ExpectChildrenInTheirPlaces("back to the small class");
}

TEST_F(MainFrameThemeTest, ControlSkinOfABackgroundChangeIsTheChosenOne)
{
    ASSERT_NE(StartWithGameWindows(), nullptr);
    ASSERT_EQ(theApp.GetSettings()->SkinBack, 0);
    // The chooser stores the new background only after it applied the control skin.
    frame->ApplySkin(2);
    EXPECT_NE(std::string(ODCtrlGetSkinPath()).find("TORVA_skn2.ini"), std::string::npos) << ODCtrlGetSkinPath();
    auto* chooser = static_cast<CSkinStyleWnd*>(frame->GetSkinStyle());
    chooser->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 1);
    EXPECT_NE(std::string(ODCtrlGetSkinPath()).find("TORVA_skn1.ini"), std::string::npos) << ODCtrlGetSkinPath();
    EXPECT_EQ(theApp.GetSettings()->SkinBack, 1);
}

TEST_F(MainFrameThemeTest, TheWelcomeTipFollowsTheHelpButtonToItsNewPlace)
{
    ASSERT_NE(StartWithGameWindows(), nullptr);
    frame->ShowWelcomeTip("tip", "game", "http://rules.example/", "rules");
    PumpPending();
    CRichToolTip& tip = frame->GetTipHtml();
    ASSERT_TRUE(tip.IsWindowVisible());
    // Where the tip stands beside the help button.
    auto offset = [&] {
        RECT tipRect{}, help{};
        tip.GetWindowRect(&tipRect);
        frame->GetTableButton(8).GetWindowRect(&help);
        return POINT{tipRect.left - help.left, tipRect.top - help.top};
    };
    const POINT before = offset();
    Resize(1250, 960);
    PumpPending();
    ASSERT_TRUE(tip.IsWindowVisible());
    const POINT after = offset();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

// The welcome tip's check box shows its whole box, ticked or not: the frame round it closes on all
// four sides in one colour, and the inside differs from it.
TEST_F(MainFrameThemeTest, TheWelcomeTipsCheckBoxIsDrawnWhole)
{
    ASSERT_NE(StartWithGameWindows(), nullptr);
    frame->ShowWelcomeTip("tip", "game", "http://rules.example/", "rules");
    PumpPending();
    CRichToolTip& tip = frame->GetTipHtml();
    ASSERT_TRUE(tip.IsWindowVisible());
    CBitmapCheckBox& box = tip.GetCheckBox();
    ASSERT_TRUE(box.IsWindowVisible());
    for (BOOL ticked : {FALSE, TRUE}) {
        SCOPED_TRACE(ticked ? "ticked" : "empty");
        box.SetCheck(ticked);
        box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT placed{}, changed{};
        box.GetWindowRect(&placed);
        ASSERT_EQ(placed.right - placed.left, 13);
        ASSERT_EQ(placed.bottom - placed.top, 13);
        ComposeScreen(&changed);
        auto at = [&](int x, int y) {
            DWORD pixel = 0;
            ScreenPixels()->ReadRow(placed.left + x, placed.top + y, 1, &pixel);
            return pixel & 0xFFFFFF;
        };
        const DWORD edge = at(0, 6);
        for (POINT p : {POINT{12, 6}, POINT{6, 0}, POINT{6, 12}, POINT{0, 0}, POINT{12, 12}})
            EXPECT_EQ(at(p.x, p.y), edge) << "the box's edge at " << p.x << "," << p.y;
        EXPECT_NE(at(2, 2), edge) << "the inside";
        EXPECT_TRUE(SaveScreenPng(PicturePath(ticked ? "welcome_tip_ticked.png" : "welcome_tip_empty.png").c_str()));
    }
}

TEST_F(MainFrameThemeTest, MaximiseBeforeTheTableIsSetUpIsLaidOutAtTheSetUp)
{
    ASSERT_NE(StartFrame(), nullptr);
    frame->ShowWindow(SW_MAXIMIZE);
    PumpPending();
    ASSERT_TRUE(frame->IsZoomed());
    EXPECT_FALSE(theme->IsLargeClass()) << "no layout before the set-up";
    ASSERT_TRUE(SetUpGameWindows());
    RECT client{};
    frame->GetClientRect(&client);
    EXPECT_EQ(theme->m_nWidth, client.right);
    EXPECT_EQ(theme->m_nHeight, client.bottom);
    ExpectOnlyLivePictures("the set-up");
    ExpectChildrenInTheirPlaces("the set-up");
    // The maximise button shows its restore pictures while the frame is maximised.
    int firsts[4], counts[4];
    frame->GetTableButton(10).GetStateFrames(firsts, counts);
    EXPECT_EQ(std::vector<int>(firsts, firsts + 4), (std::vector<int>{4, 5, 6, 7}));
}
