// Pictures of the default skins to look at: every image of the four variants, and a dialog put
// together from each variant's frame, caption, buttons, check boxes and scroll bar pieces.

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODThemeWnd.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "uikit/images/ImageLoaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);

std::string SkinIni(int n)
{
    return std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn" + std::to_string(n) + ".ini";
}

std::string PicturePath(const std::string& name)
{
    // A variable that is set but empty counts as unset: the path then falls back to TORVA_HOME
    // and, failing that, to /tmp.
    if (const char* keep = std::getenv("TORVA_PNG_DIR"); keep && *keep)
        return std::string(keep) + "/" + name + ".png";
    const char* home = std::getenv("TORVA_HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + name + ".png";
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    // A null or unreadable bitmap gives 0 by 0, which EveryImageOfTheFourVariants checks for to
    // catch a missing picture.
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// A 32-bit picture with a DC over it, filled grey; saved as PNG at the end.
class CPicture {
public:
    CPicture(int width, int height)
    {
        m_bitmap = CreateTopDownDIBSection(width, height, 32);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
        FillRect(m_dc, &all, grey);
        DeleteObject(grey);
    }
    ~CPicture()
    {
        // A bitmap cannot be deleted while a DC holds it, so the old one goes back in first.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would share the DC and the bitmap and delete them a second time.
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;
    HDC Dc() const { return m_dc; }
    bool Save(const std::string& name) const { return GdiSaveDCPng(m_dc, PicturePath(name).c_str()); }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Copies part of a theme image (the magenta key left out) stretched onto dest.
void DrawPart(HDC dest, HBITMAP image, RECT from, RECT to)
{
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, image);
    // Pixels equal to kKey are skipped, so what was drawn on dest before shows through; the order
    // of the drawing calls matters for that reason.
    TransparentBlt(dest, to.left, to.top, to.right - to.left, to.bottom - to.top, src, from.left, from.top,
                   from.right - from.left, from.bottom - from.top, kKey);
    SelectObject(src, old);
    DeleteDC(src);
}

// The whole theme image, or cell `cell` of `cells` equal columns, at (x, y) in its own size.
void DrawImage(HDC dest, int id, int x, int y, int cell = 0, int cells = 1)
{
    HBITMAP image = ODCtrlGetThemeBitmap(id, "KQImage");
    SIZE size = BitmapSize(image);
    // For cell 1 of 4 in a picture 80 wide, w is 20 and columns 20 to 39 are copied.
    int w = size.cx / cells;
    DrawPart(dest, image, RECT{cell * w, 0, (cell + 1) * w, size.cy}, RECT{x, y, x + w, y + size.cy});
    // The bitmap from ODCtrlGetThemeBitmap is the caller's to delete, so it is loaded and released
    // on each call.
    DeleteObject(image);
}

void DrawStretched(HDC dest, int id, RECT to)
{
    HBITMAP image = ODCtrlGetThemeBitmap(id, "KQImage");
    SIZE size = BitmapSize(image);
    DrawPart(dest, image, RECT{0, 0, size.cx, size.cy}, to);
    DeleteObject(image);
}

void Text(HDC dc, int x, int y, const char* text, COLORREF colour)
{
    // Keeps the gradient or picture behind the letters instead of filling their cells with the
    // background colour.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

// The frame: four edges stretched between four corners.
void DrawFrame(HDC dc, RECT r)
{
    // The edges stop e pixels short of the corners, which are drawn in their own size. For the 300
    // by 170 mock dialog the left edge is stretched to 4 by 162.
    const int e = 4;
    DrawStretched(dc, 140, RECT{r.left, r.top + e, r.left + e, r.bottom - e});
    DrawStretched(dc, 141, RECT{r.right - e, r.top + e, r.right, r.bottom - e});
    DrawStretched(dc, 142, RECT{r.left + e, r.top, r.right - e, r.top + e});
    DrawStretched(dc, 143, RECT{r.left + e, r.bottom - e, r.right - e, r.bottom});
    DrawImage(dc, 144, r.left, r.top);
    DrawImage(dc, 145, r.right - e, r.top);
    DrawImage(dc, 146, r.left, r.bottom - e);
    DrawImage(dc, 147, r.right - e, r.bottom - e);
}

void DrawCaption(HDC dc, RECT r)
{
    const int e = 4, h = 26;
    DrawImage(dc, 150, r.left + e, r.top + e);
    // The middle leaves 8 pixels at each end for pictures 150 and 152: across a width of 300 it
    // runs from 12 to 288.
    DrawStretched(dc, 151, RECT{r.left + e + 8, r.top + e, r.right - e - 8, r.top + e + h});
    DrawImage(dc, 152, r.right - e - 8, r.top + e);
    DrawImage(dc, 153, r.left + e + 6, r.top + e + 5, 0, 2);
    Text(dc, r.left + e + 28, r.top + e + 6, "提示", ODCtrlGetThemeColor("ODDialog", "TxtMovNormalColor", 0));
    // Buttons are placed from the right: 4 for the frame, 4 of margin, 20 for the button, then 22
    // per step. With r.right at 308 they start at 280, 258 and 236.
    int x = r.right - e - 4 - 20;
    DrawImage(dc, 156, x, r.top + e + 4, 1, 4);  // close, hovered
    DrawImage(dc, 155, x - 22, r.top + e + 4, 0, 4);
    DrawImage(dc, 154, x - 44, r.top + e + 4, 0, 4);
}

// A vertical scroll bar of height h from the sprite sheet (size 13).
void DrawScrollBar(HDC dc, int x, int y, int h)
{
    const int s = 13;
    HBITMAP sheet = ODCtrlGetThemeBitmap(ODCtrlGetThemeInt("SBContainer", "ScrollImageID", 0), "KQImage");
    DrawPart(dc, sheet, RECT{0, 0, s, s}, RECT{x, y, x + s, y + s});
    // One row of the sheet's fourth column is stretched to fill the track between the two end
    // cells.
    DrawPart(dc, sheet, RECT{3 * s, 0, 4 * s, 1}, RECT{x, y + s, x + s, y + h - s});
    DrawPart(dc, sheet, RECT{s, 0, 2 * s, s}, RECT{x, y + h - s, x + s, y + h});
    // The thumb is 30 high in three parts: with s = 13, v is 6, so the two ends of 6 keep their
    // size and the middle is stretched to 18.
    const int thumbTop = y + s + 10, thumb = 30, v = s / 2;
    DrawPart(dc, sheet, RECT{2 * s, s, 3 * s, s + v}, RECT{x, thumbTop, x + s, thumbTop + v});
    DrawPart(dc, sheet, RECT{2 * s, s + v, 3 * s, s + v + 1}, RECT{x, thumbTop + v, x + s, thumbTop + thumb - v});
    DrawPart(dc, sheet, RECT{2 * s, s + v, 3 * s, s + 2 * v}, RECT{x, thumbTop + thumb - v, x + s, thumbTop + thumb});
    DeleteObject(sheet);
}

void FillGradient(HDC dc, RECT r, COLORREF top, COLORREF bottom)
{
    for (int y = r.top; y < r.bottom; ++y) {
        // t runs from 0 on the first row to 256 on the last, so both end colours are hit exactly:
        // for 170 rows the last gives 169 * 256 / 169. The lower bound of 1 avoids dividing by
        // zero for a single row.
        int t = (y - r.top) * 256 / std::max(LONG(1), LONG(r.bottom - r.top - 1));
        COLORREF c = RGB((GetRValue(top) * (256 - t) + GetRValue(bottom) * t) / 256,
                         (GetGValue(top) * (256 - t) + GetGValue(bottom) * t) / 256,
                         (GetBValue(top) * (256 - t) + GetBValue(bottom) * t) / 256);
        HBRUSH brush = CreateSolidBrush(c);
        RECT line{r.left, y, r.right, y + 1};
        FillRect(dc, &line, brush);
        DeleteObject(brush);
    }
}

void DrawMockDialog(HDC dc, int left, int top)
{
    const RECT r{left, top, left + 300, top + 170};
    // The gradient covers the whole rectangle, so it has to come before the frame, the caption and
    // the rest.
    FillGradient(dc, r, ODCtrlGetThemeColor("ODDialog", "ClientStartColor", 0),
                 ODCtrlGetThemeColor("ODDialog", "ClientEndColor", 0));
    DrawFrame(dc, r);
    DrawCaption(dc, r);
    const COLORREF text = ODCtrlGetThemeColor("ODTxtMov", "TxtMovNormalColor", 0);
    DrawImage(dc, 161, left + 16, top + 44);
    Text(dc, left + 58, top + 48, "确定要离开牌桌吗？", text);
    DrawImage(dc, 103, left + 58, top + 78);
    Text(dc, left + 76, top + 76, "下次不再提示", text);
    DrawImage(dc, 105, left + 58, top + 98);
    Text(dc, left + 76, top + 96, "记住选择", text);
    DrawImage(dc, 101, left + 130, top + 132);
    Text(dc, left + 152, top + 137, "确定", text);
    DrawImage(dc, 102, left + 212, top + 132);
    Text(dc, left + 234, top + 137, "取消", text);
    // Flush against the inside of the right frame edge: 4 for the edge and 13 for the bar.
    DrawScrollBar(dc, left + 300 - 4 - 13, top + 30, 96);
}

TEST(DefaultSkinPictureTest, EveryImageOfTheFourVariants)
{
    CShownMessages shown;
    const int ids[] = {101, 102, 103, 104, 105, 106, 110, 111, 112, 120, 121, 130, 131, 132, 135, 138,
                       150, 153, 154, 155, 156, 157, 160, 161, 162, 163, 164};
    // Each variant gets three lines of 80 pixels, so rowHeight is 240 and the whole picture 1100
    // by 960.
    const int scale = 2, lineHeight = 40 * scale, rowHeight = 3 * lineHeight, width = 1100;
    CPicture picture(width, 4 * rowHeight);
    HDC src = CreateCompatibleDC(nullptr);
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(ODCtrlInit(SkinIni(n).c_str(), OD_MODE_INI));
        int x = 4, y = n * rowHeight + 4;
        for (int id : ids) {
            HBITMAP image = ODCtrlGetThemeBitmap(id, "KQImage");
            SIZE size = BitmapSize(image);
            ASSERT_GT(size.cx, 0) << id;
            // Wraps before drawing when the scaled picture would pass the right border.
            if (x + size.cx * scale > width) {
                x = 4;
                y += lineHeight;
            }
            HGDIOBJ old = SelectObject(src, image);
            StretchBlt(picture.Dc(), x, y, size.cx * scale, size.cy * scale, src, 0, 0, size.cx, size.cy, SRCCOPY);
            SelectObject(src, old);
            DeleteObject(image);
            x += size.cx * scale + 6;
        }
        ASSERT_TRUE(ODCtrlExit());
    }
    DeleteDC(src);
    EXPECT_TRUE(picture.Save("odctrl_default_skins"));
}

TEST(DefaultSkinPictureTest, ADialogOfEachVariantPutTogetherFromItsPieces)
{
    CShownMessages shown;
    CPicture picture(2 * 316, 2 * 186);
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(ODCtrlInit(SkinIni(n).c_str(), OD_MODE_INI));
        // Cells of 316 by 186 hold a 300 by 170 dialog with 8 pixels around it. Variants 0 and 1
        // form the upper row; variant 3 starts at (324, 194).
        DrawMockDialog(picture.Dc(), 8 + (n % 2) * 316, 8 + (n / 2) * 186);
        ASSERT_TRUE(ODCtrlExit());
    }
    EXPECT_TRUE(picture.Save("odctrl_default_dialogs"));
}

}  // namespace
