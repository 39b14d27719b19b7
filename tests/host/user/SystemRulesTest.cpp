// The window manager against the documented behaviour of the system the program was designed on:
// creation and sizing messages, size limits, showing, hiding, enabling and activation, window
// relations. Message sequences are recorded by the test window procedure and compared whole.

#include "tests/host/user/UserTest.h"

#include "host/user/input.h"

#include <functional>
#include <map>

using Log = std::vector<std::string>;

namespace {

// Messages the shared log does not name, added by the handler below.
constexpr std::pair<UINT, const char*> kExtra[] = {
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
    {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"}, {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_NCPAINT, "WM_NCPAINT"},           {WM_ERASEBKGND, "WM_ERASEBKGND"},
};

CMessageLog* g_log = nullptr;
std::string g_creating;  // the name of the window being created
bool g_limit = false;  // answer WM_GETMINMAXINFO with the limits below

constexpr POINT kMinTrack{150, 120};
constexpr POINT kMaxTrack{400, 300};
constexpr POINT kMaxSize{380, 280};
constexpr POINT kMaxPosition{5, 6};

bool Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    for (const auto& [number, name] : kExtra) {
        if (number != message)
            continue;
        // WM_GETMINMAXINFO comes before WM_NCCREATE, where the log learns the name.
        std::string who = g_log->NameOf(hwnd);
        std::string entry = (who == "?" ? g_creating : who) + ":" + name;
        if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE)
            entry += "(create)";
        else if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_DESTROY)
            entry += "(destroy)";
        else if (message == WM_PARENTNOTIFY)
            entry += "(" + std::to_string(LOWORD(wParam)) + " at " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                     std::to_string(GET_Y_LPARAM(lParam)) + ")";
        g_log->Note(entry);
    }
    if (message == WM_SHOWWINDOW && !wParam)
        g_log->Note(g_log->NameOf(hwnd) + ":(hide)");
    if (message == WM_GETMINMAXINFO && g_limit) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = kMinTrack;
        info->ptMaxTrackSize = kMaxTrack;
        info->ptMaxSize = kMaxSize;
        info->ptMaxPosition = kMaxPosition;
    }
    return false;
}

// Keeps only the entries whose message (without a parenthesised detail) is one of those wanted.
Log Only(const Log& log, std::initializer_list<const char*> wanted)
{
    Log out;
    for (const std::string& entry : log) {
        std::string message = entry.substr(entry.find(':') + 1);
        size_t detail = message.find('(');
        if (detail != std::string::npos && detail > 0)
            message.resize(detail);
        for (const char* w : wanted) {
            if (message == w)
                out.push_back(entry);
        }
    }
    return out;
}

SIZE SizeOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

class SystemRulesTest : public UserTest {
protected:
    void SetUp() override
    {
        g_log = &m_log;
        g_limit = false;
        m_log.m_handler = Record;
    }
    void TearDown() override
    {
        UserTest::TearDown();
        g_log = nullptr;
        g_limit = false;
    }
    HWND CreateEx(const char* name, DWORD exStyle, DWORD style, HWND parent, int cx = 100, int cy = 80)
    {
        g_creating = name;
        return CreateWindowEx(exStyle, CMessageLog::kClass, name, style, 10, 20, cx, cy, parent, nullptr, nullptr,
                              nullptr);
    }
};

} // namespace

// Overlapped windows and windows with a sizing frame are asked their limits first; overlapped
// windows hear their first WM_SIZE / WM_MOVE only when shown; children tell their ancestors.
TEST_F(SystemRulesTest, CreationSequences)
{
    HWND top = CreateEx("T", 0, WS_POPUP | WS_VISIBLE, nullptr, 300, 300);
    HWND mid = CreateEx("M", 0, WS_CHILD | WS_VISIBLE, top, 200, 200);
    m_log.Take();
    struct Case {
        const char* name;
        DWORD exStyle;
        DWORD style;
        HWND parent;
        Log expected;
    } cases[] = {
        {"O", 0, WS_OVERLAPPED, nullptr, {"O:WM_GETMINMAXINFO", "O:WM_NCCREATE", "O:WM_CREATE"}},
        {"P", 0, WS_POPUP, nullptr, {"P:WM_NCCREATE", "P:WM_CREATE", "P:WM_SIZE", "P:WM_MOVE"}},
        {"F", 0, WS_POPUP | WS_THICKFRAME, nullptr,
         {"F:WM_GETMINMAXINFO", "F:WM_NCCREATE", "F:WM_CREATE", "F:WM_SIZE", "F:WM_MOVE"}},
        {"C", 0, WS_CHILD | WS_VISIBLE, mid,
         {"C:WM_NCCREATE", "C:WM_CREATE", "C:WM_SIZE", "C:WM_MOVE", "M:WM_PARENTNOTIFY(create)",
          "T:WM_PARENTNOTIFY(create)", "C:WM_SHOWWINDOW"}},
        {"Q", WS_EX_NOPARENTNOTIFY, WS_CHILD, mid, {"Q:WM_NCCREATE", "Q:WM_CREATE", "Q:WM_SIZE", "Q:WM_MOVE"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(CreateEx(c.name, c.exStyle, c.style, c.parent), nullptr) << c.name;
        EXPECT_EQ(Only(m_log.Take(), {"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_CREATE", "WM_SIZE", "WM_MOVE",
                                      "WM_PARENTNOTIFY", "WM_SHOWWINDOW"}),
                  c.expected)
            << c.name;
    }
}

TEST_F(SystemRulesTest, OverlappedWindowHearsItsFirstSizeAndMoveWhenFirstShown)
{
    HWND w = CreateEx("O", 0, WS_OVERLAPPED, nullptr, 200, 150);
    m_log.Take();
    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_EQ(Only(m_log.Take(), {"WM_SHOWWINDOW", "WM_SIZE", "WM_MOVE"}), (Log{"O:WM_SHOWWINDOW", "O:WM_SIZE", "O:WM_MOVE"}));
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_EQ(Only(m_log.Take(), {"WM_SIZE", "WM_MOVE"}), Log{});
}

// DefWindowProc's WM_WINDOWPOSCHANGED reports the move before the size.
TEST_F(SystemRulesTest, MoveComesBeforeSize)
{
    HWND top = CreateEx("T", 0, WS_POPUP | WS_VISIBLE, nullptr, 300, 300);
    HWND child = CreateEx("C", 0, WS_CHILD | WS_VISIBLE, top);
    m_log.Take();
    MoveWindow(child, 30, 40, 60, 50, TRUE);
    EXPECT_EQ(Only(m_log.Take(), {"WM_WINDOWPOSCHANGED", "WM_SIZE", "WM_MOVE"}),
              (Log{"C:WM_WINDOWPOSCHANGED", "C:WM_MOVE", "C:WM_SIZE"}));
}

// The limits a window gives in WM_GETMINMAXINFO hold at creation, on every programmatic resize of a
// window with a sizing frame or an overlapped one, and on maximising.
TEST_F(SystemRulesTest, SizeLimitsAreHonoured)
{
    g_limit = true;
    HWND w = CreateEx("F", 0, WS_POPUP | WS_THICKFRAME, nullptr, 100, 80);
    EXPECT_EQ(SizeOf(w).cx, kMinTrack.x);
    EXPECT_EQ(SizeOf(w).cy, kMinTrack.y);
    struct Case {
        int cx, cy;
        UINT flags;
        LONG expectCx, expectCy;
        bool asked;
    } cases[] = {
        {1000, 1000, 0, kMaxTrack.x, kMaxTrack.y, true},
        {10, 10, 0, kMinTrack.x, kMinTrack.y, true},
        {200, 250, 0, 200, 250, true},
        {10, 10, SWP_NOSIZE, 200, 250, false},
    };
    for (const Case& c : cases) {
        m_log.Take();
        SetWindowPos(w, nullptr, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | c.flags);
        EXPECT_EQ(SizeOf(w).cx, c.expectCx) << c.cx;
        EXPECT_EQ(SizeOf(w).cy, c.expectCy) << c.cy;
        EXPECT_EQ(Only(m_log.Take(), {"WM_GETMINMAXINFO"}).size(), c.asked ? 1u : 0u) << c.cx;
    }
    MoveWindow(w, 0, 0, 2000, 5, TRUE);
    EXPECT_EQ(SizeOf(w).cx, kMaxTrack.x);
    EXPECT_EQ(SizeOf(w).cy, kMinTrack.y);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, kMaxPosition.x);
    EXPECT_EQ(r.top, kMaxPosition.y);
    EXPECT_EQ(r.right - r.left, kMaxSize.x);
    EXPECT_EQ(r.bottom - r.top, kMaxSize.y);
    // A popup without a sizing frame has no limits.
    HWND plain = CreateEx("P", 0, WS_POPUP, nullptr, 20, 10);
    SetWindowPos(plain, nullptr, 0, 0, 1000, 5, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_EQ(SizeOf(plain).cx, 1000);
    EXPECT_EQ(SizeOf(plain).cy, 5);
}

TEST_F(SystemRulesTest, HiddenWindowCreatedMaximisedIsMaximised)
{
    g_limit = true;
    HWND w = CreateEx("F", 0, WS_POPUP | WS_THICKFRAME | WS_MAXIMIZE, nullptr, 200, 150);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(SizeOf(w).cx, kMaxSize.x);
    ShowWindow(w, SW_SHOWNA);
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(SizeOf(w).cx, 200);
    EXPECT_EQ(SizeOf(w).cy, 150);
}

namespace {

// Two top-level popups A (with a child A1 inside a child pane AP) and B; A is active and A1 has
// the focus.
struct CScene {
    std::map<std::string, HWND> w;
    HWND operator[](const char* name) { return w[name]; }
};
CScene* g_scene = nullptr;

HWND S(const char* name)
{
    return g_scene->w[name];
}

} // namespace

TEST_F(SystemRulesTest, ShowingHidingAndEnablingKeepActivationAndFocusAsTheSystemDoes)
{
    struct Case {
        const char* what;
        void (*action)();
        const char* active;  // "" for none
        const char* focus;   // "*": not looked at
        Log expected;  // activation, focus, show and enable messages
    } cases[] = {
        {"show shown", [] { ShowWindow(S("A"), SW_SHOW); }, "A", "A1", {}},
        // SW_SHOWNA tells a visible top-level window again, and changes nothing.
        {"show shown NA", [] { ShowWindow(S("B"), SW_SHOWNA); }, "A", "A1", {"B:WM_SHOWWINDOW"}},
        {"show shown noactivate", [] { ShowWindow(S("B"), SW_SHOWNOACTIVATE); }, "A", "A1", {}},
        {"SetWindowPos hide", [] {
             SetWindowPos(S("A"), nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         }, "A", "A1", {}},
        {"SetWindowPos noactivate", [] {
             SetWindowPos(S("B"), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         }, "A", "A1", {}},
        {"hide the focus's parent pane", [] { ShowWindow(S("AP"), SW_HIDE); }, "A", "A1", {"AP:WM_SHOWWINDOW"}},
        {"hide the focus", [] { ShowWindow(S("A1"), SW_HIDE); }, "A", "AP",
         {"A1:WM_SHOWWINDOW", "A1:WM_KILLFOCUS", "AP:WM_SETFOCUS"}},
        {"hide the active", [] { ShowWindow(S("A"), SW_HIDE); }, "B", "B",
         {"A:WM_SHOWWINDOW", "A:WM_ACTIVATE", "B:WM_ACTIVATE", "A1:WM_KILLFOCUS", "B:WM_SETFOCUS"}},
        {"show minimised", [] { ShowWindow(S("A"), SW_SHOWMINIMIZED); }, "A", "*", {}},
        {"minimise", [] { ShowWindow(S("A"), SW_MINIMIZE); }, "B", "B",
         {"A:WM_ACTIVATE", "B:WM_ACTIVATE", "A1:WM_KILLFOCUS", "B:WM_SETFOCUS"}},
        {"disable the active", [] { EnableWindow(S("A"), FALSE); }, "A", "A1", {"A:WM_CANCELMODE", "A:WM_ENABLE"}},
        {"disable the focus", [] { EnableWindow(S("A1"), FALSE); }, "A", "A1",
         {"A1:WM_CANCELMODE", "A1:WM_ENABLE"}},
        {"no active window", [] { SetActiveWindow(nullptr); }, "", "",
         {"A:WM_ACTIVATE", "A1:WM_KILLFOCUS"}},
    };
    for (const Case& c : cases) {
        m_log.m_handler = Record;
        CScene scene;
        g_scene = &scene;
        scene.w["B"] = CreateEx("B", 0, WS_POPUP | WS_VISIBLE, nullptr, 100, 100);
        scene.w["A"] = CreateEx("A", 0, WS_POPUP | WS_VISIBLE, nullptr, 200, 200);
        scene.w["AP"] = CreateEx("AP", 0, WS_CHILD | WS_VISIBLE, scene["A"], 150, 150);
        scene.w["A1"] = CreateEx("A1", 0, WS_CHILD | WS_VISIBLE, scene["AP"], 50, 50);
        SetFocus(scene["A1"]);
        ASSERT_EQ(GetActiveWindow(), scene["A"]);
        m_log.Take();
        c.action();
        EXPECT_EQ(GetActiveWindow(), *c.active ? scene[c.active] : nullptr) << c.what;
        bool focusSeen = std::string(c.focus) != "*";
        if (focusSeen) {
            EXPECT_EQ(GetFocus(), *c.focus ? scene[c.focus] : nullptr) << c.what;
        }
        Log log = m_log.Take();
        Log seen = focusSeen ? Only(log, {"WM_ACTIVATE", "WM_SETFOCUS", "WM_KILLFOCUS", "WM_SHOWWINDOW", "WM_ENABLE",
                                          "WM_CANCELMODE"})
                             : Only(log, {"WM_ACTIVATE", "WM_SHOWWINDOW", "WM_ENABLE", "WM_CANCELMODE"});
        EXPECT_EQ(seen, c.expected) << c.what;
        if (c.what == std::string("show minimised")) {
            EXPECT_TRUE(IsIconic(scene["A"]));
        }
        UserTest::TearDown();
        g_scene = nullptr;
    }
}

// A visible child being destroyed tells its parents first, then is hidden as ShowWindow hides it.
TEST_F(SystemRulesTest, DestroyingAVisibleChild)
{
    HWND top = CreateEx("T", 0, WS_POPUP | WS_VISIBLE, nullptr, 300, 300);
    HWND child = CreateEx("C", 0, WS_CHILD | WS_VISIBLE, top);
    HWND hidden = CreateEx("H", 0, WS_CHILD, top);
    m_log.Take();
    DestroyWindow(child);
    EXPECT_EQ(Only(m_log.Take(), {"WM_PARENTNOTIFY", "WM_SHOWWINDOW", "(hide)", "WM_DESTROY"}),
              (Log{"T:WM_PARENTNOTIFY(destroy)", "C:WM_SHOWWINDOW", "C:(hide)", "C:WM_DESTROY"}));
    DestroyWindow(hidden);
    EXPECT_EQ(Only(m_log.Take(), {"WM_PARENTNOTIFY", "WM_SHOWWINDOW", "WM_DESTROY"}),
              (Log{"T:WM_PARENTNOTIFY(destroy)", "H:WM_DESTROY"}));
}

TEST_F(SystemRulesTest, ChildActivateComesWhenAChildIsPlacedWithoutNoActivate)
{
    HWND top = CreateEx("T", 0, WS_POPUP | WS_VISIBLE, nullptr, 300, 300);
    HWND child = CreateEx("C", 0, WS_CHILD | WS_VISIBLE, top);
    m_log.Take();
    SetWindowPos(child, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(child, nullptr, 6, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(child, 7, 7, 50, 50, TRUE);
    EXPECT_EQ(Only(m_log.Take(), {"WM_CHILDACTIVATE"}), (Log{"C:WM_CHILDACTIVATE"}));
}

// GetParent and GetAncestor(GA_ROOTOWNER) read the present style; GWLP_HWNDPARENT sets the owner.
TEST_F(SystemRulesTest, RelationsFollowThePresentStyle)
{
    HWND owner = CreateEx("O", 0, WS_POPUP, nullptr);
    HWND popup = CreateEx("P", 0, WS_POPUP, owner);
    HWND top = CreateEx("T", 0, WS_POPUP, nullptr);
    HWND child = CreateEx("C", 0, WS_CHILD, top);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), owner);
    EXPECT_EQ(GetParent(child), top);
    // Without WS_POPUP the owned window names no parent and is its own root owner.
    SetWindowLongPtr(popup, GWL_STYLE, WS_OVERLAPPED);
    EXPECT_EQ(GetParent(popup), nullptr);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), popup);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    // A child made a popup names its owner (none).
    SetWindowLongPtr(child, GWL_STYLE, WS_CHILD | WS_POPUP);
    EXPECT_EQ(GetParent(child), nullptr);
    // GWLP_HWNDPARENT on a top-level window changes the owner.
    SetWindowLongPtr(popup, GWL_STYLE, WS_POPUP);
    EXPECT_EQ(SetWindowLongPtr(popup, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(top)), reinterpret_cast<LONG_PTR>(owner));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
}

TEST_F(SystemRulesTest, NullProcedureIsIgnoredAndDisabledWindowsIgnoreSystemCommands)
{
    HWND w = CreateEx("W", 0, WS_POPUP | WS_VISIBLE | WS_SYSMENU, nullptr);
    LONG_PTR proc = GetWindowLongPtr(w, GWLP_WNDPROC);
    EXPECT_EQ(SetWindowLongPtr(w, GWLP_WNDPROC, 0), proc);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), proc);
    EnableWindow(w, FALSE);
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsIconic(w));
    EnableWindow(w, TRUE);
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
}

// A press in a child's client area is announced to each ancestor in its own client coordinates.
TEST_F(SystemRulesTest, PressInAChildNotifiesItsParents)
{
    HWND top = CreateEx("T", 0, WS_POPUP | WS_VISIBLE, nullptr, 300, 300);  // at 10, 20 on the screen
    HWND mid = CreateEx("M", 0, WS_CHILD | WS_VISIBLE, top, 200, 200);      // at 10, 20 in T
    CreateEx("C", 0, WS_CHILD | WS_VISIBLE, mid, 50, 50);                  // at 10, 20 in M
    PumpReady();
    m_log.Take();
    InputMouseMove(10 + 10 + 10 + 5, 20 + 20 + 20 + 6);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    const std::string down = std::to_string(WM_LBUTTONDOWN);
    EXPECT_EQ(Only(m_log.Take(), {"WM_PARENTNOTIFY", "WM_LBUTTONDOWN", "WM_LBUTTONUP"}),
              (Log{"M:WM_PARENTNOTIFY(" + down + " at 15,26)", "T:WM_PARENTNOTIFY(" + down + " at 25,46)",
                   "C:WM_LBUTTONDOWN", "C:WM_LBUTTONUP"}));
}

// Minimising keeps the restored rectangle; a window minimised from maximised is maximised again
// when restored, and restoring that gives the rectangle it had before.
TEST_F(SystemRulesTest, MinimisedWindowsKeepTheirRestoredPlace)
{
    HWND w = CreateEx("W", 0, WS_POPUP | WS_THICKFRAME | WS_VISIBLE, nullptr, 200, 150);
    RECT normal{};
    GetWindowRect(w, &normal);
    struct Step {
        int command;
        bool iconic, zoomed, normalRect;
    } steps[] = {
        {SW_MINIMIZE, true, false, false}, {SW_RESTORE, false, false, true},  {SW_MAXIMIZE, false, true, false},
        {SW_MINIMIZE, true, false, false}, {SW_RESTORE, false, true, false},  {SW_RESTORE, false, false, true},
    };
    for (const Step& s : steps) {
        ShowWindow(w, s.command);
        RECT r{};
        GetWindowRect(w, &r);
        EXPECT_EQ(bool(IsIconic(w)), s.iconic) << s.command;
        EXPECT_EQ(bool(IsZoomed(w)), s.zoomed) << s.command;
        EXPECT_EQ(EqualRect(&r, &normal) != FALSE, s.normalRect) << s.command;
    }
}
