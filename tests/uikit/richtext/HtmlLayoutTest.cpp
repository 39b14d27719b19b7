#include "RichTextFixture.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<int> LineWidths(const CHtmlTextRenderer& r)
{
    std::vector<int> out;
    for (const HtmlLine& line : r.Lines())
        out.push_back(line.width);
    return out;
}

using Widths = std::vector<int>;

TEST_F(RichTextTest, PlainTextMeasuresOnePixelMoreThanItsContent)
{
    SIZE size = Measure("abc");
    EXPECT_EQ(size.cx, 25);
    EXPECT_EQ(size.cy, 17);
    ASSERT_EQ(m_renderer.Lines().size(), 1u);
    EXPECT_EQ(m_renderer.Lines()[0].height, 16);
    EXPECT_EQ(m_renderer.Lines()[0].descent, 3);
    EXPECT_EQ(Measure("\xD6\xD0\xCE\xC4").cx, 33);  // two double-byte characters
}

TEST_F(RichTextTest, WrappingCases)
{
    struct Case {
        const char* name;
        std::string markup;
        int maxWidth;
        Widths want;
    } cases[] = {
        {"after a hyphen", "well-known", 60, {40, 40}},
        {"at spaces, spaces dropped", "aa bb cc", 50, {40, 16}},
        {"over-long word split per character", "abcdefghij", 30, {24, 24, 24, 8}},
        {"a single character always fits an empty line", "ab", 5, {8, 8}},
        {"Chinese run split between characters", "\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB", 40, {32, 32}},
        // The trail byte 0x5D is "]": it is no break character, so the run moves to the next line
        // whole instead of leaving one character behind.
        {"trail byte equal to a break character", "abcd<b>\xB0\x5D\xB0\x5D</b>", 50, {32, 32}},
        {"fits whole", "aa bb", 200, {40}},
    };
    for (const Case& c : cases) {
        Measure(c.markup, c.maxWidth);
        EXPECT_EQ(LineWidths(m_renderer), c.want) << c.name;
    }
    EXPECT_EQ(Measure("well-known", 60).cx, 41);
    EXPECT_EQ(Measure("well-known", 60).cy, 33);
}

// The wrapping rules written out plainly for the test font (8 px a single-byte character, 16 a
// double-byte one), measuring the whole rest of the run for every piece: the line widths and
// justify flags a long text must get.
struct RefLine {
    int width;
    int justify;
    bool operator==(const RefLine& other) const { return width == other.width && justify == other.justify; }
};

std::ostream& operator<<(std::ostream& out, const RefLine& line)
{
    return out << line.width << (line.justify ? "j" : "");
}

std::vector<RefLine> ReferenceWrap(const std::string& run, int maxWidth)
{
    auto charLength = [&](size_t i) {
        return i + 1 < run.size() && static_cast<unsigned char>(run[i]) >= 0x81 &&
                       static_cast<unsigned char>(run[i]) <= 0xFE
                   ? size_t(2)
                   : size_t(1);
    };
    auto width = [&](size_t from, size_t to) {
        int w = 0;
        for (size_t i = from; i < to; i += charLength(i))
            w += charLength(i) == 2 ? 16 : 8;
        return w;
    };
    std::vector<RefLine> lines;
    int x = 0;
    size_t pos = 0;
    auto endLine = [&](int justify) {
        lines.push_back({x, justify});
        x = 0;
    };
    while (pos < run.size()) {
        const int room = maxWidth - x;
        if (width(pos, run.size()) <= room) {
            x += width(pos, run.size());
            break;
        }
        size_t lastFit = std::string::npos;
        for (size_t i = pos; i < run.size(); i += charLength(i)) {
            if (charLength(i) != 1 || std::strchr(" -.,!:;)}]?", run[i]) == nullptr)
                continue;
            if (width(pos, i + 1) > room)
                break;
            lastFit = i;
        }
        if (lastFit != std::string::npos) {
            // The piece up to the break without its spaces; the spaces after it are dropped.
            size_t headEnd = lastFit + 1;
            while (headEnd > pos && run[headEnd - 1] == ' ')
                --headEnd;
            const bool piece = headEnd > pos;
            x += width(pos, headEnd);
            pos = std::min(run.find_first_not_of(' ', lastFit + 1), run.size());
            if (piece && pos < run.size())
                endLine(1);
            continue;
        }
        if (x > 0) {
            endLine(1);
            continue;
        }
        size_t take = charLength(pos);
        for (size_t i = pos + take; i < run.size();) {
            const size_t next = i + charLength(i);
            if (width(pos, next) > room)
                break;
            take = next - pos;
            i = next;
        }
        x += width(pos, pos + take);
        pos += take;
        if (pos < run.size())
            endLine(1);
    }
    if (x > 0)
        endLine(0);
    return lines;
}

TEST_F(RichTextTest, ALongTextWrapsByTheRulesAtEveryWidth)
{
    // About 4,000 bytes: words of one to twelve letters between spaces, double spaces, hyphens and
    // punctuation, two-byte words, and now and then a word longer than the line.
    std::string text;
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    while (text.size() < 4000) {
        const unsigned kind = next(20);
        if (kind == 0) {
            text += std::string(40 + next(30), char('a' + next(26)));
        } else if (kind < 3) {
            for (unsigned i = 0, n = 1 + next(4); i < n; ++i)
                text += "\xD6\xD0";
        } else {
            for (unsigned i = 0, n = 1 + next(12); i < n; ++i)
                text += char('a' + next(26));
        }
        static const char* const kSeparators[] = {" ", " ", " ", "  ", "-", ", ", ". ", "!", "?)"};
        text += kSeparators[next(9)];
    }
    for (int maxWidth : {300, 96, 77, 16, 9}) {
        SCOPED_TRACE(maxWidth);
        Measure(text, maxWidth);
        std::vector<RefLine> got;
        for (const HtmlLine& line : m_renderer.Lines())
            got.push_back({line.width, line.justify});
        const std::vector<RefLine> want = ReferenceWrap(text, maxWidth);
        ASSERT_GT(want.size(), 10u);
        EXPECT_EQ(got, want);
    }
}

TEST_F(RichTextTest, JustifiedLinesReachTheWidthButNotTheLastLine)
{
    Measure("<justify>aa bb cc dd ee ff</justify>", 50);
    ASSERT_EQ(m_renderer.Lines().size(), 3u);
    EXPECT_EQ(m_renderer.Lines()[0].justify, 1);
    EXPECT_EQ(m_renderer.Lines()[2].justify, 0);
    EXPECT_EQ(m_renderer.Lines()[0].align, 3);
    Draw(0, 0, 50, 100);
    // "bb" is pushed to the right edge on the wrapped lines: its ink ends at column 48.
    EXPECT_EQ(RightmostInk(0, 16), 48);
    EXPECT_EQ(RightmostInk(16, 32), 48);
    EXPECT_EQ(RightmostInk(32, 48), 38);
    EXPECT_TRUE(Inked(43, 8));
    EXPECT_FALSE(Inked(30, 8));  // the widened space
}

TEST_F(RichTextTest, AlignmentPlacesLinesFromTheirRecords)
{
    Measure("<center>ab</center><br><right>ab</right>");
    Draw(0, 0, 100, 40);
    EXPECT_EQ(RightmostInk(0, 16), 56);  // starts at (100 - 16) / 2 = 42; the second glyph inks 51..56
    EXPECT_EQ(RightmostInk(16, 32), 98);
}

TEST_F(RichTextTest, BreakAndTabCounts)
{
    EXPECT_EQ(Measure("a<br=3>b").cy, 16 * 3 + 16 + 1);
    EXPECT_EQ(Measure("a<br 3>b").cy, 16 + 16 + 1);
    EXPECT_EQ(Measure("a<br>").cy, 17);
    EXPECT_EQ(Measure("a<br><br>b").cy, 49);
    EXPECT_EQ(Measure("a\nb").cy, 33);
    m_renderer.SetConvertLineBreaks(FALSE);
    EXPECT_EQ(Measure("a\nb").cy, 17);
    m_renderer.SetConvertLineBreaks(TRUE);
    // From x = 8 one tab goes to 32, a second to 64; a tab standing on a stop moves a whole tab.
    EXPECT_EQ(Measure("a<t>").cx, 33);
    EXPECT_EQ(Measure("a<t><t>").cx, 65);
    EXPECT_EQ(Measure("a<t=2>").cx, 65);
    EXPECT_EQ(Measure("aaaa<t>").cx, 65);
    EXPECT_EQ(Measure("a\tb").cx, 32 + 8 + 1);
    m_renderer.SetTabWidth(10);
    EXPECT_EQ(Measure("a<t>").cx, 11);
}

TEST_F(RichTextTest, RulesTakeTheLineAndTheirWidth)
{
    Measure("<hr size=4 color=red>");
    ASSERT_EQ(m_renderer.Lines().size(), 1u);
    EXPECT_EQ(m_renderer.Lines()[0].height, 12);
    EXPECT_EQ(m_renderer.Lines()[0].percentWidth, 100);
    Draw(0, 0, 60, 12);
    EXPECT_EQ(m_canvas.Px32(30, 6) & 0xFFFFFF, 0x00FF0000u);
    EXPECT_EQ(m_canvas.Px32(30, 1) & 0xFFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(Measure("<hr width=30>").cx, 31);
}

TEST_F(RichTextTest, TextAfterARuleIsDrawnWhereItWasMeasured)
{
    const SIZE size = Measure("abc<hr color=red>def ghi");
    Draw(0, 0, size.cx, size.cy);
    // Ink that is not the rule's: "def ghi" starts after "abc" at 24; its last glyph inks 73..78.
    int rightmostText = -1;
    int textInRuleSpan = 0;
    for (int y = 0; y < m_canvas.height(); ++y) {
        for (int x = 0; x < m_canvas.width(); ++x) {
            if (!Inked(x, y) || (m_canvas.Px32(x, y) & 0xFFFFFF) == 0x00FF0000)
                continue;
            rightmostText = std::max(rightmostText, x);
            textInRuleSpan += x >= 24 && x < 80 ? 1 : 0;
        }
    }
    EXPECT_EQ(rightmostText, 78);
    EXPECT_GT(textInRuleSpan, 0);
    EXPECT_LT(rightmostText, size.cx);
}

TEST_F(RichTextTest, AlignedLinesWithARuleInPercentKeepTheirTextWhereItWasMeasured)
{
    // Drawn in 0..100. The text is aligned by its own width (a rule in percent moves nothing on the
    // line); the rule is placed in the area by the line's alignment. Test glyphs ink x + 1 .. x + 6;
    // a rule two pixels thick inks from one pixel before its start to one before its end.
    struct Case {
        const char* markup;
        int textLeft, textRight;  // -1: no text
        int ruleLeft, ruleRight;
    } cases[] = {
        {"<right>xyz<hr size=2 color=red>end</right>", 53, 98, 0, 99},
        {"<center>xyz<hr width=50% size=2 color=red>end</center>", 27, 72, 24, 74},
        {"<right>ab<hr width=30% size=2 color=red></right>", 85, 98, 69, 99},
        {"<center><hr width=50% size=2 color=red></center>", -1, -1, 24, 74},
        // A rule of pixels moves the text after it, in both passes.
        {"<right><hr width=40 size=2 color=red>ab</right>", 85, 98, 43, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        m_canvas.Fill32(0x00FFFFFF);
        Measure(c.markup);
        Draw(0, 0, 100, 40);
        int textLeft = -1, textRight = -1, ruleLeft = -1, ruleRight = -1;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < m_canvas.width(); ++x) {
                if (!Inked(x, y))
                    continue;
                const bool rule = (m_canvas.Px32(x, y) & 0xFFFFFF) == 0x00FF0000;
                int& left = rule ? ruleLeft : textLeft;
                int& right = rule ? ruleRight : textRight;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_EQ(textLeft, c.textLeft);
        EXPECT_EQ(textRight, c.textRight);
        EXPECT_EQ(ruleLeft, c.ruleLeft);
        EXPECT_EQ(ruleRight, c.ruleRight);
    }
}

class CTestBitmap {
public:
    CTestBitmap(int w, int h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        for (int i = 0; i < w * h; ++i)
            static_cast<DWORD*>(bits)[i] = 0x00102030;
    }
    ~CTestBitmap() { DeleteObject(m_bitmap); }
    std::string Handle() const
    {
        char text[40];
        std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(m_bitmap)));
        return text;
    }
    HBITMAP m_bitmap = nullptr;
};

TEST_F(RichTextTest, BitmapSizesFollowPercentagesAndPixels)
{
    CTestBitmap bmp(40, 20);
    SIZE half = Measure("<bmp handle=" + bmp.Handle() + " width=50%>");
    EXPECT_EQ(half.cx, 21);
    EXPECT_EQ(half.cy, 21);
    SIZE fixed = Measure("<bmp handle=" + bmp.Handle() + " width=10 height=30>");
    EXPECT_EQ(fixed.cx, 11);
    EXPECT_EQ(fixed.cy, 31);
    // A shadow style adds the shadow offsets to the box.
    SIZE shadow = Measure("<bmp handle=" + bmp.Handle() + " style=s>");
    EXPECT_EQ(shadow.cx, 45);
    EXPECT_EQ(shadow.cy, 25);
    // A handle that names no bitmap is nothing.
    EXPECT_EQ(Measure("<bmp handle=0x1234>").cx, 0);
    // Too wide for the maximum width: the measured width is the maximum.
    EXPECT_EQ(Measure("<bmp handle=" + bmp.Handle() + ">", 30).cx, 31);
    Measure("a<bmp handle=" + bmp.Handle() + ">");
    Draw(0, 0, 100, 40);
    EXPECT_EQ(m_canvas.Px32(20, 10) & 0xFFFFFF, 0x00102030u);
    EXPECT_EQ(m_canvas.Px32(47, 10) & 0xFFFFFF, 0x00102030u);
    EXPECT_EQ(m_canvas.Px32(49, 10) & 0xFFFFFF, 0x00FFFFFFu);
}

TEST_F(RichTextTest, DrawingWrapsAsTheLastMeasure)
{
    Measure("abcdefghij", 30);
    m_renderer.SetMaxWidth(0);
    Draw(0, 0, 200, 100);  // wrapped as measured: four lines
    EXPECT_EQ(RightmostInk(0, 16), 22);
    EXPECT_EQ(RightmostInk(48, 64), 6);
    // A new measure brings new records.
    m_canvas.Fill32(0x00FFFFFF);
    Measure("abcdefghij");
    Draw(0, 0, 200, 100);
    EXPECT_EQ(RightmostInk(0, 16), 78);
}

}  // namespace

namespace {

TEST_F(RichTextTest, IconsTakeTheSystemIconSizeScaled)
{
    CTestBitmap colour(16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour.m_bitmap};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    char handle[40];
    std::snprintf(handle, sizeof(handle), "0x%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(icon)));
    int system = GetSystemMetrics(SM_CXICON);
    SIZE size = Measure(std::string("<icon handle=") + handle + ">");
    EXPECT_EQ(size.cx, system + 1);
    size = Measure(std::string("<icon handle=") + handle + " width=50% height=8>");
    EXPECT_EQ(size.cx, system / 2 + 1);
    EXPECT_EQ(size.cy, 8 + 1);  // a line of images only is as tall as they are
    Draw(0, 0, 100, 40);
    EXPECT_GT(InkCount(), 0);
    // The image list: out-of-range indices and a missing list take no room.
    EXPECT_EQ(Measure("<ilst index=0>").cx, 0);
    m_renderer.SetImageList(colour.m_bitmap, 8, 16, 2, RGB(255, 0, 255));
    EXPECT_EQ(Measure("<ilst index=1>").cx, 9);
    EXPECT_EQ(Measure("<ilst index=2>").cx, 0);
    EXPECT_EQ(Measure("<ilst index=-1>").cx, 9);  // lengths drop their sign: index 1
    DestroyIcon(icon);
    DeleteObject(mask);
}

TEST_F(RichTextTest, MalformedMarkupNeverFaults)
{
    const char* inputs[] = {
        "<table", "<td>x", "</table>x", "<tr><td>", "<table><tr><td colspan=999 rowspan=-5>a</td></tr></table>",
        "<br=99999999>x", "<font size=99999999pt>x</font>", "<a href=", "<<", "<", "&", "<t=-5>x",
        "<table><table><table></table>", "<bmp file=/nonexistent/x.bmp>", "<string idres=0>",
        "<span class=>x</span>", "<font style=---->x", "<hr width=-5% size=-3>", "<icon idres=99999>",
        "\xB0", "a\xB0<b>", "<table width=999999999 height=999999999><tr><td>x</td></tr></table>",
    };
    for (const char* markup : inputs) {
        for (int width : {0, 20}) {
            Measure(markup, width);
            Draw(0, 0, 200, 200);
        }
    }
    SUCCEED();
}

TEST_F(RichTextTest, StringResourcesThatDoNotExistAreEmpty)
{
    EXPECT_EQ(m_renderer.GetResourceStringLine(0, 0), "");
    EXPECT_EQ(m_renderer.GetResourceStringLine(65000, 1), "");
    EXPECT_EQ(Measure("<string idres=65000>").cx, 0);
}

}  // namespace

#include "tests/support/TempDir.h"
#include "uikit/effects/DibSection.h"

namespace {

TEST_F(RichTextTest, BitmapFilesSavedByTheDibBufferLoadAndDraw)
{
    CTempDir dir;
    CDibSection dib;
    ASSERT_NE(dib.Create(6, 4, 8), nullptr);
    dib.SetPaletteEntry(0, 0, 0, 0);
    dib.SetPaletteEntry(1, 0, 128, 255);
    dib.Fill(0);
    dib.SetPixel(5, 3, 1);  // bottom-right on screen
    std::string path = dir.File("picture.bmp");
    ASSERT_TRUE(dib.SaveBmp(path.c_str()));
    std::string bytes = dir.Read("picture.bmp");
    ASSERT_EQ(bytes.size(), 14u + 40u + 1024u + 8u * 4u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");

    SIZE size = Measure("<bmp file=\"" + path + "\">");
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 5);
    Draw(10, 10, 17, 15);
    EXPECT_EQ(m_canvas.Px32(15, 13) & 0xFFFFFF, 0x000080FFu);
    EXPECT_EQ(m_canvas.Px32(10, 10) & 0xFFFFFF, 0u);
}

}  // namespace
