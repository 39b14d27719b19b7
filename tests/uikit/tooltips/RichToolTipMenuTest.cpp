// The rich tooltip's tips for menu items (through the owner's WM_MENUSELECT while a popup menu is
// shown) and for toolbar buttons (followed through the relayed mouse moves).

#include "uikit/tooltips/RichToolTip.h"

#include "host/kernel/module.h"
#include "host/user/input.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/uikit/tooltips/TooltipFixture.h"
#include "tools/rc/ResourceCompiler.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The menu owner's side: WM_MENUSELECT goes to the tip; one script step runs per WM_ENTERIDLE.
struct CMenuScript {
    CRichToolTip* tip = nullptr;
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
};
CMenuScript* g_menuScript = nullptr;

LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_menuScript != nullptr && message == WM_MENUSELECT) {
        g_menuScript->tip->ShowMenuTooltip(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    }
    if (g_menuScript != nullptr && message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        if (g_menuScript->next < g_menuScript->steps.size())
            g_menuScript->steps[g_menuScript->next++](reinterpret_cast<HWND>(lParam));
        else
            EndMenu();  // a script that ran out closes the menu instead of waiting forever
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const std::map<UINT, std::string> kStrings = {
    {101, "开始新的一局\n新局\n现在不能开始新局"},
    {102, "查看牌谱\n牌谱\n<b>牌谱</b>要在一局结束后才能查看"},
    {40001, "吃牌\n<b>吃</b>：用上家打出的牌组成顺子"},
    {40002, "碰牌\n<b>碰</b>：用任何一家打出的牌组成刻子"},
};

class RichToolTipMenuTest : public TooltipFixture {
protected:
    void SetUp() override
    {
        TooltipFixture::SetUp();
        ASSERT_TRUE(m_tip.Create(CWnd::FromHandle(m_table), TRUE));
        TestRelay() = [this](MSG* msg) { m_tip.RelayEvent(msg); };
    }
    void TearDown() override
    {
        g_menuScript = nullptr;
        TestRelay() = nullptr;
        m_tip.DestroyWindow();
        TooltipFixture::TearDown();
    }
    bool Shown() { return IsWindowVisible(m_tip.m_hWnd) != FALSE; }
    RECT TipRect()
    {
        RECT r;
        GetWindowRect(m_tip.m_hWnd, &r);
        return r;
    }
    // Lets the timers due after ms run inside the menu's own loop.
    void AdvanceInMenu(HWND owner, DWORD ms)
    {
        m_clock.Advance(ms);
        PostMessage(owner, WM_NULL, 0, 0);
    }

    CTestStrings m_strings{kStrings};
    CRichToolTip m_tip;
};

POINT Middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST_F(RichToolTipMenuTest, HighlightedMenuItemsShowTheirTipOverTheItem)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuOwnerProc;
    wc.lpszClassName = "TipMenuOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "TipMenuOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_table, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 201, "东风");
    AppendMenu(menu, MF_STRING, 101, "新局(&N)");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 102, "牌谱(&R)");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "圈风");

    struct CSeen {
        bool shown = false;
        int state = -1;
        int showType = -1;
        std::string text;
        HWND owner = nullptr;
        UINT id = 0;
        RECT bounds{};
        RECT tip{};
        RECT item{};   // the item's screen rectangle
        RECT frame{};  // the menu window's
        RECT itemClient{};  // the item in the tip owner's client coordinates
        std::string ownerClass;
        HWND atOverlap = nullptr;  // the window on top where the tip's body meets the menu
        RichTipPlacement place;
    };
    std::vector<CSeen> seen;
    auto look = [&](HWND menuWnd, int position) {
        CSeen s;
        s.shown = Shown();
        s.state = m_tip.GetState();
        s.showType = m_tip.GetShowType();
        s.text = m_tip.GetCurrentTool().sTooltip;
        s.owner = m_tip.GetCurrentOwner();
        s.id = m_tip.GetCurrentTool().nIDTool;
        s.bounds = m_tip.GetCurrentTool().rectBounds;
        s.tip = TipRect();
        GetMenuItemRect(nullptr, menu, UINT(position), &s.item);
        GetWindowRect(menuWnd, &s.frame);
        s.place = m_tip.GetPlacement();
        s.itemClient = s.item;
        MapWindowPoints(nullptr, s.owner, reinterpret_cast<POINT*>(&s.itemClient), 2);
        char cls[32] = {};
        GetClassName(s.owner, cls, sizeof(cls));
        s.ownerClass = cls;
        s.atOverlap = WindowFromPoint(
            POINT{s.frame.left + 4, s.tip.top + (s.place.body.top + s.place.body.bottom) / 2});
        seen.push_back(s);
    };
    auto hover = [&](int position) {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, UINT(position), &r));
        POINT p = Middle(r);
        InputMouseMove(p.x, p.y);
    };
    CMenuScript script;
    script.tip = &m_tip;
    script.steps = {
        [&](HWND) { hover(0); },
        [&](HWND) { AdvanceInMenu(owner, 499); },
        [&](HWND menuWnd) {
            look(menuWnd, 0);  // still waiting on the initial delay
            AdvanceInMenu(owner, 1);
        },
        [&](HWND menuWnd) {
            look(menuWnd, 0);
            EXPECT_TRUE(m_screen.SaveScreen(PicturePath("rich-tooltip-menu-item").c_str()));
            m_tip.SetMenuAlign(0x01 | 0x20);
            hover(1);
        },
        [&](HWND) { AdvanceInMenu(owner, 500); },
        [&](HWND menuWnd) {
            look(menuWnd, 1);
            hover(3);  // a submenu ends the tip
        },
        [&](HWND menuWnd) {
            look(menuWnd, 3);
            hover(0);
        },
    };
    g_menuScript = &script;
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 0);
    // The menu closed with the tip armed: closing it ended the tip.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_tip.GetState(), 0);
    m_screen.Advance(1000);
    EXPECT_FALSE(Shown());
    g_menuScript = nullptr;

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].shown);
    // The first item: line 0 of its string, the point at the menu's left edge on the item's top.
    const CSeen& first = seen[1];
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(first.state, 2);
    EXPECT_EQ(first.showType, RTT_SHOW_MENU);
    EXPECT_EQ(first.text, "开始新的一局");
    EXPECT_EQ(first.id, 101u);
    EXPECT_EQ(first.ownerClass, "#32768");
    EXPECT_TRUE(EqualRect(&first.bounds, &first.itemClient));
    EXPECT_EQ(first.tip.left + first.place.anchor.x, first.frame.left);
    EXPECT_EQ(first.tip.top + first.place.anchor.y, first.item.top);
    EXPECT_EQ(first.place.direction >> 4, 0u);  // below the point, as every tip with the default direction
    EXPECT_EQ(first.atOverlap, m_tip.m_hWnd);  // over the menu, not under it
    // The grayed item: line 2; the point at the item's right end, half-way down.
    const CSeen& grayed = seen[2];
    EXPECT_TRUE(grayed.shown);
    EXPECT_EQ(grayed.text, "<b>牌谱</b>要在一局结束后才能查看");
    EXPECT_EQ(grayed.id, 102u);
    EXPECT_EQ(grayed.tip.left + grayed.place.anchor.x, grayed.frame.left + (grayed.item.right - grayed.item.left));
    EXPECT_EQ(grayed.tip.top + grayed.place.anchor.y, grayed.item.top + (grayed.item.bottom - grayed.item.top) / 2);
    EXPECT_FALSE(seen[3].shown);
    EXPECT_EQ(seen[3].state, 0);
    DestroyWindow(owner);
    DestroyMenu(menu);
}

TEST_F(RichToolTipMenuTest, MenuTipNeedsAShownMenuHoldingTheCommand)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, "新局");
    m_tip.ShowHelpTooltip(POINT{300, 300}, "帮助");
    ASSERT_TRUE(Shown());
    m_tip.ShowMenuTooltip(0, 0, menu);  // no command: nothing changes
    EXPECT_TRUE(Shown());
    m_tip.ShowMenuTooltip(101, 0, nullptr);  // no menu: nothing changes
    EXPECT_TRUE(Shown());
    m_tip.ShowMenuTooltip(101, 0, menu);  // the menu is not shown: the tip closes
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_tip.GetState(), 0);
    m_tip.ShowHelpTooltip(POINT{300, 300}, "帮助");
    m_tip.ShowMenuTooltip(0, 0xFFFF, nullptr);  // the menu closed
    EXPECT_FALSE(Shown());
    DestroyMenu(menu);
}

TEST_F(RichToolTipMenuTest, ToolTextFromAStringOfTheProgram)
{
    CWnd* table = CWnd::FromHandle(m_table);
    RECT a{0, 0, 10, 10};
    m_tip.AddTool(table, UINT(101), &a, 7);
    RichToolInfo ti;
    ASSERT_TRUE(m_tip.GetTool(m_table, 7, &ti));
    EXPECT_EQ(ti.sTooltip, kStrings.at(101));
    m_tip.UpdateTipText(UINT(102), table, 7);
    ASSERT_TRUE(m_tip.GetTool(m_table, 7, &ti));
    EXPECT_EQ(ti.sTooltip, kStrings.at(102));
    m_tip.UpdateTipText(UINT(999), table, 7);  // no such string: no text
    ASSERT_TRUE(m_tip.GetTool(m_table, 7, &ti));
    EXPECT_EQ(ti.sTooltip, "");
}

// ---- Toolbar buttons ------------------------------------------------------------------------

namespace {

void PutLE(std::string& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A 48 x 15 bitmap of 24 bits: three images of 16 x 15, each a coloured square on grey.
std::string ImageWell()
{
    const int width = 48, height = 15, row = width * 3;
    std::string bmp = "BM";
    for (unsigned v : {unsigned(54 + row * height), 0u, 54u, 40u, unsigned(width), unsigned(height)})
        PutLE(bmp, v, 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, unsigned(row * height), 4);
    for (int i = 0; i < 4; ++i)
        PutLE(bmp, 0, 4);
    const BYTE colours[3][3] = {{40, 40, 200}, {40, 160, 40}, {200, 80, 40}};  // blue, green, red order
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = x % 16 >= 3 && x % 16 <= 12 && y >= 2 && y <= 12;
            for (int c = 0; c < 3; ++c)
                bmp += char(inside ? colours[x / 16][c] : 192);
        }
    return bmp;
}

constexpr const char* kToolBarScript = R"(
bitmap 300 "tools.bmp"
toolbar 300 16, 15 {
    button 40001
    button 40002
    separator
    button 40003
}
)";

class RichToolTipToolBarTest : public RichToolTipMenuTest {
protected:
    void SetUp() override
    {
        RichToolTipMenuTest::SetUp();
        m_dir.Write("tools.bmp", ImageWell());
        CResourceCompiler compiler;
        ASSERT_TRUE(compiler.CompileText(kToolBarScript, m_dir.Path())) << compiler.GetError();
        std::vector<BYTE> bytes = compiler.Build();
        std::string path = m_dir.Write("tools.dll", std::string(bytes.begin(), bytes.end()));
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(m_bar.Create(CWnd::FromHandle(m_table)));
        ASSERT_TRUE(m_bar.LoadToolBar(300, m_module));
        m_bar.SetWindowPos(nullptr, 0, 0, 300, m_bar.GetButtonSize().cy + 4, SWP_NOZORDER);
        m_tip.AddToolBar(&m_bar);
        m_tip.AddToolBar(&m_bar);  // once only
        m_screen.Pump();
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        RichToolTipMenuTest::TearDown();
        if (m_module)
            FreeLibrary(m_module);
    }
    // Rests the mouse on a point of the toolbar for the initial delay.
    void Rest(POINT p)
    {
        m_screen.MoveMouse(p.x, p.y);
        m_screen.Pump();
        m_screen.Advance(500);
    }
    POINT OnButton(int index)
    {
        RECT r{};
        m_bar.GetItemRect(index, &r);
        POINT p = Middle(r);
        m_bar.ClientToScreen(&p);
        return p;
    }

    CTempDir m_dir;
    HMODULE m_module = nullptr;
    CToolBar m_bar;
};

} // namespace

TEST_F(RichToolTipToolBarTest, ButtonsShowLineOneOfTheirCommandsString)
{
    Rest(OnButton(0));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(m_tip.GetShowType(), RTT_SHOW_TOOL);
    EXPECT_EQ(m_tip.GetCurrentOwner(), m_bar.m_hWnd);
    EXPECT_EQ(m_tip.GetCurrentTool().nIDTool, 40001u);
    EXPECT_EQ(m_tip.GetCurrentTool().sTooltip, "<b>吃</b>：用上家打出的牌组成顺子");
    RECT button{};
    m_bar.GetItemRect(0, &button);
    EXPECT_TRUE(EqualRect(&m_tip.GetCurrentTool().rectBounds, &button));
    EXPECT_TRUE(m_screen.SaveScreen(PicturePath("rich-tooltip-toolbar-button").c_str()));

    // Another button: the old tip goes at once and the new one after the initial delay.
    POINT second = OnButton(1);
    m_screen.MoveMouse(second.x, second.y);
    m_screen.Pump();
    EXPECT_FALSE(Shown());
    m_screen.Advance(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(m_tip.GetCurrentTool().nIDTool, 40002u);
    EXPECT_EQ(m_tip.GetCurrentTool().sTooltip, "<b>碰</b>：用任何一家打出的牌组成刻子");

    // The separator is no button, and the toolbar has no tool of its own: the tip goes.
    POINT gap = OnButton(2);
    m_screen.MoveMouse(gap.x, gap.y);
    m_screen.Pump();
    m_screen.Advance(500);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_tip.GetCurrentOwner(), nullptr);

    // A button whose command has no string arms a tip with no text: nothing is shown.
    Rest(OnButton(3));
    EXPECT_FALSE(Shown());
}

TEST_F(RichToolTipToolBarTest, OnlyListedToolBarsGiveTips)
{
    m_tip.RemoveAllTools();
    Rest(OnButton(0));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_tip.GetCurrentOwner(), nullptr);
}
