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

}  // namespace
