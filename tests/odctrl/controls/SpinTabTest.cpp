// The skinned spin button (arrows, click relay, position guard) and the tab control (style,
// overflow arrows replaced by the spin button with flip images, painting order), with a picture
// of a tab row with its arrows in the default skin.

#include "odctrl/controls/ODSpinButtonCtrl.h"
#include "odctrl/controls/ODTabCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/InputWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void PumpAll()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

class SpinTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // An up-down control of the style, subclassed by the spin button.
    void MakeSpin(CODSpinButtonCtrl& spin, DWORD style, RECT r)
    {
        HWND hwnd = ::CreateWindowEx(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, m_parent.GetSafeHwnd(), HMENU(INT_PTR(7)),
                                     nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(spin.SubclassWindow(hwnd));
    }
    static void Click(CODButton* arrow)
    {
        ::SendMessage(::GetParent(arrow->GetSafeHwnd()), WM_COMMAND, MAKEWPARAM(arrow->GetDlgCtrlID(), BN_CLICKED),
                      reinterpret_cast<LPARAM>(arrow->GetSafeHwnd()));
    }

    CWnd m_parent;
};

TEST_F(SpinTabTest, ArrowsCoverTheHalvesInTheControlsOrientation)
{
    struct Case {
        DWORD style;
        RECT first, second;
    };
    const Case cases[] = {
        {UDS_HORZ, {0, 0, 20, 16}, {20, 0, 41, 16}},
        {0, {0, 0, 16, 20}, {0, 20, 16, 41}},
    };
    for (const Case& c : cases) {
        CODSpinButtonCtrl spin;
        const RECT r = (c.style & UDS_HORZ) ? RECT{10, 10, 51, 26} : RECT{10, 10, 26, 51};
        MakeSpin(spin, c.style, r);
        ASSERT_NE(spin.GetButton(0)->GetSafeHwnd(), nullptr);
        EXPECT_EQ(spin.GetButton(2), nullptr);
        RECT a{}, b{};
        spin.GetButton(0)->GetWindowRect(&a);
        spin.GetButton(1)->GetWindowRect(&b);
        ::MapWindowPoints(nullptr, spin.GetSafeHwnd(), reinterpret_cast<POINT*>(&a), 2);
        ::MapWindowPoints(nullptr, spin.GetSafeHwnd(), reinterpret_cast<POINT*>(&b), 2);
        EXPECT_TRUE(::EqualRect(&a, &c.first)) << c.style;
        EXPECT_TRUE(::EqualRect(&b, &c.second)) << c.style;
        char text[8] = {};
        spin.GetButton(0)->GetWindowText(text, sizeof(text));
        EXPECT_STREQ(text, "<");
        spin.DestroyWindow();
    }
}

// The change notification as the system control sends it to the parent, reflected to the spin.
LRESULT Delta(CWnd& parent, CODSpinButtonCtrl& spin, int pos, int delta)
{
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = spin.GetSafeHwnd();
    nm.hdr.idFrom = UINT_PTR(spin.GetDlgCtrlID());
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pos;
    nm.iDelta = delta;
    return parent.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

TEST_F(SpinTabTest, ArrowClicksCountThroughTheSystemControlAndTheGuardRefusesNoMove)
{
    CODSpinButtonCtrl spin;
    MakeSpin(spin, UDS_HORZ, RECT{10, 10, 51, 26});
    spin.SetRange32(10, 0);
    int lower = -1, upper = -1;
    spin.GetGuardedRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
    spin.SetPos32(5);
    spin.HookBuddy();
    // Each arrow moves the system control's position one step, in opposite directions.
    Click(spin.GetButton(0));
    const int first = spin.GetPos32();
    Click(spin.GetButton(1));
    EXPECT_NE(first, 5);
    EXPECT_EQ(spin.GetPos32(), 5);
    // At the top a further step up is refused; a step down is allowed and tracked.
    spin.SetPos32(10);
    spin.HookBuddy();
    EXPECT_EQ(Delta(m_parent, spin, 10, 1), 1);
    EXPECT_EQ(spin.GetGuardedPos(), 10);
    EXPECT_EQ(Delta(m_parent, spin, 10, -1), 0);
    EXPECT_EQ(spin.GetGuardedPos(), 9);
}

TEST_F(SpinTabTest, AWrappingControlIsNeverGuarded)
{
    CODSpinButtonCtrl spin;
    MakeSpin(spin, UDS_HORZ | UDS_WRAP, RECT{10, 10, 51, 26});
    EXPECT_FALSE(spin.SetRangeGuard(TRUE));
    EXPECT_FALSE(spin.SetRangeGuard(TRUE));
    spin.SetRange32(0, 10);
    spin.SetPos32(10);
    EXPECT_EQ(Delta(m_parent, spin, 10, 1), 0);
}

// Stale pixels under the spin (what a previous page left there) must be covered by both arrows of
// either orientation once the spin repaints: the spin's own paint may not swallow the arrows' turn.
TEST_F(SpinTabTest, BothArrowsPaintOverStalePixels)
{
    const COLORREF stale = RGB(255, 0, 255);
    const DWORD styles[] = {0, UDS_HORZ};
    for (DWORD style : styles) {
        CODSpinButtonCtrl spin;
        const RECT r = (style & UDS_HORZ) ? RECT{10, 10, 51, 26} : RECT{10, 10, 26, 51};
        MakeSpin(spin, style, r);
        m_parent.UpdateWindow();
        HDC dc = ::GetDC(spin.GetSafeHwnd());
        RECT client{};
        spin.GetClientRect(&client);
        HBRUSH brush = ::CreateSolidBrush(stale);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(spin.GetSafeHwnd(), dc);
        ::RedrawWindow(spin.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        for (int n = 0; n < 2; ++n) {
            CODButton* arrow = spin.GetButton(n);
            RECT a{};
            arrow->GetClientRect(&a);
            HDC adc = ::GetDC(arrow->GetSafeHwnd());
            EXPECT_NE(::GetPixel(adc, a.right / 2, a.bottom / 2), stale) << "style " << style << " arrow " << n;
            EXPECT_NE(::GetPixel(adc, 1, 1), stale) << "style " << style << " arrow " << n;
            ::ReleaseDC(arrow->GetSafeHwnd(), adc);
        }
        spin.DestroyWindow();
    }
}

class TabTest : public SpinTabTest {
protected:
    void MakeTabs(CODTabCtrl& tabs, RECT r, DWORD style = 0)
    {
        HWND hwnd = ::CreateWindowEx(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, m_parent.GetSafeHwnd(), HMENU(INT_PTR(9)),
                                     nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(tabs.SubclassWindow(hwnd));
    }
};

TEST_F(TabTest, StylesPropertiesAndColours)
{
    CODTabCtrl tabs(1);
    MakeTabs(tabs, RECT{0, 0, 300, 100});
    EXPECT_TRUE(ODHasWindowProp(tabs.GetSafeHwnd(), "ODTabCtrl", 0x100B));
    EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    EXPECT_FALSE(tabs.SetTabStyle(3));
    EXPECT_EQ(tabs.GetTabStyle(), 1);
    EXPECT_TRUE(tabs.SetTabStyle(0));
    EXPECT_FALSE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    const COLORREF old = tabs.SetBorderColor(RGB(1, 2, 3));
    EXPECT_EQ(tabs.SetBorderColor(old), RGB(1, 2, 3));
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_TABCTRL), &CODTabCtrl::LoadSkin);
}

TEST_F(TabTest, OverflowArrowsAreReplacedOnceTheyAppear)
{
    CODTabCtrl tabs;
    MakeTabs(tabs, RECT{0, 0, 200, 80});
    tabs.InsertItem(0, "One");
    EXPECT_FALSE(tabs.ArrowsReplaced());
    for (int i = 1; i < 12; ++i)
        tabs.InsertItem(i, "Another tab");
    ASSERT_TRUE(tabs.ArrowsReplaced());
    CODSpinButtonCtrl& spin = tabs.FlipArrows();
    ASSERT_NE(spin.GetButton(0)->GetSafeHwnd(), nullptr);
    char text[8] = {"x"};
    spin.GetButton(0)->GetWindowText(text, sizeof(text));
    EXPECT_STREQ(text, "");
    // The arrows scroll the row: the first visible tab moves left.
    RECT before{}, after{};
    tabs.GetItemRect(0, &before);
    Click(spin.GetButton(1));
    tabs.GetItemRect(0, &after);
    EXPECT_LT(after.left, before.left);
}

// The tab control's up-down child, or null.
HWND UpDownOf(CODTabCtrl& tabs)
{
    for (HWND child = ::GetWindow(tabs.GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassName(child, name, sizeof(name));
        if (std::string(name) == UPDOWN_CLASSA)
            return child;
    }
    return nullptr;
}

// Tabs that stop overflowing lose the system's up-down with the skinned arrows on it; when they
// overflow again, by an insertion or a narrower control, the new up-down gets skinned arrows too,
// and a click on one scrolls the row.
TEST_F(TabTest, TheArrowsOfEachNewOverflowAreReplaced)
{
    const struct {
        const char* name;
        std::function<void(CODTabCtrl&)> fit, overflow;
    } ways[] = {
        {"deleted and inserted tabs",
         [](CODTabCtrl& t) {
             while (t.GetItemCount() > 1)
                 t.DeleteItem(t.GetItemCount() - 1);
         },
         [](CODTabCtrl& t) {
             for (int i = 1; i < 12; ++i)
                 t.InsertItem(i, "Another tab");
         }},
        {"a wider and a narrower control", [](CODTabCtrl& t) { t.MoveWindow(0, 0, 3000, 80); },
         [](CODTabCtrl& t) { t.MoveWindow(0, 0, 200, 80); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CODTabCtrl tabs;
        MakeTabs(tabs, RECT{0, 0, 200, 80});
        for (int i = 0; i < 12; ++i)
            tabs.InsertItem(i, i == 0 ? "One" : "Another tab");
        ASSERT_NE(UpDownOf(tabs), nullptr);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            way.fit(tabs);
            EXPECT_EQ(UpDownOf(tabs), nullptr);
            EXPECT_FALSE(tabs.ArrowsReplaced());
            way.overflow(tabs);
            const HWND upDown = UpDownOf(tabs);
            ASSERT_NE(upDown, nullptr);
            EXPECT_TRUE(tabs.ArrowsReplaced());
            EXPECT_EQ(tabs.FlipArrows().GetSafeHwnd(), upDown);
            CODButton* right = tabs.FlipArrows().GetButton(1);
            ASSERT_NE(right->GetSafeHwnd(), nullptr);
            EXPECT_EQ(::GetParent(right->GetSafeHwnd()), upDown);
            char text[8] = {"x"};
            right->GetWindowText(text, sizeof(text));
            EXPECT_STREQ(text, "");
            RECT before{}, after{}, arrow{};
            tabs.GetItemRect(0, &before);
            right->GetWindowRect(&arrow);
            InputMouseMove((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
            InputMouseButton(VK_LBUTTON, TRUE);
            InputMouseButton(VK_LBUTTON, FALSE);
            PumpAll();
            tabs.GetItemRect(0, &after);
            EXPECT_LT(after.left, before.left) << "the row scrolled";
            InputMouseMove(390, 290);
            PumpAll();
        }
        tabs.DestroyWindow();
    }
}

// Records the order the hooks run in.
class CRecordingTabs : public CODTabCtrl {
public:
    std::vector<std::pair<int, UINT>> items;
    int borders = 0;
    void DrawItem(DRAWITEMSTRUCT* dis) override { items.emplace_back(int(dis->itemID), dis->itemState); }
    void DrawMainBorder(DRAWITEMSTRUCT*) override { ++borders; }
};

TEST_F(TabTest, TheSelectedTabIsDrawnLast)
{
    CRecordingTabs tabs;
    MakeTabs(tabs, RECT{0, 0, 390, 80});
    for (int i = 0; i < 4; ++i)
        tabs.InsertItem(i, "Tab");
    tabs.SetCurSel(1);
    CCanvas canvas(390, 80);
    tabs.PaintTo(canvas.Cdc());
    EXPECT_EQ(tabs.borders, 1);
    const std::vector<std::pair<int, UINT>> want = {{3, 0}, {2, 0}, {0, 0}, {1, 1}};
    EXPECT_EQ(tabs.items, want);
}

TEST_F(TabTest, DefaultSkinTabRowWithFlipArrows)
{
    ODRegisterSkinLoader(OD_SKIN_TABCTRL, &CODTabCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        CODTabCtrl tabs(0);
        MakeTabs(tabs, RECT{10, 10, 330, 110});
        tabs.ApplySkin();
        const char* names[] = {"东风", "南风", "西风", "北风", "Rules", "Scores", "History", "Options", "Help", "About"};
        for (int i = 0; i < 10; ++i)
            tabs.InsertItem(i, names[i]);
        tabs.SetCurSel(2);
        ASSERT_TRUE(tabs.ArrowsReplaced());
        tabs.ApplySkin();
        CCanvas canvas(340, 120, RGB(236, 240, 246));
        const POINT old = canvas.Cdc()->SetViewportOrg(10, 10);
        tabs.PaintTo(canvas.Cdc());
        // The arrows paint themselves over their corner of the row.
        for (int n = 0; n < 2; ++n) {
            CODButton* arrow = tabs.FlipArrows().GetButton(n);
            RECT r{};
            arrow->GetWindowRect(&r);
            ::MapWindowPoints(nullptr, tabs.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
            CCanvas face(r.right - r.left, r.bottom - r.top);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.hwndItem = arrow->GetSafeHwnd();
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hDC = face.Dc();
            arrow->GetClientRect(&dis.rcItem);
            arrow->DrawItem(&dis);
            ::BitBlt(canvas.Dc(), 10 + r.left, 10 + r.top, r.right - r.left, r.bottom - r.top, face.Dc(), 0, 0,
                     SRCCOPY);
        }
        canvas.Cdc()->SetViewportOrg(old);
        EXPECT_TRUE(canvas.Save("odctrl_tabs_default"));
        // Faces and arrows are drawn without a transparent colour: no key colour shows anywhere.
        int keyed = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 340; ++x)
                keyed += canvas.At(x, y) == RGB(255, 0, 255);
        EXPECT_EQ(keyed, 0);
        // The selected face, narrower than the skin's cell, stays on its tab: the neighbour's face
        // (and caption) shows right after it.
        RECT sel{};
        tabs.GetItemRect(2, &sel);
        const int y = 10 + sel.top + 4;
        EXPECT_NE(canvas.At(10 + sel.right + 4, y), canvas.At(10 + sel.left + 4, y));
        EXPECT_EQ(canvas.At(5, 5), RGB(236, 240, 246));
        tabs.DestroyWindow();
    }
    ODCtrlExit();
}


// ---- Every gesture through real input -------------------------------------------------------

// The parent of the walks: records the up-down's scroll notices and the tab control's
// notifications, and refuses a tab change while told to.
class CWalkParent : public CWnd {
public:
    std::vector<int> scrolls;  // LOWORD of WM_VSCROLL / WM_HSCROLL
    std::vector<int> tabNotes;  // TCN_ codes
    bool refuseTabChange = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            scrolls.push_back(int(LOWORD(wParam)));
        if (message == WM_NOTIFY) {
            const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
            if (nm->code == UINT(TCN_SELCHANGING) || nm->code == UINT(TCN_SELCHANGE) || nm->code == UINT(TCN_KEYDOWN)) {
                tabNotes.push_back(int(nm->code));
                return nm->code == UINT(TCN_SELCHANGING) && refuseTabChange ? TRUE : FALSE;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

POINT CentreOf(HWND wnd)
{
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The spin's arrows walked by hand: clicks far apart and within the double-click time (a skinned
// arrow's second quick click comes as a double click), a held arrow, a press slid off before the
// release, both ends of the range, a position the program set or the user typed into the buddy
// meanwhile, a right click, keys in the buddy. Each row: the position and the buddy's number, the
// up-down's notices, the capture; the focus stays in the buddy throughout.
TEST_F(SpinTabTest, SpinWalkEveryGestureWithRealInput)
{
    CManualClock clock;
    CWalkParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    HWND buddy = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40,
                                  parent.GetSafeHwnd(), HMENU(INT_PTR(6)), nullptr, nullptr);
    ASSERT_NE(buddy, nullptr);
    HWND hwnd = ::CreateWindowEx(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 60, 10, 16, 40,
                                 parent.GetSafeHwnd(), HMENU(INT_PTR(7)), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    CODSpinButtonCtrl spin;
    ASSERT_TRUE(spin.SubclassWindow(hwnd));
    spin.SetRange32(0, 10);
    spin.SetBuddy(CWnd::FromHandle(buddy));
    spin.SetPos32(0);
    const HWND upArrow = spin.GetButton(0)->GetSafeHwnd();
    const HWND downArrow = spin.GetButton(1)->GetSafeHwnd();
    const POINT up = CentreOf(upArrow), down = CentreOf(downArrow), away{200, 150};
    const int far = int(::GetDoubleClickTime()) + 1;
    const std::vector<int> step = {SB_THUMBPOSITION, SB_ENDSCROLL};
    const std::vector<int> refused = {SB_ENDSCROLL};
    ::SetFocus(buddy);
    struct Row {
        const char* gesture;
        std::vector<WalkAct> acts;
        int pos;
        std::vector<int> scrolls;
        HWND capture;
    };
    const Row rows[] = {
        {"click on the up arrow", {MoveTo(up), Wait(far), Press(), Release()}, 1, step, nullptr},
        {"a second click on it within the double-click time", {Wait(100), Press(), Release()}, 2, step, nullptr},
        {"a third one far apart", {Wait(far), Press(), Release()}, 3, step, nullptr},
        {"press and hold the up arrow a second", {Wait(far), Press(), Wait(1000)}, 3, {}, upArrow},
        {"release it: one step", {Release()}, 4, step, nullptr},
        {"press it, slide off and release off it", {Wait(far), Press(), MoveTo(away), Release()}, 4, {}, nullptr},
        {"click on the down arrow", {MoveTo(down), Wait(far), Press(), Release()}, 3, step, nullptr},
        {"a double click on the down arrow", {Wait(far), Press(), Release(), Press(), Release()}, 1,
         {SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL}, nullptr},
        {"the program sets 10; a click on the up arrow is refused",
         {Do([&spin] { spin.SetPos32(10); }), MoveTo(up), Wait(far), Press(), Release()}, 10, refused, nullptr},
        {"the program sets 9; a click on the up arrow goes to 10",
         {Do([&spin] { spin.SetPos32(9); }), Wait(far), Press(), Release()}, 10, step, nullptr},
        {"the user types 9 into the buddy; a click on the up arrow goes to 10",
         {MoveTo(CentreOf(buddy)), Wait(far), Press(), Release(), Key(VK_END), Key(VK_BACK), Key(VK_BACK),
          Type("9"), MoveTo(up), Wait(far), Press(), Release()},
         10, step, nullptr},
        {"the program sets 0; a click on the down arrow is refused",
         {Do([&spin] { spin.SetPos32(0); }), MoveTo(down), Wait(far), Press(), Release()}, 0, refused, nullptr},
        {"a double click on the down arrow at 0 is refused twice", {Wait(far), Press(), Release(), Press(), Release()},
         0, {SB_ENDSCROLL, SB_ENDSCROLL}, nullptr},
        {"a right click on the up arrow", {MoveTo(up), Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)}, 0, {},
         nullptr},
        {"Up, Shift+Up and Ctrl+Down in the buddy leave the spin alone",
         {Key(VK_UP), ShiftKey(VK_UP), CtrlKey(VK_DOWN)}, 0, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gesture);
        parent.scrolls.clear();
        Perform(clock, row.acts);
        EXPECT_EQ(spin.GetPos32(), row.pos);
        char text[16] = {};
        ::GetWindowText(buddy, text, sizeof(text));
        EXPECT_EQ(std::string(text), std::to_string(row.pos));
        EXPECT_EQ(parent.scrolls, row.scrolls);
        EXPECT_EQ(::GetFocus(), buddy) << "the arrows leave the focus in the buddy";
        EXPECT_EQ(::GetCapture(), row.capture);
    }
    spin.DestroyWindow();
    parent.DestroyWindow();
}

// The tab control walked by hand: tabs clicked far apart and within the double-click time, a
// double click, a change the parent refuses, the arrow keys with and without modifiers at both
// ends, a right click, and the flip arrows that scroll an overflowing row (to its end and back),
// with the arrow keys still moving the selection afterwards and a selected tab scrolled into view.
// Each row: the selected tab, the first tab shown, the notifications and where the focus is.
TEST_F(TabTest, TabWalkEveryGestureWithRealInput)
{
    CManualClock clock;
    CWalkParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    HWND hwnd = ::CreateWindowEx(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 10, 10, 250, 90,
                                 parent.GetSafeHwnd(), HMENU(INT_PTR(9)), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    CODTabCtrl tabs(1);
    ASSERT_TRUE(tabs.SubclassWindow(hwnd));
    const char* names[] = {"东风", "南风", "西风", "北风", "Rules", "Scores", "History", "Options"};
    for (int i = 0; i < 8; ++i)
        tabs.InsertItem(i, names[i]);
    tabs.SetCurSel(0);
    ASSERT_TRUE(tabs.ArrowsReplaced());
    // The middle of a tab on the screen, asked when the act runs.
    auto tab = [&tabs](int i) {
        return [&tabs, i] {
            RECT r{};
            tabs.GetItemRect(i, &r);
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            tabs.ClientToScreen(&p);
            return p;
        };
    };
    // The first tab shown: the one whose rectangle starts where the first tab starts unscrolled.
    RECT unscrolled{};
    tabs.GetItemRect(0, &unscrolled);
    auto firstShown = [&tabs, rowLeft = unscrolled.left] {
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            RECT r{};
            tabs.GetItemRect(i, &r);
            if (r.left == rowLeft)
                return i;
        }
        return -1;
    };
    // Whether the selected tab lies wholly left of the flip arrows.
    auto selectedShown = [&tabs] {
        RECT r{}, arrows{};
        tabs.GetItemRect(tabs.GetCurSel(), &r);
        tabs.FlipArrows().GetWindowRect(&arrows);
        tabs.ScreenToClient(&arrows);
        return r.left >= 0 && r.right <= arrows.left;
    };
    const POINT rightArrow = CentreOf(tabs.FlipArrows().GetButton(1)->GetSafeHwnd());
    const POINT leftArrow = CentreOf(tabs.FlipArrows().GetButton(0)->GetSafeHwnd());
    const int far = int(::GetDoubleClickTime()) + 1;
    const std::vector<int> change = {int(TCN_SELCHANGING), int(TCN_SELCHANGE)};
    const std::vector<int> keyChange = {int(TCN_KEYDOWN), int(TCN_SELCHANGING), int(TCN_SELCHANGE)};
    const std::vector<int> keyOnly = {int(TCN_KEYDOWN)};
    auto times = [](const std::vector<int>& notes, int n) {
        std::vector<int> all;
        for (int i = 0; i < n; ++i)
            all.insert(all.end(), notes.begin(), notes.end());
        return all;
    };
    struct Row {
        const char* gesture;
        std::vector<WalkAct> acts;
        int selected;
        int first;  // -1: not looked at
        std::vector<int> notes;
        bool tabsFocused;
    };
    const Row rows[] = {
        {"click on the second tab", {MoveTo(tab(1)), Wait(far), Press(), Release()}, 1, 0, change, true},
        {"a second click on it within the double-click time", {Wait(100), Press(), Release()}, 1, 0, {}, true},
        {"a click on the third tab within the double-click time", {MoveTo(tab(2)), Wait(100), Press(), Release()}, 2,
         0, change, true},
        {"a double click on the first tab", {MoveTo(tab(0)), Wait(far), Press(), Release(), Press(), Release()}, 0, 0,
         change, true},
        {"the parent refuses: a click on the second tab",
         {Do([&parent] { parent.refuseTabChange = true; }), MoveTo(tab(1)), Wait(far), Press(), Release(),
          Do([&parent] { parent.refuseTabChange = false; })},
         0, 0, {int(TCN_SELCHANGING)}, true},
        {"Right", {Key(VK_RIGHT)}, 1, 0, keyChange, true},
        {"Shift+Right", {ShiftKey(VK_RIGHT)}, 2, 0, keyChange, true},
        {"Ctrl+Left", {CtrlKey(VK_LEFT)}, 1, 0, keyChange, true},
        {"Left", {Key(VK_LEFT)}, 0, 0, keyChange, true},
        {"Left at the first tab", {Key(VK_LEFT)}, 0, 0, keyOnly, true},
        {"a right click on the third tab", {MoveTo(tab(2)), Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)}, 0, 0,
         {}, true},
        {"click on the right flip arrow", {MoveTo(rightArrow), Wait(far), Press(), Release()}, 0, 1, {}, true},
        {"a second click on it within the double-click time", {Wait(100), Press(), Release()}, 0, 2, {}, true},
        {"Right after the arrows", {Key(VK_RIGHT)}, 1, -1, keyChange, true},
        {"click on the left flip arrow far apart", {MoveTo(leftArrow), Wait(far), Press(), Release()}, 1, -1, {},
         true},
        {"the left flip arrow back to the start", {Wait(far), Press(), Release(), Wait(far), Press(), Release()}, 1,
         0, {}, true},
        {"one more click on the left flip arrow at the start", {Wait(far), Press(), Release()}, 1, 0, {}, true},
        {"click on a tab shown after scrolling", {MoveTo(rightArrow), Wait(far), Press(), Release(), MoveTo(tab(3)),
                                                  Wait(far), Press(), Release()},
         3, 1, change, true},
        {"to the end of the row by the keys: the last tab shows",
         {Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT)}, 7, -1, times(keyChange, 4), true},
        {"Right at the last tab", {Key(VK_RIGHT)}, 7, -1, keyOnly, true},
        {"back to the first tab by the keys: it shows",
         {Key(VK_LEFT), Key(VK_LEFT), Key(VK_LEFT), Key(VK_LEFT), Key(VK_LEFT), Key(VK_LEFT), Key(VK_LEFT)}, 0, 0,
         times(keyChange, 7), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gesture);
        parent.tabNotes.clear();
        Perform(clock, row.acts);
        EXPECT_EQ(tabs.GetCurSel(), row.selected);
        if (row.first >= 0) {
            EXPECT_EQ(firstShown(), row.first);
        }
        EXPECT_TRUE(selectedShown() || row.notes.empty()) << "a tab the user chose shows";
        EXPECT_EQ(parent.tabNotes, row.notes);
        EXPECT_EQ(::GetFocus() == tabs.GetSafeHwnd(), row.tabsFocused);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    tabs.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
