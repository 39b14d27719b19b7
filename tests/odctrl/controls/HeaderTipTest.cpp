// The header's tips: the pointer resting on a column shows the tip of its record, cut between
// characters to 79 bytes; a column without one shows none; switched off, nothing shows.

#include "odctrl/controls/ODHeaderCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        CWnd::FilterToolTipMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

class HeaderTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, RECT{0, 0, 400, 24}, &m_parent, 7));
        const char* titles[] = {"玩家", "积分", "状态"};
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            hd.pszText = const_cast<char*>(titles[i]);
            hd.fmt = HDF_STRING;
            hd.cxy = 100;
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
        }
        ODHDCOLUMN rec;
        rec.tip = "本局的积分";
        ASSERT_TRUE(m_header.SetColumnRecord(1, &rec));
        // 78 ASCII bytes then a two-byte character: the cut at 79 must not split it.
        rec.tip = std::string(78, 'a') + "东风";
        ASSERT_TRUE(m_header.SetColumnRecord(2, &rec));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    std::string TipAt(int x)
    {
        POINT pt{x, 12};
        m_header.ClientToScreen(&pt);
        InputMouseMove(pt.x, pt.y);
        Pump();
        m_clock.Advance(600);
        Pump();
        HWND tip = ::FindWindow(TOOLTIPS_CLASSA, nullptr);
        if (tip == nullptr || !::IsWindowVisible(tip))
            return "(none)";
        char text[128] = {};
        ::GetWindowText(tip, text, int(sizeof text));
        return text;
    }
    CManualClock m_clock{1000};
    CWnd m_parent;
    CODHeaderCtrl m_header;
};

TEST_F(HeaderTipTest, EachColumnShowsItsOwnTip)
{
    ASSERT_TRUE(m_header.SetOption(6, 1));
    EXPECT_EQ(TipAt(150), "本局的积分");
    EXPECT_EQ(TipAt(250), std::string(78, 'a'));
    EXPECT_EQ(TipAt(50), "(none)");  // no tip in its record
    TOOLINFOA info{};
    EXPECT_EQ(m_header.OnToolHitTest(CPoint(150, 12), &info), 1);
    EXPECT_EQ(info.uId, UINT_PTR(CODHeaderCtrl::TOOL_ID));
    EXPECT_EQ(info.hwnd, m_header.GetSafeHwnd());
    EXPECT_EQ(info.rect.left, 100);
    EXPECT_EQ(info.rect.right, 200);
    EXPECT_LT(m_header.OnToolHitTest(CPoint(350, 12), &info), 0);  // past the last column
}

TEST_F(HeaderTipTest, SwitchedOffNothingShows)
{
    ASSERT_TRUE(m_header.SetOption(6, 1));
    ASSERT_TRUE(m_header.SetOption(6, 0));
    EXPECT_EQ(TipAt(150), "(none)");
}

}  // namespace
