// A list box whose rows are measured by its width (pictures scaled to it): its vertical bar
// narrows the view and so shortens every row. Rows filled or deleted until they fit only beside
// the bar make the bar come and go inside one update; the list must not end taller than its view
// with no bar to scroll by. Its last row is reached by End and by the wheel, through the input.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Saves what the parent shows now (TORVA_PNG_DIR).
void Shot(CWnd& parent, int width, int height, const char* name)
{
    ::RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(width, height);
    HDC window = ::GetDC(parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::ReleaseDC(parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save(name));
}

// Each row a fifth of the view's width high, drawn as a band (the selected one orange) under a
// black line.
class CWidthRows : public CODListBox {
public:
    static int HeightFor(int width) { return width / 5; }

protected:
    void MeasureItem(MEASUREITEMSTRUCT* mis) override
    {
        RECT rc{};
        GetClientRect(&rc);
        mis->itemHeight = UINT(HeightFor(rc.right));
    }
    void DrawItem(DRAWITEMSTRUCT* dis) override
    {
        const COLORREF band = (dis->itemState & ODS_SELECTED) ? RGB(240, 150, 40)
                              : dis->itemID % 2 == 0        ? RGB(120, 170, 230)
                                                            : RGB(130, 210, 140);
        Fill(dis->hDC, dis->rcItem, band);
        RECT line = dis->rcItem;
        line.bottom = line.top + 1;
        Fill(dis->hDC, line, RGB(0, 0, 0));
    }

private:
    static void Fill(HDC dc, const RECT& r, COLORREF colour)
    {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
};

constexpr int kWidth = 120;
constexpr int kHeight = 100;

class ListBoxWidthRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODListBox::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // The list at the parent's origin, so screen = client.
    void Make(CWidthRows& list)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, RECT{0, 0, kWidth, kHeight},
                                &m_parent, 11));
        list.SetFocus();
    }
    static void Key(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
    }
    // The canvas is no taller than the view, or the bar shows and scrolls over all of it.
    static void ExpectReachable(CWidthRows& list, const std::string& when)
    {
        RECT rc{};
        list.GetClientRect(&rc);
        const int total = list.GetTotalSize().cy;
        const bool bar = (list.GetStyle() & WS_VSCROLL) != 0;
        EXPECT_EQ(CWidthRows::HeightFor(rc.right) * list.GetCount(), total) << when << ": rows measured for the view";
        if (total > rc.bottom) {
            EXPECT_TRUE(bar) << when;
            EXPECT_EQ(list.GetScrollLimit(SB_VERT), total - rc.bottom) << when;
        }
    }
    // The last row, reached by Down from the first, then from the top by the wheel, lies wholly
    // in view.
    static void ReachTheLastRow(CWidthRows& list, const std::string& when)
    {
        const int last = list.GetCount() - 1;
        RECT r{};
        list.SetCurSel(0);
        list.SetTopIndex(0);
        for (int row = 0; row < last; ++row)
            Key(VK_DOWN);
        EXPECT_EQ(list.GetCurSel(), last) << when;
        EXPECT_TRUE(list.GetItemRect(last, &r, FALSE)) << when << ": Down shows the last row wholly";
        list.SetTopIndex(0);
        // The wheel goes to the focused list; the pointer rests off it, where it hovers no row.
        InputMouseMove(180, 150);
        for (int notch = 0; notch < 8; ++notch) {
            InputMouseWheel(-WHEEL_DELTA);
            Pump();
        }
        EXPECT_TRUE(list.GetItemRect(last, &r, FALSE)) << when << ": the wheel shows the last row wholly";
    }

    CWnd m_parent;
};

TEST_F(ListBoxWidthRows, TheLastRowsStayReachableAsTheBarComesAndGoes)
{
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int wide = CWidthRows::HeightFor(kWidth);
    const int narrow = CWidthRows::HeightFor(kWidth - bar);
    // Five rows fit beside the bar, not without it; eight need it either way.
    ASSERT_GT(5 * wide, kHeight);
    ASSERT_LE(5 * narrow, kHeight);
    ASSERT_GT(8 * narrow, kHeight);
    const struct {
        const char* name;
        std::function<void(CWidthRows&)> change;
    } cases[] = {
        {"filled one by one", [](CWidthRows& l) { for (int i = 0; i < 5; ++i) l.AddString("x", 0); }},
        {"filled past the view, then cut", [](CWidthRows& l) {
             for (int i = 0; i < 8; ++i)
                 l.AddString("x", 0);
             while (l.GetCount() > 5) {
                 l.SetTopIndex(l.GetCount() - 1);
                 l.DeleteString(l.GetCount() - 1);
             }
         }},
        {"filled with its painting held", [](CWidthRows& l) {
             l.SetRedraw(FALSE);
             for (int i = 0; i < 5; ++i)
                 l.AddString("x", 0);
             l.SetRedraw(TRUE);
         }},
        {"widened and narrowed", [](CWidthRows& l) {
             for (int i = 0; i < 5; ++i)
                 l.AddString("x", 0);
             l.MoveWindow(0, 0, kWidth + 40, kHeight, TRUE);
             l.MoveWindow(0, 0, kWidth, kHeight, TRUE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWidthRows list;
        Make(list);
        c.change(list);
        Pump();
        ExpectReachable(list, "after the change");
        ReachTheLastRow(list, "after the change");
        if (c.name == cases[1].name)
            Shot(m_parent, 140, 110, "odctrl_listbox_width_rows_fit");
        // Rows added until they need the bar in any view: it scrolls over every row.
        for (int i = 0; i < 3; ++i)
            list.AddString("x", 0);
        ExpectReachable(list, "with eight rows");
        ReachTheLastRow(list, "with eight rows");
        if (c.name == cases[1].name)
            Shot(m_parent, 140, 110, "odctrl_listbox_width_rows_last");
        list.DestroyWindow();
    }
}

}  // namespace
