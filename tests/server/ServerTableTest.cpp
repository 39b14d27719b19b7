#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>

namespace {

TableOptions FourClients(uint32_t seed, int hands)
{
    TableOptions options;
    options.seed = seed;
    options.humansToStart = 4;
    options.handLimit = hands;
    return options;
}

struct Tally {
    int selfDrawn = 0;
    int claimed = 0;
    int drawnHands = 0;
    int kongs[3] = {};
    int chows = 0;
    int pongs = 0;
};

} // namespace

// Twenty hands with four robot clients: every message the table sent is accepted by each
// robot's table model, the four models and the table's own agree at every hand's end, and the
// scores of every hand sum to zero.
TEST_F(RobotTableTest, FourRobotsPlayTwentyHandsThatAgree)
{
    CLogCapture log;
    Tally tally;
    for (uint32_t seed : {7u, 1234u, 99991u}) {
        TableOptions options = FourClients(seed, 20);
        options.scramble = seed == 1234;  // one run with the scrambled discards, dice and deals
        options.flowers = seed == 99991;  // and one with flowers and seasons
        options.swap = seed == 7;         // and one with the three-tile swap after the deal
        StartServer(options);
        robots.clear();
        for (int seat = 0; seat < 4; ++seat)
            AddRobot("机器人" + std::to_string(seat), seat);
        auto finished = [&] {
            for (auto& robot : robots) {
                if (robot->Hands().size() < 20)
                    return false;
            }
            return true;
        };
        const bool done = PumpUntil(finished);
        if (!done) {
            auto entries = log.Entries();
            for (size_t i = entries.size() > 30 ? entries.size() - 30 : 0; i < entries.size(); ++i)
                std::printf("%s\n", entries[i].c_str());
        }
        ASSERT_TRUE(done) << "seed " << seed << ": " << server->Table().History().size() << " hands";
        const auto& history = server->Table().History();
        ASSERT_EQ(history.size(), 20u);
        for (auto& robot : robots) {
            EXPECT_TRUE(robot->Failures().empty()) << robot->Failures().front();
            EXPECT_FALSE(robot->IsClosed());
        }
        for (size_t hand = 0; hand < history.size(); ++hand) {
            const HandSummary& summary = history[hand];
            EXPECT_EQ(std::accumulate(std::begin(summary.scores), std::end(summary.scores), 0), 0);
            for (auto& robot : robots) {
                const RobotHand& seen = robot->Hands()[hand];
                EXPECT_EQ(seen.table, summary.table) << "seed " << seed << " hand " << hand << " seat "
                                                     << robot->Seat() << "\n robot: " << seen.table.Describe()
                                                     << "\n table: " << summary.table.Describe();
                EXPECT_EQ(seen.winner, summary.winner);
                EXPECT_EQ(seen.drawn, summary.winner < 0);
                for (int chair = 0; chair < 4; ++chair)
                    EXPECT_EQ(seen.scores[chair], summary.scores[chair]);
            }
            if (summary.winner < 0)
                ++tally.drawnHands;
            else if (summary.winner == summary.source)
                ++tally.selfDrawn;
            else
                ++tally.claimed;
            for (int form = 0; form < 3; ++form)
                tally.kongs[form] += summary.kongs[form];
            tally.chows += summary.chows;
            tally.pongs += summary.pongs;
        }
        int total = 0;
        for (int seat = 0; seat < 4; ++seat)
            total += server->Table().Total(seat);
        EXPECT_EQ(total, 0);
        robots.clear();
        server.reset();
    }
    for (const std::string& entry : log.Entries()) {
        if (entry.find("refused") != std::string::npos || entry.find("CFanJudge") != std::string::npos)
            ADD_FAILURE() << entry;
    }
    EXPECT_GT(tally.selfDrawn, 0);
    EXPECT_GT(tally.claimed, 0);
    EXPECT_GT(tally.drawnHands, 0);
    EXPECT_GT(tally.kongs[0], 0) << "concealed kong";
    EXPECT_GT(tally.kongs[1], 0) << "added kong";
    EXPECT_GT(tally.kongs[2], 0) << "claimed kong";
    EXPECT_GT(tally.chows, 0);
    EXPECT_GT(tally.pongs, 0);
}

// The same seed deals and plays the same hands.
TEST_F(RobotTableTest, SameSeedPlaysSameHands)
{
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        StartServer(FourClients(4242, 3));
        robots.clear();
        for (int seat = 0; seat < 4; ++seat)
            AddRobot("robot" + std::to_string(seat), seat);
        ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished(); }));
        std::vector<int> outcome;
        for (const HandSummary& hand : server->Table().History()) {
            outcome.push_back(hand.winner);
            outcome.push_back(hand.source);
            outcome.insert(outcome.end(), std::begin(hand.scores), std::end(hand.scores));
            outcome.push_back(hand.table.wallHead);
            outcome.push_back(hand.table.wallTail);
        }
        runs.push_back(outcome);
        robots.clear();
        server.reset();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// With flowers and seasons in the wall, each one a player holds is set aside and replaced from
// the back of the wall, and every model still agrees.
TEST_F(RobotTableTest, FlowersAreSetAsideAndReplaced)
{
    TableOptions options = FourClients(2024, 6);
    options.flowers = true;
    StartServer(options);
    for (int seat = 0; seat < 4; ++seat)
        AddRobot("flower" + std::to_string(seat), seat);
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(robots.begin(), robots.end(), [](const auto& r) { return r->Hands().size() == 6; });
    }));
    int flowers = 0;
    const auto& history = server->Table().History();
    for (size_t hand = 0; hand < history.size(); ++hand) {
        flowers += history[hand].flowers;
        EXPECT_EQ(std::accumulate(std::begin(history[hand].scores), std::end(history[hand].scores), 0), 0);
        for (auto& robot : robots)
            EXPECT_EQ(robot->Hands()[hand].table, history[hand].table) << "hand " << hand;
    }
    EXPECT_GT(flowers, 0);
    EXPECT_EQ(server->Table().Model().GetWallSize(), 144);
    for (auto& robot : robots) {
        EXPECT_TRUE(robot->Failures().empty()) << robot->Failures().front();
        size_t shown = 0;
        for (const FramePtr& frame : robot->Received())
            shown += frame->m_dwId == table_ids::kFlower ? 1 : 0;
        EXPECT_EQ(shown, size_t(flowers));
    }
}

// With shown triples allowed, players lay three winds or the three dragons open on their turn and
// set aside later tiles of those kinds; the models agree and the judge takes the hands.
TEST_F(RobotTableTest, ShownTriplesAndShownTiles)
{
    CLogCapture log;
    int triples = 0;
    int shown = 0;
    for (uint32_t seed : {8u, 88u}) {
        TableOptions options = FourClients(seed, 8);
        options.triples = true;
        StartServer(options);
        robots.clear();
        for (int seat = 0; seat < 4; ++seat)
            AddRobot("triple" + std::to_string(seat), seat);
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(robots.begin(), robots.end(), [](const auto& r) { return r->Hands().size() == 8; });
        }));
        const auto& history = server->Table().History();
        for (size_t hand = 0; hand < history.size(); ++hand) {
            triples += history[hand].triples;
            shown += history[hand].shownTiles;
            for (auto& robot : robots)
                EXPECT_EQ(robot->Hands()[hand].table, history[hand].table) << "hand " << hand;
        }
        for (auto& robot : robots)
            EXPECT_TRUE(robot->Failures().empty()) << robot->Failures().front();
        robots.clear();
        server.reset();
    }
    EXPECT_GT(triples, 0);
    for (const std::string& entry : log.Entries()) {
        if (entry.find("refused") != std::string::npos || entry.find("CFanJudge") != std::string::npos)
            ADD_FAILURE() << entry;
    }
    EXPECT_GT(shown, 0);
}

// A table of computer players alone starts by itself and plays its hands.
TEST_F(RobotTableTest, ComputerPlayersAlonePlayTheirHands)
{
    TableOptions options;
    options.seed = 4;
    options.humansToStart = 0;
    options.handLimit = 20;
    StartServer(options);
    server->Pump(0);
    ASSERT_TRUE(server->Table().IsFinished());
    bool robbed = false;
    for (const HandSummary& hand : server->Table().History()) {
        EXPECT_EQ(std::accumulate(std::begin(hand.scores), std::end(hand.scores), 0), 0);
        robbed = robbed || hand.robbed;
    }
    EXPECT_TRUE(robbed);  // this seed has a win on a tile added to a pong
}

// Robbing a kong with robot clients: the tile added to a pong is won on, and every model agrees.
TEST_F(RobotTableTest, RobbedKongAgreesEverywhere)
{
    bool robbed = false;
    for (uint32_t seed : {4u, 52u, 60u, 82u, 122u}) {
        StartServer(FourClients(seed, 20));
        robots.clear();
        for (int seat = 0; seat < 4; ++seat)
            AddRobot("rob" + std::to_string(seat), seat);
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(robots.begin(), robots.end(), [](const auto& r) { return r->Hands().size() == 20; });
        }));
        const auto& history = server->Table().History();
        for (size_t hand = 0; hand < history.size(); ++hand) {
            robbed = robbed || history[hand].robbed;
            for (auto& robot : robots) {
                EXPECT_EQ(robot->Hands()[hand].table, history[hand].table) << "seed " << seed << " hand " << hand;
                EXPECT_EQ(robot->Hands()[hand].winner, history[hand].winner);
            }
        }
        for (auto& robot : robots)
            EXPECT_TRUE(robot->Failures().empty()) << robot->Failures().front();
        robots.clear();
        server.reset();
        if (robbed)
            break;
    }
    EXPECT_TRUE(robbed);
}
