// The list control's sort tips, its background picture under the rows, the pictures below its
// header, its colour table with the palette made from it, and a picture of a list showing both
// a sort tip and a background.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"
#include "uikit/images/Color565.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        CWnd::FilterToolTipMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Pictures are kept in 16 bits: what a colour comes back as.
COLORREF Kept(COLORREF c)
{
    return Color565ToColorRef(ColorTo565(c));
}

// ---- Sort tip text ----

struct TipCase {
    const char* format;
    const char* title;
    const char* expected;
};

class SortTipFormat : public ::testing::TestWithParam<TipCase> {};

TEST_P(SortTipFormat, FillsTheFirstTitlePlaceOnly)
{
    EXPECT_EQ(ODLCFormatSortTip(GetParam().format, GetParam().title), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortTipFormat,
                         ::testing::Values(TipCase{"Sort by: %s", "玩家", "Sort by: 玩家"},
                                           TipCase{"按%s排序", "分数", "按分数排序"},
                                           TipCase{"%s / %s", "a", "a / %s"},        // one title only
                                           TipCase{"100%% %s", "b", "100% b"},       // an escaped percent
                                           TipCase{"%d%n%s", "c", "%d%nc"},          // other marks stay text
                                           TipCase{"no title", "d", "no title"},
                                           TipCase{"ends with %", "e", "ends with %"},
                                           TipCase{"", "f", ""}));

// A list over a parent that keeps its pictures in test-made bitmaps.
class ListBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    void Make(DWORD listStyle, int rows)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 3, listStyle));
        m_list.SetColor(1, RGB(255, 255, 255), FALSE);
        m_list.InsertColumn(0, "Name", 150);
        m_list.InsertColumn(1, "Score", 200);
        for (int i = 0; i < rows; ++i)
            m_list.InsertItem(("row " + std::to_string(i)).c_str());
        Pump();
    }
    // The first visible row's point (x in client pixels, the row's middle).
    int RowY(int pos)
    {
        RECT rc{};
        EXPECT_TRUE(m_list.GetRowRect(pos, -1, &rc));
        return (rc.top + rc.bottom) / 2;
    }
    COLORREF Pixel(int x, int y)
    {
        ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return c;
    }
    CWnd m_parent;
    CODListCtrl m_list;
};

// Vertical stripes, 10 pixels each: red then green. The pixel says which stripe a point shows.
HBITMAP Stripes()
{
    return MakeBitmap(20, 8, [](int x, int) { return x < 10 ? RGB(200, 0, 0) : RGB(0, 200, 0); });
}

// A picture of 4 or 8 bits a pixel with a full colour table (entry i is (i, 2, 3)).
HBITMAP PaletteBitmap(int bits)
{
    const int count = 1 << bits;
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = 4;
    info->bmiHeader.biHeight = -4;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = WORD(bits);
    info->bmiHeader.biClrUsed = DWORD(count);
    auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < count; ++i)
        colors[i] = RGBQUAD{3, 2, BYTE(i), 0};
    void* pixels = nullptr;
    return ::CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

std::vector<PALETTEENTRY> Entries(CPalette* palette)
{
    if (palette == nullptr)
        return {};
    std::vector<PALETTEENTRY> out(size_t(palette->GetEntryCount()));
    palette->GetPaletteEntries(0, UINT(out.size()), out.data());
    return out;
}

TEST_F(ListBackTest, ASortableColumnCarriesItsTipAndFollowsTheFormat)
{
    Make(0, 0);
    ODLCColumn sortable;
    sortable.fmt = HDF_STRING | ODLCCF_SORTTIP;
    sortable.width = 80;
    sortable.text = "分数";
    ASSERT_EQ(m_list.InsertColumn(2, sortable), 2);
    ASSERT_EQ(m_list.ShowColumn(2, 2), 2);
    CODHeaderCtrl* header = m_list.GetHeaderCtrl();
    ODHDCOLUMN rec;
    ASSERT_TRUE(header->GetColumnInfo(2, &rec));
    EXPECT_EQ(rec.tip, "Sort by: 分数");
    ASSERT_TRUE(header->GetColumnInfo(0, &rec));
    EXPECT_EQ(rec.tip, "");  // a column without the flag has none
    m_list.SetSortTip("按%s排序");
    ASSERT_TRUE(header->GetColumnInfo(2, &rec));
    EXPECT_EQ(rec.tip, "按分数排序");
    ASSERT_TRUE(header->GetColumnInfo(0, &rec));
    EXPECT_EQ(rec.tip, "");
    // Hidden and shown again, the column takes the current format.
    ASSERT_TRUE(m_list.HideColumn(2));
    m_list.SetSortTip("%s?");
    ASSERT_EQ(m_list.ShowColumn(2, 0), 2);
    ASSERT_TRUE(header->GetColumnInfo(2, &rec));
    EXPECT_EQ(rec.tip, "分数?");
}

TEST_F(ListBackTest, PlainRowsShowThePictureAndColouredRowsHideIt)
{
    Make(ODLCS_SHOWSELALWAYS | 0x8, 4);
    ASSERT_EQ(m_list.InsertTableColor(0, RGB(0, 0, 220)), 0);  // odd rows
    m_list.SetColor(3, RGB(250, 240, 0), FALSE);
    ASSERT_TRUE(m_list.SetBkImage(Stripes()));
    ASSERT_TRUE(m_list.HasBkImage());
    m_list.SelectRange(2, 2, TRUE, FALSE);
    const int plain = RowY(0);
    const int x = 265;  // past the text: 265 = 13 * 20 + 5, a red stripe
    EXPECT_EQ(Pixel(x, plain), Kept(RGB(200, 0, 0)));
    EXPECT_EQ(Pixel(x + 10, plain), Kept(RGB(0, 200, 0)));
    EXPECT_EQ(Pixel(x, RowY(1)), RGB(0, 0, 220));   // the alternate colour hides it
    EXPECT_EQ(Pixel(x, RowY(2)), RGB(250, 240, 0));  // so does the selection
    EXPECT_EQ(Pixel(x, 170), Kept(RGB(200, 0, 0)));  // below the rows too
    // Without the picture the base colour is back.
    EXPECT_TRUE(m_list.SetBkImage(HBITMAP(nullptr)));
    EXPECT_FALSE(m_list.HasBkImage());
    EXPECT_EQ(Pixel(x, plain), RGB(255, 255, 255));
}

TEST_F(ListBackTest, ThePictureScrollsWithTheColumnsButNotWithTheRows)
{
    Make(0, 40);
    ASSERT_TRUE(m_list.SetBkImage(Stripes()));
    const int x = 265;
    const int y = RowY(0);
    ASSERT_EQ(Pixel(x, y), Kept(RGB(200, 0, 0)));
    m_list.ScrollTo(SB_VERT, 5);
    ASSERT_EQ(m_list.GetTopPosition(), 5);
    EXPECT_EQ(Pixel(x, y), Kept(RGB(200, 0, 0)));
    m_list.ScrollTo(SB_HORZ, 10);
    ASSERT_EQ(m_list.GetScrollPosition(SB_HORZ), 10);
    EXPECT_EQ(Pixel(x, y), Kept(RGB(0, 200, 0)));
    m_list.ScrollTo(SB_HORZ, 23);
    EXPECT_EQ(Pixel(x, y), Kept(RGB(200, 0, 0)));  // 265 + 23 = 288: the 15th tile's red half
}

TEST_F(ListBackTest, TheHeaderAreaPicturesAreTiledBelowTheHeader)
{
    Make(0, 0);
    HBITMAP left = MakeBitmap(4, 6, [](int, int) { return RGB(10, 20, 30); });
    HBITMAP top = MakeBitmap(7, 3, [](int, int) { return RGB(40, 50, 60); });
    HBITMAP corner = MakeBitmap(5, 5, [](int, int) { return RGB(70, 80, 90); });
    m_list.SetHeaderAreaImages(TRUE, corner, left, top);
    const int below = m_list.GetItemArea().top;
    EXPECT_EQ(Pixel(2, below + 2), Kept(RGB(70, 80, 90)));     // the corner lies over both strips
    EXPECT_EQ(Pixel(2, below + 50), Kept(RGB(10, 20, 30)));    // down the left edge
    EXPECT_EQ(Pixel(3, 170), Kept(RGB(10, 20, 30)));
    EXPECT_EQ(Pixel(4, below + 50), RGB(255, 255, 255));  // one picture wide
    EXPECT_EQ(Pixel(150, below + 1), Kept(RGB(40, 50, 60)));   // across the top
    EXPECT_EQ(Pixel(299, below + 2), Kept(RGB(40, 50, 60)));
    EXPECT_EQ(Pixel(150, below + 3), RGB(255, 255, 255));  // one picture tall
    // The same handle in two places is taken (and deleted) once.
    HBITMAP same = MakeBitmap(2, 2, [](int, int) { return RGB(1, 2, 3); });
    m_list.SetHeaderAreaImages(TRUE, same, same, nullptr);
    EXPECT_EQ(Pixel(1, below + 50), Kept(RGB(1, 2, 3)));
    EXPECT_EQ(Pixel(150, below + 1), RGB(255, 255, 255));  // no top picture any more
}

TEST_F(ListBackTest, ThePaletteHoldsTheTableThenThePicturesColours)
{
    Make(0, 0);
    EXPECT_EQ(m_list.GetPalette(), nullptr);
    ASSERT_EQ(m_list.InsertTableColor(0, RGB(1, 2, 3)), 0);
    ASSERT_EQ(m_list.InsertTableColor(2, RGB(4, 5, 6)), 2);  // entry 1 is a gap, not a colour
    std::vector<PALETTEENTRY> e = Entries(m_list.GetPalette());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].peRed, 4);
    ASSERT_TRUE(m_list.SetBkImage(PaletteBitmap(4)));
    e = Entries(m_list.GetPalette());
    ASSERT_EQ(e.size(), 18u);
    EXPECT_EQ(e[0].peRed, 1);
    EXPECT_EQ(e[2].peRed, 0);  // the picture's first colour follows the table
    EXPECT_EQ(e[17].peRed, 15);
    EXPECT_EQ(e[17].peGreen, 2);
    EXPECT_EQ(e[17].peBlue, 3);
    EXPECT_TRUE(m_list.SetTableColor(0, RGB(9, 9, 9)));
    EXPECT_EQ(Entries(m_list.GetPalette())[0].peRed, 9);
    EXPECT_FALSE(m_list.SetTableColor(7, 0));
    EXPECT_TRUE(m_list.RemoveTableColor(0));
    EXPECT_EQ(Entries(m_list.GetPalette()).size(), 17u);
    EXPECT_FALSE(m_list.RemoveTableColor(5));
    // A full picture table after the colour table: nothing past 256 entries.
    ASSERT_TRUE(m_list.SetBkImage(PaletteBitmap(8)));
    EXPECT_EQ(Entries(m_list.GetPalette()).size(), 256u);
    m_list.ClearTableColors();
    EXPECT_EQ(Entries(m_list.GetPalette()).size(), 256u);
    EXPECT_EQ(Entries(m_list.GetPalette())[0].peRed, 0);
    ASSERT_TRUE(m_list.SetBkImage(HBITMAP(nullptr)));
    EXPECT_EQ(m_list.GetPalette(), nullptr);
    EXPECT_FALSE(m_list.SetBkImage("no such bitmap"));
}

TEST_F(ListBackTest, APaletteChangeRepaintsUnlessTheListMadeIt)
{
    Make(0, 2);
    struct Case {
        UINT message;
        HWND from;
        bool repaints;
    };
    const Case cases[] = {{WM_QUERYNEWPALETTE, nullptr, true},
                          {WM_PALETTECHANGED, m_parent.GetSafeHwnd(), true},
                          {WM_PALETTECHANGED, m_list.GetSafeHwnd(), false}};
    for (const Case& c : cases) {
        m_list.ValidateRect(nullptr);
        m_list.SendMessage(c.message, WPARAM(c.from), 0);
        RECT dirty{};
        EXPECT_EQ(::GetUpdateRect(m_list.GetSafeHwnd(), &dirty, FALSE) != FALSE, c.repaints) << c.message;
    }
}

// A list in the default control skin over a tiled background picture, the pointer resting on a
// sortable column so that its sort tip shows.
TEST_F(ListBackTest, APictureOfTheSortTipOverTheBackground)
{
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_HEADERCTRL, &CODHeaderCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    CManualClock clock(1000);
    {
        CODListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 4, ODLCS_SHOWSELALWAYS));
        list.GetHeaderCtrl()->ApplySkin();
        // Soft diagonal bands: each row in the base colour shows them.
        list.SetBkImage(MakeBitmap(40, 40, [](int x, int y) {
            return ((x + y) / 10) % 2 ? RGB(232, 240, 252) : RGB(250, 246, 230);
        }));
        const char* titles[] = {"玩家", "分数", "座位"};
        const int widths[] = {110, 80, 90};
        for (int c = 0; c < 3; ++c) {
            ODLCColumn col;
            col.fmt = HDF_STRING | (c == 1 ? ODLCCF_SORTTIP | HDF_RIGHT : 0);
            col.width = widths[c];
            col.text = titles[c];
            list.InsertColumn(c, col);
            list.ShowColumn(c, c);
        }
        list.SetSortTip("按%s排序");
        const char* names[] = {"东风", "南风", "西风", "北风"};
        for (int i = 0; i < 4; ++i) {
            list.InsertItem(names[i]);
            list.SetItemText(i, 1, std::to_string(900 - i * 170).c_str());
            list.SetItemText(i, 2, names[3 - i]);
        }
        list.SelectRange(1, 1, TRUE, FALSE);
        list.SortItems(1, FALSE);
        ASSERT_TRUE(list.GetHeaderCtrl()->SetOption(6, 1));
        POINT at{150, 10};
        list.GetHeaderCtrl()->ClientToScreen(&at);
        InputMouseMove(at.x, at.y);
        Pump();
        clock.Advance(600);
        Pump();
        HWND tip = ::FindWindow(TOOLTIPS_CLASSA, nullptr);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(::IsWindowVisible(tip));
        char text[64] = {};
        ::GetWindowText(tip, text, int(sizeof text));
        EXPECT_STREQ(text, "按分数排序");
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(tip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CCanvas canvas(300, 200);
        HDC screen = ::GetDC(nullptr);  // the tip is a window of its own
        ::BitBlt(canvas.Dc(), 0, 0, 300, 200, screen, 0, 0, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        EXPECT_TRUE(canvas.Save("odctrl_listctrl_sorttip_background"));
        RECT last{};
        ASSERT_TRUE(list.GetRowRect(3, 2, &last));
        const COLORREF under = canvas.At(last.right - 3, last.bottom + 6);
        EXPECT_TRUE(under == Kept(RGB(232, 240, 252)) || under == Kept(RGB(250, 246, 230)));
    }
    ODCtrlExit();
}

}  // namespace
