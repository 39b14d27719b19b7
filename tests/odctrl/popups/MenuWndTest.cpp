// The popup-menu window and its rows: the row state table, navigation by real key and mouse
// input, commands reaching the notify window, sub-menus on the manual clock, placement on the
// screen, border animation timers and painting.

#include "odctrl/popups/ODMenuWnd.h"

#include "host/afx/Menu.h"
#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "host/user/shellapi.h"
#include "odctrl/core/ODSkinImage.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/InputWalk.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- Row state table ----

enum Op { CHECK, UNCHECK, ENABLE, DISABLE, HOVER, NORMAL };

// Turns a table entry into the matching call, so that a sequence of calls can be written as data.
// Checked and enabled are flags with setters of their own, while hover and normal set the shown
// state directly.
void Apply(CODMenuItem& item, Op op)
{
    switch (op) {
    case CHECK: item.SetChecked(TRUE); break;
    case UNCHECK: item.SetChecked(FALSE); break;
    case ENABLE: item.SetEnabled(TRUE); break;
    case DISABLE: item.SetEnabled(FALSE); break;
    case HOVER: item.SetState(CODMenuItem::STATE_HOVER); break;
    case NORMAL: item.SetState(CODMenuItem::STATE_NORMAL); break;
    }
}

// The expected numbers are the shown states: 0 normal, 1 checked, 2 hover, 3 disabled.
TEST(MenuItemState, FlagsShowTheStateTheyDescribe)
{
    struct Case {
        std::vector<Op> ops;
        int state;
    };
    // Disabling wins over the other states, and the check flag lives on beneath it: CHECK,
    // DISABLE, ENABLE ends at 1, and a CHECK made while disabled shows once the item is enabled.
    // Hover is not kept that way: HOVER, DISABLE, ENABLE ends at 0, not 2. A hovered item stays at
    // 2 while its check flag changes.
    const Case cases[] = {
        {{}, 0},
        {{CHECK}, 1},
        {{CHECK, UNCHECK}, 0},
        {{UNCHECK}, 0},
        {{DISABLE}, 3},
        {{DISABLE, ENABLE}, 0},
        {{CHECK, DISABLE, ENABLE}, 1},
        {{DISABLE, CHECK}, 3},
        {{DISABLE, CHECK, ENABLE}, 1},
        {{ENABLE}, 0},
        {{HOVER, CHECK}, 2},
        {{HOVER, CHECK, UNCHECK}, 2},
        {{HOVER, ENABLE}, 2},
        {{HOVER, DISABLE}, 3},
        {{HOVER, DISABLE, ENABLE}, 0},
        {{CHECK, HOVER, NORMAL, UNCHECK}, 0},
    };
    // A new item for each case, so no flag carries over from the case before.
    for (size_t n = 0; n < std::size(cases); ++n) {
        CODMenuItem item;
        for (Op op : cases[n].ops)
            Apply(item, op);
        EXPECT_EQ(item.GetState(), cases[n].state) << "case " << n;
    }
}

TEST(MenuItemState, BadIndexesChangeNothing)
{
    CODMenuItem item;
    EXPECT_EQ(item.SetState(5), -1);
    // A refused state returns -1 and leaves the item at 0, which the next line confirms.
    EXPECT_EQ(item.SetState(-1), -1);
    EXPECT_EQ(item.GetState(), 0);
    EXPECT_EQ(item.SetColor(RGB(1, 2, 3), 4, 0), COLORREF(-1));
    EXPECT_EQ(item.SetColor(RGB(1, 2, 3), 0, 5), COLORREF(-1));
    EXPECT_EQ(item.GetColor(-1, 0), COLORREF(-1));
    EXPECT_EQ(item.SetImage(3, nullptr), nullptr);
    EXPECT_EQ(item.SetImageIndex(3, 4), CODMenuItem::NO_INDEX);
    EXPECT_EQ(item.GetImageIndex(0), CODMenuItem::NO_INDEX);
    // The same return value as for the bad slot 3, but with another meaning: here it is the
    // previous index, which was not set yet. Reading the index back as 4 shows that the call was
    // taken.
    EXPECT_EQ(item.SetImageIndex(0, 4), CODMenuItem::NO_INDEX);
    EXPECT_EQ(item.GetImageIndex(0), 4);
}

// An item paints only the layers whose colour is set for its state; a disabled one keeps its
// state's background but takes the disabled text colour.
TEST(MenuItemState, DrawPaintsTheStatesLayers)
{
    CCanvas canvas(120, 24, RGB(10, 20, 30));
    CODMenuItem item;
    // Clears the colour of each layer in each state first, so any background or frame found later
    // comes from a colour this test sets itself.
    for (int row = 0; row < CODMenuItem::ROW_COUNT; ++row)
        for (int s = 0; s < CODMenuItem::STATE_COUNT; ++s)
            item.SetColor(CODMenuItem::NO_COLOR, row, s);
    item.SetText("Copy");
    RECT r{0, 0, 120, 24};
    item.Draw(canvas.Cdc(), &r, 8, 8, 0);
    EXPECT_EQ(canvas.At(2, 2), RGB(10, 20, 30));  // nothing but the text
    item.SetColor(RGB(200, 100, 50), CODMenuItem::ROW_BACK, CODMenuItem::STATE_HOVER);
    item.SetColor(RGB(0, 0, 255), CODMenuItem::ROW_FRAME, CODMenuItem::STATE_HOVER);
    item.SetColor(RGB(255, 255, 0), CODMenuItem::ROW_TEXT, CODMenuItem::STATE_DISABLED);
    item.SetState(CODMenuItem::STATE_HOVER);
    item.Draw(canvas.Cdc(), &r, 8, 8, 0);
    EXPECT_EQ(canvas.At(3, 3), RGB(200, 100, 50));
    EXPECT_EQ(canvas.At(0, 10), RGB(0, 0, 255));
    // The right and bottom edges of a RECT are exclusive, so 119, 23 is the last pixel of the 120
    // by 24 row and belongs to the frame.
    EXPECT_EQ(canvas.At(119, 23), RGB(0, 0, 255));
    // Disabled text in yellow over a hover-state background.
    CCanvas second(120, 24, RGB(10, 20, 30));
    // The order matters: disabling moves the item to the disabled state, so the hover state has to
    // be set again after it to get a disabled item in hover state.
    item.SetEnabled(FALSE);
    item.SetState(CODMenuItem::STATE_HOVER);
    item.Draw(second.Cdc(), &r, 8, 8, 0);
    bool yellow = false;
    for (int x = 16; x < 60; ++x)
        for (int y = 4; y < 20; ++y)
            yellow = yellow || (GetRValue(second.At(x, y)) > 150 && GetBValue(second.At(x, y)) < 100);
    EXPECT_TRUE(yellow);
    item.Draw(nullptr, &r, 8, 8, 0);  // no DC: nothing
}

// The image-frame colour outlines the left image; the image inside stays as it is drawn.
TEST(MenuItemState, TheImageFrameOutlinesTheImage)
{
    CCanvas canvas(120, 24, RGB(10, 20, 30));
    ::SelectObject(canvas.Dc(), ::GetStockObject(WHITE_BRUSH));  // a surface's usual brush
    CODMenuItem item;
    // With all colours cleared, the image frame set below is the one coloured layer of this item.
    for (int row = 0; row < CODMenuItem::ROW_COUNT; ++row)
        for (int s = 0; s < CODMenuItem::STATE_COUNT; ++s)
            item.SetColor(CODMenuItem::NO_COLOR, row, s);
    CODSkinImage image;
    CBitmap green;
    green.Attach(MakeBitmap(12, 12, [](int, int) { return RGB(0, 160, 0); }));
    ASSERT_TRUE(image.LoadBitmap(&green, -1, 1, 1, 1, 0, FALSE));
    item.SetImage(CODMenuItem::SLOT_LEFT, &image);
    item.SetColor(RGB(255, 0, 0), CODMenuItem::ROW_IMAGE_FRAME, CODMenuItem::STATE_NORMAL);
    RECT r{0, 0, 120, 24};
    item.Draw(canvas.Cdc(), &r, 20, 4, 0);
    // Image column 20 wide: the 12-pixel image at x 5..16, y 7..18, its frame one pixel outside.
    EXPECT_EQ(canvas.At(4, 12), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(17, 12), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(10, 6), RGB(255, 0, 0));
    EXPECT_EQ(GetGValue(canvas.At(10, 12)), 162) << "the image, not the brush";
    EXPECT_EQ(GetRValue(canvas.At(10, 12)), 0);
    canvas.Save("odctrl_menu_item_image_frame");
}

// ---- The window ----

class CNotifyWnd : public CWnd {
public:
    // Command ids in the order they arrived.
    std::vector<UINT> ids;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The whole wParam is stored. A menu command has 0 in the high word, so the value equals
        // the id, and any other notice code would show up as a wrong id.
        if (message == WM_COMMAND)
            ids.push_back(UINT(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a visible owner window that records commands, a clock that moves just when told
// to, and helpers that send input and then empty the message queue, so a check after a helper sees
// the finished result.
class MenuWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skin settings belong to the class and would carry over from an earlier test, so they are
        // put back before a menu is made.
        CODMenuWnd::ResetClassSkin();
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                     nullptr));
        InputAppActive(TRUE);
    }
    void TearDown() override
    {
        // Done here as well as in the placement test, because a failed ASSERT there leaves the
        // loop before its own call, while TearDown still runs.
        HostClearTaskbar();
        m_owner.DestroyWindow();
        Pump();
    }
    static void Pump()
    {
        MSG msg;
        // The limit of 1000 messages keeps a window that goes on posting to itself from hanging
        // the test.
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Moves the clock in steps of 50 ms and pumps after each, so timers fire in between and a
    // timer started by one of them can still fall due in the same wait. A time that is not a
    // multiple of 50 is rounded up: 120 would advance 150.
    void Wait(DWORD ms)
    {
        for (DWORD step = 0; step < ms; step += 50) {
            m_clock.Advance(50);
            Pump();
        }
    }
    // Sends the key down and up and handles both before it returns. A test that must look between
    // the key and its result calls InputKey itself.
    static void Key(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
    }
    // The screen point at the middle of a row.
    static POINT RowCentre(CODMenuWnd& menu, int item, int column = 0)
    {
        // Row rectangles are in client coordinates, while the input functions take screen points.
        const RECT r = menu.GetRowRect(item, column);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(menu.GetSafeHwnd(), &p);
        return p;
    }
    static void MoveTo(POINT p)
    {
        InputMouseMove(p.x, p.y);
        Pump();
    }
    // A one-column menu of the texts ("" is a separator), ids 100 + row.
    void Fill(CODMenuWnd& menu, const std::vector<std::string>& rows, int columns = 1)
    {
        // An ASSERT in a helper ends the helper alone; the calling test goes on.
        ASSERT_TRUE(menu.Create(&m_owner, columns, FALSE));
        int column = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            // A bar moves on to the next column without adding a row, but it uses up an index, and
            // ids come from the index. In a list with "|" at index 7 and three more entries after
            // it, the last one gets id 110 although it is row 2 of its column.
            if (rows[i] == "|") {
                ++column;
                continue;
            }
            // AddItem returns the new row's index in its column, or -1 when it refuses, so 0 is a
            // good result.
            ASSERT_GE(menu.AddItem(rows[i].c_str(), UINT(100 + i), ("tip " + rows[i]).c_str(), FALSE, column), 0);
        }
    }

    // Declared before the owner and therefore destroyed after it.
    CManualClock m_clock;
    CNotifyWnd m_owner;
};

TEST_F(MenuWndTest, AddItemRefusesBadColumnsAndKeepsRowsInOrder)
{
    CODMenuWnd menu;
    // A refused column count leaves the object without a window, so the same menu can be created
    // properly on the next line.
    EXPECT_FALSE(menu.Create(&m_owner, -1, FALSE));
    ASSERT_TRUE(menu.Create(&m_owner, 2, FALSE));
    // With two columns the valid ones are 0 and 1, so 2 and -1 are both refused and add nothing:
    // the next accepted row still gets index 0.
    EXPECT_EQ(menu.AddItem("a", 1, "", FALSE, 2), -1);
    EXPECT_EQ(menu.AddItem("a", 1, "", FALSE, -1), -1);
    EXPECT_EQ(menu.AddItem("a", 1, "", FALSE, 0), 0);
    // An empty text makes a separator. It takes a row index like any item, which is why "b"
    // becomes row 2.
    EXPECT_EQ(menu.AddItem("", 0, "", FALSE, 0), 1);
    EXPECT_EQ(menu.AddItem("b", 2, "", FALSE, 0), 2);
    // Rows are counted for each column separately, so column 1 starts at 0 again.
    EXPECT_EQ(menu.AddItem("c", 3, "", FALSE, 1), 0);
    EXPECT_EQ(menu.GetItem(1, 0), nullptr);  // the separator
    // A separator has no item behind it and cannot be enabled or disabled; row 5 in the next line
    // does not exist at all.
    EXPECT_FALSE(menu.EnableItem(1, FALSE, 0));
    EXPECT_FALSE(menu.CheckItem(5, TRUE, 0));
    EXPECT_TRUE(menu.CheckItem(2, TRUE, 0));
    EXPECT_EQ(menu.GetItem(2, 0)->GetState(), 1);
    EXPECT_TRUE(menu.CheckItem(2, FALSE, 0));
    EXPECT_EQ(menu.GetItem(2, 0)->GetState(), 0);
    EXPECT_EQ(menu.SetItemColor(RGB(1, 1, 1), 4, 0), COLORREF(-1));
    EXPECT_FALSE(menu.SetSideStrip(TRUE, 4));
}

// Keys arrive as the system delivers them, to the focused menu window.
TEST_F(MenuWndTest, KeysMoveTheHoverSkippingSeparatorsAndWrapping)
{
    CODMenuWnd menu;
    // Column 0 holds items at rows 0, 2 and 3 and separators at 1 and 4; column 1 holds items at
    // rows 0 and 1.
    Fill(menu, {"one", "", "two", "three", "", "|", "four", "five"}, 2);
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    ASSERT_EQ(::GetFocus(), menu.GetSafeHwnd());
    struct Step {
        UINT key;
        int item, column;
    };
    // Tab moves as Down does and Backspace as Up does. Down from row 0 skips the separator at 1
    // and lands on 2; Down from row 3 skips the one at 4 and goes to the top of column 1; Down
    // from the last row there wraps to the first row of column 0, and Up from that one wraps back.
    const Step steps[] = {
        {VK_DOWN, 0, 0}, {VK_DOWN, 2, 0}, {VK_TAB, 3, 0}, {VK_DOWN, 0, 1}, {VK_DOWN, 1, 1},
        {VK_DOWN, 0, 0}, {VK_UP, 1, 1},   {VK_BACK, 0, 1}, {VK_UP, 3, 0},   {VK_UP, 2, 0},
        {VK_UP, 0, 0},   {VK_END, 1, 1},  {VK_HOME, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        // The separator ending column 0 is passed over both ways.
        EXPECT_EQ(menu.GetHoverItem(), s.item) << "key " << s.key;
        EXPECT_EQ(menu.GetHoverColumn(), s.column) << "key " << s.key;
    }
    EXPECT_EQ(menu.GetItem(0, 0)->GetState(), CODMenuItem::STATE_HOVER);
    // Row 3 was hovered twice on the way, so this shows that the hover is taken off the row it
    // leaves.
    EXPECT_EQ(menu.GetItem(3, 0)->GetState(), CODMenuItem::STATE_NORMAL);
    EXPECT_EQ(menu.GetCurrentTip(), "tip one");
}

TEST_F(MenuWndTest, DigitsPickItemRowsAndZeroIsTheTenth)
{
    CODMenuWnd menu;
    std::vector<std::string> rows;
    // The separator goes in after the second item, so item i lies at row i for 0 and 1 and at row
    // i + 1 from 2 on.
    for (int i = 0; i < 12; ++i) {
        rows.push_back("item " + std::to_string(i));
        if (i == 1)
            rows.push_back("");
    }
    Fill(menu, rows);
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    // Digits count items and pass over the separator: 3 is the third item, at row 3, 9 is the
    // ninth, at row 9, and 0 is the tenth, at row 10.
    const std::pair<UINT, int> cases[] = {{'1', 0}, {'2', 1}, {'3', 3}, {'9', 9}, {'0', 10}};
    for (const auto& c : cases) {
        Key(c.first);
        EXPECT_EQ(menu.GetHoverItem(), c.second) << char(c.first);
    }
    // Ctrl with a digit runs a direct command at once.
    menu.GetItem(3, 0)->SetDirectCommand(TRUE);
    // Control stays down across the digit key. The digit alone just moved the hover in the loop
    // above; with Ctrl, and the row marked as a direct command, it also runs the row and closes
    // the menu.
    InputKey(VK_CONTROL, TRUE);
    Key('3');
    InputKey(VK_CONTROL, FALSE);
    Pump();
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 103u);
}

TEST_F(MenuWndTest, ReturnPostsTheCommandAndEscapeCloses)
{
    CODMenuWnd menu;
    Fill(menu, {"one", "two"});
    menu.EnableItem(0, FALSE, 0);
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    // The keyboard does stop on a disabled row, so the Return that follows really tests that such
    // a row refuses to run.
    Key(VK_DOWN);
    EXPECT_EQ(menu.GetHoverItem(), 0);
    Key(VK_RETURN);
    EXPECT_NE(menu.GetSafeHwnd(), nullptr);  // a disabled row runs nothing
    EXPECT_TRUE(m_owner.ids.empty());
    Key(VK_DOWN);
    // Return is pressed without the pumping helper, and a single WM_KEYDOWN for the menu is taken
    // out and dispatched. Whatever the menu posts in reply stays in the queue, so the moment
    // between closing and delivery can be checked.
    InputKey(VK_RETURN, TRUE);
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, menu.GetSafeHwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    ::DispatchMessage(&msg);
    // Posted, not sent: the menu is gone before the owner sees the command.
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(m_owner.ids.empty());
    // Delivers the posted command. Row 1 was filled in with id 101.
    Pump();
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 101u);

    // The closed menu has lost its window and its rows are filled again, so one object can be
    // opened several times.
    Fill(menu, {"one"});
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    Key(VK_ESCAPE);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    // The count is still the one from before: Escape closed the menu without posting anything.
    EXPECT_EQ(m_owner.ids.size(), 1u);
}

TEST_F(MenuWndTest, PointerHoversRowsAndTheLeaveResetsThem)
{
    CODMenuWnd menu;
    Fill(menu, {"one", "", "two", "three"});
    // Checked so that the rest state of this row differs from the plain normal state.
    menu.CheckItem(3, TRUE, 0);
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    MoveTo(RowCentre(menu, 2));
    EXPECT_EQ(menu.GetHoverItem(), 2);
    EXPECT_EQ(menu.GetItem(2, 0)->GetState(), CODMenuItem::STATE_HOVER);
    EXPECT_EQ(menu.GetCurrentTip(), "tip two");
    MoveTo(RowCentre(menu, 3));
    EXPECT_EQ(menu.GetItem(2, 0)->GetState(), CODMenuItem::STATE_NORMAL);
    EXPECT_EQ(menu.GetItem(3, 0)->GetState(), CODMenuItem::STATE_HOVER);
    // The first move asked for the leave: going off the menu puts every row back at rest.
    MoveTo(POINT{5, 5});
    EXPECT_EQ(menu.GetHoverItem(), -1);
    // At rest means the state its flags call for: a checked row goes back to checked, not to
    // normal.
    EXPECT_EQ(menu.GetItem(3, 0)->GetState(), CODMenuItem::STATE_CHECKED);
    // A click on a separator runs nothing; on a row it posts that row's id.
    const POINT sep = RowCentre(menu, 1);
    // The click leaves the menu open, since the next move still takes its point from a row of this
    // menu.
    MoveTo(sep);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_TRUE(m_owner.ids.empty());
    // Row 0 has id 100, and this click does close the menu.
    MoveTo(RowCentre(menu, 0));
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 100u);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
}

// Rows of both heights follow each other down each column: the pointer at an item row's top and
// bottom edges hovers that row, at a separator's middle none, and a click on the last row runs it.
TEST_F(MenuWndTest, ThePointerFindsEveryRowAtItsEdges)
{
    CODMenuWnd menu;
    const std::vector<std::string> rows = {"r0", "", "r2", "r3", "", "", "r6", "|", "c0", "", "c2"};
    Fill(menu, rows, 2);
    menu.Popup(0, 50, 50, &m_owner);
    Pump();
    auto at = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(menu.GetSafeHwnd(), &p);
        return p;
    };
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < menu.GetRowCount(column); ++row) {
            const RECT r = menu.GetRowRect(row, column);
            const int x = (r.left + r.right) / 2;
            // A row without an item is a separator. The pointer over it must clear the hover the
            // row before had, not keep it.
            if (menu.GetItem(row, column) == nullptr) {
                MoveTo(at(x, (r.top + r.bottom) / 2));
                EXPECT_EQ(menu.GetHoverItem(), -1) << column << "/" << row;
                continue;
            }
            // The bottom of a rectangle is exclusive, so these are the first and the last pixel
            // line of the row. Tried on neighbouring rows, they would reveal a gap, an overlap or
            // a wrong height in the hit test.
            for (int y : {int(r.top), int(r.bottom) - 1}) {
                MoveTo(at(x, y));
                EXPECT_EQ(menu.GetHoverItem(), row) << column << "/" << row << " at " << y;
                EXPECT_EQ(menu.GetHoverColumn(), column) << column << "/" << row << " at " << y;
            }
        }
    }
    // Row 2 of column 1 is "c2", entry 10 of the list, hence id 110. It lies below rows of both
    // heights, so an error in adding up heights would miss it.
    MoveTo(RowCentre(menu, 2, 1));
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 110u);
}

// A sub-menu opens half a second after its row is hovered, beside the row, and closes half a
// second after the pointer leaves the row for another.
TEST_F(MenuWndTest, HoveredSubMenuOpensAndClosesOnTheClock)
{
    CODMenuWnd menu;
    Fill(menu, {"open", "more", "last"});
    CODMenuWnd* sub = new CODMenuWnd(TRUE);
    // The sub-menu is created with the parent menu as its owner, yet its command is expected at
    // the window the top menu notifies, so commands travel up the chain.
    ASSERT_TRUE(sub->Create(&menu, 1, FALSE));
    sub->AddItem("inner", 500, "", FALSE, 0);
    ASSERT_TRUE(menu.SetSubMenu(1, sub, 0));
    EXPECT_EQ(sub->GetParentMenu(), &menu);
    menu.Popup(0, 40, 40, &m_owner);
    Pump();
    MoveTo(RowCentre(menu, 1));
    // 400 ms is short of the half second; the 150 ms further on bring the total to 550 and past
    // it.
    Wait(400);
    EXPECT_FALSE(sub->IsWindowVisible());
    Wait(150);
    ASSERT_TRUE(sub->IsWindowVisible());
    RECT outer{}, inner{};
    menu.GetWindowRect(&outer);
    sub->GetWindowRect(&inner);
    // Beside the row, over the parent's right border.
    EXPECT_EQ(inner.left, outer.right - 2);
    // The row's top is a client coordinate; adding the window's top turns it into a screen
    // position because the menu's client area begins at the top of its window.
    EXPECT_EQ(inner.top, menu.GetRowRect(1, 0).top + outer.top);
    // Clicking the row of a sub-menu runs nothing.
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_TRUE(m_owner.ids.empty());
    MoveTo(RowCentre(menu, 2));
    // The same two steps for closing: still open 400 ms after the pointer left the row, gone at
    // 550 ms.
    Wait(400);
    EXPECT_TRUE(sub->IsWindowVisible());
    Wait(150);
    EXPECT_FALSE(sub->IsWindowVisible());
    // Leaving and coming back before the delay keeps it open.
    MoveTo(RowCentre(menu, 1));
    Wait(550);
    ASSERT_TRUE(sub->IsWindowVisible());
    MoveTo(RowCentre(menu, 0));
    Wait(200);
    MoveTo(RowCentre(menu, 1));
    // The pointer was away for 200 ms, then stays for 600. That is 800 ms since it left, so a
    // closing timer that was not cancelled by the return would have fired by now.
    Wait(600);
    EXPECT_TRUE(sub->IsWindowVisible());
    // The sub's command closes the whole chain; the sub object goes with its parent.
    MoveTo(RowCentre(*sub, 0));
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    // The parent is closed as well, and from here on the sub pointer must not be used.
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 500u);
}

TEST_F(MenuWndTest, RightAndLeftOpenAndCloseSubMenusFromTheKeyboard)
{
    CMenu source;
    ASSERT_TRUE(source.CreatePopupMenu());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 301, "deep one");
    popup.AppendMenu(MF_SEPARATOR, 0, nullptr);
    popup.AppendMenu(MF_STRING, 302, "deep two");
    source.AppendMenu(MF_STRING | MF_CHECKED, 201, "top");
    // Detach hands the popup's handle over to the source menu. Without it both CMenu objects would
    // hold the handle and try to destroy it.
    source.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "nested");
    CODMenuWnd menu;
    ASSERT_TRUE(menu.Create(&m_owner, 1, FALSE));
    // Builds the rows from a system menu: the check mark, the separator and the nested popup are
    // all carried over, the popup as a sub-menu on row 1.
    menu.LoadMenu(&source, 0);
    ASSERT_EQ(menu.GetRowCount(0), 2);
    EXPECT_TRUE(menu.GetItem(0, 0)->IsChecked());
    CODMenuWnd* sub = menu.GetSubMenu(1, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetRowCount(0), 3);
    EXPECT_EQ(sub->GetItem(1, 0), nullptr);
    menu.Popup(0, 40, 40, &m_owner);
    Pump();
    Key(VK_DOWN);
    Key(VK_DOWN);
    // No time passes on the clock here, so opening by key does not wait for the half-second delay
    // of the pointer.
    Key(VK_RIGHT);
    ASSERT_TRUE(sub->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), sub->GetSafeHwnd());
    EXPECT_EQ(sub->GetHoverItem(), 0);
    EXPECT_EQ(sub->GetItem(0, 0)->GetState(), CODMenuItem::STATE_HOVER);
    Key(VK_DOWN);
    EXPECT_EQ(sub->GetHoverItem(), 2);
    // Left closes the sub-menu alone and gives the focus back to the parent, unlike Escape, which
    // closes the whole tree.
    Key(VK_LEFT);
    EXPECT_FALSE(sub->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), menu.GetSafeHwnd());
    EXPECT_NE(menu.GetSafeHwnd(), nullptr);
    Key(VK_RETURN);  // the row with the sub-menu opens it again
    ASSERT_TRUE(sub->IsWindowVisible());
    // One Down reaches "deep two" because the reopened sub-menu starts on its first row again and
    // the separator is skipped. Had it kept the old hover on row 2, Down would have wrapped to the
    // first row and posted 301.
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    Pump();
    ASSERT_EQ(m_owner.ids.size(), 1u);
    EXPECT_EQ(m_owner.ids[0], 302u);
}

TEST_F(MenuWndTest, FocusLeavingTheMenuTreeClosesIt)
{
    CODMenuWnd menu;
    Fill(menu, {"one"});
    menu.Popup(0, 40, 40, &m_owner);
    Pump();
    // The owner is not part of the menu tree, so moving the focus to it counts as leaving. Focus
    // going to a sub-menu does not close the parent.
    m_owner.SetFocus();
    Pump();
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    Fill(menu, {"one"});
    menu.Popup(0, 40, 40, &m_owner);
    Pump();
    // The second way to lose the focus: the whole application goes to the background, with no
    // window of its own taking over.
    InputAppActive(FALSE);
    Pump();
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    InputAppActive(TRUE);
}

TEST_F(MenuWndTest, PlacementKeepsTheMenuOnTheWorkArea)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        UINT flags;
        POINT at;
        bool taskbar;
        const char* what;
    };
    // The points near the right edge leave 5 pixels of screen, too few for a menu, so it has to
    // move; the flag decides whether it flips to the other side of the point or slides along the
    // edge.
    const Case cases[] = {
        {0, {100, 100}, false, "as asked"},
        {0, {cx - 5, 100}, false, "flips left of the point"},
        {0x4000, {cx - 5, 100}, false, "shifts to fit"},
        {0, {100, cy - 40}, true, "above the point, clear of the task bar"},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {300, 300}, false, "right and bottom at the point"},
    };
    for (const Case& c : cases) {
        // Set before the menu opens, as placement reads it then. The bar takes the lowest 30
        // pixels, which leaves 10 below the asked point at cy - 40.
        if (c.taskbar)
            HostSetTaskbar(ABE_BOTTOM, RECT{0, cy - 30, cx, cy});
        CODMenuWnd menu;
        Fill(menu, {"first row", "second row"});
        menu.Popup(c.flags, c.at.x, c.at.y, &m_owner);
        RECT r{};
        menu.GetWindowRect(&r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Guards the comparisons below, which are computed from the width and would mean little
        // for a window that never got its size.
        ASSERT_GT(w, 20) << c.what;
        // Begins with the plain case, the top left corner at the asked point; the conditions that
        // follow replace the edges that a case moves.
        RECT want{c.at.x, c.at.y, c.at.x + w, c.at.y + h};
        // A flipped menu ends at the point itself, at cx - 5, while a shifted one ends at the
        // screen edge, at cx.
        if (c.at.x == cx - 5)
            want.left = c.flags ? cx - w : c.at.x - w;
        if (c.taskbar)
            want.top = c.at.y - h;
        // One test covers both alignments because the table's single right-aligned case is
        // bottom-aligned too.
        if (c.flags & TPM_RIGHTALIGN) {
            want.left = c.at.x - w;
            want.top = c.at.y - h;
        }
        EXPECT_EQ(r.left, want.left) << c.what;
        EXPECT_EQ(r.top, want.top) << c.what;
        // Takes the bar away again so that the next case gets the full screen height.
        HostClearTaskbar();
    }
}

TEST_F(MenuWndTest, SubMenuWithoutRoomOpensLeftOfItsParent)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    CODMenuWnd menu;
    Fill(menu, {"wide row text", "more"});
    CODMenuWnd* sub = new CODMenuWnd(TRUE);
    ASSERT_TRUE(sub->Create(&menu, 1, FALSE));
    sub->AddItem("inner row", 1, "", FALSE, 0);
    menu.SetSubMenu(1, sub, 0);
    // Opened at the last screen column with the shifting flag, so the parent ends flush with the
    // screen edge and leaves no room on its right; the ASSERT below makes sure of this before the
    // sub-menu is tried.
    menu.Popup(0x4000, cx - 1, 40, &m_owner);
    RECT outer{};
    menu.GetWindowRect(&outer);
    ASSERT_EQ(outer.right, cx);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    ASSERT_TRUE(sub->IsWindowVisible());
    RECT inner{};
    sub->GetWindowRect(&inner);
    EXPECT_EQ(inner.right, outer.left + 1);  // overlapping by the sub's right border
}

// The border pictures animate on timer ids of their own, apart from the side strips'.
TEST_F(MenuWndTest, BorderImagesAnimateOnTheirOwnTimers)
{
    CODMenuWnd menu;
    Fill(menu, {"one"});
    CODSkinImage& edge = menu.Border().Image(CODSkinBorder::LEFT);
    // Three frames of 4 pixels side by side in a 12-pixel strip, the first red and the others
    // blue.
    HBITMAP strip = MakeBitmap(12, 8, [](int x, int) { return x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    CBitmap bitmap;
    // Attach makes the CBitmap the owner of the handle, so it is deleted with it.
    bitmap.Attach(strip);
    ASSERT_TRUE(edge.LoadBitmap(&bitmap, -1, 3, 1, 3, 100, FALSE));
    ASSERT_EQ(edge.GetFrameCount(), 3);
    EXPECT_EQ(edge.GetCurrentFrame(), 0);
    // Timer messages are sent by hand with exact ids instead of advancing the clock, so a step can
    // be traced to one id. The side strip's timer must not touch the border picture.
    menu.SendMessage(WM_TIMER, CODMenuWnd::TIMER_STRIP_IMAGE + 1, 0);
    EXPECT_EQ(edge.GetCurrentFrame(), 0);
    menu.SendMessage(WM_TIMER, CODMenuWnd::TIMER_BORDER_IMAGE + CODSkinBorder::LEFT, 0);
    EXPECT_EQ(edge.GetCurrentFrame(), 1);
    // The right border's id leaves the left picture on frame 1: the offset in the id chooses the
    // side.
    menu.SendMessage(WM_TIMER, CODMenuWnd::TIMER_BORDER_IMAGE + CODSkinBorder::RIGHT, 0);
    EXPECT_EQ(edge.GetCurrentFrame(), 1);
}

// Painting: image column, text column, the hovered row's colours and a separator's two lines.
TEST_F(MenuWndTest, PaintShowsColumnsRowsAndSeparators)
{
    CODMenuWnd menu;
    Fill(menu, {"alpha", "", "beta", "|", "gamma"}, 2);
    // Colours that differ clearly from one another and from the canvas, so a pixel tells which
    // layer painted it.
    menu.SetNamedColor(CODMenuWnd::NAMED_IMAGE_BK, RGB(0, 128, 0));
    menu.SetNamedColor(CODMenuWnd::NAMED_TEXT_BK, RGB(255, 255, 255));
    menu.SetNamedColor(CODMenuWnd::NAMED_COLUMN, RGB(255, 0, 255));
    menu.Popup(0, 10, 10, &m_owner);
    // The first Down goes to "alpha", the second skips the separator and leaves the hover on
    // "beta" at row 2.
    Key(VK_DOWN);
    Key(VK_DOWN);
    RECT client{};
    menu.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    // Painted straight into the canvas, without waiting for a paint message or reading the screen.
    menu.PaintMenu(canvas.Cdc(), client);
    EXPECT_EQ(menu.GetImageColWidth(), 8);
    const RECT beta = menu.GetRowRect(2, 0);
    const RECT sep = menu.GetRowRect(1, 0);
    EXPECT_EQ(canvas.At(beta.left + 2, beta.top + 2), menu.GetItemColor(0, CODMenuItem::STATE_HOVER));
    const int sepX = sep.left + menu.GetImageColWidth() + 8 + 2;
    // The integer division cuts 5 / 2 to 2, so the shadow line is expected on the third pixel line
    // of the separator and the highlight on the fourth.
    const int sepY = sep.top + 5 / 2;
    EXPECT_EQ(canvas.At(sepX, sepY), menu.GetNamedColor(CODMenuWnd::NAMED_SEP_SHADOW));
    EXPECT_EQ(canvas.At(sepX, sepY + 1), menu.GetNamedColor(CODMenuWnd::NAMED_SEP_HILIGHT));
    // Indented separators leave the image column alone.
    EXPECT_EQ(canvas.At(sep.left + 1, sepY), RGB(0, 128, 0));
    // One pixel for the left border and then the width of column 0 lead to the line drawn between
    // the two columns.
    const int gapX = 1 + menu.GetColumnWidth();
    EXPECT_EQ(canvas.At(gapX, client.bottom / 2), RGB(255, 0, 255));
}


// ---- Every gesture through real input -------------------------------------------------------

// The menu's tables walked by a person's hand on a two-column menu with a separator, a disabled
// row, a row with a sub-menu and a direct command: the pointer over every kind of row, the
// sub-menu's open and close delays (with the pointer coming back in time), clicks on a command, on
// the sub-menu's row and inside the sub-menu, a double click, a press slid to another row, a
// right click, every key of the table with and without Ctrl, and each way of closing: Escape, a
// click outside, the application deactivated. Each row: the hover (item, column), whether the menu
// and its sub-menu show, the commands posted and where the focus is.
TEST_F(MenuWndTest, WalkEveryGestureWithRealInput)
{
    CODMenuWnd menu;
    // Fills the same menu object anew each time, so it may run just when the menu is closed. It
    // becomes an act in the list and is carried out in its turn, not when the table is built.
    auto open = [this, &menu] {
        return Do([this, &menu] {
            ASSERT_TRUE(menu.Create(&m_owner, 2, FALSE));
            menu.AddItem("one", 100, "tip one", FALSE, 0);
            menu.AddItem("", 0, "", FALSE, 0);
            menu.AddItem("two", 102, "tip two", FALSE, 0);
            menu.EnableItem(2, FALSE, 0);
            menu.AddItem("more", 103, "tip more", FALSE, 0);
            menu.AddItem("three", 104, "tip three", TRUE, 0);
            menu.AddItem("four", 105, "tip four", FALSE, 1);
            menu.AddItem("five", 106, "tip five", FALSE, 1);
            // A new sub-menu for each opening, because the previous one went with its parent.
            CODMenuWnd* sub = new CODMenuWnd(TRUE);
            ASSERT_TRUE(sub->Create(&menu, 1, FALSE));
            sub->AddItem("inner a", 500, "", FALSE, 0);
            sub->AddItem("inner b", 501, "", FALSE, 0);
            ASSERT_TRUE(menu.SetSubMenu(3, sub, 0));
            menu.Popup(0, 40, 40, &m_owner);
        });
    };
    // The leading :: picks the functions that make acts for the walk; the fixture has helpers of
    // the same names that act at once. The row's place is asked when the act runs, and a closed
    // menu gives a point off the screen.
    auto row = [&menu](int item, int column = 0) {
        return ::MoveTo([&menu, item, column] {
            if (menu.GetSafeHwnd() == nullptr)
                return POINT{-50, -50};
            return RowCentre(menu, item, column);
        });
    };
    auto subRow = [&menu](int item) {
        return ::MoveTo([&menu, item] {
            CODMenuWnd* sub = menu.GetSafeHwnd() ? menu.GetSubMenu(3, 0) : nullptr;
            return sub != nullptr ? RowCentre(*sub, item) : POINT{-50, -50};
        });
    };
    // The top menu's window is tested first: once it is closed the sub-menu object is gone and
    // must not be asked for.
    auto subShown = [&menu] {
        CODMenuWnd* sub = menu.GetSafeHwnd() ? menu.GetSubMenu(3, 0) : nullptr;
        return sub != nullptr && sub->GetSafeHwnd() != nullptr && sub->IsWindowVisible();
    };
    // Inside the owner's 300 by 200 pixels but clear of the menu, so a click there gives the owner
    // the focus.
    const POINT outside{280, 190};
    const int far = int(::GetDoubleClickTime()) + 1;
    const std::vector<UINT> none;
    enum Holder { MENU, SUB, OWNER };
    struct Row {
        const char* gesture;
        std::vector<WalkAct> acts;
        int hover, column;  // the top menu's hover; not looked at once it is closed
        bool shown, subOpen;
        std::vector<UINT> commands;  // posted to the owner in this row
        Holder focus;
    };
    // Rows go on from the state the last one left, and those that begin with open() follow one
    // that closed the menu. The pointer over the disabled "two" hovers nothing, while the keyboard
    // stops on it. Digits count items without the separator: 3 is "more" at row 3, and 4 is
    // "three" at row 4, the one added as a direct command. A press slid to another row runs the
    // row it is released on.
    const Row rows[] = {
        {"open it, the pointer over one", {open(), row(0)}, 0, 0, true, false, none, MENU},
        {"over the separator", {row(1)}, -1, -1, true, false, none, MENU},
        {"over the disabled two", {row(2)}, -1, -1, true, false, none, MENU},
        {"over more for 400 ms", {row(3), ::Wait(400)}, 3, 0, true, false, none, MENU},
        {"150 ms more: its sub-menu opens", {::Wait(150)}, 3, 0, true, true, none, SUB},
        {"into the sub-menu, over inner b, 600 ms", {subRow(1), ::Wait(600)}, -1, -1, true, true, none, SUB},
        {"a click on inner b", {::Press(), ::Release()}, -1, -1, false, false, {501}, OWNER},
        {"open it, over more for 550 ms, then over three for 400 ms",
         {open(), row(3), ::Wait(550), row(4), ::Wait(400)}, 4, 0, true, true, none, SUB},
        {"150 ms more: the sub-menu closes", {::Wait(150)}, 4, 0, true, false, none, MENU},
        {"over more 550 ms, over one 200 ms, back over more 600 ms: it stays",
         {row(3), ::Wait(550), row(0), ::Wait(200), row(3), ::Wait(600)}, 3, 0, true, true, none, SUB},
        {"a click on more runs nothing; the menu clicked takes the keys", {::Wait(far), ::Press(), ::Release()}, 3, 0,
         true, true, none, MENU},
        {"Escape closes the whole menu", {::Key(VK_ESCAPE)}, -1, -1, false, false, none, OWNER},
        {"open it, Down", {open(), ::Key(VK_DOWN)}, 0, 0, true, false, none, MENU},
        {"Down over the separator, onto the disabled two", {::Key(VK_DOWN)}, 2, 0, true, false, none, MENU},
        {"Enter on the disabled two runs nothing", {::Key(VK_RETURN)}, 2, 0, true, false, none, MENU},
        {"Down, Right: the sub-menu opens on its first row", {::Key(VK_DOWN), ::Key(VK_RIGHT)}, 3, 0, true, true, none, SUB},
        {"Down in the sub-menu, Left: it closes", {::Key(VK_DOWN), ::Key(VK_LEFT)}, 3, 0, true, false, none, MENU},
        {"Down, Tab into the second column", {::Key(VK_DOWN), ::Key(VK_TAB)}, 0, 1, true, false, none, MENU},
        {"Tab, Tab wraps to the first row", {::Key(VK_TAB), ::Key(VK_TAB)}, 0, 0, true, false, none, MENU},
        {"Up wraps to the last row of the second column", {::Key(VK_UP)}, 1, 1, true, false, none, MENU},
        {"Backspace, Up", {::Key(VK_BACK), ::Key(VK_UP)}, 4, 0, true, false, none, MENU},
        {"Home, End", {::Key(VK_HOME), ::Key(VK_END)}, 1, 1, true, false, none, MENU},
        {"Home", {::Key(VK_HOME)}, 0, 0, true, false, none, MENU},
        {"the digit 3: the third item row, more, opens its sub-menu", {::Key('3')}, 3, 0, true, true, none, SUB},
        {"Escape from the sub-menu closes everything", {::Key(VK_ESCAPE)}, -1, -1, false, false, none, OWNER},
        {"open it, the digit 1, Shift+2", {open(), ::Key('1'), ShiftKey('2')}, 2, 0, true, false, none, MENU},
        {"Ctrl+1: one is no direct command", {CtrlKey('1')}, 0, 0, true, false, none, MENU},
        {"Ctrl+4 runs the direct command three", {CtrlKey('4')}, -1, -1, false, false, {104}, OWNER},
        {"open it, Down, Enter runs one", {open(), ::Key(VK_DOWN), ::Key(VK_RETURN)}, -1, -1, false, false, {100}, OWNER},
        {"open it, over the rows, a click outside", {open(), row(0), row(4), row(0, 1), ::MoveTo(outside), ::Wait(far),
                                                     ::Press(), ::Release()},
         -1, -1, false, false, none, OWNER},
        {"open it, over a row, then off the menu onto the owner", {open(), row(4), ::MoveTo(POINT{20, 20})}, -1, -1, true,
         false, none, MENU},
        {"the application loses the foreground", {Do([] { InputAppActive(FALSE); }), Do([] { InputAppActive(TRUE); })},
         -1, -1, false, false, none, OWNER},
        {"open it, a right click on one", {open(), row(0), ::Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)}, 0, 0,
         true, false, none, MENU},
        {"press on one, slide to five, release", {::Wait(far), ::Press(), row(1, 1), ::Release()}, -1, -1, false, false,
         {106}, OWNER},
        {"open it, a double click on four", {open(), row(0, 1), ::Wait(far), ::Press(), ::Release(), ::Press(), ::Release()}, -1,
         -1, false, false, {105}, OWNER},
        {"open it, press outside, slide onto one, release", {open(), ::MoveTo(outside), ::Wait(far), ::Press(), row(0),
                                                             ::Release()},
         -1, -1, false, false, none, OWNER},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gesture);
        // Cleared for each gesture, so an id posted in an earlier row cannot satisfy this one.
        m_owner.ids.clear();
        Perform(m_clock, r.acts);
        const bool shown = menu.GetSafeHwnd() != nullptr && menu.IsWindowVisible();
        EXPECT_EQ(shown, r.shown);
        // Once the window is closed there are no rows to ask, so hover and states are compared
        // just while it shows.
        if (shown) {
            EXPECT_EQ(menu.GetHoverItem(), r.hover);
            if (r.hover >= 0) {
                EXPECT_EQ(menu.GetHoverColumn(), r.column);
                // A disabled row can hold the keyboard's hover but keeps its disabled look, so the
                // expected state depends on the item.
                EXPECT_EQ(menu.GetItem(r.hover, r.column)->GetState(),
                          menu.GetItem(r.hover, r.column)->IsEnabled() ? CODMenuItem::STATE_HOVER
                                                                        : CODMenuItem::STATE_DISABLED);
            }
            EXPECT_EQ(subShown(), r.subOpen);
        }
        EXPECT_EQ(m_owner.ids, r.commands);
        const HWND focus = ::GetFocus();
        if (r.focus == OWNER) {
            EXPECT_EQ(focus, m_owner.GetSafeHwnd());
        } else if (r.focus == SUB) {
            // These stop the test before the next line would follow a sub-menu pointer that is not
            // there.
            ASSERT_TRUE(shown);
            ASSERT_NE(menu.GetSubMenu(3, 0), nullptr);
            EXPECT_EQ(focus, menu.GetSubMenu(3, 0)->GetSafeHwnd());
        } else {
            EXPECT_EQ(focus, menu.GetSafeHwnd());
        }
        // Any button pressed in a row is released in the same row, so the mouse capture must be
        // free after each of them.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

}  // namespace
