// Images in the list box, the combo box's face and the list control's cells; the list control's
// list-view message adapters; a picture of a list with images.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"
#include "tests/odctrl/controls/TestImages.h"

#include "host/afx/WinApp.h"
#include "host/ole/listview.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "uikit/images/MemImageList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Colours the 16-bit image strip keeps exactly.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 130, 0);
const COLORREF kBlue = RGB(0, 0, 255);

void Pump()
{
    // Keys are not translated to characters here, as no test in this file types.
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

COLORREF WindowPixel(CWnd& wnd, int x, int y)
{
    ::RedrawWindow(wnd.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The forced repaint has finished by now, so the pixel shows the latest change without the
    // queue being pumped. The coordinates are relative to the window's client area.
    HDC dc = ::GetDC(wnd.GetSafeHwnd());
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd.GetSafeHwnd(), dc);
    return c;
}

class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both classes keep a skin shared by their windows; the reset keeps one test's colours out
        // of the next.
        CODListBox::ResetClassSkin();
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        // The order fixes the indexes the tests rely on: 0 is red, 1 is green and 2 is blue, each
        // 16 pixels square.
        ASSERT_TRUE(FillTestImages(m_images, 16, {kRed, kGreen, kBlue}));
    }
    // Destroying the parent also destroys a child window that still exists, such as the fixture's
    // list control.
    void TearDown() override { m_parent.DestroyWindow(); }
    CWnd m_parent;
    CImageList m_images;
};

// ---- List box ----

TEST_F(ImagesTest, ListBoxRowsShowTheirImageLeftOfTheText)
{
    CODListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 120}, &m_parent, 5));
    // With rows 18 pixels high, the tops lie at 0, 18, 36 and 54, and adding 8 reaches the middle
    // of a 16-pixel image.
    list.SetItemHeight(0, 18);
    list.SetImageList(&m_images);
    ASSERT_NE(list.GetImageList(), nullptr);
    EXPECT_EQ(list.GetImageList()->GetCount(), 3);
    // The last two values are the image index and its placement: 0 puts the image left of the
    // text, 1 puts it under the text.
    ODLISTITEM left{0, const_cast<char*>("东"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 1, 0};
    ODLISTITEM over{0, const_cast<char*>("."), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 2, 1};
    // The image index is 0, a valid one, but the mask lacks the image flag, so the row must stay
    // without a picture.
    ODLISTITEM none{0, const_cast<char*>("西"), 0, 0, OD_LIF_TEXT, 0, 0};
    // Index 7 lies beyond the three images, which run from 0 to 2.
    ODLISTITEM bad{0, const_cast<char*>("北"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 7, 0};
    for (const ODLISTITEM* item : {&left, &over, &none, &bad})
        list.InsertItem(list.GetCount(), item);
    const COLORREF back = list.GetColor(CODListBox::CLR_NORMALBK);
    EXPECT_EQ(WindowPixel(list, 8, 8), kGreen);        // row 0: image 1
    EXPECT_EQ(WindowPixel(list, 1, 1), back);          // its white ground left out
    EXPECT_EQ(WindowPixel(list, 8, 18 + 8), kBlue);    // row 1: image 2 under its text
    EXPECT_EQ(WindowPixel(list, 8, 36 + 8), back);     // row 2: no image
    EXPECT_EQ(WindowPixel(list, 8, 54 + 8), back);     // row 3: an index past the list draws nothing
    // A new list replaces the images.
    CImageList other;
    ASSERT_TRUE(FillTestImages(other, 16, {kBlue, kRed}));
    // The rows are not touched: row 0 still holds index 1, which was green in the first list and
    // is red in this one.
    list.SetImageList(&other);
    EXPECT_EQ(list.GetImageList()->GetCount(), 2);
    EXPECT_EQ(WindowPixel(list, 8, 8), kRed);
}

TEST_F(ImagesTest, ListBoxImageMovesTheTextOnlyWhenLeftOfIt)
{
    CODListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 120}, &m_parent, 5));
    list.SetImageList(&m_images);
    ODLISTITEM left{0, const_cast<char*>("x"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 0, 0};
    ODLISTITEM over{0, const_cast<char*>("x"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 0, 1};
    ODLISTITEM plain{0, const_cast<char*>("x"), 0, 0, OD_LIF_TEXT, -1, 0};
    CCanvas canvas(100, 20);
    struct Case {
        const ODLISTITEM* item;
        // The expected left edge of the text after drawing: 16 pixels of image and a gap of 2 give
        // 18, and an image under the text moves nothing.
        int left;
    } cases[] = {{&left, 18}, {&over, 0}, {&plain, 0}};
    for (const Case& c : cases) {
        // Emptying the list first makes the item under test row 0 each time.
        list.ResetContent();
        list.InsertItem(0, c.item);
        RECT r{0, 0, 100, 16};
        // The rectangle goes in by pointer, and the call moves its left edge to where the text may
        // begin.
        const BOOL drew = list.DrawItemImage(canvas.Cdc(), 0, &r, 0);
        // The result tells whether the item has an image to draw, not whether the text moved: the
        // image under the text returns TRUE with the edge still at 0.
        EXPECT_EQ(drew, c.item->mask & OD_LIF_IMAGE ? TRUE : FALSE);
        EXPECT_EQ(r.left, c.left);
    }
}

TEST_F(ImagesTest, DropListFaceShowsTheSelectedRowsImage)
{
    CODComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 170, 32}, &m_parent, 6));
    CODListBox* list = combo.GetListWnd()->GetListBox();
    // The images are set on the drop-down's list box alone; the face gets its picture from there.
    list->SetImageList(&m_images);
    ODLISTITEM item{0, const_cast<char*>("红中"), 0, 0, OD_LIF_TEXT | OD_LIF_IMAGE, 0, 0};
    combo.InsertItem(0, &item);
    combo.SetCurSel(0);
    // The face paints the image at the selection's left edge, three pixels in.
    EXPECT_EQ(WindowPixel(combo, 3 + 8, 8), kRed);
}

// ---- List control ----

class ListImages : public ImagesTest {
protected:
    void Make(DWORD listStyle = 0)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, listStyle));
        m_list.InsertColumn(0, "牌", 120);
        m_list.InsertColumn(1, "张", 80);
        for (int i = 0; i < 3; ++i) {
            // Row i takes image i in the first column. The indexes show nothing until a test sets
            // an image list.
            m_list.InsertItem(("row " + std::to_string(i)).c_str(), i);
            m_list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        Pump();
    }
    CODListCtrl m_list;
};

TEST_F(ListImages, RowsGrowToTheImageAndCellsDrawIt)
{
    Make();
    // Taken before any image list is set, so the text's own row height is the lower bound below.
    const int plain = m_list.GetRowHeight();
    CImageList big;
    ASSERT_TRUE(FillTestImages(big, 24, {kRed, kGreen, kBlue}));
    ASSERT_TRUE(m_list.SetImageList(&big, nullptr));
    // A 24-pixel image needs 25 pixels of row. If the plain height were 18 the row would grow to
    // 25; at 30 it would stay 30.
    EXPECT_EQ(m_list.GetRowHeight(), std::max(plain, 25));
    EXPECT_EQ(m_list.GetCheckImageList(), nullptr);
    const COLORREF colours[] = {kRed, kGreen, kBlue};
    for (int pos = 0; pos < 3; ++pos) {
        RECT cell{};
        ASSERT_TRUE(m_list.GetRowRect(pos, 0, &cell));
        // The image starts after the cell spacing and is centred on the row.
        const int mid = (cell.top + cell.bottom) / 2;
        // The sample point is 6 pixels of spacing plus half of the 24-pixel image, 18 from the
        // cell's left edge.
        EXPECT_EQ(WindowPixel(m_list, cell.left + 6 + 12, mid), colours[pos]) << pos;
        ODLCHitTestInfo hit;
        hit.pt = POINT{cell.left + 6 + 12, mid};
        // The call returns the row and writes the part that was hit into the flags of the same
        // structure.
        EXPECT_EQ(m_list.HitTest(&hit), pos);
        EXPECT_TRUE(hit.flags & ODLCHT_IMAGE);
    }
    // The text follows the image: a cell with an image needs its width too.
    const int withImage = m_list.MeasureCellText(0, 0, FALSE);
    // The last argument TRUE leaves the image out, so the difference is its 24 pixels plus 6 of
    // spacing.
    EXPECT_EQ(withImage - m_list.MeasureCellText(0, 0, TRUE), 24 + 6);
}

TEST_F(ListImages, ACheckListOnlyLeavesTheCellImagesAlone)
{
    Make();
    ASSERT_TRUE(m_list.SetImageList(&m_images, nullptr));
    // The pointer is kept to show that the later call keeps this very object, not an equal copy.
    CMemImageList* cells = m_list.GetImageList();
    CImageList checks;
    ASSERT_TRUE(FillTestImages(checks, 14, {kBlue, kGreen}));
    ASSERT_TRUE(m_list.SetImageList(nullptr, &checks));
    EXPECT_EQ(m_list.GetImageList(), cells);
    EXPECT_EQ(cells->GetCount(), 3);
    ASSERT_NE(m_list.GetCheckImageList(), nullptr);
    EXPECT_EQ(m_list.GetCheckImageList()->GetCount(), 2);
    CImageList empty;
    // Creation reserves room for one image but adds none, so the count is still 0.
    ASSERT_TRUE(empty.Create(16, 16, ILC_COLOR32, 1, 1));
    EXPECT_FALSE(m_list.SetImageList(&empty, nullptr));  // no image to take the size from
}

TEST_F(ListImages, SelectedImagesAreTintedInHighlightMode)
{
    Make(ODLCS_SHOWSELALWAYS);
    ASSERT_TRUE(m_list.SetImageList(&m_images, nullptr));
    RECT cell{};
    ASSERT_TRUE(m_list.GetRowRect(1, 0, &cell));
    // Half of a 16-pixel image after the spacing: 14 pixels from the cell's left edge.
    const POINT at{cell.left + 6 + 8, (cell.top + cell.bottom) / 2};
    m_list.SelectRange(1, 1, TRUE, FALSE);
    EXPECT_EQ(WindowPixel(m_list, at.x, at.y), kGreen);  // mode 0: the row's own tint bits decide
    m_list.SetImageHighlightMode(1);
    // The check asks just for a change of colour, so the exact blend of the tint may vary.
    EXPECT_NE(WindowPixel(m_list, at.x, at.y), kGreen);
}

// ---- List-view messages ----

TEST_F(ListImages, FindItemTranslatesTheFlagsAndTheStart)
{
    Make();
    m_list.Model().SetItemData(2, 77);
    LVFINDINFOA find{};
    find.flags = LVFI_STRING;
    find.psz = "row 1";
    // A start of -1 searches from row 0. Any other start is itself left out, and the search begins
    // on the row after it.
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)), 1);
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, 1, reinterpret_cast<LPARAM>(&find)), -1);  // after row 1, no wrap
    find.flags = LVFI_STRING | LVFI_WRAP;
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, 1, reinterpret_cast<LPARAM>(&find)), -1);  // only itself is left
    // From row 2 the search wraps to row 0 and then finds row 1.
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, 2, reinterpret_cast<LPARAM>(&find)), 1);
    find.flags = LVFI_PARTIAL | LVFI_STRING;
    find.psz = "row";
    // All rows begin with "row", but row 0 is the start and is skipped, which leaves row 1 as the
    // first match.
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&find)), 1);
    find.flags = LVFI_PARAM;
    find.lParam = 77;
    // The string left in the structure is ignored, because the flags now ask for the item data
    // alone.
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)), 2);
    EXPECT_EQ(m_list.SendMessage(LVM_FINDITEMA, WPARAM(-1), 0), -1);
}

TEST_F(ListImages, ItemTextMessagesCheckTheirArgumentsAndBoundTheCopy)
{
    Make();
    char buffer[16] = "unchanged";
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = buffer;
    item.cchTextMax = int(sizeof buffer);
    // The row travels in the message's first parameter and the column in the structure. The result
    // is the number of characters copied, here 2 for "20".
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_STREQ(buffer, "20");
    // The size includes the terminating null, so 3 leaves room for two characters of "row 2".
    item.cchTextMax = 3;
    item.iSubItem = 0;
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_STREQ(buffer, "ro");  // cut to the buffer
    // The buffer is refilled so that a refused request can be seen to leave it alone.
    std::strcpy(buffer, "unchanged");
    item.cchTextMax = int(sizeof buffer);
    item.iSubItem = -1;
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_STREQ(buffer, "unchanged");
    item.iSubItem = 0;
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, WPARAM(-1), reinterpret_cast<LPARAM>(&item)), 0);
    // Rows run from 0 to 2, so 9 is refused just as -1 is.
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, 9, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(m_list.SendMessage(LVM_GETITEMTEXTA, 0, 0), 0);

    item.iSubItem = 1;
    item.pszText = const_cast<char*>("99");
    EXPECT_EQ(m_list.SendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), "99");
    item.iSubItem = -1;
    EXPECT_EQ(m_list.SendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    item.iSubItem = 1;
    item.pszText = nullptr;
    EXPECT_EQ(m_list.SendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // Neither refused call, with a negative column or a null text, has disturbed the value set
    // before.
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), "99");
}

}  // namespace
