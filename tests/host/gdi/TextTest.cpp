#include "GdiTestUtil.h"

#include "host/gdi/FontEngine.h"
#include "host/gdi/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 32-bit canvas with the test font selected, black text on white.
class TextFixture : public ::testing::Test {
protected:
    TextFixture() : canvas(200, 100, 32)
    {
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, TEST_FONT_FACE);
        old = SelectObject(canvas.dc(), font);
        canvas.Fill32(0x00FFFFFF);
        SetBkMode(canvas.dc(), TRANSPARENT);
    }
    ~TextFixture() override
    {
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
    }
    int Calc(const char* text, int width, UINT format, RECT* out = nullptr)
    {
        RECT r{0, 0, width, 1000};
        int h = DrawText(canvas.dc(), text, -1, &r, format | DT_CALCRECT);
        if (out != nullptr)
            *out = r;
        return h;
    }
    // Columns containing any non-white pixel in row y.
    int InkColumns(int y)
    {
        int n = 0;
        for (int x = 0; x < canvas.width(); ++x)
            n += canvas.Px32(x, y) != 0x00FFFFFF;
        return n;
    }
    CCanvas canvas;
    HFONT font;
    HGDIOBJ old;
};

}  // namespace

TEST_F(TextFixture, TestFontHasFixedMetricsAndExtents)
{
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(canvas.dc(), "ab中文", 6, &size));
    EXPECT_EQ(size.cx, 8 + 8 + 16 + 16);
    EXPECT_EQ(size.cy, 16);
    // A lone lead byte at the end counts as one narrow character.
    GetTextExtentPoint32(canvas.dc(), "a\xD6", 2, &size);
    EXPECT_EQ(size.cx, 16);
    int fit = 0, dx[6] = {};
    GetTextExtentExPoint(canvas.dc(), "ab中文", 6, 30, &fit, dx, &size);
    EXPECT_EQ(fit, 2);  // bytes: the Chinese character would end at 32
    EXPECT_EQ(dx[2], 32);
    EXPECT_EQ(dx[3], 32);
    EXPECT_EQ(dx[5], 48);
    SetTextCharacterExtra(canvas.dc(), 2);
    GetTextExtentPoint32(canvas.dc(), "ab", 2, &size);
    EXPECT_EQ(size.cx, 20);
    SetTextCharacterExtra(canvas.dc(), 0);
    SetTextJustification(canvas.dc(), 5, 2);
    GetTextExtentPoint32(canvas.dc(), "a b c", 5, &size);
    EXPECT_EQ(size.cx, 40 + 5);
    SetTextJustification(canvas.dc(), 0, 0);
}

// Text is read a character at a time: a lead byte of 0x81..0xFE pairs with the byte after it,
// 0x80 and 0xFF stand alone (drawn as '?'), and so does a lead byte at the end.
TEST_F(TextFixture, EveryByteOfAMixedLineGetsTheRightEdgeOfItsCharacter)
{
    const char text[] = "a\x80" "b\xFF" "中\xD6";
    const int length = int(sizeof text) - 1;
    int dx[length] = {};
    int fit = 0;
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPoint(canvas.dc(), text, length, 47, &fit, dx, &size));
    const int rights[length] = {8, 16, 24, 32, 48, 48, 56};
    for (int i = 0; i < length; ++i)
        EXPECT_EQ(dx[i], rights[i]) << "byte " << i;
    EXPECT_EQ(fit, 4);  // 中 would end at 48
    EXPECT_EQ(size.cx, 56);
    // A long line of the same measures as its pieces add up.
    std::string line;
    for (int i = 0; i < 5000; ++i)
        line.append(text, size_t(length - 1));
    line += "\xD6";
    std::vector<int> ends(line.size());
    ASSERT_TRUE(GetTextExtentExPoint(canvas.dc(), line.data(), int(line.size()), -1, &fit, ends.data(), &size));
    EXPECT_EQ(fit, int(line.size()));
    EXPECT_EQ(size.cx, 5000 * 48 + 8);
    EXPECT_EQ(ends[line.size() - 2], 5000 * 48);
    EXPECT_EQ(ends[6 * 4999 + 4], 4999 * 48 + 48);
}

// Widths given per byte place the characters; a two-byte character takes the sum of its two.
TEST_F(TextFixture, CallerWidthsPlaceEachCharacter)
{
    const int dx[] = {20, 10, 10, 12, 9};
    ASSERT_TRUE(ExtTextOut(canvas.dc(), 0, 20, 0, nullptr, "a中b\xD6", 5, dx));
    // Ink fills columns 1..6 of a narrow cell and 1..14 of a wide one: a at 0, 中 at 20, b at 40,
    // the lone lead byte at 52.
    const int y = 25;
    for (int x : {1, 6, 21, 34, 41, 46, 53, 58})
        EXPECT_EQ(canvas.Px32(x, y), 0u) << x;
    for (int x : {7, 20, 35, 40, 47, 52, 59})
        EXPECT_EQ(canvas.Px32(x, y), 0x00FFFFFFu) << x;
}

TEST_F(TextFixture, TextOutPlacesGlyphCellsByAlignment)
{
    TextOut(canvas.dc(), 10, 20, "ab", 2);
    // Glyph blocks fill columns 1..6 of each 8-pixel cell, rows 2..12 of the cell.
    EXPECT_EQ(canvas.Px32(11, 22), 0u);
    EXPECT_EQ(canvas.Px32(10, 22), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(11, 21), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(16, 32), 0u);
    EXPECT_EQ(canvas.Px32(16, 33), 0x00FFFFFFu);
    EXPECT_EQ(InkColumns(25), 12);
    canvas.Fill32(0x00FFFFFF);
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(canvas.dc(), 100, 50, "中", 2);
    EXPECT_EQ(canvas.Px32(85, 49), 0u);   // 16-wide cell ending at 100, block ends at 99 exclusive
    EXPECT_EQ(canvas.Px32(99, 49), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(85, 50), 0x00FFFFFFu);  // nothing below the baseline
    SetTextAlign(canvas.dc(), TA_LEFT | TA_TOP);
}

TEST_F(TextFixture, OpaqueModeFillsTheCellWithTheBackground)
{
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    TextOut(canvas.dc(), 0, 0, "a", 1);
    EXPECT_EQ(canvas.Px32(0, 0), 0x000000FFu);
    EXPECT_EQ(canvas.Px32(7, 15), 0x000000FFu);
    EXPECT_EQ(canvas.Px32(8, 0), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(3, 5), 0u);
}

TEST_F(TextFixture, DrawTextLayoutWithTheTestFont)
{
    struct Case {
        const char* text;
        int width;
        UINT format;
        int height, right;
    } cases[] = {
        {"hello", 100, DT_SINGLELINE, 16, 40},
        {"one\ntwo\r\nthree", 100, 0, 48, 40},
        {"one\ntwo", 100, DT_SINGLELINE, 16, 56},  // line feeds are just characters on one line
        {"aaa bbb ccc", 60, DT_WORDBREAK, 32, 56},
        {"aaaaaaaaaa b", 40, DT_WORDBREAK, 32, 80},  // a long word is not broken
        {"aaaaaaaaaa", 40, DT_WORDBREAK | DT_EDITCONTROL, 32, 40},
        {"中文中文中文", 40, DT_WORDBREAK, 48, 32},  // Chinese breaks between characters
        {"&File", 100, 0, 16, 32},
        {"&&", 100, 0, 16, 8},
        {"&File", 100, DT_NOPREFIX, 16, 40},
        {"a\tb", 100, DT_EXPANDTABS, 16, 72},
        {"abcdefghij", 48, DT_END_ELLIPSIS | DT_SINGLELINE, 16, 48},
    };
    for (const Case& c : cases) {
        RECT r;
        EXPECT_EQ(Calc(c.text, c.width, c.format, &r), c.height) << c.text;
        EXPECT_EQ(r.right, c.right) << c.text;
        EXPECT_EQ(r.bottom, c.height) << c.text;
    }
}

// A count of 0 gives nothing to lay out: DrawText returns 0, draws nothing and leaves the
// rectangle as it was, even when asked to compute it, whatever the text pointer holds.
TEST_F(TextFixture, ZeroCountDrawsNothingAndKeepsTheRectangle)
{
    const UINT formats[] = {0,
                            DT_CALCRECT,
                            DT_CALCRECT | DT_SINGLELINE,
                            DT_CALCRECT | DT_WORDBREAK,
                            DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                            DT_WORDBREAK | DT_END_ELLIPSIS};
    for (const char* text : {"", "abc", static_cast<const char*>(nullptr)}) {
        for (UINT format : formats) {
            RECT r{10, 10, 100, 100};
            EXPECT_EQ(DrawText(canvas.dc(), text, 0, &r, format), 0) << (text ? text : "null") << " " << format;
            EXPECT_EQ(r.left, 10);
            EXPECT_EQ(r.top, 10);
            EXPECT_EQ(r.right, 100) << (text ? text : "null") << " " << format;
            EXPECT_EQ(r.bottom, 100) << (text ? text : "null") << " " << format;
        }
    }
    for (int y = 0; y < canvas.height(); ++y)
        EXPECT_EQ(InkColumns(y), 0) << y;
}

// An empty string of unknown length (-1), or a null text of unknown length, measures one line:
// the return value is the line height, and DT_CALCRECT leaves a rectangle with no width that is a
// line high only with DT_SINGLELINE. Nothing is drawn.
TEST_F(TextFixture, EmptyOrNullTextOfUnknownLengthMeasuresOneLine)
{
    struct Case {
        UINT format;
        int right, bottom;
    } cases[] = {
        {DT_CALCRECT, 10, 10},
        {DT_CALCRECT | DT_SINGLELINE, 10, 26},
        {DT_CALCRECT | DT_WORDBREAK, 10, 10},
        {0, 100, 100},
        {DT_SINGLELINE, 100, 100},
        {DT_WORDBREAK, 100, 100},
    };
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        for (const Case& c : cases) {
            RECT r{10, 10, 100, 100};
            EXPECT_EQ(DrawText(canvas.dc(), text, -1, &r, c.format), 16) << (text ? "empty " : "null ") << c.format;
            EXPECT_EQ(r.left, 10);
            EXPECT_EQ(r.top, 10);
            EXPECT_EQ(r.right, c.right) << (text ? "empty " : "null ") << c.format;
            EXPECT_EQ(r.bottom, c.bottom) << (text ? "empty " : "null ") << c.format;
        }
    }
    // A null text with a positive count has nothing to read.
    RECT r{10, 10, 100, 100};
    EXPECT_EQ(DrawText(canvas.dc(), nullptr, 3, &r, DT_CALCRECT), 0);
    EXPECT_EQ(r.right, 100);
    for (int y = 0; y < canvas.height(); ++y)
        EXPECT_EQ(InkColumns(y), 0) << y;
}

// The ANSI extent call takes -1 as "no limit" and refuses any lower maximum extent.
TEST_F(TextFixture, ExtentWithAMaximumBelowMinusOneFails)
{
    struct Case {
        int maxExtent;
        BOOL ok;
        int fit;
    } cases[] = {{-1, TRUE, 6}, {0, TRUE, 0}, {30, TRUE, 2}, {-2, FALSE, 77}, {-100, FALSE, 77}, {INT_MIN, FALSE, 77}};
    for (const Case& c : cases) {
        int fit = 77;
        SIZE size{-5, -5};
        EXPECT_EQ(GetTextExtentExPoint(canvas.dc(), "ab中文", 6, c.maxExtent, &fit, nullptr, &size), c.ok)
            << c.maxExtent;
        EXPECT_EQ(fit, c.fit) << c.maxExtent;
        EXPECT_EQ(size.cx, c.ok ? 48 : -5) << c.maxExtent;
        EXPECT_EQ(GetTextExtentExPointA(canvas.dc(), "ab", 2, c.maxExtent, nullptr, nullptr, &size), c.ok)
            << c.maxExtent;
    }
}

// A counted text may hold NUL bytes; wrapping it into a rectangle narrower than one character
// still ends, one character (or byte) a line.
TEST_F(TextFixture, CountedTextWithNulWrapsInANarrowRectangle)
{
    for (UINT format : {UINT(DT_WORDBREAK), UINT(DT_WORDBREAK | DT_EDITCONTROL)}) {
        RECT r{0, 0, 0, 0};
        int h = DrawText(canvas.dc(), "name\0", 5, &r, DT_CALCRECT | format);
        EXPECT_GT(h, 0) << format;
        EXPECT_LE(h, 5 * 16) << format;
        RECT d{0, 0, 0, 0};
        DrawText(canvas.dc(), "a\0\0b", 4, &d, format);
        RECT both{0, 0, 4, 0};
        EXPECT_GT(DrawText(canvas.dc(), "\0\0\xd6", 3, &both, DT_CALCRECT | format), 0) << format;
    }
}

TEST_F(TextFixture, DrawTextAlignsAndClips)
{
    RECT r{0, 0, 100, 40};
    int h = DrawText(canvas.dc(), "ab", 2, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(h, 12 + 16);  // from the top to the bottom of the centred line
    // Centred: cell from 42 to 58, line from 12 to 28.
    EXPECT_EQ(InkColumns(20), 12);
    EXPECT_EQ(canvas.Px32(43, 20), 0u);
    EXPECT_EQ(canvas.Px32(42, 20), 0x00FFFFFFu);
    canvas.Fill32(0x00FFFFFF);
    RECT narrow{0, 0, 12, 16};
    DrawText(canvas.dc(), "abcd", 4, &narrow, DT_SINGLELINE);
    EXPECT_EQ(InkColumns(5), 6 + 3);  // second glyph cut at the rectangle
    canvas.Fill32(0x00FFFFFF);
    RECT right{0, 0, 100, 16};
    DrawText(canvas.dc(), "a", 1, &right, DT_SINGLELINE | DT_RIGHT);
    EXPECT_EQ(canvas.Px32(98, 5), 0u);
    EXPECT_EQ(canvas.Px32(91, 5), 0x00FFFFFFu);
}

TEST_F(TextFixture, PrefixUnderlinesTheCharacterUnlessHidden)
{
    RECT r{0, 0, 100, 20};
    DrawText(canvas.dc(), "a&bc", -1, &r, DT_SINGLELINE);
    // Underline one row below the baseline, under the second cell only.
    EXPECT_EQ(canvas.Px32(9, 14), 0u);
    EXPECT_EQ(canvas.Px32(15, 14), 0u);
    EXPECT_EQ(canvas.Px32(5, 14), 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(17, 14), 0x00FFFFFFu);
    canvas.Fill32(0x00FFFFFF);
    DrawText(canvas.dc(), "a&bc", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(InkColumns(14), 0);
}

TEST_F(TextFixture, UnderlineAndStrikeOutRunUnderTheWholeText)
{
    HFONT lined = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, TRUE, TRUE, 0, 0, 0, 0, 0, TEST_FONT_FACE);
    HGDIOBJ prev = SelectObject(canvas.dc(), lined);
    TextOut(canvas.dc(), 0, 0, "a b", 3);
    EXPECT_EQ(InkColumns(14), 24);  // one row below the baseline, across the blank too
    EXPECT_EQ(canvas.Px32(11, 9), 0u);  // the strike-out line crosses the blank cell
    EXPECT_EQ(canvas.Px32(11, 5), 0x00FFFFFFu);
    SelectObject(canvas.dc(), prev);
    DeleteObject(lined);
}

TEST_F(TextFixture, ForcingTheTestFontCoversEveryFace)
{
    GdiUseTestFont(TRUE);
    HFONT other = CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ prev = SelectObject(canvas.dc(), other);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    SelectObject(canvas.dc(), prev);
    DeleteObject(other);
    GdiUseTestFont(FALSE);
}

TEST(GdiFreeType, RendersChineseTextWithRealGlyphs)
{
    CCanvas canvas(120, 40, 32);
    canvas.Fill32(0x00FFFFFF);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_LE(tm.tmHeight, 24);
    SIZE size{};
    GetTextExtentPoint32(canvas.dc(), "中文", 4, &size);
    EXPECT_GE(size.cx, 30);
    EXPECT_LE(size.cx, 34);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 4, 4, "中文", 4);
    int inkLeft = 1000, inkRight = -1, inkTop = 1000, inkBottom = -1, ink = 0, grey = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            DWORD p = canvas.Px32(x, y);
            if (p == 0x00FFFFFF)
                continue;
            ++ink;
            grey += p != 0;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    EXPECT_GT(ink, 60);
    EXPECT_GT(grey, 0) << "anti-aliased edges";
    EXPECT_GE(inkLeft, 4);
    EXPECT_LE(inkRight, 4 + size.cx);
    EXPECT_GE(inkTop, 4);
    EXPECT_LE(inkBottom, 4 + tm.tmHeight);
    EXPECT_GT(inkRight - inkLeft, 20);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(GdiFreeType, LatinFacesBoldAndWidthRequestsChangeMetrics)
{
    CCanvas canvas(10, 10, 32);
    HFONT normal = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT narrow = CreateFont(-20, 4, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(canvas.dc(), normal);
    SIZE wide{}, slim{};
    GetTextExtentPoint32(canvas.dc(), "xxxx", 4, &wide);
    SelectObject(canvas.dc(), narrow);
    GetTextExtentPoint32(canvas.dc(), "xxxx", 4, &slim);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 4);
    EXPECT_LT(slim.cx, wide.cx);
    EXPECT_NEAR(slim.cx, 16, 2);
    // Positive heights are cell heights, negative ones character (em) heights.
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(canvas.dc(), cell);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    SelectObject(canvas.dc(), normal);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 20, 1);
    EXPECT_GT(tm.tmHeight, 20);
    SelectObject(canvas.dc(), old);
    DeleteObject(normal);
    DeleteObject(narrow);
    DeleteObject(cell);
}

TEST(GdiFreeType, EscapementTurnsTheTextUpwards)
{
    CCanvas canvas(60, 120, 32);
    canvas.Fill32(0x00FFFFFF);
    HFONT font = CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 10, 100, "中文中文", 8);
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas.Px32(x, y) != 0x00FFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_GT(bottom - top, 3 * (right - left));  // a column, not a row
    EXPECT_LE(bottom, 100);                       // it runs up from the reference point
    EXPECT_GE(left, 10);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(GdiFreeType, FaceNamesMapToInstalledFamilies)
{
    struct Case {
        const char* face;
        const char* file;
    } cases[] = {{"宋体", "wqy"}, {"楷体_GB2312", "wqy"}, {"", "wqy"}, {"Courier New", "Mono"}, {"Arial", "DejaVuSans"}};
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, c.face);
        std::lock_guard<std::mutex> guard(FontLock());
        EXPECT_NE(RealizeFont(lf)->FileName().find(c.file), std::string::npos) << c.face;
    }
}
