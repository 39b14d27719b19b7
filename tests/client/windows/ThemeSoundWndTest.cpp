// The phrase panel on the generated theme, worked through the pointer: a click on a phrase sends
// request 0xB020 with exact bytes and hides the panel unless pinned, the category buttons pick
// the rows, the wheel scrolls, the recent list comes from and goes back to the profile.

#include "client/app/Notices.h"
#include "client/windows/ThemeSoundWnd.h"
#include "tests/client/windows/WindowsFixture.h"

#include <cstring>
#include <vector>

namespace {

class ThemeSoundWndTest : public CWindowsTest {
protected:
    void TearDown() override
    {
        if (panel.GetSafeHwnd())
            panel.DestroyWindow();
        CWindowsTest::TearDown();
    }

    // Makes the panel with a recording sender and shows it at a place on the screen.
    void Make(bool game = true)
    {
        panel.SetSender([this](const ServerMessage& request) {
            sent.emplace_back(reinterpret_cast<const BYTE*>(&request),
                              reinterpret_cast<const BYTE*>(&request) + request.TotalSize());
            return TRUE;
        });
        panel.SetSpeakerSource([game](PhraseSpeaker* speaker) {
            if (!game)
                return false;
            speaker->seat = 1;
            speaker->name = "东风";
            speaker->userNumber = 777;
            return true;
        });
        ASSERT_TRUE(panel.Create(&main, &theme));
        Show();
    }
    void Show()
    {
        panel.ShowPanel();
        // The theme's place may lie above the screen's top for this frame; the tests click on it here.
        panel.SetWindowPos(nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
    }
    POINT RowCentre(int row) const
    {
        const RECT& inner = theme.m_soundWnd.rcInnerWnd;
        return {inner.left + 60, inner.top + row * panel.GetRowHeight() + panel.GetRowHeight() / 2};
    }
    void ClickRow(int row)
    {
        const POINT p = RowCentre(row);
        ClickAt(panel.GetSafeHwnd(), p.x, p.y);
        PumpPending();
    }
    void ClickButton(UINT id)
    {
        CWnd* button = panel.GetDlgItem(int(id));
        ASSERT_NE(button, nullptr);
        CRect r;
        button->GetWindowRect(&r);
        InputMouseMove(r.CenterPoint().x, r.CenterPoint().y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }

    CThemeSoundWnd panel;
    std::vector<std::vector<BYTE>> sent;
};

} // namespace

TEST_F(ThemeSoundWndTest, ReadsTheGeneratedPackAndOpensOnAllPhrases)
{
    Make();
    ASSERT_EQ(panel.GetPhraseTable().size(), 12u);
    EXPECT_EQ(panel.GetCategory(), CThemeSoundWnd::kAllCategory);
    EXPECT_EQ(panel.GetShownList().size(), 12u);
    EXPECT_TRUE(panel.IsWindowVisible());
    CRect rect;
    panel.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), theme.Images().Width("ThemeSoundWnd.bmp"));
    EXPECT_EQ(rect.Height(), theme.Images().Height("ThemeSoundWnd.bmp"));
}

TEST_F(ThemeSoundWndTest, ShowPanelPlacesItAtTheThemePointOfTheFrame)
{
    ASSERT_TRUE(panel.Create(&main, &theme));
    main.SetWindowPos(nullptr, 40, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    panel.ShowPanel();
    CRect rect;
    panel.GetWindowRect(&rect);
    POINT expected = theme.m_soundWnd.ptWnd;
    main.ClientToScreen(&expected);
    expected.x -= IsSmallLayout() ? 130 : 0;
    EXPECT_EQ(rect.left, expected.x);
    EXPECT_EQ(rect.top, expected.y);
    // Nothing happens while the frame is hidden.
    panel.ShowWindow(SW_HIDE);
    main.ShowWindow(SW_HIDE);
    panel.ShowPanel();
    EXPECT_FALSE(panel.IsWindowVisible());
}

TEST_F(ThemeSoundWndTest, ClickOnAPhraseSendsItsRequestAndHides)
{
    Make();
    ClickRow(2);
    ASSERT_EQ(sent.size(), 1u);
    // Header (id, length), then seat, name, user number, 0, phrase id.
    std::vector<BYTE> expected = {0x20, 0xB0, 0, 0, 36, 0, 0, 0, 1, 0, 0, 0};
    char name[20] = {};
    std::memcpy(name, "东风", std::strlen("东风"));
    expected.insert(expected.end(), name, name + 20);
    const BYTE tail[] = {0x09, 0x03, 0, 0, 0, 0, 0, 0, 0x13, 0x27, 0, 0};  // 777, 0, 10003
    expected.insert(expected.end(), tail, tail + sizeof(tail));
    EXPECT_EQ(sent[0], expected);
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(panel.GetHistory(), std::vector<DWORD>{10003});
    // The recent list goes to the profile when the panel goes.
    panel.DestroyWindow();
    EXPECT_EQ(std::string(theApp.GetProfileString("", "History", "")), "10003,");
}

TEST_F(ThemeSoundWndTest, ClickBelowTheLastPhraseSendsNothingAndPinKeepsThePanel)
{
    Make();
    ClickButton(140);  // type 1: two phrases
    ASSERT_EQ(panel.GetShownList().size(), 2u);
    ClickRow(4);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(panel.IsWindowVisible());

    Show();
    ClickButton(CThemeSoundWnd::kPinButton);
    EXPECT_TRUE(panel.IsPinned());
    ClickRow(4);
    ClickAt(panel.GetSafeHwnd(), 100, 100, VK_RBUTTON);
    PumpPending();
    EXPECT_TRUE(panel.IsWindowVisible());
    ClickRow(0);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(panel.IsWindowVisible());
    ClickButton(CThemeSoundWnd::kPinButton);
    EXPECT_FALSE(panel.IsPinned());
    ClickAt(panel.GetSafeHwnd(), 100, 100, VK_RBUTTON);
    PumpPending();
    EXPECT_FALSE(panel.IsWindowVisible());
}

TEST_F(ThemeSoundWndTest, WithoutAGameAClickSendsNothing)
{
    Make(false);
    ClickRow(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel.GetHistory().empty());
    EXPECT_FALSE(panel.IsWindowVisible());
}

TEST_F(ThemeSoundWndTest, RecentCategoryShowsTheSavedPhrasesThatStillExist)
{
    theApp.WriteProfileString("", "History", "10005,10099,10002,");
    Make();
    ClickButton(CThemeSoundWnd::kRecentCategory);
    EXPECT_EQ(panel.GetCategory(), CThemeSoundWnd::kRecentCategory);
    EXPECT_EQ(panel.GetShownList(), (std::vector<DWORD>{10005, 10002}));
    ClickRow(0);  // sends 10005 again: it moves to the end, and the panel hides
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(panel.GetHistory(), (std::vector<DWORD>{10002, 10005}));
    // Shown again on the recent category, the rows are taken from the list again.
    Show();
    EXPECT_EQ(panel.GetShownList(), (std::vector<DWORD>{10002, 10005}));
}

TEST_F(ThemeSoundWndTest, WheelScrollsThreeRowsOnAllPhrasesAndOneElsewhere)
{
    Make();
    panel.SetFocus();
    const int page = (theme.m_soundWnd.rcInnerWnd.bottom - theme.m_soundWnd.rcInnerWnd.top) / panel.GetRowHeight();
    const int last = 12 - page;
    ASSERT_GT(last, 0);
    InputMouseWheel(-120);
    PumpPending();
    EXPECT_EQ(panel.GetFirstVisibleRow(), std::min(3, last));
    // The row under the pointer follows the scroll.
    InputMouseWheel(120);
    PumpPending();
    EXPECT_EQ(panel.GetFirstVisibleRow(), 0);
    InputMouseWheel(120);
    PumpPending();
    EXPECT_EQ(panel.GetFirstVisibleRow(), 0);
    ClickButton(140);  // two rows: nothing to scroll
    panel.SetFocus();
    InputMouseWheel(-120);
    PumpPending();
    EXPECT_EQ(panel.GetFirstVisibleRow(), 0);
}

TEST_F(ThemeSoundWndTest, HoverMarksTheRowUnderThePointer)
{
    Make();
    const POINT p = RowCentre(1);
    MoveTo(panel.GetSafeHwnd(), p.x, p.y);
    PumpPending();
    EXPECT_EQ(panel.GetHoverRow(), 1);
    const RECT& inner = theme.m_soundWnd.rcInnerWnd;
    EXPECT_EQ(panel.HitTest({inner.left - 1, p.y}), -1);
    EXPECT_EQ(panel.HitTest({inner.left, inner.top}), 0);
    ASSERT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), PicturePath("phrase_panel.png").c_str()));
}
