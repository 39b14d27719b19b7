// The cell tip: a list that shows it from its hover hook; the tip shows only for text wider
// than its cell, fades in on the host clock, and hands keys and clicks back to the list.

#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListTipCtrl.h"

#include "host/afx/WinApp.h"
#include "host/afx/WinThread.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::DispatchMessage(&msg);
    }
}

class CTipParent : public CWnd {
public:
    std::vector<int> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
            codes.push_back(int(reinterpret_cast<NMHDR*>(lParam)->code));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A list that shows the tip window from its hover hook.
class CTipList : public CODListCtrl {
public:
    CODListTipCtrl m_tip;
    int m_nHovers = 0;

    void ShowCellTip(const ODLCHoverInfo& hover) override
    {
        ++m_nHovers;
        if (m_tip.GetSafeHwnd() == nullptr)
            m_tip.Create(this);
        m_tip.Show(hover.rect, hover.text.c_str(), nullptr);
    }
};

class ListTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_CELLTIPS));
        m_list.InsertColumn(0, "名", 60);
        m_list.InsertColumn(1, "说明", 200);
        m_list.InsertItem("一个很长很长的名字");
        m_list.SetItemText(0, 1, "短");
        m_list.InsertItem("东");
        m_list.SetFocus();
        Pump();
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    void MoveOver(int pos, int headerPos)
    {
        RECT r{};
        ASSERT_TRUE(m_list.GetCellTextRect(pos, headerPos, &r));
        POINT pt{r.left + 4, (r.top + r.bottom) / 2};
        m_list.ClientToScreen(&pt);
        InputMouseMove(pt.x, pt.y);
        Pump();
    }
    CManualClock m_clock{1000};
    CTipParent m_parent;
    CTipList m_list;
};

TEST_F(ListTipTest, ALongTextShowsItsTipOverTheCellAndAFittingOneDoesNot)
{
    MoveOver(0, 0);
    ASSERT_EQ(m_list.m_nHovers, 1);
    ASSERT_TRUE(m_list.m_tip.IsWindowVisible());
    EXPECT_EQ(m_list.m_tip.GetText(), "一个很长很长的名字");
    RECT cell{}, tip{};
    m_list.GetCellTextRect(0, 0, &cell);
    m_list.ClientToScreen(&cell);
    m_list.m_tip.GetWindowRect(&tip);
    EXPECT_EQ(tip.top, cell.top);
    EXPECT_LT(tip.left, cell.left);
    EXPECT_GT(tip.right - tip.left, cell.right - cell.left + 60);

    // A move inside the tip keeps it; one onto a cell whose text fits ("东") hides it.
    POINT inside{tip.left + 30, (tip.top + tip.bottom) / 2};
    InputMouseMove(inside.x, inside.y);
    Pump();
    EXPECT_TRUE(m_list.m_tip.IsWindowVisible());
    MoveOver(1, 0);
    EXPECT_EQ(m_list.m_nHovers, 2);
    EXPECT_FALSE(m_list.m_tip.IsWindowVisible());
    MoveOver(0, 1);  // "短" fits too
    EXPECT_EQ(m_list.m_nHovers, 3);
    EXPECT_FALSE(m_list.m_tip.IsWindowVisible());
}

TEST_F(ListTipTest, NoTipWithoutTheStyleOrTheFocus)
{
    m_list.ModifyListStyle(ODLCS_CELLTIPS, 0);
    MoveOver(0, 0);
    EXPECT_EQ(m_list.m_nHovers, 0);
    m_list.ModifyListStyle(0, ODLCS_CELLTIPS);
    m_parent.SetFocus();
    MoveOver(1, 0);
    EXPECT_EQ(m_list.m_nHovers, 0);
}

TEST_F(ListTipTest, TheTipFadesInOnTheClockAndTheSameCellTwiceHidesIt)
{
    ASSERT_TRUE(m_list.m_tip.Create(&m_list));
    RECT cell{};
    ASSERT_TRUE(m_list.GetCellTextRect(0, 0, &cell));
    ASSERT_TRUE(m_list.m_tip.Show(cell, "一个很长很长的名字", nullptr));
    EXPECT_EQ(m_list.m_tip.GetAlpha(), 0);
    for (int i = 0; i < 5; ++i) {
        m_clock.Advance(20);
        Pump();
    }
    EXPECT_EQ(m_list.m_tip.GetAlpha(), 50);
    for (int i = 0; i < 30; ++i) {
        m_clock.Advance(20);
        Pump();
    }
    EXPECT_EQ(m_list.m_tip.GetAlpha(), 255);
    EXPECT_FALSE(m_list.m_tip.Show(cell, "一个很长很长的名字", nullptr));
    EXPECT_FALSE(m_list.m_tip.IsWindowVisible());
    // After a hide the next tip starts from nothing again.
    m_clock.Advance(100);
    Pump();
    EXPECT_EQ(m_list.m_tip.GetAlpha(), 0);
    RECT empty{0, 0, 0, 0};
    EXPECT_FALSE(m_list.m_tip.Show(empty, "x", nullptr));
}

TEST_F(ListTipTest, KeysAndClicksOnTheTipReachTheList)
{
    MoveOver(0, 0);
    ASSERT_TRUE(m_list.m_tip.IsWindowVisible());
    // A key while the pointer is over the tip: the tip goes and the list moves its focus.
    MSG key{m_list.m_tip.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}};
    EXPECT_TRUE(m_list.m_tip.PreTranslateMessage(&key));
    EXPECT_FALSE(m_list.m_tip.IsWindowVisible());
    Pump();
    EXPECT_EQ(m_list.GetFocusRow(), 0);

    // Two quick presses on the tip arrive as a click and a double click on the cell below.
    MoveOver(0, 0);
    ASSERT_TRUE(m_list.m_tip.IsWindowVisible());
    m_parent.codes.clear();
    MSG down{m_list.m_tip.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(10, 5), 0, {0, 0}};
    EXPECT_TRUE(m_list.m_tip.PreTranslateMessage(&down));
    Pump();
    m_clock.Advance(100);
    EXPECT_TRUE(m_list.m_tip.PreTranslateMessage(&down));
    Pump();
    EXPECT_EQ(m_parent.codes, (std::vector<int>{-2049, -2050}));
}

}  // namespace
