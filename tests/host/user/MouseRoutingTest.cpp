/*
 * Checks which window the pointer's input goes to: clicks against window regions, layered and
 * disabled windows, hover and leave tracking, the cursor's shape and double-clicks. Tests place
 * windows at fixed screen positions, feed moves and buttons through InputMouseMove and
 * InputMouseButton, and mostly pump the queue and compare the log filtered by Only. Take is called
 * before the step under test to drop earlier entries. Where time matters, a CManualClock is
 * advanced by hand.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/gdi/gdi.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <algorithm>

using Log = std::vector<std::string>;

namespace {

// Keeps order and repeats. The colon in front makes the match cover the whole message name and not
// just its end.
Log Only(const Log& log, std::initializer_list<const char*> wanted)
{
    Log out;
    for (const std::string& entry : log) {
        if (std::any_of(wanted.begin(), wanted.end(), [&](const char* w) { return entry.ends_with(std::string(":") + w); }))
            out.push_back(entry);
    }
    return out;
}

void Click(int x, int y)
{
    InputMouseMove(x, y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
}

const char* PlainClass()
{
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "PlainLogWindow", &wc)) {
        // Starts from the log class, so the new class keeps its procedure and still writes to the
        // log, but without CS_DBLCLKS and with a cursor of its own. The log class must be
        // registered by then, which m_log's constructor sees to.
        GetClassInfo(nullptr, CMessageLog::kClass, &wc);
        wc.style = 0;
        wc.hCursor = SystemCursor(32649);  // the hand
        wc.lpszClassName = "PlainLogWindow";
        RegisterClass(&wc);
    }
    return "PlainLogWindow";
}

} // namespace

TEST_F(ScreenTest, ClicksPassThroughWhatAWindowDoesNotCover)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND round = m_log.Create("R", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), FALSE);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, beneath, 120, 120, 60, 60);
    // The region is in the child's coordinates: 30 to 60 is 150 to 180 on the screen, so 170 hits
    // the child and 125 falls through to B.
    SetWindowRgn(child, CreateRectRgn(30, 30, 60, 60), FALSE);
    PumpReady();
    m_log.Take();
    Click(50, 50);
    Click(3, 3);       // outside the ellipse
    Click(170, 170);   // inside the child's shape
    Click(125, 125);   // outside it
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN"}),
              (Log{"R:WM_LBUTTONDOWN", "B:WM_LBUTTONDOWN", "C:WM_LBUTTONDOWN", "B:WM_LBUTTONDOWN"}));
    // A layered window lets clicks through where its colour key leaves it out, and entirely when
    // it is transparent to input.
    HWND layered = CreateWindowEx(WS_EX_LAYERED, CMessageLog::kClass, "L", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    PaintSolid(layered, RGB(255, 0, 0));
    SetLayeredWindowAttributes(layered, RGB(0, 0, 255), 255, LWA_COLORKEY);
    PumpReady();
    HDC dc = GetDC(layered);
    // This pixel now has the key colour, so the click at 5,5 goes to the window below while 50,50
    // still hits L.
    SetPixel(dc, 5, 5, RGB(0, 0, 255));
    ReleaseDC(layered, dc);
    m_log.Take();
    Click(50, 50);
    Click(5, 5);
    SetWindowLongPtr(layered, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    Click(50, 50);
    // (B came above R when the clicks on it activated it.)
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN"}), (Log{"L:WM_LBUTTONDOWN", "B:WM_LBUTTONDOWN", "B:WM_LBUTTONDOWN"}));
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), beneath);
}

TEST_F(ScreenTest, ChildWindowFromPointSkipsWhatItIsToldTo)
{
    HWND parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND hidden = m_log.Create("H", WS_CHILD, parent, 0, 0, 50, 50);
    HWND disabled = m_log.Create("D", WS_CHILD | WS_VISIBLE | WS_DISABLED, parent, 60, 0, 50, 50);
    HWND plain = m_log.Create("N", WS_CHILD | WS_VISIBLE, parent, 0, 0, 50, 50);  // under the hidden one
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{10, 10}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{10, 10}, CWP_SKIPINVISIBLE), plain);
    EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{70, 10}, CWP_ALL), disabled);
    // With the disabled child skipped no child is left at this point, so the parent itself is
    // returned; null is for points outside it, as with 300 below.
    EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{70, 10}, CWP_SKIPDISABLED), parent);
    EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{300, 10}, CWP_ALL), nullptr);
    // The window under a point: the disabled child stands for its parent.
    EXPECT_EQ(WindowFromPoint(POINT{70, 10}), parent);
}

TEST_F(ScreenTest, HoverIsReportedOnceThePointerRestsForTheHoverTime)
{
    CManualClock clock;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    InputMouseMove(50, 50);
    PumpReady();
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, w, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    m_log.Take();
    // 300 is short of the hover time and the move by one pixel does not restart it, so the further
    // 100 completes 400.
    clock.Advance(300);
    PumpReady();
    InputMouseMove(51, 51);  // still at rest
    clock.Advance(100);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEHOVER"}), (Log{"W:WM_MOUSEHOVER"}));
    // Once reported it is over; asked again, a move off the rest starts the wait again.
    ASSERT_TRUE(TrackMouseEvent(&track));
    clock.Advance(300);
    // This move restarts the wait: 300 after it is too little although 600 have passed, and
    // another 100 makes the 400.
    InputMouseMove(60, 60);
    clock.Advance(300);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEHOVER"}), Log{});
    clock.Advance(100);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEHOVER"}), (Log{"W:WM_MOUSEHOVER"}));
    // Leaving ends the hover wait too.
    ASSERT_TRUE(TrackMouseEvent(&track));
    InputMouseMove(500, 500);
    clock.Advance(1000);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEHOVER", "WM_MOUSELEAVE"}), (Log{"W:WM_MOUSELEAVE"}));
    // TME_QUERY reads back the tracking in force; a null hwndTrack means none is left.
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, nullptr);
}

TEST_F(ScreenTest, ThePointerTakesTheShapeTheWindowUnderItChooses)
{
    HWND w = CreateWindowEx(0, PlainClass(), "W", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                            nullptr, nullptr, nullptr);
    // No pump is needed: the cursor is expected to be set by the time InputMouseMove returns.
    InputMouseMove(200, 200);
    EXPECT_EQ(GetCursor(), SystemCursor(32649));  // the class cursor
    EXPECT_EQ(SystemCursorId(GetCursor()), 32649u);
    InputMouseMove(101, 200);
    EXPECT_EQ(GetCursor(), SystemCursor(32644));  // left border: sizing west-east
    InputMouseMove(101, 101);
    EXPECT_EQ(GetCursor(), SystemCursor(32642));
    // A window that answers WM_SETCURSOR itself keeps its own shape.
    HCURSOR own = SystemCursor(32513);
    m_log.m_handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_SETCURSOR)
            return false;
        // Answering TRUE and returning true keeps the default handling from putting the class
        // cursor back.
        SetCursor(SystemCursor(32513));
        *result = TRUE;
        return true;
    };
    InputMouseMove(200, 200);
    EXPECT_EQ(GetCursor(), own);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    (void)w;
}

TEST_F(ScreenTest, DisabledWindowsTakeNoClicks)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    EnableWindow(w, FALSE);
    m_log.Take();
    Click(50, 50);
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_MOUSEACTIVATE"}), Log{});
    // A negative GetKeyState means the button is down; after the release it must not be, even
    // though the window got none of the button messages.
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0);
    EnableWindow(w, TRUE);
    Click(50, 50);
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN"}), (Log{"W:WM_LBUTTONDOWN"}));
}

TEST_F(ScreenTest, DoubleClicksComeToClassesThatAskAndAlwaysOnTheFrame)
{
    CManualClock clock;
    HWND plain = CreateWindowEx(0, PlainClass(), "P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
    PumpReady();
    m_log.Take();
    Click(100, 100);
    // Short enough for a double-click, so the second WM_LBUTTONDOWN is due to the class lacking
    // CS_DBLCLKS.
    clock.Advance(100);
    Click(100, 100);
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK"}), (Log{"P:WM_LBUTTONDOWN", "P:WM_LBUTTONDOWN"}));
    // Long enough that the next click cannot pair with the last one.
    clock.Advance(1000);
    Click(60, 12);
    clock.Advance(100);
    Click(60, 12);
    EXPECT_EQ(Only(m_log.Take(), {"WM_NCLBUTTONDOWN", "WM_NCLBUTTONDBLCLK"}),
              (Log{"P:WM_NCLBUTTONDOWN", "P:WM_NCLBUTTONDBLCLK"}));
    // The caption's double-click maximises a window with a maximise box.
    EXPECT_TRUE(IsZoomed(plain));
}
