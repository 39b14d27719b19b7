// The own seat handed to the table with the trusteeship button, with the real client and the local
// server in this process, the host clock held by the test. The client shows every move at the pace
// of its flights and, with the trusteeship the player asked for, answers each turn it shows
// itself; the table plays the seat by those answers.
// - Taken back in the middle of a hand, the player's first offer shows soon after the table made
//   it, and no answer of the client ever came for a turn the table had already played.
// - A game whose last hand ends in trusteeship keeps its last results up until the player is done
//   with them, and then ends as the server's own end: no notice blames the trusteeship.
// - A connection really lost while the seat is in trusteeship still ends on that notice.

#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/ResultWnd.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/client/PictureShot.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/LocalServerThread.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kReadyCommand = 169;
constexpr int kTrusteeshipButton = 14;  // command 183: 托管 and 取消托管
constexpr DWORD kOwnTurnFlag = 0x20;
constexpr int kOwnChair = 0;
constexpr DWORD kStepMs = 31;  // the manual clock's step: one frame of a flight
// A loaded machine (sanitizers, parallel tests) may take long to start the table.
constexpr int kStartBoundMs = 60000;
// What the server program gives its clients to leave once the game is over (10 rounds of 50 ms).
constexpr int kProgramEndSteps = 500 / int(kStepMs);
const char kTrusteeshipEnd[] = "由于该玩家托管了游戏，游戏结束！";

int Handled(const CMainFrame& frame, DWORD id)
{
    const auto& handled = frame.GetDispatchCounts().handled;
    const auto found = handled.find(id);
    return found == handled.end() ? 0 : found->second;
}

class LocalTableTrusteeshipTest : public AppTest {
protected:
    void TearDown() override
    {
        // Also after the table closed by itself: the application's end follows.
        if (m_pFrame != nullptr)
            EndRun();
        m_pTable.reset();
        TheTableEnv().ready = false;
        AppTest::TearDown();
    }
    // The local server with these options, the client at chair 0 logged in and its game windows
    // set up; then the server's thread stops and the test pumps both ends itself, and the canvas's
    // rounds run on the test's step, so flights end on the manual clock alone.
    bool Start(const TableOptions& options)
    {
        m_pTable = std::make_unique<CServerThread>(options);
        if (!m_pTable->Start())
            return false;
        SetLaunchRecord(kOwnChair, m_pTable->Port());
        if (!RunInitInstance())
            return false;
        m_pFrame = theApp.GetMainFrame();
        if (m_pFrame == nullptr ||
            !PumpUntil([&] { return m_pFrame->m_bReady && m_pFrame->GetGameObj() != nullptr &&
                                    Handled(*m_pFrame, 0xB066) > 0; },
                       kStartBoundMs))
            return false;
        m_pTable->Stop();
        m_pFrame->GetCanvas().Stop();
        return true;
    }
    // Ready, the deal, the first turn, and the seat handed to the table with the button.
    void PlayIntoTrusteeship()
    {
        m_pFrame->SendMessage(WM_COMMAND, kReadyCommand, 0);
        ASSERT_TRUE(StepUntil(
            [&] { return Handled(*m_pFrame, 0xB012) > 0 && !Game()->IsDealing() && OwnTurnShown(); }, 60000))
            << "the first turn did not show\n" << Log();
        ASSERT_TRUE(TrusteeshipButtonUp());
        ClickTrusteeship();
        ASSERT_TRUE(StepUntil([&] { return Server().Table().IsTrustee(kOwnChair); }, 5000));
    }
    CGameServer& Server() { return m_pTable->Server(); }
    CMahjongClientObj* Game() { return m_pFrame->GetGameObj(); }
    bool Alive() const { return theApp.GetMainFrame() == m_pFrame; }
    // What moved on either end: the frames the client dispatched and the requests the table took.
    size_t Activity()
    {
        size_t total = m_pTable ? Server().Table().Received().size() + Server().PendingOutput() : 0;
        if (Alive()) {
            for (int outcome : m_pFrame->GetDispatchCounts().outcomes)
                total += size_t(outcome);
        }
        return total;
    }
    // The client and the table exchange what they have until neither moves.
    void Settle()
    {
        int quiet = 0;
        for (int round = 0; round < 10000 && quiet < 3 && Alive(); ++round) {
            const size_t before = Activity();
            PumpPending();
            if (m_pTable)
                Server().Pump(1);
            else
                PumpUntil([] { return false; }, 1);
            PumpPending();
            quiet = Activity() == before ? quiet + 1 : 0;
        }
    }
    // One step of the manual clock: the canvas's round, then the exchange.
    void Step()
    {
        clock.Advance(kStepMs);
        m_pFrame->GetCanvas().RunRound();
        Settle();
        if (m_onStep && Alive())
            m_onStep();
    }
    // Steps until done holds; false when the table closed or the manual bound ran out first.
    bool StepUntil(const std::function<bool()>& done, ULONGLONG boundMs)
    {
        const ULONGLONG end = GetTickCount64() + boundMs;
        Settle();
        while (Alive() && !done()) {
            if (GetTickCount64() >= end)
                return false;
            Step();
        }
        return Alive();
    }
    // Steps until the client has closed its table; false when the manual bound ran out first.
    bool StepUntilClosed(ULONGLONG boundMs)
    {
        const ULONGLONG end = GetTickCount64() + boundMs;
        while (Alive() && GetTickCount64() < end)
            Step();
        return !Alive();
    }
    // The server program's end once its table is done: it pumps on a little while clients are
    // connected (they may leave on their own), then it is gone and its connections with it.
    void EndLikeTheProgram()
    {
        m_onStep = [&, rounds = 0]() mutable {
            if (m_pTable == nullptr || !Server().Table().IsDone())
                return;
            if (++rounds > kProgramEndSteps || Server().ConnectionCount() == 0)
                m_pTable.reset();
        };
    }
    bool OwnTurnShown() { return OfferShown() && (Game()->GetActionFlags() & kOwnTurnFlag) != 0; }
    // An offer to the seat (its turn, or a claim on another's discard) that waits for the player.
    bool OfferShown()
    {
        CMahjongClientPlayer* own = Game()->OwnPlayer();
        return Game()->GetActionFlags() != 0 && own != nullptr && !own->IsAutoPlay();
    }
    static void ClickAt(const RECT& screen)
    {
        InputMouseMove((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    // The trusteeship button clicked as the user's hand does it.
    void ClickTrusteeship()
    {
        RECT rect{};
        m_pFrame->GetTableButton(kTrusteeshipButton).GetWindowRect(&rect);
        ClickAt(rect);
    }
    bool TrusteeshipButtonUp()
    {
        CSkinButton& button = m_pFrame->GetTableButton(kTrusteeshipButton);
        return button.GetSafeHwnd() != nullptr && button.IsWindowVisible() && button.IsWindowEnabled();
    }
    bool ResultsShown()
    {
        CResultWnd* results = m_pFrame->GetResultWnd();
        return results != nullptr && results->GetSafeHwnd() != nullptr && results->IsWindowVisible();
    }
    // The table's discards for the chair so far this hand.
    int TableDiscards(int chair)
    {
        const CMahjongPlayer* player = Server().Table().Model().GetSeatPlayer(chair);
        return player != nullptr ? player->GetRiverCount() : 0;
    }
    int NoticesWith(const std::string& text) const
    {
        int n = 0;
        for (const CShownNotice& shown : m_notices.m_shown)
            n += shown.text.find(text) != std::string::npos;
        return n;
    }
    // The screen, as a PNG in the picture folder.
    static bool SaveScreen(const char* name) { return SaveScreenPng((PictureFolder() + "/" + name).c_str()); }
    // The table as the game object paints it (its background and its tiles), under the table lock.
    bool SaveTable(const char* name)
    {
        RECT client{};
        m_pFrame->GetClientRect(&client);
        CPictureShot shot(client.right, client.bottom);
        TheTableLock().Lock();
        Game()->PaintBackground(shot.Dc());
        Game()->PaintTable(shot.Dc());
        TheTableLock().Unlock();
        return !shot.Save(name).empty();
    }
    // The log and the notices shown, for a failure's message.
    std::string Log()
    {
        std::string text;
        for (const std::string& line : m_log.Entries())
            text += line + "\n";
        for (const CShownNotice& shown : m_notices.m_shown)
            text += "notice: " + shown.text + "\n";
        return text;
    }

    // One hand of the table the cases play (long enough for six turns of the seat and more), at
    // the server program's player pace.
    static TableOptions OneHand(int countdownSeconds)
    {
        TableOptions options;
        options.seed = 3;
        options.handLimit = 1;
        options.countdownSeconds = countdownSeconds;
        options.trusteePaceMs = 1000;
        return options;
    }

    CManualClock clock{100000};
    std::unique_ptr<CServerThread> m_pTable;
    CMainFrame* m_pFrame = nullptr;
    std::function<void()> m_onStep;
};

// Trusteeship from the button at the first turn; the client answers six of the seat's turns
// itself; the button takes the seat back. The player's first offer from then on shows within two
// seconds of the table's offer (or of the hand-over, for an offer the table still owed: the later
// of the two), and the table took every answer the client sent: none came for a turn it had
// already played.
TEST_F(LocalTableTrusteeshipTest, TheSeatTakenBackShowsItsFirstOfferSoonAfterTheTableMakesIt)
{
    TableOptions options = OneHand(15);
    options.recordRequests = true;
    ASSERT_TRUE(Start(options));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTrusteeship());
    const int before = TableDiscards(kOwnChair);
    ASSERT_TRUE(StepUntil([&] { return TableDiscards(kOwnChair) >= before + 6 && TrusteeshipButtonUp(); }, 120000))
        << "the table did not play six turns of the seat: " << TableDiscards(kOwnChair) - before << "\n" << Log();

    // Taken back: when the table offered the seat each of its offers (or handed back one it still
    // owed), by the offer's number; and the first offer the client leaves to the player.
    ClickTrusteeship();
    std::map<DWORD, ULONGLONG> offered;
    m_onStep = [&] {
        if (!Server().Table().IsTrustee(kOwnChair) && Server().Table().OwedOffer(kOwnChair) != 0)
            offered.emplace(Server().Table().Counter(), GetTickCount64());
    };
    ASSERT_TRUE(StepUntil([&] { return OfferShown(); }, 60000)) << "no offer showed after 取消托管\n" << Log();
    const ULONGLONG shown = GetTickCount64();
    const auto offer = offered.find(Game()->GetActionSeq());
    ASSERT_NE(offer, offered.end()) << "the offer shown was made before the hand-back";
    EXPECT_LE(shown - offer->second, 2000u) << "the first offer showed " << shown - offer->second
                                            << " ms after the table made it";
    if (OwnTurnShown()) {
        EXPECT_TRUE(SaveTable("trusteeship_taken_back"));
    }

    // Every answer the client sent was taken: the client's own discards for the seat among them.
    int ownDiscards = 0;
    for (const auto& request : Server().Table().Received())
        ownDiscards += request.first == kOwnChair && request.second->m_dwId == 0xB016;
    EXPECT_GE(ownDiscards, 6);
    for (const std::string& line : m_log.Entries())
        EXPECT_EQ(line.find("out of turn"), std::string::npos) << line;
}

// The player takes the seat back, with a click on 取消托管, while the table has offered it a turn
// and not yet played it: from the button's trusteeship (its client had yet to show the offer) and
// from a countdown that ran out (the table plays the seat, its client sets the offers aside). The
// turn shows within two seconds of the click, a click on a tile discards, and the seat stays the
// player's up to its next turn.
class SeatTakenBack : public LocalTableTrusteeshipTest, public ::testing::WithParamInterface<bool> {
protected:
    // A tile of the own hand clicked as the user's hand does it: the drawn one, else the last.
    void ClickOwnTile()
    {
        CMahjongClientPlayer* own = Game()->OwnPlayer();
        TheTableLock().Lock();
        CMahjongClientTile* tile = static_cast<CMahjongClientTile*>(own->GetDrawnTile());
        if (tile == nullptr)
            tile = own->HandTile(own->GetHandCount() - 1);
        POINT pt{};
        if (tile != nullptr)
            pt = POINT{tile->X() + tile->Width() / 2, tile->Y() + tile->Height() / 2};
        TheTableLock().Unlock();
        ASSERT_NE(tile, nullptr);
        ::ClientToScreen(m_pFrame->GetSafeHwnd(), &pt);
        ClickAt(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1});
    }
};

TEST_P(SeatTakenBack, TheTurnTheTableStillOwesShowsAtOnceAndIsPlayed)
{
    const bool timedOut = GetParam();
    TableOptions options = OneHand(15);
    options.recordRequests = true;
    ASSERT_TRUE(Start(options));
    CGameTable& table = Server().Table();
    if (timedOut) {
        m_pFrame->SendMessage(WM_COMMAND, kReadyCommand, 0);
        ASSERT_TRUE(StepUntil([&] { return table.IsTrustee(kOwnChair); }, 120000))
            << "the countdown did not run out\n" << Log();
        // The client tells its player once it has shown the moves before.
        EXPECT_TRUE(StepUntil([&] { return NoticesWith("您因为超时进入了托管状态") == 1; }, 10000)) << Log();
    } else {
        ASSERT_NO_FATAL_FAILURE(PlayIntoTrusteeship());
    }
    // The moment of the click: the table has offered the seat a turn and not played it, and (in
    // the button's trusteeship, whose client answers each offer it shows) the client has yet to
    // answer it.
    const DWORD entered = table.Counter();
    auto answered = [&](DWORD counter) {
        for (const auto& request : table.Received())
            if (request.first == kOwnChair && request.second->m_dwId != 0x21B &&
                CBodyReader(request.second.get()).U32Or(4) == counter)
                return true;
        return false;
    };
    auto owed = [&] {
        return table.IsTrustee(kOwnChair) && table.OwedOffer(kOwnChair) != 0 && table.Counter() != entered &&
               !answered(table.Counter()) && TrusteeshipButtonUp();
    };
    ASSERT_TRUE(StepUntil(owed, 120000)) << "the table never owed the seat a turn\n" << Log();
    ClickTrusteeship();
    const ULONGLONG clicked = GetTickCount64();
    const DWORD offer = table.Counter();

    ASSERT_TRUE(StepUntil([&] { return OwnTurnShown(); }, 2000))
        << "no turn within 2 s of 取消托管: the table " << (table.IsTrustee(kOwnChair) ? "holds" : "handed back")
        << " the seat\n" << Log();
    EXPECT_EQ(Game()->GetActionSeq(), offer) << "not the turn the table owed";
    EXPECT_LE(GetTickCount64() - clicked, 2000u);
    if (timedOut) {
        EXPECT_TRUE(SaveTable("turn_after_timeout_taken_back"));
    }

    const int before = TableDiscards(kOwnChair);
    ASSERT_NO_FATAL_FAILURE(ClickOwnTile());
    ASSERT_TRUE(StepUntil([&] { return TableDiscards(kOwnChair) > before; }, 2000))
        << "the click did not discard\n" << Log();
    EXPECT_FALSE(table.IsTrustee(kOwnChair));
    // Up to its next turn (or the hand's end) the seat stays the player's.
    bool fellBack = false;
    m_onStep = [&] { fellBack = fellBack || table.IsTrustee(kOwnChair); };
    ASSERT_TRUE(StepUntil([&] { return (OwnTurnShown() && Game()->GetActionSeq() != offer) || table.IsFinished(); },
                          60000))
        << Log();
    EXPECT_FALSE(fellBack) << "the seat fell back into trusteeship\n" << Log();
    EXPECT_TRUE(TrusteeshipButtonUp());
    for (const std::string& line : m_log.Entries())
        EXPECT_EQ(line.find("out of turn"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Trusteeship, SeatTakenBack, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "FromATimeOut" : "FromTheButton");
});

// The seat stays with the table to the end of the game's last hand. Its results stay up while the
// player reads them (the table waits for it as for any player), and the game ends when the player
// continues, or when its time to do so runs out: the server ends it, the client closes by itself,
// and no notice stands over the results blaming the trusteeship.
class GameEndingInTrusteeship : public LocalTableTrusteeshipTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameEndingInTrusteeship, KeepsItsLastResultsUntilThePlayerIsDone)
{
    const bool continues = GetParam();
    TableOptions options = OneHand(20);
    ASSERT_TRUE(Start(options));
    EndLikeTheProgram();
    ASSERT_NO_FATAL_FAILURE(PlayIntoTrusteeship());
    ASSERT_TRUE(StepUntil([&] { return Handled(*m_pFrame, 0xB008) > 0 && ResultsShown(); }, 300000))
        << "the hand's results did not show\n" << Log();
    if (continues) {
        EXPECT_TRUE(SaveScreen("trusteeship_last_results.png"));
    }

    // Ten seconds on, the results still stand, and nothing was said over them.
    const ULONGLONG resultsAt = GetTickCount64();
    ASSERT_TRUE(StepUntil([&] { return GetTickCount64() >= resultsAt + 10000; }, 11000))
        << "the table closed while its results were up\n" << Log();
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(NoticesWith(kTrusteeshipEnd), 0);

    if (continues) {
        CWnd* button = m_pFrame->GetResultWnd()->GetDlgItem(CResultWnd::kContinueButton);
        ASSERT_NE(button, nullptr);
        RECT rect{};
        button->GetWindowRect(&rect);
        ClickAt(rect);
    }
    ASSERT_TRUE(StepUntilClosed(continues ? 5000 : 30000)) << "the client did not close\n" << Log();
    EXPECT_TRUE(theApp.GetSocket().m_bServerClosed) << "the server did not end the game";
    EXPECT_EQ(NoticesWith(kTrusteeshipEnd), 0) << Log();
    EXPECT_FALSE(m_log.Contains("EndGameWithNotice")) << Log();
}

INSTANTIATE_TEST_SUITE_P(Ends, GameEndingInTrusteeship, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PlayerContinues" : "PlayersTimeRunsOut");
                         });

// The server goes away in the middle of a hand the table plays for the seat: a connection really
// lost ends the game on the notice that blames the trusteeship, as before.
TEST_F(LocalTableTrusteeshipTest, AConnectionLostInTrusteeshipStillEndsOnTheTrusteeshipNotice)
{
    TableOptions options = OneHand(15);
    ASSERT_TRUE(Start(options));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTrusteeship());
    const int before = TableDiscards(kOwnChair);
    ASSERT_TRUE(StepUntil([&] { return TableDiscards(kOwnChair) >= before + 2; }, 60000)) << Log();
    m_pTable.reset();
    ASSERT_TRUE(StepUntilClosed(30000)) << "the client did not end the game\n" << Log();
    EXPECT_EQ(NoticesWith(kTrusteeshipEnd), 1) << Log();
    EXPECT_FALSE(theApp.GetSocket().m_bServerClosed);
}

} // namespace
