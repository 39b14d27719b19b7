// The drag list box: a press on a row starts a drag the box agrees to, moves report the point,
// the release drops the row, and Escape cancels.
#include "tests/host/afx/AfxTest.h"

#include "host/afx/DragListBox.h"
#include "host/user/input.h"

namespace {

class CTracedDragList : public CDragListBox {
public:
    // The answer BeginDrag gives; FALSE refuses the drag.
    BOOL m_bAgree = TRUE;
    BOOL BeginDrag(CPoint) override
    {
        g_trace.push_back("begin");
        return m_bAgree;
    }
    UINT Dragging(CPoint pt) override
    {
        g_trace.push_back("drag");
        return CDragListBox::Dragging(pt);
    }
    void CancelDrag(CPoint) override { g_trace.push_back("cancel"); }
    void Dropped(int index, CPoint) override { g_trace.push_back("drop:" + std::to_string(index)); }
};

class DragListBoxTest : public AfxTest {
protected:
    // The base set-up runs first because the windows depend on it. m_frame is declared before
    // m_box, so the box is destroyed before its parent.
    void SetUp() override
    {
        AfxTest::SetUp();
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                     nullptr));
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 150), &m_frame, 4));
        for (const char* s : {"east", "south", "west"})
            m_box.AddString(s);
    }
    // Presses 5 pixels from the row's left edge, halfway down. Input takes screen coordinates, so
    // the point is converted, and the pump then delivers the messages.
    void PressRow(int row)
    {
        CRect r;
        m_box.GetItemRect(row, &r);
        CPoint pt(r.left + 5, r.CenterPoint().y);
        m_box.ClientToScreen(&pt);
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
    }
    CWnd m_frame;
    CTracedDragList m_box;
};

TEST_F(DragListBoxTest, PressMoveReleaseDropsTheRow)
{
    PressRow(2);
    EXPECT_TRUE(m_box.IsDragging());
    // Beyond the box, whose right edge is at 120. The move still counts as a drag, and the drop
    // reports the pressed row 2.
    InputMouseMove(200, 100);
    PumpReady();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(TakeTrace(), (Trace{"begin", "drag", "drop:2"}));
    EXPECT_FALSE(m_box.IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(m_box.ItemFromPt(CPoint(250, 100)), -1);
}

TEST_F(DragListBoxTest, EscapeCancelsAndARefusedDragIsNone)
{
    PressRow(0);
    m_box.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(TakeTrace(), (Trace{"begin", "cancel"}));
    // Releasing after the cancel must not drop anything; the last trace check covers this release
    // too.
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    m_box.m_bAgree = FALSE;
    PressRow(1);
    EXPECT_FALSE(m_box.IsDragging());
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    // A refused drag asks once and then reports neither a cancel nor a drop.
    EXPECT_EQ(TakeTrace(), Trace{"begin"});
}

}  // namespace
