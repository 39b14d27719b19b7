// Whether the table may close: the whole decision table, with the questions asked on the way.

#include "client/app/QuitDecision.h"
#include "tests/client/app/AppFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using Q = QuitQuestion;

// One row of the table: the facts going in, the scripted answers in the order they are given, and
// then what must come out, namely the questions in order and both fields of the decision.
struct Case {
    const char* what;
    QuitFacts facts;
    std::deque<int> answers;
    std::vector<Q> asked;
    bool mayClose;
    bool trusteeship;
};

// A connected table with the two quit states given; the other facts keep the defaults of
// QuitFacts.
QuitFacts Facts(int state1, int state2)
{
    QuitFacts facts;
    facts.socketOpen = true;
    facts.quitState1 = state1;
    facts.quitState2 = state2;
    return facts;
}

// Takes the facts by value, so a row can vary a shared base set without changing it for the rows
// that follow.
template <typename Change>
QuitFacts With(QuitFacts facts, Change change)
{
    change(facts);
    return facts;
}

} // namespace

TEST(QuitDecision, Table)
{
    // The base sets build on each other: hand is table with every seat ready, over is states 1 and
    // 1 with leaving allowed, and full is over with a record for every seat. Each row then changes
    // at most one fact, which is the one it tests.
    const QuitFacts table = Facts(0, 1);
    const QuitFacts hand = With(table, [](QuitFacts& f) { f.allSeatsReady = true; });
    const QuitFacts over = With(Facts(1, 1), [](QuitFacts& f) { f.exitAllowed = true; });
    const QuitFacts full = With(over, [](QuitFacts& f) { f.allSeatsHaveRecords = true; });
    const Case cases[] = {
        {"connection closed", With(hand, [](QuitFacts& f) { f.socketOpen = false; }), {}, {}, true, false},
        {"spectator", With(hand, [](QuitFacts& f) { f.watcher = true; }), {}, {}, true, false},
        {"at the table, own seat on automatic play", With(hand, [](QuitFacts& f) { f.ownAutoPlay = true; }), {}, {},
         true, false},
        {"at the table, a seat not ready", table, {}, {}, true, false},
        {"hand on, OK", hand, {1}, {Q::GameRunning}, true, false},
        {"hand on, Cancel keeps the table", hand, {2}, {Q::GameRunning}, false, false},
        {"server does not allow leaving", Facts(1, 1), {1}, {Q::CannotLeaveNow}, false, false},
        {"leaving counts, confirmed, a seat empty", With(over, [](QuitFacts& f) { f.quitState2 = 0; }), {1},
         {Q::LeaveCounts}, true, false},
        {"leaving counts, refused", With(over, [](QuitFacts& f) { f.quitState2 = 0; }), {2}, {Q::LeaveCounts}, false,
         false},
        {"a seat has no record", over, {}, {}, true, false},
        {"every seat taken, computer takes over: OK", full, {1}, {Q::LeaveToComputer}, true, false},
        {"every seat taken, computer takes over: Cancel", full, {2}, {Q::LeaveToComputer}, false, false},
        {"trusteeship table, countdown OK asks for trusteeship",
         With(full, [](QuitFacts& f) { f.trusteeship = true; }), {1}, {Q::Countdown}, true, true},
        {"trusteeship table, countdown cancelled", With(full, [](QuitFacts& f) { f.trusteeship = true; }), {0},
         {Q::Countdown}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A working copy, because the rows are const and the callback consumes the answers.
        std::deque<int> answers = c.answers;
        std::vector<Q> asked;
        QuitDecision decision = DecideQuit(c.facts, [&](Q question) {
            asked.push_back(question);
            // An unplanned question gets 1 instead of reading an empty queue. It is still recorded
            // in asked, so the comparison below fails for that row.
            int answer = answers.empty() ? 1 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(decision.mayClose, c.mayClose);
        EXPECT_EQ(decision.sendTrusteeship, c.trusteeship);
    }
}

TEST_F(AppTest, ConfirmQuitWithoutAConnectionAsksNothing)
{
    // With a connection, states 1 and 0 belong to the rows that ask LeaveCounts; without one the
    // window may close and no notice appears.
    theApp.SetQuitState(1, 0);
    EXPECT_TRUE(theApp.ConfirmQuit());
    EXPECT_TRUE(m_notices.m_shown.empty());
    // theApp outlives this test, so the states go back to 0 and 1, the pair a plain table has
    // above.
    theApp.SetQuitState(0, 1);
}
