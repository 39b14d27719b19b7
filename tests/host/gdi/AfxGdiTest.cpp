/*
 * Drives the GDI wrapper classes on small canvases and memory DCs, then reads back pixels, handles
 * and object counts. FromHandle and SelectObject can return temporary wrappers that last until
 * DeleteTempMap, so the tests call it after their last use of such pointers. Objects selected into
 * a DC are swapped out again before they are destroyed or used elsewhere.
 */
#include "GdiTestUtil.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/afx/ImageList.h"
#include "host/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

TEST(AfxGdi, WrappersOwnTheirHandlesAndSelectionReturnsThePrevious)
{
    DeleteDC(CreateCompatibleDC(nullptr));  // stock objects exist from here on
    size_t before = GdiObjectCount();
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
        CBitmap* old = dc.SelectObject(&bitmap);
        ASSERT_NE(old, nullptr);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
        EXPECT_EQ(dc.SelectObject(oldPen), &pen);  // the attached wrapper comes back
        CBrush brush(RGB(0, 255, 0));
        EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
        // Locals are destroyed in reverse order, the bitmap before the DC, so the bitmap must be
        // deselected first.
        dc.SelectObject(old);
        EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
        CGdiObject::DeleteTempMap();
    }
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(AfxGdi, FillSolidRectAndDraw3dRectPaintTheirEdges)
{
    CCanvas canvas(6, 6, 32);
    CDC* dc = CDC::FromHandle(canvas.dc());
    RECT r{0, 0, 6, 6};
    dc->FillSolidRect(&r, RGB(0, 0, 255));
    EXPECT_EQ(canvas.Count32(0x000000FF), 36);
    EXPECT_EQ(dc->GetBkColor(), RGB(0, 0, 255));  // left set, as callers expect
    // The top and left edges stop one pixel short, so corners (5, 0) and (0, 5) take the second
    // colour.
    dc->Draw3dRect(&r, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Px32(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(4, 0), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(5, 0), 0u);
    EXPECT_EQ(canvas.Px32(0, 5), 0u);
    EXPECT_EQ(canvas.Px32(5, 5), 0u);
    EXPECT_EQ(canvas.Px32(2, 2), 0x000000FFu);
    CGdiObject::DeleteTempMap();
}

TEST(AfxGdi, TextAndRegionsThroughTheWrappers)
{
    CCanvas canvas(40, 20, 32);
    CDC* dc = CDC::FromHandle(canvas.dc());
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, TEST_FONT_FACE));
    CFont* old = dc->SelectObject(&font);
    CString text("ab");
    SIZE size = dc->GetTextExtent(text);
    EXPECT_EQ(size.cx, 16);
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12);
    dc->SelectObject(old);
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateEllipticRgn(5, 5, 15, 15);
    // The destination is also a source. Point (12, 10) is outside the rectangle but inside the
    // ellipse centred on (10, 10).
    EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(a.PtInRegion(12, 10));
    CFont point;
    // The size is in tenths of a point: 90 / 10 * 96 / 72 = 12, stored negative as a character
    // height.
    ASSERT_TRUE(point.CreatePointFont(90, "宋体", dc));
    point.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dpi
    CGdiObject::DeleteTempMap();
}

TEST(AfxGdi, ImageListWrapperAddsAndDrawsMaskedBitmaps)
{
    CImageList list;
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap image;
    image.CreateBitmap(2, 2, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&image);
    mem.FillSolidRect(0, 0, 2, 2, RGB(255, 0, 255));
    mem.SetPixel(1, 0, RGB(0, 0, 255));
    // A bitmap can be selected into only one DC at a time, so it is released before the list reads
    // it.
    mem.SelectObject(old);
    // Magenta is the mask colour: pixel (0, 0) turns transparent and the white canvas shows
    // through, while blue pixel (1, 0) is drawn.
    EXPECT_EQ(list.Add(&image, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 1);
    CCanvas canvas(2, 2, 32);
    canvas.Fill32(0x00FFFFFF);
    ASSERT_TRUE(list.Draw(CDC::FromHandle(canvas.dc()), 0, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_EQ(canvas.Px32(1, 0), 0x000000FFu);
    EXPECT_EQ(canvas.Px32(0, 0), 0x00FFFFFFu);
    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    CGdiObject::DeleteTempMap();
}
