/*
 * Feeds mouse messages to a tooltip control by hand and moves a manual clock, then checks whether
 * the tip shows, what it says and what it tells its owner. The owner's messages go to Listen,
 * which supplies the text when asked and writes the text request, the showing and the popping into
 * g_notes. SetUp empties that list and builds a fresh owner, tip and tool for each test. After
 * advancing the clock a test must call PumpReady before it looks at the tip.
 */
#include "tests/host/user/UserTest.h"

#include "host/user/commctrl.h"
#include "tests/support/ManualClock.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_notes;

bool Listen(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_NOTIFY)
        return false;
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    *result = 0;
    if (nm->code == TTN_NEEDTEXTA) {
        // NMTTDISPINFOA begins with an NMHDR, so the same pointer may be read as the larger
        // structure once the code is known.
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        g_notes.push_back("needtext:" + std::to_string(nm->idFrom));
        std::strcpy(info->szText, "Discard the tile");
    } else if (nm->code == TTN_SHOW) {
        g_notes.push_back("show");
    } else if (nm->code == TTN_POP) {
        g_notes.push_back("pop");
    }
    return true;
}

class ToolTipTest : public UserTest {
protected:
    void SetUp() override
    {
        g_notes.clear();
        // A popup without caption or border has its client area at its own corner, so client point
        // 20,20 is screen point 70,70.
        m_owner = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 50, 50, 300, 200);
        m_log.m_handler = Listen;
        m_tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_owner,
                               nullptr, nullptr, nullptr);
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = m_owner;
        tool.uId = 42;
        tool.rect = RECT{10, 10, 110, 60};
        // The tool holds no text of its own; the tip must ask the owner, and the request carries
        // the id 42 in idFrom.
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        EXPECT_TRUE(SendMessage(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    void Relay(UINT message, int x, int y)
    {
        MSG msg{m_owner, message, 0, MAKELPARAM(x, y), 0, {}};
        SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    HWND m_owner = nullptr;
    HWND m_tip = nullptr;
};

} // namespace

TEST_F(ToolTipTest, ShowsAfterInitialDelayWithAskedTextAndPopsLater)
{
    CManualClock clock(1000);
    Relay(WM_MOUSEMOVE, 20, 20);
    // 499 + 1 ms tests both sides of the 500 ms default delay.
    clock.Advance(499);
    PumpReady();
    EXPECT_FALSE(IsWindowVisible(m_tip));
    clock.Advance(1);
    PumpReady();
    EXPECT_TRUE(IsWindowVisible(m_tip));
    char text[64] = {};
    GetWindowText(m_tip, text, 64);
    EXPECT_STREQ(text, "Discard the tile");
    EXPECT_EQ(g_notes, (std::vector<std::string>{"needtext:42", "show"}));
    // The tip follows the pointer: it appears below the resting place.
    RECT r;
    GetWindowRect(m_tip, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_GT(r.top, 70);
    clock.Advance(5000);
    PumpReady();
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(g_notes.back(), "pop");
}

TEST_F(ToolTipTest, LeavingClickingOrDeactivatingCancels)
{
    CManualClock clock(1000);
    Relay(WM_MOUSEMOVE, 20, 20);
    Relay(WM_MOUSEMOVE, 200, 150);  // off the tool before the delay ends
    clock.Advance(600);
    PumpReady();
    EXPECT_FALSE(IsWindowVisible(m_tip));

    Relay(WM_MOUSEMOVE, 30, 30);
    Relay(WM_LBUTTONDOWN, 30, 30);
    clock.Advance(600);
    PumpReady();
    EXPECT_FALSE(IsWindowVisible(m_tip));

    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
    // Leaving the tool and entering it again makes this a fresh start, so only the deactivation
    // can keep the tip hidden.
    Relay(WM_MOUSEMOVE, 200, 150);
    Relay(WM_MOUSEMOVE, 40, 40);
    clock.Advance(600);
    PumpReady();
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_TRUE(g_notes.empty());
}

TEST_F(ToolTipTest, ToolsDelaysAndWidthAreKept)
{
    EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(m_tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // One automatic value sets all three delays: 200 initial, 200 * 10 = 2000 before popping, 200
    // / 5 = 40 between tools.
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 200);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 200);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 40);
    TOOLINFOA bad{};
    bad.cbSize = 3;
    EXPECT_FALSE(SendMessage(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&bad)));
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_owner;
    tool.uId = 42;
    // The window and id alone name the tool to delete. The count falls from 1 to 0, which also
    // shows that the refused tool was not added.
    SendMessage(m_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}
