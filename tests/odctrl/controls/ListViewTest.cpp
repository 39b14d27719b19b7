// The list control as a view: made at the first initial update inside a skinned scroll-bar
// container, following the view's size and focus; and a picture of a list view with images.

#include "odctrl/controls/ODListView.h"
#include "tests/odctrl/controls/TestImages.h"

#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Handles what is already queued and returns as soon as the queue is empty, without waiting for
// more. The limit of 1000 messages keeps a window that goes on posting, or a paint request that is
// never satisfied, from holding the test forever.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Moves the rectangle from screen to the parent's client coordinates. The shift leaves its width
// and height alone, and those are what the tests compare.
RECT WindowRectIn(CWnd& wnd, CWnd& parent)
{
    RECT r{};
    wnd.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODListCtrl::ResetClassSkin();
        // A popup without caption or border has a client area as large as the window, so the
        // picture test can copy all 320 x 240 pixels from its client DC.
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                     nullptr));
    }
    // The views are locals of the test bodies, so they are gone before their parent frame is
    // destroyed here.
    void TearDown() override { m_frame.DestroyWindow(); }
    CWnd m_frame;
};

// A view that shows a list of its own.
class COtherListView : public CODListView {
public:
    // Hides the embedded list from callers that go through the virtual. The embedded one is still
    // reached by the qualified call CODListView::GetListCtrl().
    CODListCtrl& GetListCtrl() override { return m_other; }
    CODListCtrl m_other;
};

TEST_F(ListViewTest, TheFirstInitialUpdateMakesTheContainerAndTheList)
{
    CODListView view;
    // The list's own ODLCS_ bits are passed in the view's window style. The list made later must
    // carry just those two, without WS_CHILD or WS_VISIBLE among them.
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ODLCS_HGRID | ODLCS_SINGLESEL, RECT{10, 10, 210, 160},
                            &m_frame, 3));
    EXPECT_EQ(view.GetContainer().GetSafeHwnd(), nullptr);
    view.MoveWindow(10, 10, 220, 170, TRUE);  // before the update: nothing to lay out
    EXPECT_EQ(view.GetContainer().GetSafeHwnd(), nullptr);
    // Sent by hand, since no document frame is there to send it. The container made now must take
    // the 220 x 170 of the earlier move, not the 200 x 150 the view was created with.
    view.SendMessage(WM_INITIALUPDATE, 0, 0);
    ASSERT_TRUE(view.IsInitialized());
    CODListCtrl& list = view.GetListCtrl();
    ASSERT_NE(list.GetSafeHwnd(), nullptr);
    EXPECT_EQ(list.GetParent(), &view.GetContainer());
    EXPECT_EQ(view.GetContainer().GetClient(), &list);
    EXPECT_EQ(list.GetListStyle(), ODLCS_HGRID | ODLCS_SINGLESEL);
    EXPECT_TRUE(list.GetStyle() & WS_TABSTOP);
    RECT box = WindowRectIn(view.GetContainer(), view);
    EXPECT_EQ(box.right - box.left, 220);
    EXPECT_EQ(box.bottom - box.top, 170);

    // A second update makes nothing new.
    const HWND made = list.GetSafeHwnd();
    view.SendMessage(WM_INITIALUPDATE, 0, 0);
    EXPECT_EQ(list.GetSafeHwnd(), made);
    // The container is the view's first child and has no sibling after it, so the second update
    // left exactly one child window.
    EXPECT_EQ(::GetWindow(view.GetSafeHwnd(), GW_CHILD), view.GetContainer().GetSafeHwnd());
    EXPECT_EQ(::GetWindow(view.GetContainer().GetSafeHwnd(), GW_HWNDNEXT), nullptr);

    // Size and focus follow the view.
    view.MoveWindow(0, 0, 300, 200, TRUE);
    box = WindowRectIn(view.GetContainer(), view);
    EXPECT_EQ(box.right - box.left, 300);
    EXPECT_EQ(box.bottom - box.top, 200);
    // The focus is given to the view, and the view must hand it on to the list inside the
    // container.
    view.SetFocus();
    EXPECT_EQ(::GetFocus(), list.GetSafeHwnd());
}

TEST_F(ListViewTest, AViewWithAListOfItsOwnGetsNoEmbeddedOne)
{
    COtherListView view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, &m_frame, 3));
    // The overridden GetListCtrl returns a list that is not the embedded one, so the update must
    // make neither container nor embedded list. With nothing to pass the focus to, the view keeps
    // it.
    view.SendMessage(WM_INITIALUPDATE, 0, 0);
    EXPECT_FALSE(view.IsInitialized());
    EXPECT_EQ(view.GetContainer().GetSafeHwnd(), nullptr);
    EXPECT_EQ(view.CODListView::GetListCtrl().GetSafeHwnd(), nullptr);
    view.SetFocus();
    EXPECT_EQ(::GetFocus(), view.GetSafeHwnd());
}

// A list view with images in the default control skin: more rows than fit, so the container's
// skinned vertical bar shows and follows the list.
TEST_F(ListViewTest, AListViewWithImagesInTheDefaultSkinIsPainted)
{
    // The loaders are registered before ODCtrlInit is given the skin's ini, and the ApplySkin
    // calls come after both.
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_HEADERCTRL, &CODHeaderCtrl::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_SBCONTAINER, &CSBContainerWnd::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        // The inner block ends the life of the view, its list and the images before ODCtrlExit
        // runs.
        CODListView view;
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ODLCS_HGRID | ODLCS_SHOWSELALWAYS,
                                RECT{0, 0, 320, 240}, &m_frame, 3));
        view.SendMessage(WM_INITIALUPDATE, 0, 0);
        CODListCtrl& list = view.GetListCtrl();
        list.ApplySkin();
        list.GetHeaderCtrl()->ApplySkin();
        CImageList images;
        ASSERT_TRUE(FillTestImages(images, 16,
                                   {RGB(255, 0, 0), RGB(0, 130, 0), RGB(0, 0, 255), RGB(255, 132, 0)}));
        ASSERT_TRUE(list.SetImageList(&images, nullptr));
        list.InsertColumn(0, "玩家", 130);
        list.InsertColumn(1, "积分", 80, HDF_RIGHT);
        list.InsertColumn(2, "状态", 90);
        const char* names[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板", "一万", "九筒", "五条",
                               "东风二", "南风二", "西风二", "北风二", "红中二", "发财二", "白板二", "一万二",
                               "九筒二", "五条二", "东风三", "南风三", "西风三", "北风三"};
        const char* states[] = {"在线", "离开", "托管", "观战"};
        // Image and state both repeat every four rows, so row 1 has image 1, the RGB(0, 130, 0)
        // one looked for below. The scores fall by 120 a row, from 2000 to -760.
        for (int i = 0; i < 24; ++i) {
            list.InsertItem(names[i], i % 4);
            list.SetItemText(i, 1, std::to_string(2000 - i * 120).c_str());
            list.SetItemText(i, 2, states[i % 4]);
        }
        // Selects row 2 alone, which leaves row 1 unselected for the pixel check.
        list.SelectRange(2, 2, TRUE, FALSE);
        Pump();
        ::RedrawWindow(m_frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        view.GetContainer().GetScrollBar(SB_VERT)->DrawBar(FALSE);
        CCanvas canvas(320, 240);
        HDC dc = ::GetDC(m_frame.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 320, 240, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_frame.GetSafeHwnd(), dc);
        EXPECT_TRUE(canvas.Save("odctrl_listview_images"));
        EXPECT_TRUE(view.GetContainer().IsVertVisible());
        EXPECT_GE(list.GetRowHeight(), 17);
        RECT cell{};
        ASSERT_TRUE(list.GetRowRect(1, 0, &cell));
        // The middle of the image: 6 pixels in from the cell's edge, then half of the 16-pixel
        // width. The point goes through screen coordinates to the frame's, because the canvas is a
        // copy of the frame's client area.
        POINT at{cell.left + 6 + 8, (cell.top + cell.bottom) / 2};
        list.ClientToScreen(&at);
        m_frame.ScreenToClient(&at);
        EXPECT_EQ(canvas.At(at.x, at.y), RGB(0, 130, 0));
        // The wheel moves the list, and the container's bar with it.
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
        Pump();
        // A negative delta scrolls down. One notch takes the top row from 0 to 3, and the
        // container's bar must report the same 3.
        EXPECT_EQ(list.GetTopPosition(), 3);
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
        ASSERT_TRUE(view.GetContainer().GetScrollInfo(SB_VERT, &si, SIF_POS));
        EXPECT_EQ(si.nPos, 3);
    }
    ODCtrlExit();
}

}  // namespace
