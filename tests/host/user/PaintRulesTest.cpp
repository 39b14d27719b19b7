// Painting as the system does it: the frame painted from within BeginPaint, the RedrawWindow flags
// that paint or erase at once, internal paint requests, and WM_SETREDRAW working through
// WS_VISIBLE.

#include "tests/host/user/ScreenProbe.h"

#include "host/gdi/gdi.h"

#include <algorithm>

using Log = std::vector<std::string>;

namespace {

CMessageLog* g_log = nullptr;

// Logs the frame and erase messages and, in WM_PAINT, the return of BeginPaint.
bool PaintRecorder(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message == WM_NCPAINT)
        g_log->Note(g_log->NameOf(hwnd) + ":WM_NCPAINT");
    if (message == WM_ERASEBKGND)
        g_log->Note(g_log->NameOf(hwnd) + ":WM_ERASEBKGND");
    if (message != WM_PAINT)
        return false;
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    g_log->Note(g_log->NameOf(hwnd) + ":(begun)");
    EndPaint(hwnd, &ps);
    *result = 0;
    return true;
}

Log Painting(const Log& log)
{
    Log out;
    for (const std::string& e : log) {
        if (e.ends_with(":WM_PAINT") || e.ends_with(":WM_NCPAINT") || e.ends_with(":WM_ERASEBKGND") ||
            e.ends_with(":(begun)"))
            out.push_back(e);
    }
    return out;
}

class PaintRulesTest : public UserTest {
protected:
    void SetUp() override
    {
        g_log = &m_log;
        m_log.m_handler = PaintRecorder;
    }
    void TearDown() override
    {
        UserTest::TearDown();
        g_log = nullptr;
    }
};

} // namespace

TEST_F(PaintRulesTest, RedrawFlagsPaintAndEraseWhenTheSystemDoes)
{
    struct Case {
        const char* what;
        UINT flags;
        Log now;    // during the call
        Log later;  // from the message loop afterwards
    } cases[] = {
        {"invalidate and erase", RDW_INVALIDATE | RDW_ERASE, {}, {"W:WM_PAINT", "W:WM_ERASEBKGND", "W:(begun)"}},
        {"frame: painted inside BeginPaint", RDW_INVALIDATE | RDW_FRAME, {}, {"W:WM_PAINT", "W:WM_NCPAINT", "W:(begun)"}},
        {"frame and erase", RDW_INVALIDATE | RDW_FRAME | RDW_ERASE, {},
         {"W:WM_PAINT", "W:WM_NCPAINT", "W:WM_ERASEBKGND", "W:(begun)"}},
        {"internal paint", RDW_INTERNALPAINT, {}, {"W:WM_PAINT", "W:(begun)"}},
        {"erase now", RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW, {"W:WM_ERASEBKGND"}, {"W:WM_PAINT", "W:(begun)"}},
        {"frame now", RDW_INVALIDATE | RDW_FRAME | RDW_ERASENOW, {"W:WM_NCPAINT"}, {"W:WM_PAINT", "W:(begun)"}},
        {"update now", RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, {"W:WM_PAINT", "W:WM_ERASEBKGND", "W:(begun)"}, {}},
        {"internal paint now", RDW_INTERNALPAINT | RDW_UPDATENOW, {"W:WM_PAINT", "W:(begun)"}, {}},
        {"validate", RDW_VALIDATE | RDW_NOINTERNALPAINT, {}, {}},
    };
    for (const Case& c : cases) {
        m_log.m_handler = PaintRecorder;
        HWND w = m_log.Create("W", WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 0, 0, 100, 100);
        PumpReady();
        m_log.Take();
        RedrawWindow(w, nullptr, nullptr, c.flags);
        EXPECT_EQ(Painting(m_log.Take()), c.now) << c.what;
        PumpReady();
        EXPECT_EQ(Painting(m_log.Take()), c.later) << c.what;
        PumpReady();
        EXPECT_EQ(Painting(m_log.Take()), Log{}) << c.what << ": asked once, painted once";
        UserTest::TearDown();
    }
}

TEST_F(PaintRulesTest, InternalPaintWaitsForTheLoopAndCanBeWithdrawn)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PumpReady();
    m_log.Take();
    RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
    UpdateWindow(w);  // only an update area makes UpdateWindow paint
    EXPECT_EQ(Painting(m_log.Take()), Log{});
    RedrawWindow(w, nullptr, nullptr, RDW_NOINTERNALPAINT);
    PumpReady();
    EXPECT_EQ(Painting(m_log.Take()), Log{});
}

TEST_F(PaintRulesTest, NoChildrenKeepsPaintingNowToTheWindow)
{
    HWND top = m_log.Create("T", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, top, 10, 10, 50, 50);
    PumpReady();
    m_log.Take();
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
    EXPECT_EQ(Painting(m_log.Take()), (Log{"T:WM_PAINT", "T:(begun)"}));
    EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW);
    EXPECT_EQ(Painting(m_log.Take()), (Log{"C:WM_PAINT", "C:(begun)"}));
}

// WM_SETREDRAW FALSE takes WS_VISIBLE away and TRUE gives it back, without painting anything; the
// screen keeps showing the window meanwhile.
TEST_F(ScreenTest, SetRedrawWorksThroughTheVisibleStyle)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PaintSolid(w, RGB(255, 0, 0));
    PumpReady();
    m_log.Take();
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(ScreenPixel(50, 50), RGB(255, 0, 0));
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(PumpReady(), 0);
    Log log = m_log.Take();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.ends_with("PAINT"); }), 0);
    // Even a hidden window comes back visible.
    HWND hidden = m_log.Create("H", WS_POPUP, nullptr, 0, 0, 10, 10);
    SendMessage(hidden, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetWindowLongPtr(hidden, GWL_STYLE) & WS_VISIBLE);
}

// Painting a child now takes its area out of the update area of a parent that does not clip its
// children, so the parent's later painting leaves the child alone; a clipping parent never had the
// child's area in its own.
TEST_F(PaintRulesTest, PaintingAChildNowValidatesTheParentUnderIt)
{
    struct Case {
        DWORD parentStyle;
        RECT parentLeft;  // the parent's update area afterwards
    } cases[] = {
        {WS_POPUP | WS_VISIBLE, {0, 0, 100, 200}},
        {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 100, 200}},
    };
    for (const Case& c : cases) {
        m_log.m_handler = PaintRecorder;
        HWND parent = m_log.Create("P", c.parentStyle, nullptr, 0, 0, 200, 200);
        HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE, parent, 100, 0, 100, 200);
        PumpReady();
        m_log.Take();
        InvalidateRect(parent, nullptr, FALSE);
        RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(Painting(m_log.Take()), (Log{"C:WM_PAINT", "C:(begun)"}));
        RECT left{};
        ASSERT_TRUE(GetUpdateRect(parent, &left, FALSE));
        EXPECT_TRUE(EqualRect(&left, &c.parentLeft)) << left.left << "," << left.top << "," << left.right << ","
                                                     << left.bottom;
        UserTest::TearDown();
    }
}

// Painting a child now validates the whole of the parent's update area that lies under the
// child's window, frame included, not only what the child itself waited to repaint: when nothing
// of the parent's area lies elsewhere, the parent paints nothing afterwards, not even its frame.
TEST_F(PaintRulesTest, PaintingAChildNowLeavesTheParentNothingUnderTheChild)
{
    const RECT under{20, 20, 80, 80};  // the child's window in the parent
    struct Case {
        const char* what;
        DWORD childStyle;
        UINT parentFlags;   // how the parent's area under the child was invalidated
        RECT childValid;    // what the child validated of its own before (client coordinates)
    } cases[] = {
        {"bordered child", WS_CHILD | WS_VISIBLE | WS_BORDER, RDW_INVALIDATE | RDW_ERASE, {}},
        {"bordered child, parent frame", WS_CHILD | WS_VISIBLE | WS_BORDER, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME, {}},
        {"child partly valid", WS_CHILD | WS_VISIBLE, RDW_INVALIDATE | RDW_ERASE, {0, 0, 60, 30}},
    };
    for (const Case& c : cases) {
        m_log.m_handler = PaintRecorder;
        HWND parent = m_log.Create("P", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, 0, 0, 200, 200);
        HWND child = m_log.Create("C", c.childStyle, parent, under.left, under.top, under.right - under.left,
                                  under.bottom - under.top);
        PumpReady();
        m_log.Take();
        RedrawWindow(parent, &under, nullptr, c.parentFlags);
        ValidateRect(child, &c.childValid);
        RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW);
        Log painted = Painting(m_log.Take());
        EXPECT_NE(std::find(painted.begin(), painted.end(), "C:(begun)"), painted.end()) << c.what;
        EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE)) << c.what;
        PumpReady();
        EXPECT_EQ(Painting(m_log.Take()), Log{}) << c.what;
        UserTest::TearDown();
    }
}

// Only what lies under the child is validated: the rest of the parent's area stays and is painted.
TEST_F(PaintRulesTest, PaintingAChildNowKeepsTheParentsAreaBesideIt)
{
    m_log.m_handler = PaintRecorder;
    HWND parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND child = m_log.Create("C", WS_CHILD | WS_VISIBLE | WS_BORDER, parent, 20, 20, 60, 60);
    PumpReady();
    m_log.Take();
    RECT wide{0, 20, 80, 80};
    InvalidateRect(parent, &wide, TRUE);
    RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW);
    EXPECT_EQ(Painting(m_log.Take()), (Log{"C:WM_PAINT", "C:WM_NCPAINT", "C:WM_ERASEBKGND", "C:(begun)"}));
    RECT left{};
    ASSERT_TRUE(GetUpdateRect(parent, &left, FALSE));
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.top, 20);
    EXPECT_EQ(left.right, 20);
    EXPECT_EQ(left.bottom, 80);
    PumpReady();
    EXPECT_EQ(Painting(m_log.Take()), (Log{"P:WM_PAINT", "P:WM_ERASEBKGND", "P:(begun)"}));
}
