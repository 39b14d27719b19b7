/*
 * Drives tab and up-down controls with window messages and simulated mouse and key input, then
 * checks the state they report and what their parent is told. The fixture's parent window hands
 * its messages to a listener that logs them as short strings and answers from two veto flags, and
 * tests compare that log with an exact list. The log and flags are globals, so they are reset
 * before each test. Clicks and keys are followed by PumpReady before a result is read.
 */
#include "tests/host/user/UserTest.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/commctrl.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draw requests are logged too, as "draw:type:item:selected:data". Entries stand in order of
// arrival and whole lists are compared, so an extra or missing message fails a test.
std::vector<std::string> g_notes;  // tab codes and "delta:pos:delta", "scroll:request:pos"
// Sent back as the answer to TCN_SELCHANGING; true keeps the old selection and no TCN_SELCHANGE
// follows.
bool g_vetoSelChanging = false;
// Sent back as the answer to UDN_DELTAPOS; true keeps the up-down at its old position.
bool g_vetoDelta = false;

// Returns true for a message it has dealt with, false for the rest. Any WM_NOTIFY counts as dealt
// with: codes it does not know are answered 0 and left out of the log.
bool Listen(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // ODS_SELECTED is 1, so the masked state prints as plain 0 or 1 whatever other state bits
        // are set.
        g_notes.push_back("draw:" + std::to_string(item->CtlType) + ":" + std::to_string(item->itemID) + ":" +
                          std::to_string(item->itemState & ODS_SELECTED) + ":" + std::to_string(item->itemData));
        *result = TRUE;
        return true;
    }
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        // The position travels in the high 16 bits; the cast to SHORT keeps its sign.
        g_notes.push_back("scroll:" + std::to_string(LOWORD(wParam)) + ":" + std::to_string(SHORT(HIWORD(wParam))));
        return true;
    }
    if (message != WM_NOTIFY)
        return false;
    // Notification structures begin with an NMHDR, so the code can be read first and lParam taken
    // as the larger NMUPDOWN only once the code calls for it.
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    *result = 0;
    if (nm->code == TCN_SELCHANGING) {
        g_notes.push_back("selchanging");
        *result = g_vetoSelChanging;
    } else if (nm->code == TCN_SELCHANGE) {
        g_notes.push_back("selchange");
    } else if (nm->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(lParam);
        // iPos is the position before the step and iDelta the proposed step, since the control
        // asks before it moves.
        g_notes.push_back("delta:" + std::to_string(ud->iPos) + ":" + std::to_string(ud->iDelta));
        *result = g_vetoDelta;
    }
    return true;
}

// Looks through the direct children only and returns the first whose class name matches exactly,
// case included, or null. Tests use it to see whether a tab control currently has an up-down.
HWND FindChild(HWND parent, const char* className)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(child, name, int(sizeof(name)));
        if (std::strcmp(name, className) == 0)
            return child;
    }
    return nullptr;
}

class CommonControlTest : public UserTest {
protected:
    void SetUp() override
    {
        g_notes.clear();
        g_vetoSelChanging = g_vetoDelta = false;
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 300);
        // Attached after the parent is created, so the messages of its creation do not reach
        // Listen.
        m_log.m_handler = Listen;
    }
    HWND Child(const char* cls, DWORD style, int x, int y, int cx, int cy, const char* text = "")
    {
        // For a child window the menu argument carries the control id. All children share 9, which
        // works because Listen goes by message and code, not by id.
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_parent,
                              reinterpret_cast<HMENU>(UINT_PTR(9)), nullptr, nullptr);
    }
    // Appends a tab whose lParam is the length of its text, so "South" carries 5 and later checks
    // can tell which item they got.
    void AddTab(HWND tab, const std::string& text)
    {
        // pszText is a pointer to non-const characters, so the text is passed as a writable copy
        // that lives until SendMessage returns.
        std::string copy = text;
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = copy.data();
        item.lParam = LPARAM(text.size());
        int count = int(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ(SendMessage(tab, TCM_INSERTITEMA, count, reinterpret_cast<LPARAM>(&item)), count);
    }
    // Takes client coordinates and moves the mouse in screen coordinates. Press and release are
    // pumped separately, so the control has handled the press before the release is sent.
    void Click(HWND hwnd, int x, int y)
    {
        POINT pt{x, y};
        ClientToScreen(hwnd, &pt);
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpReady();
    }
    // The rectangle is in the tab control's client coordinates and is also given for a tab
    // scrolled out to the left.
    RECT TabRect(HWND tab, int index)
    {
        RECT r{};
        EXPECT_TRUE(SendMessage(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    HWND m_parent = nullptr;
};

} // namespace

TEST_F(CommonControlTest, TabClickSelectsUnlessSelChangingRefuses)
{
    HWND tab = Child(WC_TABCONTROLA, 0, 10, 10, 300, 200);
    for (const char* name : {"East", "South", "West"})
        AddTab(tab, name);
    // Inserting tabs selects none of them.
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), -1);
    RECT second = TabRect(tab, 1);
    Click(tab, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"selchanging", "selchange"}));

    g_notes.clear();
    g_vetoSelChanging = true;
    RECT third = TabRect(tab, 2);
    Click(tab, third.left + 3, third.top + 3);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"selchanging"}));

    // The program's own selection is silent; out-of-range indexes are refused.
    g_notes.clear();
    // TCM_SETCURSEL returns the previous selection, here 1, and leaves tab 0 selected. Index 3 is
    // one past the last of the three tabs.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 3, 0), -1);
    EXPECT_TRUE(g_notes.empty());
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    EXPECT_FALSE(SendMessage(tab, TCM_GETITEMA, 5, reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(SendMessage(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    // Tab 1 is "South", so AddTab stored 5.
    EXPECT_EQ(item.lParam, 5);
    TCHITTESTINFO hit{{second.left + 2, second.top + 2}, 0};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // Inside the 300 by 200 control but below the row of tabs.
    hit.pt = POINT{150, 150};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(CommonControlTest, AdjustRectRoundTrips)
{
    HWND tab = Child(WC_TABCONTROLA, 0, 0, 0, 300, 200);
    AddTab(tab, "One");
    RECT r{0, 0, 300, 200};
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    // Written with - 1 so that a display area starting exactly at the tab's bottom edge passes.
    EXPECT_GT(r.top, TabRect(tab, 0).bottom - 1);
    EXPECT_GT(r.left, 0);
    // TRUE goes from display area back to window rectangle. The same RECT is fed back, so it must
    // come out exactly as it started.
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
}

TEST_F(CommonControlTest, UpDownChildExistsExactlyWhileTabsOverflow)
{
    HWND tab = Child(WC_TABCONTROLA, 0, 0, 0, 200, 100);
    SendMessage(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 20));
    AddTab(tab, "A");
    AddTab(tab, "B");
    AddTab(tab, "C");  // 2 + 180 fits in 200
    EXPECT_EQ(FindChild(tab, UPDOWN_CLASSA), nullptr);
    // Four tabs need 2 + 240 = 242 of the 200 available.
    AddTab(tab, "D");
    HWND scroller = FindChild(tab, UPDOWN_CLASSA);
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(TabRect(tab, 0).left, 2);

    // Scrolling by the up-down moves the row by one tab.
    RECT own;
    GetClientRect(scroller, &own);
    // Two pixels inside the right edge hits the arrow that moves the row forward.
    Click(scroller, own.right - 2, own.bottom / 2);
    EXPECT_EQ(TabRect(tab, 1).left, 2);
    // Tab 1 now starts at 2, so tab 0 must end by there, out of view.
    EXPECT_LT(TabRect(tab, 0).right, 3);

    // Widening until everything fits removes it and shows the row from the start.
    SetWindowPos(tab, nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
    PumpReady();
    EXPECT_EQ(FindChild(tab, UPDOWN_CLASSA), nullptr);
    EXPECT_EQ(TabRect(tab, 0).left, 2);
    SetWindowPos(tab, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER);
    // The same 242 no longer fit in 150. Nothing is pumped here: the up-down must exist by the
    // time SetWindowPos returns.
    EXPECT_NE(FindChild(tab, UPDOWN_CLASSA), nullptr);
    SendMessage(tab, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(FindChild(tab, UPDOWN_CLASSA), nullptr);
}

// A tab chosen by the arrow keys in an overflowing row is scrolled into view, left of the up-down,
// going right and going back left; the up-down follows the row.
TEST_F(CommonControlTest, ATabChosenByTheKeysScrollsIntoView)
{
    HWND tab = Child(WC_TABCONTROLA, 0, 0, 0, 200, 100);
    SendMessage(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 20));
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        AddTab(tab, name);
    HWND scroller = FindChild(tab, UPDOWN_CLASSA);
    ASSERT_NE(scroller, nullptr);
    RECT own;
    GetWindowRect(scroller, &own);
    // A null source window means screen coordinates, and the RECT is converted as two points.
    // own.left then is the limit, in the tab's coordinates, that a visible tab may not pass.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&own), 2);
    SendMessage(tab, TCM_SETCURSEL, 0, 0);
    // Keys go to the window with the focus.
    SetFocus(tab);
    // Tabs of 60 from x 2, the up-down from 168: two tabs show. From each tab to the next and back
    // the chosen one shows whole and the first shown follows.
    const struct {
        UINT key;
        // first is the tab expected at x 2. With tab 0 first, tab 2 would span 122 to 182 and pass
        // 168, so choosing it makes tab 1 first. Going back from 5 to 4 scrolls nothing, as tab 4
        // already stands at 2.
        int selected, first;
    } steps[] = {{VK_RIGHT, 1, 0}, {VK_RIGHT, 2, 1}, {VK_RIGHT, 3, 2}, {VK_RIGHT, 4, 3}, {VK_RIGHT, 5, 4},
                 {VK_LEFT, 4, 4},  {VK_LEFT, 3, 3},  {VK_LEFT, 2, 2},  {VK_LEFT, 1, 1},  {VK_LEFT, 0, 0}};
    for (const auto& step : steps) {
        InputKey(step.key, TRUE);
        InputKey(step.key, FALSE);
        PumpReady();
        // Each step starts from the selection the last one left, so a wrong one ends the test.
        ASSERT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), step.selected);
        const RECT r = TabRect(tab, step.selected);
        EXPECT_GE(r.left, 2) << step.selected;
        EXPECT_LE(r.right, own.left) << step.selected;
        EXPECT_EQ(TabRect(tab, step.first).left, 2) << step.selected;
        // The up-down's position is the index of the first tab shown.
        EXPECT_EQ(SendMessage(scroller, UDM_GETPOS32, 0, 0), step.first) << step.selected;
    }
}

// The tabs' rectangles after each kind of change equal those of a control made afresh with the
// same tabs and settings, so nothing measured before a change is used after it.
TEST_F(CommonControlTest, TabRectsFollowEveryChangeOfTheirTabs)
{
    // The expected contents of the control under test. Each step must change the control and this
    // record alike, since the fresh control is built from the record.
    struct Settings {
        std::vector<std::string> texts;
        int padding = 6;
        bool bigFont = false;
    };
    HFONT big = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    auto insert = [](HWND tab, int at, const std::string& text) {
        std::string copy = text;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = copy.data();
        SendMessage(tab, TCM_INSERTITEMA, at, reinterpret_cast<LPARAM>(&item));
    };
    // The control under test at the top, the fresh ones for comparing below it.
    auto make = [&](const Settings& s, int y) {
        // Font and padding are set before any tab is inserted, so the fresh control never has to
        // measure its tabs anew.
        HWND tab = Child(WC_TABCONTROLA, 0, 0, y, 390, 60);
        if (s.bigFont)
            SendMessage(tab, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
        SendMessage(tab, TCM_SETPADDING, 0, MAKELPARAM(s.padding, 3));
        for (size_t i = 0; i < s.texts.size(); ++i)
            insert(tab, int(i), s.texts[i]);
        return tab;
    };
    Settings now{{"east", "south", "west"}};
    HWND tab = make(now, 0);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other and their indexes depend on the order. After the append the
    // row is north, east, centre tab, south, west, x; deleting index 1 removes east, which makes x
    // index 4 for the last step.
    const Step steps[] = {
        {"insert first", [&] { insert(tab, 0, "north"); now.texts.insert(now.texts.begin(), "north"); }},
        {"insert in the middle", [&] {
             insert(tab, 2, "centre tab");
             now.texts.insert(now.texts.begin() + 2, "centre tab");
         }},
        {"append", [&] { insert(tab, 5, "x"); now.texts.push_back("x"); }},
        {"delete in the middle", [&] {
             SendMessage(tab, TCM_DELETEITEM, 1, 0);
             now.texts.erase(now.texts.begin() + 1);
         }},
        {"longer text", [&] {
             char text[] = "a much longer caption";
             TCITEMA item{};
             item.mask = TCIF_TEXT;
             item.pszText = text;
             SendMessage(tab, TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
             now.texts[0] = text;
         }},
        {"padding", [&] { SendMessage(tab, TCM_SETPADDING, 0, MAKELPARAM(11, 3)); now.padding = 11; }},
        {"font", [&] { SendMessage(tab, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE); now.bigFont = true; }},
        {"delete the last", [&] { SendMessage(tab, TCM_DELETEITEM, 4, 0); now.texts.pop_back(); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Tab rectangles are relative to each control's own client area, so the different y does
        // not affect the comparison.
        HWND fresh = make(now, 150);
        const int count = int(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
        ASSERT_EQ(count, int(now.texts.size())) << step.name;
        for (int i = 0; i < count; ++i) {
            const RECT got = TabRect(tab, i), want = TabRect(fresh, i);
            EXPECT_TRUE(EqualRect(&got, &want)) << step.name << ", tab " << i << ": " << got.left << ".." << got.right
                                                << " against " << want.left << ".." << want.right;
        }
        DestroyWindow(fresh);
    }
    // Overflowing and scrolled by the up-down, the row starts at the second tab in both.
    HWND fresh = make(now, 150);
    for (HWND t : {tab, fresh}) {
        // Four tabs are left after the steps, so index 4 appends. Sixty wide letters cannot fit in
        // 390 pixels, which forces the up-down to appear.
        insert(t, 4, std::string(60, 'w'));
        HWND scroller = FindChild(t, UPDOWN_CLASSA);
        ASSERT_NE(scroller, nullptr);
        RECT own;
        GetClientRect(scroller, &own);
        Click(scroller, own.right - 2, own.bottom / 2);
        EXPECT_EQ(TabRect(t, 1).left, 2);
    }
    for (int i = 0; i < 5; ++i) {
        const RECT got = TabRect(tab, i), want = TabRect(fresh, i);
        EXPECT_TRUE(EqualRect(&got, &want)) << "scrolled, tab " << i;
    }
    DeleteObject(big);
}

TEST_F(CommonControlTest, UpDownRangeWrapAndBuddyText)
{
    HWND edit = Child("Edit", 0, 10, 10, 80, 20);
    HWND spin = Child(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_WRAP, 0, 0, 16, 20);
    EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // upper 0, lower 100
    // UDM_SETBUDDY returns the previous buddy, and there was none.
    EXPECT_EQ(SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), edit);
    // The 32-bit message takes the lower limit first, then the upper. The range holds four
    // positions, so two clicks up from 1000 reach the wrap.
    SendMessage(spin, UDM_SETRANGE32, 998, 1001);
    int lo = 0;
    int hi = 0;
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 998);
    EXPECT_EQ(hi, 1001);
    SendMessage(spin, UDM_SETPOS32, 0, 1000);
    char text[32] = {};
    GetWindowText(edit, text, 32);
    // UDS_SETBUDDYINT writes the position into the buddy, with a thousands separator because
    // UDS_NOTHOUSANDS is not set.
    EXPECT_STREQ(text, "1,000");

    RECT r;
    GetClientRect(spin, &r);
    Click(spin, r.right / 2, 2);  // up: 1001
    Click(spin, r.right / 2, 2);  // past the top: wraps to 998
    GetWindowText(edit, text, 32);
    EXPECT_STREQ(text, "998");
    // A click gives three entries: the question with the old position, SB_THUMBPOSITION (4) with
    // the new one, and SB_ENDSCROLL (8). On the wrap the delta is still 1, not the -3 actually
    // moved.
    std::vector<std::string> expected{"delta:1000:1", "scroll:4:1001", "scroll:8:1001",
                                      "delta:1001:1", "scroll:4:998",  "scroll:8:998"};
    EXPECT_EQ(g_notes, expected);

    // A refused change leaves the position; the buddy's own text is read back.
    g_vetoDelta = true;
    // The lower half steps down, which from 998 would wrap to 1001 if it were not refused.
    Click(spin, r.right / 2, r.bottom - 2);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 998);
    SetWindowText(edit, "999");
    // The low word is the position, read from the edit's text; a nonzero high word reports an
    // error, as for "abc" below.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), MAKELONG(999, 0));
    SetWindowText(edit, "abc");
    EXPECT_NE(HIWORD(DWORD(SendMessage(spin, UDM_GETPOS, 0, 0))), 0);
}

TEST_F(CommonControlTest, UpDownClampsWithoutWrapAndRepeatsOnTheClock)
{
    // Created before the button goes down, so the repeat delay is counted on this clock.
    CManualClock clock(1000);
    HWND spin = Child(UPDOWN_CLASSA, 0, 0, 0, 16, 40);
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(5, 0));  // upper 5, lower 0
    SendMessage(spin, UDM_SETPOS, 0, 3);
    POINT pt{8, 2};
    ClientToScreen(spin, &pt);
    InputMouseMove(pt.x, pt.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    // The press itself makes the first step, from 3 to 4, with no release needed.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 4);
    // The first repeat comes after 500 ms: nothing at 499, a step at one more.
    clock.Advance(499);
    PumpReady();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 4);
    clock.Advance(1);
    PumpReady();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 5);
    clock.Advance(100);
    PumpReady();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 5);  // held at the top without UDS_WRAP
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    // UDM_SETPOS returns the previous position, 5; the 50 asked for is held to the upper limit,
    // also 5.
    EXPECT_EQ(SendMessage(spin, UDM_SETPOS, 0, 50), 5);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 5);
}

TEST_F(CommonControlTest, OwnerDrawnTabsAreDrawnByTheParentSelectedLast)
{
    HWND tab = Child(WC_TABCONTROLA, TCS_OWNERDRAWFIXED, 0, 0, 300, 100);
    AddTab(tab, "One");
    AddTab(tab, "Three");
    SendMessage(tab, TCM_SETCURSEL, 0, 0);
    // Drops anything logged during setup, so only the repaint below is compared.
    g_notes.clear();
    InvalidateRect(tab, nullptr, TRUE);
    // Paints at once, without the message pump.
    UpdateWindow(tab);
    // 101 is ODT_TAB. Tab 1, not selected, comes first with data 5 for "Three"; the selected tab 0
    // follows with 3 for "One".
    EXPECT_EQ(g_notes, (std::vector<std::string>{"draw:101:1:0:5", "draw:101:0:1:3"}));
}
