// The list control's gutter through column changes and the saved column layout, the colour of
// its strip, and painting onto a printer's device context.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kGutter = 16;

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Columns Name 120 and Score 80, both shown, three rows, the gutter on the first shown column.
class GutterFixture {
protected:
    void Make(BOOL fill = FALSE)
    {
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, 0));
        m_list.InsertColumn(0, "Name", 120);
        m_list.InsertColumn(1, "Score", 80, HDF_RIGHT);
        for (int i = 0; i < 3; ++i) {
            m_list.InsertItem(("row " + std::to_string(i)).c_str());
            m_list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        ASSERT_TRUE(m_list.SetGutterWidth(kGutter));
        m_list.SetGutterFill(fill);
        Pump();
    }
    void TearDownWindows()
    {
        if (m_list.GetSafeHwnd() != nullptr)
            m_list.DestroyWindow();
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
    }
    int HeaderWidth(int pos)
    {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        return header->GetItem(header->OrderToIndex(pos), &hd) ? hd.cxy : -1;
    }
    std::vector<int> HeaderWidths()
    {
        std::vector<int> out;
        for (int pos = 0; pos < m_list.GetShownColumnCount(); ++pos)
            out.push_back(HeaderWidth(pos));
        return out;
    }
    ODHDCOLUMN HeaderRecord(int pos)
    {
        ODHDCOLUMN rec;
        CODListHeaderCtrl* header = m_list.GetHeaderCtrl();
        header->GetColumnInfo(header->OrderToIndex(pos), &rec);
        return rec;
    }
    std::string HeaderTitle(int pos)
    {
        char text[64] = {};
        HDITEMA hd{};
        hd.mask = HDI_TEXT;
        hd.pszText = text;
        hd.cchTextMax = sizeof text;
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        header->GetItem(header->OrderToIndex(pos), &hd);
        return text;
    }
    void Shoot(const char* name)
    {
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas canvas(300, 200);
        HDC window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 300, 200, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(canvas.Save(name));
    }

    CWnd m_parent;
    CODListCtrl m_list;
};

ODLCColumn Column(const char* title, int width, int minWidth = 0, int maxWidth = 0)
{
    ODLCColumn rec;
    rec.fmt = HDF_STRING;
    rec.width = width;
    rec.minWidth = minWidth;
    rec.maxWidth = maxWidth;
    rec.text = title;
    return rec;
}

// ---- Setting a column's record ----

struct SetColumnCase {
    const char* name;
    std::function<void(CODListCtrl&)> before;
    int col;
    ODLCColumn rec;
    BOOL result;
    std::vector<int> headerWidths;  // by header position, the gutter included at 0
    std::vector<int> reported;      // GetColumnWidth of columns 0 and 1
    int firstMin, firstMax;         // limits the header holds for position 0
};

class ListGutterSetColumn : public GutterFixture, public ::testing::TestWithParam<SetColumnCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// The record comes without the gutter; the column shown first takes it on top of its width and
// its limits (the maximum only when there is one), and the other columns never see it.
TEST_P(ListGutterSetColumn, KeepsTheGutterOnTheFirstShownColumn)
{
    const SetColumnCase& c = GetParam();
    Make();
    if (c.before)
        c.before(m_list);
    CLogCapture log;
    EXPECT_EQ(m_list.SetColumn(c.col, c.rec), c.result);
    EXPECT_EQ(HeaderWidths(), c.headerWidths);
    EXPECT_EQ(m_list.GetColumnWidth(0), c.reported[0]);
    EXPECT_EQ(m_list.GetColumnWidth(1), c.reported[1]);
    const ODHDCOLUMN first = HeaderRecord(0);
    EXPECT_EQ(first.minWidth, c.firstMin);
    EXPECT_EQ(first.maxWidth, c.firstMax);
    if (!c.result) {
        EXPECT_TRUE(log.Contains("【CODListCtrl::SetColumn】"));
    } else if (m_list.IsColumnShown(c.col)) {
        EXPECT_EQ(HeaderTitle(m_list.GetHeaderPosOfColumn(c.col)), c.rec.text);
    }
    // Taking the gutter off again leaves exactly the record's widths.
    ASSERT_TRUE(m_list.SetGutterWidth(0));
    EXPECT_EQ(HeaderWidth(0), m_list.GetColumnWidth(m_list.GetColumnAtHeaderPos(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListGutterSetColumn,
    ::testing::Values(
        SetColumnCase{"FirstColumn", nullptr, 0, Column("Player", 90), TRUE, {90 + kGutter, 80}, {90, 80}, kGutter, 0},
        SetColumnCase{"FirstColumnBelowItsMinimum", nullptr, 0, Column("Player", 50, 100), TRUE,
                      {100 + kGutter, 80}, {100, 80}, 100 + kGutter, 0},
        SetColumnCase{"FirstColumnAboveItsMaximum", nullptr, 0, Column("Player", 300, 0, 150), TRUE,
                      {150 + kGutter, 80}, {150, 80}, kGutter, 150 + kGutter},
        SetColumnCase{"FirstColumnDefaultWidth", nullptr, 0, Column("Player", -1), TRUE, {200 + kGutter, 80},
                      {200, 80}, kGutter, 0},
        SetColumnCase{"SecondColumn", nullptr, 1, Column("Points", 70, 10, 90), TRUE, {120 + kGutter, 70},
                      {120, 70}, kGutter, 0},
        SetColumnCase{"HiddenColumn", [](CODListCtrl& l) { l.HideColumn(0); }, 0, Column("Player", 50), TRUE,
                      {80 + kGutter}, {50, 80}, kGutter, 0},
        SetColumnCase{"FirstAfterAReorder",
                      [](CODListCtrl& l) {
                          l.HideColumn(0);
                          l.ShowColumn(0, 1);
                      },
                      1, Column("Points", 60), TRUE, {60 + kGutter, 120}, {120, 60}, kGutter, 0},
        SetColumnCase{"UnknownColumn", nullptr, 5, Column("None", 60), FALSE, {120 + kGutter, 80}, {120, 80},
                      kGutter, 0}),
    [](const ::testing::TestParamInfo<SetColumnCase>& info) { return std::string(info.param.name); });

// ---- The saved layout with the gutter on ----

struct LayoutCase {
    const char* name;
    const char* record;
    BOOL loaded;
    std::vector<int> shown;
    std::vector<int> reported;      // GetColumnWidth of columns 0 and 1
    std::vector<int> headerWidths;  // by header position
};

class ListGutterLayout : public GutterFixture, public ::testing::TestWithParam<LayoutCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// A record is read back with the gutter given again to the column it puts first, and saving
// what was loaded writes the same record: the gutter never enters the saved widths. A damaged
// record changes nothing and is logged.
TEST_P(ListGutterLayout, LoadsWithTheGutterAndSavesWithoutIt)
{
    const LayoutCase& c = GetParam();
    CTempDir dir;
    const std::string ini = dir.File("list.ini");
    CWinApp app("guttertest");
    app.m_pszProfileName = ini.c_str();
    Make();
    ASSERT_TRUE(m_list.SaveColumns("Lists", "Before"));
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(app.GetProfileString("Lists", "Before", ""))), "(2,2) 120 80 0 1");
    app.WriteProfileString("Lists", "Scores", c.record);
    CLogCapture log;
    EXPECT_EQ(m_list.LoadColumns("Lists", "Scores"), c.loaded);
    EXPECT_EQ(log.Contains("【CODListCtrl::LoadColumns】"), !c.loaded);
    EXPECT_EQ(m_list.GetShownColumns(), c.shown);
    EXPECT_EQ(m_list.GetColumnWidth(0), c.reported[0]);
    EXPECT_EQ(m_list.GetColumnWidth(1), c.reported[1]);
    EXPECT_EQ(HeaderWidths(), c.headerWidths);
    ASSERT_TRUE(m_list.SaveColumns("Lists", "After"));
    const std::string after = static_cast<LPCTSTR>(app.GetProfileString("Lists", "After", ""));
    EXPECT_EQ(after, c.loaded ? std::string(c.record) : "(2,2) 120 80 0 1");
    // Loading the same record twice gives the gutter once.
    ASSERT_TRUE(m_list.LoadColumns("Lists", "After"));
    EXPECT_EQ(HeaderWidths(), c.headerWidths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListGutterLayout,
    ::testing::Values(
        LayoutCase{"SameOrder", "(2,2) 150 70 0 1", TRUE, {0, 1}, {150, 70}, {150 + kGutter, 70}},
        LayoutCase{"Reordered", "(2,2) 150 70 1 0", TRUE, {1, 0}, {150, 70}, {70 + kGutter, 150}},
        LayoutCase{"OneShown", "(2,1) 150 70 1", TRUE, {1}, {150, 70}, {70 + kGutter}},
        LayoutCase{"OrderNotAPermutation", "(2,2) 150 70 0 0", FALSE, {0, 1}, {120, 80}, {120 + kGutter, 80}},
        LayoutCase{"NegativeWidth", "(2,2) 150 -70 0 1", FALSE, {0, 1}, {120, 80}, {120 + kGutter, 80}},
        LayoutCase{"OtherColumnCount", "(3,2) 150 70 60 0 1", FALSE, {0, 1}, {120, 80}, {120 + kGutter, 80}},
        LayoutCase{"CutShort", "(2,2) 150 70 0", FALSE, {0, 1}, {120, 80}, {120 + kGutter, 80}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---- The strip ----

class ListGutterPictures : public GutterFixture, public ::testing::Test {
protected:
    void TearDown() override { TearDownWindows(); }
};

// The strip is one row height wide and filled with the control's 3-D face colour, which is the
// skin's "Color3DFace" once a skin is applied (the system face only before that).
TEST_F(ListGutterPictures, TheStripTakesTheFaceColourOfTheSkin)
{
    Make(TRUE);
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto pixel = [this](int x, int y) {
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return c;
    };
    EXPECT_EQ(pixel(3, 180), ::GetSysColor(COLOR_BTNFACE));
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    const COLORREF face = ODCtrlGetThemeColor("ODListCtrl", "Color3DFace", CLR_NONE);
    ASSERT_NE(face, CLR_NONE);
    ASSERT_NE(face, ::GetSysColor(COLOR_BTNFACE));
    m_list.ApplySkin();
    ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(pixel(3, 180), face);
    EXPECT_EQ(pixel(m_list.GetRowHeight() - 1, 180), face);
    EXPECT_EQ(pixel(m_list.GetRowHeight() + 1, 180), m_list.GetColor(1));
    // The rows paint over the strip.
    RECT row{};
    ASSERT_TRUE(m_list.GetRowRect(0, -1, &row));
    EXPECT_EQ(pixel(3, (row.top + row.bottom) / 2), m_list.GetColor(1));
    ODCtrlExit();
    CODListCtrl::ResetClassSkin();
}

// Pictures of the gutter after a column was set and after a saved layout was loaded.
TEST_F(ListGutterPictures, AfterAColumnSetAndAfterALoad)
{
    CTempDir dir;
    const std::string ini = dir.File("list.ini");
    CWinApp app("guttertest");
    app.m_pszProfileName = ini.c_str();
    Make(TRUE);
    ASSERT_TRUE(m_list.SetColumn(0, Column("Player", 90)));
    EXPECT_EQ(HeaderWidth(0), 90 + kGutter);
    Shoot("odctrl_list_gutter_setcolumn");
    app.WriteProfileString("Lists", "Scores", "(2,2) 150 70 1 0");
    ASSERT_TRUE(m_list.LoadColumns("Lists", "Scores"));
    EXPECT_EQ(HeaderWidths(), (std::vector<int>{70 + kGutter, 150}));
    Shoot("odctrl_list_gutter_loaded");
}

// ---- Painting onto a printer ----

// A device context that counts the drawing calls made on it.
class CCountingDC : public CDC {
public:
    int textColours = 0;
    COLORREF SetTextColor(COLORREF c) override
    {
        ++textColours;
        return CDC::SetTextColor(c);
    }
};

struct PrintCase {
    const char* name;
    BOOL printing;
    BOOL doubleBuffer;
    bool direct;  // the drawing calls reach the given context itself
};

class ListGutterPrint : public GutterFixture, public ::testing::TestWithParam<PrintCase> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// A printer's context is drawn on directly even with buffering on; a screen context goes through
// the buffer. Either way the same picture arrives, and the header's band is left alone.
TEST_P(ListGutterPrint, APrinterIsDrawnOnDirectly)
{
    const PrintCase& c = GetParam();
    Make(TRUE);
    m_list.SetDoubleBuffer(c.doubleBuffer);
    const COLORREF paper = RGB(1, 2, 3);
    CCanvas canvas(360, 240, paper);  // a page larger than the list
    CCountingDC dc;
    ASSERT_TRUE(dc.Attach(canvas.Dc()));
    dc.m_bPrinting = c.printing;
    const int mode = dc.SetBkMode(OPAQUE);
    const RECT area{0, 0, 360, 240};
    m_list.PaintInto(&dc, area);
    dc.m_bPrinting = FALSE;
    // The context is handed back as it came: its mode, and no clip left (the header band was
    // kept out only while the list drew).
    EXPECT_EQ(dc.SetBkMode(mode), OPAQUE);
    dc.Detach();
    EXPECT_EQ(canvas.At(330, 100), paper);
    EXPECT_EQ(canvas.At(100, 220), paper);
    EXPECT_EQ(dc.textColours > 0, c.direct);
    RECT row{};
    ASSERT_TRUE(m_list.GetRowRect(2, -1, &row));
    EXPECT_EQ(canvas.At(250, (row.top + row.bottom) / 2), m_list.GetColor(1));
    EXPECT_EQ(canvas.At(3, 190), ::GetSysColor(COLOR_BTNFACE));  // the gutter strip
    RECT header{};
    m_list.GetHeaderCtrl()->GetWindowRect(&header);
    m_list.ScreenToClient(&header);
    ASSERT_GT(header.bottom, 0);
    EXPECT_EQ(canvas.At(150, header.bottom - 1), paper);
    // Some row text was drawn.
    int ink = 0;
    for (int x = row.left; x < 100; ++x)
        for (int y = row.top; y < row.bottom; ++y)
            ink += canvas.At(x, y) == m_list.GetColor(4) ? 1 : 0;
    EXPECT_GT(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListGutterPrint,
                         ::testing::Values(PrintCase{"PrinterBuffered", TRUE, TRUE, true},
                                           PrintCase{"PrinterUnbuffered", TRUE, FALSE, true},
                                           PrintCase{"ScreenBuffered", FALSE, TRUE, false},
                                           PrintCase{"ScreenUnbuffered", FALSE, FALSE, true}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The mouse messages only: a drop's new order stays unread until the next paint.
void PumpInput()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

class ListGutterDrag : public GutterFixture, public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { TearDownWindows(); }
};

// Name (with the gutter) is dropped after Score. Whether the record is saved before the list
// paints again or after, it holds the order on screen and no width in it holds the gutter, and
// the gutter has moved to Score, now shown first.
TEST_P(ListGutterDrag, TheGutterMovesWithADropAndStaysOutOfTheRecord)
{
    const bool paintFirst = GetParam();
    CTempDir dir;
    const std::string ini = dir.File("list.ini");
    CWinApp app("guttertest");
    app.m_pszProfileName = ini.c_str();
    Make();
    ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT head{};
    m_list.GetHeaderCtrl()->GetItemRect(0, &head);
    const int y = (head.top + head.bottom) / 2;
    InputMouseMove(40, y);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpInput();
    InputMouseMove(150, y);
    PumpInput();
    InputMouseMove(200, y);
    PumpInput();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpInput();
    ASSERT_EQ(m_list.GetHeaderCtrl()->GetOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(m_list.GetColumnWidth(0), 120);
    EXPECT_EQ(m_list.GetColumnWidth(1), 80);
    if (paintFirst)
        Pump();
    ASSERT_TRUE(m_list.SaveColumns("Lists", "Scores"));
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(app.GetProfileString("Lists", "Scores", ""))), "(2,2) 120 80 1 0");
    EXPECT_EQ(m_list.GetShownColumns(), (std::vector<int>{1, 0}));
    EXPECT_EQ(HeaderWidths(), (std::vector<int>{80 + kGutter, 120}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListGutterDrag, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PaintedFirst" : "SavedFirst");
                         });

}  // namespace
