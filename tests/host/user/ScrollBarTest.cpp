/*
 * Checks the scroll bars built into a window: the clamping of page and position, when a bar is
 * shown, and which requests mouse clicks and drags send. Mouse input goes through the queue to the
 * window, whose handler notes each vertical request in the shared log and moves the position for
 * thumb requests only. Tests empty the log after setting up, act, then compare the requests that
 * were noted.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/user/input.h"

using Log = std::vector<std::string>;

namespace {

// The handler is a plain function without access to the fixture, so the log reaches it through
// this pointer, set for the length of a test.
CMessageLog* g_log = nullptr;

const char* RequestName(UINT request)
{
    static const char* const kNames[] = {"LINEUP", "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                         "THUMBTRACK", "TOP", "BOTTOM", "ENDSCROLL"};
    // The array is indexed by the request number, so its order must follow the SB_ values from 0
    // to 8.
    return request < 9 ? kNames[request] : "?";
}

// Notes each WM_VSCROLL as "name:REQUEST" (with the position for the thumb's requests) and, like
// a scrolling window does, moves the position for the thumb.
bool ScrollWatcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (message != WM_VSCROLL || !g_log)
        return false;
    UINT request = LOWORD(wParam);
    std::string entry = g_log->NameOf(hwnd);
    entry.append(":").append(RequestName(request));
    // Only these two requests carry a position in the high word, so it is noted and applied just
    // for them. Line and page requests leave the position where it was, which keeps the thumb
    // still between clicks.
    if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
        entry += " " + std::to_string(SHORT(HIWORD(wParam)));
        SetScrollPos(hwnd, SB_VERT, SHORT(HIWORD(wParam)), TRUE);
    }
    g_log->Note(entry);
    *result = 0;
    return true;
}

class ScrollBarTest : public UserTest {
protected:
    void SetUp() override
    {
        g_log = &m_log;
        m_log.m_handler = ScrollWatcher;
    }
    void TearDown() override
    {
        g_log = nullptr;
        UserTest::TearDown();
    }
};

SCROLLINFO Info(UINT mask, int min, int max, UINT page, int pos)
{
    return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

// The scroll requests of a log, without the window messages.
Log Requests(const Log& log)
{
    Log out;
    for (const std::string& entry : log) {
        // Window messages are logged with ":WM_" after the window's name and requests without it,
        // as in "W:LINEUP", so that text tells them apart.
        if (entry.find(":WM_") == std::string::npos)
            out.push_back(entry);
    }
    return out;
}

// Pumps after the press and again after the release, so the press is handled while the button is
// still down.
void Click(int x, int y)
{
    InputMouseMove(x, y);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
}

} // namespace

TEST_F(ScrollBarTest, PageAndPositionAreKeptWithinTheRange)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VSCROLL, nullptr, 0, 0, 100, 100);
    struct Case {
        int min, max;
        UINT page;
        int pos;
        int wantPage, wantPos;
    };
    // The page is limited to the number of positions, and the position to max - page + 1, or to
    // max when the page is 0. For -50 to 50 with a page of 25 the last position is 50 - 25 + 1 =
    // 26. A page of 200 over 0 to 100 becomes 101, which leaves only position 0. The reversed
    // range 5 to 2 ends up at 5.
    const Case cases[] = {
        {0, 100, 0, 50, 0, 50},      {0, 100, 0, 150, 0, 100},    {0, 100, 10, 95, 10, 91},
        {0, 100, 200, 5, 101, 0},    {10, 20, 0, 5, 0, 10},       {-50, 50, 25, 40, 25, 26},
        {0, 0, 0, 7, 0, 0},          {5, 2, 0, 9, 0, 5},          {0, 100, 1, 100, 1, 100},
    };
    for (const Case& c : cases) {
        SCROLLINFO set = Info(SIF_ALL, c.min, c.max, c.page, c.pos);
        EXPECT_EQ(SetScrollInfo(w, SB_VERT, &set, FALSE), c.wantPos) << c.min << ".." << c.max << " page " << c.page;
        SCROLLINFO got = Info(SIF_ALL, 0, 0, 0, 0);
        ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
        EXPECT_EQ(int(got.nPage), c.wantPage);
        EXPECT_EQ(got.nPos, c.wantPos);
    }
    // Each part can be set alone; the position is clamped against the rest.
    SCROLLINFO range = Info(SIF_RANGE | SIF_PAGE, 0, 50, 10, 0);
    // The last case left the position at 100. It is not part of this call, yet it has to come down
    // to 50 - 10 + 1 = 41.
    SetScrollInfo(w, SB_VERT, &range, FALSE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 41);  // the last position, clamped to the new range
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 0, FALSE), 41);
    // The result is the old position 0, not the clamped new one; the next line reads that.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 70, FALSE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 41);
    int min = 0, max = 0;
    SetScrollRange(w, SB_VERT, 0, 20, FALSE);
    GetScrollRange(w, SB_VERT, &min, &max);
    EXPECT_EQ(max, 20);
    // The page of 10 set earlier still counts: 20 - 10 + 1 = 11.
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 11);
    EXPECT_FALSE(GetScrollInfo(w, SB_CTL, &range));
}

TEST_F(ScrollBarTest, ABarShowsWhileThereIsSomethingToScroll)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    RECT client{};
    // 100 positions and a page of 50 leave something to scroll, so setting the values is enough to
    // add the bar to a window created without one.
    SCROLLINFO some = Info(SIF_RANGE | SIF_PAGE, 0, 99, 50, 0);
    SetScrollInfo(w, SB_VERT, &some, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    // A page of 100 covers all of 0 to 99, so the bar goes and its width returns to the client
    // area.
    SCROLLINFO none = Info(SIF_RANGE | SIF_PAGE, 0, 99, 100, 0);
    SetScrollInfo(w, SB_VERT, &none, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);
    // Asked to, the bar stays, disabled.
    none.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(w, SB_VERT, &none, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
    PumpReady();
    // Empties the log of what showing the bar caused, so that only the click is judged.
    m_log.Take();
    Click(95, 5);  // its arrow does nothing
    EXPECT_EQ(Requests(m_log.Take()), Log{});
}

TEST_F(ScrollBarTest, TheArrowsTrackAndThumbSendTheirRequests)
{
    // A bar of 200: arrows of 16 at both ends, a track of 168 and a thumb of 168 * 20 / 101 = 33.
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, 0, 0, 100, 200);
    SCROLLINFO info = Info(SIF_ALL, 0, 100, 20, 0);
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    PumpReady();
    m_log.Take();
    // The three clicks hit the upper arrow (0 to 16), the lower arrow (184 to 200) and the track
    // below the thumb, which sits at 16 to 49.
    Click(92, 5);
    Click(92, 195);
    Click(92, 150);
    EXPECT_EQ(Requests(m_log.Take()), (Log{"W:LINEUP", "W:ENDSCROLL", "W:LINEDOWN", "W:ENDSCROLL", "W:PAGEDOWN", "W:ENDSCROLL"}));
    // The thumb follows the pointer: half the free track is half the positions.
    InputMouseMove(92, 20);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    // The thumb can travel 168 - 33 = 135 pixels over 81 positions. A move of 67 pixels gives 67 *
    // 81 / 135 = 40.2, so 40.
    InputMouseMove(92, 20 + (168 - 33) / 2);
    // Far below the window, so this shows that the drag keeps the mouse and that the position
    // stops at 100 - 20 + 1 = 81.
    InputMouseMove(92, 500);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(Requests(m_log.Take()), (Log{"W:THUMBTRACK 40", "W:THUMBTRACK 81", "W:THUMBPOSITION 81", "W:ENDSCROLL"}));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 81);
    // A press above the thumb pages up.
    Click(92, 30);
    // The drag left the thumb at the bottom of the track, so y = 30 is now above it.
    EXPECT_EQ(Requests(m_log.Take()), (Log{"W:PAGEUP", "W:ENDSCROLL"}));
    EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP);
    Click(92, 5);
    // A disabled arrow sends nothing at all, not even the end request.
    EXPECT_EQ(Requests(m_log.Take()), Log{});
}
