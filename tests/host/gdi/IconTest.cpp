/*
 * Checks icon drawing, image lists and 3D edges by drawing on memory canvases and comparing pixels
 * with fixed values or system colours. MakeIcon builds the icon that both icon tests draw, and the
 * calling test destroys it. The image list test goes from a strip bitmap to list images, then to
 * an icon and back into the list, so its indexes and counts depend on the order of the calls.
 */
#include "GdiTestUtil.h"

#include "host/gdi/icon.h"

#include <gtest/gtest.h>

namespace {

// A 4x4 icon: red where the mask is 0, transparent in its right half.
HICON MakeIcon()
{
    CCanvas color(4, 4, 32);
    color.Fill32(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            color.Px32(x, y) = 0x00FF0000;
    // One bit per pixel, where 1 keeps the background. The white fill below sets that bit for x
    // 2..3, the right half.
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HDC maskDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(maskDC, mask);
    PatBlt(maskDC, 2, 0, 2, 4, WHITENESS);
    SelectObject(maskDC, old);
    DeleteDC(maskDC);
    ICONINFO info{TRUE, 0, 0, mask, color.bitmap()};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps it is given, so the mask can go now while the icon
    // stays usable.
    DeleteObject(mask);
    return icon;
}

}  // namespace

TEST(GdiIcon, DrawIconKeepsTheBackgroundUnderTheMask)
{
    HICON icon = MakeIcon();
    ASSERT_NE(icon, nullptr);
    CCanvas c(4, 4, 32);
    c.Fill32(0x000000FF);
    ASSERT_TRUE(DrawIcon(c.dc(), 0, 0, icon));
    EXPECT_EQ(c.Px32(0, 0), 0x00FF0000u);
    // Here the mask is 1 and the colour 0: AND with the mask, then XOR with the colour, leaves the
    // blue background as it was.
    EXPECT_EQ(c.Px32(3, 3), 0x000000FFu);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.xHotspot, 2u);  // hot spot in the middle: callers take twice it as the size
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Stretched to 8x8.
    CCanvas big(8, 8, 32);
    DrawIconEx(big.dc(), 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL);
    // Doubling both sides turns the 8 red pixels into 8 * 4 = 32.
    EXPECT_EQ(big.Count32(0x00FF0000), 32);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the life of the handle, so destroying or drawing it again has to fail.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, icon));
}

TEST(GdiIcon, DisabledStateDrawsAnEmbossedShape)
{
    HICON icon = MakeIcon();
    CCanvas c(6, 6, 32);
    c.Fill32(0x00FFFFFF);
    ASSERT_TRUE(DrawState(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
                          DST_ICON | DSS_DISABLED));
    // The shadow shape covers x 0..1, y 0..3, and the highlight copy, moved by one pixel both
    // ways, covers x 1..2, y 1..4. So (2, 4) shows the highlight alone and (3, 0) lies in neither.
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(c.dc(), 2, 4), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(c.dc(), 3, 0), RGB(255, 255, 255));
    DestroyIcon(icon);
}

TEST(GdiImageList, AddsMaskedImagesAndDrawsThemTransparently)
{
    HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 1, 1);
    ASSERT_NE(list, nullptr);
    CCanvas strip(4, 2, 32);
    strip.Fill32(0x00FF00FF);      // magenta key
    strip.Px32(0, 0) = 0x0000FF00;  // image 0: one green pixel
    strip.Px32(3, 1) = 0x000000FF;  // image 1: one blue pixel
    // A bitmap still selected into a DC cannot be added.
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), RGB(255, 0, 255)), -1);
    // A bitmap can be in one DC at a time, so selecting this spare releases the strip. The strip,
    // 4 wide, is then cut into two 2x2 images, and the call returns the index of the first.
    HBITMAP spare = CreateBitmap(1, 1, 1, 1, nullptr);
    HGDIOBJ held = SelectObject(strip.dc(), spare);
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), RGB(255, 0, 255)), 0);
    SelectObject(strip.dc(), held);
    DeleteObject(spare);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    CCanvas c(2, 2, 32);
    c.Fill32(0x00FFFFFF);
    ASSERT_TRUE(ImageList_Draw(list, 1, c.dc(), 0, 0, ILD_TRANSPARENT));
    // Image 1 starts at x 2 of the strip, so the blue pixel at (3, 1) there is (1, 1) here.
    EXPECT_EQ(c.Px32(1, 1), 0x000000FFu);
    EXPECT_EQ(c.Px32(0, 0), 0x00FFFFFFu);
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
    EXPECT_EQ(info.rcImage.left, 2);
    EXPECT_EQ(info.rcImage.right, 4);
    HICON icon = ImageList_GetIcon(list, 0, 0);
    ASSERT_NE(icon, nullptr);
    c.Fill32(0x00FFFFFF);
    DrawIcon(c.dc(), 0, 0, icon);
    EXPECT_EQ(c.Px32(0, 0), 0x0000FF00u);
    EXPECT_EQ(c.Px32(1, 1), 0x00FFFFFFu);
    // The icon is appended after images 0 and 1. Removing image 0 then takes the count from 3 to
    // 2.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
    DestroyIcon(icon);
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_FALSE(ImageList_Draw(list, 5, c.dc(), 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(GdiEdge, EdgesUseTheSystemColoursAndAdjustTheRectangle)
{
    CCanvas c(10, 10, 32);
    RECT r{0, 0, 10, 10};
    // EDGE_SUNKEN is two borders of one pixel, and BF_ADJUST shrinks r by both, from 0..10 to
    // 2..8.
    DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(c.dc(), 9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(c.dc(), 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    RECT box{0, 0, 13, 13};
    DrawFrameControl(c.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_EQ(GetPixel(c.dc(), 2, 2), GetSysColor(COLOR_WINDOW));
    int marks = 0;
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            marks += GetPixel(c.dc(), x, y) == GetSysColor(COLOR_BTNTEXT);
    // A lower bound leaves the exact shape of the check mark open.
    EXPECT_GT(marks, 5);
}
