// Update regions against the system's documented rules: a frame waiting alone, erasing now,
// the order of parents and children in the queue, validation, invalidating every window, and the
// redraw flags that reach children.

#include "tests/host/user/RuleRecorder.h"

#include "host/gdi/gdi.h"

namespace {

using Log = RuleLog;

constexpr RECT kChildPlace{20, 20, 80, 60};

// What GetUpdateRgn and GetUpdateRect(FALSE) say inside WM_PAINT, before BeginPaint.
int g_paintRegion = -1;
BOOL g_paintRect = -1;

bool ReadUpdateInPaint(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*)
{
    if (message == WM_PAINT) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        g_paintRegion = GetUpdateRgn(hwnd, rgn, FALSE);
        DeleteObject(rgn);
        RECT r{};
        g_paintRect = GetUpdateRect(hwnd, &r, FALSE);
    }
    return false;
}

} // namespace

// Shrinking a window leaves only its frame to paint: WM_PAINT still comes, with an empty update
// region, and BeginPaint paints the frame.
TEST_F(RuleTest, FrameOnlyInvalidStillPaints)
{
    HWND w = Make("W", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    Pump();
    SetWindowPos(w, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Take();
    s_handler = ReadUpdateInPaint;
    Pump();
    EXPECT_EQ(Take(), (Log{"W:WM_PAINT", "W:WM_NCPAINT"}));
    EXPECT_EQ(g_paintRegion, NULLREGION);
    EXPECT_EQ(g_paintRect, TRUE);
}

// GetUpdateRect(TRUE) and GetUpdateRgn(TRUE) paint the waiting frame and erase now; BeginPaint
// does neither again.
TEST_F(RuleTest, GetUpdateWithEraseDoesTheWaitingWork)
{
    HWND w = Make("W", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    Pump();
    struct Case {
        const char* what;
        void (*invalidate)(HWND);
        Log atCall;
        BOOL answer;
        Log atPaint;
    } cases[] = {
        {"frame only", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {"W:WM_NCPAINT"}, FALSE, {}},
        {"client and frame",
         [](HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); },
         {"W:WM_NCPAINT", "W:WM_ERASEBKGND"}, TRUE, {"W:WM_PAINT"}},
    };
    for (const Case& c : cases) {
        for (bool region : {false, true}) {
            SetWindowPos(w, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            Pump();
            c.invalidate(w);
            Take();
            if (region) {
                HRGN rgn = CreateRectRgn(0, 0, 0, 0);
                EXPECT_EQ(GetUpdateRgn(w, rgn, TRUE), c.answer ? SIMPLEREGION : NULLREGION) << c.what;
                DeleteObject(rgn);
            } else {
                RECT r{};
                EXPECT_EQ(GetUpdateRect(w, &r, TRUE), c.answer) << c.what;
            }
            EXPECT_EQ(Take(), c.atCall) << c.what << " " << region;
            Pump();
            EXPECT_EQ(Take(), c.atPaint) << c.what << " " << region;
        }
    }
}

// RDW_ERASENOW reaches the children only where the window clips them (or with
// RDW_ALLCHILDREN); the other children erase in their own BeginPaint.
TEST_F(RuleTest, EraseNowReachesChildrenOfAClippingParent)
{
    struct Case {
        DWORD parentStyle;
        UINT flags;
        Log atCall;
        Log atPaint;
    } cases[] = {
        {0, 0, {"P:WM_ERASEBKGND"}, {"P:WM_PAINT", "C:WM_PAINT", "C:WM_ERASEBKGND"}},
        {WS_CLIPCHILDREN, 0, {"P:WM_ERASEBKGND", "C:WM_ERASEBKGND"}, {"P:WM_PAINT", "C:WM_PAINT"}},
        {0, RDW_ALLCHILDREN, {"P:WM_ERASEBKGND", "C:WM_ERASEBKGND"}, {"P:WM_PAINT", "C:WM_PAINT"}},
        {WS_CLIPCHILDREN, RDW_NOCHILDREN, {"P:WM_ERASEBKGND"}, {"P:WM_PAINT", "C:WM_PAINT", "C:WM_ERASEBKGND"}},
    };
    for (const Case& k : cases) {
        HWND p = Make("P", WS_POPUP | WS_VISIBLE | k.parentStyle);
        HWND c = Make("C", WS_CHILD | WS_VISIBLE, p, 0, kChildPlace);
        Pump();
        InvalidateRect(c, nullptr, TRUE);
        Take();
        RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | k.flags);
        EXPECT_EQ(Take(), k.atCall) << k.parentStyle << " " << k.flags;
        Pump();
        EXPECT_EQ(Take(), k.atPaint) << k.parentStyle << " " << k.flags;
        DestroyWindow(p);
    }
}

// While a parent that does not clip its children has an update region, its children get no
// WM_PAINT from the queue, even when the queue is asked for the child alone.
TEST_F(RuleTest, ChildrenWaitForTheirParentToPaint)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, p, 0, kChildPlace);
    Pump();
    InvalidateRect(p, nullptr, TRUE);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, c, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, p);
    DispatchMessage(&msg);
    ASSERT_TRUE(PeekMessage(&msg, c, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, c);
    DispatchMessage(&msg);
    // Validated instead of painted, the parent lets its child paint (the child's own update
    // region comes from InvalidateRect on the child alone).
    InvalidateRect(p, nullptr, TRUE);
    ValidateRect(p, nullptr);
    InvalidateRect(c, nullptr, TRUE);
    EXPECT_TRUE(PeekMessage(&msg, c, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, c);
    // A parent that clips its children does not hold them.
    SetWindowLongPtr(p, GWL_STYLE, GetWindowLongPtr(p, GWL_STYLE) | WS_CLIPCHILDREN);
    InvalidateRect(p, nullptr, TRUE);
    EXPECT_TRUE(PeekMessage(&msg, c, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, c);
}

// A validation that empties the update region drops the waiting erase and frame too; beneath a
// child it validates the child's whole window, frame included.
TEST_F(RuleTest, ValidationDropsEraseAndFrame)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE | WS_BORDER, p, 0, kChildPlace);
    struct Case {
        const char* what;
        void (*validate)(HWND p, HWND c);
        Log atPaint;
    } cases[] = {
        {"the whole parent", [](HWND p, HWND) { ValidateRect(p, nullptr); }, {}},
        {"the parent beneath the child",
         [](HWND p, HWND) { ValidateRect(p, &kChildPlace); }, {"P:WM_PAINT", "P:WM_NCPAINT", "P:WM_ERASEBKGND"}},
        {"the child's client area",
         [](HWND, HWND c) { ValidateRect(c, nullptr); }, {"P:WM_PAINT", "P:WM_NCPAINT", "P:WM_ERASEBKGND"}},
        {"a region of the parent", [](HWND p, HWND) {
             HRGN rgn = CreateRectRgn(0, 0, 1000, 1000);
             ValidateRgn(p, rgn);
             DeleteObject(rgn);
         }, {}},
    };
    for (const Case& k : cases) {
        Pump();
        RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        k.validate(p, c);
        Take();
        Pump();
        EXPECT_EQ(Take(), k.atPaint) << k.what;
    }
}

// InvalidateRect(NULL) invalidates every top-level window with its children and sends the frames'
// and backgrounds' messages before it returns, whatever the erase argument.
TEST_F(RuleTest, InvalidatingEveryWindow)
{
    Make("T", WS_POPUP | WS_VISIBLE | WS_CAPTION);
    HWND u = Make("U", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, 0, RECT{300, 20, 400, 120});
    Make("C", WS_CHILD | WS_VISIBLE, u, 0, kChildPlace);
    Make("H", WS_POPUP);
    Pump();
    Take();
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, FALSE));
    EXPECT_EQ(Take(), (Log{"U:WM_NCPAINT", "U:WM_ERASEBKGND", "C:WM_ERASEBKGND", "T:WM_NCPAINT", "T:WM_ERASEBKGND"}));
    Pump();
    EXPECT_EQ(Take(), (Log{"T:WM_PAINT", "U:WM_PAINT", "C:WM_PAINT"}));
}

TEST_F(RuleTest, RegionCallsWithoutAWindowFail)
{
    HRGN rgn = CreateRectRgn(0, 0, 10, 10);
    SetLastError(0);
    EXPECT_FALSE(InvalidateRgn(nullptr, rgn, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(ValidateRgn(nullptr, rgn));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(ValidateRgn(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    DeleteObject(rgn);
}

// RDW_INVALIDATE|RDW_FRAME marks the frame of every child it reaches, even where only the child's
// client area is touched; RDW_INTERNALPAINT reaches the children with RDW_ALLCHILDREN.
TEST_F(RuleTest, RedrawFlagsReachTheChildren)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE);
    Make("C", WS_CHILD | WS_VISIBLE | WS_BORDER, p, 0, kChildPlace);
    struct Case {
        const char* what;
        UINT flags;
        Log atPaint;
    } cases[] = {
        {"frame", RDW_INVALIDATE | RDW_FRAME, {"P:WM_PAINT", "C:WM_PAINT", "C:WM_NCPAINT"}},
        {"no frame", RDW_INVALIDATE, {"P:WM_PAINT", "C:WM_PAINT"}},
        {"internal", RDW_INTERNALPAINT, {"P:WM_PAINT"}},
        {"internal, all children", RDW_INTERNALPAINT | RDW_ALLCHILDREN, {"P:WM_PAINT", "C:WM_PAINT"}},
    };
    for (const Case& k : cases) {
        Pump();
        Take();
        RECT inside{30, 30, 40, 40};  // within the child's client area
        RedrawWindow(p, &inside, nullptr, k.flags);
        Pump();
        EXPECT_EQ(Take(), k.atPaint) << k.what;
    }
}

namespace {

// Whether the window's update region (client coordinates) is exactly the given one.
bool UpdateIs(HWND hwnd, HRGN expected)
{
    HRGN now = CreateRectRgn(0, 0, 0, 0);
    bool same = GetUpdateRgn(hwnd, now, FALSE) != ERROR && EqualRgn(now, expected);
    DeleteObject(now);
    return same;
}

} // namespace

// A child under a parent that does not clip it and still waits to paint is not erased by
// RDW_ERASENOW on the child itself: it would be painted over. Its frame and background come at
// its own BeginPaint, after the parent's WM_PAINT; RDW_ERASENOW|RDW_ALLCHILDREN on the parent
// reaches it at once.
TEST_F(RuleTest, ChildUnderAWaitingParentErasesAtItsOwnPaint)
{
    HWND p = Make("P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{100, 100, 300, 300});
    HWND c = Make("C", WS_CHILD | WS_VISIBLE | WS_BORDER, p, 0, RECT{10, 10, 110, 110});
    Pump();
    Take();
    const RECT corner{0, 0, 50, 50};
    RedrawWindow(p, &corner, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    RedrawWindow(p, nullptr, nullptr, RDW_ERASENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Take(), (Log{"P:WM_NCPAINT", "P:WM_ERASEBKGND", "C:WM_NCPAINT", "C:WM_ERASEBKGND"}));
    Pump();
    Take();

    RedrawWindow(p, &corner, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    HRGN expected = CreateRectRgn(0, 0, 50 - 11, 50 - 11);  // the child's client area starts at 11,11
    EXPECT_TRUE(UpdateIs(c, expected));
    SetRectRgn(expected, 0, 0, 50, 50);
    EXPECT_TRUE(UpdateIs(p, expected));
    DeleteObject(expected);
    RedrawWindow(p, nullptr, nullptr, RDW_ERASENOW);
    EXPECT_EQ(Take(), (Log{"P:WM_NCPAINT", "P:WM_ERASEBKGND"}));
    RedrawWindow(c, nullptr, nullptr, RDW_ERASENOW);
    EXPECT_EQ(Take(), Log{});
    Pump();
    EXPECT_EQ(Take(), (Log{"P:WM_PAINT", "C:WM_PAINT", "C:WM_NCPAINT", "C:WM_ERASEBKGND"}));
}

// A parent with WS_CLIPCHILDREN leaves its visible children out of its own update region (they
// are not in its visible region); naming the children's part with RDW_NOCHILDREN or
// RDW_ALLCHILDREN keeps the whole client area.
TEST_F(RuleTest, ClippingParentLeavesItsChildrenOutOfItsUpdateRegion)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{100, 100, 300, 300});
    HWND c = Make("C", WS_CHILD | WS_VISIBLE | WS_BORDER, p, 0, RECT{10, 10, 110, 110});
    HRGN client = CreateRectRgn(0, 0, 200, 200);
    HRGN childRect = CreateRectRgn(10, 10, 110, 110);
    HRGN outside = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(outside, client, childRect, RGN_DIFF);
    HRGN childClient = CreateRectRgn(0, 0, 98, 98);
    struct Case {
        const char* what;
        UINT flags;
        HRGN parent;
    } cases[] = {
        {"default", 0, outside},
        {"no children", RDW_NOCHILDREN, client},
        {"all children", RDW_ALLCHILDREN, client},
    };
    for (const Case& k : cases) {
        Pump();
        RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | k.flags);
        RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        EXPECT_TRUE(UpdateIs(p, k.parent)) << k.what;
        EXPECT_TRUE(UpdateIs(c, childClient)) << k.what;
    }
    // An invalidation that lies under the child alone leaves the parent nothing to paint.
    Pump();
    Take();
    RECT under{20, 20, 60, 60};
    InvalidateRect(p, &under, TRUE);
    Pump();
    EXPECT_EQ(Take(), Log{});
    for (HRGN r : {client, childRect, outside, childClient})
        DeleteObject(r);
}

// A child painted ahead of its parent takes what lies under it out of the parent's update region.
// The parent's waiting frame stays while the parent has area left beside the child; an area that
// lay all under the child leaves the parent nothing to paint, not even its frame.
TEST_F(RuleTest, ParentKeepsItsWaitingFrameOnlyWithAreaBesideAChildThatPaintsFirst)
{
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CAPTION, nullptr, 0, RECT{100, 100, 300, 300});
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, p, 0, RECT{10, 10, 110, 110});
    struct Case {
        RECT area;  // invalidated in the parent, with its frame
        Log parent;
    } cases[] = {
        {{20, 20, 40, 40}, {}},
        {{0, 0, 40, 40}, {"P:WM_PAINT", "P:WM_NCPAINT", "P:WM_ERASEBKGND"}},
    };
    for (const Case& k : cases) {
        Pump();
        Take();
        RedrawWindow(p, &k.area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        UpdateWindow(c);
        EXPECT_EQ(Take(), (Log{"C:WM_PAINT", "C:WM_ERASEBKGND"})) << k.area.left;
        Pump();
        EXPECT_EQ(Take(), k.parent) << k.area.left;
    }
}
