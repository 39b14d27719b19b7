// Showing, hiding, placing and activating windows against the system's documented message
// sequences. Each sequence is recorded whole by the recorder window and compared with the
// documented one.

#include "tests/host/user/RuleRecorder.h"

#include "host/gdi/gdi.h"

namespace {

using Log = RuleLog;

constexpr RECT kPlace{10, 20, 210, 170};

SIZE SizeOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

// A hidden overlapped window shown by SetWindowPos or ShowWindow: activation comes between the
// two position messages, the focus from DefWindowProc's WM_ACTIVATE, the frame only later.
TEST_F(RuleTest, ShowingAHiddenOverlappedWindow)
{
    const Log activation = {"O:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|SHOWWINDOW)", "O:WM_ACTIVATEAPP(1)",
                            "O:WM_NCACTIVATE(1)", "O:WM_ACTIVATE(1)", "O:WM_SETFOCUS",
                            "O:WM_WINDOWPOSCHANGED(NOSIZE|NOMOVE|NOZORDER|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)"};
    struct Case {
        const char* what;
        void (*show)(HWND);
        Log before;  // ahead of the position messages
        Log after;   // after them
    } cases[] = {
        {"SetWindowPos", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE); },
         {}, {}},
        // ShowWindow says so first, and an overlapped window hears its first size and place last.
        {"ShowWindow", [](HWND w) { ShowWindow(w, SW_SHOW); }, {"O:WM_SHOWWINDOW(1)"}, {"O:WM_SIZE", "O:WM_MOVE"}},
    };
    for (const Case& c : cases) {
        HWND w = Make("O", WS_OVERLAPPED | WS_SYSMENU);
        Take();
        c.show(w);
        Log expected = c.before;
        expected.insert(expected.end(), activation.begin(), activation.end());
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Take(), expected) << c.what;
        EXPECT_EQ(GetActiveWindow(), w) << c.what;
        EXPECT_EQ(GetFocus(), w) << c.what;
        // The frame is painted when the window paints.
        Pump();
        EXPECT_EQ(Take(), (Log{"O:WM_PAINT", "O:WM_NCPAINT", "O:WM_ERASEBKGND"})) << c.what;
        TearDown();
        SetUp();
    }
}

// Maximising a hidden window shows it without WM_SHOWWINDOW; the limits are asked for the
// maximised place and again for the new size; DefWindowProc's WM_WINDOWPOSCHANGED tells the move
// and the size, and ShowWindow adds no first size after them.
TEST_F(RuleTest, ShowMaximizedOnAHiddenWindow)
{
    HWND w = Make("O", WS_OVERLAPPEDWINDOW);
    Take();
    EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
    EXPECT_EQ(Take(), (Log{"O:WM_GETMINMAXINFO", "O:WM_WINDOWPOSCHANGING(FRAMECHANGED|SHOWWINDOW)",
                           "O:WM_GETMINMAXINFO", "O:WM_NCCALCSIZE(1)", "O:WM_ACTIVATEAPP(1)", "O:WM_NCACTIVATE(1)",
                           "O:WM_ACTIVATE(1)", "O:WM_SETFOCUS", "O:WM_WINDOWPOSCHANGED(NOZORDER|FRAMECHANGED|SHOWWINDOW)",
                           "O:WM_MOVE", "O:WM_SIZE(max)"}));
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(TakeOnly({"WM_SIZE", "WM_MOVE"}), Log{});
}

// WM_WINDOWPOSCHANGED comes only when something changed once the flags are cleaned; it adds
// SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE where the client area kept its size or its place.
TEST_F(RuleTest, WindowPosChangedOnlyWhenSomethingChanges)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE);
    HWND h = Make("H", WS_POPUP);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, p, 0, RECT{5, 5, 55, 45});
    struct Case {
        const char* what;
        void (*act)(HWND p, HWND h, HWND c);
        Log expected;
    } cases[] = {
        {"same place and size",
         [](HWND p, HWND, HWND) { SetWindowPos(p, nullptr, 10, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE); },
         {"P:WM_WINDOWPOSCHANGING(NOZORDER|NOACTIVATE)"}},
        {"show a visible window",
         [](HWND p, HWND, HWND) {
             SetWindowPos(p, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {"P:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)"}},
        {"hide a hidden window",
         [](HWND, HWND h, HWND) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {"H:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW)"}},
        {"to the top where it is",
         [](HWND p, HWND, HWND) { SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE); },
         {"P:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOACTIVATE)"}},
        {"a child placed without SWP_NOACTIVATE",
         [](HWND, HWND, HWND c) { SetWindowPos(c, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {"C:WM_WINDOWPOSCHANGING(NOSIZE|NOZORDER)", "C:WM_CHILDACTIVATE"}},
        {"moved",
         [](HWND p, HWND, HWND) { SetWindowPos(p, nullptr, 11, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {"P:WM_WINDOWPOSCHANGING(NOSIZE|NOZORDER|NOACTIVATE)", "P:WM_WINDOWPOSCHANGED(NOSIZE|NOZORDER|NOACTIVATE|NOCLIENTSIZE)",
          "P:WM_MOVE"}},
        {"frame changed",
         [](HWND p, HWND, HWND) {
             SetWindowPos(p, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {"P:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED)", "P:WM_NCCALCSIZE(1)",
          "P:WM_WINDOWPOSCHANGED(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED|NOCLIENTSIZE|NOCLIENTMOVE)"}},
        {"below the other window",
         [](HWND p, HWND h, HWND) { SetWindowPos(p, h, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE); },
         {"P:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOACTIVATE)", "P:WM_WINDOWPOSCHANGED(NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)"}},
    };
    for (const Case& k : cases) {
        SetWindowPos(p, nullptr, 10, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        Take();
        k.act(p, h, c);
        EXPECT_EQ(Take(), k.expected) << k.what;
    }
}

// The client area decides what DefWindowProc's WM_WINDOWPOSCHANGED tells: a frame that changes
// without moving the window moves the client area and changes its size (WM_MOVE, WM_SIZE); a move
// keeps the client's size.
TEST_F(RuleTest, PositionChangedFollowsTheClientArea)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE);
    Take();
    SetWindowLongPtr(p, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    SetWindowPos(p, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGED", "WM_MOVE", "WM_SIZE"}),
              (Log{"P:WM_WINDOWPOSCHANGED(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED)", "P:WM_MOVE", "P:WM_SIZE"}));
    SetWindowPos(p, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGED", "WM_MOVE", "WM_SIZE"}),
              (Log{"P:WM_WINDOWPOSCHANGED(NOMOVE|NOZORDER|NOACTIVATE|NOCLIENTMOVE)", "P:WM_SIZE"}));
}

// Inside a hidden parent a child is only marked visible or not: WM_SHOWWINDOW and nothing else.
// Placed visible through SetWindowPos it hears the caller's flags first and is told afterwards that
// nothing was drawn; destroyed while visible it is hidden without position messages.
TEST_F(RuleTest, ChildrenOfAHiddenParent)
{
    HWND t = Make("T", WS_POPUP);
    HWND c = Make("C", WS_CHILD, t, 0, RECT{5, 5, 55, 45});
    HWND d = Make("D", WS_CHILD, t, 0, RECT{60, 5, 90, 45});
    Take();
    EXPECT_FALSE(ShowWindow(c, SW_SHOW));
    EXPECT_EQ(Take(), (Log{"C:WM_SHOWWINDOW(1)"}));
    EXPECT_TRUE(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_TRUE(ShowWindow(c, SW_HIDE));
    EXPECT_EQ(Take(), (Log{"C:WM_SHOWWINDOW(0)"}));
    EXPECT_FALSE(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE);
    ShowWindow(c, SW_SHOWNORMAL);
    Take();
    SetWindowPos(d, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Take(), (Log{"D:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)",
                           "D:WM_WINDOWPOSCHANGED(NOSIZE|NOMOVE|NOZORDER|NOREDRAW|NOACTIVATE|SHOWWINDOW|NOCLIENTSIZE|"
                           "NOCLIENTMOVE)"}));
    // Shown with its parent, the children paint after it, the lower sibling (created later) first.
    ShowWindow(t, SW_SHOWNA);
    Pump();
    EXPECT_EQ(TakeOnly({"WM_PAINT"}), (Log{"T:WM_PAINT", "D:WM_PAINT", "C:WM_PAINT"}));
    ShowWindow(t, SW_HIDE);
    Take();
    DestroyWindow(c);
    EXPECT_EQ(Take(), (Log{"T:WM_PARENTNOTIFY", "C:WM_SHOWWINDOW(0)", "C:WM_DESTROY", "C:WM_NCDESTROY"}));
}

// A child made later lies under its older siblings, and SW_SHOW keeps it there (a child is shown
// without z-order or activation): the older sibling takes the point they share until the new one
// is raised with SetWindowPos(HWND_TOP).
TEST_F(RuleTest, ShowingAChildKeepsItUnderItsOlderSiblings)
{
    HWND t = Make("T", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 150});
    HWND older = Make("O", WS_CHILD | WS_VISIBLE, t, 0, RECT{10, 10, 60, 40});
    HWND newer = Make("N", WS_CHILD, t, 0, RECT{0, 0, 120, 100});
    Take();
    ShowWindow(newer, SW_SHOW);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGING"}),
              (Log{"N:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)"}));
    EXPECT_EQ(GetWindow(t, GW_CHILD), older);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), older);
    SetWindowPos(newer, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(t, GW_CHILD), newer);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), newer);
}

// SW_SHOWMINIMIZED on the active window keeps it active and takes the focus from it and its
// children; SW_RESTORE gives the focus to the window itself.
TEST_F(RuleTest, MinimisingTheActiveWindowTakesTheFocus)
{
    HWND a = Make("A", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    HWND a1 = Make("A1", WS_CHILD | WS_VISIBLE, a, 0, RECT{5, 5, 55, 45});
    SetFocus(a1);
    ASSERT_EQ(GetActiveWindow(), a);
    Take();
    ShowWindow(a, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(a));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(TakeOnly({"WM_KILLFOCUS", "WM_SETFOCUS", "WM_ACTIVATE"}), (Log{"A1:WM_KILLFOCUS"}));
    ShowWindow(a, SW_RESTORE);
    EXPECT_FALSE(IsIconic(a));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(TakeOnly({"WM_KILLFOCUS", "WM_SETFOCUS"}), (Log{"A:WM_SETFOCUS"}));
}

// SW_HIDE places the active top-level window with SWP_HIDEWINDOW|SWP_NOSIZE|SWP_NOMOVE only; any
// other window is hidden without z-order or activation.
TEST_F(RuleTest, HidingPassesTheFlagsOfTheSystem)
{
    HWND b = Make("B", WS_POPUP | WS_VISIBLE);
    HWND a = Make("A", WS_POPUP | WS_VISIBLE);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, a, 0, RECT{5, 5, 55, 45});
    ASSERT_EQ(GetActiveWindow(), a);
    Take();
    ShowWindow(c, SW_HIDE);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGING"}),
              (Log{"C:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW)"}));
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGING"}), (Log{"A:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|HIDEWINDOW)"}));
    EXPECT_EQ(GetActiveWindow(), b);
    SetWindowPos(b, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);  // keeps B active
    Take();
    ShowWindow(a, SW_SHOWNA);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGING"}),
              (Log{"A:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)",
                   "A:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW)"}));
}

// A window first shown by SetWindowPos never hears the first WM_SIZE / WM_MOVE of ShowWindow.
TEST_F(RuleTest, FirstShownBySetWindowPosGetsNoLaterFirstSize)
{
    HWND w = Make("O", WS_OVERLAPPED);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_EQ(TakeOnly({"WM_SIZE", "WM_MOVE"}), Log{});
}

// SW_SHOWNA on a visible top-level window tells it again and changes nothing.
TEST_F(RuleTest, ShowNoActivateOnAVisibleWindow)
{
    HWND w = Make("P", WS_POPUP | WS_VISIBLE);
    Take();
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNA));
    EXPECT_EQ(Take(), (Log{"P:WM_SHOWWINDOW(1)", "P:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)"}));
}

// A minimised top-level window keeps its size whatever SetWindowPos asks; restoring gives back
// the size it had.
TEST_F(RuleTest, MinimisedTopLevelWindowIsNotResized)
{
    HWND w = Make("W", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    ShowWindow(w, SW_MINIMIZE);
    SIZE minimized = SizeOf(w);
    Take();
    SetWindowPos(w, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(SizeOf(w).cx, minimized.cx);
    EXPECT_EQ(SizeOf(w).cy, minimized.cy);
    EXPECT_EQ(TakeOnly({"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}),
              (Log{"W:WM_WINDOWPOSCHANGING(NOSIZE|NOMOVE|NOZORDER|NOACTIVATE)"}));
    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(SizeOf(w).cx, kPlace.right - kPlace.left);
    EXPECT_EQ(SizeOf(w).cy, kPlace.bottom - kPlace.top);
}

// DefWindowProc(WM_NCACTIVATE) draws the caption itself: an activation change sends no WM_NCPAINT,
// and the caption takes the active or inactive colour.
TEST_F(RuleTest, NcActivateDrawsTheCaptionWithoutNcPaint)
{
    HWND a = Make("A", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    HWND b = Make("B", WS_POPUP | WS_VISIBLE | WS_CAPTION, nullptr, 0, RECT{300, 20, 500, 170});
    Pump();
    Take();
    SetActiveWindow(a);
    EXPECT_EQ(TakeOnly({"WM_NCACTIVATE", "WM_NCPAINT", "WM_ACTIVATE"}),
              (Log{"B:WM_NCACTIVATE(0)", "B:WM_ACTIVATE(0)", "A:WM_NCACTIVATE(1)", "A:WM_ACTIVATE(1)"}));
    struct Probe {
        HWND hwnd;
        int color;
    } probes[] = {{a, COLOR_ACTIVECAPTION}, {b, COLOR_INACTIVECAPTION}};
    for (const Probe& p : probes) {
        HDC dc = GetWindowDC(p.hwnd);
        // Just inside the caption band, left of the text.
        EXPECT_EQ(GetPixel(dc, 4, 5), GetSysColor(p.color));
        ReleaseDC(p.hwnd, dc);
    }
}
