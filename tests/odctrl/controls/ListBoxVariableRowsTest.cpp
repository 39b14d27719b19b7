// Rows of their own heights in the owner-drawn list box: measured and laid out in order, the top
// row kept through edits above it, tops against plain sums through random changes, painted where
// their tops lie, and the pictures behind and around them in a container and on its own.

#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/SBContainerWnd.h"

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

TEST_F(ListBoxTest, VariableRowsAreMeasuredAndLaidOutInOrder)
{
    CTallRows list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 100}, &m_parent, 12));
    for (DWORD d = 0; d < 4; ++d)
        list.AddString("x", d);  // 10, 15, 20, 10
    EXPECT_EQ(list.GetTotalSize().cy, 55);
    RECT r{};
    list.GetItemRect(2, &r, TRUE);
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.bottom, 45);
    EXPECT_EQ(list.ItemFromPoint(5, 30), 2);
    list.SetItemHeight(0, 30);
    EXPECT_EQ(list.GetTotalSize().cy, 75);
    EXPECT_EQ(list.SetItemHeight(9, 5), LB_ERR);
}

// Variable rows are laid out from their summed heights, kept while nothing above a row changes:
// the top row of a long list scrolled down is found by a search, and an edit above a row moves
// it. (How long the search takes is measured in bench/odctrl.)
TEST_F(ListBoxTest, TheTopRowOfALongVariableListFollowsEditsAboveIt)
{
    CTallRows list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 100},
                            &m_parent, 12));
    const int rows = 3000;  // 10, 15, 20 pixels in turn
    list.SetRedraw(FALSE);
    for (int i = 0; i < rows; ++i)
        list.AddString("x", DWORD(i));
    list.SetRedraw(TRUE);
    ASSERT_EQ(list.GetTotalSize().cy, rows / 3 * 45);
    auto top = [](int row) { return row / 3 * 45 + (row % 3 == 0 ? 0 : row % 3 == 1 ? 10 : 25); };
    for (int row : {0, 1, 299, 1500, 2990}) {
        list.SetTopIndex(row);
        ASSERT_EQ(list.GetTopIndex(), row);
        RECT r{};
        ASSERT_TRUE(list.GetItemRect(row, &r, TRUE));
        EXPECT_EQ(r.top, top(row));
        EXPECT_EQ(list.ItemFromPoint(5, 3), row);
    }
    // A row above growing, a row inserted above and one deleted above move the rows below.
    list.SetItemHeight(0, 110);
    RECT r{};
    list.GetItemRect(2990, &r, TRUE);
    EXPECT_EQ(r.top, top(2990) + 100);
    list.InsertString(5, "new");  // measured by its data 0: 10 pixels
    list.GetItemRect(2991, &r, TRUE);
    EXPECT_EQ(r.top, top(2990) + 110);
    list.DeleteString(1);
    list.GetItemRect(2990, &r, TRUE);
    EXPECT_EQ(r.top, top(2990) + 95);
    EXPECT_EQ(list.GetTotalSize().cy, rows / 3 * 45 + 95);
}

// Rows whose heights come from their data; measuring asks for the last row's place, as a list
// that lays out its rows while they are measured might.
class CDataHeightRows : public CODListBox {
public:
    static int HeightOf(DWORD data) { return 3 + int(data % 11) * 2; }
    bool remeasured = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE && int(LOWORD(lParam)) != m_width) {
            m_width = int(LOWORD(lParam));
            remeasured = true;
        }
        return CODListBox::WindowProc(message, wParam, lParam);
    }
    void MeasureItem(MEASUREITEMSTRUCT* mis) override
    {
        RECT r{};
        if (GetCount() > 0)
            GetItemRect(GetCount() - 1, &r, TRUE);
        mis->itemHeight = UINT(HeightOf(DWORD(mis->itemData)));
    }

private:
    int m_width = -1;
};

// Rows of their own heights keep their tops through any mix of inserts, deletes, height changes,
// sorts, re-measures and emptying: after each step every row's rectangle, the canvas, the top row
// and the row under the pointer are those summed afresh from a plain array of heights.
TEST_F(ListBoxTest, VariableRowTopsMatchPlainSumsThroughRandomChanges)
{
    CDataHeightRows list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 100},
                            &m_parent, 12));
    struct Row {
        DWORD data;
        int height;
    };
    std::vector<Row> model;
    uint32_t state = 73;
    auto below = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return n <= 0 ? 0 : int((state >> 8) % uint32_t(n));
    };
    int width = 100;
    for (int step = 0; step < 700; ++step) {
        const int count = int(model.size());
        const int row = below(10) < 3 ? 0 : below(count);  // the first row often: the costly case
        const int choice = below(40);
        const DWORD data = DWORD(1000 + step);  // unique, so a sort has one answer
        if (choice < 14 || count == 0) {
            const int at = below(4) == 0 ? count : std::min(row, count);
            const ODLISTITEM item{0, const_cast<char*>("x"), data, 0, OD_LIF_TEXT, -1, 0};
            ASSERT_GE(list.InsertItem(at, &item), 0);
            model.insert(model.begin() + at, Row{data, CDataHeightRows::HeightOf(data)});
        } else if (choice < 26) {
            list.DeleteString(row);
            model.erase(model.begin() + row);
        } else if (choice < 33) {
            const int height = 1 + below(30);
            ASSERT_EQ(list.SetItemHeight(row, height), 0);
            model[size_t(row)].height = height;
        } else if (choice < 35) {
            list.SortItems([](const void* a, const void* b) {
                const DWORD x = (*static_cast<ODLISTITEM* const*>(a))->data;
                const DWORD y = (*static_cast<ODLISTITEM* const*>(b))->data;
                return x < y ? 1 : (x > y ? -1 : 0);
            });
            std::sort(model.begin(), model.end(), [](const Row& a, const Row& b) { return a.data > b.data; });
        } else if (choice < 37) {
            width = width == 100 ? 110 : 100;  // a new width measures every row again
            list.SetWindowPos(nullptr, 0, 0, width, 100, SWP_NOMOVE | SWP_NOZORDER);
        } else if (choice < 39) {
            list.SetTopIndex(row);
        } else if (below(4) == 0) {
            list.ResetContent();
            model.clear();
        }
        // A new client width (the window's, or the vertical bar coming or going) measures every
        // row again, after the change.
        if (list.remeasured) {
            list.remeasured = false;
            for (Row& r : model)
                r.height = CDataHeightRows::HeightOf(r.data);
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(list.GetCount(), int(model.size()));
        std::vector<int> tops(1, 0);
        for (const Row& r : model)
            tops.push_back(tops.back() + r.height);
        ASSERT_EQ(list.GetTotalSize().cy, tops.back());
        for (int i = 0; i < int(model.size()); ++i) {
            RECT r{};
            list.GetItemRect(i, &r, TRUE);
            ASSERT_EQ(r.top, tops[size_t(i)]) << "row " << i;
            ASSERT_EQ(r.bottom, tops[size_t(i) + 1]) << "row " << i;
            ASSERT_EQ(list.GetItemHeight(i), model[size_t(i)].height) << "row " << i;
        }
        // The first row reaching below the view's top, and the rows under two points.
        const int pos = list.GetDeviceScrollPosition().y;
        const auto firstBelow = std::upper_bound(tops.begin() + 1, tops.end(), pos);
        const int topRow = firstBelow == tops.end() ? -1 : int(firstBelow - tops.begin()) - 1;
        ASSERT_EQ(list.GetTopIndex(), topRow);
        for (int y : {1, 57}) {
            const auto under = std::upper_bound(tops.begin() + 1, tops.end(), pos + y);
            ASSERT_EQ(list.ItemFromPoint(5, y), under == tops.end() ? -1 : int(under - tops.begin()) - 1) << y;
        }
    }
}

// Rows of their own heights drawn by their owner as bands: a black line on top, then the colour
// their data picks.
class CBandRows : public CODListBox {
public:
    static int HeightOf(DWORD data) { return 8 + 6 * int(data % 3); }
    static COLORREF ColourOf(DWORD data)
    {
        const COLORREF colours[] = {RGB(230, 90, 80), RGB(90, 200, 110), RGB(80, 120, 230)};
        return colours[data % 3];
    }
    std::vector<int> drawn;

protected:
    void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = UINT(HeightOf(DWORD(mis->itemData))); }
    void DrawItem(DRAWITEMSTRUCT* dis) override
    {
        if (dis->itemAction != ODA_SELECT)
            return;
        drawn.push_back(int(dis->itemID));
        Band(dis->hDC, dis->rcItem, ColourOf(DWORD(dis->itemData)));
        RECT line = dis->rcItem;
        line.bottom = line.top + 1;
        Band(dis->hDC, line, RGB(0, 0, 0));
    }

private:
    static void Band(HDC dc, const RECT& r, COLORREF colour)
    {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
};

// After a hundred rows go from the top of a long list and it scrolls down, the rows are painted
// from the top row on, each where the plain sum of the heights above it says.
TEST_F(ListBoxTest, RowsOfTheirOwnHeightsArePaintedWhereTheirTopsLie)
{
    CBandRows list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 120, 120},
                            &m_parent, 12));
    for (int i = 0; i < 300; ++i)
        list.AddString("x", DWORD(i));
    for (int i = 0; i < 100; ++i)
        list.DeleteString(0);
    list.SetTopIndex(50);
    list.drawn.clear();
    list.Invalidate(FALSE);
    list.UpdateWindow();
    CCanvas canvas(120, 120);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 120, 120, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listbox_variable_rows"));
    const int pos = list.GetDeviceScrollPosition().y;
    int top = 0;
    for (int row = 0; row < 50; ++row)
        top += CBandRows::HeightOf(DWORD(100 + row));
    EXPECT_EQ(pos, top);
    ASSERT_FALSE(list.drawn.empty());
    EXPECT_EQ(list.drawn.front(), 50);
    // Every row that starts in view: its line, then its colour below it.
    int checked = 0;
    for (int row = 50; top - pos < 118; ++row) {
        const DWORD data = DWORD(100 + row);
        const int y = top - pos;
        EXPECT_EQ(canvas.At(20, y), RGB(0, 0, 0)) << "row " << row;
        EXPECT_EQ(canvas.At(20, y + 1), CBandRows::ColourOf(data)) << "row " << row;
        top += CBandRows::HeightOf(data);
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

// A list with no background colour shows the picture the window was given behind its rows.
TEST_F(ListBoxTest, TheBackgroundPictureShowsBehindUnfilledRows)
{
    CODListBox list;
    Make(list, 0, 3);
    list.SetBkColor(COLORREF(0xFFFFFFFF), FALSE);
    list.SetSelBkColor(COLORREF(0xFFFFFFFF), FALSE);
    list.SetTextColor(RGB(0, 0, 0), FALSE);
    HBITMAP picture = MakeBitmap(8, 8, [](int x, int y) { return (x / 4 + y / 4) % 2 ? RGB(200, 40, 40) : RGB(250, 230, 180); });
    ASSERT_TRUE(list.SetBackgroundBitmap(TRUE, picture, 3, TRUE));
    list.UpdateWindow();
    CCanvas canvas(120, 120, RGB(0, 0, 0));
    HDC window = ::GetDC(list.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 120, 120, window, 0, 0, SRCCOPY);
    ::ReleaseDC(list.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listbox_background"));
    // Below the rows and beside the text of a row: the picture tiled from the corner (kept in 16
    // bits a pixel, so the colours come back within a few steps).
    auto near = [](COLORREF a, COLORREF b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(canvas.At(50, 100), RGB(200, 40, 40)));
    EXPECT_TRUE(near(canvas.At(54, 100), RGB(250, 230, 180)));
    EXPECT_TRUE(near(canvas.At(110, 2), RGB(200, 40, 40)));
}

// A dialog face with a container-wrapped list box in the default skin; row 2 current.
TEST_F(ListBoxTest, AContainerWrappedListInTheDefaultSkinIsPainted)
{
    ODRegisterSkinLoader(OD_SKIN_LISTBOX, &CODListBox::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_SBCONTAINER, &CSBContainerWnd::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        CSBContainerWnd box;
        ASSERT_TRUE(box.Create(RECT{10, 10, 150, 110}, &m_parent, 4, WS_CHILD | WS_VISIBLE));
        CODListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 127, 100}, &box, 5));
        box.SetClient(&list);
        const char* const names[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板", "一万", "九万", "一筒"};
        for (const char* name : names)
            list.AddString(name, 0);
        list.SetCurSel(2);
        box.MoveWindow(10, 10, 140, 100, TRUE);
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        ::RedrawWindow(box.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        box.GetScrollBar(SB_VERT)->DrawBar(FALSE);
        CCanvas canvas(160, 120, RGB(236, 240, 246));
        HDC window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 160, 120, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(canvas.Save("odctrl_listbox_container"));
        EXPECT_TRUE(box.IsVertVisible());
        EXPECT_EQ(canvas.At(60, 60), RGB(255, 255, 255));
    }
    ODCtrlExit();
}


}  // namespace
