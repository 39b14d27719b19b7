// The frame's mouse input driven through its window: mouse messages posted to the frame and run
// by its message loop, the host clock held by a manual clock.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/theme/Theme.h"
#include "tests/client/app/AppFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <string>

namespace {

std::string U16(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

const char kTooFrequent[] = "对不起，您换座位太频繁！请稍后再试！";

class MainFrameMouseTest : public AppTest {
protected:
    CMainFrame* Start(int seat)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        server.Start();
        SetLaunchRecord(seat, server.Port());
        if (!RunInitInstance())
            return nullptr;
        theApp.m_nPlayerCount = 4;
        return theApp.GetMainFrame();
    }
    void Post(CMainFrame* frame, UINT message, POINT pt, UINT keys = 0)
    {
        frame->PostMessage(message, keys, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    int CountNotices(const char* text) const
    {
        int n = 0;
        for (const CShownNotice& shown : m_notices.m_shown)
            n += shown.text == text;
        return n;
    }
    CManualClock clock{100000};
    CFakeGameServer server;
};

TEST_F(MainFrameMouseTest, SeatClickWithin3000MsShowsTheNoticeAndAt3000MsIsAccepted)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const RECT seat = theme->m_rcSeatClick[0];
    ASSERT_LT(seat.left, seat.right);
    ASSERT_LT(seat.top, seat.bottom);
    const POINT inSeat{(seat.left + seat.right) / 2, (seat.top + seat.bottom) / 2};

    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 0);

    clock.Advance(2999);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The refused click did not count: 3000 ms after the accepted one the seat takes a click.
    clock.Advance(1);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // A click away from every seat is never guarded.
    Post(frame, WM_LBUTTONDOWN, POINT{seat.right + 300, seat.bottom + 5});
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The top seat is clicked on the strip over its avatar.
    const RECT& avatar = theme->m_mainWnd.rcAvatar[1];
    Post(frame, WM_LBUTTONDOWN, POINT{avatar.left - 31, avatar.top - 1});
    EXPECT_EQ(CountNotices(kTooFrequent), 2);
    EndRun();
}

}  // namespace
