// The seat placeholder and the avatar's action bar, worked with the mouse: the sit-down button's
// blinking, its click asking for the chair of the seat's position, the bar's three requests for
// its chair and its hiding on a right click, both drawn over the table they copy.

#include "client/windows/AvartNull.h"
#include "client/windows/AvatarWnd.h"
#include "host/gdi/png.h"
#include "tests/client/windows/SeatWindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Requests = std::vector<std::pair<std::string, int>>;

// The placeholder stands at position 0 while chair 2 sits there. The two numbers differ on purpose
// of the checks: a request carrying the position instead of the chair would show up as 0.
class AvartNullTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        seat = std::make_unique<CAvartNull>(&frame, &tableHost, &theme);
        ASSERT_TRUE(seat->CreateInOwner(400));
        const RECT& a = theme.m_mainWnd.rcAvatar[0];
        seat->MoveTo(a.left, a.top);
        seat->Show(0);
        // Set after Show, which is early enough because the chair is looked up when the button is
        // clicked.
        tableHost.chairs[0] = 2;
        screen.Pump();
    }
    void TearDown() override
    {
        // The placeholder is destroyed before the base TearDown takes away its owner window and
        // the table DC.
        seat.reset();
        TableWindowTest::TearDown();
    }
    POINT ButtonCentre() const
    {
        const RECT b = seat->ButtonRect();
        return POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    }
    COLORREF ButtonPixel() const
    {
        // With the button at 28 to 48 across and 0 to 18 down, the centre is 38, 9 and the sampled
        // pixel is 38, 13.
        const POINT c = ButtonCentre();
        return GetPixel(seat->GetMemDC(), c.x, c.y + 4);
    }
    // Moves the pointer well away from every window of the test.
    void LeaveAll()
    {
        screen.MoveMouse(600, 400);
        screen.Pump();
    }
    std::unique_ptr<CAvartNull> seat;
};

TEST_F(AvartNullTest, AsLargeAsTheEmptySeatPictureWithTheButtonAtItsRightEdge)
{
    RECT client{};
    seat->GetClientRect(&client);
    EXPECT_EQ(client.right, 48);
    EXPECT_EQ(client.bottom, 64);
    const RECT b = seat->ButtonRect();
    // The picture is 48 wide and the button 20, so it starts at 28 and ends flush with the right
    // edge.
    EXPECT_EQ(b.left, 48 - 20);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 48);
    EXPECT_EQ(b.bottom, 18);
    EXPECT_EQ(seat->GetButtonState(), -1);
    EXPECT_EQ(seat->GetPosition(), 0);
    // Rendered over the table beneath its own place.
    const RECT& a = theme.m_mainWnd.rcAvatar[0];
    // The last copy is the one that counts: it must have been taken at the avatar's place, and the
    // corner pixel of the rendered picture must equal the table pixel beneath it.
    ASSERT_FALSE(tableHost.copies.empty());
    EXPECT_EQ(tableHost.copies.back().left, a.left);
    EXPECT_EQ(tableHost.copies.back().top, a.top);
    EXPECT_EQ(GetPixel(seat->GetMemDC(), 0, 0), TablePixel(a.left, a.top));
}

TEST_F(AvartNullTest, TheButtonBlinksOverThePictureStopsOverItselfAndGoesWhenThePointerLeaves)
{
    // Taken before the pointer enters, as the baseline for a button that is not drawn. State -1
    // means no button, 0 the normal frame and 1 the lit one.
    const COLORREF hidden = ButtonPixel();
    // Point 10, 40 lies on the picture but left of the button's edge at 28 and below its bottom at
    // 18.
    MoveTo(*seat, 10, 40);
    EXPECT_EQ(seat->GetButtonState(), 0);
    const COLORREF normal = ButtonPixel();
    EXPECT_NE(normal, hidden);
    std::vector<int> states;
    // Each step of 250 flips the state once, so four steps from 0 give 1, 0, 1, 0. The fifth step
    // below leaves the lit frame up for the pixel comparison.
    for (int i = 0; i < 4; ++i) {
        screen.Advance(250);
        states.push_back(seat->GetButtonState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 0}));
    screen.Advance(250);
    EXPECT_NE(ButtonPixel(), normal) << "the lit frame";
    // Onto the button: the blinking stops where it is.
    const POINT c = ButtonCentre();
    MoveTo(*seat, c.x, c.y);
    const int kept = seat->GetButtonState();
    screen.Advance(1000);
    EXPECT_EQ(seat->GetButtonState(), kept);
    LeaveAll();
    EXPECT_EQ(seat->GetButtonState(), -1);
    EXPECT_EQ(ButtonPixel(), hidden);
    // Four blink periods pass with the pointer away; a timer left running would bring the button
    // back.
    screen.Advance(1000);
    EXPECT_EQ(seat->GetButtonState(), -1);
    // Straight onto the button from outside shows it without blinking.
    MoveTo(*seat, c.x, c.y);
    EXPECT_EQ(seat->GetButtonState(), 0);
    screen.Advance(1000);
    EXPECT_EQ(seat->GetButtonState(), 0);
}

// A theme without the empty seat's pictures: the placeholder keeps their size and draws its own
// empty chair and button, and a click on that button still asks for the seat.
TEST_F(AvartNullTest, WithoutTheThemesPicturesThePlaceholderDrawsItsOwnAndStillSeats)
{
    UseLinkedCopy();
    RemoveFile("default0/LAvartNull.png");
    RemoveFile("default0/LSitDown.png");
    CTheme bare;
    // The host is attached before Init, so its list would show a picture that Init reported as
    // missing. The list must stay empty although two files were removed. The front() call in the
    // message runs only when the check fails, so it never touches an empty list.
    bare.SetHost(&host);
    ASSERT_TRUE(bare.Init(nullptr, kWidth, kHeight));
    EXPECT_TRUE(host.missing.empty()) << host.missing.front();
    CAvartNull own(&frame, &tableHost, &bare);
    // The fixture's own placeholder already uses 400, so this one takes 401.
    ASSERT_TRUE(own.CreateInOwner(401));
    const RECT& a = bare.m_mainWnd.rcAvatar[1];
    own.MoveTo(a.left, a.top);
    own.Show(1);
    tableHost.chairs[1] = 3;
    screen.Pump();
    RECT client{};
    own.GetClientRect(&client);
    EXPECT_EQ(client.right, CAvartNull::kOwnSeatSize.cx);
    EXPECT_EQ(client.bottom, CAvartNull::kOwnSeatSize.cy);
    // The table shows through, darkened.
    const COLORREF under = TablePixel(a.left + 2, a.top + 40);
    // Pixel 2, 40 of the window lies over the table pixel at the same offset from the avatar's
    // corner. A green value lower than the table's but above 0 shows a darkened table rather than
    // a solid fill.
    const COLORREF shown = GetPixel(own.GetMemDC(), 2, 40);
    EXPECT_LT(GetGValue(shown), GetGValue(under));
    EXPECT_GT(GetGValue(shown), 0);
    const RECT b = own.ButtonRect();
    EXPECT_EQ(b.right - b.left, CAvartNull::kOwnButtonSize.cx);
    MoveTo(own, 10, 40);
    EXPECT_EQ(own.GetButtonState(), 0);
    const COLORREF button = GetPixel(own.GetMemDC(), b.left + 3, b.bottom - 4);
    EXPECT_GT(GetGValue(button), GetRValue(button) + 40) << "a green button";
    EXPECT_TRUE(screen.SaveWindow(own.GetSafeHwnd(), SeatPicturePath("avart_null_own_art.png").c_str()));
    ClickAt(own, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(tableHost.requests, (Requests{{"sit", 3}}));
}

// One placeholder is clicked while the chair table changes under it, which proves that the chair
// is fetched at each click and not stored by Show.
TEST_F(AvartNullTest, OnlyAClickOnTheButtonAsksToSitInThatPositionsChair)
{
    ClickAt(*seat, 10, 40);
    EXPECT_TRUE(tableHost.requests.empty()) << "the picture is no button";
    const POINT c = ButtonCentre();
    ClickAt(*seat, c.x, c.y);
    EXPECT_EQ(tableHost.requests, (Requests{{"sit", 2}}));
    tableHost.chairs[0] = -1;
    ClickAt(*seat, c.x, c.y);
    EXPECT_EQ(tableHost.requests.size(), 1u) << "no player at the position: nothing is asked";
    // Position 0 gets a valid chair again as a decoy: if the click still used the old position
    // after Show(1), the request would carry 1 instead of 3.
    tableHost.chairs[0] = 1;
    seat->Show(1);
    tableHost.chairs[1] = 3;
    ClickAt(*seat, c.x, c.y);
    EXPECT_EQ(tableHost.requests.back(), (std::pair<std::string, int>{"sit", 3}));
}

// Hiding with the pointer still over the picture must end the blinking by itself, since no leave
// is simulated first. The later move must trigger a new table copy, taken at the new place.
TEST_F(AvartNullTest, HidingStopsTheBlinkAndMovingRendersTheNewPlace)
{
    MoveTo(*seat, 10, 40);
    seat->Hide();
    EXPECT_FALSE(seat->IsWindowVisible());
    EXPECT_EQ(seat->GetButtonState(), -1);
    screen.Advance(1000);
    EXPECT_EQ(seat->GetButtonState(), -1);
    seat->Show(2);
    const RECT& a = theme.m_mainWnd.rcAvatar[2];
    seat->MoveTo(a.left, a.top);
    EXPECT_EQ(tableHost.copies.back().left, a.left);
    EXPECT_EQ(tableHost.copies.back().top, a.top);
    RECT window{};
    seat->GetWindowRect(&window);
    // Screen and table coordinates can be compared directly because the frame's corner is at 0, 0.
    EXPECT_EQ(window.left, a.left);
    EXPECT_EQ(window.top, a.top);
}

TEST_F(AvartNullTest, RebuildRendersAgainAtThePicturesSize)
{
    MoveTo(*seat, 10, 40);
    // The count is taken after the pointer move, so a copy made by that move cannot be mistaken
    // for one made by Rebuild.
    const size_t copies = tableHost.copies.size();
    seat->Rebuild();
    EXPECT_GT(tableHost.copies.size(), copies);
    RECT client{};
    seat->GetClientRect(&client);
    EXPECT_EQ(client.right, 48);
    EXPECT_EQ(client.bottom, 64);
    const RECT& a = theme.m_mainWnd.rcAvatar[0];
    EXPECT_EQ(GetPixel(seat->GetMemDC(), 0, 0), TablePixel(a.left, a.top));
}

// No fixture and no screen here: owner and theme are null and no window is created. Position and
// chair are still remembered, while the empty lists show that nothing was drawn or requested.
TEST(SeatWindowsWithoutWindow, CallsBeforeCreationChangeNothingAndAskNothing)
{
    CRecordingTableHost host;
    CAvartNull seat(nullptr, &host, nullptr);
    seat.Show(1);
    seat.MoveTo(10, 10);
    seat.Rebuild();
    seat.Hide();
    EXPECT_EQ(seat.GetPosition(), 1);
    EXPECT_EQ(seat.GetButtonState(), -1);
    CAvatarWnd bar(nullptr, &host, nullptr);
    bar.ShowForChair(2);
    EXPECT_EQ(bar.GetChair(), 2);
    EXPECT_TRUE(host.copies.empty());
    EXPECT_TRUE(host.requests.empty());
}

// The placeholders for positions 1 to 3 are locals, so they are gone before TearDown destroys
// their owner. Their control ids run from 401 to 403, next to the fixture's 400.
TEST_F(AvartNullTest, EmptySeatsAroundTheTable)
{
    std::unique_ptr<CAvartNull> others[3];
    for (int p = 1; p < 4; ++p) {
        others[p - 1] = std::make_unique<CAvartNull>(&frame, &tableHost, &theme);
        ASSERT_TRUE(others[p - 1]->CreateInOwner(400 + UINT(p)));
        const RECT& a = theme.m_mainWnd.rcAvatar[p];
        others[p - 1]->MoveTo(a.left, a.top);
        others[p - 1]->Show(p);
    }
    // The pointer over the left seat's picture: its button shows.
    MoveTo(*seat, 10, 40);
    // One blink step turns state 0 into 1, so the saved picture shows the lit button.
    screen.Advance(250);
    screen.Pump();
    EXPECT_TRUE(screen.SaveScreen(SeatPicturePath("avart_null_seats.png").c_str()));
    EXPECT_TRUE(screen.SaveWindow(seat->GetSafeHwnd(), SeatPicturePath("avart_null_lit.png").c_str()));
    EXPECT_TRUE(screen.SaveWindow(others[0]->GetSafeHwnd(), SeatPicturePath("avart_null_plain.png").c_str()));
}

class AvatarWndTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        bar = std::make_unique<CAvatarWnd>(&frame, &tableHost, &theme);
        ASSERT_TRUE(bar->CreateInOwner());
        // SWP_NOSIZE makes the two zeros after the position ignored, so the bar keeps the size it
        // was created with.
        bar->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        screen.Pump();
    }
    void TearDown() override
    {
        bar.reset();
        TableWindowTest::TearDown();
    }
    std::unique_ptr<CAvatarWnd> bar;
};

// The button order is fixed by this test: ids 192, 193 and 194 stand for kick, sit and watch, from
// left to right. Their left edges are 26 apart, starting at 1.
TEST_F(AvatarWndTest, ThreeButtonsAskForTheirActionOnTheRecordedChair)
{
    EXPECT_FALSE(bar->IsWindowVisible());
    RECT client{};
    bar->GetClientRect(&client);
    EXPECT_EQ(client.right, 80);
    EXPECT_EQ(client.bottom, 26);
    const int ids[3] = {192, 193, 194};
    const LONG lefts[3] = {1, 27, 53};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->Button(i).GetDlgCtrlID(), ids[i]);
        RECT r{};
        bar->Button(i).GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates; converting to the bar's client area makes
        // the check independent of where the bar stands.
        bar->ScreenToClient(&r);
        EXPECT_EQ(r.left, lefts[i]) << i;
        EXPECT_EQ(r.top, 1) << i;
    }
    bar->ShowForChair(2);
    EXPECT_TRUE(bar->IsWindowVisible());
    screen.Pump();
    // The bar is shown once for all three clicks, so it has to stay up after a request.
    for (int i = 0; i < 3; ++i)
        ClickAt(bar->Button(i), 12, 12);
    EXPECT_EQ(tableHost.requests, (Requests{{"kick", 2}, {"sit", 2}, {"watch", 2}}));
    // Chair 0 is a real chair: a check that treated zero as no chair would lose this request.
    bar->ShowForChair(0);
    ClickAt(bar->Button(2), 12, 12);
    EXPECT_EQ(tableHost.requests.back(), (std::pair<std::string, int>{"watch", 0}));
}

TEST_F(AvatarWndTest, ARightClickOnTheBarHidesItWithoutARequest)
{
    bar->ShowForChair(1);
    screen.Pump();
    EXPECT_TRUE(screen.SaveScreen(SeatPicturePath("avatar_action_bar.png").c_str()));
    // Point 26, 13 is just left of the second button, which starts at 27, and the click is sent to
    // the bar itself rather than to a button.
    ClickAt(*bar, 26, 13, VK_RBUTTON);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_TRUE(tableHost.requests.empty());
}

TEST_F(AvatarWndTest, NoChairNoRequest)
{
    // The bar was never shown for a chair, so its chair is still -1. The commands are sent
    // directly, as a button's click notification would arrive, because a hidden bar cannot be
    // clicked with the mouse.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(192, BN_CLICKED), 0);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(193, BN_CLICKED), 0);
    EXPECT_TRUE(tableHost.requests.empty());
    EXPECT_EQ(bar->GetChair(), -1);
}

} // namespace
