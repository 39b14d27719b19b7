#include "tests/host/user/UserTest.h"

#include "host/gdi/text.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The owner's side: the notifications it got and a script run one step per WM_ENTERIDLE.
struct COwnerScript {
    std::vector<std::string> heard;
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    LRESULT menuChar = 0;  // the answer to WM_MENUCHAR
};
COwnerScript* g_script = nullptr;

bool Owner(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!g_script)
        return false;
    switch (message) {
    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU && g_script->next < g_script->steps.size())
            g_script->steps[g_script->next++](reinterpret_cast<HWND>(lParam));
        else if (wParam == MSGF_MENU)
            EndMenu();  // a script that ran out closes the menu instead of waiting forever
        return true;
    case WM_ENTERMENULOOP: g_script->heard.push_back("enter"); return true;
    case WM_EXITMENULOOP: g_script->heard.push_back("exit"); return true;
    case WM_INITMENUPOPUP: g_script->heard.push_back("init " + std::to_string(HIWORD(lParam) ? 1 : LOWORD(lParam))); return true;
    case WM_UNINITMENUPOPUP: g_script->heard.push_back("uninit"); return true;
    case WM_MENUSELECT:
        g_script->heard.push_back(HIWORD(wParam) == 0xFFFF && !lParam ? "select none"
                                                                      : "select " + std::to_string(LOWORD(wParam)));
        return true;
    case WM_COMMAND: g_script->heard.push_back("command " + std::to_string(LOWORD(wParam))); return true;
    case WM_MENUCHAR:
        g_script->heard.push_back("menuchar " + std::string(1, char(LOWORD(wParam))));
        *result = g_script->menuChar;
        return true;
    case WM_SYSCOMMAND:
        // The system menu's own command goes on to the default handling, which shows the menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return false;
        g_script->heard.push_back("syscommand " + std::to_string(wParam));
        return true;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_script->heard.push_back("measure " + std::to_string(mi->itemID) + " data " + std::to_string(mi->itemData));
        mi->itemWidth = 50;
        mi->itemHeight = 30;
        *result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_script->heard.push_back("draw " + std::to_string(di->itemID) + " type " + std::to_string(di->CtlType) +
                                  ((di->itemState & ODS_SELECTED) ? " selected" : ""));
        *result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

class MenuTest : public UserTest {
protected:
    void SetUp() override
    {
        GdiUseTestFont(TRUE);
        m_owner = m_log.Create("Owner", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 400);
        m_log.m_handler = Owner;
        g_script = &m_script;
        m_menu = CreatePopupMenu();
        AppendMenu(m_menu, MF_STRING, 101, "&Open");
        AppendMenu(m_menu, MF_STRING | MF_GRAYED, 102, "Grayed");
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        m_sub = CreatePopupMenu();
        AppendMenu(m_sub, MF_STRING, 201, "Inner &A");
        AppendMenu(m_sub, MF_STRING, 202, "Inner &B");
        AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), "&More");
        AppendMenu(m_menu, MF_STRING, 104, "E&xit\tAlt+F4");
    }
    void TearDown() override
    {
        g_script = nullptr;
        DestroyMenu(m_menu);
        UserTest::TearDown();
        GdiUseTestFont(FALSE);
    }
    // A point on item `index` of a menu window (items of the test font are 20 pixels high).
    static POINT ItemPoint(HWND menuWnd, int index, int separatorsAbove = 0)
    {
        POINT pt{30, 3 + 20 * (index - separatorsAbove) + 8 * separatorsAbove + 10};
        ClientToScreen(menuWnd, &pt);
        return pt;
    }
    static void Key(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
    }

    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    HMENU m_sub = nullptr;
    COwnerScript m_script;
};

} // namespace

TEST_F(MenuTest, BuildingAndAskingMenus)
{
    EXPECT_EQ(GetMenuItemCount(m_menu), 5);
    EXPECT_EQ(GetMenuItemID(m_menu, 0), 101u);
    EXPECT_EQ(GetMenuItemID(m_menu, 3), UINT(-1));  // a popup has no id
    EXPECT_EQ(GetSubMenu(m_menu, 3), m_sub);
    EXPECT_EQ(GetMenuState(m_menu, 102, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m_menu, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(m_menu, 999, MF_BYCOMMAND), UINT(-1));
    // By command finds items inside submenus too.
    EXPECT_EQ(CheckMenuItem(m_menu, 202, MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(m_sub, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(m_menu, 102, MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(m_menu, 999, MF_ENABLED), -1);
    char text[32];
    EXPECT_EQ(GetMenuString(m_menu, 104, text, sizeof(text), MF_BYCOMMAND), 12);
    EXPECT_STREQ(text, "E&xit\tAlt+F4");
    EXPECT_TRUE(CheckMenuRadioItem(m_sub, 201, 202, 201, MF_BYCOMMAND));
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_ID;
    EXPECT_TRUE(GetMenuItemInfo(m_sub, 0, TRUE, &info));
    EXPECT_EQ(info.fState & MFS_CHECKED, MFS_CHECKED);
    EXPECT_EQ(info.fType & MFT_RADIOCHECK, MFT_RADIOCHECK);
    EXPECT_EQ(GetMenuState(m_sub, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    InsertMenu(m_menu, 0, MF_BYPOSITION | MF_STRING, 100, "First");
    EXPECT_EQ(GetMenuItemID(m_menu, 0), 100u);
    ModifyMenu(m_menu, 100, MF_BYCOMMAND | MF_STRING, 110, "Changed");
    EXPECT_EQ(GetMenuItemID(m_menu, 0), 110u);
    // RemoveMenu leaves a submenu alive, DeleteMenu destroys it.
    HMENU kept = CreatePopupMenu();
    AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept");
    EXPECT_TRUE(RemoveMenu(m_menu, 6, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept");
    EXPECT_TRUE(DeleteMenu(m_menu, 6, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(kept));
}

TEST_F(MenuTest, MenuResourcesLoadAndDamagedOnesAreRefused)
{
    // POPUP "File" { MENUITEM "New", 1  MENUITEM SEPARATOR  MENUITEM "Quit", 2 }
    auto text = [](std::vector<BYTE>& out, const char* s) {
        for (; *s; ++s) {
            out.push_back(BYTE(*s));
            out.push_back(0);
        }
        out.push_back(0);
        out.push_back(0);
    };
    auto word = [](std::vector<BYTE>& out, WORD w) {
        out.push_back(BYTE(w));
        out.push_back(BYTE(w >> 8));
    };
    std::vector<BYTE> bytes;
    word(bytes, 0);
    word(bytes, 0);
    word(bytes, MF_POPUP | MF_END);
    text(bytes, "File");
    word(bytes, 0);
    word(bytes, 1);
    text(bytes, "New");
    word(bytes, 0);
    word(bytes, 0);
    text(bytes, "");
    word(bytes, MF_END | MF_GRAYED);
    word(bytes, 2);
    text(bytes, "Quit");
    HMENU loaded = LoadMenuFromBytes(bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    HMENU file = GetSubMenu(loaded, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    DestroyMenu(loaded);
    for (size_t cut : {size_t(0), size_t(3), size_t(10), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(LoadMenuFromBytes(bytes.data(), cut), nullptr);
    }
}

TEST_F(MenuTest, ChosenByMouseReturnsTheCommand)
{
    m_script.steps = {
        [](HWND menu) { POINT pt = ItemPoint(menu, 4, 1); InputMouseMove(pt.x, pt.y); },
        [](HWND) { InputMouseButton(VK_LBUTTON, TRUE); InputMouseButton(VK_LBUTTON, FALSE); },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 50, 50, 0, m_owner, nullptr), 104);
    EXPECT_EQ(m_script.heard, (std::vector<std::string>{"enter", "init 0", "select 104", "select none", "uninit", "exit"}));
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
    m_script = COwnerScript{};
    m_script.steps = {
        [](HWND menu) { POINT pt = ItemPoint(menu, 0); InputMouseMove(pt.x, pt.y); },
        [](HWND) { InputMouseButton(VK_LBUTTON, TRUE); InputMouseButton(VK_LBUTTON, FALSE); },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, 0, 50, 50, 0, m_owner, nullptr), TRUE);
    PumpReady();
    EXPECT_EQ(m_script.heard.back(), "command 101");
    // A grayed item cannot be chosen; a press outside dismisses the menu.
    m_script = COwnerScript{};
    m_script.steps = {
        [](HWND menu) { POINT pt = ItemPoint(menu, 1); InputMouseMove(pt.x, pt.y); },
        [](HWND) { InputMouseButton(VK_LBUTTON, TRUE); InputMouseButton(VK_LBUTTON, FALSE); },
        [](HWND) { InputMouseMove(390, 390); },
        [](HWND) { InputMouseButton(VK_LBUTTON, TRUE); },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 50, 50, 0, m_owner, nullptr), 0);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(FindWindow("#32768", nullptr), nullptr);
}

TEST_F(MenuTest, KeyboardWalksIntoACascadingSubmenu)
{
    m_script.steps = {
        [](HWND) { Key(VK_DOWN); },   // Open
        [](HWND) { Key(VK_DOWN); },   // Grayed (it can be highlighted)
        [](HWND) { Key(VK_DOWN); },   // More: the separator is skipped
        [](HWND) { Key(VK_RIGHT); },  // opens the submenu at its first item
        [](HWND) { Key(VK_DOWN); },
        [](HWND) { Key(VK_RETURN); },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 50, 50, 0, m_owner, nullptr), 202);
    EXPECT_EQ(m_script.heard, (std::vector<std::string>{"enter", "init 0", "select 101", "select 102", "select 3",
                                                        "init 3", "select 201", "select 202", "select none", "uninit",
                                                        "uninit", "exit"}));
    // Escape closes the submenu first, then the menu; a mnemonic chooses.
    m_script = COwnerScript{};
    m_script.steps = {
        [](HWND) { InputText("m"); },
        [](HWND) { Key(VK_ESCAPE); },
        [](HWND) { InputText("x"); },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN, 300, 50, 0, m_owner, nullptr),
              104);
    m_script = COwnerScript{};
    m_script.steps = {[](HWND) { Key(VK_ESCAPE); }};
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 50, 50, 0, m_owner, nullptr), 0);
}

// A character no item's mnemonic claims is the owner's to place, with TPM_NONOTIFY too: each
// answer is carried out (choose, select, close, ignore); a mnemonic an item has is not asked about.
TEST_F(MenuTest, CharactersWithoutAMnemonicAreAskedOfTheOwner)
{
    const struct {
        const char* typed;
        LRESULT answer;
        UINT result;
        const char* heard;
    } cases[] = {
        {"q", MAKELRESULT(4, MNC_EXECUTE), 104, "menuchar q"},
        {"q", MAKELRESULT(1, MNC_EXECUTE), 0, "menuchar q"},  // grayed: chosen by nobody, the menu stays
        {"q", MAKELRESULT(0, MNC_CLOSE), 0, "menuchar q"},
        {"q", MAKELRESULT(0, MNC_IGNORE), 0, "menuchar q"},
        {"q", MAKELRESULT(9, MNC_EXECUTE), 0, "menuchar q"},  // no such item
        {"o", MAKELRESULT(4, MNC_EXECUTE), 101, nullptr},     // the item's own mnemonic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
        m_script = COwnerScript{};
        m_script.menuChar = c.answer;
        const std::string typed = c.typed;
        m_script.steps = {[typed](HWND) { InputText(typed.c_str()); }};
        EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, m_owner, nullptr), int(c.result));
        const bool asked = std::find(m_script.heard.begin(), m_script.heard.end(), "menuchar q") != m_script.heard.end();
        EXPECT_EQ(asked, c.heard != nullptr);
        // Closed by the answer or the choice at once, or else by the script running out.
        EXPECT_EQ(m_script.next, 1u);
    }
    // MNC_SELECT makes the item the selected one: Enter then chooses it; on a popup MNC_EXECUTE
    // opens it on its first item.
    m_script = COwnerScript{};
    m_script.menuChar = MAKELRESULT(4, MNC_SELECT);
    m_script.steps = {[](HWND) { InputText("q"); }, [](HWND) { Key(VK_RETURN); }};
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, m_owner, nullptr), 104);
    m_script = COwnerScript{};
    m_script.menuChar = MAKELRESULT(3, MNC_EXECUTE);
    m_script.steps = {[](HWND) { InputText("q"); }, [](HWND) { Key(VK_RETURN); }};
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, m_owner, nullptr), 201);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 301, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(77)));
    AppendMenu(menu, MF_OWNERDRAW, 302, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(78)));
    m_script.steps = {
        [](HWND menu) {
            RECT r;
            GetWindowRect(menu, &r);
            EXPECT_EQ(r.bottom - r.top, 2 * 30 + 6);  // the measured heights and the frame
            POINT pt{r.left + 10, r.top + 3 + 30 + 15};
            InputMouseMove(pt.x, pt.y);
        },
        [](HWND) { InputMouseButton(VK_LBUTTON, TRUE); InputMouseButton(VK_LBUTTON, FALSE); },
    };
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 20, 20, 0, m_owner, nullptr), 302);
    std::vector<std::string> expected = {"measure 301 data 77", "measure 302 data 78", "draw 301 type 1",
                                         "draw 302 type 1"};
    ASSERT_GE(m_script.heard.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(m_script.heard.begin(), m_script.heard.begin() + 4), expected);
    EXPECT_NE(std::find(m_script.heard.begin(), m_script.heard.end(), "draw 302 type 1 selected"),
              m_script.heard.end());
    DestroyMenu(menu);
}

TEST_F(MenuTest, ItemRectanglesAreKnownOnlyWhileTheMenuIsShown)
{
    RECT r{1, 2, 3, 4};
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_menu, 0, &r));  // not shown
    struct CSeen {
        BOOL ok = FALSE;
        RECT rect{};
    };
    std::vector<CSeen> seen;
    auto look = [&seen](HWND wnd, HMENU menu, UINT item) {
        CSeen s;
        s.ok = GetMenuItemRect(wnd, menu, item, &s.rect);
        seen.push_back(s);
    };
    RECT window{};
    HMENU sub = m_sub;
    m_script.steps = {
        [&](HWND menu) {
            GetWindowRect(menu, &window);
            look(nullptr, m_menu, 0);
            look(menu, m_menu, 2);     // the separator
            look(m_owner, m_menu, 4);  // below the separator
            look(nullptr, m_menu, 5);  // past the items
            look(nullptr, sub, 0);     // the submenu is not open yet
            POINT pt = ItemPoint(menu, 3, 1);
            InputMouseMove(pt.x, pt.y);
        },
        [&](HWND) {
            look(nullptr, sub, 1);
            EndMenu();
        },
    };
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 50, 50, 0, m_owner, nullptr), 0);
    ASSERT_EQ(seen.size(), 6u);
    // Items sit inside the 3-pixel frame, 20 pixels high each, a separator 8.
    struct CWant {
        BOOL ok;
        LONG top;
        LONG bottom;
    };
    const CWant want[] = {{TRUE, 53, 73}, {TRUE, 93, 101}, {TRUE, 121, 141}, {FALSE, 0, 0}, {FALSE, 0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].ok, want[i].ok);
        if (!want[i].ok)
            continue;
        EXPECT_EQ(seen[i].rect.left, window.left + 3);
        EXPECT_EQ(seen[i].rect.right, window.right - 3);
        EXPECT_EQ(seen[i].rect.top, want[i].top);
        EXPECT_EQ(seen[i].rect.bottom, want[i].bottom);
    }
    // The open submenu's second item, right of its parent item.
    EXPECT_TRUE(seen[5].ok);
    EXPECT_GT(seen[5].rect.left, window.right - 6);
    EXPECT_EQ(seen[5].rect.bottom - seen[5].rect.top, 20);
    // Once the menu is gone, nothing is known again; a null rectangle is refused.
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_menu, 0, &r));
    EXPECT_EQ(r.left, 1);
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_menu, 0, nullptr));
}

TEST_F(MenuTest, TheSystemMenuIsTheWindowsOwnCopyAndAltSpaceChoosesFromIt)
{
    HMENU system = GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(m_owner, FALSE), system) << "one copy per window";
    const UINT standard[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(system), int(std::size(standard)));
    for (int i = 0; i < int(std::size(standard)); ++i)
        EXPECT_EQ(GetMenuItemID(system, i), standard[i]) << i;
    EXPECT_NE(GetMenuState(system, 5, MF_BYPOSITION) & MF_SEPARATOR, 0u);

    // What the window adds is offered; Alt+Space (the system character of a space) opens it at
    // the window and the choice arrives as a system command.
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, 16, "&About");
    m_script.steps = {[](HWND) { InputText("a"); }};
    SendMessage(m_owner, WM_SYSCHAR, ' ', 0);
    EXPECT_EQ(m_script.heard.back(), "syscommand 16");
    m_script = COwnerScript{};
    m_script.steps = {[](HWND) { Key(VK_ESCAPE); }};
    SendMessage(m_owner, WM_SYSCHAR, ' ', 0);
    EXPECT_EQ(std::count_if(m_script.heard.begin(), m_script.heard.end(),
                            [](const std::string& h) { return h.rfind("syscommand", 0) == 0; }),
              0)
        << "a dismissed menu sends nothing";

    // Reverting drops the copy; the next request makes the standard one again; the window's end
    // takes its copy with it.
    EXPECT_EQ(GetSystemMenu(m_owner, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    HMENU fresh = GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetMenuItemCount(fresh), int(std::size(standard)));
    DestroyWindow(m_owner);
    EXPECT_FALSE(IsMenu(fresh));
    EXPECT_EQ(GetSystemMenu(m_owner, FALSE), nullptr) << "no window, no menu";
    m_owner = nullptr;
}
