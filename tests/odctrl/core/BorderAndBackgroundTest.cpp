// The skin border's strips, images and regions; the parent-background snapshot; the non-client
// base window's border, theme change and redraw switch.

#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODNcMgrWnd.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "host/afx/WinApp.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The tests paint into canvases or a real window and then read single pixels, mostly on both sides
// of an expected edge, so an error of one pixel shows. A canvas made without a colour starts in
// kGrey, so a pixel still kGrey was left unpainted. The border and snapshot tests hold their state
// in local objects. The window tests also share a class-wide border colour and the loaded theme,
// which their fixture puts back after each test.
constexpr COLORREF kGrey = RGB(200, 200, 200);
// Painted into an edge image to mark see-through pixels; it takes effect only where it is passed
// to LoadBitmap as the key.
constexpr COLORREF kKey = RGB(255, 0, 255);

TEST(SkinBorder, ColourStripsOfTheWidthsWithoutImages)
{
    CODSkinBorder border;
    // SetColor returns the colour it replaces, so this first call also checks the default. Index 4
    // is out of range, and both setter and getter answer with -1.
    EXPECT_EQ(border.SetColor(RGB(0, 0, 200), 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(border.SetColor(RGB(1, 1, 1), 4), COLORREF(-1));
    EXPECT_EQ(border.GetColor(4), COLORREF(-1));
    // The order is left, top, right, bottom. In the rectangle 5 to 35 the strips cover x = 5, y =
    // 5 to 6, x = 32 to 34 and y = 31 to 34; the checks below take the innermost pixel of a strip
    // and its inner neighbour.
    const int widths[4] = {1, 2, 3, 4};
    int previous[4] = {};
    border.SetBorderWidths(previous, widths);
    // The old widths come back through the first argument, which may be null; an untouched border
    // has a left width of 2.
    EXPECT_EQ(previous[0], 2);
    CCanvas canvas(40, 40);
    const RECT r{5, 5, 35, 35};
    border.Draw(canvas.Cdc(), &r, 0);
    EXPECT_EQ(canvas.At(5, 20), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(6, 20), kGrey);
    EXPECT_EQ(canvas.At(20, 6), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(20, 7), kGrey);
    EXPECT_EQ(canvas.At(32, 20), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(31, 20), kGrey);
    EXPECT_EQ(canvas.At(20, 31), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(20, 30), kGrey);
    EXPECT_EQ(border.CreateRegion(&r), nullptr);  // no piece has a key
}

TEST(SkinBorder, ZeroWidthsPaintNothingEvenWithImages)
{
    CODSkinBorder border;
    CBitmap edge;
    edge.Attach(MakeBitmap(3, 3, [](int, int) { return RGB(0, 255, 0); }));
    ASSERT_TRUE(border.Image(CODSkinBorder::LEFT).LoadBitmap(&edge, -1, 1, 1, 1, 0, FALSE));
    const int zero[4] = {0, 0, 0, 0};
    border.SetBorderWidths(nullptr, zero);
    CCanvas canvas(20, 20);
    const RECT r{0, 0, 20, 20};
    border.Draw(canvas.Cdc(), &r, 0);
    // x = 1 lies inside the 3 pixel wide image, so green here would mean the image had been drawn
    // by its own size instead of the border width.
    EXPECT_EQ(canvas.At(1, 10), kGrey);
}

TEST(SkinBorder, NarrowEdgeImageLeavesTheStripVisibleAndKeyedEdgeGivesARegion)
{
    CODSkinBorder border;
    border.SetColor(RGB(0, 0, 200), 0);
    // The left strip is 4 wide but its image only 2, so column 0 shows the image, column 1 is
    // keyed and columns 2 and 3 have no image over them.
    const int widths[4] = {4, 0, 0, 0};
    border.SetBorderWidths(nullptr, widths);
    CBitmap edge;
    // 2 x 2: left column green, right column the key.
    edge.Attach(MakeBitmap(2, 2, [](int x, int) { return x == 0 ? RGB(0, 255, 0) : kKey; }));
    ASSERT_TRUE(border.Image(CODSkinBorder::LEFT).LoadBitmap(&edge, int(kKey), 1, 1, 1, 0, FALSE));
    CCanvas canvas(20, 20);
    const RECT r{0, 0, 20, 20};
    border.Draw(canvas.Cdc(), &r, 0);
    EXPECT_EQ(canvas.At(0, 10), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(1, 10), RGB(0, 0, 200));  // the key shows the strip below
    EXPECT_EQ(canvas.At(3, 10), RGB(0, 0, 200));
    // The region holds the keyed pixels and the opaque region leaves them out. Both handles belong
    // to the caller, who must delete them.
    HRGN seeThrough = border.CreateRegion(&r);
    ASSERT_NE(seeThrough, nullptr);
    EXPECT_TRUE(PtInRegion(seeThrough, 1, 10));
    EXPECT_FALSE(PtInRegion(seeThrough, 0, 10));
    DeleteObject(seeThrough);
    HRGN opaque = border.CreateOpaqueRegion(&r);
    EXPECT_TRUE(PtInRegion(opaque, 0, 10));
    EXPECT_FALSE(PtInRegion(opaque, 1, 10));
    DeleteObject(opaque);
}

TEST(ParentBkgnd, CapturesOnFirstDrawAndKeepsTheCopy)
{
    CCanvas parent(40, 40), child(20, 20);
    parent.Fill(RECT{10, 10, 20, 20}, RGB(0, 0, 248));
    CODParentBkgnd snapshot;
    // With nothing captured yet and no source to capture from, the draw fails.
    EXPECT_FALSE(snapshot.Draw(child.Cdc(), nullptr, nullptr, nullptr));
    const RECT area{0, 0, 10, 10};
    const POINT source{10, 10};
    ASSERT_TRUE(snapshot.Draw(child.Cdc(), parent.Cdc(), &area, &source));
    EXPECT_TRUE(snapshot.IsCaptured());
    // The channel is tested against a limit just below 248, so slight rounding of the colour in
    // the copy does not matter.
    EXPECT_GT(GetBValue(child.At(5, 5)), 240);
    EXPECT_EQ(child.At(12, 12), kGrey);
    // The parent changes; the copy stays until a new capture, and is painted at its own size.
    parent.Fill(RECT{0, 0, 40, 40}, RGB(248, 0, 0));
    // The target is 25 pixels wide but the copy only 10, so it covers 5 to 14 and leaves 15 grey.
    // The first draw ended at 9, so blue at 14 can only come from this one, although the parent is
    // red by now.
    const RECT moved{5, 5, 30, 30};
    snapshot.Draw(child.Cdc(), parent.Cdc(), &moved, &source);
    EXPECT_GT(GetBValue(child.At(14, 14)), 240);
    EXPECT_EQ(child.At(15, 15), kGrey);
    EXPECT_TRUE(snapshot.Capture(parent.Cdc(), &area, &source));
    snapshot.Draw(child.Cdc(), parent.Cdc(), &area, &source);
    EXPECT_GT(GetRValue(child.At(5, 5)), 240);
    snapshot.Reset();
    EXPECT_FALSE(snapshot.IsCaptured());
}

// The class border colour is static and outlives both a window and a theme, so it is set to blue
// before and after each test. TearDown also runs when an ASSERT ends a test early, so a loaded
// theme does not reach the next one.
class NcMgrWndTest : public ::testing::Test {
protected:
    void SetUp() override { CODNcMgrWnd::SetClassBorderColor(RGB(0, 0, 255)); }
    void TearDown() override
    {
        ODCtrlExit();
        CODNcMgrWnd::SetClassBorderColor(RGB(0, 0, 255));
    }
    bool Create(CODNcMgrWnd& wnd, DWORD style)
    {
        return wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE | style, 0, 0, 50, 40, nullptr,
                            nullptr) != FALSE;
    }
    static COLORREF WindowPixel(CWnd& wnd, int x, int y)
    {
        // A window DC starts at the window's outer corner, so (0, y) is on the border; a client DC
        // would start inside it.
        HDC dc = GetWindowDC(wnd.GetSafeHwnd());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(wnd.GetSafeHwnd(), dc);
        return c;
    }
};

TEST_F(NcMgrWndTest, PaintsTheOuterRingInTheBorderColourAndMarksTheWindow)
{
    CODNcMgrWnd wnd;
    ASSERT_TRUE(Create(wnd, WS_BORDER));
    EXPECT_TRUE(ODHasWindowProp(wnd.GetSafeHwnd(), "ODNcMgrWnd", OD_TYPE_NCMGRWND));
    // A window that was given no colour of its own reports the class colour.
    EXPECT_EQ(wnd.GetBorderColor(), RGB(0, 0, 255));
    wnd.SetBorderColor(RGB(200, 0, 0), TRUE);
    EXPECT_EQ(WindowPixel(wnd, 0, 20), RGB(200, 0, 0));
    EXPECT_EQ(WindowPixel(wnd, 49, 39), RGB(200, 0, 0));
    wnd.DestroyWindow();
}

TEST_F(NcMgrWndTest, AShapedWindowGetsNoColouredBorder)
{
    CODNcMgrWnd wnd;
    ASSERT_TRUE(Create(wnd, WS_BORDER));
    // The region covers the whole 50 x 40 window, so having a region is what counts, not its
    // shape. After a successful call the system owns it, so it is not deleted here.
    wnd.SetWindowRgn(CreateRectRgn(0, 0, 50, 40), FALSE);
    wnd.SetBorderColor(RGB(200, 0, 0), TRUE);
    EXPECT_NE(WindowPixel(wnd, 0, 20), RGB(200, 0, 0));
    wnd.DestroyWindow();
}

TEST_F(NcMgrWndTest, ThemeChangeFollowsTheSkinUnlessTheColourWasSet)
{
    ODRegisterSkinLoader(OD_SKIN_NCMGRWND, &CODNcMgrWnd::LoadSkin);
    CODNcMgrWnd skinned, chosen;
    ASSERT_TRUE(Create(skinned, WS_BORDER));
    ASSERT_TRUE(Create(chosen, WS_BORDER));
    // Setting a colour explicitly, even without a redraw, is what exempts this window from the
    // theme message below.
    chosen.SetBorderColor(RGB(1, 2, 3), FALSE);
    CSkinFolder skin("[ODNcMgrWnd]\nColorBorder=#10#20#30\n");
    ASSERT_TRUE(ODCtrlInit(skin.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(CODNcMgrWnd::GetClassBorderColor(), RGB(10, 20, 30));
    skinned.SendMessage(ODChangeThemeMsg(), 0, 0);
    chosen.SendMessage(ODChangeThemeMsg(), 0, 0);
    EXPECT_EQ(skinned.GetBorderColor(), RGB(10, 20, 30));
    EXPECT_EQ(chosen.GetBorderColor(), RGB(1, 2, 3));
    // A theme without the key keeps the colour the class has.
    ODCtrlExit();
    // This theme has no section for the window class, so 10, 20, 30 survives both ODCtrlExit and
    // the new load.
    CSkinFolder bare("[ODButton]\nColorBkIn=#1#1#1\n");
    ASSERT_TRUE(ODCtrlInit(bare.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(CODNcMgrWnd::GetClassBorderColor(), RGB(10, 20, 30));
    skinned.DestroyWindow();
    chosen.DestroyWindow();
}

TEST_F(NcMgrWndTest, RedrawSwitchAndStretchedBackground)
{
    CODNcMgrWnd wnd;
    ASSERT_TRUE(Create(wnd, 0));
    wnd.SetRedraw(FALSE);
    EXPECT_FALSE(wnd.GetRedraw());
    wnd.SetRedraw(TRUE);
    EXPECT_TRUE(wnd.GetRedraw());
    // Two pixels stretched over 40 columns give red in 0 to 19 and blue in 20 to 39; the checks
    // read the middle of each half.
    HBITMAP picture = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    EXPECT_TRUE(wnd.SetBackgroundBitmap(TRUE, picture, 2, FALSE));
    CCanvas canvas(40, 10);
    const RECT r{0, 0, 40, 10};
    wnd.DrawBackground(canvas.Cdc(), &r);
    EXPECT_EQ(canvas.At(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(30, 5), RGB(0, 0, 255));
    // A failed load returns false and also drops the earlier picture, so the next draw leaves the
    // canvas grey.
    EXPECT_FALSE(wnd.SetBackgroundImageFile("/no/such/picture.bmp", 1, FALSE));
    CCanvas empty(10, 10);
    const RECT small{0, 0, 10, 10};
    wnd.DrawBackground(empty.Cdc(), &small);
    EXPECT_EQ(empty.At(5, 5), kGrey);
    wnd.DestroyWindow();
}

}  // namespace
