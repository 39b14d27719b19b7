/*
 * Checks painting through to the composed screen: which messages arrive, and where paint, client
 * and window DCs place their pixels. Showing the window leads to an erase and a paint, and the
 * later DCs draw over that result.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/user/screen.h"

namespace {

COLORREF ScreenPixel(int x, int y)
{
    // Windows must be composed onto the screen before a pixel is read, or it would show an older
    // state.
    ComposeScreen(nullptr);
    const CSurface* screen = ScreenPixels();
    return screen->ColorFromNative(screen->GetNative(x, y));
}

class CPaintedWnd : public CWnd {
public:
    COLORREF m_color = RGB(255, 0, 0);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc)
    {
        g_trace.push_back(dc ? "erase" : "erase without DC");
        return TRUE;
    }
    afx_msg void OnPaint()
    {
        // Its constructor begins painting and its destructor ends it, which validates the window.
        CPaintDC dc(this);
        g_trace.push_back(dc.m_ps.fErase ? "paint, erase left" : "paint");
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, m_color);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxTest, PaintClientAndWindowDCsDrawIntoTheWindow)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "painted", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr));
    PumpReady();
    EXPECT_EQ(TakeTrace(), (Trace{"erase", "paint"}));
    EXPECT_EQ(ScreenPixel(50, 50), RGB(255, 0, 0));
    HDC handed = nullptr;
    {
        CClientDC dc(&wnd);
        handed = dc.GetSafeHdc();
        EXPECT_EQ(WindowFromDC(handed), wnd.GetSafeHwnd());
        dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    }
    EXPECT_EQ(WindowFromDC(handed), nullptr);  // given back with the object
    // The window is at 10 and its border is one pixel wide, so the client square covers 11 to 20.
    EXPECT_EQ(ScreenPixel(12, 12), RGB(0, 0, 255));
    {
        CWindowDC dc(&wnd);
        dc.SetPixel(0, 0, RGB(0, 255, 0));
    }
    EXPECT_EQ(ScreenPixel(10, 10), RGB(0, 255, 0));
    wnd.m_color = RGB(0, 0, 0);
    // FALSE asks for no erase, so only "paint" is traced.
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(TakeTrace(), (Trace{"paint"}));
    EXPECT_EQ(ScreenPixel(50, 50), RGB(0, 0, 0));
    wnd.DestroyWindow();
}
