// The skinned button's drop-down menu: attaching it (look, toolbar images, failures), its items
// measured and its mnemonics answered through the button, and a click that drops it down, picks
// a command by keys and posts it to the target, with a picture of the menu while it is down.

#include "odctrl/controls/ODButton.h"

#include "host/afx/WinApp.h"
#include "host/user/screen.h"
#include "tests/odctrl/controls/MenuResources.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <functional>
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

// The button as the menu loop's owner: each idle turn of the loop runs the next step.
class CIdleButton : public CODButton {
public:
    std::function<void(int)> onIdle;
    int idleTurns = 0;

protected:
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

}  // namespace
