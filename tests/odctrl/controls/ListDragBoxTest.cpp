// The column chooser: it lists the list's hidden columns, and a row dragged onto the header
// shows that column at the divider where it is dropped; dropped elsewhere nothing changes.

#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListDragBox.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

class ListDragBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 220, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9));
        m_list.InsertColumn(0, "玩家", 100);
        m_list.InsertColumn(1, "积分", 100);
        ODLCColumn hidden;
        hidden.fmt = HDF_STRING;
        hidden.width = 80;
        hidden.text = "座位";
        ASSERT_EQ(m_list.InsertColumn(2, hidden), 2);
        hidden.text = "状态";
        ASSERT_EQ(m_list.InsertColumn(3, hidden), 3);
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE, RECT{310, 0, 410, 200}, &m_parent, 10));
        m_list.SetColumnChooser(&m_box);
        Pump();
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_box.GetCount(); ++i) {
            CString text;
            m_box.GetText(i, text);
            out.emplace_back(static_cast<LPCTSTR>(text));
        }
        return out;
    }
    // Drags chooser row `row` to a point of the list's client area.
    void Drag(int row, POINT listPoint)
    {
        RECT r{};
        m_box.GetItemRect(row, &r);
        POINT from{r.left + 10, (r.top + r.bottom) / 2};
        m_box.ClientToScreen(&from);
        POINT to = listPoint;
        m_list.ClientToScreen(&to);
        InputMouseMove(from.x, from.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove((from.x + to.x) / 2, to.y);
        Pump();
        InputMouseMove(to.x, to.y);
        Pump();
        m_ghostSeen = m_box.GetGhost() != nullptr;
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    CWnd m_parent;
    CODListCtrl m_list;
    CODListDragBox m_box;
    bool m_ghostSeen = false;
};

TEST_F(ListDragBoxTest, TheChooserHoldsTheHiddenColumns)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位", "状态"}));
    EXPECT_EQ(m_box.GetItemData(1), DWORD_PTR(3));
    EXPECT_EQ(m_box.GetListCtrl(), &m_list);
    m_list.HideColumn(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"玩家", "座位", "状态"}));
    EXPECT_FALSE(m_box.SetListCtrl(nullptr));
    EXPECT_EQ(m_box.GetListCtrl(), &m_list);
}

TEST_F(ListDragBoxTest, ARowDroppedOnTheHeaderShowsItsColumnAtTheDivider)
{
    RECT head{};
    m_list.GetHeaderCtrl()->GetItemRect(1, &head);  // the divider between columns 0 and 1
    Drag(1, POINT{head.left + 3, (head.top + head.bottom) / 2});
    EXPECT_TRUE(m_ghostSeen);
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位"}));
    EXPECT_EQ(m_box.GetGhost(), nullptr);
    EXPECT_EQ(m_list.GetHeaderCtrl()->GetDropWnd(), nullptr);
}

TEST_F(ListDragBoxTest, DroppedOutsideTheHeaderNothingChanges)
{
    Drag(0, POINT{150, 120});
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位", "状态"}));
    EXPECT_EQ(m_box.GetGhost(), nullptr);
}

TEST_F(ListDragBoxTest, OntoAListWithNoColumnShownTheColumnComesFirst)
{
    m_list.HideColumn(0);
    m_list.HideColumn(1);
    ASSERT_EQ(m_list.GetShownColumnCount(), 0);
    Drag(2, POINT{150, 120});  // "座位"
    EXPECT_EQ(m_list.GetShownColumns(), std::vector<int>{2});
}

}  // namespace
