/*
 * Drives a header control and tooltips inside a host window with simulated mouse input and a
 * manual clock. Each test moves or clicks, pumps the queue so that the handlers run, and then
 * compares the trace they wrote. The host answers the hit test for one rectangle of its own and
 * leaves other points to the default, so a tool drawn by the window and a child window are both
 * covered.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <cstring>

namespace {

constexpr UINT kHeaderId = 31;
constexpr UINT kButtonId = 32;

LPCTSTR PlainClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = "CommonControlsHost";
        ::RegisterClass(&wc);
        registered = true;
    }
    return "CommonControlsHost";
}

// A header that watches its own clicks (reflection) and lets the parent see them too.
class CWatchedHeader : public CHeaderCtrl {
protected:
    afx_msg BOOL OnClickReflect(NMHDR* header, LRESULT*)
    {
        g_trace.push_back("reflect:" + std::to_string(reinterpret_cast<NMHEADERA*>(header)->iItem));
        // FALSE lets the notification travel on to the parent; TRUE would end it here and the
        // trace would lack its "parent" entry.
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWatchedHeader, CHeaderCtrl)
    ON_NOTIFY_REFLECT_EX(HDN_ITEMCLICKA, OnClickReflect)
END_MESSAGE_MAP()

class CHostWnd : public CWnd {
public:
    CWatchedHeader m_header;
    CButton m_button;
    CRect m_tool{200, 100, 260, 140};

    // The rectangle is in client coordinates and excludes its right and bottom edges, so x runs
    // from 200 to 259 and y from 100 to 139. The callback text makes the tooltip ask for its words
    // through TTN_NEEDTEXTA.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override
    {
        if (m_tool.PtInRect(point)) {
            pTI->hwnd = m_hWnd;
            pTI->uId = 77;
            pTI->rect = m_tool;
            pTI->lpszText = LPSTR_TEXTCALLBACKA;
            return 77;
        }
        return CWnd::OnToolHitTest(point, pTI);
    }

protected:
    afx_msg void OnHeaderClick(NMHDR* header, LRESULT*)
    {
        g_trace.push_back("parent:" + std::to_string(reinterpret_cast<NMHEADERA*>(header)->iItem));
    }
    afx_msg BOOL OnNeedText(UINT, NMHDR* header, LRESULT*)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        // A child window's tool has the window handle as its id. That differs from run to run, so
        // the button is recorded as 0.
        g_trace.push_back("needtext:" + std::to_string(header->idFrom == UINT_PTR(m_button.m_hWnd) ? 0 : header->idFrom));
        std::strcpy(info->szText, header->idFrom == 77 ? "Pung" : "Chow");
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
    ON_NOTIFY(HDN_ITEMCLICKA, kHeaderId, OnHeaderClick)
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, OnNeedText)
END_MESSAGE_MAP()

class CommonControlsTest : public AfxTest {
protected:
    void SetUp() override
    {
        AfxTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, PlainClass(), "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                    nullptr));
        ASSERT_TRUE(m_host.m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 400, 24), &m_host,
                                           kHeaderId));
        ASSERT_TRUE(m_host.m_button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(20, 100, 100, 130), &m_host, kButtonId));
    }
    void MoveTo(int x, int y)
    {
        CPoint pt(x, y);
        m_host.ClientToScreen(&pt);
        InputMouseMove(pt.x, pt.y);
        PumpReady();
    }
    CHostWnd m_host;
};

} // namespace

TEST_F(CommonControlsTest, HeaderNotificationIsReflectedThenSeenByTheParent)
{
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = 120;
    EXPECT_EQ(m_host.m_header.InsertItem(0, &item), 0);
    EXPECT_EQ(m_host.m_header.InsertItem(1, &item), 1);
    EXPECT_EQ(m_host.m_header.GetItemCount(), 2);
    // Both items are 120 wide, so x = 150 lies in the second one, index 1.
    MoveTo(150, 10);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(TakeTrace(), (Trace{"reflect:1", "parent:1"}));
    // The array lists item indexes from left to right: {1, 0} puts item 1 at position 0.
    int order[2] = {1, 0};
    EXPECT_TRUE(m_host.m_header.SetOrderArray(2, order));
    EXPECT_EQ(m_host.m_header.OrderToIndex(0), 1);
}

TEST_F(CommonControlsTest, EnabledToolTipsAskTheWindowForTextAfterTheDelay)
{
    CManualClock clock(1000);
    ASSERT_TRUE(m_host.EnableToolTips(TRUE));
    HWND tip = ::FindWindow(TOOLTIPS_CLASSA, nullptr);
    ASSERT_NE(tip, nullptr);

    MoveTo(220, 120);  // the window's own tool
    clock.Advance(500);
    PumpReady();
    EXPECT_TRUE(::IsWindowVisible(tip));
    char text[32] = {};
    ::GetWindowText(tip, text, 32);
    EXPECT_STREQ(text, "Pung");

    MoveTo(50, 110);  // a child window: the default hit test makes it a tool
    // Reaching another tool hides the tip until the delay has passed again.
    EXPECT_FALSE(::IsWindowVisible(tip));
    clock.Advance(500);
    PumpReady();
    ::GetWindowText(tip, text, 32);
    EXPECT_STREQ(text, "Chow");
    EXPECT_EQ(TakeTrace(), (Trace{"needtext:77", "needtext:0"}));

    m_host.EnableToolTips(FALSE);
    MoveTo(220, 120);
    clock.Advance(1000);
    PumpReady();
    EXPECT_FALSE(::IsWindowVisible(tip));
}
