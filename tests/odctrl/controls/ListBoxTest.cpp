// The owner-drawn list box: items and refused rows, selection modes, keys, the pointer's highlight
// and a drop-down's hover-select, the notices its parent gets in order and the skin loader. Rows of
// their own heights are in ListBoxVariableRowsTest.cpp.

#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/controls/ListBoxFixture.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(ListBoxLoader, TheLoaderJoinsItsSlotAndReadsTheColours)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_LISTBOX), &CODListBox::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_LISTBOX, &CODListBox::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    EXPECT_EQ(CODListBox::GetClassColor(CODListBox::CLR_NORMALBK), RGB(255, 255, 255));
    EXPECT_NE(CODListBox::GetClassColor(CODListBox::CLR_SELBK), ::GetSysColor(COLOR_HIGHLIGHT));
    ODCtrlExit();
    CODListBox::ResetClassSkin();
}

TEST_F(ListBoxTest, ItemsAndRowsOutsideTheListAreRefused)
{
    CODListBox list;
    Make(list, 0, 0);
    EXPECT_TRUE(ODHasWindowProp(list.GetSafeHwnd(), "ODListBox", OD_TYPE_LISTBOX));
    EXPECT_EQ(list.AddString("b", 2), 0);
    EXPECT_EQ(list.GetTotalSize().cy, 12);
    list.InsertString(0, "a");
    list.AddString("c", 3);
    CString text;
    list.GetText(0, text);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(list.GetItemData(2), 3u);
    EXPECT_EQ(list.FindStringExact(-1, "a"), 0);
    EXPECT_EQ(list.FindStringExact(0, "a"), LB_ERR);
    EXPECT_EQ(list.FindStringExact(2, "c"), LB_ERR);
    EXPECT_EQ(list.FindStringExact(-1, "C"), LB_ERR);
    for (int bad : {-1, 3, 1000}) {
        EXPECT_EQ(list.GetItemData(bad), DWORD(LB_ERR));
        EXPECT_EQ(list.SetItemData(bad, 1), LB_ERR);
        EXPECT_EQ(list.SetSel(bad, TRUE), LB_ERR);
        EXPECT_EQ(list.DeleteString(bad), LB_ERR);
        EXPECT_EQ(list.GetText(bad, text), LB_ERR);
        EXPECT_STREQ(text, "");
        ODLISTITEM item{};
        EXPECT_FALSE(list.GetItem(bad, &item));
        list.SetItemText(bad, "x");
    }
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.DeleteString(1), 2);
    EXPECT_EQ(list.GetTotalSize().cy, 24);
    list.AddString("0", 0);
    list.SortItems(nullptr);
    list.GetText(0, text);
    EXPECT_STREQ(text, "0");
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ListBoxTest, ClicksSelectByModeAndNotifyInOrder)
{
    struct Case {
        DWORD style;
        std::vector<int> clicks;
        std::vector<int> selected;
    } cases[] = {
        {0, {1, 3}, {3}},
        {LBS_MULTIPLESEL, {1, 3, 1}, {3}},
        {LBS_MULTIPLESEL, {1, 3}, {1, 3}},
        {LBS_EXTENDEDSEL, {1, 4}, {4}},
    };
    for (const Case& c : cases) {
        CODListBox list;
        Make(list, c.style, 6);
        m_parent.codes.clear();
        for (int row : c.clicks)
            ClickRow(row);
        EXPECT_EQ(Selected(list), c.selected) << c.style;
        ASSERT_EQ(m_parent.codes.size(), 2 * c.clicks.size());
        EXPECT_EQ(m_parent.codes[0], UINT(CODListBox::LBN_SELCANCEL_CLICK));
        EXPECT_EQ(m_parent.codes[1], UINT(LBN_SELCHANGE));
        list.DestroyWindow();
    }
}

// The anchor of a shift-click range stays on its row when rows above it go or come.
TEST_F(ListBoxTest, TheAnchorStaysWithItsRowThroughDeletesAndInsertsAbove)
{
    CODListBox list;
    Make(list, LBS_EXTENDEDSEL, 8);
    ClickRow(4);  // the anchor: "row 4"
    ASSERT_EQ(list.DeleteString(1), 7);  // "row 4" is now at 3
    ASSERT_GE(list.InsertString(0, "new first"), 0);  // and back at 4
    ASSERT_EQ(list.DeleteString(0), 7);  // at 3 again
    InputKey(VK_SHIFT, TRUE);
    ClickRow(5);
    InputKey(VK_SHIFT, FALSE);
    EXPECT_EQ(Selected(list), (std::vector<int>{3, 4, 5}));
    CString text;
    list.GetText(3, text);
    EXPECT_EQ(std::string(LPCSTR(text)), "row 4");
}

int Descending(const void* a, const void* b)
{
    return std::strcmp((*static_cast<ODLISTITEM* const*>(b))->text, (*static_cast<ODLISTITEM* const*>(a))->text);
}

// A sort takes the anchor of a shift-click range along with its row.
TEST_F(ListBoxTest, TheAnchorGoesWithItsRowThroughASort)
{
    CODListBox list;
    Make(list, LBS_EXTENDEDSEL, 8);
    ClickRow(2);  // the anchor: "row 2"
    list.SortItems(Descending);  // "row 7" .. "row 0": "row 2" is at 5
    InputKey(VK_SHIFT, TRUE);
    ClickRow(7);
    InputKey(VK_SHIFT, FALSE);
    Pump();
    EXPECT_EQ(Selected(list), (std::vector<int>{5, 6, 7}));
    CString text;
    list.GetText(5, text);
    EXPECT_EQ(std::string(LPCSTR(text)), "row 2");
}

// Over a list with several rows selected (clicks in one style, Ctrl-clicks in the other), or
// none, the modifiers and the keys the list has no use for change nothing and report nothing;
// the arrows still move to one row.
TEST_F(ListBoxTest, OnlyTheArrowsChangeAMultipleSelectionFromTheKeys)
{
    const UINT idle[] = {VK_CONTROL, VK_SHIFT, 'A', VK_SPACE, VK_TAB, VK_F2, VK_CAPITAL};
    for (const DWORD style : {DWORD(LBS_MULTIPLESEL), DWORD(LBS_EXTENDEDSEL)}) {
        SCOPED_TRACE(style);
        CODListBox list;
        Make(list, style, 6);
        m_parent.SetFocus();  // Ctrl goes down elsewhere; the first click gives the list the focus
        Pump();
        InputKey(VK_CONTROL, TRUE);
        for (int row : {1, 3, 5})
            ClickRow(row);
        InputKey(VK_CONTROL, FALSE);
        Pump();
        ASSERT_EQ(::GetFocus(), list.GetSafeHwnd());
        ASSERT_EQ(Selected(list), (std::vector<int>{1, 3, 5}));
        m_parent.codes.clear();
        for (UINT vk : idle) {
            InputKey(vk, TRUE);
            InputKey(vk, FALSE);
            Pump();
            EXPECT_EQ(Selected(list), (std::vector<int>{1, 3, 5})) << vk;
        }
        EXPECT_TRUE(m_parent.codes.empty());
        // With nothing selected they select nothing.
        list.ClearSelection();
        for (UINT vk : idle) {
            InputKey(vk, TRUE);
            InputKey(vk, FALSE);
            Pump();
            EXPECT_TRUE(Selected(list).empty()) << vk;
        }
        EXPECT_TRUE(m_parent.codes.empty());
        InputKey(VK_DOWN, TRUE);
        InputKey(VK_DOWN, FALSE);
        Pump();
        EXPECT_EQ(Selected(list), std::vector<int>{0});
        EXPECT_EQ(m_parent.codes, std::vector<UINT>{LBN_SELCHANGE});
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, ShiftClickWithoutAnchorSelectsFromTheFirstRow)
{
    CODListBox list;
    Make(list, LBS_EXTENDEDSEL, 6);
    InputKey(VK_SHIFT, TRUE);
    ClickRow(3);
    InputKey(VK_SHIFT, FALSE);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3}));
    ClickRow(1);  // a plain click sets the anchor
    InputKey(VK_CONTROL, TRUE);
    ClickRow(4);
    InputKey(VK_CONTROL, FALSE);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.SetCurSel(2), LB_ERR);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 4}));
}

// Rows and their selection through runs of inserts and deletes above, below and across the
// selected rows, sorting, and the calls and keys that replace a selection: after every step the
// list holds what a plain array of (text, selected) holds.
TEST_F(ListBoxTest, RowsAndSelectionFollowInsertsDeletesAndSorting)
{
    CODListBox list;
    Make(list, 0, 0, 300);
    struct Row {
        std::string text;
        bool selected;
    };
    std::vector<Row> model;
    auto add = [&](int at, const std::string& text) {
        ASSERT_GE(list.InsertString(at, text.c_str()), 0);
        model.insert(model.begin() + std::min(at, int(model.size())), Row{text, false});
    };
    auto erase = [&](int at) {
        list.DeleteString(at);
        model.erase(model.begin() + at);
    };
    auto select = [&](int at, bool on) {
        list.SetSel(at, on);
        model[size_t(at)].selected = on;
    };
    auto only = [&](int at) {
        for (Row& r : model)
            r.selected = false;
        model[size_t(at)].selected = true;
    };
    auto descending = [](const void* a, const void* b) {
        return std::strcmp((*static_cast<ODLISTITEM* const*>(b))->text, (*static_cast<ODLISTITEM* const*>(a))->text);
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"fill", [&] { for (int i = 0; i < 40; ++i) add(i, "r" + std::to_string(100 + i)); }},
        {"select three", [&] { select(5, true); select(20, true); select(33, true); }},
        {"delete every fourth, highest first", [&] { for (int i = 36; i >= 0; i -= 4) erase(i); }},
        {"delete from the top", [&] { erase(0); erase(0); }},
        {"insert at the top", [&] { for (int i = 0; i < 5; ++i) add(0, "t" + std::to_string(i)); }},
        {"insert across the selection", [&] { add(12, "m0"); add(20, "m1"); add(int(model.size()), "end"); }},
        {"deselect one", [&] { select(15, false); }},
        {"delete the first selected", [&] {
             int first = 0;
             while (!model[size_t(first)].selected)
                 ++first;
             erase(first);
         }},
        {"delete lowest first", [&] { for (int i = 1; i < 16; i += 3) erase(i); }},
        {"sort", [&] {
             list.SortItems(descending);
             std::sort(model.begin(), model.end(), [](const Row& a, const Row& b) { return a.text > b.text; });
         }},
        {"choose one", [&] {
             list.SetCurSel(7);
             only(7);
         }},
        {"key down", [&] {
             list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
             only(8);
         }},
        {"select a string too", [&] {
             const int row = list.SelectString(-1, model[2].text.c_str());
             ASSERT_EQ(row, 2);
             model[2].selected = true;
         }},
        {"click the first row", [&] {
             ClickRow(0);
             only(0);
         }},
        {"key up from the first", [&] {
             list.SendMessage(WM_KEYDOWN, VK_UP, 0);
             only(int(model.size()) - 1);
         }},
        {"empty and fill again", [&] {
             list.ResetContent();
             model.clear();
             for (int i = 0; i < 6; ++i)
                 add(0, "again" + std::to_string(i));
             select(4, true);
         }},
    };
    for (const Step& step : steps) {
        step.run();
        ASSERT_EQ(list.GetCount(), int(model.size())) << step.name;
        std::vector<int> selected;
        for (int i = 0; i < int(model.size()); ++i) {
            CString text;
            list.GetText(i, text);
            EXPECT_EQ(std::string(text), model[size_t(i)].text) << step.name << ", row " << i;
            EXPECT_EQ(list.GetSel(i), model[size_t(i)].selected ? 1 : 0) << step.name << ", row " << i;
            if (model[size_t(i)].selected)
                selected.push_back(i);
        }
        EXPECT_EQ(Selected(list), selected) << step.name;
        EXPECT_EQ(list.GetSelCount(), int(selected.size())) << step.name;
        EXPECT_EQ(list.GetCurSel(), selected.empty() ? LB_ERR : selected[0]) << step.name;
    }
}

TEST_F(ListBoxTest, ArrowKeysWrapAndScrollTheNewRowIntoView)
{
    CODListBox list;
    Make(list, 0, 20, 60);  // five rows visible
    list.SetFocus();
    struct Step {
        UINT key;
        int selected;
    } steps[] = {{VK_UP, 19}, {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_UP, 0}, {VK_UP, 19}};
    for (const Step& s : steps) {
        m_parent.codes.clear();
        list.SendMessage(WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(list.GetCurSel(), s.selected);
        EXPECT_EQ(m_parent.codes, std::vector<UINT>{LBN_SELCHANGE});
        RECT r{};
        EXPECT_TRUE(list.GetItemRect(s.selected, &r, TRUE)) << s.selected;
    }
    EXPECT_EQ(list.GetTopIndex(), 15);
}

// Up and Down after the user scrolled away from the selection: the new row is scrolled into
// view, its top at the top going up and its bottom at the bottom going down; a new row still in
// view scrolls nothing. The row is clicked, then the view turned with wheel notches (42 pixels
// each: three lines of 14) before the key.
TEST_F(ListBoxTest, AnArrowAfterTheViewWasScrolledAwayShowsTheNewRow)
{
    const struct {
        const char* name;
        int first;    // top row when the list is shown
        int click;    // the row clicked
        int notches;  // wheel notches, toward the end when positive
        UINT key;
        int selected;
        int topAfter;  // -1: the view stays where the wheel left it
    } cases[] = {
        {"down, the row above the view", 5, 10, 17, VK_DOWN, 11, 2},
        {"up, the row above the view", 5, 10, 17, VK_UP, 9, 9},
        {"down, the row below the view", 45, 50, -20, VK_DOWN, 51, 42},
        {"up, the row below the view", 45, 50, -20, VK_UP, 49, 49},
        {"down, the row still in view", 0, 3, 0, VK_DOWN, 4, -1},
        {"up, the row still in view", 0, 8, 1, VK_UP, 7, -1},
        {"up from the first row wraps to the last", 0, 0, 5, VK_UP, 99, 90},
        {"down from the last row wraps to the first", 90, 99, -5, VK_DOWN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CODListBox list;
        Make(list, 0, 100, 120);  // ten rows in view
        list.SetTopIndex(c.first);
        RECT r{};
        ASSERT_TRUE(list.GetItemRect(c.click, &r, FALSE));
        InputMouseMove(20, r.top - list.GetDeviceScrollPosition().y + 5);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        ASSERT_EQ(list.GetCurSel(), c.click);
        ASSERT_EQ(::GetFocus(), list.GetSafeHwnd());
        for (int i = 0; i < std::abs(c.notches); ++i) {
            InputMouseWheel(c.notches > 0 ? -WHEEL_DELTA : WHEEL_DELTA);
            Pump();
        }
        const int wheeled = list.GetTopIndex();
        m_parent.codes.clear();
        InputKey(c.key, TRUE);
        InputKey(c.key, FALSE);
        Pump();
        EXPECT_EQ(list.GetCurSel(), c.selected);
        EXPECT_EQ(m_parent.codes, std::vector<UINT>{LBN_SELCHANGE});
        EXPECT_TRUE(list.GetItemRect(c.selected, &r, FALSE)) << "wholly in view";
        EXPECT_EQ(list.GetTopIndex(), c.topAfter >= 0 ? c.topAfter : wheeled);
        if (c.key == VK_DOWN && c.click == 10)
            Shot(m_parent, 140, 130, "odctrl_listbox_down_after_scroll");
        list.DestroyWindow();
    }
}


// The rows painted in the selection colour.
std::vector<int> Highlighted(CODListBox& list, COLORREF selBk)
{
    list.Invalidate(FALSE);
    list.UpdateWindow();
    std::vector<int> rows;
    HDC dc = ::GetDC(list.GetSafeHwnd());
    for (int i = 0; i < list.GetCount(); ++i) {
        RECT r{};
        if (list.GetItemRect(i, &r, FALSE) && ::GetPixel(dc, r.right - 4, (r.top + r.bottom) / 2) == selBk)
            rows.push_back(i);
    }
    ::ReleaseDC(list.GetSafeHwnd(), dc);
    return rows;
}

// The highlighted row is the selected one whatever happens to the rows: none after the selection
// is cleared or its row deleted, and the same row after one above it goes or comes.
TEST_F(ListBoxTest, TheHighlightStaysWithTheSelectedRow)
{
    const COLORREF selBk = RGB(200, 0, 0);
    const struct {
        const char* name;
        std::function<void(CODListBox&)> change;
        std::vector<int> selected;
    } cases[] = {
        {"selection cleared", [](CODListBox& l) { EXPECT_EQ(l.SetCurSel(-1), LB_ERR); }, {}},
        {"row above deleted", [](CODListBox& l) { l.DeleteString(1); }, {2}},
        {"row below deleted", [](CODListBox& l) { l.DeleteString(5); }, {3}},
        {"selected row deleted", [](CODListBox& l) { l.DeleteString(3); }, {}},
        {"row inserted above", [](CODListBox& l) { l.InsertString(0, "new"); }, {4}},
        {"rows sorted", [](CODListBox& l) { l.SortItems(Descending); }, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CODListBox list;
        Make(list, 0, 6);
        list.SetSelBkColor(selBk, FALSE);
        list.SetCurSel(3);
        ASSERT_EQ(Highlighted(list, selBk), std::vector<int>{3});
        c.change(list);
        EXPECT_EQ(Selected(list), c.selected);
        EXPECT_EQ(Highlighted(list, selBk), c.selected);
        list.DestroyWindow();
    }
}

// Rows of their own heights: a wrap to the last row scrolls to that row's top, which lies
// elsewhere than its height times its index; a wrap to the first scrolls to the top.
TEST_F(ListBoxTest, AWrapAcrossRowsOfTheirOwnHeightsShowsTheNewRow)
{
    const struct {
        const char* name;
        int before;  // selected row before the key, -1 none
        UINT key;
        int after;
        int top;  // of the row after, on the canvas
    } cases[] = {{"up with none selected", -1, VK_UP, 18, 270},
                 {"up from the first row", 0, VK_UP, 18, 270},
                 {"down from the last row", 18, VK_DOWN, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTallRows list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 60},
                                &m_parent, 12));
        for (DWORD d = 0; d < 19; ++d)
            list.AddString("x", d);  // 10, 15, 20 in turn: the last row is 10 high at 270
        if (c.before >= 0) {
            list.SetCurSel(c.before);
            list.SetTopIndex(c.before);
        }
        list.SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(list.GetCurSel(), c.after);
        RECT r{};
        EXPECT_TRUE(list.GetItemRect(c.after, &r, FALSE)) << "wholly in view";
        EXPECT_EQ(r.top, c.top);
        list.DestroyWindow();
    }
}

// A list cut until its rows fit has nothing left to scroll, with its own bar or inside a
// container: the canvas's limit is 0 both ways, and a request to scroll leaves the first row at
// the top (before, the hidden bar kept its old range and the first rows went out of view).
TEST_F(ListBoxTest, AListCutUntilItFitsStaysAtItsFirstRow)
{
    const COLORREF selBk = RGB(200, 0, 0);
    const struct {
        const char* name;
        std::function<void(CODListBox&)> scroll;
    } moves[] = {
        {"SetTopIndex", [](CODListBox& l) { l.SetTopIndex(3); }},
        {"ScrollToPosition", [](CODListBox& l) { l.ScrollToPosition(POINT{40, 36}); }},
        {"ScrollToDevicePosition", [](CODListBox& l) { l.ScrollToDevicePosition(40, 36); }},
        {"a line down", [](CODListBox& l) { l.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0); }},
        {"the wheel", [](CODListBox& l) { l.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0); }},
    };
    for (bool inBox : {false, true}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(std::string(m.name) + (inBox ? " in a container" : " with its own bars"));
            CSBContainerWnd box;
            CODListBox list;
            if (inBox) {
                ASSERT_TRUE(box.Create(RECT{0, 0, 133, 120}, &m_parent, 4, WS_CHILD | WS_VISIBLE));
                ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 120}, &box, 5));
                box.SetClient(&list);
            } else {
                ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 120, 120}, &m_parent, 11));
            }
            for (int i = 0; i < 100; ++i)
                list.AddString(("row " + std::to_string(i)).c_str(), 0);
            list.SetHorizontalExtent(400);
            list.SetTopIndex(50);
            list.ScrollToDevicePosition(200, list.GetDeviceScrollPosition().y);
            ASSERT_EQ(list.GetTopIndex(), 50);
            ASSERT_GT(list.GetDeviceScrollPosition().x, 0);
            while (list.GetCount() > 5)
                list.DeleteString(list.GetCount() - 1);
            list.SetHorizontalExtent(0);
            list.SetSelBkColor(selBk, FALSE);
            list.SetCurSel(0);
            m.scroll(list);
            EXPECT_EQ(list.GetScrollLimit(SB_VERT), 0);
            EXPECT_EQ(list.GetScrollLimit(SB_HORZ), 0);
            EXPECT_EQ(list.GetDeviceScrollPosition().x, 0);
            EXPECT_EQ(list.GetDeviceScrollPosition().y, 0);
            EXPECT_EQ(list.GetTopIndex(), 0);
            EXPECT_EQ(list.ItemFromPoint(20, 5), 0);
            EXPECT_EQ(Highlighted(list, selBk), std::vector<int>{0});
            if (m.name == moves[0].name)
                Shot(m_parent, 140, 130, inBox ? "odctrl_listbox_cut_to_fit_box" : "odctrl_listbox_cut_to_fit");
            // Filled again with its painting held, it scrolls again, by a bar the user can click.
            list.SetRedraw(FALSE);
            while (list.GetCount() < 100)
                list.AddString("again", 0);
            list.SetRedraw(TRUE);
            EXPECT_GT(list.GetScrollLimit(SB_VERT), 0);
            list.SetTopIndex(50);
            EXPECT_EQ(list.GetTopIndex(), 50);
            if (inBox) {
                EXPECT_TRUE(box.IsVertVisible());
                EXPECT_TRUE(box.GetScrollBar(SB_VERT)->IsWindowEnabled());
            }
            list.DestroyWindow();
            if (inBox)
                box.DestroyWindow();
        }
    }
}

// The pointer over a row selects it in a combo's drop-down (where Enter takes that row); a list
// on its own only lights it, and keeps the row the user chose.
TEST_F(ListBoxTest, HoverSelectsOnlyInADropDown)
{
    for (const BOOL dropDown : {FALSE, TRUE}) {
        SCOPED_TRACE(dropDown ? "drop-down" : "on its own");
        CODListBox list;
        list.SetHoverSelects(dropDown);
        Make(list, 0, 6);
        list.SetCurSel(0);
        m_parent.codes.clear();
        InputMouseMove(20, 2 * 12 + 3);
        Pump();
        EXPECT_EQ(list.GetCurSel(), dropDown ? 2 : 0);
        EXPECT_EQ(list.GetCurrentItem(), 2);
        EXPECT_EQ(list.ItemFromPoint(20, 100), -1);
        EXPECT_EQ(m_parent.codes, std::vector<UINT>{});
        list.DestroyWindow();
    }
}

// A list on its own in a dialog: the user clicks row 4 and moves to the OK button beside it
// across rows 3 to 0. The list still answers row 4, of which the parent was told once; the rows
// crossed light in the hot colour as the pointer passes and none stays lit once it has left.
TEST_F(ListBoxTest, AListOnItsOwnKeepsTheClickedRowWhenThePointerLeavesAcrossRows)
{
    ODRegisterSkinLoader(OD_SKIN_LISTBOX, &CODListBox::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        CODListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 130, 110}, &m_parent, 11));
        for (const char* seat : {"东风局", "南风局", "西风局", "北风局", "一圈", "两圈", "四圈"})
            ASSERT_GE(list.AddString(seat, 0), 0);
        CWnd ok;
        ASSERT_TRUE(ok.Create("Button", "确定", WS_CHILD | WS_VISIBLE, RECT{150, 10, 220, 34}, &m_parent, IDOK));
        // The middle of a row's text, and a point near its right end, in the parent's client
        // coordinates (the parent lies at the screen's origin).
        const auto rowPoint = [&](int row, int x) {
            RECT r{};
            list.GetItemRect(row, &r, TRUE);
            POINT at{x, (r.top + r.bottom) / 2};
            list.ClientToScreen(&at);
            return at;
        };
        const auto ink = [&](int row) {
            ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = ::GetDC(nullptr);
            const POINT at = rowPoint(row, 100);
            const COLORREF back = ::GetPixel(dc, at.x, at.y);
            ::ReleaseDC(nullptr, dc);
            return back;
        };
        const COLORREF selBk = list.GetColor(CODListBox::CLR_SELBK);
        const COLORREF normalBk = list.GetColor(CODListBox::CLR_NORMALBK);
        m_parent.codes.clear();
        const POINT four = rowPoint(4, 30);
        InputMouseMove(four.x, four.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CODListBox::LBN_SELCANCEL_CLICK, LBN_SELCHANGE}));
        m_parent.codes.clear();
        for (int row = 3; row >= 0; --row) {
            const POINT at = rowPoint(row, 30 + 20 * (4 - row));
            InputMouseMove(at.x, at.y);
            Pump();
            EXPECT_EQ(list.GetCurSel(), 4) << row;
            EXPECT_EQ(list.GetCurrentItem(), row);
        }
        EXPECT_EQ(ink(4), selBk) << "the chosen row stays marked while the pointer is elsewhere";
        EXPECT_EQ(ink(0), normalBk) << "the row under the pointer is lit by its text alone";
        Shot(m_parent, 240, 130, "odctrl_listbox_alone_pointer_over_row0");
        InputMouseMove(185, 22);  // onto the OK button
        Pump();
        EXPECT_EQ(list.GetCurSel(), 4);
        EXPECT_EQ(list.GetCurrentItem(), -1);
        EXPECT_EQ(m_parent.codes, std::vector<UINT>{});
        for (int row = 0; row < list.GetCount(); ++row)
            EXPECT_EQ(ink(row), row == 4 ? selBk : normalBk) << row;
        Shot(m_parent, 240, 130, "odctrl_listbox_alone_pointer_left_across_rows");
        ok.DestroyWindow();
        list.DestroyWindow();
    }
    ODCtrlExit();
    CODListBox::ResetClassSkin();
}

}  // namespace
