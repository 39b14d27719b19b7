// Message filters, frame sizes and window relations against the system's documented behaviour.

#include "tests/host/user/RuleRecorder.h"

#include "host/kernel/sync.h"

namespace {

using Log = RuleLog;

} // namespace

// A window filter takes the window's descendants too; other windows' messages stay queued.
TEST_F(RuleTest, WindowFilterTakesDescendants)
{
    HWND d = Make("D", WS_POPUP | WS_VISIBLE);
    HWND pane = Make("Pane", WS_CHILD | WS_VISIBLE, d, 0, RECT{0, 0, 100, 100});
    HWND control = Make("Ctl", WS_CHILD | WS_VISIBLE, pane, 0, RECT{5, 5, 50, 30});
    HWND other = Make("X", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{300, 20, 400, 120});
    Pump();
    PostMessage(other, WM_USER, 1, 0);
    PostMessage(control, WM_USER, 2, 0);
    PostMessage(d, WM_USER, 3, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, d, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, control);
    ASSERT_TRUE(PeekMessage(&msg, d, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, d);
    EXPECT_FALSE(PeekMessage(&msg, d, 0, 0, PM_REMOVE));
    // A control's paint reaches a loop that pumps for its dialog.
    InvalidateRect(control, nullptr, TRUE);
    ASSERT_TRUE(GetMessage(&msg, d, 0, 0));
    EXPECT_EQ(msg.hwnd, control);
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessage(&msg);
    // The filter on the control itself does not take its parent's messages.
    PostMessage(pane, WM_USER, 4, 0);
    EXPECT_FALSE(PeekMessage(&msg, control, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
}

// Without a message to fill, PeekMessage fails; PM_REMOVE still takes the message away.
TEST_F(RuleTest, PeekWithoutAMessageStillRemoves)
{
    HWND w = Make("W", WS_POPUP);
    PostMessage(w, WM_USER, 1, 0);
    EXPECT_FALSE(PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE));
    MSG msg{};
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The frame per side is outer edge + sizing band + border line, then caption, menu and client
// edge; the client area DefWindowProc gives and AdjustWindowRectEx follow the same rule.
TEST_F(RuleTest, FrameWidthRule)
{
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        DWORD style;
        DWORD exStyle;
        int side;
        bool hasCaption;
    } cases[] = {
        {WS_POPUP, 0, 0, false},
        {WS_POPUP | WS_BORDER, 0, 1, false},
        {WS_POPUP | WS_DLGFRAME, 0, 3, false},
        {WS_POPUP | WS_THICKFRAME, 0, 3, false},
        {WS_POPUP | WS_THICKFRAME | WS_BORDER, 0, 4, false},
        {WS_POPUP | WS_CAPTION, 0, 3, true},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 4, true},
        {WS_POPUP, WS_EX_DLGMODALFRAME, 3, false},
        {WS_POPUP, WS_EX_STATICEDGE, 1, false},
        {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, 2, false},
        {WS_POPUP | WS_THICKFRAME, WS_EX_STATICEDGE, 2, false},
        {WS_POPUP, WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, 3, false},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 3, false},
        {WS_POPUP | WS_CAPTION, WS_EX_CLIENTEDGE, 5, true},
        {WS_CHILD | WS_BORDER, 0, 1, false},
    };
    HWND parent = Make("Parent", WS_POPUP, nullptr, 0, RECT{0, 0, 600, 400});
    for (const Case& c : cases) {
        HWND w = Make("W", c.style, (c.style & WS_CHILD) ? parent : nullptr, c.exStyle, RECT{10, 20, 210, 170});
        RECT client{};
        GetClientRect(w, &client);
        int top = c.side + (c.hasCaption ? caption : 0);
        // The client edge lies inside the caption.
        if ((c.exStyle & WS_EX_CLIENTEDGE) && c.hasCaption)
            top = 3 + caption + 2;
        EXPECT_EQ(client.right, 200 - 2 * c.side) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(client.bottom, 150 - top - c.side) << std::hex << c.style << " " << c.exStyle;
        RECT adjusted = client;
        ASSERT_TRUE(AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle));
        EXPECT_EQ(adjusted.right - adjusted.left, 200) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(adjusted.bottom - adjusted.top, 150) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(adjusted.left, -c.side) << std::hex << c.style << " " << c.exStyle;
        DestroyWindow(w);
    }
    // A menu bar comes between the caption and the client edge.
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, TRUE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(r.top, -(2 + GetSystemMetrics(SM_CYMENU) + caption + 3));
}

// GA_ROOTOWNER walks GetParent from the window itself: from a child up to its root, then along
// the owners.
TEST_F(RuleTest, RootOwnerFollowsGetParentFromTheWindow)
{
    HWND owner = Make("O", WS_POPUP);
    HWND middle = Make("Mid", WS_POPUP, owner);
    HWND popup = Make("P", WS_POPUP, middle);
    HWND child = Make("C", WS_CHILD, popup, 0, RECT{0, 0, 10, 10});
    HWND grandchild = Make("G", WS_CHILD, child, 0, RECT{0, 0, 5, 5});
    EXPECT_EQ(GetAncestor(child, GA_ROOTOWNER), owner);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOTOWNER), owner);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), popup);
    // A child without WS_CHILD names no parent: it is its own root owner, though still inside.
    SetWindowLongPtr(child, GWL_STYLE, 0);
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetAncestor(child, GA_ROOTOWNER), child);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), popup);
}

// The relations a window reports, in every parent and owner combination, after style changes and
// after SetParent and GWLP_HWNDPARENT: GetAncestor(GA_PARENT), GWLP_HWNDPARENT, GetParent,
// GW_OWNER, GA_ROOT and GA_ROOTOWNER. GA_ROOTOWNER walks GetParent through parents and owners alike
// (a child of the desktop ends at the desktop); SetParent keeps the owner.
TEST_F(RuleTest, RelationsInEveryParentAndOwnerCombination)
{
    HWND desktop = GetDesktopWindow();
    HWND main = Make("M", WS_OVERLAPPEDWINDOW);
    HWND main2 = Make("M2", WS_OVERLAPPEDWINDOW);
    HWND child = Make("C", WS_CHILD, main, 0, RECT{0, 0, 10, 10});
    enum Who { None, Desktop, Main, Main2, Child, Self };
    struct Case {
        const char* what;
        DWORD style;
        Who createdIn;
        void (*change)(HWND test, HWND main, HWND main2, HWND child, HWND desktop);
        Who gaParent, hwndParent, getParent, owner, root, rootOwner;
    } cases[] = {
        {"child", WS_CHILD, Main, nullptr, Main, Main, Main, None, Main, Main},
        {"child without a style", WS_CHILD, Main, [](HWND t, HWND, HWND, HWND, HWND) { SetWindowLongPtr(t, GWL_STYLE, 0); },
         Main, Main, None, None, Main, Self},
        {"child of the desktop", WS_CHILD, Desktop, nullptr, Desktop, None, Desktop, None, Self, Desktop},
        {"child of a child", WS_CHILD, Child, nullptr, Child, Child, Child, None, Main, Main},
        {"owned top-level", 0, Main, nullptr, Desktop, Main, None, Main, Self, Self},
        {"owned top-level made a popup", 0, Main,
         [](HWND t, HWND, HWND, HWND, HWND) { SetWindowLongPtr(t, GWL_STYLE, WS_POPUP); }, Desktop, Main, Main, Main,
         Self, Main},
        {"owned top-level made a child", 0, Main,
         [](HWND t, HWND, HWND, HWND, HWND) { SetWindowLongPtr(t, GWL_STYLE, WS_CHILD); }, Desktop, Main, Desktop, Main,
         Self, Desktop},
        {"popup owned by a child", WS_POPUP, Child, nullptr, Desktop, Main, Main, Main, Self, Main},
        {"child moved to the desktop", WS_CHILD, Main,
         [](HWND t, HWND, HWND, HWND, HWND d) { SetParent(t, d); }, Desktop, None, Desktop, None, Self, Desktop},
        {"child moved into a child", WS_CHILD, Main2,
         [](HWND t, HWND, HWND, HWND c, HWND) { SetParent(t, c); }, Child, Child, Child, None, Main, Main},
        {"top-level moved into a child", 0, None,
         [](HWND t, HWND, HWND, HWND c, HWND) { SetParent(t, c); }, Child, Child, None, None, Main, Self},
        {"owned popup moved into a child", WS_POPUP, Main2,
         [](HWND t, HWND, HWND, HWND c, HWND) { SetParent(t, c); }, Child, Child, Main2, Main2, Main, Main2},
        {"owned popup moved on by GWLP_HWNDPARENT", WS_POPUP, Main2,
         [](HWND t, HWND m, HWND, HWND c, HWND) {
             SetParent(t, c);
             SetWindowLongPtr(t, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m));
         },
         Main, Main, Main2, Main2, Main, Main2},
        {"child of the desktop given an owner", WS_CHILD, Desktop,
         [](HWND t, HWND, HWND, HWND c, HWND) { SetWindowLongPtr(t, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(c)); },
         Desktop, Child, Desktop, Child, Self, Desktop},
        {"popup given a child for owner", WS_POPUP, None,
         [](HWND t, HWND, HWND, HWND c, HWND) { SetWindowLongPtr(t, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(c)); },
         Desktop, Child, Child, Child, Self, Main},
    };
    for (const Case& k : cases) {
        const HWND place[] = {nullptr, desktop, main, main2, child};
        HWND test = Make("T", k.style, place[k.createdIn], 0, RECT{0, 0, 10, 10});
        ASSERT_NE(test, nullptr) << k.what;
        if (k.change)
            k.change(test, main, main2, child, desktop);
        auto name = [&](Who w) { return w == Self ? test : w == None ? nullptr : place[w]; };
        EXPECT_EQ(GetAncestor(test, GA_PARENT), name(k.gaParent)) << k.what;
        EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(test, GWLP_HWNDPARENT)), name(k.hwndParent)) << k.what;
        EXPECT_EQ(GetParent(test), name(k.getParent)) << k.what;
        EXPECT_EQ(GetWindow(test, GW_OWNER), name(k.owner)) << k.what;
        EXPECT_EQ(GetAncestor(test, GA_ROOT), name(k.root)) << k.what;
        EXPECT_EQ(GetAncestor(test, GA_ROOTOWNER), name(k.rootOwner)) << k.what;
        DestroyWindow(test);
    }
}

// GWLP_HWNDPARENT on a child moves it to the new parent; on a top-level window it sets the owner.
TEST_F(RuleTest, HwndParentOnAChildReparents)
{
    HWND a = Make("A", WS_POPUP);
    HWND b = Make("B", WS_POPUP);
    HWND c = Make("C", WS_CHILD, a, 0, RECT{0, 0, 10, 10});
    EXPECT_EQ(SetWindowLongPtr(c, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(b)), reinterpret_cast<LONG_PTR>(a));
    EXPECT_EQ(GetParent(c), b);
    EXPECT_TRUE(IsChild(b, c));
    EXPECT_FALSE(IsChild(a, c));
    EXPECT_EQ(GetWindow(b, GW_CHILD), c);
    EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
    EXPECT_EQ(GetWindowLongPtr(c, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(b));
}

// SetWindowLongPtr(GWLP_WNDPROC, 0) is ignored: the window keeps its procedure.
TEST_F(RuleTest, NullProcedureIsIgnored)
{
    HWND w = Make("W", WS_POPUP);
    LONG_PTR proc = GetWindowLongPtr(w, GWLP_WNDPROC);
    ASSERT_NE(proc, 0);
    SetWindowLongPtr(w, GWLP_WNDPROC, 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), proc);
    Take();
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(Take(), (Log{"W:WM_USER"}));
}

// Raising an owner puts its owned popups that are not topmost directly above it; topmost ones
// stay where they are.
TEST_F(RuleTest, RaisingAnOwnerRaisesItsOwnedPopups)
{
    HWND owner = Make("O", WS_POPUP | WS_VISIBLE);
    HWND owned = Make("P", WS_POPUP | WS_VISIBLE, owner);
    HWND topmost = Make("T", WS_POPUP | WS_VISIBLE, owner, WS_EX_TOPMOST);
    HWND pin = Make("Pin", WS_POPUP | WS_VISIBLE, nullptr, WS_EX_TOPMOST);
    HWND other = Make("X", WS_POPUP | WS_VISIBLE);
    SetWindowPos(topmost, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(topmost, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(pin, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Now: Pin, T (topmost), then X, P, O.
    ASSERT_EQ(GetWindow(pin, GW_HWNDNEXT), topmost);
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<HWND> order;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        order.push_back(w);
    EXPECT_EQ(order, (std::vector<HWND>{pin, topmost, owned, owner, other}));
}

namespace {

struct CCreateSeen {
    DWORD style = 0;
    bool linked = true;
    HWND previous = nullptr;
    HWND next = nullptr;
    HWND parent = nullptr;
};
CCreateSeen g_seen;
HHOOK g_hook = nullptr;

LRESULT WatchCreate(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        g_seen.style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
        g_seen.previous = GetWindow(hwnd, GW_HWNDPREV);
        g_seen.next = GetWindow(hwnd, GW_HWNDNEXT);
        bool found = false;
        HWND start = g_seen.parent ? GetWindow(g_seen.parent, GW_CHILD) : GetTopWindow(nullptr);
        for (HWND w = start; w; w = GetWindow(w, GW_HWNDNEXT))
            found = found || w == hwnd;
        g_seen.linked = found;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

// At HCBT_CREATEWND the window is not among its siblings yet (no previous or next window), and its
// style is the caller's without WS_VISIBLE: neither the caption and WS_CLIPSIBLINGS an overlapped
// window is given nor the states it enters are there yet.
TEST_F(RuleTest, CreationHookSeesTheWindowBeforeItIsLinked)
{
    g_hook = SetWindowsHookEx(WH_CBT, WatchCreate, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    HWND o = Make("O", WS_POPUP | WS_VISIBLE);
    Make("Sibling", WS_CHILD, o, 0, RECT{0, 0, 10, 10});
    struct Case {
        const char* what;
        DWORD style;
        bool child;
        DWORD after;  // what the style holds once made
    } cases[] = {
        {"overlapped", WS_OVERLAPPED | WS_VISIBLE, false, WS_VISIBLE | WS_CAPTION | WS_CLIPSIBLINGS},
        {"overlapped, maximised", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, false,
         WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_CLIPSIBLINGS},
        {"popup", WS_POPUP | WS_VISIBLE | WS_BORDER, false, WS_POPUP | WS_VISIBLE | WS_BORDER},
        {"child", WS_CHILD | WS_VISIBLE | WS_TABSTOP, true, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    };
    for (const Case& c : cases) {
        g_seen = CCreateSeen{};
        g_seen.parent = c.child ? o : nullptr;
        HWND w = Make("W", c.style, c.child ? o : nullptr, 0, RECT{0, 0, 10, 10});
        ASSERT_NE(w, nullptr) << c.what;
        EXPECT_FALSE(g_seen.linked) << c.what;
        EXPECT_EQ(g_seen.previous, nullptr) << c.what;
        EXPECT_EQ(g_seen.next, nullptr) << c.what;
        EXPECT_EQ(g_seen.style, c.style & ~WS_VISIBLE) << c.what;
        EXPECT_EQ(DWORD(GetWindowLongPtr(w, GWL_STYLE)), c.after) << c.what;
        if (c.child) {
            EXPECT_EQ(GetWindow(w, GW_HWNDPREV), GetWindow(o, GW_CHILD)) << c.what;  // new children come last
        }
        DestroyWindow(w);
    }
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}
