// The header's divider tracking in fit mode, what its drag notices carry, where a drag counts as
// over the header, how a drag or a track ends when the header loses the mouse or its window, a
// header put over one that has items, and its drag windows when one cannot be made.

#include "odctrl/controls/ODHeaderCtrl.h"
#include "odctrl/controls/ODHeaderDragWnd.h"

#include "host/afx/WinApp.h"
#include "host/kernel/module.h"
#include "host/user/input.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODWindowProps.h"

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

// Keeps what the drag notices carry.
class CDragParent : public CWnd {
public:
    struct Notice {
        int code, item, width;
        std::string text;
        LPARAM data;
    };
    std::vector<Notice> notices;
    bool refuseTrack = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMHEADERA*>(lParam);
            const int code = int(nm->hdr.code);
            if (code == int(HDN_BEGINTRACKA))
                return refuseTrack ? 1 : 0;
            if ((code == int(HDN_BEGINDRAG) || code == int(HDN_ENDDRAG)) && nm->pitem != nullptr)
                notices.push_back(Notice{code, nm->iItem, nm->pitem->cxy,
                                         nm->pitem->pszText != nullptr ? nm->pitem->pszText : "", nm->pitem->lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Three titled columns of 100 pixels in a 400-pixel header at the screen's corner.
class HeaderTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG,
                                    RECT{0, 0, 400, 24}, &m_parent, 7));
        const char* titles[] = {"East", "South", "West"};
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
            hd.pszText = const_cast<char*>(titles[i]);
            hd.fmt = HDF_STRING;
            hd.cxy = 100;
            hd.lParam = 500 + i;
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
        }
    }
    void TearDown() override
    {
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        m_parent.DestroyWindow();
    }
    int Width(int index)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        m_header.GetItem(index, &hd);
        return hd.cxy;
    }
    void Limits(int index, int minWidth, int maxWidth)
    {
        ODHDCOLUMN rec;
        rec.minWidth = minWidth;
        rec.maxWidth = maxWidth;
        m_header.SetColumnRecord(index, &rec);
    }
    void Press(int x)
    {
        InputMouseMove(x, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
    }
    void MoveTo(int x)
    {
        InputMouseMove(x, 10);
        Pump();
    }
    void Release()
    {
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }

    CDragParent m_parent;
    CODHeaderCtrl m_header;
};

// A track the parent refuses does not start: the header is not tracking and the mouse moves no
// divider.
TEST_F(HeaderTrackTest, ATrackTheParentRefusesNeverStarts)
{
    m_parent.refuseTrack = true;
    Press(199);
    EXPECT_FALSE(m_header.IsTracking());
    MoveTo(250);
    EXPECT_EQ(Width(1), 100);
    Release();
    m_parent.refuseTrack = false;
    Press(99);  // elsewhere: a second press on the same place would be a double click
    EXPECT_TRUE(m_header.IsTracking());
    MoveTo(150);
    Release();
    EXPECT_FALSE(m_header.IsTracking());
    EXPECT_GT(Width(0), 100);
}

// With the columns' widths following the divider as it moves, the limit stays the one worked
// out at the press: the width grows steadily up to what the columns after it leave.
TEST_F(HeaderTrackTest, FitModeTrackingHoldsTheLimitOfThePress)
{
    Limits(1, 100, 0);
    Limits(2, 100, 0);
    ASSERT_TRUE(m_header.SetOption(7, 1));
    ASSERT_EQ(Width(0) + Width(1) + Width(2), 400);
    const int start = Width(0);
    Press(start - 1);
    int last = start;
    for (int x = start + 10; x <= 360; x += 10) {
        MoveTo(x);
        const int width = Width(0);
        EXPECT_GE(width, last) << "at x " << x;
        EXPECT_LE(width, 400 - 200 + 1) << "at x " << x;
        last = width;
    }
    EXPECT_EQ(last, 201);
    Release();
    EXPECT_GE(Width(1), 100);
    EXPECT_GE(Width(2), 100);
}

// In fit mode the columns after the tracked one can only grow to their maximum widths: the
// tracked column keeps at least the rest of the header.
TEST_F(HeaderTrackTest, FitModeTrackingKeepsRoomTheFollowingColumnsCannotFill)
{
    Limits(1, 0, 100);
    Limits(2, 0, 100);
    ASSERT_TRUE(m_header.SetOption(7, 1));
    const int start = Width(0);
    ASSERT_GE(start, 200);
    Press(start - 1);
    for (int x = start - 20; x >= 20; x -= 20) {
        MoveTo(x);
        EXPECT_GE(Width(0), 400 - 200 + 1) << "at x " << x;
    }
    Release();
    EXPECT_GE(Width(0), 201);
}

// The drag notices carry the pressed column as it was at the press.
TEST_F(HeaderTrackTest, DragNoticesCarryThePressedItem)
{
    Press(150);
    MoveTo(200);
    MoveTo(290);
    Release();
    ASSERT_EQ(m_parent.notices.size(), 2u);
    for (const CDragParent::Notice& n : m_parent.notices) {
        EXPECT_EQ(n.item, 1);
        EXPECT_EQ(n.width, 100);
        EXPECT_EQ(n.text, "South");
        EXPECT_EQ(n.data, 501);
    }
    EXPECT_EQ(m_parent.notices[0].code, int(HDN_BEGINDRAG));
    EXPECT_EQ(m_parent.notices[1].code, int(HDN_ENDDRAG));
}

// The header's empty part, right of the last column, is not a place in the order.
TEST_F(HeaderTrackTest, TheEmptyPartOfTheHeaderIsOutside)
{
    Press(50);
    MoveTo(150);
    EXPECT_EQ(m_header.GetDropMode(), CODHeaderCtrl::DROP_HEADER);
    MoveTo(350);
    EXPECT_EQ(m_header.GetDropMode(), CODHeaderCtrl::DROP_NONE);
    EXPECT_EQ(m_header.GetDropIndex(), -1);
    Release();
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 1, 2}));
    ODHDCOLUMN rec;
    rec.flags = ODHDF_NODRAGOUT;
    m_header.SetColumnRecord(0, &rec);
    Press(20);  // away from the first press: no double click
    MoveTo(150);
    MoveTo(350);
    EXPECT_EQ(m_header.GetDropMode(), CODHeaderCtrl::DROP_STAY);
    Release();
}

// Messages straight to the header, as the system would send them.
LPARAM At(int x)
{
    return MAKELPARAM(x, 10);
}

// WM_CANCELMODE while a divider is held ends the track: the header fits its columns again and
// the next column drag moves the column.
TEST_F(HeaderTrackTest, CancelModeEndsADividerTrack)
{
    ASSERT_TRUE(m_header.SetOption(7, 1));
    const int edge = Width(0) - 1;
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(edge));
    ASSERT_TRUE(m_header.IsTracking());
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(edge + 40));
    m_header.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(m_header.IsTracking());
    RECT area{0, 0, 400, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    ASSERT_TRUE(m_header.Layout(&layout));
    EXPECT_EQ(Width(0) + Width(1) + Width(2), 400);
    RECT second{};
    ASSERT_TRUE(m_header.GetItemRect(1, &second));
    const int middle = (second.left + second.right) / 2;
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(middle));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(middle + 20));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(395));
    m_header.SendMessage(WM_LBUTTONUP, 0, At(395));
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 2, 1}));
}

// The system lets the mouse go while it handles the release: that ends the track as a release,
// not as a loss. Without full drag the width comes only then, and only the columns after it are
// fitted to the rest of the header.
TEST_F(HeaderTrackTest, AReleasedDividerKeepsItsWidthAndTheRestIsFitted)
{
    m_header.ModifyStyle(HDS_FULLDRAG, 0);
    ASSERT_TRUE(m_header.SetOption(7, 1));
    const int start = Width(0);
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(start - 1));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(start + 39));
    m_header.SendMessage(WM_LBUTTONUP, 0, At(start + 39));
    EXPECT_FALSE(m_header.IsTracking());
    EXPECT_EQ(Width(0), start + 40);
    EXPECT_EQ(Width(0) + Width(1) + Width(2), 400);
}

// The ways a header loses the mouse without WM_CANCELMODE reaching it: a modal box over its
// dialog (the dialog is disabled, then the box takes the capture) and a plain release.
struct MouseLoss {
    const char* name;
    bool modalBox;
};

class HeaderMouseLoss : public HeaderTrackTest, public ::testing::WithParamInterface<MouseLoss> {
protected:
    void LoseTheMouse()
    {
        if (!GetParam().modalBox) {
            ::ReleaseCapture();
            return;
        }
        ASSERT_TRUE(m_box.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 60, 200, 100, nullptr,
                                   nullptr));
        m_parent.EnableWindow(FALSE);
        ::SetCapture(m_box.GetSafeHwnd());
    }
    void CloseTheBox()
    {
        if (m_box.GetSafeHwnd() == nullptr)
            return;
        ::ReleaseCapture();
        m_parent.EnableWindow(TRUE);
        m_box.DestroyWindow();
    }
    void TearDown() override
    {
        CloseTheBox();
        HeaderTrackTest::TearDown();
    }
    CWnd m_box;
};

// The drag ends without a drop: its ghost and marker go, and the next drag starts afresh.
TEST_P(HeaderMouseLoss, EndsAColumnDrag)
{
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(200));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290));
    ASSERT_NE(m_header.GetGhost(), nullptr);
    ASSERT_NE(m_header.GetDropWnd(), nullptr);
    const HWND ghost = m_header.GetGhost()->GetSafeHwnd();
    const HWND marker = m_header.GetDropWnd()->GetSafeHwnd();
    LoseTheMouse();
    EXPECT_FALSE(m_header.IsDragging());
    EXPECT_EQ(m_header.GetGhost(), nullptr);
    EXPECT_EQ(m_header.GetDropWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(ghost));
    EXPECT_FALSE(::IsWindow(marker));
    CloseTheBox();
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 1, 2}));
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(100));
    EXPECT_NE(m_header.GetGhost(), nullptr);
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290));
    m_header.SendMessage(WM_LBUTTONUP, 0, At(290));
    ASSERT_EQ(m_parent.notices.size(), 3u);
    EXPECT_EQ(m_parent.notices[1].code, int(HDN_BEGINDRAG));
    EXPECT_EQ(m_parent.notices[1].item, 0);
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{1, 2, 0}));
}

// A divider track ends as a release would: in fit mode the columns fill the header again.
TEST_P(HeaderMouseLoss, EndsADividerTrack)
{
    ASSERT_TRUE(m_header.SetOption(7, 1));
    const int edge = Width(0) - 1;
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(edge));
    ASSERT_TRUE(m_header.IsTracking());
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(edge + 31));
    LoseTheMouse();
    EXPECT_FALSE(m_header.IsTracking());
    CloseTheBox();
    RECT area{0, 0, 400, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    ASSERT_TRUE(m_header.Layout(&layout));
    EXPECT_EQ(Width(0) + Width(1) + Width(2), 400);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderMouseLoss,
                         ::testing::Values(MouseLoss{"ModalBox", true}, MouseLoss{"Released", false}),
                         [](const ::testing::TestParamInfo<MouseLoss>& info) { return std::string(info.param.name); });

// The drag windows are top-level: they go with the header's window, when its parent is
// destroyed in the middle of the header's own drag and when another window (a column chooser)
// has put the drop marker up.
struct MarkerCase {
    const char* name;
    bool ownDrag;
};

class HeaderDestroyed : public HeaderTrackTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(HeaderDestroyed, TakesItsDragWindowsAlong)
{
    HWND ghost = nullptr;
    if (GetParam().ownDrag) {
        m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150));
        m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(200));
        m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290));
        ASSERT_NE(m_header.GetGhost(), nullptr);
        ghost = m_header.GetGhost()->GetSafeHwnd();
    } else {
        m_header.SendMessage(HDM_SETHOTDIVIDER, FALSE, 1);
    }
    ASSERT_NE(m_header.GetDropWnd(), nullptr);
    const HWND marker = m_header.GetDropWnd()->GetSafeHwnd();
    m_parent.DestroyWindow();
    EXPECT_FALSE(m_header.IsDragging());
    EXPECT_EQ(m_header.GetGhost(), nullptr);
    EXPECT_EQ(m_header.GetDropWnd(), nullptr);
    EXPECT_FALSE(ghost != nullptr && ::IsWindow(ghost));
    EXPECT_FALSE(::IsWindow(marker));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderDestroyed,
                         ::testing::Values(MarkerCase{"OwnDrag", true}, MarkerCase{"MarkerOfAnotherWindow", false}),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// The drop target counts only while it and its parent are shown: a column dragged over a
// hidden one is outside.
struct TargetCase {
    const char* name;
    bool holderShown;
    bool targetShown;
    int mode;
};

class HeaderDropTarget : public HeaderTrackTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(HeaderDropTarget, CountsOnlyWhileItAndItsParentAreShown)
{
    const TargetCase& c = GetParam();
    CWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | (c.holderShown ? WS_VISIBLE : 0), 0, 100,
                                400, 100, nullptr, nullptr));
    CWnd target;
    ASSERT_TRUE(target.Create(AfxRegisterWndClass(0), "", WS_CHILD | (c.targetShown ? WS_VISIBLE : 0),
                              RECT{0, 0, 400, 100}, &holder, 5));
    m_header.SetOption(5, DWORD(reinterpret_cast<uintptr_t>(target.GetSafeHwnd())));
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 150));
    ASSERT_TRUE(m_header.IsDragging());
    EXPECT_EQ(m_header.GetDropMode(), c.mode);
    m_header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(250, 150));
    holder.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderDropTarget,
                         ::testing::Values(TargetCase{"Shown", true, true, CODHeaderCtrl::DROP_TARGET},
                                           TargetCase{"Hidden", true, false, CODHeaderCtrl::DROP_NONE},
                                           TargetCase{"ParentHidden", false, true, CODHeaderCtrl::DROP_NONE}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// A header put over a system header that already has three 100-pixel columns.
class HeaderOverItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        HWND native = ::CreateWindowEx(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_FULLDRAG, 0, 0,
                                       400, 24, m_parent.GetSafeHwnd(), HMENU(INT_PTR(7)), nullptr, nullptr);
        ASSERT_NE(native, nullptr);
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH;
            hd.cxy = 100;
            ASSERT_EQ(::SendMessage(native, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&hd)), i);
        }
        ASSERT_TRUE(m_header.SubclassWindow(native));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    CWnd m_parent;
    CODHeaderCtrl m_header;
};

// The items it found get blank records: a press on a divider tracks it without limits.
TEST_F(HeaderOverItems, ADividerWithABlankRecordIsTrackedFreely)
{
    ASSERT_EQ(m_header.GetRecordCount(), 3);
    m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(99));
    EXPECT_TRUE(m_header.IsTracking());
    m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(139));
    m_header.SendMessage(WM_LBUTTONUP, 0, At(139));
    EXPECT_FALSE(m_header.IsTracking());
    HDITEMA hd{};
    hd.mask = HDI_WIDTH;
    ASSERT_TRUE(m_header.GetItem(0, &hd));
    EXPECT_EQ(hd.cxy, 140);
}

// A column inserted after them has its own record, and the header is one of the library's
// windows: a theme change reaches it.
TEST_F(HeaderOverItems, NewColumnsAndThemeChangesReachIt)
{
    HDITEMA hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = 50;
    ASSERT_EQ(m_header.InsertItem(3, &hd), 3);
    ASSERT_EQ(m_header.GetRecordCount(), 4);
    ODHDCOLUMN rec;
    rec.minWidth = 80;
    rec.value = 33;
    ASSERT_TRUE(m_header.SetColumnInfo(3, &rec));
    EXPECT_EQ(m_header.GetColumnValue(3), 33u);
    EXPECT_EQ(m_header.GetColumnValue(0), 0u);
    ASSERT_TRUE(m_header.GetItem(3, &hd));
    EXPECT_EQ(hd.cxy, 80);
    EXPECT_TRUE(ODHasWindowProp(m_header.GetSafeHwnd(), "ODCtrl", 0x1000));
    EXPECT_TRUE(ODHasWindowProp(m_header.GetSafeHwnd(), "ODHeaderCtrl", 0x100C));
    const COLORREF skinText = m_header.GetTextColorValue();
    m_header.SetTextColor(RGB(1, 2, 3), TRUE);
    ODBroadcastParam theme = ODChangeThemeBroadcast();
    theme.bSend = TRUE;
    ODCtrlBroadcastProc(m_parent.GetSafeHwnd(), reinterpret_cast<LPARAM>(&theme));
    EXPECT_EQ(m_header.GetTextColorValue(), skinText);
}

LRESULT RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_CREATE ? -1 : ::DefWindowProc(hwnd, message, wParam, lParam);
}

// A ghost whose window cannot be made is deleted once, by the header; the drag goes on without it.
TEST_F(HeaderTrackTest, AGhostThatCannotBeMadeIsDeletedOnce)
{
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    ::UnregisterClass("MFCODFHDragWnd", instance);
    WNDCLASS wc{};
    wc.lpfnWndProc = RefuseCreation;
    wc.hInstance = instance;
    wc.lpszClassName = "MFCODFHDragWnd";
    ASSERT_NE(::RegisterClass(&wc), 0);
    Press(150);
    MoveTo(200);
    EXPECT_TRUE(m_header.IsDragging());
    EXPECT_EQ(m_header.GetGhost(), nullptr);
    MoveTo(290);
    Release();
    EXPECT_EQ(m_header.GetOrder(), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(::UnregisterClass("MFCODFHDragWnd", instance));
}

}  // namespace
