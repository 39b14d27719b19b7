/*
 * Sends messages to one progress bar and checks both the replies, which give the earlier setting,
 * and the position read back afterwards. The steps build on each other, since position, step and
 * range carry over from one to the next.
 */
#include "tests/host/user/UserTest.h"

#include "host/user/commctrl.h"

TEST_F(UserTest, ProgressPositionsStayInRangeAndStepWraps)
{
    HWND bar = CreateWindowEx(0, PROGRESS_CLASSA, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 40, 0), 0);  // returns the old position
    EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, 15, 0), 40);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 55);
    SendMessage(bar, PBM_SETPOS, 500, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 100);
    SendMessage(bar, PBM_SETPOS, WPARAM(-3), 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);

    EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 30, 0), 10);
    SendMessage(bar, PBM_SETPOS, 90, 0);
    // 90 + 30 = 120 is 20 past the end, so the bar lands on 20.
    EXPECT_EQ(SendMessage(bar, PBM_STEPIT, 0, 0), 90);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 20);  // past the end starts again from the low end

    // The old limits come back packed in one value, low word first. The position 20 is below the
    // new range and is raised to 1000.
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 1000, 2000), MAKELONG(0, 100));
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 1000);  // the position follows the new range
    PBRANGE range{};
    SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 1000);
    EXPECT_EQ(range.iHigh, 2000);
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(5, 10)), MAKELONG(1000, 2000));
    // 1000 is now above the range and drops to its upper limit.
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(COLORREF(SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(1, 2, 3))), CLR_DEFAULT);
    EXPECT_EQ(COLORREF(SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(4, 5, 6))), RGB(1, 2, 3));
}
