// The own seat handed to the table and taken back in the middle of a hand, with the real client
// and the local server in this process, the host clock held by the test. The table plays a seat in
// trusteeship at a player's pace; the client shows every move at the pace of its flights and,
// with the trusteeship the player asked for, answers each turn it shows itself. After 取消托管
// the player's first own turn shows soon after the table offered it, and no answer of the client
// ever comes for a turn the table had already played.

#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "host/user/input.h"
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
constexpr DWORD kStepMs = 10;  // the manual clock's step: a third of a flight's frame
// A loaded machine (sanitizers, parallel tests) may take long to start the table.
constexpr int kStartBoundMs = 60000;

int Handled(const CMainFrame& frame, DWORD id)
{
    const auto& handled = frame.GetDispatchCounts().handled;
    const auto found = handled.find(id);
    return found == handled.end() ? 0 : found->second;
}

class TrusteeshipInStepTest : public AppTest {
protected:
    void TearDown() override
    {
        if (m_pFrame != nullptr && theApp.GetMainFrame() == m_pFrame)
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
    CGameServer& Server() { return m_pTable->Server(); }
    CMahjongClientObj* Game() { return m_pFrame->GetGameObj(); }
    // What moved on either end: the frames the client dispatched and the requests the table took.
    size_t Activity()
    {
        size_t total = Server().Table().Received().size() + Server().PendingOutput();
        for (int outcome : m_pFrame->GetDispatchCounts().outcomes)
            total += size_t(outcome);
        return total;
    }
    // The client and the table exchange what they have until neither moves.
    void Settle()
    {
        int quiet = 0;
        for (int round = 0; round < 10000 && quiet < 3 && Alive(); ++round) {
            const size_t before = Activity();
            PumpPending();
            Server().Pump(1);
            PumpPending();
            quiet = Activity() == before ? quiet + 1 : 0;
        }
    }
    bool Alive() const { return theApp.GetMainFrame() == m_pFrame; }
    // One step of the manual clock: the canvas's round, then the exchange.
    void Step()
    {
        clock.Advance(kStepMs);
        m_pFrame->GetCanvas().RunRound();
        Settle();
        if (m_onStep)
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
    // The player's own turn is up on the client (its hand takes a discard click): an offer of the
    // own turn that the client did not answer itself.
    bool OwnTurnShown() { return OfferShown() && (Game()->GetActionFlags() & kOwnTurnFlag) != 0; }
    // An offer to the seat (its turn, or a claim on another's discard) that waits for the player.
    bool OfferShown()
    {
        CMahjongClientPlayer* own = Game()->OwnPlayer();
        return Game()->GetActionFlags() != 0 && own != nullptr && !own->IsAutoPlay();
    }
    // The trusteeship button clicked as the user's hand does it.
    void ClickTrusteeship()
    {
        RECT rect{};
        m_pFrame->GetTableButton(kTrusteeshipButton).GetWindowRect(&rect);
        InputMouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    bool TrusteeshipButtonUp()
    {
        CSkinButton& button = m_pFrame->GetTableButton(kTrusteeshipButton);
        return button.GetSafeHwnd() != nullptr && button.IsWindowVisible() && button.IsWindowEnabled();
    }
    // The table's discards for the chair so far this hand.
    int TableDiscards(int chair)
    {
        const CMahjongPlayer* player = Server().Table().Model().GetSeatPlayer(chair);
        return player != nullptr ? player->GetRiverCount() : 0;
    }

    std::string Dump()
    {
        std::string text;
        for (const std::string& line : m_log.Entries())
            text += line + "\n";
        for (const auto& n : m_notices.m_shown)
            text += "notice: " + n.text + "\n";
        return text;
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
TEST_F(TrusteeshipInStepTest, TheSeatTakenBackShowsItsFirstOfferSoonAfterTheTableMakesIt)
{
    TableOptions options;
    options.seed = 3;  // a hand long enough for six turns of the seat and more
    options.handLimit = 1;
    options.countdownSeconds = 15;
    options.trusteePaceMs = 1000;  // the server program's player pace
    options.recordRequests = true;
    ASSERT_TRUE(Start(options));
    m_pFrame->SendMessage(WM_COMMAND, kReadyCommand, 0);
    ASSERT_TRUE(StepUntil([&] { return Handled(*m_pFrame, 0xB012) > 0 && !Game()->IsDealing() && OwnTurnShown(); },
                          60000))
        << "the first turn did not show";

    ASSERT_TRUE(TrusteeshipButtonUp());
    ClickTrusteeship();
    ASSERT_TRUE(StepUntil([&] { return Server().Table().IsTrustee(kOwnChair); }, 5000));
    const int before = TableDiscards(kOwnChair);
    ASSERT_TRUE(StepUntil([&] { return TableDiscards(kOwnChair) >= before + 6 && TrusteeshipButtonUp(); }, 120000))
        << "the table did not play six turns of the seat: " << TableDiscards(kOwnChair) - before << "\n" << Dump();

    // Taken back: when the table offered the seat each of its offers (or handed back one it still
    // owed), by the offer's number; and the first offer the client leaves to the player.
    ClickTrusteeship();
    std::map<DWORD, ULONGLONG> offered;
    m_onStep = [&] {
        if (!Server().Table().IsTrustee(kOwnChair) && Server().Table().OwedOffer(kOwnChair) != 0)
            offered.emplace(Server().Table().Counter(), GetTickCount64());
    };
    ASSERT_TRUE(StepUntil([&] { return OfferShown(); }, 60000)) << "no offer showed after 取消托管\n" << Dump();
    const ULONGLONG shown = GetTickCount64();
    const auto offer = offered.find(Game()->GetActionSeq());
    ASSERT_NE(offer, offered.end()) << "the offer shown was made before the hand-back";
    EXPECT_LE(shown - offer->second, 2000u) << "the first offer showed " << shown - offer->second
                                            << " ms after the table made it";

    // Every answer the client sent was taken: the client's own discards for the seat among them.
    int ownDiscards = 0;
    for (const auto& request : Server().Table().Received())
        ownDiscards += request.first == kOwnChair && request.second->m_dwId == 0xB016;
    EXPECT_GE(ownDiscards, 6);
    for (const std::string& line : m_log.Entries())
        EXPECT_EQ(line.find("out of turn"), std::string::npos) << line;
}

} // namespace
