// The seats at the local game server, through the real frame: every chair is drawn where it will
// sit for the hand from the first picture on. Where each chair sits before the ready (the table
// model's own turn order) is where it sits after the ready, the order message and the deal, for a
// player, for a table with an empty chair whose placeholder stands at that chair's place, and for
// a spectator of another chair; and the seat winds the client gives are the table's.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/AvartNull.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/LocalServerThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RobotClient.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A loaded machine (sanitizers, parallel tests) may take seconds to start the table.
constexpr int kBoundMs = 60000;
constexpr UINT kReadyCommand = 169;

using Places = std::array<int, 4>;  // display position by chair

int Handled(const CMainFrame& frame, DWORD id)
{
    const auto& handled = frame.GetDispatchCounts().handled;
    const auto found = handled.find(id);
    return found == handled.end() ? 0 : found->second;
}

class LocalServerSeatsTest : public AppTest {
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Stop();
        if (m_pFrame != nullptr && theApp.GetMainFrame() == m_pFrame)
            EndRun();
        TheTableEnv().ready = false;
        AppTest::TearDown();
    }
    // The server with these options, and the client at the launch seat (4-7: a spectator of
    // chair seat & 3), up to the game windows' set-up.
    bool StartAt(const TableOptions& options, int seat)
    {
        m_pTable = std::make_unique<CServerThread>(options);
        if (!m_pTable->Start())
            return false;
        SetLaunchRecord(seat, m_pTable->Port());
        if (!RunInitInstance())
            return false;
        m_pFrame = theApp.GetMainFrame();
        return m_pFrame != nullptr && Pump([&] { return m_pFrame->m_bReady && m_pFrame->GetGameObj() != nullptr &&
                                                        Handled(*m_pFrame, 0xB066) > 0; });
    }
    // Pumps the client and the robots until done holds; false when the table closed or the bound
    // ran out first.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            for (const auto& robot : m_robots)
                robot->Pump();
            return theApp.GetMainFrame() != m_pFrame || done();
        }, kBoundMs) && theApp.GetMainFrame() == m_pFrame;
    }
    CRobotClient& AddRobot(const std::string& name, int seat)
    {
        m_robots.push_back(std::make_unique<CRobotClient>(name, seat));
        EXPECT_TRUE(m_robots.back()->Connect(m_pTable->Port()));
        return *m_robots.back();
    }
    // What the ready button sends.
    void SayReady() { m_pFrame->SendMessage(WM_COMMAND, kReadyCommand, 0); }
    // The order has come and the deal has played out on the client.
    bool WaitDealt()
    {
        return Pump([&] {
            return Handled(*m_pFrame, 0xB005) > 0 && Handled(*m_pFrame, 0xB012) > 0 &&
                   !m_pFrame->GetGameObj()->IsDealing() && Handled(*m_pFrame, 0xB014) > 0;
        });
    }
    Places Seats()
    {
        Places places{-1, -1, -1, -1};
        TheTableLock().Lock();
        for (int chair = 0; chair < 4; ++chair)
            if (CMahjongClientPlayer* player = m_pFrame->GetGameObj()->ClientPlayer(chair))
                places[size_t(chair)] = player->GetDisplayPosition();
        TheTableLock().Unlock();
        return places;
    }
    // The display positions whose empty-seat placeholder shows.
    std::vector<int> PlaceholdersShown() const
    {
        std::vector<int> shown;
        for (int position = 0; position < 4; ++position) {
            const CAvartNull* placeholder = m_pFrame->m_pAvartNull[position];
            if (placeholder != nullptr && placeholder->GetSafeHwnd() != nullptr && placeholder->IsWindowVisible())
                shown.push_back(position);
        }
        return shown;
    }
    // Every chair's seat wind on the client equals the table's own (read once its thread stopped).
    void ExpectTheTablesWinds()
    {
        int client[4] = {-1, -1, -1, -1};
        TheTableLock().Lock();
        for (int chair = 0; chair < 4; ++chair)
            client[chair] = m_pFrame->GetGameObj()->GetSeatPlayer(chair)->GetSeatWind();
        TheTableLock().Unlock();
        m_pTable->Stop();
        const CMahJongObj& table = m_pTable->Server().Table().Model();
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(client[chair], table.GetSeatPlayer(chair)->GetSeatWind()) << "chair " << chair;
    }

    std::unique_ptr<CServerThread> m_pTable;
    std::vector<std::unique_ptr<CRobotClient>> m_robots;
    CMainFrame* m_pFrame = nullptr;
};

// The player of chair 0 sees the next chair in turn at its right, the one before at its left.
TEST_F(LocalServerSeatsTest, APlayersSeatsStayWhereTheyAreThroughTheReadyAndTheDeal)
{
    TableOptions options;
    options.countdownSeconds = 600;
    ASSERT_TRUE(StartAt(options, 0));
    const Places before = Seats();
    EXPECT_EQ(before[0], 3);

    SayReady();
    ASSERT_TRUE(WaitDealt()) << "the hand did not start";
    EXPECT_EQ(Seats(), before);
    TheTableLock().Lock();
    const CMahjongClientObj& game = *m_pFrame->GetGameObj();
    const int next = game.GetNextChair(0);
    const int previous = game.GetPrevChair(0);
    TheTableLock().Unlock();
    EXPECT_EQ(before[size_t(next)], 2) << "the next chair in turn sits at the right";
    EXPECT_EQ(before[size_t(previous)], 0) << "the chair before sits at the left";
    ExpectTheTablesWinds();
}

// The empty chair's placeholder stands where that chair's player sits once it has come and the
// hand is dealt.
TEST_F(LocalServerSeatsTest, AnEmptyChairsPlaceholderStandsWhereItsPlayerWillSit)
{
    TableOptions options;
    options.countdownSeconds = 600;
    options.emptyChairs = 1;  // chair 3
    ASSERT_TRUE(StartAt(options, 0));
    const Places before = Seats();
    ASSERT_TRUE(Pump([&] { return !PlaceholdersShown().empty(); })) << "no placeholder shows";
    EXPECT_EQ(PlaceholdersShown(), std::vector<int>{before[3]});

    SayReady();
    CRobotClient& newcomer = AddRobot("来者", 3);
    ASSERT_TRUE(Pump([&] { return newcomer.IsLoggedIn(); }));
    EXPECT_EQ(newcomer.Seat(), 3);
    ASSERT_TRUE(WaitDealt()) << "the hand did not start";
    EXPECT_EQ(Seats(), before);
    EXPECT_EQ(PlaceholdersShown(), std::vector<int>{});
    ExpectTheTablesWinds();
}

// A spectator of chair 1 sees chair 1 at the bottom and the others where chair 1's player sees
// them, before the hand and after its order and deal. (The robots and the computer players play
// on at once, so the hand may be over before the seats are compared: only places are compared.)
TEST_F(LocalServerSeatsTest, ASpectatorSeesTheSeatsAsTheWatchedPlayerDoesBeforeAndAfterTheDeal)
{
    TableOptions options;
    options.countdownSeconds = 600;
    options.humansToStart = 2;
    ASSERT_TRUE(StartAt(options, 4 + 1));
    AddRobot("甲", 0);
    ASSERT_TRUE(Pump([&] { return m_robots.back()->IsLoggedIn() && Handled(*m_pFrame, 0xB069) > 0; }));
    const Places before = Seats();
    EXPECT_EQ(before[1], 3);
    EXPECT_NE(theApp.m_bWatcher, FALSE);

    AddRobot("乙", 2);  // the second player: the hand starts
    ASSERT_TRUE(WaitDealt()) << "the hand did not start";
    EXPECT_EQ(Seats(), before);
    TheTableLock().Lock();
    const int next = m_pFrame->GetGameObj()->GetNextChair(1);
    TheTableLock().Unlock();
    EXPECT_EQ(before[size_t(next)], 2) << "the watched player's next chair sits at the right";
}

}  // namespace
