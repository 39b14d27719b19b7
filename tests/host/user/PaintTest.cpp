/*
 * Checks window painting through two kinds of evidence: the message log, with entries such as
 * "W:WM_PAINT", and the colours found on the screen. A typical test creates windows, runs
 * PumpReady so that the first painting is done, changes one thing and looks again. Checks of a
 * pending update area have to come before the next PumpReady, because painting empties it. Reading
 * the log with Take starts the next check from an empty log.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/gdi/gdi.h"

#include <algorithm>

using Log = std::vector<std::string>;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Keeps the matching entries in log order, duplicates included, so a result shows both how often
// and in what order. The suffix ":WM_PAINT" picks that message for every window and leaves out
// WM_NCPAINT.
Log Only(const Log& log, const std::string& what)
{
    Log out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const std::string& e) { return e.ends_with(what); });
    return out;
}

// Draws at once through GetDC, outside WM_PAINT, so the update area stays as it was and only the
// window's own clipping limits the result. The rectangle is in client coordinates.
void Fill(HWND hwnd, const RECT& r, COLORREF color)
{
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// A class like the log's with other class styles and a background brush.
const char* LogClassWith(const char* name, UINT style, HBRUSH background)
{
    WNDCLASS wc{};
    // The class is registered on the first call only. A later call with the same name gets the
    // existing class, whatever style and brush it passes, so each combination needs its own name.
    if (!GetClassInfo(nullptr, name, &wc)) {
        // Starting from the log's class keeps its window procedure.
        GetClassInfo(nullptr, CMessageLog::kClass, &wc);
        wc.style = style;
        wc.hbrBackground = background;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
    return name;
}

// Takes edges and passes on a size: RECT{200, 0, 300, 100} becomes a 100 by 100 window at (200,
// 0).
HWND CreateIn(const char* className, const char* name, DWORD style, HWND parent, RECT r)
{
    return CreateWindowEx(0, className, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                          nullptr, nullptr, nullptr);
}

} // namespace

TEST_F(ScreenTest, ParentsPaintBeforeChildrenAndLowerSiblingsBeforeUpperOnes)
{
    HWND top = m_log.Create("T", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    m_log.Create("A", WS_CHILD | WS_VISIBLE, top, 10, 10, 50, 50);
    m_log.Create("B", WS_CHILD | WS_VISIBLE, top, 30, 30, 50, 50);  // below A: new children go last
    m_log.Create("C", WS_CHILD | WS_VISIBLE, top, 150, 150, 20, 20);
    PumpReady();
    // From the top the children stand A, B, C, so painting from the bottom up gives C, B, A.
    EXPECT_EQ(Only(m_log.Take(), ":WM_PAINT"), (Log{"T:WM_PAINT", "C:WM_PAINT", "B:WM_PAINT", "A:WM_PAINT"}));
    // The parent's area reaches the children it overlaps, unless it clips them.
    RECT corner{0, 0, 40, 40};
    // The corner ends at 40. It meets A, which starts at 10, and B, which starts at 30, but not C
    // at 150.
    InvalidateRect(top, &corner, TRUE);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), ":WM_PAINT"), (Log{"T:WM_PAINT", "B:WM_PAINT", "A:WM_PAINT"}));
    SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
    InvalidateRect(top, &corner, TRUE);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), ":WM_PAINT"), (Log{"T:WM_PAINT"}));
    // UpdateWindow paints at once, children included.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(Only(m_log.Take(), ":WM_PAINT"), (Log{"T:WM_PAINT", "C:WM_PAINT", "B:WM_PAINT", "A:WM_PAINT"}));
}

TEST_F(ScreenTest, FramePaintAndEraseComeAsAskedBeforeThePainting)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    Log shown = m_log.Take();
    EXPECT_EQ(Only(shown, ":WM_NCPAINT").size(), 1u);
    EXPECT_LT(std::find(shown.begin(), shown.end(), "W:WM_NCPAINT"), std::find(shown.begin(), shown.end(), "W:WM_ERASEBKGND"));
    InvalidateRect(w, nullptr, FALSE);
    PumpReady();
    EXPECT_EQ(m_log.Take(), (Log{"W:WM_PAINT"}));
    InvalidateRect(w, nullptr, TRUE);
    PumpReady();
    // The erase is logged after WM_PAINT because BeginPaint sends it from within the handler.
    EXPECT_EQ(m_log.Take(), (Log{"W:WM_PAINT", "W:WM_ERASEBKGND"}));
    // The frame is painted from within BeginPaint.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    PumpReady();
    EXPECT_EQ(m_log.Take(), (Log{"W:WM_PAINT", "W:WM_NCPAINT"}));
}

TEST_F(ScreenTest, TheClassBrushErasesOnlyWhenErasingIsAsked)
{
    // A system colour index plus one stands for a brush in a window class; the one keeps index 0
    // apart from a null brush.
    const char* cls = LogClassWith("InfoWindow", 0, reinterpret_cast<HBRUSH>(ULONG_PTR(COLOR_INFOBK + 1)));
    HWND w = CreateIn(cls, "W", WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 200, 200});
    PumpReady();
    EXPECT_EQ(ScreenPixel(150, 150), GetSysColor(COLOR_INFOBK));
    Fill(w, RECT{0, 0, 100, 100}, kRed);
    InvalidateRect(w, nullptr, FALSE);
    PumpReady();
    EXPECT_EQ(ScreenPixel(150, 150), kRed);
    // On the screen this is x from 100 up to 150, so 120 is erased and 170 keeps its red.
    RECT part{0, 0, 50, 100};
    InvalidateRect(w, &part, TRUE);
    PumpReady();
    EXPECT_EQ(ScreenPixel(120, 150), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ScreenPixel(170, 150), kRed);  // outside the update area nothing was erased
}

TEST_F(ScreenTest, UpdateAreasAddUpAndPaintingValidatesThem)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    RECT a{10, 10, 20, 20};
    RECT b{50, 60, 70, 80};
    RECT outside{200, 200, 300, 300};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    InvalidateRect(w, &outside, FALSE);  // beyond the client area: nothing
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // The two rectangles do not touch, so their union is complex, and (30, 30) lies in the gap
    // between them.
    EXPECT_EQ(GetUpdateRgn(w, update, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(update, 15, 15));
    EXPECT_FALSE(PtInRegion(update, 30, 30));
    ValidateRect(w, &a);
    // With the first rectangle validated only the second is left, which is a single rectangle
    // again.
    EXPECT_EQ(GetUpdateRgn(w, update, FALSE), SIMPLEREGION);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &b));
    // BeginPaint has already emptied the update area, before EndPaint is called.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    // The paint DC draws inside the update area only.
    RECT all{0, 0, 100, 100};
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EndPaint(w, &ps);
    EXPECT_EQ(ScreenPixel(55, 65), kBlue);
    EXPECT_NE(ScreenPixel(15, 15), kBlue);
    DeleteObject(update);
    EXPECT_EQ(PumpReady(), 0);
}

TEST_F(ScreenTest, ChildrenAndSiblingsAreClippedByTheStyles)
{
    HWND parent = m_log.Create("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, 0, 200, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, parent, 50, 50, 50, 50);
    PaintSolid(parent, kRed);
    PaintSolid(child, kBlue);
    PumpReady();
    EXPECT_EQ(ScreenPixel(10, 10), kRed);
    EXPECT_EQ(ScreenPixel(75, 75), kBlue);
    // A DC of a parent that clips its children leaves them alone; one that does not, paints over.
    Fill(parent, RECT{0, 0, 200, 200}, kGreen);
    EXPECT_EQ(ScreenPixel(75, 75), kBlue);
    // Fill fetches a new DC each time, so the changed style counts from the next call.
    SetWindowLongPtr(parent, GWL_STYLE, GetWindowLongPtr(parent, GWL_STYLE) & ~WS_CLIPCHILDREN);
    Fill(parent, RECT{0, 0, 200, 200}, kGreen);
    EXPECT_EQ(ScreenPixel(75, 75), kGreen);
    // A child reaches no further than its parent's client area.
    Fill(child, RECT{-100, -100, 300, 300}, kWhite);
    EXPECT_EQ(ScreenPixel(75, 75), kWhite);
    EXPECT_EQ(ScreenPixel(45, 75), kGreen);
    // Siblings: the lower one with WS_CLIPSIBLINGS stays out of the upper one.
    HWND upper = m_log.Create("U", WS_CHILD | WS_VISIBLE, parent, 120, 120, 40, 40);
    HWND lower = m_log.Create("L", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, 100, 100, 80, 80);
    PaintSolid(upper, kBlue);
    PaintSolid(lower, kRed);
    PumpReady();
    EXPECT_EQ(ScreenPixel(130, 130), kBlue);
    EXPECT_EQ(ScreenPixel(105, 105), kRed);
    Fill(lower, RECT{0, 0, 80, 80}, kWhite);
    EXPECT_EQ(ScreenPixel(130, 130), kBlue);
    EXPECT_EQ(ScreenPixel(105, 105), kWhite);
}

TEST_F(ScreenTest, SizingRepaintsTheNewPartOrAllOfItAsTheClassAsks)
{
    const char* redraw = LogClassWith("RedrawWindow", CS_HREDRAW | CS_VREDRAW, nullptr);
    HWND plain = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    HWND whole = CreateIn(redraw, "R", WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 0, 300, 100});
    PumpReady();
    MoveWindow(plain, 0, 0, 150, 100, TRUE);
    MoveWindow(whole, 200, 0, 250, 100, TRUE);
    RECT update{};
    // Growing from 100 to 150 wide leaves only the strip from 100 to 150 to paint; the other
    // window has all 250 invalid.
    GetUpdateRect(plain, &update, FALSE);
    EXPECT_EQ(update.left, 100);
    EXPECT_EQ(update.right, 150);
    GetUpdateRect(whole, &update, FALSE);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 250);
    // A height change is whole for CS_VREDRAW too, and only moving a top-level window repaints
    // nothing.
    PumpReady();
    MoveWindow(whole, 200, 0, 250, 120, TRUE);
    GetUpdateRect(whole, &update, FALSE);
    // Without the class style the update area would start at the old bottom edge, 100.
    EXPECT_EQ(update.top, 0);
    PumpReady();
    MoveWindow(plain, 10, 10, 150, 100, TRUE);
    EXPECT_FALSE(GetUpdateRect(plain, nullptr, FALSE));
}

TEST_F(ScreenTest, RedrawOffIgnoresInvalidationAndDrawing)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PaintSolid(w, kRed);
    PumpReady();
    // Drops the entries of the first painting, so that the single WM_PAINT expected below is the
    // one after redraw is on again.
    m_log.Take();
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    Fill(w, RECT{0, 0, 100, 100}, kGreen);
    EXPECT_EQ(PumpReady(), 0);
    EXPECT_EQ(ScreenPixel(50, 50), kRed);
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    // A third colour tells this painting from the old red and from the green fill that was
    // ignored.
    PaintSolid(w, kBlue);
    InvalidateRect(w, nullptr, TRUE);
    PumpReady();
    EXPECT_EQ(Only(m_log.Take(), ":WM_PAINT"), (Log{"W:WM_PAINT"}));
    EXPECT_EQ(ScreenPixel(50, 50), kBlue);
}

TEST_F(ScreenTest, ScrollingMovesPixelsAndTheUpdateAreaAndLeavesTheUncoveredStrip)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PaintSolid(w, kWhite);
    PumpReady();
    Fill(w, RECT{10, 10, 20, 20}, kRed);
    RECT pending{0, 50, 10, 60};
    InvalidateRect(w, &pending, FALSE);
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    RECT bounds{};
    // What is to be painted: the uncovered strip and where the pixels still to be painted went.
    EXPECT_EQ(ScrollWindowEx(w, 0, 30, nullptr, nullptr, uncovered, &bounds, SW_INVALIDATE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(uncovered, 50, 10));
    EXPECT_TRUE(PtInRegion(uncovered, 5, 85));
    EXPECT_FALSE(PtInRegion(uncovered, 50, 50));
    // The red square went from y 10-20 to 40-50. This is read before any pump, as a repaint could
    // cover it.
    EXPECT_EQ(ScreenPixel(15, 45), kRed);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, update, FALSE);
    EXPECT_TRUE(PtInRegion(update, 50, 10));  // the uncovered strip
    EXPECT_TRUE(PtInRegion(update, 5, 85));   // the earlier update area, moved along
    EXPECT_FALSE(PtInRegion(update, 5, 55));
    // Scrolling within a rectangle leaves the rest alone.
    Fill(w, RECT{10, 60, 20, 70}, kRed);
    RECT band{0, 0, 100, 50};
    // The first square, now at y 40-50, is inside the band and moves from x 10-20 to 30-40. The
    // second, at y 60-70, is below the band and stays.
    ScrollWindowEx(w, 20, 0, &band, &band, nullptr, nullptr, 0);
    EXPECT_EQ(ScreenPixel(35, 45), kRed);
    EXPECT_EQ(ScreenPixel(15, 65), kRed);
    EXPECT_EQ(ScreenPixel(35, 65), kWhite);
    DeleteObject(update);
    DeleteObject(uncovered);
}

TEST_F(ScreenTest, HiddenWindowsAndWindowDCsOfTheFrame)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_BORDER, nullptr, 300, 300, 100, 100);
    PaintSolid(w, kRed);
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    Fill(w, RECT{0, 0, 100, 100}, kGreen);  // hidden: draws nothing
    EXPECT_EQ(ScreenPixel(350, 350), desktop);
    ShowWindow(w, SW_SHOWNA);
    PumpReady();
    EXPECT_EQ(ScreenPixel(350, 350), kRed);
    EXPECT_EQ(ScreenPixel(300, 300), GetSysColor(COLOR_WINDOWFRAME));  // the default border
    // A window DC starts at the window's corner and reaches the frame.
    HDC dc = GetWindowDC(w);
    // With a one-pixel border the client area starts at (301, 301), so a client DC could not reach
    // this corner.
    SetPixel(dc, 0, 0, kBlue);
    ReleaseDC(w, dc);
    EXPECT_EQ(ScreenPixel(300, 300), kBlue);
    EXPECT_EQ(WindowFromDC(dc), nullptr);  // released
    ShowWindow(w, SW_HIDE);
    // No PumpReady is needed here: the desktop is back as soon as ShowWindow returns.
    EXPECT_EQ(ScreenPixel(350, 350), desktop);
}
