// The column chooser: it lists the list's hidden columns as they change, and a row dragged onto
// the header shows that column at the divider where it is dropped; dropped elsewhere nothing
// changes. A column dragged out of the header onto it leaves the header, whichever was made first.

#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListDragBox.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "tests/odctrl/core/Canvas.h"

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

std::vector<std::string> RowsOf(CODListDragBox& box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetText(i, text);
        out.emplace_back(static_cast<LPCTSTR>(text));
    }
    return out;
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
    std::vector<std::string> Rows() { return RowsOf(m_box); }
    // Drags chooser row `row` to a point of the list's client area.
    void Drag(int row, POINT listPoint)
    {
        StartDrag(m_box, row, listPoint);
        m_ghostSeen = m_box.GetGhost() != nullptr;
        Drop();
    }
    // Presses on a row of `box` and moves to a point of the list's client area.
    void StartDrag(CODListDragBox& box, int row, POINT listPoint)
    {
        RECT r{};
        box.GetItemRect(row, &r);
        POINT from{r.left + 10, (r.top + r.bottom) / 2};
        box.ClientToScreen(&from);
        POINT to = listPoint;
        m_list.ClientToScreen(&to);
        InputMouseMove(from.x, from.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove((from.x + to.x) / 2, to.y);
        Pump();
        InputMouseMove(to.x, to.y);
        Pump();
    }
    void Drop()
    {
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    // Presses on the header at x, drags to x2 in three moves and lets go.
    void DragHeader(int x, int x2)
    {
        RECT head{};
        m_list.GetHeaderCtrl()->GetWindowRect(&head);
        const int y = (head.top + head.bottom) / 2;
        POINT from{x, 0}, to{x2, 0};
        m_list.ClientToScreen(&from);
        m_list.ClientToScreen(&to);
        InputMouseMove(from.x, y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        for (int step = 1; step <= 3; ++step) {
            InputMouseMove(from.x + (to.x - from.x) * step / 3, y);
            Pump();
        }
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    POINT Divider(int pos)
    {
        RECT head{};
        m_list.GetHeaderCtrl()->GetItemRect(pos, &head);
        return POINT{head.left + 3, (head.top + head.bottom) / 2};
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
    Drag(1, Divider(1));  // the divider between columns 0 and 1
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

// The chooser follows every change of the columns: a hidden column added after it was attached
// is offered (and can be dragged in), a shown one is not, and a column dropped past the last one
// leaves it.
TEST_F(ListDragBoxTest, AHiddenColumnAddedLaterIsOfferedAndCanBeDraggedIn)
{
    ODLCColumn hidden;
    hidden.fmt = HDF_STRING;
    hidden.width = 80;
    hidden.text = "风圈";
    ASSERT_EQ(m_list.InsertColumn(4, hidden), 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位", "状态", "风圈"}));
    ASSERT_EQ(m_list.InsertColumn(5, "番数", 40), 5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位", "状态", "风圈"}));
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(420, 220);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 420, 220, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save("odctrl_listctrl_chooser"));
    Drag(2, Divider(1));
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 4, 1, 5}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"座位", "状态"}));
}

TEST_F(ListDragBoxTest, DroppedPastTheLastColumnTheColumnLeavesTheChooser)
{
    RECT last{};
    m_list.GetHeaderCtrl()->GetItemRect(1, &last);
    Drag(0, POINT{last.right - 3, (last.top + last.bottom) / 2});
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"状态"}));
}

// The chooser the user scrolled and picked a row in keeps its top row and its selection through
// changes of the list's columns: a shown column resized (by its divider or by the program) or
// moved leaves its rows as they are, and a hidden column added or removed elsewhere keeps the
// picked column selected and the view where it was.
enum class ColumnChange { Widened, Narrowed, Moved, WidthSet, HiddenAdded, HiddenDeleted };

struct ChooserCase {
    const char* name;
    ColumnChange change;
    int rowsAfter;  // hidden columns offered afterwards
};

class ListDragBoxKeeps : public ListDragBoxTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ListDragBoxKeeps, ItsViewAndPickThroughAColumnChange)
{
    m_box.DestroyWindow();
    ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{310, 0, 410, 200}, &m_parent, 10));
    for (int col = 4; col < 24; ++col) {
        ODLCColumn hidden;
        hidden.fmt = HDF_STRING;
        hidden.width = 60;
        hidden.text = "列 " + std::to_string(col);
        ASSERT_EQ(m_list.InsertColumn(col, hidden), col);
    }
    ASSERT_EQ(m_box.GetCount(), 22);
    // Three wheel notches down, then a click on the fourth row in view.
    m_box.SetFocus();
    for (int i = 0; i < 3; ++i) {
        InputMouseWheel(-WHEEL_DELTA);
        Pump();
    }
    const int top = m_box.GetTopIndex();
    ASSERT_GT(top, 0);
    RECT r{};
    m_box.GetItemRect(top + 3, &r);
    POINT at{r.left + 10, (r.top + r.bottom) / 2};
    m_box.ClientToScreen(&at);
    InputMouseMove(at.x, at.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    const int picked = m_box.GetCurSel();
    ASSERT_EQ(picked, top + 3);
    const DWORD_PTR pickedColumn = m_box.GetItemData(picked);
    switch (GetParam().change) {
    case ColumnChange::Widened:
        DragHeader(100, 140);
        ASSERT_EQ(m_list.GetColumnWidth(0), 140);
        break;
    case ColumnChange::Narrowed:
        DragHeader(100, 60);
        ASSERT_EQ(m_list.GetColumnWidth(0), 60);
        break;
    case ColumnChange::Moved:
        DragHeader(50, 180);
        ASSERT_EQ(m_list.GetShownColumns(), (std::vector<int>{1, 0}));
        break;
    case ColumnChange::WidthSet:
        m_list.SetColumnWidth(1, 40);
        break;
    case ColumnChange::HiddenAdded: {
        ODLCColumn added;
        added.fmt = HDF_STRING;
        added.text = "新列";
        ASSERT_EQ(m_list.InsertColumn(24, added), 24);
        break;
    }
    case ColumnChange::HiddenDeleted:
        m_list.DeleteColumn(23);
        break;
    }
    Pump();
    EXPECT_EQ(m_box.GetCount(), GetParam().rowsAfter);
    EXPECT_EQ(m_box.GetTopIndex(), top);
    ASSERT_GE(m_box.GetCurSel(), 0);
    EXPECT_EQ(m_box.GetItemData(m_box.GetCurSel()), pickedColumn);
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(420, 220);
    HDC window = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 420, 220, window, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save(std::string("odctrl_listctrl_chooser_kept_") + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDragBoxKeeps,
                         ::testing::Values(ChooserCase{"Widened", ColumnChange::Widened, 22},
                                           ChooserCase{"Narrowed", ColumnChange::Narrowed, 22},
                                           ChooserCase{"Moved", ColumnChange::Moved, 22},
                                           ChooserCase{"WidthSet", ColumnChange::WidthSet, 22},
                                           ChooserCase{"HiddenAdded", ColumnChange::HiddenAdded, 23},
                                           ChooserCase{"HiddenDeleted", ColumnChange::HiddenDeleted, 21}),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) {
                             return std::string(info.param.name);
                         });

// A chooser told its list links both ways: the list fills it, refills it as its columns change
// and lets it go when the list is destroyed first.
TEST_F(ListDragBoxTest, AChooserGivenItsListIsFilledByItAndOutlivesIt)
{
    CODListDragBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, RECT{310, 0, 410, 200}, &m_parent, 11));
    auto* list = new CODListCtrl;
    ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 12));
    list->InsertColumn(0, "玩家", 100);
    ODLCColumn hidden;
    hidden.fmt = HDF_STRING;
    hidden.width = 80;
    hidden.text = "座位";
    ASSERT_EQ(list->InsertColumn(1, hidden), 1);
    ASSERT_TRUE(box.SetListCtrl(list));
    EXPECT_EQ(list->GetColumnChooser(), &box);
    EXPECT_EQ(RowsOf(box), std::vector<std::string>{"座位"});
    list->HideColumn(0);
    EXPECT_EQ(RowsOf(box), (std::vector<std::string>{"玩家", "座位"}));
    ASSERT_TRUE(box.SetListCtrl(&m_list));  // the first list lets it go
    EXPECT_EQ(list->GetColumnChooser(), nullptr);
    EXPECT_EQ(m_list.GetColumnChooser(), &box);
    EXPECT_EQ(m_box.GetListCtrl(), nullptr) << "the list's old chooser is let go";
    EXPECT_EQ(RowsOf(box), (std::vector<std::string>{"座位", "状态"}));
    ASSERT_TRUE(box.SetListCtrl(list));
    delete list;
    EXPECT_EQ(box.GetListCtrl(), nullptr);
    EXPECT_EQ(box.GetCount(), 0);
}

// A chooser that leaves the list in the middle of its drag, deleted or replaced by another,
// takes the drop marker it put on the header along.
struct LeaveCase {
    const char* name;
    bool deleted;
};

class ListDragBoxLeaves : public ListDragBoxTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ListDragBoxLeaves, MidDragTheMarkerGoes)
{
    m_box.ShowWindow(SW_HIDE);  // the new chooser takes its place
    auto* box = new CODListDragBox;
    ASSERT_TRUE(box->Create(WS_CHILD | WS_VISIBLE, RECT{310, 0, 410, 200}, &m_parent, 11));
    m_list.SetColumnChooser(box);
    StartDrag(*box, 0, Divider(1));
    ASSERT_NE(m_list.GetHeaderCtrl()->GetDropWnd(), nullptr);
    const HWND marker = m_list.GetHeaderCtrl()->GetDropWnd()->GetSafeHwnd();
    if (GetParam().deleted) {
        delete box;
        box = nullptr;
    } else {
        m_list.SetColumnChooser(&m_box);
    }
    EXPECT_EQ(m_list.GetHeaderCtrl()->GetDropWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(marker));
    Drop();
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{0, 1}));
    delete box;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDragBoxLeaves,
                         ::testing::Values(LeaveCase{"Deleted", true}, LeaveCase{"Replaced", false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// A chooser attached before it has a window is filled when it gets one, made or taken over, and
// a column dragged out of the header over it is over the drop target.
struct LateWindowCase {
    const char* name;
    bool takenOver;
};

class ListDragBoxLateWindow : public ListDragBoxTest, public ::testing::WithParamInterface<LateWindowCase> {};

TEST_P(ListDragBoxLateWindow, IsFilledAndBecomesTheDropTarget)
{
    m_box.ShowWindow(SW_HIDE);  // the new chooser takes its place
    CODListDragBox box;
    m_list.SetColumnChooser(&box);
    ASSERT_EQ(box.GetListCtrl(), &m_list);
    if (GetParam().takenOver) {
        HWND plain = ::CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                      310, 0, 100, 200, m_parent.GetSafeHwnd(), HMENU(INT_PTR(11)), nullptr, nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_TRUE(box.SubclassWindow(plain));
    } else {
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, RECT{310, 0, 410, 200}, &m_parent, 11));
    }
    EXPECT_EQ(RowsOf(box), (std::vector<std::string>{"座位", "状态"}));
    CODListHeaderCtrl* header = m_list.GetHeaderCtrl();
    POINT over{360, 100};
    m_parent.ClientToScreen(&over);
    header->ScreenToClient(&over);
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    ASSERT_TRUE(header->IsDragging());
    EXPECT_EQ(header->GetDropMode(), CODHeaderCtrl::DROP_TARGET);
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(m_list.GetShownColumns(), std::vector<int>{1});
    EXPECT_EQ(RowsOf(box), (std::vector<std::string>{"玩家", "座位", "状态"}));
    box.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDragBoxLateWindow,
                         ::testing::Values(LateWindowCase{"Made", false}, LateWindowCase{"TakenOver", true}),
                         [](const ::testing::TestParamInfo<LateWindowCase>& info) {
                             return std::string(info.param.name);
                         });

// A chooser attached to a list before the list has a window becomes the drop target of the header
// the list makes, made or taken over: a column dragged from that header onto it leaves the header.
class ListDragBoxEarlyChooser : public ListDragBoxTest, public ::testing::WithParamInterface<LateWindowCase> {};

TEST_P(ListDragBoxEarlyChooser, BecomesTheDropTargetOfTheListsHeader)
{
    m_list.ShowWindow(SW_HIDE);  // the new list and chooser take their places
    m_box.ShowWindow(SW_HIDE);
    CODListDragBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, RECT{310, 0, 410, 200}, &m_parent, 11));
    CODListCtrl list;
    list.SetColumnChooser(&box);
    ASSERT_EQ(box.GetListCtrl(), &list);
    if (GetParam().takenOver) {
        HWND plain = ::CreateWindowEx(0, "ODListCtrl", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                      m_parent.GetSafeHwnd(), HMENU(INT_PTR(12)), nullptr, nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_TRUE(list.SubclassWindow(plain));
    } else {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 12));
    }
    list.InsertColumn(0, "玩家", 100);
    list.InsertColumn(1, "积分", 100);
    ASSERT_EQ(RowsOf(box), std::vector<std::string>{});
    CODListHeaderCtrl* header = list.GetHeaderCtrl();
    RECT item{};
    header->GetItemRect(1, &item);
    POINT from{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    header->ClientToScreen(&from);
    POINT to{360, 100};
    m_parent.ClientToScreen(&to);
    InputMouseMove(from.x, from.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseMove((from.x + to.x) / 2, from.y);
    Pump();
    InputMouseMove(to.x, to.y);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(list.GetShownColumns(), std::vector<int>{0});
    EXPECT_EQ(RowsOf(box), std::vector<std::string>{"积分"});
    list.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDragBoxEarlyChooser,
                         ::testing::Values(LateWindowCase{"Made", false}, LateWindowCase{"TakenOver", true}),
                         [](const ::testing::TestParamInfo<LateWindowCase>& info) {
                             return std::string(info.param.name);
                         });

// Rows two pixels taller than a plain owner-drawn list box's, for a chooser made with Create and
// for one put over an existing list box alike.
TEST_F(ListDragBoxTest, RowsAreTwoPixelsTallerMadeOrTakenOver)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    HWND plain = ::CreateWindowEx(0, "ListBox", "", style, 0, 0, 100, 100, m_parent.GetSafeHwnd(),
                                  HMENU(INT_PTR(20)), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    const LRESULT height = ::SendMessage(plain, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(height, 0);
    EXPECT_EQ(m_box.SendMessage(LB_GETITEMHEIGHT, 0, 0), height + 2) << "made with Create";
    CODListDragBox taken;
    ASSERT_TRUE(taken.SubclassWindow(plain));
    EXPECT_EQ(taken.SendMessage(LB_GETITEMHEIGHT, 0, 0), height + 2) << "taken over";
    taken.DestroyWindow();
}

}  // namespace
