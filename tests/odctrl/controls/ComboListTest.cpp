// The combo list's own behaviour (what it shares with the combo box is in ComboSharedTest.cpp):
// the one-column list control that takes the focus while open, Enter choosing, the focus leaving,
// the operations that leave the list alone, the wheel over the drop-down, and a picture of it open.

#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "host/afx/WinThread.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using combotest::CComboParent;
using combotest::Pump;

// The parent records WM_COMMAND codes only when their low word equals this id, so the combo and
// its parent must be given the same number or `codes` stays empty.
constexpr int kComboId = 23;

// Presses and releases a key, then runs the message loop so its effects have happened on return.
// The key goes to whichever window has the focus, so the drop-down must be open for the list to
// get it.
void Key(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    Pump();
}

// Each test makes its combo as a local, so the object is gone before TearDown destroys the parent
// window.
class ComboListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class skins are static and outlive a test, so both are reset here. TearDown resets
        // only the combo list's; the list control's is cleared by the next SetUp.
        CODComboList::ResetClassSkin();
        CODListCtrl::ResetClassSkin();
        // A borderless popup at the screen's origin, so the parent's client coordinates are also
        // screen coordinates.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODComboList::ResetClassSkin();
    }
    // Leaves four rows, 0 to 3, in the order of the seats below. A failed ASSERT returns only from
    // this helper; the calling test still runs on.
    void Make(CODComboList& combo, DWORD kind = CBS_DROPDOWNLIST)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | kind, RECT{20, 20, 180, 42}, &m_parent, kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            ASSERT_GE(combo.AddString(seat), 0);
        Pump();
    }
    // The row must be laid out and on screen, so open the drop-down first. The row's rectangle is
    // in the list's client coordinates and the input calls take screen ones, hence the conversion.
    // No messages are pumped between press and release.
    void ClickRow(CODListCtrl* list, int pos)
    {
        RECT row{};
        ASSERT_TRUE(list->GetRowRect(pos, 0, &row));
        POINT at{row.left + 20, (row.top + row.bottom) / 2};
        list->ClientToScreen(&at);
        InputMouseMove(at.x, at.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    CComboParent m_parent{kComboId};
};

TEST_F(ComboListTest, TheOneColumnListHasTheFocusWhileOpenAndTheEditAfterAChoice)
{
    CODComboList combo;
    Make(combo);
    // The list control exists as soon as the combo is created, before the first opening.
    CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetShownColumnCount(), 1);
    EXPECT_EQ(list->Model().GetColumn(0)->text, "Column0");
    // The argument works as the state to leave: FALSE opens a closed drop-down, TRUE closes an
    // open one.
    combo.ToggleDropDown(FALSE);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
    ClickRow(list, 3);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_STREQ(combo.GetText(), "北家");
    // This is a drop-list, whose edit field is not shown, yet the focus still goes to that field's
    // window.
    EXPECT_EQ(::GetFocus(), combo.GetEditWnd()->GetSafeHwnd());
}

TEST_F(ComboListTest, EnterChoosesTheRowAndCloses)
{
    CODComboList combo;
    Make(combo, CBS_DROPDOWN);
    combo.ToggleDropDown(FALSE);
    Key(VK_DOWN);  // no focus row yet: the first row
    Key(VK_DOWN);
    // Each Down has already reported a CBN_SELCHANGE of its own; clearing here leaves only what
    // Enter causes.
    m_parent.codes.clear();
    Key(VK_RETURN);
    // As a click chooses: the choice, the closing, the choice once more.
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_FALSE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_STREQ(combo.GetText(), "南家");
}

TEST_F(ComboListTest, TheFocusLeavingTheDropDownCancelsIt)
{
    CODComboList combo;
    Make(combo);
    combo.ToggleDropDown(FALSE);
    m_parent.codes.clear();
    m_parent.SetFocus();
    Pump();
    // No CBN_SELCHANGE is among them, since nothing was chosen.
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_FALSE(combo.GetDroppedState());
}

// The operations a combo box offers work on the list's rows.
TEST_F(ComboListTest, ItemOperationsWorkOnTheListsRows)
{
    CODComboList combo;
    Make(combo);
    // The rows are now 0 东家, 1 南家, 2 西家, 3 北家, 4 东家, 5 庄家, 6 闲家, 7 旁观, 8 电脑, 9 东家. The text 东家
    // stands at 0, 4 and 9 for the searches below.
    for (const char* more : {"东家", "庄家", "闲家", "旁观", "电脑", "东家"})
        combo.AddString(more);
    EXPECT_EQ(combo.FindStringExact(-1, "东家"), 0);
    // The search begins at the row after the given index, so a start of 0 passes over the match at
    // 0 and -1 covers every row.
    EXPECT_EQ(combo.FindStringExact(0, "东家"), 4);
    EXPECT_EQ(combo.FindStringExact(4, "东家"), 9) << "searched upward";
    EXPECT_EQ(combo.FindStringExact(9, "东家"), -1) << "no wrap-around";
    EXPECT_EQ(combo.FindStringExact(-1, "东"), -1) << "whole texts only";
    m_parent.codes.clear();
    EXPECT_EQ(combo.SelectString(2, "闲家"), 6);
    EXPECT_EQ(combo.GetCurSel(), 6);
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE}));
    // A search that fails must leave the earlier choice, row 6, in place.
    EXPECT_EQ(combo.SelectString(-1, "nobody"), -1);
    EXPECT_EQ(combo.GetCurSel(), 6);
    EXPECT_GT(combo.GetItemHeight(0), 0);
    EXPECT_EQ(combo.GetItemHeight(0), combo.GetListWnd()->GetListCtrl()->GetRowHeight());
    // Too low for ten rows, so that row 5 can become the top one.
    combo.SetDroppedHeight(60);
    combo.ToggleDropDown(FALSE);
    // The 0 means success, as with CB_SETTOPINDEX; the new top row has to be read back separately.
    EXPECT_EQ(combo.SetTopIndex(5), 0);
    EXPECT_EQ(combo.GetTopIndex(), 5);
    combo.ToggleDropDown(TRUE);

    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "东家");
    combo.GetLBText(99, text);  // out of range: left as it was
    EXPECT_STREQ(text, "东家");
    EXPECT_EQ(combo.InsertString(0, "庄家"), 0);
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "庄家");
    EXPECT_EQ(combo.SetItemData(4, 77), 0);
    EXPECT_EQ(combo.GetItemData(4), 77u);
    EXPECT_EQ(combo.SetItemData(99, 1), -1);
    // The result is 1, not the number of rows left: 4 made, 6 added and 1 inserted, less this one,
    // leaves 10.
    EXPECT_EQ(combo.DeleteString(0), 1);
    EXPECT_EQ(combo.GetCount(), 10);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.FindStringExact(-1, "东家"), -1);
}

// A parent that also keeps the list control's WM_NOTIFY codes reaching it, and may veto a row's
// state change (-2051).
class CNotifyParent : public CComboParent {
public:
    CNotifyParent() : CComboParent(kComboId) {}
    std::vector<int> notices;
    BOOL veto = FALSE;

protected:
    // WM_NOTIFY is answered here and does not reach the base class. The return value is the answer
    // the list gets, 1 refusing the change; WM_COMMAND still goes down to be recorded.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const int code = int(reinterpret_cast<NMHDR*>(lParam)->code);
            notices.push_back(code);
            return code == -2051 && veto ? 1 : 0;
        }
        return CComboParent::WindowProc(message, wParam, lParam);
    }
};

struct ForwardCase {
    const char* name;
    BOOL veto;
    int chosen;  // GetCurSel after the click
    const char* text;
};

class ComboListForward : public ComboListTest, public ::testing::WithParamInterface<ForwardCase> {};

// The list's notices the combo list does not act on go to its parent, whose answer the list
// gets: a veto of the state change leaves the clicked row unselected. Those it acts on (click,
// state changed, key down) stay with it.
TEST_P(ComboListForward, TheListsOtherNoticesReachTheParent)
{
    const ForwardCase& c = GetParam();
    // The fixture's parent occupies the same place on the screen and the test needs its own kind
    // of parent there. Make() is not used below because it attaches the combo to m_parent.
    m_parent.DestroyWindow();
    CNotifyParent parent;
    parent.veto = c.veto;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr, nullptr));
    CODComboList combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWN, RECT{20, 20, 180, 42}, &parent, kComboId));
    for (const char* seat : {"东家", "南家", "西家", "北家"})
        ASSERT_GE(combo.AddString(seat), 0);
    combo.ToggleDropDown(FALSE);
    Pump();
    CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
    ClickRow(list, 2);
    auto seen = [&parent](int code) { return std::count(parent.notices.begin(), parent.notices.end(), code); };
    EXPECT_GE(seen(-2051), 1);
    EXPECT_EQ(seen(-2049), 0);
    EXPECT_EQ(seen(-2052), 0);
    EXPECT_EQ(seen(-2059), 0);
    // The click closes the drop-down even when the parent refused the selection; only the choice
    // and the text differ between the cases.
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), c.chosen);
    EXPECT_STREQ(combo.GetText(), c.text);
    parent.DestroyWindow();
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ComboListForward,
                         ::testing::Values(ForwardCase{"Answered", FALSE, 2, "西家"},
                                           ForwardCase{"Vetoed", TRUE, -1, ""}),
                         [](const ::testing::TestParamInfo<ForwardCase>& info) { return std::string(info.param.name); });

TEST_F(ComboListTest, TheWheelOverTheDropDownScrollsTheList)
{
    CODComboList combo;
    Make(combo);
    for (int i = 0; i < 30; ++i)
        combo.AddString(("第" + std::to_string(i) + "局").c_str());
    // With 34 rows this height needs a scroll bar, without which the wheel would have nothing to
    // move.
    combo.SetDroppedHeight(120);
    combo.ToggleDropDown(FALSE);
    Pump();
    CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
    EXPECT_TRUE(combo.GetListWnd()->GetContainer()->IsVertVisible());
    EXPECT_EQ(list->GetTopPosition(), 0);
    // Sent to the popup itself, not to the list inside it. The high word holds the signed wheel
    // movement, and a negative one scrolls down.
    combo.GetListWnd()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    Pump();
    // One notch moves three rows, and the container's bar must follow to the same position.
    EXPECT_EQ(list->GetTopPosition(), 3);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(combo.GetListWnd()->GetContainer()->GetScrollInfo(SB_VERT, &si, SIF_POS));
    EXPECT_EQ(si.nPos, 3);
    EXPECT_TRUE(combo.GetDroppedState());
}

// An open drop-down combo list in the default control skin; the popup is a window of its own
// and is copied in where it shows.
TEST_F(ComboListTest, AnOpenComboListInTheDefaultSkinIsPainted)
{
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    m_parent.DestroyWindow();
    // The same colour as the canvas below. The window class keeps using this brush, so it may be
    // deleted only after the parent window is destroyed.
    HBRUSH face = ::CreateSolidBrush(RGB(236, 240, 246));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200,
                                  nullptr, nullptr));
    {
        // The enclosing block ends the combo's life before the parent, the brush and the library's
        // skin go.
        CODComboList combo;
        combo.SetColumnName("局数");
        Make(combo, CBS_DROPDOWN);
        for (const char* more : {"庄家", "闲家", "旁观", "电脑", "托管"})
            combo.AddString(more);
        combo.GetListWnd()->GetListCtrl()->ApplySkin();
        // Nine rows do not fit in this height, so the picture includes the vertical bar.
        combo.SetDroppedHeight(130);
        combo.SetCurSel(2);
        combo.ToggleDropDown(FALSE);
        Pump();
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        combo.GetListWnd()->GetContainer()->GetScrollBar(SB_VERT)->DrawBar(FALSE);
        CCanvas canvas(240, 200, RGB(236, 240, 246));
        HDC dc = ::GetDC(nullptr);  // the screen: the drop-down is a window of its own
        ::BitBlt(canvas.Dc(), 0, 0, 240, 200, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(nullptr, dc);
        EXPECT_TRUE(canvas.Save("odctrl_combolist_open"));
        EXPECT_TRUE(combo.GetDroppedState());
        EXPECT_TRUE(combo.GetListWnd()->GetContainer()->IsVertVisible());
        // The selected row shows in the selection colour.
        CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
        RECT row{};
        ASSERT_TRUE(list->GetRowRect(2, 0, &row));
        // Far enough right to miss the two characters of 西家, since a pixel of text would fail the
        // exact colour comparison.
        POINT at{row.left + 70, (row.top + row.bottom) / 2};
        list->ClientToScreen(&at);
        // The screen was copied from its origin without an offset, so a screen point is also a
        // canvas point.
        EXPECT_EQ(canvas.At(at.x, at.y), list->GetColor(2));
        combo.ToggleDropDown(TRUE);
    }
    m_parent.DestroyWindow();
    ::DeleteObject(face);
    ODCtrlExit();
}

}  // namespace
