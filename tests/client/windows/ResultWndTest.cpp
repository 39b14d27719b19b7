// The result window over a table: a claimed win with its fans and tiles, a drawn hand, the
// spectator's disabled button, the countdown that continues the table, the result choice passed
// on, and the advert page shown by the window's own worker.

#include "client/game/ClientTile.h"
#include "client/windows/ResultWnd.h"
#include "host/gdi/SurfaceDC.h"
#include "platform/controls/KQAdCtrl.h"
#include "rules/WinCheckResult.h"
#include "tests/client/windows/ResultRecordBuilder.h"
#include "tests/client/windows/TableWindowFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* kNames[4] = {"东风一号", "南风", "西风玩家", "北风"};

class ResultWndTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        wnd = std::make_unique<CResultWnd>(&frame, &frameState);
        ASSERT_TRUE(wnd->CreateWnd());
        // Stands in for the client game object's fan judge: every scored rule, worth its id + 1.
        wnd->SetFanLister([](const WinCheckResult& result, std::vector<FanRecord>& out) {
            for (int rule = 0; rule < kFanRuleCount; ++rule) {
                if (result.fanFlags[rule] > 0) {
                    FanRecord fan{};
                    fan.id = rule;
                    fan.value = rule + 1;
                    out.push_back(fan);
                }
            }
        });
        wnd->SetNameSource([](int chair, bool second) {
            return second ? std::string("nick") + std::to_string(chair) : std::string(kNames[chair]);
        });
    }
    void TearDown() override
    {
        wnd.reset();
        CTableWindowTest::TearDown();
    }

    // Chair 2 wins on a claimed tile with four chows and a pair; three fans scored.
    static CResultRecordBuilder ClaimedWin()
    {
        CResultRecordBuilder r;
        for (int chair = 0; chair < 4; ++chair)
            r.WinValue(chair, -1);
        r.WinValue(2, 8);
        r.Group(2, 0, {{0, 6}, {0, 7}, {0, 8}});
        r.Group(2, 1, {{2, 1}, {2, 2}, {2, 3}});
        r.Group(2, 2, {{1, 2}, {1, 3}, {1, 4}});
        r.Group(2, 3, {{3, 1}, {3, 1}, {3, 1}}, 2);
        r.Group(2, 4, {{4, 0}, {4, 0}});
        r.GroupCount(2, 5, 1);
        r.WinningCode(2, TileCodeOf(1, 4));
        r.Fan(2, 5);
        r.Fan(2, 6);
        r.Fan(2, 7);
        r.Put(r.Block(2) + 0x28C, 2);  // fan 5's own value
        r.Flags(2, 0x20);
        const LONG hand[4] = {-8, -8, 24, -8};
        for (int chair = 0; chair < 4; ++chair)
            r.Score(chair, hand[chair], 1000 + hand[chair]);
        return r;
    }

    int frameState = 0;
    std::unique_ptr<CResultWnd> wnd;
};

std::vector<BYTE> AdvertRecord(const std::string& page);

TEST_F(ResultWndTest, ClaimedWinShowsTheWinnerFansTilesAndCountdown)
{
    const std::vector<BYTE> advert = AdvertRecord("http://ads.example/%1.htm");
    ASSERT_TRUE(wnd->SetAdvertRecord(advert.data(), advert.size()));
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    PumpPending();
    EXPECT_TRUE(wnd->IsWindowVisible());
    EXPECT_EQ(wnd->GetTopScorer(), 2);
    EXPECT_EQ(wnd->GetCountdown(), 30);
    ASSERT_EQ(wnd->GetFans().size(), 3u);
    EXPECT_EQ(wnd->GetFans()[0].value, 2) << "fan 5 shows the block's own value";
    EXPECT_EQ(wnd->GetFanTotal(), 2 + 7 + 8);
    ASSERT_EQ(wnd->GetTileCount(), 14);
    // The fixed chow first, then the sorted groups, the pair last; one row.
    EXPECT_EQ(wnd->GetTile(0)->GetCode(), TileCodeOf(0, 6));
    EXPECT_EQ(wnd->GetTile(3)->GetCode(), TileCodeOf(1, 2));
    EXPECT_EQ(wnd->GetTile(12)->GetCode(), TileCodeOf(4, 0));
    for (int i = 1; i < 14; ++i)
        EXPECT_EQ(wnd->GetTile(i)->Y(), wnd->GetTile(0)->Y());
    EXPECT_EQ(wnd->GetWinningTile()->GetCode(), TileCodeOf(1, 4));
    EXPECT_TRUE(wnd->GetContinueButton().IsWindowEnabled());
    EXPECT_TRUE(wnd->IsSmallLayout()) << "a 1024 x 743 table";
    wnd->JoinAdvertWorker();
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(wnd->GetSafeHwnd(), WindowPicturePath("result-window-claimed-win.png").c_str()));
}

// What a window opened over the result window at once (the end-of-game notice does) finds on
// the screen beneath: the result window with its controls, and the header where no advert page is.
TEST_F(ResultWndTest, ShownWindowIsOnTheScreenBeforeAnyMessageWithItsHeaderUncovered)
{
    constexpr COLORREF kStale = RGB(0x12, 0x34, 0x56);
    PumpPending();
    FillFrame(kStale);
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    ASSERT_NE(wnd->GetAdvertPane(), nullptr);
    EXPECT_FALSE(wnd->GetAdvertPane()->IsWindowVisible()) << "no page to show";
    const HWND self = wnd->GetSafeHwnd();
    EXPECT_NE(ScreenPixel(self, 20 + 136 + 58, 240), kStale) << "the score rows";
    // The end-of-game notice opens over the rows at once: its first picture is what lies beneath.
    POINT rows{20 + 136 + 58, 240};
    ::ClientToScreen(self, &rows);
    HWND notice = ::CreateWindowEx(0, AfxRegisterWndClass(0, nullptr), "notice", WS_POPUP | WS_VISIBLE, rows.x,
                                   rows.y, 40, 20, frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(notice, nullptr);
    HDC noticeDc = ::GetDC(notice);
    EXPECT_NE(GetPixel(noticeDc, 0, 0), kStale) << "the notice's first picture";
    ::ReleaseDC(notice, noticeDc);
    ::DestroyWindow(notice);
    RECT button{};
    wnd->GetContinueButton().GetClientRect(&button);
    EXPECT_NE(ScreenPixel(wnd->GetContinueButton().GetSafeHwnd(), button.right / 2, button.bottom / 2), kStale)
        << "the continue button";
    // The header's own pixel, not the empty pane's fill.
    const POINT header = wnd->IsSmallLayout() ? POINT{17, 36} : POINT{36, 38};
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, theme.Bmp("ResultDefault.bmp"));
    const COLORREF expected = GetPixel(memory, 30, 20);
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_EQ(ScreenPixel(self, header.x + 30, header.y + 20), expected) << "the header";
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(self, WindowPicturePath("result-window-header.png").c_str()));
    // An advert page shows the pane over the header.
    const std::vector<BYTE> advert = AdvertRecord("http://ads.example/a.htm");
    ASSERT_TRUE(wnd->SetAdvertRecord(advert.data(), advert.size()));
    wnd->JoinAdvertWorker();
    EXPECT_TRUE(wnd->GetAdvertPane()->IsWindowVisible());
}

// The window's shape: key-coloured pixels within 20 pixels of any edge of the picture are cut
// away, not only those of its corners; key-coloured pixels further in stay.
TEST_F(ResultWndTest, KeyColouredPixelsAlongEveryEdgeAreCutFromTheWindow)
{
    HBITMAP back = theme.Bmp("ResultWnd.bmp");
    ASSERT_NE(back, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(back, sizeof(info), &info));
    const int w = info.bmWidth, h = info.bmHeight;
    const POINT cut[] = {{w / 2, 5}, {5, h / 2}, {w - 3, h / 2}, {w / 2, h - 3}, {w / 2, 20}};
    const POINT kept[] = {{w / 2, h / 2}, {25, h / 2}, {w / 2, 21}};
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, back);
    for (const POINT& p : cut)
        SetPixel(memory, p.x, p.y, RGB(0xFF, 0x00, 0xFF));
    for (const POINT& p : kept)
        SetPixel(memory, p.x, p.y, RGB(0xFF, 0x00, 0xFF));
    SelectObject(memory, old);
    DeleteDC(memory);
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(wnd->GetSafeHwnd(), shape), ERROR);
    for (const POINT& p : cut)
        EXPECT_FALSE(PtInRegion(shape, p.x, p.y)) << p.x << "," << p.y;
    for (const POINT& p : kept)
        EXPECT_TRUE(PtInRegion(shape, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_TRUE(PtInRegion(shape, w / 2 + 1, 5)) << "the pixel beside a cut one";
    DeleteObject(shape);
}

// A machine without the memory for the window's back buffer: the window has nothing to draw into
// and is not made.
TEST_F(CTableWindowTest, ResultWindowWithoutRoomForItsBackBufferIsNotMade)
{
    int state = 0;
    CResultWnd result(&frame, &state);
    const size_t previous = GdiSetPixelMemoryLimit(64);
    const BOOL made = result.CreateWnd();
    GdiSetPixelMemoryLimit(previous);
    EXPECT_FALSE(made);
    EXPECT_EQ(result.GetSafeHwnd(), nullptr);
}

// A winner with every fan the judge can list (eight: four rows of two columns) has none written
// where the fans' total stands, nor under the continue button, in the small layout of a 1024 x 743
// table and in the large one. Those areas (with a few pixels round them) must show what they show
// when one fan, worth the whole total, is listed alone at the top left.
TEST_F(ResultWndTest, NoFanIsWrittenWhereTheFansTotalOrTheButtonStands)
{
    const struct {
        const char* what;
        int width, height;
        RECT total;  // the fans' total, where the window writes it
        const char* picture;
    } cases[] = {
        {"the small layout", kFrameWidth, kFrameHeight, {400, 369, 480, 443}, "result-window-eight-fans.png"},
        {"the large layout", 1260, 960, {457, 420, 501, 443}, "result-window-eight-fans-large.png"},
    };
    std::vector<FanRecord> listed;
    wnd->SetFanLister([&listed](const WinCheckResult&, std::vector<FanRecord>& out) { out = listed; });
    std::vector<FanRecord> eight, one(1);
    for (int id = 0; id < kFanRuleCount; ++id) {
        FanRecord fan{};
        fan.id = id;
        fan.value = 8 * (id + 1);  // two digits from the second on
        eight.push_back(fan);
        one[0].value += fan.value;
    }
    CResultRecordBuilder r = ClaimedWin();
    r.Put(r.Block(2) + 0x28C, eight[5].value);  // fan 5 shows the block's own value
    CSkinButton& button = wnd->GetContinueButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame.SetWindowPos(nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(theme.Relayout(c.width, c.height));
        wnd->ApplyTheme();  // as the frame does after a size change
        // What the window shows in the area; the button is put aside to see what lies under it.
        auto shown = [&](const std::vector<FanRecord>& fans, const RECT& area) {
            listed = fans;
            EXPECT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
            button.ShowWindow(SW_HIDE);
            PumpPending();
            wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            std::vector<COLORREF> pixels;
            HDC dc = ::GetDC(wnd->GetSafeHwnd());
            for (int y = area.top - 3; y < area.bottom + 3; ++y)
                for (int x = area.left - 3; x < area.right + 3; ++x)
                    pixels.push_back(GetPixel(dc, x, y));
            ::ReleaseDC(wnd->GetSafeHwnd(), dc);
            button.ShowWindow(SW_SHOW);
            return pixels;
        };
        RECT buttonArea{};
        button.GetWindowRect(&buttonArea);
        wnd->ScreenToClient(&buttonArea);
        const struct {
            const char* what;
            RECT area;
        } areas[] = {{"the total", c.total}, {"the continue button", buttonArea}};
        for (const auto& a : areas) {
            SCOPED_TRACE(a.what);
            const std::vector<COLORREF> alone = shown(one, a.area);
            EXPECT_EQ(wnd->IsSmallLayout(), c.width == kFrameWidth);
            const std::vector<COLORREF> all = shown(eight, a.area);
            ASSERT_EQ(wnd->GetFans().size(), 8u);
            EXPECT_EQ(wnd->GetFanTotal(), one[0].value);
            size_t differ = 0;
            for (size_t i = 0; i < all.size(); ++i)
                differ += all[i] != alone[i];
            EXPECT_EQ(differ, 0u) << "pixels of a fan in the area";
        }
        EXPECT_TRUE(SaveWindowPng(wnd->GetSafeHwnd(), WindowPicturePath(c.picture).c_str()));
    }
}

TEST_F(ResultWndTest, DrawnHandShowsNoTilesNoFansAndNoTotal)
{
    CResultRecordBuilder r = ClaimedWin();
    r.Drawn();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(wnd->GetTopScorer(), -1);
    EXPECT_EQ(wnd->GetTileCount(), 0);
    EXPECT_TRUE(wnd->GetFans().empty());
    EXPECT_EQ(wnd->GetFanTotal(), 0);
    // A winning record after a drawn one and back: nothing of the earlier hand stays.
    ASSERT_TRUE(wnd->Show(ClaimedWin().bytes.data(), kResultRecordSize));
    EXPECT_EQ(wnd->GetTileCount(), 14);
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(wnd->GetTileCount(), 0);
}

TEST_F(ResultWndTest, ShortRecordIsRefusedAndNullHides)
{
    CResultRecordBuilder r = ClaimedWin();
    EXPECT_FALSE(wnd->Show(r.bytes.data(), kResultRecordSize - 1));
    EXPECT_FALSE(wnd->IsWindowVisible());
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    EXPECT_TRUE(wnd->Show(nullptr, 0));
    EXPECT_FALSE(wnd->IsWindowVisible());
}

TEST_F(ResultWndTest, CountdownContinuesTheTableAtZeroWithoutAnotherTick)
{
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    Seconds(29);
    EXPECT_EQ(wnd->GetCountdown(), 1);
    EXPECT_EQ(frameState, 0);
    Seconds(1);
    EXPECT_EQ(wnd->GetCountdown(), 0);
    EXPECT_EQ(frameState, CResultWnd::kFrameStateContinued);
    EXPECT_FALSE(wnd->IsTimerRunning());
    frameState = 0;
    Seconds(3);
    EXPECT_EQ(frameState, 0) << "no tick after continuing";
}

TEST_F(ResultWndTest, ContinueButtonClickedWithTheMouse)
{
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    PumpPending();
    RECT button{};
    wnd->GetContinueButton().GetWindowRect(&button);
    ::ScreenToClient(wnd->GetSafeHwnd(), reinterpret_cast<POINT*>(&button));
    ClickAt(wnd->GetSafeHwnd(), button.left + 6, button.top + 6);
    EXPECT_EQ(frameState, CResultWnd::kFrameStateContinued);
    EXPECT_FALSE(wnd->IsTimerRunning());
}

TEST_F(ResultWndTest, SpectatorSeesTheButtonDisabledAndTheCountdownStillContinues)
{
    TheTableEnv().watcher = true;
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    EXPECT_FALSE(wnd->GetContinueButton().IsWindowEnabled());
    Seconds(30);
    EXPECT_EQ(frameState, CResultWnd::kFrameStateContinued);
}

TEST_F(ResultWndTest, ResultChoiceGoesToTheConnection)
{
    std::vector<std::pair<int, DWORD>> sent;
    wnd->SetChoiceSender([&sent](int choice, DWORD value) {
        sent.push_back({choice, value});
        return TRUE;
    });
    wnd->SendMessage(CResultWnd::kChoiceMessage, 3, 77);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::pair<int, DWORD>{3, 77}));
}

// An advert description: first word 5, advert 9, one web page naming the winner.
std::vector<BYTE> AdvertRecord(const std::string& page)
{
    std::vector<BYTE> bytes(36 + page.size(), 0);
    const DWORD header[2] = {0x205, DWORD(bytes.size() - 8)};
    std::memcpy(bytes.data(), header, 8);
    const DWORD first = 5, number = 9;
    std::memcpy(bytes.data() + 8, &first, 4);
    std::memcpy(bytes.data() + 12, &number, 4);
    bytes[32] = BYTE(page.size());
    std::memcpy(bytes.data() + 36, page.data(), page.size());
    return bytes;
}

TEST_F(ResultWndTest, AdvertPageForTheTopScorerIsShownByTheWorkerAndJoined)
{
    ASSERT_NE(wnd->GetAdvertPane(), nullptr);
    const std::vector<BYTE> advert = AdvertRecord("http://ads.example/%1/%2.htm");
    // A player's first record shows at once, with no winner yet: the keys stay as they are.
    ASSERT_TRUE(wnd->SetAdvertRecord(advert.data(), advert.size()));
    wnd->JoinAdvertWorker();
    EXPECT_EQ(wnd->GetLastAdvertPage(), "http://ads.example/%1/%2.htm");
    CResultRecordBuilder r = ClaimedWin();
    ASSERT_TRUE(wnd->Show(r.bytes.data(), r.bytes.size()));
    wnd->JoinAdvertWorker();
    EXPECT_EQ(wnd->GetLastAdvertPage(), std::string("http://ads.example/") + kNames[2] + "/nick2.htm");
    // The window goes while a worker may run: it is joined first.
    ASSERT_TRUE(wnd->SetAdvertRecord(advert.data(), advert.size()));
    wnd.reset();
}

TEST_F(ResultWndTest, AdvertRecordsAreBoundedByTheirBuffer)
{
    std::vector<BYTE> big(CResultWnd::kAdvertRecordCapacity + 16, 0);
    const DWORD header[2] = {0x205, DWORD(big.size() - 8)};
    std::memcpy(big.data(), header, 8);
    EXPECT_FALSE(wnd->SetAdvertRecord(big.data(), big.size()));
    // A length word past what arrived.
    std::vector<BYTE> lying = AdvertRecord("http://ads.example/a.htm");
    const DWORD more = 400;
    std::memcpy(lying.data() + 4, &more, 4);
    EXPECT_FALSE(wnd->SetAdvertRecord(lying.data(), lying.size()));
    EXPECT_FALSE(wnd->SetAdvertRecord(lying.data(), 4));
}

}  // namespace
