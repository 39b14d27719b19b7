// The face of a header item: where its image, text, sort arrow and bitmap land for each
// alignment, the colours of the arrow's edges, the width its content asks for, and a picture of
// items in every alignment.

#include "tests/odctrl/controls/HeaderFixture.h"

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kImageRed = RGB(255, 0, 0);
constexpr COLORREF kBitmapGreen = RGB(0, 160, 0);
constexpr COLORREF kArrowLight = 0x598096;
constexpr COLORREF kArrowDark = 0x0000020A;
constexpr COLORREF kText = RGB(0, 0, 255);
constexpr char kShort[] = "WW";
constexpr char kLong[] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

// The columns where a colour shows on the canvas, and its rows.
struct Extent {
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    bool Any() const { return right >= 0; }
};

Extent Find(const CCanvas& canvas, int width, int height, const std::function<bool(COLORREF)>& match)
{
    Extent e;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (match(canvas.At(x, y))) {
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            }
    return e;
}

// Smoothed text: blue well above the grey ground.
bool IsText(COLORREF c)
{
    return GetBValue(c) > 0xE0 && GetRValue(c) < 0x90 && GetGValue(c) < 0x90;
}

// Where each part is expected: the left edge of the image, arrow and bitmap (-1 none) and the
// columns the text's ink spans [textLeft, textRight).
struct Expected {
    int image, textLeft, textRight, arrow, bitmap;
};

struct LayoutCase {
    const char* name;
    int fmt;
    BOOL sorted;
    const char* text;
    int imageIndex;
    Expected (*expect)(int textWidth);  // from the text's extent
    bool cut;                           // the text is cut with an ellipsis
};

// The item's rectangle on the canvas: 200 wide from x = 20; margin 6, image 16, bitmap 12 x 10,
// arrow 8 x 8.
constexpr RECT kItem{20, 0, 220, 24};

class HeaderItemTest : public HeaderFixture {
protected:
    void SetUp() override
    {
        HeaderFixture::SetUp();
        UseTestImages();
        m_bitmap = MakeBitmap(12, 10, [](int, int) { return kBitmapGreen; });
    }
    void TearDown() override
    {
        ::DeleteObject(m_bitmap);
        HeaderFixture::TearDown();
    }
    HBITMAP m_bitmap = nullptr;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderItemLayout : public HeaderItemTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HeaderItemLayout, PartsLandWhereTheAlignmentPutsThem)
{
    const LayoutCase& c = GetParam();
    CCanvas canvas(240, 24);
    CFont font;
    font.CreateFontIndirect(&m_header.GetLogFont());
    CFont* old = canvas.Cdc()->SelectObject(&font);
    canvas.Cdc()->SetTextColor(kText);
    SIZE extent{};
    ::GetTextExtentPoint32A(canvas.Dc(), c.text, int(std::strlen(c.text)), &extent);
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.fmt = c.fmt;
    item.pszText = const_cast<char*>(c.text);
    item.hbm = m_bitmap;
    item.iImage = c.imageIndex;
    m_header.DrawItem(canvas.Cdc(), kItem, &item, c.sorted, TRUE);
    canvas.Cdc()->SelectObject(old);
    const Expected want = c.expect(extent.cx);

    const Extent image = Find(canvas, 240, 24, [](COLORREF p) { return p == kImageRed; });
    const Extent bitmap = Find(canvas, 240, 24, [](COLORREF p) { return p == kBitmapGreen; });
    const Extent arrow = Find(canvas, 240, 24, [](COLORREF p) { return p == kArrowLight || p == kArrowDark; });
    const Extent text = Find(canvas, 240, 24, IsText);
    ASSERT_EQ(image.Any(), want.image >= 0);
    if (image.Any()) {  // the red square lies 3 pixels inside the 16-pixel image, which is centred
        EXPECT_EQ(image.left, want.image + 3);
        EXPECT_EQ(image.right, want.image + 12);
        EXPECT_EQ(image.top, 4 + 3);
    }
    ASSERT_EQ(bitmap.Any(), want.bitmap >= 0);
    if (bitmap.Any()) {
        EXPECT_EQ(bitmap.left, want.bitmap);
        EXPECT_EQ(bitmap.right, want.bitmap + 11);
        EXPECT_EQ(bitmap.top, 7);
        EXPECT_EQ(bitmap.bottom, 16);
    }
    ASSERT_EQ(arrow.Any(), want.arrow >= 0);
    if (arrow.Any()) {
        EXPECT_EQ(arrow.left, want.arrow);
        EXPECT_EQ(arrow.right, want.arrow + 7);
        EXPECT_EQ(arrow.top, 8);
        EXPECT_EQ(arrow.bottom, 15);
    }
    ASSERT_EQ(text.Any(), want.textLeft >= 0);
    if (text.Any()) {
        EXPECT_NEAR(text.left, want.textLeft, 2);
        if (c.cut) {  // the ellipsis ends within a letter of the room's end
            EXPECT_LT(text.right, want.textRight);
            EXPECT_GT(text.right, want.textRight - 16);
        } else {
            EXPECT_NEAR(text.right + 1, want.textRight, 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderItemLayout,
    ::testing::Values(
        // Left: image, text, arrow, bitmap in a row.
        LayoutCase{"LeftAllParts", HDF_LEFT | HDF_IMAGE | HDF_STRING | HDF_BITMAP, TRUE, kShort, 0,
                   [](int t) { return Expected{20, 42, 42 + t, 42 + t + 6, 42 + t + 20}; }, false},
        LayoutCase{"LeftTextAndBitmap", HDF_LEFT | HDF_STRING | HDF_BITMAP, FALSE, kShort, 0,
                   [](int t) { return Expected{-1, 20, 20 + t, -1, 20 + t + 6}; }, false},
        LayoutCase{"LeftIgnoresBitmapOnRight", HDF_LEFT | HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT, FALSE, kShort,
                   0, [](int t) { return Expected{-1, 20, 20 + t, -1, 20 + t + 6}; }, false},
        // A long text keeps room for the arrow only; the bitmap after it falls outside.
        LayoutCase{"LeftLongTextKeepsTheArrow", HDF_LEFT | HDF_IMAGE | HDF_STRING | HDF_BITMAP, TRUE, kLong, 0,
                   [](int) { return Expected{20, 42, 206, 212, -1}; }, true},
        // Right: the bitmap first at the left unless it goes right; the arrow at the right end.
        LayoutCase{"RightBitmapFirst", HDF_RIGHT | HDF_IMAGE | HDF_STRING | HDF_BITMAP, TRUE, kShort, 0,
                   [](int t) { return Expected{38, 206 - t, 206, 212, 20}; }, false},
        LayoutCase{"RightBitmapOnRight", HDF_RIGHT | HDF_IMAGE | HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT, TRUE,
                   kShort, 0, [](int t) { return Expected{20, 188 - t, 188, 194, 208}; }, false},
        LayoutCase{"RightImageAndText", HDF_RIGHT | HDF_IMAGE | HDF_STRING, FALSE, kShort, 0,
                   [](int t) { return Expected{20, 220 - t, 220, -1, -1}; }, false},
        LayoutCase{"RightTextAndArrow", HDF_RIGHT | HDF_STRING, TRUE, kShort, 0,
                   [](int t) { return Expected{-1, 206 - t, 206, 212, -1}; }, false},
        // Centre: image at the left, bitmap and arrow off the right end, the text centred between.
        LayoutCase{"CentreAllParts", HDF_CENTER | HDF_IMAGE | HDF_STRING | HDF_BITMAP, TRUE, kShort, 0,
                   [](int t) { return Expected{20, 42 + (146 - t) / 2, 42 + (146 - t) / 2 + t, 194, 208}; }, false},
        LayoutCase{"CentreImageAndText", HDF_CENTER | HDF_IMAGE | HDF_STRING, FALSE, kShort, 0,
                   [](int t) { return Expected{20, 42 + (178 - t) / 2, 42 + (178 - t) / 2 + t, -1, -1}; }, false},
        LayoutCase{"CentreBitmapGoesRight", HDF_CENTER | HDF_STRING | HDF_BITMAP, FALSE, kShort, 0,
                   [](int t) { return Expected{-1, 20 + (182 - t) / 2, 20 + (182 - t) / 2 + t, -1, 208}; }, false},
        // An image the list does not hold leaves the item empty, bitmap and all.
        LayoutCase{"MissingImageShowsNothing", HDF_RIGHT | HDF_IMAGE | HDF_STRING | HDF_BITMAP, TRUE, kShort, 7,
                   [](int) { return Expected{-1, -1, -1, -1, -1}; }, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Pointing up, the arrow's left edge is dark and its right and bottom edges light; pointing
// down, its left and top edges are dark and its right edge light.
TEST_F(HeaderItemTest, SortArrowEdgesTakeTheirColours)
{
    for (BOOL ascending : {TRUE, FALSE}) {
        CCanvas canvas(40, 24);
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        item.fmt = HDF_LEFT;
        m_header.DrawItem(canvas.Cdc(), RECT{10, 0, 40, 24}, &item, TRUE, ascending);
        // The arrow spans x 10..17, y 8..15.
        auto row = [&](int y) {
            Extent e = Find(canvas, 40, 24, [](COLORREF p) { return p == kArrowLight || p == kArrowDark; });
            int left = -1, right = -1;
            for (int x = e.left; x <= e.right; ++x)
                if (canvas.At(x, y) == kArrowLight || canvas.At(x, y) == kArrowDark)
                    right = x, left = left < 0 ? x : left;
            return std::make_pair(canvas.At(left, y), canvas.At(right, y));
        };
        const auto middle = row(12);
        EXPECT_EQ(middle.first, kArrowDark) << ascending;
        EXPECT_EQ(middle.second, kArrowLight) << ascending;
        const int baseRow = ascending ? 15 : 8;
        for (int x = 11; x <= 16; ++x)
            EXPECT_EQ(canvas.At(x, baseRow), ascending ? kArrowLight : kArrowDark) << ascending << " x " << x;
        // The point is a single pixel on the other side.
        const int pointRow = ascending ? 8 : 15;
        int points = 0;
        for (int x = 10; x <= 17; ++x)
            points += canvas.At(x, pointRow) == kArrowLight || canvas.At(x, pointRow) == kArrowDark;
        EXPECT_EQ(points, 1) << ascending;
    }
    // Switched off, sorted items show no arrow.
    m_header.ShowSortArrow(FALSE, FALSE);
    CCanvas canvas(40, 24);
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    m_header.DrawItem(canvas.Cdc(), RECT{10, 0, 40, 24}, &item, TRUE, TRUE);
    EXPECT_FALSE(Find(canvas, 40, 24, [](COLORREF p) { return p == kArrowLight || p == kArrowDark; }).Any());
}

struct WidthCase {
    const char* name;
    UINT mask;
    int fmt;
    bool withBitmap;
    BOOL sortArrow;
    int (*expect)(int textWidth);
};

void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderContentWidth : public HeaderItemTest, public ::testing::WithParamInterface<WidthCase> {};

// Margin 6, image 16, bitmap 12, arrow 8: each part adds its width and a margin.
TEST_P(HeaderContentWidth, CountsEachPartAndAMargin)
{
    const WidthCase& c = GetParam();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(&m_header.GetLogFont());
    CFont* old = dc.SelectObject(&font);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), kShort, 2, &extent);
    dc.SelectObject(old);
    HDITEMA item{};
    item.mask = c.mask;
    item.fmt = c.fmt;
    item.pszText = const_cast<char*>(kShort);
    item.hbm = c.withBitmap ? m_bitmap : nullptr;
    EXPECT_EQ(m_header.CalcItemWidth(&item, c.sortArrow), c.expect(extent.cx));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderContentWidth,
    ::testing::Values(WidthCase{"Nothing", HDI_FORMAT, 0, false, FALSE, [](int) { return 6; }},
                      WidthCase{"Image", HDI_FORMAT, HDF_IMAGE, false, FALSE, [](int) { return 6 + 16 + 6; }},
                      WidthCase{"Bitmap", HDI_FORMAT | HDI_BITMAP, HDF_BITMAP, true, FALSE,
                                [](int) { return 6 + 12 + 6; }},
                      WidthCase{"BitmapFlagWithoutBitmap", HDI_FORMAT | HDI_BITMAP, HDF_BITMAP, false, FALSE,
                                [](int) { return 6 + 0 + 6; }},
                      WidthCase{"BitmapWithoutFlag", HDI_FORMAT | HDI_BITMAP, 0, true, FALSE, [](int) { return 6; }},
                      WidthCase{"SortArrow", HDI_FORMAT, 0, false, TRUE, [](int) { return 6 + 8 + 6; }},
                      WidthCase{"Text", HDI_FORMAT | HDI_TEXT, HDF_STRING, false, FALSE,
                                [](int t) { return 6 + t + 6; }},
                      WidthCase{"TextWithoutTextMask", HDI_FORMAT, HDF_STRING, false, FALSE, [](int) { return 6; }},
                      WidthCase{"AllParts", HDI_FORMAT | HDI_TEXT | HDI_BITMAP, HDF_IMAGE | HDF_BITMAP | HDF_STRING,
                                true, TRUE, [](int t) { return 6 + 16 + 6 + 12 + 6 + 8 + 6 + t + 6; }}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// A column whose width follows its content makes room for the item's bitmap, read from the item.
TEST_F(HeaderItemTest, ContentWidthReadsTheItemsBitmap)
{
    HDITEMA hd{};
    hd.mask = HDI_FORMAT | HDI_BITMAP;
    hd.fmt = HDF_BITMAP;
    hd.hbm = m_bitmap;
    ASSERT_TRUE(m_header.SetItem(1, &hd));
    ODHDCOLUMN rec;
    rec.flags = ODHDF_AUTOWIDTH | ODHDF_AUTOSORTROOM;
    ASSERT_TRUE(m_header.SetColumnInfo(1, &rec));
    HDITEMA got{};
    got.mask = HDI_WIDTH;
    ASSERT_TRUE(m_header.GetItem(1, &got));
    EXPECT_EQ(got.cxy, 6 + 12 + 6 + 8 + 6);
}

// Six columns: left, centre and right alignment, each with the bitmap first at the left and at the
// right; images from the list, the second column sorted.
TEST_F(HeaderItemTest, APictureOfBitmapAndImageItems)
{
    m_parent.SetWindowPos(nullptr, 0, 0, 720, 80, SWP_NOZORDER | SWP_NOMOVE);
    m_header.SetWindowPos(nullptr, 0, 0, 720, 28, SWP_NOZORDER);
    m_header.SetTextColor(RGB(20, 20, 60), FALSE);
    HBITMAP mark = MakeBitmap(14, 12, [](int x, int y) {
        return (x + y) % 4 < 2 ? kBitmapGreen : RGB(250, 250, 250);
    });
    const struct {
        const char* text;
        int fmt;
    } columns[] = {{"左对齐", HDF_LEFT}, {"左对齐", HDF_LEFT | HDF_BITMAP_ON_RIGHT},
                   {"居中", HDF_CENTER}, {"居中", HDF_CENTER | HDF_BITMAP_ON_RIGHT},
                   {"右对齐", HDF_RIGHT}, {"右对齐", HDF_RIGHT | HDF_BITMAP_ON_RIGHT}};
    for (int i = 0; i < 6; ++i) {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_BITMAP | HDI_IMAGE;
        hd.cxy = 120;
        hd.fmt = columns[i].fmt | HDF_STRING | HDF_IMAGE | HDF_BITMAP;
        hd.pszText = const_cast<char*>(columns[i].text);
        hd.hbm = mark;
        hd.iImage = i % 3;
        if (i < 3)
            ASSERT_TRUE(m_header.SetItem(i, &hd));
        else
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
    }
    m_header.SetSortColumn(1, TRUE);
    Shown(0, 0);
    CCanvas canvas(720, 28);
    HDC win = ::GetDC(m_header.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, 720, 28, win, 0, 0, SRCCOPY);
    ::ReleaseDC(m_header.GetSafeHwnd(), win);
    EXPECT_TRUE(canvas.Save("odctrl_header_bitmap_items"));
    // Through the header's own painting each column shows its image and its bitmap inside it.
    const COLORREF imageColours[] = {kImageRed, RGB(0, 0, 255), RGB(255, 255, 0)};
    for (int i = 0; i < 6; ++i) {
        CCanvas column(120, 28);
        ::BitBlt(column.Dc(), 0, 0, 120, 28, canvas.Dc(), 120 * i, 0, SRCCOPY);
        const COLORREF colour = imageColours[i % 3];
        EXPECT_TRUE(Find(column, 120, 28, [&](COLORREF p) { return p == colour; }).Any()) << i;
        EXPECT_TRUE(Find(column, 120, 28, [](COLORREF p) { return p == kBitmapGreen; }).Any()) << i;
    }
    ::DeleteObject(mark);
}

}  // namespace

namespace {

// Records the owner-drawn items it is asked to draw.
class COwnerDrawnHeader : public CODHeaderCtrl {
public:
    using CODHeaderCtrl::DrawItem;
    void DrawItem(LPDRAWITEMSTRUCT draw) override { drawn.push_back(*draw); }
    std::vector<DRAWITEMSTRUCT> drawn;
};

// An owner-drawn item goes to the owner-draw hook with its whole rectangle; the others are
// painted by the header.
TEST_F(HeaderItemTest, OwnerDrawnItemsGoToTheHook)
{
    COwnerDrawnHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 40, 300, 64}, &m_parent, 9));
    for (int i = 0; i < 3; ++i) {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH | HDI_FORMAT;
        hd.cxy = 100;
        hd.fmt = i == 1 ? HDF_OWNERDRAW : HDF_STRING;
        ASSERT_EQ(header.InsertItem(i, &hd), i);
    }
    ::RedrawWindow(header.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(header.drawn.size(), 1u);
    const DRAWITEMSTRUCT& d = header.drawn[0];
    EXPECT_EQ(d.CtlType, UINT(ODT_HEADER));
    EXPECT_EQ(d.CtlID, 9u);
    EXPECT_EQ(d.itemID, 1u);
    EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(d.hwndItem, header.GetSafeHwnd());
    EXPECT_EQ(d.rcItem.left, 100);
    EXPECT_EQ(d.rcItem.right, 200);
    header.DestroyWindow();
}

}  // namespace
