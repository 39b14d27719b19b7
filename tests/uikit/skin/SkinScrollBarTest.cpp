#include "host/afx/afxwin.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/gdi/gdi.h"
#include "host/user/screen.h"
#include "tests/support/ManualClock.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/skin/SkinScrollBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 16;

// Cell (column, row) of the skin image: a colour of its own inside a one-pixel dark rim.
COLORREF CellColour(int column, int row)
{
    return RGB(40 + column * 25, 60 + row * 70, 220 - column * 20);
}

HBITMAP MakeSkinImage()
{
    void* bits = nullptr;
    HBITMAP image = CreateTopDownDIBSection(8 * kCell, 3 * kCell, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 3 * kCell; ++y)
        for (int x = 0; x < 8 * kCell; ++x) {
            const bool rim = x % kCell == 0 || x % kCell == kCell - 1 || y % kCell == 0 || y % kCell == kCell - 1;
            const COLORREF c = rim ? RGB(30, 30, 30) : CellColour(x / kCell, y / kCell);
            px[y * 8 * kCell + x] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
        }
    return image;
}

// The owner: records every position message in the order it is handled.
class COwner : public CWnd {
public:
    std::vector<int> m_positions;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CSkinScrollBar::kPositionMessage) {
            EXPECT_EQ(lParam, 0);
            m_positions.push_back(int(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SkinScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = MakeSkinImage();
        CSkinScrollBar::SetSkinImage(m_image);
        LPCTSTR windowClass = AfxRegisterWndClass(0, nullptr, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_owner.CreateEx(0, windowClass, "list", WS_POPUP | WS_VISIBLE, 0, 0, 260, 240, nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(&m_owner, RECT{10, 10, 10 + kCell, 210}, 300));
        m_screen.Pump();
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_owner.DestroyWindow();
        m_screen.Pump();
        CSkinScrollBar::SetSkinImage(nullptr);
        DeleteObject(m_image);
    }

    // Pointer input at (x, y) of the bar's client area (the owner sits at the screen's origin).
    void MoveTo(int x, int y)
    {
        m_screen.MoveMouse(10 + x, 10 + y);
        m_screen.Pump();
    }
    void PressAt(int x, int y)
    {
        m_clock.Advance(1000);  // never a double click by accident
        MoveTo(x, y);
        m_screen.Press();
        m_screen.Pump();
    }
    void Release()
    {
        m_screen.Release();
        m_screen.Pump();
    }
    COLORREF Shown(int x, int y)
    {
        HDC dc = ::GetDC(m_bar.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_bar.GetSafeHwnd(), dc);
        return c;
    }
    void SavePicture(const std::string& name)
    {
        const std::string path = PicturePath(name);
        ASSERT_TRUE(SaveWindowPng(m_owner.GetSafeHwnd(), path.c_str()));
        if (const char* keep = std::getenv("TORVA_KEEP_PNG"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }

    CManualClock m_clock{10000};
    CHeadlessBackend m_screen{SIZE{640, 480}};
    HBITMAP m_image = nullptr;
    COwner m_owner;
    CSkinScrollBar m_bar{TRUE};
};

}  // namespace

TEST_F(SkinScrollBarTest, ThumbGeometryFollowsPageTotalAndPosition)
{
    // A 16 x 200 vertical bar: arrows of 16, a track of 168.
    EXPECT_EQ(m_bar.GetFirstArrowRect().bottom, 16);
    EXPECT_EQ(m_bar.GetSecondArrowRect().top, 184);
    struct Case {
        int page, total, position;
        int thumbTop, thumbLength;  // length 0: no thumb
        int clamped;
    } cases[] = {
        {10, 100, 0, 16, 16, 0},
        {10, 100, 45, 16 + 76, 16, 45},     // (168 - 16) * 45 / 90
        {10, 100, 500, 16 + 152, 16, 90},   // clamped to total - page
        {10, 100, -5, 16, 16, 0},
        {50, 100, 25, 16 + 42, 84, 25},     // (168 - 84) * 25 / 50
        {1, 1000, 999, 16 + 166, 2, 999},   // never shorter than 2
        {100, 100, 3, 16, 0, 0},            // page = total: no thumb, the position stays 0
        {120, 100, 3, 16, 0, 0},
    };
    for (const Case& c : cases) {
        m_bar.SetScrollSize(c.page, c.total);
        EXPECT_EQ(m_bar.GetScrollPos(), 0);
        m_bar.SetScrollPos(c.position, TRUE);
        const RECT thumb = m_bar.GetThumbRect();
        const int length = thumb.bottom - thumb.top;
        EXPECT_EQ(length, c.thumbLength) << c.page << "/" << c.total;
        if (c.thumbLength) {
            EXPECT_EQ(thumb.top, c.thumbTop) << c.page << "/" << c.total << " at " << c.position;
            EXPECT_EQ(thumb.right - thumb.left, kCell);
        }
        EXPECT_EQ(m_bar.GetScrollPos(), c.clamped);
    }
    // Zero or negative sizes are ignored.
    m_bar.SetScrollSize(10, 100);
    m_bar.SetScrollPos(30, FALSE);
    m_bar.SetScrollSize(0, 100);
    m_bar.SetScrollSize(10, -1);
    EXPECT_EQ(m_bar.GetScrollPos(), 30);
    EXPECT_EQ(m_bar.GetThumbRect().bottom - m_bar.GetThumbRect().top, 16);

    // Parts along the bar with the thumb at 16 + 50 .. 16 + 66.
    m_bar.SetScrollPos(30, FALSE);
    struct Hit {
        int y, part;
    } hits[] = {{0, 1}, {15, 1}, {16, 2}, {65, 2}, {66, 3}, {81, 3}, {82, 4}, {183, 4}, {184, 5}, {199, 5}, {200, 0}};
    for (const Hit& h : hits)
        EXPECT_EQ(m_bar.PartAt(POINT{5, h.y}), h.part) << h.y;
}

TEST_F(SkinScrollBarTest, HorizontalBarAndOneTooShortForAThumb)
{
    CSkinScrollBar across(FALSE);
    ASSERT_TRUE(across.Create(&m_owner, RECT{40, 220, 240, 236}, 301));
    across.SetScrollSize(20, 80);
    EXPECT_EQ(across.GetFirstArrowRect().right, 16);
    EXPECT_EQ(across.GetSecondArrowRect().left, 184);
    across.SetScrollPos(60, FALSE);
    const RECT thumb = across.GetThumbRect();
    EXPECT_EQ(thumb.right - thumb.left, 42);  // 168 * 20 / 80
    EXPECT_EQ(thumb.left, 16 + 126);          // (168 - 42) * 60 / 60
    EXPECT_EQ(thumb.bottom, kCell);
    EXPECT_EQ(across.PartAt(POINT{thumb.left + 1, 8}), CSkinScrollBar::kThumb);

    // Two arrows fill the whole length: no thumb however small the page.
    CSkinScrollBar stub(TRUE);
    ASSERT_TRUE(stub.Create(&m_owner, RECT{40, 20, 56, 52}, 302));
    stub.SetScrollSize(1, 100);
    EXPECT_EQ(stub.GetThumbRect().bottom - stub.GetThumbRect().top, 0);
    m_bar.SetScrollSize(30, 100);
    m_bar.SetScrollPos(20, TRUE);
    m_screen.Pump();
    SavePicture("skin-scrollbars");
    across.DestroyWindow();
    stub.DestroyWindow();

    CSkinScrollBar orphan;
    EXPECT_FALSE(orphan.Create(nullptr, RECT{0, 0, 16, 100}, 303));
}

TEST_F(SkinScrollBarTest, ScrollByBoundsAndPostsOnlyMoves)
{
    m_bar.SetScrollSize(10, 30);  // positions 0..20
    m_bar.SetScrollPos(1, FALSE);
    struct Case {
        int delta, minimum, maximum;
        int expected;
    } cases[] = {
        {5, 0, 3, 3},     // stops at the given maximum
        {0, 0, 0, 3},     // no move, nothing posted
        {4, -1, 0, 3},    // a negative minimum: nothing at all
        {4, 9, 5, 3},     // a minimum above the maximum: nothing at all
        {1, 12, 0, 12},   // raised to the minimum
        {50, 0, 0, 20},   // clamped to total - page
        {-50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_bar.ScrollBy(c.delta, TRUE, c.minimum, c.maximum);
        EXPECT_EQ(m_bar.GetScrollPos(), c.expected) << c.delta;
    }
    m_screen.Pump();
    EXPECT_EQ(m_owner.m_positions, (std::vector<int>{3, 12, 20, 0}));
    // SetScrollPos posts nothing.
    m_bar.SetScrollPos(7, TRUE);
    m_screen.Pump();
    EXPECT_EQ(m_owner.m_positions.size(), 4u);
}

TEST_F(SkinScrollBarTest, HeldArrowsRepeatUntilTheEnd)
{
    // page = total: the arrows still scroll, the position stays 0 and nothing repeats.
    m_bar.SetScrollSize(10, 10);
    PressAt(5, 190);
    EXPECT_EQ(m_bar.GetScrollPos(), 0);
    EXPECT_FALSE(m_bar.IsRepeating());
    Release();
    m_owner.m_positions.clear();

    m_bar.SetScrollSize(10, 14);  // positions 0..4
    // The first arrow at position 0: one message, no repeat.
    PressAt(5, 5);
    EXPECT_EQ(m_bar.GetPressedPart(), CSkinScrollBar::kFirstArrow);
    EXPECT_FALSE(m_bar.IsRepeating());
    Release();
    EXPECT_EQ(m_owner.m_positions, (std::vector<int>{0}));

    // The second arrow: one step at once, then one every 250 ms until position + page = total.
    m_owner.m_positions.clear();
    PressAt(5, 190);
    EXPECT_TRUE(m_bar.IsRepeating());
    EXPECT_EQ(m_bar.GetScrollPos(), 1);
    m_screen.Advance(249);
    EXPECT_EQ(m_bar.GetScrollPos(), 1);
    m_screen.Advance(1);
    EXPECT_EQ(m_bar.GetScrollPos(), 2);
    m_screen.Advance(500);
    EXPECT_EQ(m_bar.GetScrollPos(), 4);
    EXPECT_FALSE(m_bar.IsRepeating());
    m_screen.Advance(1000);
    EXPECT_EQ(m_owner.m_positions, (std::vector<int>{1, 2, 3, 4}));
    Release();
    EXPECT_EQ(m_bar.GetPressedPart(), CSkinScrollBar::kNone);

    // Held on the first arrow it walks back; hiding the bar stops the timer at its next tick.
    PressAt(5, 5);
    EXPECT_TRUE(m_bar.IsRepeating());
    m_bar.ShowWindow(SW_HIDE);
    m_screen.Advance(250);
    EXPECT_FALSE(m_bar.IsRepeating());
    EXPECT_EQ(m_bar.GetScrollPos(), 3);
    Release();
    // A double click counts as a press.
    m_bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 190));
    EXPECT_EQ(m_bar.GetScrollPos(), 4);
    m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 190));
}

TEST_F(SkinScrollBarTest, PagesThumbDragAndStateRows)
{
    m_bar.SetScrollSize(10, 100);  // thumb of 16 on a track of 168
    m_bar.SetScrollPos(45, TRUE);  // thumb at 92..108
    m_screen.Pump();
    // Every part in its normal row.
    EXPECT_EQ(Shown(8, 8), CellColour(0, 0));
    EXPECT_EQ(Shown(8, 190), CellColour(1, 0));
    EXPECT_EQ(Shown(8, 100), CellColour(2, 0));
    EXPECT_EQ(Shown(8, 40), CellColour(3, 0));
    SavePicture("skin-scrollbar-normal");

    PressAt(8, 150);  // the page after the thumb
    EXPECT_EQ(m_bar.GetScrollPos(), 48);
    Release();
    PressAt(8, 30);  // the page before it
    EXPECT_EQ(m_bar.GetScrollPos(), 45);
    Release();

    // Hovering the arrows and the thumb picks row 1; the track has no hover.
    MoveTo(8, 8);
    EXPECT_EQ(m_bar.GetHoverPart(), CSkinScrollBar::kFirstArrow);
    EXPECT_EQ(Shown(8, 8), CellColour(0, 1));
    MoveTo(8, 40);
    EXPECT_EQ(m_bar.GetHoverPart(), CSkinScrollBar::kNone);
    EXPECT_EQ(Shown(8, 8), CellColour(0, 0));
    MoveTo(8, 100);
    EXPECT_EQ(Shown(8, 100), CellColour(2, 1));
    SavePicture("skin-scrollbar-hover");

    // Dragging the thumb: (pointer - grip - arrow) * 90 / 152, posted once per change.
    m_owner.m_positions.clear();
    PressAt(8, 100);  // 8 below the thumb's top
    EXPECT_EQ(m_bar.GetPressedPart(), CSkinScrollBar::kThumb);
    EXPECT_EQ(Shown(8, 100), CellColour(2, 2));
    SavePicture("skin-scrollbar-drag");
    MoveTo(8, 140);  // thumb top 132: (132 - 16) * 90 / 152 = 68
    EXPECT_EQ(m_bar.GetScrollPos(), 68);
    MoveTo(8, 140);  // no change, no message
    MoveTo(8, 30);   // thumb top 22: 6 * 90 / 152 = 3
    EXPECT_EQ(m_bar.GetScrollPos(), 3);
    m_screen.Pump();
    EXPECT_EQ(m_owner.m_positions, (std::vector<int>{68, 3}));

    // Leaving the bar clears the press, the hover and any repeat.
    MoveTo(100, 100);
    EXPECT_EQ(m_bar.GetPressedPart(), CSkinScrollBar::kNone);
    EXPECT_EQ(m_bar.GetHoverPart(), CSkinScrollBar::kNone);
    Release();
    EXPECT_EQ(Shown(8, m_bar.GetThumbRect().top + 8), CellColour(2, 0));
}

TEST_F(SkinScrollBarTest, DraggingAThumbThatFillsTheTrackChangesNothing)
{
    // Tracks of 2 and 1 pixels: the thumb's least length of 2 fills them (or more).
    for (int track : {2, 1}) {
        CSkinScrollBar tight(TRUE);
        ASSERT_TRUE(tight.Create(&m_owner, RECT{60, 10, 60 + kCell, 10 + 2 * kCell + track}, 304));
        tight.SetScrollSize(1, 100);
        const RECT thumb = tight.GetThumbRect();
        EXPECT_EQ(thumb.bottom - thumb.top, 2);
        tight.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, thumb.top));
        EXPECT_EQ(tight.GetPressedPart(), CSkinScrollBar::kThumb);
        tight.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, thumb.top + 1));
        tight.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 200));
        EXPECT_EQ(tight.GetScrollPos(), 0);
        tight.DestroyWindow();
    }
    m_screen.Pump();
    EXPECT_TRUE(m_owner.m_positions.empty());
}
