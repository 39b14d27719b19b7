#include "RichTextFixture.h"

#include "host/user/winuser.h"

#include <vector>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// 2 x 2 grid: a header spanning both columns, a fixed 40-pixel cell and a free one; border 1,
// spacing 2, padding 1. Needed widths: header 32 + 4, fixed 40 + 4, free 16 + 4; heights 16 + 4.
const char* kTable =
    "<table border=1 cellspacing=2 cellpadding=1><tr><td colspan=2>abcd</td></tr>"
    "<tr><td width=40>a</td><td>bb</td></tr></table>";

TEST_F(RichTextTest, TableWithColspanAndFixedWidth)
{
    SIZE size = Measure(kTable);
    // Columns 44 and 20, rows 20 and 20: 64 + 3 x 2 + 1 + 2 by 40 + 3 x 2 + 1 + 2.
    EXPECT_EQ(size.cx, 74);
    EXPECT_EQ(size.cy, 50);
    ASSERT_EQ(m_renderer.Tables().size(), 1u);
    const HtmlTable& t = m_renderer.Tables()[0];
    EXPECT_EQ(t.columnWidths, (std::vector<int>{44, 20}));
    EXPECT_EQ(t.rowHeights, (std::vector<int>{20, 20}));
    EXPECT_EQ(t.columnFixed, (std::vector<int>{1, 0}));
    EXPECT_EQ(t.grid[0][1].colspan, -1);
    EXPECT_EQ(t.grid[0][0].colspan, 2);

    Draw(0, 0, 73, 49);
    ASSERT_EQ(m_renderer.CellRects().size(), 3u);
    EXPECT_TRUE(SameRect(m_renderer.CellRects()[0], RECT{3, 3, 70, 23}));
    EXPECT_TRUE(SameRect(m_renderer.CellRects()[1], RECT{3, 26, 47, 46}));
    EXPECT_TRUE(SameRect(m_renderer.CellRects()[2], RECT{50, 26, 70, 46}));
    // Cell content is inset by border and padding: "a" at (5, 28), its glyph ink from x = 6.
    EXPECT_TRUE(Inked(7, 34));
    EXPECT_FALSE(Inked(14, 34));
    // The table frame (black, one pixel) runs along the left edge.
    EXPECT_TRUE(Inked(0, 25));
}

TEST_F(RichTextTest, WiderAreasGrowOnlyTheFreeColumns)
{
    Measure(kTable);
    Draw(0, 0, 83, 49);
    ASSERT_EQ(m_renderer.CellRects().size(), 3u);
    EXPECT_TRUE(SameRect(m_renderer.CellRects()[1], RECT{3, 26, 47, 46}));
    EXPECT_TRUE(SameRect(m_renderer.CellRects()[2], RECT{50, 26, 80, 46}));
    // All columns fixed: the table keeps its width and is aligned instead.
    Measure("<table align=right><tr><td width=10>a</td></tr></table>");
    Draw(0, 0, 100, 40);
    ASSERT_EQ(m_renderer.CellRects().size(), 1u);
    EXPECT_EQ(m_renderer.CellRects()[0].right, 100);
}

TEST_F(RichTextTest, RowspanAndSpanningColumnsGrowEvenly)
{
    SIZE size = Measure("<table cellpadding=0><tr><td rowspan=2>a<br>b<br>c</td><td>x</td></tr><tr><td>y</td></tr>"
                        "<tr><td colspan=2>abcdefghijk</td></tr></table>");
    ASSERT_EQ(m_renderer.Tables().size(), 1u);
    const HtmlTable& t = m_renderer.Tables()[0];
    // The spanning row needs 48 over two rows of 16: 8 more each. The spanning column needs 88
    // over 8 + 8: 36 more each.
    EXPECT_EQ(t.rowHeights, (std::vector<int>{24, 24, 16}));
    EXPECT_EQ(t.columnWidths, (std::vector<int>{44, 44}));
    EXPECT_EQ(size.cx, 88 + 1 + 1);
    EXPECT_EQ(size.cy, 64 + 2 + 1);
}

TEST_F(RichTextTest, TablesBetweenTextAndNestedTables)
{
    SIZE size = Measure("ab<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>cd");
    ASSERT_EQ(m_renderer.Tables().size(), 2u);
    // Inner: 8 + 4 by 16 + 4; outer: that + 4.
    EXPECT_EQ(m_renderer.Tables()[1].size.cx, 12);
    EXPECT_EQ(m_renderer.Tables()[0].size.cx, 16);
    EXPECT_EQ(size.cx, 17);
    EXPECT_EQ(size.cy, 16 + 24 + 16 + 1);
    Draw(0, 0, 17, 57);
    EXPECT_TRUE(Inked(2, 48));  // "cd" below the table
    // Deep nesting from outside text is cut off without harm.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<table><tr><td>";
    deep += "x";
    EXPECT_GT(Measure(deep).cx, 0);
    Draw(0, 0, 300, 300);
    EXPECT_EQ(Measure("<table><tr><td>").cx, 5);  // an unclosed empty cell: only its padding, 4 x 4
}

// Hover and message notifications land here.
std::vector<std::pair<WPARAM, LPARAM>> g_notes;
std::string g_messageText;

LRESULT NoteProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 101) {
        g_notes.emplace_back(wParam, lParam);
        return 0;
    }
    if (message == WM_USER + 7) {
        g_messageText = reinterpret_cast<const char*>(wParam);
        return 0;
    }
    return DefWindowProc(wnd, message, wParam, lParam);
}

HWND NoteWindow()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = "RichTextNotes";
    RegisterClass(&wc);
    return CreateWindowEx(0, "RichTextNotes", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(RichTextTest, HoverNotificationsEnterMoveAndLeaveOnce)
{
    HWND wnd = NoteWindow();
    ASSERT_NE(wnd, nullptr);
    g_notes.clear();
    m_renderer.SetHoverNotify(wnd, WM_USER + 101, 77);
    Measure("ab<a href=\"https://x.example/\">cd</a> <a msg=\"go\">ef</a>");
    Draw(0, 0, 100, 20);
    ASSERT_EQ(m_renderer.LinkAreas().size(), 2u);
    EXPECT_TRUE(SameRect(m_renderer.LinkAreas()[0].area, RECT{16, 0, 32, 16}));
    EXPECT_EQ(m_renderer.LinkAreas()[1].number, 1);
    EXPECT_EQ(m_renderer.LinkAreas()[1].kind, 2);

    EXPECT_TRUE(m_renderer.TrackMouse(POINT{20, 5}));
    EXPECT_TRUE(m_renderer.TrackMouse(POINT{32, 16}));  // edges count
    EXPECT_FALSE(m_renderer.TrackMouse(POINT{5, 5}));
    EXPECT_FALSE(m_renderer.TrackMouse(POINT{6, 5}));
    EXPECT_TRUE(m_renderer.TrackMouse(POINT{45, 5}));
    using Notes = std::vector<std::pair<WPARAM, LPARAM>>;
    EXPECT_EQ(g_notes, (Notes{{0, 77}, {WPARAM(-2), 77}, {1, 77}}));
    EXPECT_EQ(m_renderer.HoverLink(), 1);
    // The next pass shows the hover style for that link: underlined.
    Measure("ab<a href=\"https://x.example/\">cd</a> <a msg=\"go\">ef</a>");
    m_canvas.Fill32(0x00FFFFFF);
    Draw(0, 0, 100, 20);
    EXPECT_TRUE(Inked(50, 14));
    EXPECT_FALSE(Inked(20, 14));
    DestroyWindow(wnd);
}

TEST_F(RichTextTest, ClickFollowsLinks)
{
    HWND wnd = NoteWindow();
    ASSERT_NE(wnd, nullptr);
    std::vector<std::string> opened;
    m_renderer.SetLinkOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    m_renderer.SetMessageNotify(wnd, WM_USER + 7, 0);
    g_messageText.clear();
    Measure("<a href=\"https://x.example/a b\">cd</a> <a msg=\"go on\">ef</a> <a>gh</a>");
    Draw(0, 0, 100, 20);
    m_renderer.Click(POINT{4, 4});
    m_renderer.Click(POINT{30, 4});
    m_renderer.Click(POINT{52, 4});  // a link without a target
    m_renderer.Click(POINT{90, 4});  // no link
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x.example/a b"}));
    EXPECT_EQ(g_messageText, "go on");
    DestroyWindow(wnd);
}

TEST(RichTextLinks, TheDesktopOpenerRefusesOtherSchemes)
{
    EXPECT_FALSE(CHtmlTextRenderer::OpenWithDesktop("file:///etc/passwd"));
    EXPECT_FALSE(CHtmlTextRenderer::OpenWithDesktop("; rm -rf /"));
    EXPECT_FALSE(CHtmlTextRenderer::OpenWithDesktop("javascript:alert(1)"));
}

}  // namespace
