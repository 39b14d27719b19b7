// The stake chooser over a table: which buttons the server's highest multiple enables, the
// preselection, the countdown that takes the current choice, and one 12-byte answer per opening.

#include "client/windows/DlgMultipleScore.h"
#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "tests/client/windows/TableWindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class DlgMultipleScoreTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        dlg = std::make_unique<CDlgMultipleScore>(&frame);
        ASSERT_TRUE(dlg->CreateWnd());
        dlg->SetSender(Capture());
    }
    void TearDown() override
    {
        dlg.reset();
        CTableWindowTest::TearDown();
    }

    // Opens the chooser as the frame does for message 0xB00A.
    void Open(int highest, int seconds)
    {
        dlg->Show(highest, seconds);
        if (dlg->IsWindowVisible())
            dlg->m_bPending = 1;
        PumpPending();
    }

    void ClickButton(int index)
    {
        RECT r{};
        dlg->GetButton(index).GetWindowRect(&r);
        ::ScreenToClient(dlg->GetSafeHwnd(), reinterpret_cast<POINT*>(&r));
        ClickAt(dlg->GetSafeHwnd(), r.left + 20, r.top + 20);
    }

    std::unique_ptr<CDlgMultipleScore> dlg;
};

TEST_F(DlgMultipleScoreTest, HighestEnablesButtonsUpToItAndShowsEveryButton)
{
    for (int highest : {0, 2, 4}) {
        Open(highest, 10);
        for (int i = 0; i < CDlgMultipleScore::kButtons; ++i) {
            EXPECT_TRUE(dlg->GetButton(i).IsWindowVisible()) << highest << " " << i;
            EXPECT_EQ(dlg->GetButton(i).IsWindowEnabled() != FALSE, i <= highest) << highest << " " << i;
        }
        dlg->Select(0);
        for (int i = 0; i < CDlgMultipleScore::kButtons; ++i)
            EXPECT_FALSE(dlg->GetButton(i).IsWindowVisible());
    }
}

TEST_F(DlgMultipleScoreTest, FirstOpeningPreselectsTheHighestAndLaterOpeningsKeepAnAllowedChoice)
{
    EXPECT_EQ(dlg->GetSelect(), -1);
    Open(3, 10);
    EXPECT_EQ(dlg->GetSelect(), 3);
    dlg->Select(3);
    Open(2, 10);
    EXPECT_EQ(dlg->GetSelect(), 2) << "a choice of 3 is no longer allowed";
    dlg->Select(1);
    Open(4, 10);
    EXPECT_EQ(dlg->GetSelect(), 1) << "an allowed choice stays";
    dlg->Select(1);
    // Only the low byte counts: 0x102 allows 2.
    Open(0x102, 10);
    EXPECT_TRUE(dlg->GetButton(2).IsWindowEnabled());
    EXPECT_FALSE(dlg->GetButton(3).IsWindowEnabled());
}

TEST_F(DlgMultipleScoreTest, ClickSendsOneTwelveByteRequestPerOpening)
{
    Open(4, 10);
    ClickButton(3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 0xB00Au);
    ASSERT_EQ(requests[0].body.size(), 12u);
    EXPECT_EQ(requests[0].Words(), (std::vector<DWORD>{2, 3, 0}));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetSelect(), 3);
    // A second choice before the next opening sends nothing.
    dlg->Select(1);
    EXPECT_EQ(requests.size(), 1u);
    // A disabled button takes no click.
    Open(1, 10);
    ClickButton(4);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(dlg->IsWindowVisible());
}

// The server opens the chooser again before the user chose, now with a lower highest multiple:
// the buttons above it are disabled again, show the disabled picture and take no click.
TEST_F(DlgMultipleScoreTest, ASecondOpeningWithALowerHighestDisablesTheButtonsAboveIt)
{
    Open(4, 10);
    Open(1, 10);
    ASSERT_TRUE(dlg->IsWindowVisible());
    const HBITMAP disabled = TableWindowTheme()->Bmp("Multiple5.bmp");
    ASSERT_NE(disabled, nullptr);
    for (int i = 0; i < CDlgMultipleScore::kButtons; ++i) {
        EXPECT_TRUE(dlg->GetButton(i).IsWindowVisible()) << i;
        EXPECT_EQ(dlg->GetButton(i).IsWindowEnabled() != FALSE, i <= 1) << i;
        EXPECT_EQ(dlg->GetButton(i).GetBitmap() == disabled, i > 1) << i;
    }
    // What it shows is what it now composes (the marker over the lowered choice), not the first
    // opening's picture.
    auto shown = [this] {
        RECT placed{}, changed{};
        dlg->GetWindowRect(&placed);
        ComposeScreen(&changed);
        const int width = placed.right - placed.left;
        std::vector<DWORD> pixels(size_t(width) * size_t(placed.bottom - placed.top));
        for (int y = placed.top; y < placed.bottom; ++y)
            ScreenPixels()->ReadRow(placed.left, y, width, &pixels[size_t(y - placed.top) * size_t(width)]);
        return pixels;
    };
    const std::vector<DWORD> before = shown();
    dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(shown() == before) << "the chooser showed its earlier picture";
    EXPECT_TRUE(SaveWindowPng(dlg->GetSafeHwnd(), WindowPicturePath("stake-chooser-lowered.png").c_str()));
    ClickButton(3);
    EXPECT_TRUE(requests.empty()) << "a multiple above the highest is not taken";
    ClickButton(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Words(), (std::vector<DWORD>{2, 1, 0}));
}

TEST_F(DlgMultipleScoreTest, CountdownRunsDownAndTakesTheChoiceOnTheTickThatReachesZero)
{
    Open(2, 10);
    EXPECT_EQ(dlg->GetSeconds(), 10);
    for (int left = 9; left >= 1; --left) {
        Seconds(1);
        EXPECT_EQ(dlg->GetSeconds(), left);
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    EXPECT_TRUE(requests.empty());
    Seconds(1);
    EXPECT_EQ(dlg->GetSeconds(), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Words(), (std::vector<DWORD>{2, 2, 0}));
    Seconds(3);
    EXPECT_EQ(requests.size(), 1u) << "the timer stopped";
}

TEST_F(DlgMultipleScoreTest, MarkerSitsOverTheChosenButton)
{
    Open(4, 10);
    dlg->Select(0);
    Open(4, 10);
    RECT r{};
    dlg->GetButton(0).GetWindowRect(&r);
    ::ScreenToClient(dlg->GetSafeHwnd(), reinterpret_cast<POINT*>(&r));
    ::ScreenToClient(dlg->GetSafeHwnd(), reinterpret_cast<POINT*>(&r) + 1);
    const POINT marker = dlg->MarkerPoint();
    EXPECT_EQ(marker.x, r.left + (r.right - r.left - 25) / 2);
    EXPECT_EQ(marker.y, r.top - 19);
}

// The countdown's two digits are cells of the theme's digit strip, and the marker stands over the
// chosen button only.
TEST_F(DlgMultipleScoreTest, PictureShowsTheSecondsLeftAndTheMarkerOverTheChoice)
{
    Open(2, 8);
    Seconds(1);
    ASSERT_EQ(dlg->GetSeconds(), 7);
    const HWND hwnd = dlg->GetSafeHwnd();
    EXPECT_TRUE(SaveWindowPng(hwnd, WindowPicturePath("stake-chooser.png").c_str()));

    HBITMAP strip = theme.Bmp("timernumber.bmp");
    ASSERT_NE(strip, nullptr);
    HDC stripDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(stripDc, strip);
    const struct {
        int digit;
        int left;
    } cells[] = {{0, 32}, {7, 45}};
    for (const auto& cell : cells) {
        int differing = 0;
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 13; ++x) {
                if (ScreenPixel(hwnd, cell.left + x, 126 + y) != GetPixel(stripDc, cell.digit * 13 + x, y))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "digit " << cell.digit;
    }
    SelectObject(stripDc, old);
    DeleteDC(stripDc);

    // The marker's middle column, over the chosen button and over another one, against the panel.
    HBITMAP back = theme.Bmp("multiplescore.bmp");
    ASSERT_NE(back, nullptr);
    // The panel's picture is selected only while it is read: the chooser draws from it too.
    auto markerPixels = [&](POINT at) {
        HDC backDc = CreateCompatibleDC(nullptr);
        HGDIOBJ held = SelectObject(backDc, back);
        int differing = 0;
        for (int y = 2; y < 19; ++y) {
            if (ScreenPixel(hwnd, at.x + 12, at.y + y) != GetPixel(backDc, at.x + 12, at.y + y))
                ++differing;
        }
        SelectObject(backDc, held);
        DeleteDC(backDc);
        return differing;
    };
    const POINT chosen = dlg->MarkerPoint();
    EXPECT_GT(markerPixels(chosen), 8);
    dlg->Select(0);
    Open(4, 8);
    const POINT first = dlg->MarkerPoint();
    ASSERT_NE(first.x, chosen.x);
    EXPECT_EQ(markerPixels(chosen), 0) << "the marker left the button no longer chosen";
    EXPECT_GT(markerPixels(first), 8);
}

}  // namespace
