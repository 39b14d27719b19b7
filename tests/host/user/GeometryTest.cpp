/*
 * Checks window geometry and state: client areas under different frame styles, coordinate
 * conversion, hit testing, Z order, and showing, maximising and minimising. Expected rectangles
 * are worked out from the sizes given at creation, in screen coordinates for windows and from (0,
 * 0) for client areas. Where messages matter, the log is emptied first so that Take() shows just
 * those caused by the call under test.
 */
#include "tests/host/user/UserTest.h"

using Log = std::vector<std::string>;

namespace {

// The client rectangle starts at (0, 0), the window rectangle is in screen coordinates. Starting
// from zeros makes a call that writes nothing compare as an empty rectangle.
RECT Rect(HWND hwnd, bool client)
{
    RECT r{};
    if (client)
        GetClientRect(hwnd, &r);
    else
        GetWindowRect(hwnd, &r);
    return r;
}

bool Same(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

} // namespace

TEST_F(UserTest, ClientAreaFollowsTheFrameStyles)
{
    // Frames count on both sides: WS_CAPTION leaves 200 - 2 * 3 = 194 by 100 - 2 * 3 - 19 = 75,
    // and a border with client edge 200 - 2 * (1 + 2) = 194. The vertical scroll bar takes 16 from
    // the width only.
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT client;
    };
    // 200 x 100 windows: frames of 1 (border), 3 (dialog frame), 3 (sizing frame without a border
    // line), a caption of 19, client edge 2 more.
    const Case cases[] = {
        {WS_POPUP, 0, {0, 0, 200, 100}},
        {WS_POPUP | WS_BORDER, 0, {0, 0, 198, 98}},
        {WS_POPUP | WS_DLGFRAME, 0, {0, 0, 194, 94}},
        {WS_POPUP | WS_THICKFRAME, 0, {0, 0, 194, 94}},
        {WS_POPUP | WS_CAPTION, 0, {0, 0, 194, 75}},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {0, 0, 194, 94}},
        {WS_POPUP | WS_VSCROLL, 0, {0, 0, 184, 100}},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowEx(c.exStyle, CMessageLog::kClass, "", c.style, 10, 20, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
        EXPECT_TRUE(Same(Rect(w, true), c.client)) << std::hex << c.style;
        // Styles cut only into the client area; the outer rectangle stays at 10 + 200 and 20 +
        // 100.
        EXPECT_TRUE(Same(Rect(w, false), RECT{10, 20, 210, 120}));
        DestroyWindow(w);
    }
}

TEST_F(UserTest, ChildCoordinatesAndConversions)
{
    HWND top = m_log.Create("T", WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 100, 50, 300, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, top, 10, 20, 50, 40);
    // The child sits in the parent's client area, which starts after the 1-pixel border.
    EXPECT_TRUE(Same(Rect(child, false), RECT{111, 71, 161, 111}));
    // The child's corner is (111, 71), so the point becomes (116, 77) on screen. The client area
    // of T starts at (101, 51), which brings it back to (15, 26).
    POINT pt{5, 6};
    ClientToScreen(child, &pt);
    EXPECT_EQ(pt.x, 116);
    EXPECT_EQ(pt.y, 77);
    ScreenToClient(top, &pt);
    EXPECT_EQ(pt.x, 15);
    EXPECT_EQ(pt.y, 26);
    POINT pts[2] = {{0, 0}, {1, 1}};
    MapWindowPoints(child, top, pts, 2);
    EXPECT_EQ(pts[1].x, 11);
    EXPECT_EQ(pts[1].y, 21);
    EXPECT_EQ(WindowFromPoint(POINT{120, 80}), child);
    EXPECT_EQ(WindowFromPoint(POINT{105, 60}), top);
    EXPECT_EQ(WindowFromPoint(POINT{99, 60}), nullptr);
    // A disabled child stands for nothing: its parent is found.
    EnableWindow(child, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{120, 80}), top);
    // Unlike WindowFromPoint, this takes client coordinates of the parent and still returns a
    // disabled child.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
}

TEST_F(UserTest, MoveSizeAndZOrderSendTheirMessages)
{
    HWND top = m_log.Create("T", WS_POPUP, nullptr, 0, 0, 300, 200);
    HWND a = m_log.Create("A", WS_CHILD, top, 0, 0, 10, 10);
    HWND b = m_log.Create("B", WS_CHILD, top, 0, 0, 10, 10);
    m_log.Take();
    // A pure move gives no WM_NCCALCSIZE or WM_SIZE; the pure resize after it gives no WM_MOVE.
    MoveWindow(a, 5, 5, 10, 10, TRUE);
    EXPECT_EQ(m_log.Take(), (Log{"A:WM_WINDOWPOSCHANGING", "A:WM_WINDOWPOSCHANGED", "A:WM_MOVE"}));
    MoveWindow(a, 5, 5, 20, 10, TRUE);
    EXPECT_EQ(m_log.Take(), (Log{"A:WM_WINDOWPOSCHANGING", "A:WM_NCCALCSIZE", "A:WM_WINDOWPOSCHANGED", "A:WM_SIZE"}));
    // GW_CHILD returns the topmost child. A was created first, so a new child goes in below its
    // siblings.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    // The second argument is the window to be placed behind, so B lands directly below A.
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // A topmost window stays above the others.
    HWND other = m_log.Create("O", WS_POPUP, nullptr);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    BringWindowToTop(other);
    EXPECT_EQ(GetTopWindow(nullptr), top);
    EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), other);
}

TEST_F(UserTest, MaximiseMinimiseAndRestore)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE | WS_THICKFRAME, nullptr, 10, 10, 300, 200);
    std::vector<UINT> sizes;
    m_log.m_handler = nullptr;
    m_log.Take();
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_TRUE(Same(Rect(w, false), RECT{0, 0, 1280, 1024}));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_TRUE(Same(Rect(w, true), RECT{}));
    EXPECT_NE(GetActiveWindow(), w);
    // Minimised from maximised, restoring maximises again; restoring once more gives the old place.
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_TRUE(Same(Rect(w, false), RECT{0, 0, 1280, 1024}));
    EXPECT_EQ(GetActiveWindow(), w);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_TRUE(Same(Rect(w, false), RECT{10, 10, 310, 210}));
    Log log = m_log.Take();
    // One WM_SIZE for each of the four state changes: maximised, minimised, maximised again,
    // normal.
    EXPECT_EQ(std::count(log.begin(), log.end(), "W:WM_SIZE"), 4);
}

TEST_F(UserTest, ShowWindowReportsThePreviousVisibility)
{
    HWND w = m_log.Create("W", WS_POPUP, nullptr);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, w);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_NE(GetActiveWindow(), w);  // "NA": not activated
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    EXPECT_NE(GetActiveWindow(), w);  // already shown: nothing changes
    // Unlike SW_SHOW here, SW_SHOWNORMAL activates a window that is already visible.
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    // W was the only top-level window of this test, so hiding it leaves nothing to activate.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}
