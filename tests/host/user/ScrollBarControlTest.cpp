/*
 * Drives a vertical scroll bar control through its messages, the mouse and the window scroll
 * calls. Mouse input is queued at screen positions and pumped; the control then sends its requests
 * to the parent, where a handler turns them into "request/position" strings. Tests compare that
 * list with the expected order. The list is global and is emptied at the start of each test.
 */
#include "tests/host/user/UserTest.h"

#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_requests;  // "request/pos" of each WM_VSCROLL from the control

// Returns false so that the parent's normal handling still runs. The position is read as a signed
// 16-bit value, so a negative one would keep its sign.
bool Listen(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        g_requests.push_back(std::to_string(LOWORD(wParam)) + "/" + std::to_string(SHORT(HIWORD(wParam))));
    return false;
}

class ScrollBarControlTest : public UserTest {
protected:
    void SetUp() override
    {
        g_requests.clear();
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 300, 300);
        m_log.m_handler = Listen;
        // 20 wide, 200 long: arrows of 20, a shaft of 160.
        m_bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 20, 200, m_parent,
                               reinterpret_cast<HMENU>(UINT_PTR(3)), nullptr, nullptr);
    }
    // Takes client coordinates of the bar. The pointer is moved before the button goes down,
    // because the button event carries no position of its own.
    void Press(int x, int y)
    {
        POINT pt{x, y};
        ClientToScreen(m_bar, &pt);
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
    }
    void Release()
    {
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpReady();
    }
    HWND m_parent = nullptr;
    HWND m_bar = nullptr;
};

} // namespace

TEST_F(ScrollBarControlTest, RangePositionAndPageAreClamped)
{
    SendMessage(m_bar, SBM_SETRANGE, 0, 50);
    struct CCase {
        int asked;
        int kept;
    };
    for (CCase c : {CCase{10, 10}, CCase{-5, 0}, CCase{80, 50}}) {
        // The position travels as an unsigned WPARAM, so -5 must be read back as signed to be
        // clamped to 0 and not to 50.
        SendMessage(m_bar, SBM_SETPOS, WPARAM(c.asked), TRUE);
        EXPECT_EQ(SendMessage(m_bar, SBM_GETPOS, 0, 0), c.kept);
    }
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE | SIF_POS, 0, 99, 10, 95, 0};
    // The message returns the position actually kept: 95 was asked for, but 99 - 10 + 1 = 90 is
    // the last one that shows a full page.
    EXPECT_EQ(SendMessage(m_bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 90);  // max - page + 1
    SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(SendMessage(m_bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nPos, 90);
    int low = -1;
    int high = -1;
    SendMessage(m_bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 99);
}

TEST_F(ScrollBarControlTest, HeldArrowRepeatsOnTheHostClock)
{
    // In place before the press, so the repeat delay is counted on this clock and no real time has
    // to pass.
    CManualClock clock(1000);
    SendMessage(m_bar, SBM_SETRANGE, 0, 100);
    Press(10, 195);  // the down arrow
    EXPECT_EQ(g_requests, (std::vector<std::string>{"1/0"}));
    // The first repeat comes after 400 ms: at 399 there is still only the request of the press
    // itself.
    clock.Advance(399);
    PumpReady();
    EXPECT_EQ(g_requests.size(), 1u);
    clock.Advance(1);
    PumpReady();
    clock.Advance(50);
    PumpReady();
    clock.Advance(50);
    PumpReady();
    // One request from the press, one at 400 ms and one for each further 50 ms make four.
    EXPECT_EQ(g_requests.size(), 4u);
    Release();
    EXPECT_EQ(g_requests.back(), "8/0");  // SB_ENDSCROLL
    g_requests.clear();
    // The shaft below the thumb pages; the up arrow lines up.
    Press(10, 150);
    // The range starts at 0, so the thumb covers 20 to 40 and a press at 150 is below it. That is
    // request 3, a page down, and the release adds 8.
    Release();
    Press(10, 5);
    Release();
    EXPECT_EQ(g_requests, (std::vector<std::string>{"3/0", "8/0", "0/0", "8/0"}));
}

TEST_F(ScrollBarControlTest, DraggingTheThumbTracksThenSetsThePosition)
{
    SendMessage(m_bar, SBM_SETRANGE, 0, 140);  // 140 steps over the 140 pixels the 20-pixel thumb travels
    Press(10, 25);                             // on the thumb, 5 pixels into it
    POINT pt{10, 25 + 70};
    ClientToScreen(m_bar, &pt);
    // 70 pixels down from the press. At one step a pixel this is position 70, and the 5 pixels
    // between the thumb's edge and the pointer must not be added.
    InputMouseMove(pt.x, pt.y);
    PumpReady();
    Release();
    // Request 5 is the tracking during the drag and 4 the final position at the release; the end
    // request 8 comes last.
    EXPECT_EQ(g_requests, (std::vector<std::string>{"5/70", "4/70", "8/0"}));
    // The control leaves its position to the parent.
    EXPECT_EQ(SendMessage(m_bar, SBM_GETPOS, 0, 0), 0);
}

TEST_F(ScrollBarControlTest, WindowScrollCallsWithTheControlBarReachTheControl)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 95, 0};
    SetScrollInfo(m_bar, SB_CTL, &info, TRUE);
    EXPECT_EQ(SendMessage(m_bar, SBM_GETPOS, 0, 0), 91);  // clamped to max - page + 1
    EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 91);

    // SetScrollPos returns the position before the call, so 91 here and 40 from the query below.
    EXPECT_EQ(SetScrollPos(m_bar, SB_CTL, 40, FALSE), 91);
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    // Only the position was set, so the page of 10 has to have survived.
    ASSERT_TRUE(GetScrollInfo(m_bar, SB_CTL, &got));
    EXPECT_EQ(got.nPos, 40);
    EXPECT_EQ(got.nPage, 10u);

    SetScrollRange(m_bar, SB_CTL, 5, 30, FALSE);
    int low = 0, high = 0;
    ASSERT_TRUE(GetScrollRange(m_bar, SB_CTL, &low, &high));
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 30);
}
