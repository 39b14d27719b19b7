// The score history over a table: rows and totals, the sixth hand scrolling the newest rows into
// view, clicks on rows made with the mouse, names cut for the header and whole in the tip.

#include "client/game/ClientTile.h"
#include "client/windows/ScoreWnd.h"
#include "tests/client/windows/ResultRecordBuilder.h"
#include "tests/client/windows/TableWindowFixture.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kNames[4] = {"东风一号", "一个名字很长很长的玩家", "西风", "abcdefghijklm"};

class ScoreWndTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        theme.m_scoreWnd.nMaxRow = 5;  // the table's usual five visible rows
        wnd = std::make_unique<CScoreWnd>(&frame);
        ASSERT_TRUE(wnd->CreateWnd());
        wnd->SetNameSource([](int chair) { return std::string(kNames[chair]); });
    }
    void TearDown() override
    {
        wnd.reset();
        CTableWindowTest::TearDown();
    }

    // Hand n: chair n % 4 wins with a chow hand; scores follow the hand number.
    void AddHand(int n)
    {
        CResultRecordBuilder r;
        const int chair = n % 4;
        r.Group(chair, 0, {{0, 1}, {0, 2}, {0, 3}});
        r.Group(chair, 1, {{1, 4}, {1, 5}, {1, 6}});
        r.Group(chair, 2, {{2, 7}, {2, 7}, {2, 7}}, 2);
        r.Group(chair, 3, {{3, 2}, {3, 2}, {3, 2}}, 2);
        r.Group(chair, 4, {{4, 1}, {4, 1}});
        r.GroupCount(chair, 5);
        LONG scores[4] = {-n, -n, -n, -n};
        scores[chair] = 3 * n;
        wnd->AddRecord(n, r.BlockBytes(chair), scores, 4);
    }

    // A client point in the middle of visible row `row`.
    POINT RowPoint(int row) const
    {
        const POINT list = wnd->ListOrigin();
        return {list.x + 60, list.y + row * wnd->RowHeight() + wnd->RowHeight() / 2};
    }

    std::unique_ptr<CScoreWnd> wnd;
};

TEST_F(ScoreWndTest, ResetLeavesOnlyTheTotalsRowWithZeros)
{
    AddHand(1);
    wnd->Reset();
    ASSERT_EQ(wnd->GetRecordCount(), 1);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(wnd->GetRecord(0).nScore[p], 0);
    EXPECT_STREQ(wnd->GetRecord(0).szTitle, "总计");
    EXPECT_EQ(wnd->GetTopRow(), 0);
}

TEST_F(ScoreWndTest, TotalsSumEveryHandAndStayLast)
{
    for (int n = 1; n <= 4; ++n)
        AddHand(n);
    const LONG nodraw[4] = {5, -5, 0, 0};
    wnd->AddRecord(5, nullptr, nodraw, 4);
    ASSERT_EQ(wnd->GetRecordCount(), 6);
    // Chair c won hand c (and chair 0 hand 4): 3n for the winner, -n for the others.
    const LONG expected[4] = {12 - 1 - 2 - 3 + 5, 3 - 2 - 3 - 4 - 5, 6 - 1 - 3 - 4, 9 - 1 - 2 - 4};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(wnd->GetRecord(5).nScore[p], expected[p]) << p;
    EXPECT_STREQ(wnd->GetRecord(0).szTitle, "第2盘");
    EXPECT_STREQ(wnd->GetRecord(4).szTitle, "流局5");
    // More scores than players are never read past four.
    const LONG many[6] = {1, 1, 1, 1, 1000, 1000};
    wnd->AddRecord(6, nullptr, many, 6);
    EXPECT_EQ(wnd->GetRecord(6).nScore[0], expected[0] + 1);
}

TEST_F(ScoreWndTest, SixthHandShowsTheScrollBarAndTheNewestRows)
{
    for (int n = 1; n <= 4; ++n)
        AddHand(n);
    EXPECT_FALSE(wnd->GetScrollBar().GetStyle() & WS_VISIBLE) << "five rows fit";
    EXPECT_EQ(wnd->GetTopRow(), 0);
    AddHand(5);
    EXPECT_TRUE(wnd->GetScrollBar().GetStyle() & WS_VISIBLE);
    EXPECT_EQ(wnd->GetTopRow(), 1);
    AddHand(6);
    EXPECT_EQ(wnd->GetRecordCount(), 7);
    EXPECT_EQ(wnd->GetTopRow(), 2);
    EXPECT_EQ(wnd->GetScrollBar().GetScrollPos(), 2);
    // The bar's new position scrolls the table; one past the end is held at the last page.
    wnd->SendMessage(CSkinScrollBar::kPositionMessage, 0, 0);
    EXPECT_EQ(wnd->GetTopRow(), 0);
    wnd->SendMessage(CSkinScrollBar::kPositionMessage, 40, 0);
    EXPECT_EQ(wnd->GetTopRow(), 2);
}

TEST_F(ScoreWndTest, ClicksSelectTheRowUnderThePointerAndNothingBelowTheRows)
{
    for (int n = 1; n <= 6; ++n)
        AddHand(n);
    wnd->Show();
    PumpPending();
    ASSERT_TRUE(wnd->IsWindowVisible());
    EXPECT_EQ(wnd->GetSelected(), 5) << "showing selects the last hand";
    EXPECT_EQ(wnd->GetTileCount(), 14);
    const HWND hwnd = wnd->GetSafeHwnd();
    ClickAt(hwnd, RowPoint(0).x, RowPoint(0).y);
    EXPECT_EQ(wnd->GetSelected(), 2) << "row 0 under top row 2";
    EXPECT_GT(wnd->GetTileCount(), 0);
    ClickAt(hwnd, RowPoint(4).x, RowPoint(4).y);
    EXPECT_EQ(wnd->GetSelected(), 6) << "the totals row";
    EXPECT_EQ(wnd->GetTileCount(), 0);
    // Row 5 is one past the visible rows, still inside the table area: nothing, and the header
    // picture comes back.
    const POINT below = {RowPoint(0).x, wnd->ListOrigin().y + 5 * wnd->RowHeight() + 2};
    ASSERT_LE(below.y, wnd->ListOrigin().y + CScoreWnd::kTableHeight);
    ClickAt(hwnd, below.x, below.y);
    EXPECT_EQ(wnd->GetSelected(), -1);
    ClickAt(hwnd, RowPoint(1).x, RowPoint(1).y);
    EXPECT_EQ(wnd->GetSelected(), 3);
    // Above the table and left of it.
    const POINT list = wnd->ListOrigin();
    EXPECT_EQ(wnd->RecordAt(list.x + 10, list.y - 1), -1);
    EXPECT_EQ(wnd->RecordAt(list.x - 1, list.y + 2), -1);
}

TEST_F(ScoreWndTest, ClickPastTheLastRecordSelectsNothing)
{
    AddHand(1);
    wnd->Show();
    PumpPending();
    ClickAt(wnd->GetSafeHwnd(), RowPoint(3).x, RowPoint(3).y);
    EXPECT_EQ(wnd->GetSelected(), -1);
    EXPECT_EQ(wnd->GetTileCount(), 0);
}

// A hand ends while the history is open: the record the user selected stays selected, with its
// tiles, and a click on the new hand's row selects that hand and lays its tiles out.
TEST_F(ScoreWndTest, ASelectionStaysOnItsRecordWhenAHandEnds)
{
    const struct {
        const char* what;
        int row;            // the visible row clicked before the hand ends
        const char* title;  // the record selected after it
        int tiles;
    } cases[] = {{"the totals", 2, "总计", 0}, {"a hand", 1, "第3盘", 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wnd->Reset();
        AddHand(1);
        AddHand(2);
        wnd->Show();
        PumpPending();
        ClickAt(wnd->GetSafeHwnd(), RowPoint(c.row).x, RowPoint(c.row).y);
        ASSERT_EQ(wnd->GetSelected(), c.row);
        AddHand(3);
        PumpPending();
        ASSERT_GE(wnd->GetSelected(), 0);
        EXPECT_STREQ(wnd->GetRecord(wnd->GetSelected()).szTitle, c.title);
        EXPECT_EQ(wnd->GetTileCount(), c.tiles);
        const std::string picture = std::string("score-history-kept-on-") + (c.tiles == 0 ? "totals" : "hand") + ".png";
        EXPECT_TRUE(SaveWindowPng(wnd->GetSafeHwnd(), WindowPicturePath(picture.c_str()).c_str()));
        // The new hand's row, where the totals were.
        ClickAt(wnd->GetSafeHwnd(), RowPoint(2).x, RowPoint(2).y);
        EXPECT_EQ(wnd->GetSelected(), 2);
        EXPECT_STREQ(wnd->GetRecord(2).szTitle, "第4盘");
        EXPECT_EQ(wnd->GetTileCount(), 14) << "the new hand's tiles are laid out";
        wnd->ShowWindow(SW_HIDE);
    }
}

TEST_F(ScoreWndTest, LongNamesAreCutInTheHeaderAndWholeInTheTip)
{
    EXPECT_EQ(CScoreWnd::HeaderName("abcdefghijkl"), "abcdefghijkl");
    EXPECT_EQ(CScoreWnd::HeaderName("abcdefghijklm"), "abcdefghi...");
    // A double-byte character is never split: nine bytes hold four of them.
    EXPECT_EQ(CScoreWnd::HeaderName(kNames[1]), "一个名字...");
    ToolObjInfo tool;
    tool.nId = 3;
    wnd->SendMessage(CScoreWnd::kTipMessage, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(tool.szText, "玩家：abcdefghijklm");
    // The tip keeps to 31 bytes, whole characters.
    tool.nId = 1;
    wnd->SendMessage(CScoreWnd::kTipMessage, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_LE(std::strlen(tool.szText), CScoreWnd::kTipCapacity);
    EXPECT_EQ(std::string(tool.szText).rfind("玩家：一个名字很长很长", 0), 0u);
    tool.nId = 9;
    std::strcpy(tool.szText, "kept");
    wnd->SendMessage(CScoreWnd::kTipMessage, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(tool.szText, "kept") << "no such player";
}

TEST_F(ScoreWndTest, PictureAfterSixHandsIsOnTheScreenAsSoonAsShown)
{
    constexpr COLORREF kStale = RGB(0x12, 0x34, 0x56);
    for (int n = 1; n <= 6; ++n)
        AddHand(n);
    PumpPending();
    FillFrame(kStale);
    wnd->Show();
    // Before any message: a window opened over it at once finds the history, not the table.
    const POINT row = RowPoint(1);
    EXPECT_NE(ScreenPixel(wnd->GetSafeHwnd(), row.x, row.y), kStale);
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(wnd->GetSafeHwnd(), WindowPicturePath("score-history-six-hands.png").c_str()));
}

}  // namespace
