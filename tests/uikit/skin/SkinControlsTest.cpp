/*
 * Checks the skinned combo box and the bitmap check box by drawing them into an off-screen canvas
 * and reading single pixels back. Small generated bitmaps in plain colours stand in for skin art,
 * so one pixel tells which picture or cell was drawn. Input reaches the combo as sent messages and
 * the check box as clicks on the headless screen. Each test owns its bitmaps and deletes them only
 * after the control using them is destroyed.
 */
#include "uikit/skin/BitmapCheckBox.h"
#include "uikit/skin/SkinComboBox.h"

#include "tests/uikit/tooltips/TooltipFixture.h"

namespace {

// w x h, the left half one colour and the right half another.
HBITMAP TwoCells(int w, int h, DWORD left, DWORD right)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(w, h, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    // Integer halving gives an odd width's spare column to the right: for 13, columns 0 to 5 are
    // left and 6 to 12 right. The caller deletes the bitmap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = x < w / 2 ? left : right;
    return bitmap;
}

// A framed box of side s: a dark edge two pixels wide round a white inside.
HBITMAP FramedBox(int s)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(s, s, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    // For side 13 the dark columns are 0, 1, 11 and 12, and the rows likewise.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            px[y * s + x] = x < 2 || y < 2 || x >= s - 2 || y >= s - 2 ? 0x00203040 : 0x00FFFFFF;
    return bitmap;
}

class SkinControlsTest : public TooltipFixture {};

} // namespace

TEST_F(SkinControlsTest, ComboBoxItemsShowTheFocusRectangleOnlyWhenSelectedAndFocused)
{
    CSkinComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | 0x0C | CBS_SORT, RECT{10, 10, 160, 200},
                             CWnd::FromHandle(m_table), 40));
    // The low word holds the combo styles. 0x10E was asked for and 0x313 must come out: the 0x0C
    // bits are gone, the list type is forced and owner drawing with strings is added, while
    // CBS_SORT survives.
    EXPECT_EQ(combo.GetStyle() & 0xFFFF, DWORD(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT));
    combo.AddString("东风圈");
    combo.SetSelectedColors(RGB(0, 0, 128), RGB(255, 255, 255));
    combo.SetNormalColors(RGB(250, 240, 200), RGB(0, 0, 0));
    CCanvas canvas(100, 20);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = canvas.dc();
    item.rcItem = RECT{0, 0, 100, 20};
    // Row 0 is where a focus rectangle round the item must leave marks; a single differing pixel
    // makes this false.
    auto topRowAll = [&](DWORD color) {
        for (int x = 0; x < 100; ++x)
            if ((canvas.Px32(x, 0) & 0xFFFFFF) != color)
                return false;
        return true;
    };

    item.itemState = ODS_SELECTED | ODS_FOCUS;
    combo.DrawItem(&item);
    EXPECT_FALSE(topRowAll(0x000080)) << "the focus rectangle crosses the top row";
    EXPECT_EQ(canvas.Px32(50, 10) & 0xFFFFFF, 0x000080u);

    // The canvas is not cleared between draws, so this also proves that DrawItem repaints the
    // whole item and wipes the earlier focus rectangle.
    item.itemState = ODS_SELECTED;
    combo.DrawItem(&item);
    EXPECT_TRUE(topRowAll(0x000080)) << "selected without focus: no focus rectangle";

    item.itemState = ODS_FOCUS;
    combo.DrawItem(&item);
    // RGB(250, 240, 200) read back as a 0x00RRGGBB pixel.
    EXPECT_TRUE(topRowAll(0xFAF0C8)) << "normal colours, no focus rectangle";
    GdiSaveDCPng(canvas.dc(), PicturePath("skin-combo-item").c_str());
    combo.DestroyWindow();
}

TEST_F(SkinControlsTest, ComboBoxFaceShowsThePressedFrameOnceAfterAClick)
{
    HBITMAP pattern = TwoCells(8, 8, 0x00336699, 0x00336699);
    HBITMAP button = TwoCells(32, 16, 0x0000FF00, 0x00FF0000);
    CSkinComboBox::SetBackgroundPattern(pattern);
    CSkinComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 200}, CWnd::FromHandle(m_table), 41));
    combo.SetBitmap(button, 16, 0, 16);
    RECT client;
    combo.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom);
    // The middle of a 16-pixel button at the right edge.
    int bx = client.right - 8;

    combo.PaintFace(canvas.dc());
    EXPECT_EQ(canvas.Px32(bx, 4) & 0xFFFFFF, 0x00FF00u) << "normal cell";
    EXPECT_EQ(canvas.Px32(2, 2) & 0xFFFFFF, 0x336699u) << "background pattern";
    // Press and release both arrive before any painting, so the press has to be remembered until
    // the next PaintFace, which shows it and uses it up.
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, 4));
    combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bx, 4));
    EXPECT_TRUE(combo.IsPressed() || combo.GetDroppedState());
    combo.PaintFace(canvas.dc());
    EXPECT_EQ(canvas.Px32(bx, 4) & 0xFFFFFF, 0xFF0000u) << "pressed cell";
    combo.PaintFace(canvas.dc());
    EXPECT_EQ(canvas.Px32(bx, 4) & 0xFFFFFF, 0x00FF00u) << "only once";
    // The click may have opened the list; close it before the window goes.
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
    // The pattern is static, shared by all combo boxes, so it must be unset before the bitmap is
    // deleted.
    CSkinComboBox::SetBackgroundPattern(nullptr);
    DeleteObject(pattern);
    DeleteObject(button);
}

TEST_F(SkinControlsTest, CheckBoxTogglesBetweenItsTwoPictures)
{
    HBITMAP off = TwoCells(13, 13, 0x00FFFFFF, 0x00FFFFFF);
    HBITMAP on = TwoCells(13, 13, 0x00008000, 0x00008000);
    CBitmapCheckBox box;
    box.SetBitmaps(off, on);
    ASSERT_TRUE(box.Create("不再提示", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, RECT{20, 20, 120, 33},
                           CWnd::FromHandle(m_table), 10001));
    // BS_CHECKBOX was requested, but the control must switch itself to owner drawing to show its
    // pictures.
    EXPECT_EQ(box.GetButtonStyle() & 0x0F, UINT(BS_OWNERDRAW));
    EXPECT_FALSE(box.GetCheck());
    CCanvas canvas(100, 13);
    box.DrawBox(canvas.dc());
    EXPECT_EQ(canvas.Px32(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    // Five pixels inside the box, whose corner is at (20, 20).
    m_screen.Click(25, 25);
    m_screen.Pump();
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(box.GetShownBitmap(), on);
    box.DrawBox(canvas.dc());
    EXPECT_EQ(canvas.Px32(5, 5) & 0xFFFFFF, 0x008000u);
    m_screen.Click(25, 25);
    m_screen.Pump();
    EXPECT_FALSE(box.GetCheck());
    EXPECT_EQ(box.GetShownBitmap(), off);
    // SetCheck stores the flag only.
    box.SetCheck(TRUE);
    // The picture follows the stored flag at once, with no repaint needed.
    EXPECT_EQ(box.GetShownBitmap(), on);
    box.DestroyWindow();
    DeleteObject(off);
    DeleteObject(on);
}

// Pictures larger than the box are drawn whole, shrunk into it: its frame shows on all four sides,
// not only the top-left corner; a picture that fits is drawn as it is, and the caption follows the
// drawn box.
TEST_F(SkinControlsTest, BitmapCheckBoxDrawsAPictureLargerThanItsBoxWhole)
{
    // Two pictures must shrink to 13 (26 and 16) and one fits exactly. The last window is 100 wide
    // but 13 high, so the box must stay 13 square.
    const struct {
        int side;     // of the picture
        RECT window;  // of the box
    } cases[] = {{26, {20, 20, 33, 33}}, {16, {20, 20, 33, 33}}, {13, {20, 20, 33, 33}}, {26, {20, 20, 120, 33}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        HBITMAP picture = FramedBox(c.side);
        CBitmapCheckBox box;
        box.SetBitmaps(picture, picture);
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, c.window, CWnd::FromHandle(m_table), 10001));
        const SIZE drawn = box.BoxSize();
        EXPECT_EQ(drawn.cx, 13);
        EXPECT_EQ(drawn.cy, 13);
        CCanvas canvas(c.window.right - c.window.left, 13);
        box.DrawBox(canvas.dc());
        // Midpoints of the four sides. If the 26-pixel picture were cropped, column 12 and row 12
        // would be white, as its far frame lies at 24 and 25. The blue byte is 0x40 in the frame
        // and 0xFF inside, so 0x80 leaves room for blending while shrinking.
        for (POINT edge : {POINT{0, 6}, POINT{12, 6}, POINT{6, 0}, POINT{6, 12}})
            EXPECT_LT(canvas.Px32(edge.x, edge.y) & 0xFF, 0x80u) << "edge at " << edge.x << "," << edge.y;
        EXPECT_EQ(canvas.Px32(6, 6) & 0xFFFFFF, 0xFFFFFFu) << "the inside";
        box.DestroyWindow();
        DeleteObject(picture);
    }
}
