/*
 * Feeds simulated mouse, key and text input to the window layer and checks where focus, capture,
 * activation and the resulting messages go. Each test creates named windows through m_log, empties
 * the log with Take() so creation messages drop out, acts, and compares the next Take() with the
 * expected "name:message" entries in order. Mouse and key messages wait in a queue until
 * PeekMessage takes them singly or PumpReady drains them, so a test must pump before it reads the
 * log for them.
 */
#include "tests/host/user/UserTest.h"

#include "host/user/input.h"
#include "tests/support/ManualClock.h"

using Log = std::vector<std::string>;

namespace {

// Keeps only the entries of a log whose message is one of those wanted.
Log Only(const Log& log, std::initializer_list<const char*> wanted)
{
    Log out;
    for (const std::string& entry : log) {
        for (const char* message : wanted) {
            // The colon forces a match on the whole message name: "T:WM_DESTROY" matches
            // "WM_DESTROY" but not "DESTROY". Entries keep their log order; a message listed twice
            // in wanted would be copied twice.
            if (entry.ends_with(std::string(":") + message))
                out.push_back(entry);
        }
    }
    return out;
}

} // namespace

TEST_F(UserTest, FocusMovesWithKillAndSetFocus)
{
    HWND top = m_log.Create("T", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND a = m_log.Create("A", WS_CHILD | WS_VISIBLE, top, 0, 0, 50, 50);
    HWND b = m_log.Create("B", WS_CHILD | WS_VISIBLE, top, 50, 0, 50, 50);
    m_log.Take();
    // T already holds the focus here because a visible top-level window is activated as it is
    // created; SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(m_log.Take(), (Log{"T:WM_KILLFOCUS", "A:WM_SETFOCUS", "A:WM_KILLFOCUS", "B:WM_SETFOCUS"}));
    // Disabling the focus window leaves the focus where it is.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), b);
    // Hiding or destroying a shown one gives it back to the parent, so keys never go to a window
    // nobody sees.
    SetFocus(a);
    m_log.Take();
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(Only(m_log.Take(), {"WM_KILLFOCUS", "WM_SETFOCUS"}), (Log{"A:WM_KILLFOCUS", "T:WM_SETFOCUS"}));
    // The child has to be shown and focused again so that destroying it starts from the same state
    // as hiding it did.
    ShowWindow(a, SW_SHOW);
    SetFocus(a);
    m_log.Take();
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top);
    // WM_DESTROY comes last: the focus has already moved to the parent by the time A is told of
    // its destruction.
    EXPECT_EQ(Only(m_log.Take(), {"WM_KILLFOCUS", "WM_SETFOCUS", "WM_DESTROY"}),
              (Log{"A:WM_KILLFOCUS", "T:WM_SETFOCUS", "A:WM_DESTROY"}));
    // A hidden top-level window with nothing to hand the activation to keeps no focus either.
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserTest, CaptureChangesAreAnnounced)
{
    HWND a = m_log.Create("A", WS_POPUP, nullptr);
    HWND b = m_log.Create("B", WS_POPUP, nullptr);
    m_log.Take();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Three capture changes give two entries, since only the loser is told: A when B takes over, B
    // on the release. Gaining the capture logs nothing.
    EXPECT_EQ(m_log.Take(), (Log{"A:WM_CAPTURECHANGED", "B:WM_CAPTURECHANGED"}));
}

TEST_F(UserTest, ActivationMovesToTheOwnerWhenAWindowCloses)
{
    HWND main = m_log.Create("M", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    // For a WS_POPUP window the parent argument names its owner, which is what the activation
    // falls back to on closing.
    HWND popup = m_log.Create("P", WS_POPUP | WS_VISIBLE, main, 10, 10, 50, 50);
    EXPECT_EQ(GetActiveWindow(), popup);
    m_log.Take();
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    // The activation pair comes first, then the focus pair, and WM_DESTROY only after both, so the
    // owner is fully active before the popup goes.
    EXPECT_EQ(Only(m_log.Take(), {"WM_ACTIVATE", "WM_SETFOCUS", "WM_KILLFOCUS", "WM_DESTROY"}),
              (Log{"P:WM_ACTIVATE", "M:WM_ACTIVATE", "P:WM_KILLFOCUS", "M:WM_SETFOCUS", "P:WM_DESTROY"}));
    InputAppActive(FALSE);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    InputAppActive(TRUE);
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(UserTest, MouseInputGoesToTheWindowUnderThePointerOrTheCapture)
{
    CManualClock clock;
    HWND top = m_log.Create("T", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, top, 100, 100, 50, 50);
    PumpReady();
    m_log.Take();
    InputMouseMove(120, 130);
    InputMouseButton(VK_LBUTTON, TRUE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(msg.hwnd, child);
    // Client coordinates of C, whose corner is at (100, 100) with no frame on either window: 120 -
    // 100 = 20 and 130 - 100 = 30.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 30);
    // The synchronous key state moves only as the thread takes the input.
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) < 0);
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(msg.wParam, WPARAM(MK_LBUTTON));
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) < 0);
    // The button has to be up and the queue empty before the capture part, or the next PeekMessage
    // would return this release instead of the move.
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    // With the capture set, input outside still reaches the capture window, in its coordinates.
    SetCapture(child);
    InputMouseMove(10, 10);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    // 10 - 100 = -90. GET_X_LPARAM keeps the sign; reading the low word as unsigned would give
    // 65446.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), -90);
    ReleaseCapture();
    // Moves waiting in the queue are merged into the latest.
    InputMouseMove(11, 11);
    InputMouseMove(12, 12);
    EXPECT_EQ(PumpReady(), 1);
}

TEST_F(UserTest, DoubleClicksNeedTheClassStyleTimeAndPlace)
{
    CManualClock clock;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    auto click = [](int x) {
        InputMouseMove(x, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
    };
    m_log.Take();
    click(10);
    clock.Advance(300);
    click(11);
    clock.Advance(300);
    click(11);  // a third press starts over
    clock.Advance(600);
    click(11);  // too late
    clock.Advance(100);
    click(20);  // too far
    // Nothing is pumped until all five clicks are queued and the clock has moved 1300 on, so the
    // gaps must be measured from when the input arrived, not from when it is taken.
    PumpReady();
    // Presses fall at 0, 300, 600, 1200 and 1300. The second is 300 after the first and one pixel
    // away, so it is a double click; the third follows a double click, the fourth is 600 late, the
    // fifth lies 9 pixels off.
    EXPECT_EQ(Only(m_log.Take(), {"WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK"}),
              (Log{"W:WM_LBUTTONDOWN", "W:WM_LBUTTONDBLCLK", "W:WM_LBUTTONDOWN", "W:WM_LBUTTONDOWN",
                   "W:WM_LBUTTONDOWN"}));
    (void)w;
}

TEST_F(UserTest, PressOnInactiveWindowAsksMouseActivate)
{
    HWND a = m_log.Create("A", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    HWND b = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 200, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), b);
    PumpReady();
    m_log.Take();
    InputMouseMove(50, 50);
    InputMouseButton(VK_LBUTTON, TRUE);
    // Activation happens inside the InputMouseButton call, before anything is pumped; only the
    // button message itself still waits in the queue.
    EXPECT_EQ(GetActiveWindow(), a);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEACTIVATE", "WM_ACTIVATE", "WM_LBUTTONDOWN"}),
              (Log{"A:WM_MOUSEACTIVATE", "B:WM_ACTIVATE", "A:WM_ACTIVATE", "A:WM_LBUTTONDOWN"}));
    InputMouseButton(VK_LBUTTON, FALSE);
    // A window owned by the activated one stays above it; a click brings the application forward.
    HWND owned = m_log.Create("O", WS_POPUP | WS_VISIBLE, a, 150, 0, 20, 20);
    InputAppActive(FALSE);
    InputMouseMove(250, 50);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    EXPECT_EQ(GetForegroundWindow(), b);
    InputMouseMove(50, 50);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    EXPECT_EQ(GetActiveWindow(), a);
    // Activating A raises it above B, yet O remains first with A directly beneath it.
    EXPECT_EQ(GetTopWindow(nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
}

TEST_F(UserTest, KeysAndTextGoToTheFocusWindow)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    HWND edit = m_log.Create("E", WS_CHILD | WS_VISIBLE, w);
    SetFocus(edit);
    PumpReady();
    m_log.Take();
    InputKey(VK_RETURN, TRUE);
    InputKey(VK_RETURN, FALSE);
    InputText("中");
    std::vector<WPARAM> chars;
    MSG msg;
    // Pumped by hand so that each WM_CHAR can be collected. TranslateMessage posts it to the
    // queue, and a later turn of this same loop picks it up.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.hwnd, edit);
        TranslateMessage(&msg);
        if (msg.message == WM_CHAR)
            chars.push_back(msg.wParam);
        DispatchMessage(&msg);
    }
    // Return gives '\r' through TranslateMessage, posted, so it comes before the text still
    // waiting as input; the text comes lead byte first.
    const char* zhong = "中";
    // The BYTE casts matter where char is signed: a byte above 127 would otherwise be
    // sign-extended in the WPARAM. Two characters are expected, so the literal must be in a
    // double-byte character set.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'\r', WPARAM(BYTE(zhong[0])), WPARAM(BYTE(zhong[1]))}));
    EXPECT_EQ(Only(m_log.Take(), {"WM_KEYDOWN", "WM_KEYUP"}), (Log{"E:WM_KEYDOWN", "E:WM_KEYUP"}));
    // A left or right modifier arrives as the shared key.
    InputKey(VK_LCONTROL, TRUE);
    MSG msg2;
    ASSERT_TRUE(PeekMessage(&msg2, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg2.wParam, WPARAM(VK_CONTROL));
    EXPECT_TRUE(GetKeyState(VK_CONTROL) < 0);
    InputKey(VK_LCONTROL, FALSE);
    PumpReady();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
}

TEST_F(UserTest, MouseLeaveIsPostedOnceWhenTracked)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    // The pointer must be inside W, with the move already taken, before tracking starts; otherwise
    // the leave would be reported at once, as at the end of this test.
    InputMouseMove(50, 50);
    PumpReady();
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, w, 0};
    EXPECT_TRUE(TrackMouseEvent(&track));
    m_log.Take();
    InputMouseMove(60, 50);
    InputMouseMove(500, 500);
    InputMouseMove(50, 50);
    InputMouseMove(600, 600);
    PumpReady();
    Log log = m_log.Take();
    // The pointer leaves twice, at (500, 500) and (600, 600), but the first leave ends the
    // tracking, so the second posts nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "W:WM_MOUSELEAVE"), 1);
    // Tracking while the pointer is elsewhere leaves at once.
    EXPECT_TRUE(TrackMouseEvent(&track));
    // The pointer is still at (600, 600) from the last move, and the earlier request is used up,
    // so the one leave counted next belongs to the new request.
    PumpReady();
    log = m_log.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "W:WM_MOUSELEAVE"), 1);
}

TEST_F(UserTest, ChildPassesWheelAndContextMenuToItsParent)
{
    HWND top = m_log.Create("T", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, top, 0, 0, 50, 50);
    // C has both the focus and the pointer over it, so it is the first receiver of the wheel as
    // well as of the button.
    SetFocus(child);
    InputMouseMove(10, 10);
    PumpReady();
    m_log.Take();
    InputMouseWheel(-WHEEL_DELTA);
    InputMouseButton(VK_RBUTTON, TRUE);
    InputMouseButton(VK_RBUTTON, FALSE);
    PumpReady();
    // Wheel and context menu appear twice, at C and then at T, because the child's default
    // handling passes them up. WM_RBUTTONUP stays with C, and its default handling is what
    // produces WM_CONTEXTMENU.
    EXPECT_EQ(Only(m_log.Take(), {"WM_MOUSEWHEEL", "WM_RBUTTONUP", "WM_CONTEXTMENU"}),
              (Log{"C:WM_MOUSEWHEEL", "T:WM_MOUSEWHEEL", "C:WM_RBUTTONUP", "C:WM_CONTEXTMENU", "T:WM_CONTEXTMENU"}));
}
