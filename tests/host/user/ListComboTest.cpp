/*
 * Exercises the list box and combo box controls through the messages a program sends them and
 * through simulated mouse and keyboard input. The fixture makes a parent window whose handler,
 * Listen, turns the notifications and owner-draw requests it gets into short strings in the shared
 * log g_heard. A test makes controls under that parent, drives them, then compares return values,
 * geometry and the log. The log keeps growing within a test, so a test clears it just before the
 * step whose notifications it wants to see alone. Expected positions rest on the test font's
 * 16-pixel rows or on the heights Listen answers.
 */
#include "tests/host/user/UserTest.h"

#include "host/gdi/text.h"
#include "host/user/input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_heard;
// Base height Listen gives for an owner-drawn item; SetUp puts it back to 20 for each test.
UINT g_measureHeight = 20;

// Returning true means *result holds the answer; returning false leaves *result untouched.
bool Listen(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_COMMAND:
        // The low word is the control's id and the high word the notification code, so "4:1" is
        // code 1 from control 4.
        g_heard.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return false;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The cast to int makes the id of a combo box's field read as -1 instead of a huge
        // unsigned number.
        g_heard.push_back("measure " + std::to_string(mi->CtlType) + " " + std::to_string(int(mi->itemID)) + " " +
                          std::to_string(mi->itemData));
        // The item with data 2 is 10 pixels taller than the others (30 against 20), so a control
        // that ignored the separate heights would put the items after it in the wrong place.
        mi->itemHeight = g_measureHeight + (mi->itemData == 2 ? 10 : 0);
        *result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_heard.push_back("draw " + std::to_string(di->CtlType) + " " + std::to_string(int(di->itemID)) + " " +
                          std::to_string(di->rcItem.top) + "-" + std::to_string(di->rcItem.bottom));
        *result = TRUE;
        return true;
    }
    case WM_DELETEITEM:
        g_heard.push_back("delete " + std::to_string(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData));
        *result = TRUE;
        return true;
    // Orders items by their data and is not logged. Comparing instead of subtracting keeps the
    // sign right, since the data is unsigned.
    case WM_COMPAREITEM: {
        auto* ci = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        *result = ci->itemData1 < ci->itemData2 ? -1 : (ci->itemData1 > ci->itemData2 ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

std::vector<std::string> Only(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& entry : g_heard) {
        // Matches at position 0 alone. It is a plain text prefix, so "8:1" also picks up "8:10".
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    }
    return out;
}

class ListComboTest : public UserTest {
protected:
    void SetUp() override
    {
        // Switched on before any window is made, because controls take their row heights from the
        // font.
        GdiUseTestFont(TRUE);
        g_heard.clear();
        g_measureHeight = 20;
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 400);
        // Set after Create, so messages sent while the parent is being made do not reach Listen.
        m_log.m_handler = Listen;
    }
    void TearDown() override
    {
        UserTest::TearDown();
        GdiUseTestFont(FALSE);
    }
    // For a child window the menu argument carries the control id, the same id that later starts
    // its log entries. Tests with several boxes pass different x values so that the boxes do not
    // overlap and clicks reach the intended one.
    HWND Make(const char* cls, DWORD style, int id, int cx = 150, int cy = 160, int x = 10)
    {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, 10, cx, cy, m_parent,
                              reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    }
    // Takes client coordinates of hwnd and converts them, since the input functions work on the
    // screen. The modifier is pressed before the mouse moves and released after the last button
    // up, so it covers the whole click; 0 means none.
    void Click(HWND hwnd, int x, int y, WPARAM modifier = 0, bool twice = false)
    {
        POINT pt{x, y};
        ClientToScreen(hwnd, &pt);
        if (modifier)
            InputKey(UINT(modifier), TRUE);
        InputMouseMove(pt.x, pt.y);
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            InputMouseButton(VK_LBUTTON, TRUE);
            InputMouseButton(VK_LBUTTON, FALSE);
        }
        if (modifier)
            InputKey(UINT(modifier), FALSE);
        PumpReady();
    }
    static void Add(HWND list, std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }

    HWND m_parent = nullptr;
};

} // namespace

// Each case must answer LB_ERR: an index at or past the end, a message meant for the other
// selection kind, a height of 300, or a search without a match. With two items, 2 is already past
// the end for reading, while inserting fails from 3 on because 2 would append.
TEST_F(ListComboTest, ListBoxRefusesBadIndexes)
{
    HWND single = Make("ListBox", LBS_NOTIFY, 1);
    HWND multi = Make("ListBox", LBS_MULTIPLESEL, 2);
    Add(single, {"a", "b"});
    char buffer[16];
    struct CCase {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const CCase cases[] = {
        {single, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)}, {single, LB_GETTEXTLEN, WPARAM(-1), 0},
        {single, LB_DELETESTRING, 5, 0},  {single, LB_GETITEMDATA, 9, 0},       {single, LB_SETITEMDATA, 9, 1},
        {single, LB_INSERTSTRING, 3, reinterpret_cast<LPARAM>("x")}, {single, LB_SETSEL, TRUE, 0},
        {single, LB_GETSELCOUNT, 0, 0},   {multi, LB_SETCURSEL, 0, 0},          {single, LB_SETITEMHEIGHT, 0, 300},
        {single, LB_SETCURSEL, 7, 0},     {single, LB_GETSEL, 2, 0},            {single, LB_SETTOPINDEX, 4, 0},
        {single, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("zz")},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SendMessage(c.hwnd, c.message, c.wParam, c.lParam), LB_ERR);
    }
    // Still two items: the refused delete and insert changed nothing.
    EXPECT_EQ(SendMessage(single, LB_GETCOUNT, 0, 0), 2);
}

TEST_F(ListComboTest, ListBoxTextsDataAndSorting)
{
    HWND list = Make("ListBox", LBS_SORT | LBS_NOTIFY, 3);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("banana")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cherry")), 2);
    // The order is now Apple, 中文, banana, cherry, which the indexes below rely on.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("中文")), 1);  // no sorting on insert
    char text[16] = {};
    // The length is in bytes without the terminator: two for each of the two characters, where
    // UTF-8 would take three.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "中文");
    // Starting at -1 searches from the first item. The match is by prefix and ignores case, while
    // the exact search below needs the whole string.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("BAN")), 2);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("ban")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("ch")), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    SendMessage(list, LB_SETITEMDATA, 0, 77);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 77);
    // The answer is the number of items left, not an index.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);  // the selection moved up with its item
    // Index -1 clears the selection, and LB_ERR is the normal answer to that, not a failure.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Nothing the program did itself is notified; an item with data is announced as it goes.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"delete 77"}));
}

TEST_F(ListComboTest, ListBoxSelectionByMouseAndKeys)
{
    HWND single = Make("ListBox", LBS_NOTIFY, 4);
    Add(single, {"zero", "one", "two", "three"});
    // Five pixels into the second row, which is index 1.
    Click(single, 5, 16 + 5);
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"4:4", "4:1"}));  // LBN_SETFOCUS, LBN_SELCHANGE
    g_heard.clear();
    // The first press selects row 2; the second finds it already selected and reports just the
    // double click. The focus is there already, so it is not announced again.
    Click(single, 5, 32 + 5, 0, true);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"4:1", "4:2"}));  // LBN_SELCHANGE, LBN_DBLCLK
    g_heard.clear();
    InputKey(VK_DOWN, TRUE);
    PumpReady();
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"4:1"}));

    HWND extended = Make("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL, 5, 100, 160, 170);
    Add(extended, {"a", "b", "c", "d", "e"});
    Click(extended, 5, 5);
    Click(extended, 5, 3 * 16 + 5, VK_SHIFT);
    // The plain click selects 0, the shift click extends that to 0 through 3, and this control
    // click takes 2 out again, leaving 0, 1 and 3.
    Click(extended, 5, 2 * 16 + 5, VK_CONTROL);
    int items[8] = {};
    EXPECT_EQ(SendMessage(extended, LB_GETSELCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(extended, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ(std::vector<int>(items, items + 3), (std::vector<int>{0, 1, 3}));

    HWND multiple = Make("ListBox", LBS_MULTIPLESEL, 6, 100, 160, 280);
    Add(multiple, {"a", "b", "c"});
    Click(multiple, 5, 5);
    Click(multiple, 5, 2 * 16 + 5);
    // Each click toggles its row, so the second click on row 0 deselects it and row 2 stays
    // selected.
    Click(multiple, 5, 5);
    EXPECT_EQ(SendMessage(multiple, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(multiple, LB_GETSEL, 2, 0), 1);
    // Index -1 applies the state to all the items.
    EXPECT_EQ(SendMessage(multiple, LB_SETSEL, TRUE, -1), LB_OKAY);
    EXPECT_EQ(SendMessage(multiple, LB_GETSELCOUNT, 0, 0), 3);
}

TEST_F(ListComboTest, OwnerDrawnListBoxMeasuresDrawsComparesAndDeletes)
{
    HWND list = Make("ListBox", LBS_OWNERDRAWVARIABLE | LBS_SORT, 7);
    // Without LBS_HASSTRINGS the lParam is the item's data itself, not a pointer to text.
    for (ULONG_PTR data : {3, 1, 2})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(data));
    // Type 2 is a list box. The id is the place the item gets on insertion: 3 goes to 0, 1 goes
    // before it to 0, and 2 goes between them to 1.
    EXPECT_EQ(Only("measure"), (std::vector<std::string>{"measure 2 0 3", "measure 2 0 1", "measure 2 1 2"}));
    // Sorted by the owner's comparison: 1, 2, 3.
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 1, 0), 30);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // The items above are 20 and 30 high, so the third starts at 50 and ends at 70.
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom, 70);
    g_heard.clear();
    UpdateWindow(m_parent);
    EXPECT_EQ(Only("draw"), (std::vector<std::string>{"draw 2 0 0-20", "draw 2 1 20-50", "draw 2 2 50-70"}));
    // 55 falls in the third item's 50 to 70; the zero high word says the point is inside the
    // client area.
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 55)), MAKELRESULT(2, 0));
    g_heard.clear();
    SendMessage(list, LB_DELETESTRING, 1, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Index 1 held data 2 and goes first; the reset then announces the remaining items from the
    // top.
    EXPECT_EQ(Only("delete"), (std::vector<std::string>{"delete 2", "delete 1", "delete 3"}));
}

TEST_F(ListComboTest, DropDownListOpensSelectsAndCloses)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP, 8, 150, 120);
    for (const char* text : {"东", "南", "西", "北"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    RECT window;
    GetWindowRect(combo, &window);
    // The height of 120 given at creation does not show in the closed window.
    EXPECT_EQ(window.bottom - window.top, 16 + 6);  // the field's height; the rest is the list's
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    char text[8] = {};
    GetWindowText(combo, text, sizeof(text));
    EXPECT_STREQ(text, "南");
    RECT dropped{};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, window.top);
    // The list shrinks to its four rows plus 2 pixels of border: the window ends at 32, so the
    // dropped rectangle ends at 98.
    EXPECT_EQ(dropped.bottom, window.bottom + 4 * 16 + 2);
    g_heard.clear();
    // Open, then pick the third item in the list below.
    Click(combo, 10, 10);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    POINT item{window.left + 10, window.bottom + 2 * 16 + 8};
    InputMouseMove(item.x, item.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE: the change is told
    // after the list has closed.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"8:3", "8:7", "8:9", "8:8", "8:1"}));
    // Open again and click outside: cancelled, the selection stays.
    g_heard.clear();
    Click(combo, 10, 10);
    // Hovering over the fourth row must not commit it; the click outside has to leave index 2
    // selected.
    InputMouseMove(window.left + 10, window.bottom + 3 * 16 + 8);
    PumpReady();
    Click(m_parent, 390, 390);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, with no CBN_SELCHANGE.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"8:7", "8:10", "8:8"}));
    // Keys change the selection of a closed list.
    g_heard.clear();
    SetFocus(combo);
    InputKey(VK_DOWN, TRUE);
    PumpReady();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Only("8:1"), (std::vector<std::string>{"8:1"}));
}

TEST_F(ListComboTest, ComboBoxHeightsBadIndexesAndTheEditKind)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 9, 150, 120);
    // Asked while the control is being created: type 3 is a combo box, item -1 its field and item
    // 0 the rows of its list.
    EXPECT_EQ(Only("measure"), (std::vector<std::string>{"measure 3 -1 0", "measure 3 0 0"}));
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 20);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, WPARAM(-1), 30), CB_OKAY);
    RECT window;
    GetWindowRect(combo, &window);
    // The field's new 30 pixels plus the 6 of the frame.
    EXPECT_EQ(window.bottom - window.top, 36);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 24), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 24);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 999), CB_ERR);
    // 5 is item data here, as the style has no CBS_HASSTRINGS.
    SendMessage(combo, CB_ADDSTRING, 0, 5);
    g_heard.clear();
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(m_parent);
    // The selected item is drawn in the field, below the 3-pixel top frame and 30 high.
    EXPECT_EQ(Only("draw"), (std::vector<std::string>{"draw 3 0 3-33"}));
    // The list holds one item, so index 4 is past the end for each message.
    for (UINT message : {CB_GETLBTEXTLEN, CB_DELETESTRING, CB_GETITEMDATA, CB_SETCURSEL}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessage(combo, message, 4, 0), CB_ERR);
    }
    HWND edit = Make("ComboBox", CBS_DROPDOWN, 10, 150, 120);
    SendMessage(edit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
    SendMessage(edit, CB_SETCURSEL, 0, 0);
    char text[16] = {};
    GetWindowText(edit, text, sizeof(text));
    EXPECT_STREQ(text, "alpha");
    g_heard.clear();
    SetFocus(edit);
    InputText("x");
    PumpReady();
    // Searched for anywhere in the log, because taking the focus and typing can add other
    // notifications.
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "10:" + std::to_string(CBN_EDITCHANGE)), g_heard.end());
    EXPECT_EQ(SendMessage(edit, CB_LIMITTEXT, 3, 0), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 3, 0), CB_ERR);  // a list without an edit
}

TEST_F(ListComboTest, ListBoxScrollBarFollowsItsItems)
{
    HWND list = Make("ListBox", WS_VSCROLL | LBS_NOTIFY, 11, 100, 50);
    Add(list, {"a"});
    EXPECT_EQ(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL, 0);  // nothing to scroll: no bar
    Add(list, {"b", "c", "d", "e", "f"});
    EXPECT_NE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL, 0);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    // The range counts items from 0, so six items end at 5.
    EXPECT_EQ(si.nMax, 5);
    EXPECT_EQ(si.nPage, 3u);  // 48 pixels inside the border hold three 16-pixel items
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    // The last full page starts at 6 - 3 = 3, so scrolling to the bottom stops there and not at
    // the last item.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
}
