// The tips window the server opens: its skinned frame from the resource module, the page viewer
// inside the frame, the title rule, web addresses only, the close button under the mouse, the page
// closing itself, and a second tip replacing the first.

#include "client/windows/TipsDlg.h"
#include "host/ole/WebBrowserControl.h"
#include "tests/client/windows/TableWindowFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TipsDlgTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        // Building the object makes no window yet; that happens in Open, so a test can also look
        // at the state before it.
        tips = std::make_unique<CTipsWindow>(frame.GetSafeHwnd());
    }
    void TearDown() override
    {
        // Released before the base class takes down the frame whose window handle it was given.
        tips.reset();
        CTableWindowTest::TearDown();
    }
    // A reference into the object held by tips, valid until TearDown resets it.
    CTipsDlg& Dlg() { return tips->Dialog(); }
    RECT WindowRect()
    {
        RECT rc{};
        Dlg().GetWindowRect(&rc);
        return rc;
    }
    // Takes screen coordinates. Pumping straight away lets the dialog handle the move before the
    // next check reads its state.
    static void MouseAt(POINT pt)
    {
        InputMouseMove(pt.x, pt.y);
        PumpPending();
    }
    static void Button(bool down)
    {
        InputMouseButton(VK_LBUTTON, down ? TRUE : FALSE);
        PumpPending();
    }
    // CloseRect is given the window's screen rectangle and answers in screen coordinates, so the
    // result can go to both the mouse input and the hit test.
    POINT CloseCentre()
    {
        const RECT close = Dlg().CloseRect(WindowRect());
        return POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
    }

    std::unique_ptr<CTipsWindow> tips;
};

TEST_F(TipsDlgTest, OpenMakesTheFramedWindowWithThePageViewerInsideTheFrame)
{
    tips->Open(420, 300);
    PumpPending();
    ASSERT_TRUE(Dlg().GetSafeHwnd());
    for (int slot = 0; slot < CNcSkinDialog::kImageCount; ++slot)
        EXPECT_NE(Dlg().GetImage(slot), nullptr) << "frame bitmap " << slot;
    const RECT window = WindowRect();
    // The size given to Open is that of the whole window, frame included; the page gets what the
    // insets leave.
    EXPECT_EQ(window.right - window.left, 420);
    EXPECT_EQ(window.bottom - window.top, 300);
    EXPECT_NEAR((window.left + window.right) / 2, kFrameWidth / 2, 1) << "centred over the table";
    const RECT insets = Dlg().Insets();
    EXPECT_GT(insets.top, insets.left) << "the caption is taller than the edges";
    // Measured from the window's own top left corner and not from the screen, so its left and top
    // equal the insets.
    const RECT browser = Dlg().GetBrowserRect();
    EXPECT_EQ(browser.left, insets.left);
    EXPECT_EQ(browser.top, insets.top);
    EXPECT_EQ(browser.right, 420 - insets.right);
    EXPECT_EQ(browser.bottom, 300 - insets.bottom);
    RECT client{};
    Dlg().GetClientRect(&client);
    // The frame lies outside the client area, so the client area is exactly as large as the page
    // viewer.
    EXPECT_EQ(client.right, browser.right - browser.left);
    EXPECT_EQ(client.bottom, browser.bottom - browser.top);
}

TEST_F(TipsDlgTest, TitleKeepsItsTextForAnEmptyTipTitleAndNamesTheTipOtherwise)
{
    tips->Open(400, 260);
    tips->SetTitleText("");
    EXPECT_EQ(std::string(Dlg().GetTitle()), "温馨提示");
    tips->SetTitleText("今日活动");
    EXPECT_EQ(std::string(Dlg().GetTitle()), "温馨提示 - 今日活动");
    // An empty title changes nothing, even after a named tip: the earlier name stays and the bare
    // text does not come back.
    tips->SetTitleText("");
    EXPECT_EQ(std::string(Dlg().GetTitle()), "温馨提示 - 今日活动");
}

TEST_F(TipsDlgTest, OnlyWebAddressesAreShown)
{
    EXPECT_FALSE(tips->Navigate("http://127.0.0.1:9/tip.html")) << "no window yet";
    tips->Open(400, 260);
    const struct {
        const char* url;
        bool shown;
    } cases[] = {
        {"javascript:alert(1)", false}, {"file:///etc/passwd", false}, {"ftp://127.0.0.1/x", false},
        {"about:blank", true},          {"HTTP://127.0.0.1:9/a", true},  {"https://127.0.0.1:9/b", true},
    };
    for (const auto& c : cases) {
        // Copied before the call, because a refused address must leave the shown one in place. In
        // the first three rows that is still the address from before any page was accepted.
        const CString before = Dlg().GetURL();
        EXPECT_EQ(tips->Navigate(c.url) != FALSE, c.shown) << c.url;
        // An accepted address is kept letter for letter: the scheme is matched without regard to
        // case, yet the capitals of HTTP remain.
        EXPECT_EQ(std::string(Dlg().GetURL()), c.shown ? std::string(c.url) : std::string(before)) << c.url;
    }
    EXPECT_TRUE(Dlg().IsWindowVisible());
}

TEST_F(TipsDlgTest, HitTestsOfTheFrameCaptionButtonAndClient)
{
    tips->Open(400, 260);
    tips->Navigate("about:blank");
    PumpPending();
    const RECT window = WindowRect();
    const RECT insets = Dlg().Insets();
    // WM_NCHITTEST carries screen coordinates in its lParam, so the window's screen position is
    // part of every point below.
    auto hit = [&](int x, int y) {
        return ::SendMessage(Dlg().GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(x, y));
    };
    EXPECT_EQ(hit(window.left + 200, window.top + insets.top + 20), HTCLIENT);
    EXPECT_EQ(hit(window.left + 100, window.top + 10), HTCAPTION);
    const POINT close = CloseCentre();
    EXPECT_EQ(hit(close.x, close.y), HTSYSMENU);
    // The hit test itself marks the button as hot, and the next one elsewhere clears it, so the
    // order of these checks matters.
    EXPECT_TRUE(Dlg().IsCloseHot());
    EXPECT_EQ(hit(window.left + 1, window.bottom - 1), HTNOWHERE) << "the border does not resize";
    EXPECT_FALSE(Dlg().IsCloseHot());
}

TEST_F(TipsDlgTest, ClosePressReleasedElsewhereKeepsTheWindowAndReleasedOnItBlanksAndHides)
{
    tips->Open(400, 260);
    tips->Navigate("http://127.0.0.1:9/tip.html");
    PumpPending();
    const RECT window = WindowRect();
    MouseAt(CloseCentre());
    Button(true);
    EXPECT_TRUE(Dlg().IsClosePressed());
    // The pointer leaves the button while it is held down, so the release lands on the caption and
    // must not close the window.
    MouseAt(POINT{window.left + 100, window.top + 10});
    Button(false);
    EXPECT_TRUE(Dlg().IsWindowVisible());
    // Another move is made after the release, and the pressed state is checked once the dialog has
    // handled it.
    MouseAt(POINT{window.left + 120, window.top + 10});
    EXPECT_FALSE(Dlg().IsClosePressed()) << "normal again once the button is up";
    MouseAt(CloseCentre());
    Button(true);
    Button(false);
    // Passes whether the window was destroyed or just hidden; the address is still readable from
    // the dialog object in both cases.
    EXPECT_FALSE(Dlg().GetSafeHwnd() && Dlg().IsWindowVisible());
    EXPECT_EQ(std::string(Dlg().GetURL()), "about:blank");
}

TEST_F(TipsDlgTest, APageClosingItselfBlanksTheViewerBeforeTheWindowGoes)
{
    tips->Open(400, 260);
    tips->Navigate("about:blank");
    // Goes straight to the browser control, because the tips window's own Navigate refuses
    // javascript addresses.
    Dlg().GetBrowser().Navigate("javascript:window.close()");
    PumpPending();
    EXPECT_EQ(std::string(Dlg().GetURL()), "about:blank");
    EXPECT_FALSE(Dlg().GetSafeHwnd() && Dlg().IsWindowVisible());
}

TEST_F(TipsDlgTest, ASecondTipReplacesWindowAndPage)
{
    tips->Open(400, 260);
    tips->SetTitleText("一");
    tips->Navigate("http://127.0.0.1:9/one.html");
    const HWND first = Dlg().GetSafeHwnd();
    tips->Open(500, 320);
    tips->SetTitleText("二");
    tips->Navigate("http://127.0.0.1:9/two.html");
    PumpPending();
    // A handle value can be used again by Windows, so an old handle that is still valid is
    // accepted if it now belongs to the second tip.
    EXPECT_FALSE(::IsWindow(first) && first != Dlg().GetSafeHwnd());
    const RECT window = WindowRect();
    EXPECT_EQ(window.right - window.left, 500);
    // The second name takes the place of the first and is not added behind it.
    EXPECT_EQ(std::string(Dlg().GetTitle()), "温馨提示 - 二");
    EXPECT_EQ(std::string(Dlg().GetURL()), "http://127.0.0.1:9/two.html");
    // The picture is taken with a blank page, so it does not depend on what the address above
    // answers.
    tips->Navigate("about:blank");
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(Dlg().GetSafeHwnd(), WindowPicturePath("tips-window.png").c_str()));
}

}  // namespace
