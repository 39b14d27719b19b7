/*
 * Checks CMemImageList, which keeps its images side by side in one strip of 16-bit 565 pixels, so
 * image i starts at column i times the item width. The tests add small drawn items, then read the
 * strip, the count and the capacity to follow growth, removal and cutting up a ready-made strip.
 * The drawing tests send cells to a canvas or a sheet and read single pixels back. Each test
 * builds its own list, and within a test the later expectations depend on the images added before.
 */
#include "host/gdi/afx/ImageList.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/MemImageList.h"

#include <gtest/gtest.h>

namespace {

// An image of the item size: background word, a diagonal in the given word.
void MakeItem(CKQMemBitmap& item, int w, int h, WORD background, WORD ink)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with whatever the
    // item then holds.
    ASSERT_TRUE(item.Create(w, h));
    Fill(item, background);
    // Starting at 1 leaves the whole of row 0 in the background word: a 4 x 3 item gets ink at (1,
    // 1) and (2, 2) only.
    for (int i = 1; i < std::min(w, h); ++i)
        item.Row(i)[i] = ink;
}

}  // namespace

TEST(CMemImageList, GrowthFromEmptyAndFromAnImageList)
{
    CMemImageList list;
    // With no initial room there is no strip until the first AddImage, and a grow step of 0 is
    // taken as 10, so that add makes 10 cells of 16 pixels, 160 wide.
    ASSERT_TRUE(list.Create(16, 16, 0, 0));
    EXPECT_EQ(list.GetStrip(), nullptr);
    EXPECT_EQ(list.GetGrowBy(), 10);
    CKQMemBitmap item;
    MakeItem(item, 16, 16, 0x1111, 0xFFFF);
    EXPECT_EQ(list.AddImage(&item, FALSE, 0), 0);
    ASSERT_NE(list.GetStrip(), nullptr);
    EXPECT_EQ(list.GetCapacity(), 10);
    EXPECT_EQ(list.GetStrip()->GetWidth(), 160);
    EXPECT_FALSE(list.Create(0, 16, 4, 1));

    // Three 16 x 16 images in a system image list.
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1));
    for (int i = 0; i < 3; ++i) {
        CCanvas canvas(16, 16);
        canvas.Fill32(0x00FF00FF);
        // The diagonal is shifted per image; in image 0 it meets row 0 only at column 15, so pixel
        // (1, 0), read back below, is background.
        for (int k = 0; k < 16; ++k)
            canvas.Px32(k, (k + i * 3 + 1) % 16) = 0x00000000 + DWORD(i * 0x40);
        HBITMAP copy = CreateTopDownDIBSection(16, 16, 32, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, copy);
        BitBlt(dc, 0, 0, 16, 16, canvas.dc(), 0, 0, SRCCOPY);
        // A bitmap can be selected into only one DC at a time, so the copy must leave this one
        // before the image list uses it.
        SelectObject(dc, old);
        DeleteDC(dc);
        CBitmap bitmap;
        bitmap.Attach(copy);
        ASSERT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), i);
    }
    CMemImageList fromList;
    ASSERT_TRUE(fromList.CreateFromImageList(&images));
    EXPECT_EQ(fromList.GetCount(), 3);
    // Converting leaves no spare cells: 3 images of 16 pixels make a strip 48 wide.
    EXPECT_EQ(fromList.GetCapacity(), 3);
    EXPECT_EQ(fromList.GetStrip()->GetWidth(), 48);
    EXPECT_EQ(fromList.GetStrip()->GetKeyMode(), 2);
    // Masked-out pixels became the icon background, which is the list's key.
    EXPECT_EQ(fromList.GetStrip()->GetPixel565(1, 0), ColorTo565(0x808000));
    MakeItem(item, 16, 16, 0x1111, 0xFFFF);
    EXPECT_EQ(fromList.AddImage(&item, FALSE, 0), 3);
    // The full list grows by the default step, 3 + 10 = 13 cells, or 13 * 16 = 208 pixels.
    EXPECT_EQ(fromList.GetCapacity(), 13);
    EXPECT_EQ(fromList.GetStrip()->GetWidth(), 208);
    // The added image's background was rewritten to the key.
    EXPECT_EQ(fromList.GetStrip()->GetPixel565(48 + 5, 0), ColorTo565(0x808000));
    EXPECT_EQ(fromList.GetStrip()->GetPixel565(48 + 5, 5), 0xFFFF);
}

TEST(CMemImageList, RemoveAndStrips)
{
    CMemImageList list;
    ASSERT_TRUE(list.Create(4, 3, 5, 2));
    for (int i = 0; i < 5; ++i) {
        CKQMemBitmap item;
        // Each item has its own background, 0x100 to 0x500, so a cell can be recognised after the
        // others move.
        MakeItem(item, 4, 3, WORD(0x100 * (i + 1)), WORD(i));
        ASSERT_EQ(list.AddImage(&item, FALSE, 0), i);
    }
    EXPECT_FALSE(list.Remove(5));
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetCount(), 4);
    // Removing cell 0 moves the rest one place left: cell 0 now shows 0x200 and cell 3 shows
    // 0x500.
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_EQ(list.GetStrip()->GetPixel565(cell * 4 + 3, 0), WORD(0x100 * (cell + 2))) << cell;

    CKQMemBitmap source;
    ASSERT_TRUE(source.Create(50, 20));
    FillPattern(source, 9);
    CMemImageList strip;
    // Only whole cells are taken: 50 / 20 gives two, and the last 10 columns are dropped. An item
    // width of 60 yields no whole cell and is refused.
    ASSERT_TRUE(strip.CreateFromStrip(20, &source));
    EXPECT_EQ(strip.GetCount(), 2);
    EXPECT_EQ(strip.GetStrip()->GetWidth(), 40);
    EXPECT_EQ(strip.GetStrip()->GetPixel565(39, 19), source.GetPixel565(39, 19));
    EXPECT_FALSE(strip.CreateFromStrip(60, &source));
    EXPECT_FALSE(strip.CreateFromStrip(20, nullptr));
}

TEST(CMemImageList, DrawFlags)
{
    CMemImageList list;
    ASSERT_TRUE(list.Create(6, 4, 2, 1));
    // Cell 0: top-left exactly the icon background, top-right white.
    CKQMemBitmap item;
    ASSERT_TRUE(item.Create(6, 4));
    Fill(item, ColorTo565(0x808000));
    item.Row(0)[5] = 0xFFFF;
    item.Row(2)[2] = 0xF800;
    ASSERT_EQ(list.AddImage(&item, TRUE, RGB(1, 2, 3)), 0);
    CCanvas canvas(20, 10);
    canvas.Fill32(0x00000040);
    // Drawn at (1, 1), so canvas pixel (6, 1) is cell pixel (5, 0) and (3, 3) is cell pixel (2,
    // 2).
    ASSERT_TRUE(list.Draw(canvas.dc(), 0, 1, 1, CMemImageList::kTransparent));
    EXPECT_EQ(canvas.Px32(1, 1), 0x00000040u);           // key: the left corner
    EXPECT_EQ(canvas.Px32(6, 1) & 0xFFFFFF, 0xFFFFFFu);  // white right corner drawn
    EXPECT_EQ(canvas.Px32(3, 3) & 0xFFFFFF, 0xFF0000u);
    // The index is checked against the count, not the capacity: there is room for two images but
    // only one was added.
    EXPECT_FALSE(list.Draw(canvas.dc(), 1, 0, 0, 0));

    // Selected and focused plain draws: highlight blended with the cell at 25 and 50; both flags
    // behave as selected.
    CCanvas a(6, 4), b(6, 4), c(6, 4);
    ASSERT_TRUE(list.Draw(a.dc(), 0, 0, 0, CMemImageList::kSelected));
    ASSERT_TRUE(list.Draw(b.dc(), 0, 0, 0, CMemImageList::kSelected | CMemImageList::kFocused));
    ASSERT_TRUE(list.Draw(c.dc(), 0, 0, 0, CMemImageList::kFocused));
    EXPECT_EQ(a.Px32(2, 2), b.Px32(2, 2));
    EXPECT_NE(a.Px32(2, 2), c.Px32(2, 2));
    // The caller owns the returned bitmap and has to delete it.
    HBITMAP one = list.CreateItemBitmap(0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(list.CreateItemBitmap(3), nullptr);
    DeleteObject(one);
}

TEST(CMemImageList, DrawnListSaved)
{
    CMemImageList list;
    ASSERT_TRUE(list.Create(12, 12, 0, 4));
    for (int i = 0; i < 4; ++i) {
        CKQMemBitmap item;
        ASSERT_TRUE(item.Create(12, 12));
        Fill(item, ColorTo565(0x808000));
        // The left edge moves one pixel per image and the colour word shifts by three bits:
        // 0xF800, 0x1F00, 0x03E0, 0x007C.
        item.FillRect565(2 + i, 2, 8 - i, 8, WORD(0xF800 >> (i * 3)));
        ASSERT_EQ(list.AddImage(&item, FALSE, 0), i);
    }
    CKQMemBitmap sheet;
    ASSERT_TRUE(sheet.Create(60, 48));
    Fill(sheet, 0xC618);
    HDC dc = sheet.GetDC();
    const UINT modes[4] = {0, CMemImageList::kTransparent, CMemImageList::kTransparent | CMemImageList::kSelected,
                           CMemImageList::kSelected};
    // One row per mode and one column per image; the last cell starts at 2 + 3 * 14 = 44 and ends
    // at 56, inside the 60 pixel sheet.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 4; ++i)
            list.Draw(dc, i, 2 + i * 14, row * 12, modes[row]);
    sheet.ReleaseDC(dc);
    SaveMemBitmap(sheet, "memimagelist-flags", 4);
    EXPECT_EQ(sheet.GetPixel565(2, 12), 0xC618);  // transparent row keeps the sheet
}
