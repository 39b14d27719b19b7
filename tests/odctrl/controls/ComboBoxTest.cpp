// The skinned combo box and its drop-down: opening, choosing with the mouse and the keys,
// cancelling, the notices in the order the parent gets them, a template combo replaced through
// DDX_ODControl, and a picture of a dialog with a scroll bar, a wrapped list and an open combo.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kComboId = 21;

class CComboParent : public CWnd {
public:
    std::vector<UINT> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kComboId)
            codes.push_back(HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODComboBox::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODComboBox::ResetClassSkin();
    }
    void Make(CODComboBox& combo, DWORD kind = CBS_DROPDOWNLIST)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | kind, RECT{20, 20, 160, 42}, &m_parent, kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            combo.AddString(seat);
    }
    CComboParent m_parent;
};

TEST(ComboBoxLoader, TheLoaderJoinsItsSlot)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_COMBOBOX), &CODComboBox::LoadSkin);
}

TEST_F(ComboBoxTest, OpeningThenChoosingARowWithTheMouse)
{
    CODComboBox combo;
    Make(combo);
    EXPECT_TRUE(ODHasWindowProp(combo.GetSafeHwnd(), "ODComboBox", OD_TYPE_COMBOBOX));
    EXPECT_FALSE(combo.GetEditWnd()->IsWindowVisible());
    combo.ToggleDropDown(FALSE);
    CODComboLB* popup = combo.GetListWnd();
    EXPECT_TRUE(popup->IsWindowVisible());
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(m_parent.codes, std::vector<UINT>{CBN_DROPDOWN});
    RECT drop{};
    popup->GetWindowRect(&drop);
    RECT face{};
    combo.GetWindowRect(&face);
    EXPECT_EQ(drop.top, face.bottom);
    EXPECT_EQ(drop.right - drop.left, face.right - face.left);

    // A click on the third row of the list inside the popup.
    CODListBox* list = popup->GetListBox();
    RECT row{};
    list->GetItemRect(2, &row, TRUE);
    POINT at{row.left + 10, row.top + 5};
    list->ClientToScreen(&at);
    m_parent.codes.clear();
    InputMouseMove(at.x, at.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_STREQ(combo.GetText(), "西家");
}

TEST_F(ComboBoxTest, EscapeCancelsAndTheArrowsMoveTheSelectionWhileOpen)
{
    CODComboBox combo;
    Make(combo);
    combo.ToggleDropDown(FALSE);
    m_parent.codes.clear();
    CODComboLB* popup = combo.GetListWnd();
    EXPECT_TRUE(popup->HandleKey(VK_DOWN));  // no selection: the first row
    EXPECT_TRUE(popup->HandleKey(VK_DOWN));
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_STREQ(combo.GetText(), "南家");
    EXPECT_TRUE(popup->IsWindowVisible());
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
    m_parent.codes.clear();
    EXPECT_TRUE(popup->HandleKey(VK_ESCAPE));
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_FALSE(popup->HandleKey('A'));
}

TEST_F(ComboBoxTest, EnterCommitsTheRowUnderThePointer)
{
    CODComboBox combo;
    Make(combo);
    combo.ToggleDropDown(FALSE);
    CODListBox* list = combo.GetListWnd()->GetListBox();
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 3 * 12 + 4));
    list->ClearSelection();  // hovered, not selected
    m_parent.codes.clear();
    EXPECT_TRUE(combo.GetListWnd()->HandleKey(VK_RETURN));
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, SelectionTextAndRefusedIndices)
{
    CODComboBox combo;
    Make(combo, CBS_DROPDOWN);
    EXPECT_TRUE(combo.GetEditWnd()->IsWindowVisible());
    m_parent.codes.clear();
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(m_parent.codes, std::vector<UINT>{CBN_SELCHANGE});
    char text[32] = {};
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, sizeof(text), LPARAM(text)), LRESULT(std::strlen("南家")));
    EXPECT_STREQ(text, "南家");
    EXPECT_EQ(combo.SendMessage(CB_SETCURSEL, 9, 0), 0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.SetCurSel(-1), -1);
    EXPECT_EQ(combo.FindStringExact(2, "东家"), -1);
    EXPECT_TRUE(combo.SendMessage(WM_SETTEXT, 0, 0));
    EXPECT_STREQ(combo.GetText(), "");
    combo.ModifyStyle(3, CBS_DROPDOWNLIST, 0);
    EXPECT_FALSE(combo.GetEditWnd()->IsWindowVisible());
    combo.SetItemHeight(-1, 26);
    RECT c{};
    combo.GetClientRect(&c);
    EXPECT_EQ(c.bottom, 26);
}

TEST_F(ComboBoxTest, DDXReplacesATemplateCombo)
{
    HWND old = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 30, 60, 120, 24,
                                m_parent.GetSafeHwnd(), HMENU(INT_PTR(kComboId)), nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    for (const char* s : {"一局", "两局", "四局"})
        ::SendMessage(old, CB_ADDSTRING, 0, LPARAM(s));
    CODComboBox combo;
    CDataExchange dx(&m_parent, FALSE);
    DDX_ODControl(&dx, kComboId, &combo);
    EXPECT_FALSE(dx.m_bFailed);
    ASSERT_NE(combo.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(::GetDlgItem(m_parent.GetSafeHwnd(), kComboId), combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetCount(), 3);
    CString text;
    combo.GetLBText(2, text);
    EXPECT_STREQ(text, "四局");
    EXPECT_EQ(combo.GetCurSel(), -1);
    RECT r{};
    combo.GetWindowRect(&r);
    m_parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 60);
    EXPECT_TRUE(combo.GetEditWnd()->IsWindowVisible());  // always a drop-down
}

// A dialog face with a scroll bar, a container-wrapped list box and an open combo box, all in
// the default control skin; the popup is a window of its own and is copied in where it shows.
TEST_F(ComboBoxTest, ADialogWithTheControlsInTheDefaultSkinIsPainted)
{
    for (int slot : {OD_SKIN_LISTBOX, OD_SKIN_SBCONTAINER, OD_SKIN_COMBOBOX, OD_SKIN_SCROLLBAR, OD_SKIN_BUTTON})
        ASSERT_NE(ODGetSkinLoader(slot), nullptr) << slot;
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    m_parent.DestroyWindow();
    HBRUSH face = ::CreateSolidBrush(RGB(236, 240, 246));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300,
                                  nullptr, nullptr));
    {
        CODScrollBarCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{20, 250, 300, 263}, &m_parent, 30));
        bar.SetSkinBitmap(TRUE, ODCtrlGetThemeBitmap(110, "KQImage"));
        bar.SetSkinLayout(13, 13, 13, 13);
        bar.SetArrowSize(13);
        bar.SetScrollRange(0, 99, FALSE);
        bar.SetScrollPos(60, FALSE);
        CSBContainerWnd box;
        ASSERT_TRUE(box.Create(RECT{180, 20, 300, 140}, &m_parent, 31, WS_CHILD | WS_VISIBLE | WS_BORDER));
        CODListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &box, 32));
        box.SetClient(&list);
        for (const char* name : {"自摸", "碰", "吃", "杠", "和牌", "流局", "听牌", "荒庄", "抢杠"})
            list.AddString(name, 0);
        list.SetCurSel(1);
        box.MoveWindow(180, 20, 120, 80, TRUE);
        CODComboBox combo;
        Make(combo);
        for (const char* more : {"庄家", "闲家", "旁观", "电脑"})
            combo.AddString(more);
        combo.SetDroppedHeight(74);
        combo.SetCurSel(1);
        combo.ToggleDropDown(FALSE);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        bar.DrawBar(FALSE);
        box.GetScrollBar(SB_VERT)->DrawBar(FALSE);
        combo.GetListWnd()->GetContainer()->GetScrollBar(SB_VERT)->DrawBar(FALSE);
        CCanvas canvas(320, 300, RGB(236, 240, 246));
        HDC dc = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 320, 300, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), dc);
        RECT drop{};
        combo.GetListWnd()->GetWindowRect(&drop);
        HDC popup = ::GetWindowDC(combo.GetListWnd()->GetSafeHwnd());
        ::BitBlt(canvas.Dc(), drop.left, drop.top, drop.right - drop.left, drop.bottom - drop.top, popup, 0, 0, SRCCOPY);
        ::ReleaseDC(combo.GetListWnd()->GetSafeHwnd(), popup);
        EXPECT_TRUE(canvas.Save("odctrl_dialog_controls"));
        EXPECT_TRUE(combo.GetDroppedState());
        EXPECT_TRUE(box.IsVertVisible());
        EXPECT_TRUE(combo.GetListWnd()->GetContainer()->IsVertVisible());
        combo.ToggleDropDown(TRUE);
    }
    m_parent.DestroyWindow();
    ::DeleteObject(face);
    ODCtrlExit();
}

}  // namespace
