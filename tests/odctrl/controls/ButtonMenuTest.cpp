// The skinned button's drop-down menu: attaching it (look, toolbar images, failures), its items
// measured and its mnemonics answered through the button, and a click that drops it down, picks
// a command by keys and posts it to the target, with a picture of the menu while it is down.

#include "odctrl/controls/ODButton.h"

#include "host/afx/WinApp.h"
#include "host/user/screen.h"
#include "tests/odctrl/controls/MenuResources.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/InputWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT kNotify = WM_APP + 5;

constexpr const char* kScript = R"(
bitmap 300 "tools.bmp"
toolbar 300 16, 15 {
    button 40001
    separator
    button 40002
    button 40007
}
menu 200 {
    popup "Drop" {
        item "&New game\tCtrl+N" 40001
        item "Save" 40002 grayed
        separator
        popup "More" {
            item "Scores" 40005 checked
        }
        item "&Quit" 40003
    }
}
menu 201 {
    popup "Other" {
        item "Only" 40009
    }
}
)";

// A window that hands its messages to a function first.
class CHookWnd : public CWnd {
public:
    std::function<bool(UINT, WPARAM, LPARAM)> hook;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (hook && hook(message, wParam, lParam))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The button as the menu loop's owner: each idle turn of the loop runs the next step. It keeps
// the state each owner-drawn row of its menu was last drawn in.
class CIdleButton : public CODButton {
public:
    std::function<void(int)> onIdle;
    int idleTurns = 0;
    std::map<ULONG_PTR, UINT> drawn;  // item data -> itemState

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (dis != nullptr && dis->CtlType == ODT_MENU)
                drawn[dis->itemData] = dis->itemState;
        }
        return CODButton::WindowProc(message, wParam, lParam);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && onIdle)
            onIdle(idleTurns++);
        return CODButton::DefWindowProc(message, wParam, lParam);
    }
};

class ButtonMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODButton::ResetClassSkin();
        const std::vector<COLORREF> tiles = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
        ASSERT_EQ(m_resources.Load(kScript, {{"tools.bmp", CellsBmp(tiles)}}), "");
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                                      WS_POPUP | WS_VISIBLE, 0, 0, 300, 220, nullptr, nullptr));
        ASSERT_TRUE(m_target.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        HWND hwnd = ::CreateWindowEx(0, "Button", "Menu", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 90, 24,
                                     m_parent.GetSafeHwnd(), HMENU(INT_PTR(51)), nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(m_button.SubclassWindow(hwnd));
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        m_target.DestroyWindow();
        m_parent.DestroyWindow();
        CODOwnerDrawMenu::SetLook(FALSE);
        CODButton::ResetClassSkin();
    }
    // The command the target was posted, 0 for none.
    UINT PostedCommand()
    {
        MSG msg;
        UINT command = 0;
        while (::PeekMessage(&msg, m_target.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            command = LOWORD(msg.wParam);
        return command;
    }

    CMenuResources m_resources;
    CWnd m_parent;
    CHookWnd m_target;
    CIdleButton m_button;
};

TEST_F(ButtonMenuTest, AttachingLoadsTheMenuInTheLookWithTheToolbarsImagesOrNothing)
{
    struct Case {
        UINT menu, toolbar;
        BOOL xp;
        DWORD result;
        bool hasMenu;
    };
    const Case cases[] = {
        {200, 0, FALSE, CODButton::BTNST_OK, true},
        {200, 300, TRUE, CODButton::BTNST_OK, true},
        {999, 0, TRUE, CODButton::BTNST_INVALIDRESOURCE, false},
        {200, 301, TRUE, CODButton::BTNST_INVALIDRESOURCE, false},  // the toolbar is missing
        {201, 0, TRUE, CODButton::BTNST_OK, true},
        {0, 0, TRUE, CODButton::BTNST_OK, false},  // removes the menu
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(m_button.AttachMenu(c.menu, &m_target, c.xp, c.toolbar), c.result) << i;
        EXPECT_EQ(m_button.GetMenu().GetSafeHmenu() != nullptr, c.hasMenu) << i;
        if (c.menu != 0 && c.menu != 999) {
            EXPECT_EQ(CODOwnerDrawMenu::UsesXPLook(), c.xp) << "both look switches follow " << i;
        }
        if (c.result == CODButton::BTNST_OK && c.toolbar != 0) {
            ASSERT_NE(m_button.GetMenu().FindItemData(40001), nullptr);
            EXPECT_GE(m_button.GetMenu().FindItemData(40001)->globalIndex, 0) << i;
        }
    }
    // The image size reaches the popups made by loading the menu.
    ASSERT_EQ(m_button.AttachMenu(200, &m_target, FALSE, 300, RGB(192, 192, 192), SIZE{16, 15}), 0u);
    EXPECT_EQ(m_button.GetMenu().GetSubMenu(0)->GetImageHeight(), 15);
}

TEST_F(ButtonMenuTest, TheButtonHandsItsMenusMeasuringAndMnemonicsToTheMenu)
{
    ASSERT_EQ(m_button.AttachMenu(200, &m_target, TRUE, 300), 0u);
    CODOwnerDrawMenu* drop = m_button.GetMenu().GetSubMenu(0);
    ASSERT_NE(drop, nullptr);
    MEASUREITEMSTRUCT direct{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(drop->GetItemData(0))};
    drop->MeasureItem(&direct);
    ASSERT_GT(direct.itemHeight, 0u);
    MEASUREITEMSTRUCT sent{ODT_MENU, 0, 40001, 0, 0, reinterpret_cast<ULONG_PTR>(drop->GetItemData(0))};
    m_button.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&sent));
    EXPECT_EQ(sent.itemHeight, direct.itemHeight);
    EXPECT_EQ(sent.itemWidth, direct.itemWidth);
    // Item data that is no record of the button's menu is never read as one.
    ODMenuItemData stranger;
    stranger.text = "stranger";
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, 7, 0, 0, reinterpret_cast<ULONG_PTR>(&stranger)};
    m_button.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(foreign.itemHeight, 0u);

    const HMENU handle = drop->GetSafeHmenu();
    EXPECT_EQ(m_button.SendMessage(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), reinterpret_cast<LPARAM>(handle)),
              (LRESULT(2) << 16) | 4);
    EXPECT_EQ(m_button.SendMessage(WM_MENUCHAR, MAKEWPARAM('n', MF_POPUP), reinterpret_cast<LPARAM>(handle)),
              (LRESULT(2) << 16) | 0);
    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    ASSERT_TRUE(plain.AppendMenu(MF_STRING, 5, "&Quit"));
    EXPECT_EQ(m_button.SendMessage(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP),
                                   reinterpret_cast<LPARAM>(plain.GetSafeHmenu())),
              0) << "a menu of someone else's is not answered";
}

TEST_F(ButtonMenuTest, AClickDropsTheMenuDownAndPostsTheChosenCommand)
{
    ASSERT_EQ(m_button.AttachMenu(200, &m_target, TRUE, 300), 0u);
    HMENU notified = nullptr;
    m_target.hook = [&notified](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != kNotify)
            return false;
        EXPECT_EQ(lParam, 77);
        notified = reinterpret_cast<HMENU>(wParam);
        return true;
    };
    m_button.SetMenuNotify(m_target.GetSafeHwnd(), kNotify, 77);
    CODOwnerDrawMenu* drop = m_button.GetMenu().GetSubMenu(0);
    ASSERT_NE(drop, nullptr);
    MEASUREITEMSTRUCT measured{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(drop->GetItemData(0))};
    drop->MeasureItem(&measured);
    bool shown = false;
    m_button.onIdle = [&](int turn) {
        if (turn == 0) {
            EXPECT_TRUE(m_button.IsMenuOpen());
            m_button.PostMessage(WM_KEYDOWN, VK_DOWN, 0);  // onto "New game"
            return;
        }
        if (turn == 1) {
            RECT row{};
            ASSERT_TRUE(::GetMenuItemRect(nullptr, drop->GetSafeHmenu(), 0, &row));
            EXPECT_EQ(row.bottom - row.top, int(measured.itemHeight)) << "measured by the menu";
            RECT button{};
            m_button.GetWindowRect(&button);
            EXPECT_GE(row.top, button.bottom) << "dropped down under the button";
            EXPECT_TRUE(SaveScreenPng(CanvasPngPath("odctrl_button_menu").c_str()));
            // The popup item "More" shows the submenu's arrow at its right end.
            RECT more{};
            ASSERT_TRUE(::GetMenuItemRect(nullptr, drop->GetSafeHmenu(), 3, &more));
            HWND window = ::WindowFromPoint(POINT{(more.left + more.right) / 2, (more.top + more.bottom) / 2});
            POINT corner{more.right - 12, more.top};
            ::ScreenToClient(window, &corner);
            HDC dc = ::GetDC(window);
            int arrow = 0;
            for (int y = 0; y < more.bottom - more.top; ++y)
                for (int x = 0; x < 12; ++x)
                    arrow += ::GetPixel(dc, corner.x + x, corner.y + y) == ::GetSysColor(COLOR_MENUTEXT);
            ::ReleaseDC(window, dc);
            EXPECT_GT(arrow, 6);
            shown = true;
            m_button.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
            return;
        }
        ::EndMenu();  // never hang on a menu that did not close
    };
    m_button.SendMessage(BM_CLICK, 0, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(notified, drop->GetSafeHmenu());
    EXPECT_FALSE(m_button.IsMenuOpen());
    EXPECT_EQ(PostedCommand(), 40001u);

    // Escape closes it without a command.
    m_button.idleTurns = 0;
    m_button.onIdle = [&](int turn) {
        if (turn == 0)
            m_button.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            ::EndMenu();
    };
    m_button.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(PostedCommand(), 0u);
}

TEST_F(ButtonMenuTest, AMenuReplacedByTheNotifiedWindowIsTheOneShown)
{
    ASSERT_EQ(m_button.AttachMenu(200, &m_target, FALSE), 0u);
    m_target.hook = [this](UINT message, WPARAM, LPARAM) {
        if (message != kNotify)
            return false;
        m_button.AttachMenu(201, &m_target, FALSE);  // the old popup is gone after this
        return true;
    };
    m_button.SetMenuNotify(m_target.GetSafeHwnd(), kNotify, 0);
    m_button.onIdle = [this](int turn) {
        if (turn == 0) {
            m_button.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
            m_button.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
        } else {
            ::EndMenu();
        }
    };
    m_button.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(PostedCommand(), 40009u);
}


// ---- Every gesture through real input -------------------------------------------------------

// Runs an act inside a menu loop's idle turn: the input is only injected, for the loop to take.
void InjectInLoop(CManualClock& clock, const WalkAct& a)
{
    switch (a.kind) {
    case WalkAct::MOVE: {
        const POINT p = a.at();
        InputMouseMove(p.x, p.y);
        break;
    }
    case WalkAct::DOWN: InputMouseButton(VK_LBUTTON, TRUE); break;
    case WalkAct::UP: InputMouseButton(VK_LBUTTON, FALSE); break;
    case WalkAct::RDOWN: InputMouseButton(VK_RBUTTON, TRUE); break;
    case WalkAct::RUP: InputMouseButton(VK_RBUTTON, FALSE); break;
    case WalkAct::KEY:
        InputKey(UINT(a.value), TRUE);
        InputKey(UINT(a.value), FALSE);
        break;
    case WalkAct::SHIFT_KEY:
    case WalkAct::CTRL_KEY: {
        const UINT modifier = a.kind == WalkAct::SHIFT_KEY ? VK_SHIFT : VK_CONTROL;
        InputKey(modifier, TRUE);
        InputKey(UINT(a.value), TRUE);
        InputKey(UINT(a.value), FALSE);
        InputKey(modifier, FALSE);
        break;
    }
    case WalkAct::TEXT: InputText(a.text.c_str()); break;
    case WalkAct::WHEEL: InputMouseWheel(a.value); break;
    case WalkAct::WAIT: clock.Advance(DWORD(a.value)); break;
    case WalkAct::CALL: a.call(); break;
    }
}

// The label of the row of the menu last drawn selected ("" for none): the text before the TAB,
// without the blanks that line the accelerators up.
std::string SelectedLabel(const std::map<ULONG_PTR, UINT>& drawn, CODOwnerDrawMenu* menu)
{
    for (int i = 0; menu != nullptr && i < int(menu->GetMenuItemCount()); ++i) {
        const ODMenuItemData* data = menu->GetItemData(i);
        const auto it = data != nullptr ? drawn.find(reinterpret_cast<ULONG_PTR>(data)) : drawn.end();
        if (it == drawn.end() || !(it->second & ODS_SELECTED))
            continue;
        std::string label = data->text.substr(0, data->text.find('\t'));
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        return label;
    }
    return "";
}

// The middle of a row of a menu the running loop shows, on the screen.
std::function<POINT()> MenuItemAt(std::function<CODOwnerDrawMenu*()> menu, int position)
{
    return [menu, position] {
        RECT r{};
        CODOwnerDrawMenu* m = menu();
        if (m == nullptr || !::GetMenuItemRect(nullptr, m->GetSafeHmenu(), UINT(position), &r))
            return POINT{-50, -50};
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
}

// One row of a menu walk: the acts of one idle turn of the loop and what shows after them.
struct MenuWalkRow {
    const char* gesture;
    std::vector<WalkAct> acts;
    bool open;           // the loop still runs
    std::string topHot;  // the drop-down's selected row
    bool subOpen;        // the popup "More" shows
    std::string subHot;
};

// One opening of the menu: the rows walked in it and the command it ends with (0 for none).
struct MenuWalkSession {
    const char* how;
    std::vector<MenuWalkRow> rows;
    UINT command;
};

// Drives a session from the owner's idle turns: each turn checks the row before and runs the
// next; a loop that outlives its rows is ended so that no test hangs.
class CMenuWalkDriver {
public:
    CMenuWalkDriver(CManualClock& clock, std::function<CODOwnerDrawMenu*()> top, std::function<CODOwnerDrawMenu*()> sub,
                    const std::map<ULONG_PTR, UINT>& drawn)
        : m_clock(clock), m_top(std::move(top)), m_sub(std::move(sub)), m_drawn(drawn)
    {
    }
    void Start(const MenuWalkSession& session)
    {
        m_session = &session;
        m_next = 0;
    }
    void OnIdle()
    {
        if (m_next > 0)
            Check(m_session->rows[m_next - 1], true);
        if (m_next >= m_session->rows.size()) {
            ::EndMenu();
            return;
        }
        const MenuWalkRow& row = m_session->rows[m_next++];
        for (const WalkAct& a : row.acts)
            InjectInLoop(m_clock, a);
    }
    // After the loop ended: the row that closed it.
    void Finish()
    {
        ASSERT_GT(m_next, 0u) << "the menu never went idle";
        Check(m_session->rows[m_next - 1], false);
        EXPECT_EQ(m_next, m_session->rows.size()) << "rows left when the menu closed";
    }

private:
    void Check(const MenuWalkRow& row, bool running)
    {
        SCOPED_TRACE(row.gesture);
        EXPECT_EQ(running, row.open);
        if (!running)
            return;
        EXPECT_EQ(SelectedLabel(m_drawn, m_top()), row.topHot);
        RECT r{};
        const bool subShown = m_sub() != nullptr && ::GetMenuItemRect(nullptr, m_sub()->GetSafeHmenu(), 0, &r);
        EXPECT_EQ(subShown, row.subOpen);
        if (subShown) {
            EXPECT_EQ(SelectedLabel(m_drawn, m_sub()), row.subHot);
        }
    }

    CManualClock& m_clock;
    std::function<CODOwnerDrawMenu*()> m_top, m_sub;
    const std::map<ULONG_PTR, UINT>& m_drawn;
    const MenuWalkSession* m_session = nullptr;
    size_t m_next = 0;
};

// The button's drop-down walked by hand, each time opened by a real click on the button: the
// pointer over a command, the greyed row, the separator and the popup, into the popup and out by
// Escape; clicks on the greyed row, on a command, outside, and on the button again within the
// double-click time; the arrow keys, Enter, Right and Left; a typed mnemonic; a right click.
// Each row: whether the menu still shows, its selected row, whether the popup shows and its
// selected row; each opening ends with the command posted to the target, or none.
TEST_F(ButtonMenuTest, WalkEveryGestureWithRealInput)
{
    CManualClock clock;
    ASSERT_EQ(m_button.AttachMenu(200, &m_target, TRUE, 300), 0u);
    m_parent.UpdateWindow();
    CODOwnerDrawMenu* drop = m_button.GetMenu().GetSubMenu(0);
    ASSERT_NE(drop, nullptr);
    CODOwnerDrawMenu* more = drop->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    auto top = [drop] { return drop; };
    auto sub = [more] { return more; };
    auto item = [top](int position) { return MoveTo(MenuItemAt(top, position)); };
    auto inner = [sub](int position) { return MoveTo(MenuItemAt(sub, position)); };
    RECT face{};
    m_button.GetWindowRect(&face);
    const POINT onButton{(face.left + face.right) / 2, (face.top + face.bottom) / 2};
    const POINT outside{250, 200};
    const int far = int(::GetDoubleClickTime()) + 1;
    const MenuWalkSession sessions[] = {
        {"the pointer and clicks",
         {{"over New game", {item(0)}, true, "&New game", false, ""},
          {"over the greyed Save", {item(1)}, true, "Save", false, ""},
          {"over the separator", {item(2)}, true, "", false, ""},
          {"over More: its popup opens", {item(3)}, true, "More", true, ""},
          {"into the popup, over Scores", {inner(0)}, true, "More", true, "Scores"},
          {"Escape closes the popup only", {Key(VK_ESCAPE)}, true, "More", false, ""},
          {"a click on the greyed Save runs nothing", {item(1), Wait(far), Press(), Release()}, true, "Save", false, ""},
          {"a click on New game", {item(0), Wait(far), Press(), Release()}, false, "", false, ""}},
         40001},
        {"a click outside",
         {{"over Quit and New game, then a press outside", {item(4), item(0), MoveTo(outside), Wait(far), Press(),
                                                             Release()},
           false, "", false, ""}},
         0},
        {"the button again",
         {{"a second click on the button within the double-click time", {MoveTo(onButton), Press(), Release()}, false,
           "", false, ""}},
         0},
        {"the keys",
         {{"Down", {Key(VK_DOWN)}, true, "&New game", false, ""},
          {"Up wraps to Quit", {Key(VK_UP)}, true, "&Quit", false, ""},
          {"Shift+Down wraps to New game", {ShiftKey(VK_DOWN)}, true, "&New game", false, ""},
          {"Down, Enter on the greyed Save runs nothing", {Key(VK_DOWN), Key(VK_RETURN)}, true, "Save", false, ""},
          {"Down, Right opens More on its first row", {Key(VK_DOWN), Key(VK_RIGHT)}, true, "More", true, "Scores"},
          {"Left closes it", {Key(VK_LEFT)}, true, "More", false, ""},
          {"Down, Ctrl+Enter runs Quit", {Key(VK_DOWN), CtrlKey(VK_RETURN)}, false, "", false, ""}},
         40003},
        {"Escape",
         {{"over New game, Escape", {item(0), Key(VK_ESCAPE)}, false, "", false, ""}},
         0},
        {"a mnemonic",
         {{"typed q", {Type("q")}, false, "", false, ""}},
         40003},
        {"a mnemonic of another case",
         {{"typed N", {Type("N")}, false, "", false, ""}},
         40001},
        {"a character no row has",
         {{"typed z", {Type("z")}, true, "", false, ""},
          {"Escape", {Key(VK_ESCAPE)}, false, "", false, ""}},
         0},
        {"a right click",
         {{"a right click on Quit", {item(4), Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)}, false, "", false,
           ""}},
         40003},
    };
    CMenuWalkDriver driver(clock, top, sub, m_button.drawn);
    m_button.onIdle = [&driver](int) { driver.OnIdle(); };
    std::vector<UINT> commands;  // what reached the target, through the queue the walk runs
    m_target.hook = [&commands](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return message == WM_COMMAND;
    };
    for (const MenuWalkSession& session : sessions) {
        SCOPED_TRACE(session.how);
        commands.clear();
        driver.Start(session);
        m_button.idleTurns = 0;
        // The button is clicked as a person does, far apart from the click before.
        Perform(clock, {MoveTo(onButton), Wait(far), Press(), Release()});
        driver.Finish();
        WalkPump();
        EXPECT_FALSE(m_button.IsMenuOpen());
        EXPECT_EQ(commands, session.command != 0 ? std::vector<UINT>{session.command} : std::vector<UINT>{});
    }
    m_button.onIdle = nullptr;
    m_target.hook = nullptr;
}

// A window that shows an owner-drawn menu with TrackPopupMenu and hands the menu its measuring,
// drawing and mnemonics, as an owner does.
class CMenuOwner : public CWnd {
public:
    CODOwnerDrawMenu* menu = nullptr;
    std::map<ULONG_PTR, UINT> drawn;
    std::function<void()> onIdle;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (mis->CtlType == ODT_MENU && menu != nullptr && menu->HoldsItemData(mis->itemData)) {
                menu->MeasureItem(mis);
                return TRUE;
            }
            break;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (dis->CtlType == ODT_MENU && menu != nullptr && menu->HoldsItemData(dis->itemData)) {
                drawn[dis->itemData] = dis->itemState;
                menu->DrawItem(dis);
                return TRUE;
            }
            break;
        }
        case WM_MENUCHAR: {
            // Its own menu, or one of the popups the menu made.
            HMENU handle = reinterpret_cast<HMENU>(lParam);
            if (menu != nullptr && (handle == menu->GetSafeHmenu() || CODOwnerDrawMenu::IsMenu(handle)))
                return CODOwnerDrawMenu::OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(handle));
            break;
        }
        case WM_ENTERIDLE:
            if (onIdle)
                onIdle();
            return 0;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The same menu shown by TrackPopupMenu from a window of the program's: the pointer over the rows
// and into the popup, a click inside it, Escape, a click outside, mnemonics of both levels. The
// chosen command reaches the owner as WM_COMMAND.
TEST_F(ButtonMenuTest, TrackedMenuWalkEveryGestureWithRealInput)
{
    CManualClock clock;
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 220, nullptr,
                               nullptr));
    CODOwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendImageItem("&Open", MF_STRING, 11));
    ASSERT_TRUE(menu.AppendImageItem("&Save", MF_STRING | MF_GRAYED, 12));
    ASSERT_TRUE(menu.AppendImageItem("", MF_STRING, 0));
    CODOwnerDrawMenu* more = menu.AppendPopup("&More");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->AppendImageItem("&Inner", MF_STRING, 21));
    ASSERT_TRUE(more->AppendImageItem("&Deep", MF_STRING, 22));
    ASSERT_TRUE(menu.AppendImageItem("E&xit", MF_STRING, 13));
    owner.menu = &menu;
    auto top = [&menu] { return &menu; };
    auto sub = [more] { return more; };
    auto item = [top](int position) { return MoveTo(MenuItemAt(top, position)); };
    auto inner = [sub](int position) { return MoveTo(MenuItemAt(sub, position)); };
    const int far = int(::GetDoubleClickTime()) + 1;
    const MenuWalkSession sessions[] = {
        {"the pointer and a click in the popup",
         {{"over Open", {item(0)}, true, "&Open", false, ""},
          {"over More: its popup opens", {item(3)}, true, "&More", true, ""},
          {"over Deep", {inner(1)}, true, "&More", true, "&Deep"},
          {"a click on Deep", {Wait(far), Press(), Release()}, false, "", false, ""}},
         22},
        {"Escape",
         {{"over Exit, then Escape", {item(4), Key(VK_ESCAPE)}, false, "", false, ""}},
         0},
        {"a click outside",
         {{"over Open, a press outside", {item(0), MoveTo(POINT{290, 210}), Wait(far), Press(), Release()}, false, "",
           false, ""}},
         0},
        {"a mnemonic",
         {{"typed x", {Type("x")}, false, "", false, ""}},
         13},
        {"the mnemonic of the popup, then one in it",
         {{"typed m opens More", {Type("m")}, true, "&More", true, "&Inner"},
          {"typed d in it", {Type("d")}, false, "", false, ""}},
         22},
        {"the mnemonic of the greyed row",
         {{"typed s runs nothing", {Type("s")}, true, "&Save", false, ""},
          {"Escape", {Key(VK_ESCAPE)}, false, "", false, ""}},
         0},
    };
    CMenuWalkDriver driver(clock, top, sub, owner.drawn);
    owner.onIdle = [&driver] { driver.OnIdle(); };
    for (const MenuWalkSession& session : sessions) {
        SCOPED_TRACE(session.how);
        MSG msg;
        while (::PeekMessage(&msg, owner.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
        driver.Start(session);
        const BOOL shown = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 40, 40, &owner);
        driver.Finish();
        UINT command = 0;
        while (::PeekMessage(&msg, owner.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            command = LOWORD(msg.wParam);
        EXPECT_EQ(command, session.command);
        EXPECT_EQ(shown != FALSE, session.command != 0);
    }
    owner.onIdle = nullptr;
    owner.menu = nullptr;
    owner.DestroyWindow();
}

}  // namespace
