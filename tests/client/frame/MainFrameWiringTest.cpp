// The frame driving its windows: the turn clock (who is being timed, and the animated face when
// the timing ends) and the quick-phrase bubble drawn with the voice pack's text.

#include "client/canvas/AnimSprite.h"
#include "client/windows/CtrlTimer.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

TEST_F(MainFrameTest, TheTurnClockShowsWhoseTurnItIsAndTurnsToItsFaceWhenStopped)
{
    CMainFrame* frame = Start(0, nullptr, 4);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pClock, nullptr);
    CCtrlTimer& clock = *frame->m_pClock;

    frame->StartCountdown(2, 15);
    EXPECT_TRUE(clock.IsWindowVisible());
    EXPECT_EQ(clock.GetState(), 2);
    EXPECT_EQ(clock.GetCount(), 15);

    // No seconds: the clock keeps timing the player it was timing.
    frame->StartCountdown(1, 0);
    EXPECT_EQ(clock.GetState(), 2);
    EXPECT_EQ(clock.GetCount(), 15);

    frame->StopCountdown();
    EXPECT_EQ(clock.GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(clock.GetCount(), 0);

    frame->StartCountdown(3, 20);
    EXPECT_EQ(clock.GetState(), 3);
    EXPECT_EQ(clock.GetCount(), 20);
    EndRun();
}

namespace {

// Counts the pixels of a w x h area that are not white.
int InkedPixels(HDC dc, int w, int h)
{
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inked += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return inked;
}

} // namespace

TEST_F(MainFrameTest, ThePhraseBubbleDrawsTheVoicePacksTextAndNothingForAnUnknownPhrase)
{
    CMainFrame* frame = Start(0, nullptr, 4);
    ASSERT_NE(frame, nullptr);
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    CTempDir pack;
    std::filesystem::create_directories(pack.Path() + "/sound");
    pack.Write("sound/sound00.ini", "[01-10001]\r\nText=打得真好\r\nType=1\r\n");
    ASSERT_EQ(chdir(pack.Path().c_str()), 0);

    constexpr int kW = 160, kH = 48;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(dc, kW, kH);
    HGDIOBJ old = SelectObject(dc, surface);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, kW, kH};
    AnimSprite bubble{};
    bubble.nAnimId = 61;
    bubble.nArg0 = 10;
    bubble.nArg1 = 12;

    bubble.nUser = 10002;  // not in the pack
    FillRect(dc, &all, white);
    frame->OnAnimDraw(dc, &bubble);
    EXPECT_EQ(InkedPixels(dc, kW, kH), 0);

    bubble.nUser = 10001;
    FillRect(dc, &all, white);
    frame->OnAnimDraw(dc, &bubble);
    EXPECT_GT(InkedPixels(dc, kW, kH), 20);
    // Nothing left of the bubble point.
    int leftOfPoint = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 10; ++x)
            leftOfPoint += GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_EQ(leftOfPoint, 0);
    EXPECT_TRUE(GdiSaveDCPng(dc, PicturePath("phrase_bubble.png").c_str()));

    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(surface);
    DeleteDC(dc);
    ASSERT_EQ(chdir(previous), 0);
    EndRun();
}
