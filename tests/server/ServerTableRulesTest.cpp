// What the table tells its clients about itself and passes between them: its rules and the
// chairs' readiness (0xB002), the stake multiples of a hand (0xB00A, 0x8000B00A), the players'
// quick phrases (0xB020), and an empty chair that waits for a client.

#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace table_ids;

namespace {

std::vector<const ServerMessage*> AllOf(const CRobotClient& robot, DWORD id, size_t from = 0)
{
    std::vector<const ServerMessage*> found;
    for (size_t i = from; i < robot.Received().size(); ++i) {
        if (robot.Received()[i]->m_dwId == id)
            found.push_back(robot.Received()[i].get());
    }
    return found;
}

std::vector<DWORD> Words(const ServerMessage* frame)
{
    CBodyReader body(frame);
    std::vector<DWORD> words;
    for (DWORD offset = 0; offset + 4 <= body.Length(); offset += 4)
        words.push_back(body.U32Or(offset));
    return words;
}

DWORD StateWord(const ServerMessage* state, int word)
{
    return CBodyReader(state).U32Or(DWORD(word) * 4);
}

size_t IndexOf(const CRobotClient& robot, DWORD id, size_t from = 0)
{
    for (size_t i = from; i < robot.Received().size(); ++i) {
        if (robot.Received()[i]->m_dwId == id)
            return i;
    }
    return robot.Received().size();
}

// A silent robot sends only what the test writes for it.
void Send(CRobotClient& robot, const ServerMessage& frame)
{
    robot.SendRaw(std::string(reinterpret_cast<const char*>(&frame), size_t(frame.TotalSize())));
}

FramePtr Phrase(DWORD chair, DWORD id)
{
    CBodyWriter body;
    body.U32(chair).Text("小明", 20).U32(7).U32(0).U32(id);
    return body.Frame(kPhrase);
}

} // namespace

// The set-up's table state carries the base score, the fan cap and the fewest fans a hand counts
// (the client's ready panel shows them) and every chair's readiness, a computer player's always
// set; at the hand's start it comes again with every chair ready. A win scores the capped fans
// times the base score.
TEST_F(RobotTableTest, TableStateCarriesTheRulesAndComesAgainWithEveryChairReady)
{
    TableOptions options;
    options.seed = 21;
    options.handLimit = 3;
    options.baseScore = 5;
    options.fanCap = 2;
    StartServer(options);
    CRobotClient& robot = AddRobot("小明", 1);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robot.Hands().size() == 3; }));

    const auto states = AllOf(robot, kTableState);
    ASSERT_EQ(states.size(), 4u);  // the set-up's, then one per hand
    for (const ServerMessage* state : states) {
        ASSERT_EQ(CBodyReader(state).Length(), kTableStateWords * 4);
        EXPECT_EQ(StateWord(state, kStateBaseScore), 5u);
        EXPECT_EQ(StateWord(state, kStateFanCap), 2u);
        EXPECT_EQ(StateWord(state, kStateLeastFans), 1u);
        EXPECT_EQ(StateWord(state, kStateRuleFlags) & kRuleStakes, 0u);
    }
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(StateWord(states[0], kStateReadyFlags + chair), chair == 1 ? 0u : 1u) << chair;
    // Each later one comes after the hand's ready answers and before its deal, all chairs ready.
    size_t from = 0;
    for (size_t hand = 1; hand < states.size(); ++hand) {
        const size_t state = IndexOf(robot, kTableState, IndexOf(robot, kReadyReply, from));
        const size_t deal = IndexOf(robot, kDeal, from);
        EXPECT_LT(state, deal) << "hand " << hand;
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(StateWord(robot.Received()[state].get(), kStateReadyFlags + chair), 1u) << hand;
        from = deal + 1;
    }
    int wins = 0;
    for (const HandSummary& hand : server->Table().History()) {
        if (hand.winner < 0)
            continue;
        ++wins;
        const int base = std::min(std::max(hand.fanTotal, 1), 2) * 5;
        EXPECT_EQ(hand.scores[hand.winner], 3 * base);
        int paid = 0;
        for (int seat = 0; seat < 4; ++seat)
            paid += seat == hand.winner ? 0 : hand.scores[seat];
        EXPECT_EQ(paid, -3 * base);
    }
    EXPECT_GT(wins, 0) << "the seed should give a hand with a winner";
}

// With stakes, each client's chair is asked at the hand's start (its chair, the highest index 4,
// the countdown's seconds) and every chair's multiple goes to all, first all 0, then after each
// answer the table takes; an index above 4, an answer for another chair and an answer between
// hands are not taken.
TEST_F(RobotTableTest, StakesAreAskedAtTheHandStartAndEveryTakenAnswerGoesToAll)
{
    TableOptions options;
    options.seed = 5;
    options.humansToStart = 2;
    options.handLimit = 1;
    options.stakes = true;
    options.countdownSeconds = 120;
    StartServer(options);
    CRobotClient& a = AddRobot("a", 0);
    CRobotClient& b = AddRobot("b", 2);
    ASSERT_TRUE(PumpUntil([&] { return !AllOf(a, kDeal).empty() && !AllOf(b, kDeal).empty(); }));
    // Both stop answering: the hand waits for them.
    a.SetSilent(true);
    b.SetSilent(true);
    EXPECT_NE(StateWord(AllOf(a, kTableState).front(), kStateRuleFlags) & kRuleStakes, 0u);
    ASSERT_EQ(AllOf(a, kStake).size(), 1u);
    EXPECT_EQ(Words(AllOf(a, kStake).front()), (std::vector<DWORD>{0, 4, 99}));
    ASSERT_EQ(AllOf(b, kStake).size(), 1u);
    EXPECT_EQ(Words(AllOf(b, kStake).front()), (std::vector<DWORD>{2, 4, 99}));
    ASSERT_EQ(AllOf(b, kStakes).size(), 1u);
    EXPECT_EQ(Words(AllOf(b, kStakes).front()), (std::vector<DWORD>{0, 0, 0, 0, 1}));

    struct Case {
        CRobotClient& from;
        DWORD chair, index;
        std::vector<DWORD> stakes;  // what b is told; empty: nothing
    };
    const Case cases[] = {
        {a, 0, 3, {3, 0, 0, 0, 1}},
        {a, 0, 5, {}},
        {b, 0, 1, {}},
        {b, 2, 4, {3, 0, 4, 0, 1}},
    };
    DWORD marker = 1000;
    for (const Case& c : cases) {
        const size_t before = b.Received().size();
        CBodyWriter answer;
        answer.U32(c.chair).U32(c.index).U32(0);
        Send(c.from, *answer.Frame(kStake));
        // b's own field behind it: once b has it back, what the answer caused has come.
        Send(b, *BuildPlayerField(2, kPlayerFieldKind, ++marker));
        ASSERT_TRUE(PumpUntil([&] {
            const auto fields = AllOf(b, kPlayerField, before);
            return std::any_of(fields.begin(), fields.end(),
                               [&](const ServerMessage* f) { return Words(f) == std::vector<DWORD>{2, 3, marker}; });
        }));
        const auto told = AllOf(b, kStakes, before);
        EXPECT_EQ(told.empty() ? std::vector<DWORD>{} : Words(told.back()), c.stakes)
            << c.chair << " " << c.index;
    }
    EXPECT_EQ(server->Table().Stake(0), 3);
    EXPECT_EQ(server->Table().Stake(2), 4);
    EXPECT_FALSE(a.IsClosed());
    EXPECT_FALSE(b.IsClosed());
}

// A quick phrase goes, as it came, to the other chairs and their watchers, not back to its
// speaker; a phrase for another chair goes nowhere; one too short for its 36 bytes closes the
// sender's connection.
TEST_F(RobotTableTest, PhrasesGoToTheOtherChairsAsTheyCame)
{
    TableOptions options;
    options.humansToStart = 3;  // never all seated: no hand starts
    StartServer(options);
    CRobotClient& a = AddRobot("a", 0);
    CRobotClient& b = AddRobot("b", 1);
    CRobotClient& watcher = AddRobot("w", 4 + 1);
    ASSERT_TRUE(PumpUntil([&] { return a.IsLoggedIn() && b.IsLoggedIn() && watcher.IsLoggedIn(); }));

    a.SendFrame(*Phrase(1, 10002));  // another chair's: not passed on
    a.SendFrame(*Phrase(0, 10003));
    ASSERT_TRUE(PumpUntil([&] { return !AllOf(b, kPhrase).empty() && !AllOf(watcher, kPhrase).empty(); }));
    PumpUntil([] { return false; }, 20, 10);
    for (const CRobotClient* robot : {&b, &watcher}) {
        const auto phrases = AllOf(*robot, kPhrase);
        ASSERT_EQ(phrases.size(), 1u);
        EXPECT_EQ(Words(phrases[0]), Words(Phrase(0, 10003).get()));
    }
    EXPECT_TRUE(AllOf(a, kPhrase).empty());

    a.SendFrame(*AllocFrame(kPhrase, kPhraseBody - 4));
    ASSERT_TRUE(PumpUntil([&] { return a.IsClosed(); }));
    EXPECT_FALSE(b.IsClosed());
}

// An empty chair has no computer player: the login's record of that chair is zeros, the player
// list leaves it out, its ready flag stays clear and no hand starts; a client sitting there fills
// it, and the hand starts.
TEST_F(RobotTableTest, AnEmptyChairWaitsForAClientBeforeTheHandStarts)
{
    TableOptions options;
    options.seed = 9;
    options.emptyChairs = 1;
    options.handLimit = 1;
    StartServer(options);
    CRobotClient& a = AddRobot("a", 0);
    ASSERT_TRUE(PumpUntil([&] { return !AllOf(a, kTableState).empty() && !AllOf(a, kPlayerList).empty(); }));
    PumpUntil([] { return false; }, 30, 10);  // a says it is ready meanwhile

    const ServerMessage& login = *a.Received().front();
    ASSERT_EQ(login.m_dwId, kLoginReply);
    CBodyReader records(&login);
    WORD count = 0;
    ASSERT_TRUE(records.U16(0, &count));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::string(records.Text(4 + 24, 24).GetString()), "a");
    const BYTE* empty = records.Bytes(4 + 3 * 48, 48);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(std::all_of(empty, empty + 48, [](BYTE b) { return b == 0; }));
    const std::vector<DWORD> list = Words(AllOf(a, kPlayerList).front());
    ASSERT_EQ(list.size(), 1u + 3 * 16);
    EXPECT_EQ(list[0], 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(list[1 + 16 * size_t(i) + 15], 3u) << "chair 3 has no record";
    EXPECT_EQ(StateWord(AllOf(a, kTableState).front(), kStateReadyFlags + 3), 0u);
    EXPECT_TRUE(server->Table().SeatName(3).empty());
    EXPECT_TRUE(AllOf(a, kDeal).empty()) << "a hand started with a chair empty";

    CRobotClient& b = AddRobot("b", 3);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && b.Hands().size() == 1; }));
    EXPECT_EQ(b.Seat(), 3);
    EXPECT_EQ(server->Table().SeatName(3), "b");
    EXPECT_EQ(Words(AllOf(a, kPlayerList).back())[0], 4u);
}
