// Sizes and ranges at the ends of an int, given where the operations take them: a scroll bar over
// INT_MIN..INT_MAX painted and dragged, a combo's drop-down and field set to INT_MAX and opened, a
// header's widths near INT_MAX painted and hit, a moving text's wrap distance near INT_MAX. The
// sums of such values must not pass an int (the sanitizer build stops on one that does), and the
// thumb, the drop-down, the columns and the text land where their values say.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/controls/ODTextMover.h"

#include "host/afx/WinApp.h"
#include "host/user/commctrl.h"
#include "host/user/input.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using combotest::Pump;

constexpr int kComboId = 31;

class ExtremeSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    static void Paint(CWnd& wnd)
    {
        wnd.Invalidate(TRUE);
        wnd.UpdateWindow();
    }
    static void Press(int x, int y, BOOL down)
    {
        InputMouseMove(x, y);
        InputMouseButton(VK_LBUTTON, down);
        Pump();
    }

    // A vertical bar 16 x 200 at (10, 10) over the whole int range: its thumb halfway at 0, at
    // the end at INT_MAX, and dragged to the end it tracks the last position.
    void ScrollBarOverEveryInt()
    {
        CODScrollBarCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{10, 10, 26, 210}, &m_parent, 7));
        bar.SetScrollRange(INT_MIN, INT_MAX, TRUE);
        bar.SetScrollPos(0, TRUE);
        Paint(bar);
        int low = 0, high = 0;
        bar.GetScrollRange(&low, &high);
        EXPECT_EQ(low, INT_MIN);
        EXPECT_EQ(high, INT_MAX);
        EXPECT_EQ(bar.GetScrollLimit(), INT_MAX) << "held to an int";
        RECT track{}, thumb{};
        bar.GetChannelRect(0, &track);
        bar.GetThumbRect(&thumb, FALSE);
        const int room = int(track.bottom - track.top) - int(thumb.bottom - thumb.top);
        EXPECT_LE(std::abs(int(thumb.top - track.top) - room / 2), 1) << "halfway for 0";
        bar.SetScrollPos(INT_MAX, TRUE);
        Paint(bar);
        bar.GetThumbRect(&thumb, FALSE);
        EXPECT_EQ(thumb.bottom, track.bottom) << "at the end for INT_MAX";
        // Dragged from its middle to below the bar: the last position the page leaves.
        bar.SetScrollPos(0, TRUE);
        bar.GetThumbRect(&thumb, FALSE);
        Press(10 + 8, 10 + int(thumb.top + thumb.bottom) / 2, TRUE);
        InputMouseMove(10 + 8, 10 + 260);
        Pump();
        int page = int(bar.GetPageSize());
        EXPECT_EQ(bar.GetTrackPos(), INT_MAX - page + 1);
        Press(10 + 8, 10 + 260, FALSE);
        bar.DestroyWindow();
    }

    void MakeCombo(CODComboBox& combo)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 160, 42}, &m_parent,
                                 kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            combo.AddString(seat);
    }
    // A size set to INT_MAX, then the combo opened by a press on its face: the drop-down is as
    // large as the screen at most, where the rectangle it reports says.
    void DropDownOfEveryInt(bool height)
    {
        CODComboBox combo;
        MakeCombo(combo);
        if (height)
            combo.SetDroppedHeight(INT_MAX);
        else
            combo.SetDroppedWidth(INT_MAX);
        Press(60, 31, TRUE);
        Press(60, 31, FALSE);
        ASSERT_TRUE(combo.GetDroppedState());
        RECT drop{}, shown{};
        combo.GetDroppedControlRect(&drop);
        combo.GetListWnd()->GetWindowRect(&shown);
        EXPECT_TRUE(::EqualRect(&drop, &shown));
        const int screen = ::GetSystemMetrics(height ? SM_CYSCREEN : SM_CXSCREEN);
        EXPECT_EQ(height ? drop.bottom - drop.top : drop.right - drop.left, screen);
        EXPECT_GT(height ? drop.right - drop.left : drop.bottom - drop.top, 0);
        // Setting it again while open places it again, as large.
        if (height)
            combo.SetDroppedHeight(INT_MAX - 1);
        else
            combo.SetDroppedWidth(INT_MAX - 1);
        combo.GetListWnd()->GetWindowRect(&shown);
        EXPECT_TRUE(::EqualRect(&drop, &shown));
        InputKey(VK_ESCAPE, TRUE);
        InputKey(VK_ESCAPE, FALSE);
        Pump();
        EXPECT_FALSE(combo.GetDroppedState());
        combo.DestroyWindow();
    }

    // The field's height set to INT_MAX (and to UINT_MAX, an int of -1): no taller than the screen.
    void FieldOfEveryInt()
    {
        CODComboBox combo;
        MakeCombo(combo);
        const int screen = ::GetSystemMetrics(SM_CYSCREEN);
        for (UINT height : {UINT(INT_MAX), UINT_MAX}) {
            EXPECT_EQ(combo.SetItemHeight(-1, height), 0);
            Paint(combo);
            RECT client{}, window{};
            combo.GetClientRect(&client);
            combo.GetWindowRect(&window);
            EXPECT_EQ(client.bottom, screen) << height;
            EXPECT_GT(window.bottom, window.top) << height;
        }
        EXPECT_EQ(combo.SetItemHeight(-1, 22), 0);
        RECT client{};
        combo.GetClientRect(&client);
        EXPECT_EQ(client.bottom, 22);
        combo.DestroyWindow();
    }

    // Widths of 100, INT_MAX - 50 and 100 set later to INT_MAX: each column starts where the
    // ones before it end, held to INT_MAX; a press finds the column under it.
    void HeaderOfEveryInt()
    {
        HWND header = ::CreateWindowEx(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24,
                                       m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
        ASSERT_NE(header, nullptr);
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH | HDI_TEXT;
            hd.cxy = i == 1 ? INT_MAX - 50 : 100;
            hd.pszText = const_cast<char*>("seat");
            ASSERT_EQ(::SendMessage(header, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&hd)), i);
        }
        HDITEMA wide{};
        wide.mask = HDI_WIDTH;
        wide.cxy = INT_MAX;
        ASSERT_TRUE(::SendMessage(header, HDM_SETITEMA, 2, reinterpret_cast<LPARAM>(&wide)));
        ::SendMessage(header, HDM_SETHOTDIVIDER, FALSE, 3);
        ::InvalidateRect(header, nullptr, TRUE);
        ::UpdateWindow(header);
        const RECT expected[] = {{0, 0, 100, 24}, {100, 0, INT_MAX, 24}, {INT_MAX, 0, INT_MAX, 24}};
        for (int i = 0; i < 3; ++i) {
            RECT r{};
            ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)));
            EXPECT_TRUE(::EqualRect(&r, &expected[i])) << i << ": " << r.left << ".." << r.right;
        }
        for (const auto& [x, item] : {std::pair{50, 0}, std::pair{150, 1}, std::pair{299, 1}}) {
            HDHITTESTINFO hit{POINT{x, 10}, 0, -1};
            EXPECT_EQ(::SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), item) << x;
        }
        ::DestroyWindow(header);
    }

    // A row and the block whose wrap distance is near INT_MAX move on at every step instead of
    // starting over.
    void MovingTextOfEveryInt()
    {
        CCanvas canvas(100, 40, RGB(255, 255, 255));
        CODTextMover mover;
        const int row = mover.AddRow(0, 0, 3.0f, INT_MAX);
        mover.AddCell(row, "east");
        mover.SetMaxOffset(INT_MAX - 1);
        mover.SetSpeed(2.0f);
        const RECT r{0, 0, 100, 40};
        for (int i = 0; i < 20; ++i) {
            mover.Draw(canvas.Cdc(), &r);
            mover.Step();
        }
        mover.Draw(canvas.Cdc(), &r);
        EXPECT_EQ(mover.GetRowOffset(row), 60.0f);
        EXPECT_EQ(mover.GetBlockOffset(), 40.0f);
    }

    combotest::CComboParent m_parent{kComboId};
};

TEST_F(ExtremeSizes, SumsOfSizesNearTheIntLimitStayInRange)
{
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"scroll range INT_MIN..INT_MAX", [this] { ScrollBarOverEveryInt(); }},
        {"dropped height INT_MAX", [this] { DropDownOfEveryInt(true); }},
        {"dropped width INT_MAX", [this] { DropDownOfEveryInt(false); }},
        {"field height INT_MAX", [this] { FieldOfEveryInt(); }},
        {"header widths near INT_MAX", [this] { HeaderOfEveryInt(); }},
        {"moving text MaxOffset near INT_MAX", [this] { MovingTextOfEveryInt(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

}  // namespace
