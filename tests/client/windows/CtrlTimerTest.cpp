// The turn clock: the digits it shows, the countdown tick by tick with the warning voice of the
// user's last seconds and the time-out, the catch-up of a moved frame, the animated face, and
// its picture over the table.

#include "client/windows/CtrlTimer.h"
#include "host/gdi/png.h"
#include "tests/client/windows/SeatWindowFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CtrlTimerDigits, TwoDigitsOfTheCountAtMost99)
{
    // Counts are held to the range 0 to 99 before they are split, so 150 gives 9 and 9 and -3
    // gives 0 and 0. The rows below 10 pin the leading zero.
    const struct {
        int count, tens, ones;
    } cases[] = {{0, 0, 0}, {5, 0, 5}, {9, 0, 9}, {10, 1, 0}, {42, 4, 2}, {99, 9, 9}, {100, 9, 9}, {150, 9, 9},
                 {-3, 0, 0}};
    for (const auto& c : cases) {
        // Both outputs start at -1, which no digit can be, so a digit left unwritten fails its
        // row.
        int tens = -1, ones = -1;
        CCtrlTimer::Digits(c.count, &tens, &ones);
        EXPECT_EQ(tens, c.tens) << c.count;
        EXPECT_EQ(ones, c.ones) << c.count;
    }
}

TEST(CtrlTimerDigits, ThePairIsCentredAndOverlapsBySixPixels)
{
    // The generated face is 130 x 130, a digit 13 x 28.
    const POINT tens = CCtrlTimer::TensOrigin(130, 130, 13, 28);
    const POINT ones = CCtrlTimer::OnesOrigin(130, 130, 13, 28);
    // The pair is 13 + 13 - 6 = 20 wide, so it starts at (130 - 20) / 2 = 55 and the ones begin at
    // 55 + 13 - 6 = 62. Both share the top (130 - 28) / 2 = 51.
    EXPECT_EQ(tens.x, 55);
    EXPECT_EQ(tens.y, 51);
    EXPECT_EQ(ones.x, 62);
    EXPECT_EQ(ones.y, 51);
    EXPECT_EQ(tens.x + 13 - ones.x, 6);
}

TEST(CtrlTimerCatchUp, LapsesAboveAHundredAreDroppedAndLongOnesCutToTwenty)
{
    // The result does not simply grow with the lapse: 20 to 99 are cut to 20, exactly 100 passes
    // whole, and above that or below 0 nothing is taken. The rows stand on both sides of each of
    // these edges.
    const struct {
        int lapse, taken;
    } cases[] = {{0, 0}, {5, 5}, {19, 19}, {20, 20}, {30, 20}, {99, 20}, {100, 100}, {101, 0}, {150, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CCtrlTimer::ClampCatchUp(c.lapse), c.taken) << c.lapse;
}

TEST(CtrlTimerWithoutWindow, StartAndStopBeforeCreationDoNothing)
{
    CRecordingTableHost host;
    CCtrlTimer clock(&host, nullptr);
    clock.Start(2, 10);
    clock.Stop();
    // 99 and 0 are the values of a clock never started. Had Start been taken without a window,
    // these would read 10 and 2.
    EXPECT_EQ(clock.GetCount(), 99);
    EXPECT_EQ(clock.GetState(), 0);
    EXPECT_TRUE(host.copies.empty());
}

// Puts a real clock window over the fixture's frame and drives it with the fixture's simulated
// time. The table host stands in for the game: tests set the user's seat, the watcher flag and the
// drag lapse on it, and read back the voices, time-outs and table copies the clock asked for.
class CtrlTimerTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        clockWnd = std::make_unique<CCtrlTimer>(&tableHost, &theme);
        ASSERT_TRUE(clockWnd->CreateInOwner(&frame, 300));
        const RECT& r = theme.m_rcTimer;
        // SWP_NOSIZE leaves the size the clock gave itself at creation, which the first test then
        // reads.
        clockWnd->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        screen.Pump();
    }
    void TearDown() override
    {
        // The clock holds pointers to the fixture's host and theme and is owned by its frame, so
        // it must go before the base class takes those down.
        clockWnd.reset();
        TableWindowTest::TearDown();
    }
    // The counts seen after each of n seconds.
    std::vector<int> Tick(int n)
    {
        std::vector<int> counts;
        for (int i = 0; i < n; ++i) {
            // Time moves one second per step so that each count can be read between ticks; a
            // single long advance would show only the last.
            screen.Advance(1000);
            counts.push_back(clockWnd->GetCount());
        }
        return counts;
    }
    std::unique_ptr<CCtrlTimer> clockWnd;
};

TEST_F(CtrlTimerTest, CreatedHiddenOneFaceInSizeAndShownByStart)
{
    EXPECT_FALSE(clockWnd->IsWindowVisible());
    RECT rect{};
    clockWnd->GetClientRect(&rect);
    EXPECT_EQ(rect.right, 130);
    EXPECT_EQ(rect.bottom, 130);
    clockWnd->Start(1, 15);
    EXPECT_TRUE(clockWnd->IsWindowVisible());
    EXPECT_EQ(clockWnd->GetState(), 1);
    EXPECT_EQ(clockWnd->GetCount(), 15);
    // The table beneath comes from the frame, at the clock's place.
    ASSERT_FALSE(tableHost.copies.empty());
    const RECT copied = tableHost.copies.back();
    EXPECT_EQ(copied.left, theme.m_rcTimer.left);
    EXPECT_EQ(copied.top, theme.m_rcTimer.top);
    EXPECT_EQ(copied.right - copied.left, 130);
}

TEST_F(CtrlTimerTest, ThreeSecondsRunOutOnTheFourthTickAndTheFaceAnimates)
{
    // The user sits at 3 and the clock is started for 2, so this countdown belongs to somebody
    // else.
    tableHost.ownPosition = 3;
    clockWnd->Start(2, 3);
    EXPECT_EQ(clockWnd->GetCount(), 3);
    // Reaching 0 is not yet the time-out: the zero stands for a full second, and the tick after it
    // changes the state.
    EXPECT_EQ(Tick(3), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(clockWnd->GetState(), 2);
    screen.Advance(1000);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(clockWnd->GetCount(), 0);
    // Another player's time: no time-out of the user's own, no warning.
    EXPECT_EQ(tableHost.expired, 0);
    EXPECT_TRUE(tableHost.voices.empty());
    // Four frames a second, 0-12 and round again.
    std::vector<int> frames;
    for (int i = 0; i < 14; ++i) {
        screen.Advance(250);
        frames.push_back(clockWnd->GetCount());
    }
    // There are 13 frames, so the twelfth step shows 12, the thirteenth wraps to 0 and the
    // fourteenth shows 1.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1}));
    clockWnd->Stop();
    screen.Advance(1000);
    // The second after Stop would have run four more frames. The clock keeps its last frame and
    // stays on the screen, as Stop does not hide it.
    EXPECT_EQ(clockWnd->GetCount(), 1);
    EXPECT_TRUE(clockWnd->IsWindowVisible());
}

TEST_F(CtrlTimerTest, TheUsersLastSecondsWarnSixTimesAndTheTimeOutIsTheirs)
{
    tableHost.ownPosition = 3;
    clockWnd->Start(3, 7);
    Tick(1);
    EXPECT_TRUE(tableHost.voices.empty()) << "six seconds left: no warning yet";
    // These six ticks leave 5, 4, 3, 2, 1 and 0, each with one warning.
    Tick(6);
    ASSERT_EQ(tableHost.voices.size(), 6u);
    for (const auto& voice : tableHost.voices) {
        EXPECT_EQ(voice.first, CCtrlTimer::kWarnAction);
        EXPECT_EQ(voice.second, CCtrlTimer::kWarnCode);
    }
    EXPECT_EQ(tableHost.expired, 0);
    // The eighth tick finds the count already at 0: it reports the time-out and adds no seventh
    // warning.
    Tick(1);
    EXPECT_EQ(tableHost.expired, 1);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(tableHost.voices.size(), 6u);
}

TEST_F(CtrlTimerTest, AWatcherHearsNoWarningAndSendsNoTimeOut)
{
    tableHost.ownPosition = 3;
    tableHost.watcher = TRUE;
    // The seat is the user's own and all four counts, 3 to 0, lie in the warning range, so only
    // the watcher flag keeps the clock silent. The fifth tick still starts the animation.
    clockWnd->Start(3, 4);
    Tick(5);
    EXPECT_TRUE(tableHost.voices.empty());
    EXPECT_EQ(tableHost.expired, 0);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState);
}

TEST_F(CtrlTimerTest, AFrameMovedAfterALapseCatchesUpAtTheNextTick)
{
    clockWnd->Start(0, 60);
    tableHost.dragSeconds = 30;
    Tick(1);
    EXPECT_EQ(clockWnd->GetCount(), 39) << "20 of the 30 seconds, then the tick's own";
    // The lapse is cleared once it has been taken; otherwise the next tick would subtract it
    // again.
    EXPECT_EQ(tableHost.dragSeconds, 0);
    tableHost.dragSeconds = 150;
    Tick(1);
    EXPECT_EQ(clockWnd->GetCount(), 38) << "a lapse of 150 seconds is dropped";
    tableHost.dragSeconds = 7;
    Tick(1);
    // 38 less the 7 seconds of the lapse, less the tick's own second.
    EXPECT_EQ(clockWnd->GetCount(), 30);
    // A lapse of exactly 100 seconds is taken whole: the time runs out at once, and the lapse
    // stays for the animation's first tick to clear.
    tableHost.dragSeconds = 100;
    // Noted before the tick, so that an equal number afterwards proves the tick that ran out did
    // not clear the lapse.
    const int clears = tableHost.dragClears;
    Tick(1);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(tableHost.dragClears, clears);
    screen.Advance(250);
    EXPECT_EQ(tableHost.dragSeconds, 0);
}

TEST_F(CtrlTimerTest, StartingAgainReplacesTheRunningCountAndStateFourAnimatesAtOnce)
{
    clockWnd->Start(1, 20);
    Tick(2);
    clockWnd->Start(3, 9);
    // The 18 seconds left of the first count are discarded, and the next second takes exactly one
    // from the new 9.
    EXPECT_EQ(clockWnd->GetCount(), 9);
    Tick(1);
    EXPECT_EQ(clockWnd->GetCount(), 8);
    // The animation can be started directly, with no countdown before it, and begins at frame 0.
    clockWnd->Start(CCtrlTimer::kAnimState, 0);
    EXPECT_EQ(clockWnd->GetCount(), 0);
    screen.Advance(1000);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState);
    EXPECT_EQ(clockWnd->GetCount(), 4) << "only the 250 ms animation timer runs";
    clockWnd->Start(7, 3);
    EXPECT_EQ(clockWnd->GetState(), CCtrlTimer::kAnimState) << "a state past 4 is refused";
}

// The digits' ink: pixels of the digit area that differ between a face with digits and a bare one.
int DigitInk(CTheme& theme, HDC withDigits, HDC bare)
{
    Gdiplus::Bitmap* digits = theme.Png("timernumber.png");
    // Without the digit strip the ink is 0, so the caller's check fails instead of the test
    // crashing here.
    if (digits == nullptr)
        return 0;
    // The strip holds the ten digits side by side, so one cell is a tenth of its width.
    const int dw = int(digits->GetWidth()) / 10, dh = int(digits->GetHeight());
    const POINT tens = CCtrlTimer::TensOrigin(130, 130, dw, dh), ones = CCtrlTimer::OnesOrigin(130, 130, dw, dh);
    // The area runs from the left of the tens to the right of the ones, 20 pixels wide for digits
    // of 13. Each unequal pixel adds 1.
    int differing = 0;
    for (int y = tens.y; y < tens.y + dh; ++y)
        for (int x = tens.x; x < ones.x + dw; ++x)
            differing += GetPixel(withDigits, x, y) != GetPixel(bare, x, y);
    return differing;
}

TEST_F(CtrlTimerTest, FiveSecondsShowZeroAndFiveOnTheFaceOverTheTable)
{
    clockWnd->Start(3, 0);
    HDC bare = CreateCompatibleDC(clockWnd->GetMemDC());
    HBITMAP bareBitmap = CreateTopDownDIBSection(130, 130, 32);
    HGDIOBJ old = SelectObject(bare, bareBitmap);
    // The second Start draws into the same memory DC, so the first picture has to be copied out
    // before it.
    BitBlt(bare, 0, 0, 130, 130, clockWnd->GetMemDC(), 0, 0, SRCCOPY);
    clockWnd->Start(3, 5);
    EXPECT_GT(DigitInk(theme, clockWnd->GetMemDC(), bare), 60);
    // The corners are the table's, the middle the face's.
    const RECT& r = theme.m_rcTimer;
    EXPECT_EQ(GetPixel(clockWnd->GetMemDC(), 1, 1), TablePixel(r.left + 1, r.top + 1));
    EXPECT_NE(GetPixel(clockWnd->GetMemDC(), 65, 20), TablePixel(r.left + 65, r.top + 20));
    screen.Pump();
    EXPECT_TRUE(screen.SaveScreen(SeatPicturePath("ctrl_timer_05.png").c_str()));
    EXPECT_TRUE(GdiSaveDCPng(clockWnd->GetMemDC(), SeatPicturePath("ctrl_timer_05_face.png").c_str()));
    // Time up: the animation frame sits in the face's middle.
    clockWnd->Start(CCtrlTimer::kAnimState, 0);
    // 750 ms are three animation steps, so the saved picture shows frame 3.
    screen.Advance(750);
    screen.Pump();
    EXPECT_TRUE(GdiSaveDCPng(clockWnd->GetMemDC(), SeatPicturePath("ctrl_timer_timeup.png").c_str()));
    // The DC's first bitmap goes back in before the deletion, because GDI does not delete a bitmap
    // that is still selected into a DC.
    SelectObject(bare, old);
    DeleteObject(bareBitmap);
    DeleteDC(bare);
}

} // namespace
