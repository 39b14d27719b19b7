/*
 * Checks the default window frame: which part a point belongs to, how much the frame adds around
 * the client area, and what dragging, sizing, the caption buttons and activation do to a window.
 * NonClientTest installs FrameWatcher, which notes the move and size messages, answers
 * WM_GETMINMAXINFO when g_minTrack is set and passes the rest to SolidPainter. Drag plays a whole
 * press, move and release through the input functions, and the tests then compare the window
 * rectangle, the log or pixels of the screen.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/user/input.h"

#include <algorithm>

using Log = std::vector<std::string>;

namespace {

// The handler is a plain function pointer and cannot capture the fixture, so SetUp puts its log
// here. This pointer is separate from the one in MessageLog.cpp.
CMessageLog* g_log = nullptr;
POINT g_minTrack{0, 0};  // a minimum tracking size the windows ask for, when set

// Notes the move and size messages and answers WM_GETMINMAXINFO.
bool FrameWatcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // These names are not in the table MessageName searches, so each message is noted once; adding
    // them there would double the entries the tests compare.
    const char* name = message == WM_ENTERSIZEMOVE ? "WM_ENTERSIZEMOVE"
                       : message == WM_EXITSIZEMOVE ? "WM_EXITSIZEMOVE"
                       : message == WM_MOVING       ? "WM_MOVING"
                       : message == WM_SIZING       ? "WM_SIZING"
                       : message == WM_SYSCOMMAND   ? "WM_SYSCOMMAND"
                                                    : nullptr;
    if (name && g_log)
        g_log->Note(g_log->NameOf(hwnd) + ":" + name);
    // An x of 0 means no limit is asked for and the default answer stands. The struct comes in
    // filled, so only the minimum size is replaced.
    if (message == WM_GETMINMAXINFO && g_minTrack.x) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = g_minTrack;
        *result = 0;
        return true;
    }
    return SolidPainter(hwnd, message, wParam, lParam, result);
}

class NonClientTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_log = &m_log;
        // A test may have changed this, and the value outlives the fixture.
        g_minTrack = POINT{0, 0};
        m_log.m_handler = FrameWatcher;
    }
    void TearDown() override
    {
        g_log = nullptr;
        ScreenTest::TearDown();
    }
    // Presses the left button at a, drags to b and lets go, pumping the messages between.
    static void Drag(POINT a, POINT b)
    {
        InputMouseMove(a.x, a.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        // The press is handled before the pointer moves on, so the drag starts from a.
        PumpReady();
        InputMouseMove(b.x, b.y);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpReady();
    }
};

int HitAt(HWND hwnd, int x, int y)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    // x and y count from the window's corner and WM_NCHITTEST takes screen coordinates: -5 in a
    // window at 100 asks about 95, outside it.
    return int(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y)));
}

Log Only(const Log& log, std::initializer_list<const char*> wanted)
{
    Log out;
    for (const std::string& entry : log) {
        if (std::any_of(wanted.begin(), wanted.end(), [&](const char* w) { return entry.ends_with(w); }))
            out.push_back(entry);
    }
    return out;
}

RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

TEST_F(NonClientTest, TheDefaultFrameAnswersHitTestsWithItsParts)
{
    // 300 x 200 with a sizing border of 4, a caption of 19 and both scroll bars of 16.
    HWND w = m_log.Create("W", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    struct Case {
        int x, y;
        int hit;
    };
    // With these sizes the client area starts at 4,23. The vertical bar covers 280 to 296 (300 - 4
    // - 16), so 288 hits it, and the horizontal one 180 to 196, so 188 does.
    const Case cases[] = {
        {150, 120, HTCLIENT},   {150, 12, HTCAPTION},      {1, 1, HTTOPLEFT},      {150, 1, HTTOP},
        {1, 100, HTLEFT},       {298, 100, HTRIGHT},       {150, 198, HTBOTTOM},   {298, 198, HTBOTTOMRIGHT},
        {1, 198, HTBOTTOMLEFT}, {298, 1, HTTOPRIGHT},      {286, 12, HTCLOSE},     {267, 12, HTMAXBUTTON},
        {250, 12, HTMINBUTTON}, {288, 100, HTVSCROLL},     {150, 188, HTHSCROLL},  {-5, 50, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitAt(w, c.x, c.y), c.hit) << c.x << "," << c.y;
    // A maximised window has no sizing border.
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_NE(HitAt(w, 150, 1), HTTOP);
}

TEST_F(NonClientTest, AdjustedRectanglesGiveTheClientAreaAskedFor)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {WS_POPUP, 0},
        {WS_POPUP | WS_BORDER, 0},
        {WS_OVERLAPPEDWINDOW, 0},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CLIENTEDGE},
        {WS_POPUP | WS_DLGFRAME, WS_EX_STATICEDGE | WS_EX_TOOLWINDOW},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE},
    };
    for (const Case& c : cases) {
        // This is the wanted client area, 200 x 100 at 50,60. For WS_OVERLAPPEDWINDOW, with a
        // border of 4 and a caption of 19, it grows to 46,37,254,164, and a window made there has
        // its client area back at 50,60.
        RECT r{50, 60, 250, 160};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
        HWND w = CreateWindowEx(c.exStyle, CMessageLog::kClass, "W", c.style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        RECT client{};
        GetClientRect(w, &client);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(client.right, 200) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 100) << std::hex << c.style;
        EXPECT_EQ(origin.x, 50);
        EXPECT_EQ(origin.y, 60);
        DestroyWindow(w);
    }
}

TEST_F(NonClientTest, DraggingTheCaptionMovesTheWindow)
{
    HWND w = m_log.Create("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    PumpReady();
    m_log.Take();
    Drag(POINT{200, 110}, POINT{250, 140});
    RECT r = WindowRect(w);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(Only(m_log.Take(), {"WM_SYSCOMMAND", "WM_ENTERSIZEMOVE", "WM_MOVING", "WM_EXITSIZEMOVE"}),
              (Log{"W:WM_SYSCOMMAND", "W:WM_ENTERSIZEMOVE", "W:WM_MOVING", "W:WM_EXITSIZEMOVE"}));
    // Moves after the release are plain moves again.
    InputMouseMove(400, 400);
    EXPECT_EQ(WindowRect(w).left, 150);
    // A skinned window that calls its client area a caption is dragged the same way.
    HWND skin = m_log.Create("S", WS_POPUP | WS_VISIBLE, nullptr, 500, 500, 100, 100);
    m_log.m_handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        *result = HTCAPTION;
        // The result is set for each message but counts only when true is returned, so just the
        // hit test is changed.
        return message == WM_NCHITTEST;
    };
    Drag(POINT{550, 550}, POINT{540, 520});
    EXPECT_EQ(WindowRect(skin).left, 490);
    EXPECT_EQ(WindowRect(skin).top, 470);
    // A maximised window stays put.
    m_log.m_handler = FrameWatcher;
    ShowWindow(w, SW_MAXIMIZE);
    Drag(POINT{200, 10}, POINT{300, 100});
    EXPECT_EQ(WindowRect(w).left, 0);
}

TEST_F(NonClientTest, DraggingTheBorderSizesTheWindowWithinItsTrackingLimits)
{
    HWND w = m_log.Create("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    PumpReady();
    m_log.Take();
    Drag(POINT{398, 200}, POINT{438, 200});  // the right border, 40 to the right
    RECT r = WindowRect(w);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 440);
    EXPECT_EQ(Only(m_log.Take(), {"WM_SIZING"}).size(), 1u);
    // The dragged edge stops where the width reaches the minimum; the right edge must stay at 440
    // and not be pushed along.
    Drag(POINT{101, 200}, POINT{1000, 200});  // the left border far past the right one
    r = WindowRect(w);
    EXPECT_EQ(r.right, 440);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
    g_minTrack = POINT{250, 150};
    // The pointer asks for a far smaller window, so the size stops at the 250 x 150 that
    // FrameWatcher now gives.
    Drag(POINT{r.right - 2, r.bottom - 2}, POINT{0, 0});  // the bottom-right corner
    r = WindowRect(w);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(NonClientTest, CaptionButtonsActWhenReleasedOnThem)
{
    HWND w = m_log.Create("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
    PumpReady();
    // The buttons keep to the right end of the caption.
    auto close = [w] { return POINT{WindowRect(w).right - 14, WindowRect(w).top + 12}; };
    // The offsets are those of the hit test table: 300 - 33 is 267. The rectangle is read at each
    // call because maximising moves the buttons.
    auto max = [w] { return POINT{WindowRect(w).right - 33, WindowRect(w).top + 12}; };
    Drag(close(), POINT{close().x - 100, close().y + 50});  // let go elsewhere: nothing
    EXPECT_TRUE(IsWindow(w));
    Drag(max(), max());
    EXPECT_TRUE(IsZoomed(w));
    Drag(max(), max());  // now the restore button
    EXPECT_FALSE(IsZoomed(w));
    m_log.Take();
    Drag(close(), close());
    // The release leads through WM_SYSCOMMAND to WM_CLOSE, and the default handling of that
    // destroys the window.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Only(m_log.Take(), {"WM_SYSCOMMAND", "WM_CLOSE"}), (Log{"W:WM_SYSCOMMAND", "W:WM_CLOSE"}));
}

TEST_F(NonClientTest, AChangedFrameIsMeasuredAndDrawnAgain)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    m_log.Take();
    SetWindowLongPtr(w, GWL_STYLE, GetWindowLongPtr(w, GWL_STYLE) | WS_BORDER);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);  // the new frame counts once announced
    // SWP_FRAMECHANGED makes the window measure its frame again; the other flags make the zero
    // position and size be ignored. The border takes 1 on each side, so 100 becomes 98.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 98);
    PumpReady();
    Log log = m_log.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "W:WM_NCCALCSIZE"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "W:WM_NCPAINT"), log.end());
    EXPECT_EQ(ScreenPixel(0, 50), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(NonClientTest, TheCaptionShowsWhetherItsWindowIsActive)
{
    HWND a = m_log.Create("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 200, 100);
    PumpReady();
    // 100,10 lies in A's caption, and 400,10 is the same place in B, which starts at 300.
    EXPECT_EQ(ScreenPixel(100, 10), GetSysColor(COLOR_ACTIVECAPTION));
    HWND b = m_log.Create("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 300, 0, 200, 100);
    PumpReady();
    EXPECT_EQ(ScreenPixel(100, 10), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(ScreenPixel(400, 10), GetSysColor(COLOR_ACTIVECAPTION));
    // A click on the inactive window's caption activates it.
    InputMouseMove(100, 10);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(ScreenPixel(100, 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(ScreenPixel(400, 10), GetSysColor(COLOR_INACTIVECAPTION));
    (void)b;
}
