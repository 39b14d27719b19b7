// The header's item images, its left shadow picture, its cursors over fixed dividers and during a column drag,
// and the colour of its drop arrows.

#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "tests/odctrl/controls/HeaderFixture.h"

#include <gtest/gtest.h>

namespace {

class HeaderLook : public HeaderFixture {
protected:
    void TearDown() override
    {
        if (::GetCapture() != nullptr)
            InputMouseButton(VK_LBUTTON, FALSE), PumpHeader();
        HeaderFixture::TearDown();
    }
    // Presses on the first column and moves to (x, y), leaving the button down.
    void DragTo(int x, int y)
    {
        InputMouseMove(50, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpHeader();
        InputMouseMove(x, y);
        PumpHeader();
    }
};

struct CursorCase {
    const char* name;
    UINT flags;       // of the dragged column
    int x, y;         // where the drag goes (screen = parent client)
    bool overTarget;  // a drop-target window lies under the point
    LPCSTR cursor;
};

class HeaderDragCursor : public HeaderLook, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(HeaderDragCursor, FollowsWhereTheColumnWouldLand)
{
    const CursorCase& c = GetParam();
    ODHDCOLUMN rec;
    rec.flags = c.flags;
    m_header.SetColumnRecord(0, &rec);
    CWnd target;
    ASSERT_TRUE(target.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, RECT{0, 100, 400, 200}, &m_parent, 5));
    if (c.overTarget)
        m_header.SetOption(5, DWORD(reinterpret_cast<uintptr_t>(target.GetSafeHwnd())));
    DragTo(c.x, c.y);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor));
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpHeader();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderDragCursor,
    ::testing::Values(CursorCase{"OverTheHeader", 0, 250, 10, false, IDC_ARROW},
                      CursorCase{"OutsideWithNowhereToDrop", 0, 250, 150, false, IDC_NO},
                      CursorCase{"OverTheDropTarget", 0, 250, 150, true, IDC_ARROW},
                      CursorCase{"ColumnThatMayNotLeave", ODHDF_NODRAGOUT, 250, 150, true, IDC_NO}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// A fixed column's divider shows the plain arrow, not a sizing cursor.
TEST_F(HeaderLook, FixedDividerShowsTheArrow)
{
    ODHDCOLUMN rec;
    rec.flags = ODHDF_FIXED;
    m_header.SetColumnRecord(0, &rec);
    InputMouseMove(99, 10);
    PumpHeader();
    ::SetCursor(::LoadCursor(nullptr, IDC_NO));
    EXPECT_TRUE(m_header.SendMessage(WM_SETCURSOR, WPARAM(m_header.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

// The shadow picture sits at its own size at the top-left corner, over the background.
TEST_F(HeaderLook, LeftShadowIsDrawnAtTheCorner)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP shadow = ::CreateCompatibleBitmap(screen, 6, 24);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, shadow);
    RECT all{0, 0, 6, 24};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &all, red);
    ::DeleteObject(red);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    m_header.SetLeftShadowImage(TRUE, shadow, TRUE);
    ASSERT_TRUE(m_header.HasLeftShadowImage());
    ::RedrawWindow(m_header.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC win = ::GetDC(m_header.GetSafeHwnd());
    EXPECT_EQ(::GetPixel(win, 2, 12), RGB(255, 0, 0));
    EXPECT_NE(::GetPixel(win, 8, 12), RGB(255, 0, 0));
    ::ReleaseDC(m_header.GetSafeHwnd(), win);
    m_header.SetLeftShadowImage(TRUE, nullptr, FALSE);
    EXPECT_FALSE(m_header.HasLeftShadowImage());
}

// The arrows take a new colour while shown; without them there is no colour to read.
TEST_F(HeaderLook, DropArrowColourGoesToTheArrows)
{
    EXPECT_EQ(m_header.GetDropArrowColor(), 0xFFFFFFFFu);
    DragTo(280, 10);
    ASSERT_NE(m_header.GetDropWnd(), nullptr);
    m_header.SetDropArrowColor(RGB(0, 160, 0));
    EXPECT_EQ(m_header.GetDropArrowColor(), RGB(0, 160, 0));
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpHeader();
    EXPECT_EQ(m_header.GetDropWnd(), nullptr);
}

// An item with HDF_IMAGE shows its image at its left, centred, with the text after it; an image
// the list does not hold leaves the item empty.
TEST_F(HeaderLook, ItemImageStandsLeftOfTheText)
{
    CImageList images;
    ASSERT_TRUE(FillTestImages(images, 16, {RGB(255, 0, 0)}));
    m_header.SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.GetSafeHandle()));
    m_header.SetTextColor(RGB(0, 0, 255), FALSE);
    for (int i = 0; i < 2; ++i) {
        HDITEMA hd{};
        hd.mask = HDI_FORMAT | HDI_IMAGE | HDI_TEXT;
        hd.fmt = HDF_IMAGE | HDF_STRING;
        hd.iImage = i == 0 ? 0 : 5;
        hd.pszText = const_cast<char*>("WWW");
        ASSERT_TRUE(m_header.SetItem(i, &hd));
    }
    ::RedrawWindow(m_header.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC win = ::GetDC(m_header.GetSafeHwnd());
    const int left = m_header.GetMargin();
    EXPECT_EQ(::GetPixel(win, left + 8, 12), RGB(255, 0, 0));
    // Text pixels are smoothed: blue well above red.
    auto bluish = [](COLORREF c) { return GetBValue(c) > 0xC0 && GetRValue(c) < 0x90; };
    bool textAfterImage = false;
    bool textInSecond = false;
    for (int x = left + 16; x < 100; ++x)
        for (int y = 4; y < 20; ++y) {
            textAfterImage = textAfterImage || bluish(::GetPixel(win, x, y));
            textInSecond = textInSecond || bluish(::GetPixel(win, 100 + x, y));
        }
    ::ReleaseDC(m_header.GetSafeHwnd(), win);
    EXPECT_TRUE(textAfterImage);
    EXPECT_FALSE(textInSecond);
}

}  // namespace
