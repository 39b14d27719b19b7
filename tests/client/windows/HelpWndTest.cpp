// The help window over a table: the page address for an entry, the fan help generated next to the
// program opened at one fan, dragging by everything but the link line, and closing by hiding.

#include "client/windows/HelpWnd.h"
#include "host/kernel/paths.h"
#include "tests/client/windows/TableWindowFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Creates the help window over the fixture's frame for each test. The window was given a pointer
// to that frame, so TearDown destroys it before the base class runs.
class HelpWndTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        wnd = std::make_unique<CHelpWnd>(&frame);
        ASSERT_TRUE(wnd->CreateWnd());
    }
    void TearDown() override
    {
        wnd.reset();
        CTableWindowTest::TearDown();
    }
    // WM_NCHITTEST carries screen coordinates, so the client point is converted before it is
    // packed into the message.
    LRESULT HitTestAt(int x, int y)
    {
        POINT pt{x, y};
        ::ClientToScreen(wnd->GetSafeHwnd(), &pt);
        return ::SendMessage(wnd->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }

    std::unique_ptr<CHelpWnd> wnd;
};

TEST_F(HelpWndTest, AddressNamesTheFanEntryOnlyWhenOneIsAsked)
{
    // A negative fan means the page itself, with no anchor. Other numbers are padded to three
    // digits, so 7 becomes fan_007.
    const std::string index = "file://" + GetModuleFolder() + "/help/index.html";
    EXPECT_EQ(std::string(CHelpWnd::HelpAddress(-1)), index);
    EXPECT_EQ(std::string(CHelpWnd::HelpAddress(7)), index + "#fan_007");
    EXPECT_EQ(std::string(CHelpWnd::HelpAddress(12)), index + "#fan_012");
}

TEST_F(HelpWndTest, GeneratedHelpHoldsAnEntryWithPictureForEveryFanOfTheJudge)
{
    std::ifstream in(GetModuleFolder() + "/help/index.html", std::ios::binary);
    ASSERT_TRUE(in) << "the build writes the fan help next to the program";
    std::stringstream page;
    page << in.rdbuf();
    for (int fan = 0; fan < 14; ++fan) {
        char anchor[16];
        std::snprintf(anchor, sizeof(anchor), "fan_%03d", fan);
        // The search includes the closing quote, so only the complete id counts as a match.
        EXPECT_NE(page.str().find(std::string("id=\"") + anchor + "\""), std::string::npos) << anchor;
        EXPECT_TRUE(std::ifstream(GetModuleFolder() + "/help/" + anchor + ".png").good()) << anchor;
    }
    // The page is compared byte by byte with this literal, so it must be written in the same
    // encoding as this source.
    EXPECT_NE(page.str().find("清一色"), std::string::npos);
}

TEST_F(HelpWndTest, ShowOpensThePageAtTheFanAndCentresOnTheTable)
{
    wnd->Show(7);
    PumpPending();
    EXPECT_TRUE(wnd->IsWindowVisible());
    // The form of the address is pinned by the first test, so comparing with HelpAddress is enough
    // here.
    EXPECT_EQ(std::string(wnd->GetBrowser().GetLocationURL()), std::string(CHelpWnd::HelpAddress(7)));
    RECT rc{};
    wnd->GetWindowRect(&rc);
    // Window rectangles are in screen coordinates, so comparing with half the frame's size relies
    // on the frame standing at the screen's origin. The 1 allows for rounding when halving.
    EXPECT_NEAR((rc.left + rc.right) / 2, kFrameWidth / 2, 1);
    EXPECT_NEAR((rc.top + rc.bottom) / 2, kFrameHeight / 2, 1);
    EXPECT_TRUE(SaveWindowPng(wnd->GetSafeHwnd(), WindowPicturePath("help-window-fan-7.png").c_str()));
}

TEST_F(HelpWndTest, TheLinkLineTakesClicksAndTheRestDragsTheWindow)
{
    const RECT title = wnd->GetTitleRect();
    // HTCAPTION makes Windows drag the window from that point; with any other answer the point is
    // not treated as a title bar.
    EXPECT_NE(HitTestAt(title.left + 5, title.top + 5), HTCAPTION);
    EXPECT_EQ(HitTestAt(20, 10), HTCAPTION);
    // Two pixels past the right edge at the same height already drags, so the link line is bounded
    // sideways too.
    EXPECT_EQ(HitTestAt(title.right + 2, title.top + 5), HTCAPTION);
}

TEST_F(HelpWndTest, CloseHidesAndTheWindowIsThereForTheNextShow)
{
    wnd->Show(-1);
    PumpPending();
    ::SendMessage(wnd->GetSafeHwnd(), WM_COMMAND, CHelpWnd::kCloseButton, 0);
    // Closing must only hide: the later Show uses the same window without another CreateWnd, and
    // must also move from the plain page to the entry of fan 3.
    EXPECT_FALSE(wnd->IsWindowVisible());
    wnd->Show(3);
    PumpPending();
    EXPECT_TRUE(wnd->IsWindowVisible());
    EXPECT_EQ(std::string(wnd->GetBrowser().GetLocationURL()), std::string(CHelpWnd::HelpAddress(3)));
}

TEST_F(HelpWndTest, TheServersAddressReplacesTheDefaultInTheLinkLine)
{
    // This is the address shown before any has been set; SetAddress changes the text at once,
    // without the window being shown.
    EXPECT_NE(std::string(wnd->GetLabelText()).find("http://127.0.0.1/mahjong/"), std::string::npos);
    wnd->SetAddress("http://example.invalid/rules");
    EXPECT_NE(std::string(wnd->GetLabelText()).find("http://example.invalid/rules"), std::string::npos);
}

}  // namespace
