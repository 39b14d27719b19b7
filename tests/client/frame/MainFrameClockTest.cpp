// The frame's turn clock: who is being timed, and the animated face when the timing ends.

#include "client/windows/CtrlTimer.h"
#include "tests/client/frame/MainFrameFixture.h"

#include <gtest/gtest.h>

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
