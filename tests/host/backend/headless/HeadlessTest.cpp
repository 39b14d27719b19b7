/*
 * Drives a frame window through the headless backend with injected input and a manual clock, so
 * that coordinates, timer ticks and message order can be compared exactly. Calls on the backend
 * queue input or move time forward, the message loop delivers the results to CTableFrame, and its
 * handlers write them to g_seen or m_ticks. Cursor shape, screen size, activation, quitting and
 * saved pictures are checked through the same fixture.
 */
#include "host/backend/headless/HeadlessBackend.h"

#include "host/afx/afxwin.h"
#include "host/kernel/sync.h"
#include "host/kernel/resource.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;

class CTableFrame : public CFrameWnd {
public:
    std::vector<DWORD> m_ticks;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint pt) { Note("down", pt); }
    afx_msg void OnLButtonDblClk(UINT, CPoint pt) { Note("dblclk", pt); }
    afx_msg void OnRButtonUp(UINT, CPoint pt) { Note("rup", pt); }
    afx_msg void OnKeyDown(UINT key, UINT, UINT) { g_seen.push_back("key " + std::to_string(key)); }
    afx_msg void OnChar(UINT ch, UINT, UINT) { g_seen.push_back("char " + std::to_string(ch)); }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint)
    {
        g_seen.push_back("wheel " + std::to_string(delta));
        return TRUE;
    }
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM lParam)
    {
        g_seen.push_back("display " + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)));
        return 0;
    }
    afx_msg void OnActivateApp(BOOL active, DWORD)
    {
        g_seen.push_back(active ? "app on" : "app off");
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        // Packs the timer and its time into one number: the id times 1000 plus the milliseconds
        // since the clock's start at 50000. Timer 3 firing after 20 ms gives 3020.
        m_ticks.push_back(DWORD(id) * 1000 + (GetTickCount() - 50000));
        if (id == 3)
            KillTimer(3);
    }
    void Note(const char* what, CPoint pt)
    {
        g_seen.push_back(std::string(what) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTableFrame, CFrameWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_MOUSEWHEEL()
    ON_WM_ACTIVATEAPP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        // Allocated on the heap and not deleted here, because by MFC convention a frame deletes
        // itself when its window is destroyed.
        m_frame = new CTableFrame;
        // A popup without frame or edge, so its client area starts at its corner.
        ASSERT_TRUE(m_frame->CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                      nullptr));
        m_frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        m_screen.SetPreTranslate(AfxPreTranslateMessage);
        m_screen.Pump();
        // Drops what creating and activating the window recorded, so each test starts with an
        // empty list.
        g_seen.clear();
    }
    void TearDown() override
    {
        if (::IsWindow(m_hwnd()))
            m_frame->DestroyWindow();
        m_screen.Pump();
    }
    HWND m_hwnd() const { return m_frame->m_hWnd; }

    // Declared before the backend, so the manual clock is in place when the backend is built and
    // is destroyed after it.
    CManualClock m_clock{50000};
    CHeadlessBackend m_screen{SIZE{800, 600}};
    CTableFrame* m_frame = nullptr;
};

} // namespace

TEST_F(HeadlessTest, InjectedInputReachesTheFrameInClientCoordinates)
{
    // The window's corner is at 100,50, so the screen point 110,70 arrives as 10,20.
    m_screen.Click(110, 70);
    m_screen.Click(110, 70);  // second press at once: a double-click (frames have CS_DBLCLKS)
    // The window covers 100 to 499 across and 50 to 349 down, so this point arrives as 399,299.
    m_screen.Click(499, 349, VK_RBUTTON);  // the last pixel of the window
    m_screen.Key(VK_F5);
    // Text arrives as bytes of the program's code page: one character message for A and two for
    // the Chinese character.
    m_screen.Text("A中");
    m_screen.Wheel(-WHEEL_DELTA);
    m_screen.Click(10, 10);  // outside every window: nobody gets it
    m_screen.Pump();
    const char* zhong = "中";
    EXPECT_EQ(g_seen, (std::vector<std::string>{"down 10,20", "dblclk 10,20", "rup 399,299", "key 116", "char 65",
                                                 "char " + std::to_string(BYTE(zhong[0])),
                                                 "char " + std::to_string(BYTE(zhong[1])), "wheel -120"}));
}

TEST_F(HeadlessTest, AdvanceFiresTimersAtTheirOwnTicksInOrder)
{
    m_frame->SetTimer(1, 30);
    m_frame->SetTimer(2, 50);
    m_frame->SetTimer(3, 20);  // kills itself at its first tick
    m_screen.Advance(100);
    EXPECT_EQ(GetTickCount(), 50100u);
    // Timer 3 fires at 20 and stops, timer 1 at 30, 60 and 90, timer 2 at 50 and 100. The list is
    // in order of time, not of creation.
    EXPECT_EQ(m_frame->m_ticks, (std::vector<DWORD>{3020, 1030, 2050, 1060, 1090, 2100}));
    m_frame->m_ticks.clear();
    m_frame->KillTimer(1);
    // Timer 2 is next due at 150. Advancing to 149 must fire nothing, and one more millisecond
    // fires it.
    m_screen.Advance(49);
    EXPECT_TRUE(m_frame->m_ticks.empty());
    m_screen.Advance(1);
    EXPECT_EQ(m_frame->m_ticks, (std::vector<DWORD>{2150}));
}

TEST_F(HeadlessTest, ScreenSizeForegroundAndQuit)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    m_screen.SetScreenSize(SIZE{1024, 768});
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    m_screen.SetAppActive(FALSE);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // A window in the background asks for attention.
    EXPECT_FALSE(::FlashWindow(m_hwnd(), TRUE));
    EXPECT_EQ(m_screen.FlashCount(m_hwnd()), 1);
    m_screen.SetAppActive(TRUE);
    EXPECT_EQ(GetForegroundWindow(), m_hwnd());
    // The size change arrives as width and height in the low and high words of lParam, ahead of
    // the two activation changes.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"display 1024x768", "app off", "app on"}));
    ::PostQuitMessage(4);
    m_screen.Pump();
    int code = 0;
    EXPECT_TRUE(m_screen.QuitSeen(&code));
    EXPECT_EQ(code, 4);
    MSG msg;
    // Pump notices the quit message but leaves it in the queue.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // still there for its loop
}

TEST_F(HeadlessTest, ThePointersShapeReachesTheDisplayAndTheScreenIsSaved)
{
    // Frames have the arrow as class cursor; the system's cursors load without a module.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), SystemCursor(32512));
    // Starts outside the frame, so that the next move enters it and brings up its class cursor.
    m_screen.MoveMouse(10, 10);  // the desktop
    m_screen.MoveMouse(200, 200);
    EXPECT_EQ(m_screen.ShownCursor(), LoadCursor(nullptr, IDC_ARROW));
    ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(m_screen.ShownCursor(), SystemCursor(32649));
    ::ShowCursor(FALSE);
    // Hiding the pointer leaves the chosen cursor in place; the hand is back after the matching
    // ShowCursor(TRUE).
    EXPECT_EQ(m_screen.ShownCursor(), nullptr);
    ::ShowCursor(TRUE);
    EXPECT_EQ(m_screen.ShownCursor(), SystemCursor(32649));
    CTempDir dir;
    ASSERT_TRUE(m_screen.SaveScreen(dir.File("screen.png").c_str()));
    ASSERT_TRUE(m_screen.SaveWindow(m_hwnd(), dir.File("table.png").c_str()));
    std::string screen = dir.Read("screen.png");
    // The PNG signature and the header chunk up to the height take 24 bytes. The width is stored
    // high byte first in bytes 16 to 19, so the last two are enough here: 3 * 256 + 32 = 800.
    ASSERT_GT(screen.size(), 24u);
    EXPECT_EQ(BYTE(screen[18]) * 256 + BYTE(screen[19]), 800);  // the header's width
}
