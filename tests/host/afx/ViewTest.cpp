// The view base: its window class, the initial update sent by its owner and painting through
// OnDraw.
#include "tests/host/afx/AfxTest.h"

#include "host/afx/View.h"

namespace {

// Counts the initial updates and fills its client area with one known colour, so a single pixel
// can prove that OnDraw painted.
class CCountingView : public CView {
public:
    int m_nUpdates = 0;
    COLORREF m_color = RGB(0, 128, 255);

    void OnInitialUpdate() override
    {
        ++m_nUpdates;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override
    {
        // Records a plain draw only when a usable device context was passed in.
        g_trace.push_back(dc != nullptr && dc->GetSafeHdc() != nullptr ? "draw" : "draw without DC");
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_color);
    }
};

class ViewTest : public AfxTest {};

TEST_F(ViewTest, InitialUpdateComesFromTheOwnersMessageAndPaintingGoesToOnDraw)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CCountingView view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &frame, 5));
    // Creating the view does not run the initial update; it waits for the owner's message.
    EXPECT_EQ(view.m_nUpdates, 0);
    view.SendMessage(WM_INITIALUPDATE, 0, 0);
    EXPECT_EQ(view.m_nUpdates, 1);
    PumpReady();
    EXPECT_EQ(TakeTrace(), Trace{"draw"});
    HDC dc = ::GetDC(view.GetSafeHwnd());
    // The client area is 100 x 50, so this point lies well inside the fill.
    EXPECT_EQ(::GetPixel(dc, 50, 20), RGB(0, 128, 255));
    ::ReleaseDC(view.GetSafeHwnd(), dc);

    // The class the view made for itself: arrow cursor, window background, double-clicks.
    char name[128] = {};
    // The view was created with a null class name, so the test must ask the window which class it
    // got.
    ASSERT_GT(::GetClassName(view.GetSafeHwnd(), name, int(sizeof name)), 0);
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), name, &wc));
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    // A class background may be a system colour index plus one, cast to a brush handle.
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_NE(wc.hCursor, nullptr);
    EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CView)));
    view.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
