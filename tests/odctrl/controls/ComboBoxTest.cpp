// The skinned combo box's own behaviour (what it shares with the combo list is in
// ComboSharedTest.cpp): Enter commits the row under the pointer, and a picture of a dialog with a
// scroll bar, a wrapped list and an open combo.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "uikit/images/MemImageList.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using combotest::CComboParent;

// The parent's constructor and the combo in Make get the same id, so the two must stay equal.
constexpr int kComboId = 21;

// Fixture that gives each test a bare popup parent and, through Make, a combo with four rows. The
// parent collects the combo's notifications in its codes, which a test clears just before the step
// it checks. The class skin is reset on both sides of a test, so one that loads a skin does not
// colour the next.
class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODComboBox::ResetClassSkin();
        // A popup at 0, 0 without frame or caption has client coordinates equal to screen
        // coordinates; the dialog test relies on this when it places the drop-down in its picture.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODComboBox::ResetClassSkin();
    }
    // The rows get indexes 0 to 3. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void Make(CODComboBox& combo, DWORD kind = CBS_DROPDOWNLIST)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | kind, RECT{20, 20, 160, 42}, &m_parent, kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            combo.AddString(seat);
    }
    CComboParent m_parent{kComboId};
};

TEST_F(ComboBoxTest, EnterCommitsTheRowUnderThePointer)
{
    CODComboBox combo;
    Make(combo);
    combo.ToggleDropDown(FALSE);
    CODListBox* list = combo.GetListWnd()->GetListBox();
    // The move goes straight to the list in its client coordinates. With rows 12 pixels high, y is
    // 40, inside row 3, which spans 36 to 47.
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 3 * 12 + 4));
    // With a selection left, Enter could commit that instead, and the test could not tell the two
    // apart.
    list->ClearSelection();  // hovered, not selected
    // Drops what opening the list sent, so the comparison below sees the codes of Enter alone.
    m_parent.codes.clear();
    EXPECT_TRUE(combo.GetListWnd()->HandleKey(VK_RETURN));
    EXPECT_EQ(combo.GetCurSel(), 3);
    // The vector comparison also fixes the order: the change is told before the list reports its
    // end and closes.
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

// A red and a blue 12-pixel image.
void RedAndBlue(CMemImageList& images)
{
    ASSERT_TRUE(images.Create(12, 12, 2, 1));
    // The order sets the indexes: 0 is red, 1 is blue.
    for (COLORREF c : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        HBITMAP cell = MakeBitmap(12, 12, [c](int, int) { return c; });
        // The magenta passed here occurs in neither cell.
        ASSERT_GE(images.AddBitmap(cell, TRUE, RGB(255, 0, 255)), 0);
        ::DeleteObject(cell);
    }
}

// A pixel of the combo's face, painted now.
COLORREF FacePixel(CODComboBox& combo, int x, int y)
{
    // Invalidate alone only marks the face; UpdateWindow then paints it at once, so GetPixel does
    // not read an older picture.
    combo.Invalidate(TRUE);
    combo.UpdateWindow();
    HDC dc = ::GetDC(combo.GetSafeHwnd());
    const COLORREF shown = ::GetPixel(dc, x, y);
    ::ReleaseDC(combo.GetSafeHwnd(), dc);
    return shown;
}

// The drop-down's rows and a drop-list's face show the images the combo was given.
TEST_F(ComboBoxTest, ImagesGivenToTheComboShowOnItsFace)
{
    CODComboBox combo;
    Make(combo);
    CMemImageList images;
    RedAndBlue(images);
    EXPECT_EQ(combo.SetImageList(&images, 0), nullptr) << "the list box had no images before";
    CODListBox* list = combo.GetListWnd()->GetListBox();
    ASSERT_NE(list->GetImageList(), nullptr);
    EXPECT_EQ(list->GetImageList()->GetCount(), 2);
    // Setting images again returns the list already in place, and the list box still holds that
    // same object afterwards.
    EXPECT_EQ(combo.SetImageList(&images, 0), list->GetImageList()) << "kept and refilled";
    ODLISTITEM item{0, const_cast<char*>("庄家"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 1, 0};
    // Index 9 lies past the four rows, so the item is appended and the answer is 4.
    ASSERT_EQ(combo.InsertItem(9, &item), 4);
    combo.SetCurSel(4);
    combo.UpdateWindow();
    HDC dc = ::GetDC(combo.GetSafeHwnd());
    const COLORREF shown = ::GetPixel(dc, 8, 10);
    ::ReleaseDC(combo.GetSafeHwnd(), dc);
    // Blue 200 keeps its top five bits, 25, and comes back as 25 * 255 / 31, rounded to 206.
    EXPECT_EQ(shown, RGB(0, 0, 206)) << "the row's image, in 16 bits a pixel";
}

// The list the combo returned, given back to it, keeps its images.
TEST_F(ComboBoxTest, ItsOwnImageListGivenBackKeepsItsImages)
{
    CODComboBox combo;
    Make(combo);
    CMemImageList images;
    RedAndBlue(images);
    combo.SetImageList(&images, 0);
    CMemImageList* own = combo.GetListWnd()->GetListBox()->GetImageList();
    ASSERT_NE(own, nullptr);
    // Source and target are one object here: a refill that emptied the target first would have
    // nothing left to copy.
    EXPECT_EQ(combo.SetImageList(own, 0), own);
    EXPECT_EQ(own->GetCount(), 2);
    ODLISTITEM item{0, const_cast<char*>("庄家"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 1, 0};
    ASSERT_EQ(combo.InsertItem(9, &item), 4);
    combo.SetCurSel(4);
    // The count alone would not show that the pixels survived; the blue on the face does.
    EXPECT_EQ(FacePixel(combo, 8, 10), RGB(0, 0, 206));
}

// A drop-down combo has one frame, its own: the field inside it draws no border of its own.
TEST_F(ComboBoxTest, ADropDownComboHasOneFrame)
{
    CODComboBox combo;
    Make(combo, CBS_DROPDOWN);
    combo.SetCurSel(0);
    CODEdit* field = combo.GetEditWnd();
    EXPECT_EQ(field->GetBorderWidth(), 0);
    combo.SetBorderColor(RGB(0, 0, 255), TRUE);
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The border belongs to the non-client area, so it is painted by this message and not by
    // WM_PAINT.
    combo.SendMessage(WM_NCPAINT, 0, 0);
    CCanvas canvas(180, 60, RGB(236, 240, 246));
    HDC dc = ::GetDC(m_parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 180, 60, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(m_parent.GetSafeHwnd(), dc);
    EXPECT_TRUE(canvas.Save("odctrl_combo_dropdown"));
    RECT r{};
    combo.GetWindowRect(&r);
    // The canvas starts at the parent's client origin. For the rectangle Make asks for, left and
    // top are 20 and y is 31.
    m_parent.ScreenToClient(&r);
    const int y = (r.top + r.bottom) / 2;
    EXPECT_EQ(canvas.At(r.left, y), RGB(0, 0, 255));
    // Just inside the combo's frame, above the text: the field's background, not a second frame.
    const COLORREF background = canvas.At(r.left + 8, r.top + 2);
    // The frame is one pixel wide, so a second one would show at left + 1 or top + 1. These three
    // samples cover both edges against a point further in.
    EXPECT_EQ(canvas.At(r.left + 1, r.top + 2), background);
    EXPECT_EQ(canvas.At(r.left + 1, y), background);
    EXPECT_EQ(canvas.At(r.left + 8, r.top + 1), background);
}

// A dialog face with a scroll bar, a container-wrapped list box and an open combo box, all in
// the default control skin; the popup is a window of its own and is copied in where it shows.
TEST_F(ComboBoxTest, ADialogWithTheControlsInTheDefaultSkinIsPainted)
{
    // A missing loader stops the test here with its slot number, before any skin is loaded.
    for (int slot : {OD_SKIN_LISTBOX, OD_SKIN_SBCONTAINER, OD_SKIN_COMBOBOX, OD_SKIN_SCROLLBAR, OD_SKIN_BUTTON})
        ASSERT_NE(ODGetSkinLoader(slot), nullptr) << slot;
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    // The window from SetUp has no background brush, so it is made again with one for the dialog's
    // face.
    m_parent.DestroyWindow();
    HBRUSH face = ::CreateSolidBrush(RGB(236, 240, 246));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300,
                                  nullptr, nullptr));
    {
        // The inner block destroys the controls before their parent goes and before ODCtrlExit
        // ends the skin they draw with.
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
        // Nine rows of 12 pixels take 108: they would fit the original height of 120 but not 80,
        // so the container has to show its vertical bar.
        box.MoveWindow(180, 20, 120, 80, TRUE);
        CODComboBox combo;
        Make(combo);
        for (const char* more : {"庄家", "闲家", "旁观", "电脑"})
            combo.AddString(more);
        // Set before opening; eight rows of 12 pixels take 96, more than 74, so the drop-down
        // needs a scroll bar too.
        combo.SetDroppedHeight(74);
        combo.SetCurSel(1);
        combo.ToggleDropDown(FALSE);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The bars are drawn directly after the redraws, so that they are on the windows when the
        // copying starts.
        bar.DrawBar(FALSE);
        box.GetScrollBar(SB_VERT)->DrawBar(FALSE);
        combo.GetListWnd()->GetContainer()->GetScrollBar(SB_VERT)->DrawBar(FALSE);
        CCanvas canvas(320, 300, RGB(236, 240, 246));
        HDC dc = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 320, 300, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), dc);
        RECT drop{};
        combo.GetListWnd()->GetWindowRect(&drop);
        // A window DC starts at the window's outer corner, as GetWindowRect does, so the popup's
        // border is copied in the right place.
        HDC popup = ::GetWindowDC(combo.GetListWnd()->GetSafeHwnd());
        ::BitBlt(canvas.Dc(), drop.left, drop.top, drop.right - drop.left, drop.bottom - drop.top, popup, 0, 0, SRCCOPY);
        ::ReleaseDC(combo.GetListWnd()->GetSafeHwnd(), popup);
        EXPECT_TRUE(canvas.Save("odctrl_dialog_controls"));
        // These checks need the list still open, so they come before the toggle below.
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
