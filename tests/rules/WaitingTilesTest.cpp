/*
 * Tests which tiles would complete a hand and what each would score. ListWaitingTiles gives a
 * 13-tile hand one record under a placeholder discard, and a 14-tile hand one record for each
 * discard that leaves a wait. It answers 0 when something is waited on and 2 when nothing is or
 * the hand is refused, and the output list is emptied in the second case. The helpers turn a
 * record into short texts, so that a row can compare kinds, totals and their order in one step.
 */
#include "rules/FanJudge.h"

#include "JudgeHands.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace judgetest;

namespace {

// The output list belongs to the fixture and is reused by several calls within a test, so the
// judge has to replace its contents and not append to them.
struct Waiting : ::testing::Test {
    CFanJudge judge{1};
    std::vector<WaitingRecord> out;
    void SetUp() override
    {
        judge.Init();
        judge.SetGameMode(2, 0);
    }
};

// "kind:total" per waiting entry.
std::vector<std::string> Waits(const WaitingRecord& record)
{
    std::vector<std::string> waits;
    for (DWORD i = 0; i < record.count; ++i)
        waits.push_back(KindText(Decode(record.entries[i].code)) + ":" + std::to_string(record.entries[i].fanTotal));
    return waits;
}

} // namespace

TEST_F(Waiting, ThirteenTilesWaitOnThePlaceholder)
{
    // The totals follow from the fan rules: a mixed hand is worth 1, while one suit or seven pairs
    // is worth 2. In the nine-way row 1m and 9m are held three times, which leaves one copy of
    // each to wait for.
    struct Case {
        const char* tiles;
        std::vector<std::string> waits;
    } cases[] = {
        {"123m 456m 789m 111p 5s", {"5s:1"}},
        {"123m 456m 789m 11p 99s", {"9s:1", "1p:1"}},  // in kind order
        {"1112345678999m", {"1m:2", "2m:2", "3m:2", "4m:2", "5m:2", "6m:2", "7m:2", "8m:2", "9m:2"}},
        // Seven pairs waiting on its last pair.
        {"11m 22s 33p 44m 55s 66p 7m", {"7m:2"}},
    };
    for (const Case& c : cases) {
        CHandBuilder builder;
        builder.Waiting(c.tiles);
        ASSERT_EQ(judge.ListWaitingTiles(builder, out), 0) << c.tiles;
        // The checks below read out[0], so an empty list has to end the test here.
        ASSERT_EQ(out.size(), 1u) << c.tiles;
        EXPECT_EQ(out[0].discardCode, kWaitingPlaceholder);
        EXPECT_EQ(Waits(out[0]), c.waits) << c.tiles;
    }
}

TEST_F(Waiting, FourteenTilesListEveryDiscardThatLeavesAWait)
{
    CHandBuilder builder;
    builder.Tiles("123m 456m 789m 111p 99s");
    const HandRecord& hand = builder.Get();
    ASSERT_EQ(judge.ListWaitingTiles(builder, out), 0);
    // Keyed by the full code and not by the kind, because the three 1p differ only in the copy
    // digit and would otherwise overwrite each other. Looking up a missing code yields an empty
    // list, which fails the comparison.
    std::map<DWORD, std::vector<std::string>> byCode;
    for (const WaitingRecord& record : out)
        byCode[record.discardCode] = Waits(record);
    // Each copy of 1p gets its own record with the same waits.
    int onePins = 0;
    // handCount is 14 but includes the drawn tile, so hand holds 13 and the drawn one is checked
    // separately.
    for (int i = 0; i < 13; ++i) {
        const TileInfo& tile = hand.hand[i];
        if (KindText(tile) == "1p") {
            ++onePins;
            EXPECT_EQ(byCode[tile.code], (std::vector<std::string>{"9s:1", "1p:1"}));
        }
        if (KindText(tile) == "9s") {
            EXPECT_EQ(byCode[tile.code], (std::vector<std::string>{"9s:1"}));
        }
    }
    // Makes sure the loop really met the three copies; with no match its checks would have been
    // skipped unnoticed.
    EXPECT_EQ(onePins, 3);
    // Without the 1m, 23456789m is left beside 111p and 99s, and 1m, 4m or 7m turns it into three
    // runs.
    EXPECT_EQ(byCode[hand.drawn.code], (std::vector<std::string>{"1m:1", "4m:1", "7m:1"}));  // giving up 1m
    // Records follow the hand's sorted order.
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i - 1].discardCode & 0xFF0, out[i].discardCode & 0xFF0);
    // The caller's record is left as it was.
    EXPECT_EQ(hand.handCount, 14);
    EXPECT_EQ(KindText(hand.drawn), "1m");
}

TEST_F(Waiting, WildcardsAreNeitherGivenUpNorWaitedOn)
{
    judge.SetWildcard(0x141);
    CHandBuilder builder(0x140);
    // The wildcard can be 3s or 5s beside the 4s to make a run with 2s, 3s or 6s, or be a third
    // 4s. It can also pair the 4s, and then 1p completes the pong.
    builder.Waiting("123m 456m 789m 11p 4s X");
    ASSERT_EQ(judge.ListWaitingTiles(builder, out), 0);
    ASSERT_EQ(out.size(), 1u);
    // 5s would close the run too, but it is the wildcard kind.
    EXPECT_EQ(Waits(out[0]), (std::vector<std::string>{"2s:1", "3s:1", "4s:1", "6s:1", "1p:1"}));

    CHandBuilder fourteen(0x140);
    fourteen.Tiles("123m 456m 789m 11p 49s X");
    ASSERT_EQ(judge.ListWaitingTiles(fourteen, out), 0);
    // The loop below would pass on an empty list without checking a thing.
    EXPECT_FALSE(out.empty());
    for (const WaitingRecord& record : out)
        EXPECT_NE(record.discardCode & 0xFF0, 0x140u);
}

TEST_F(Waiting, NothingWaitsOrTheHandIsRefused)
{
    // Stale entries are put in first to show that a call without any wait clears them.
    out.resize(3);
    CHandBuilder loose;
    loose.Waiting("1357m 1357s 1357p 1w");
    EXPECT_EQ(judge.ListWaitingTiles(loose, out), 2);
    EXPECT_TRUE(out.empty());

    CLogCapture log;
    CHandBuilder twelve;
    twelve.Waiting("123m 456m 789m 111p");
    EXPECT_EQ(judge.ListWaitingTiles(twelve, out), 2);
    // A copy is damaged each time, so the builder's own record stays intact for the next case.
    HandRecord bad = loose.Get();
    bad.handCount = 40;
    EXPECT_EQ(judge.ListWaitingTiles(&bad, out), 2);
    bad = loose.Get();
    bad.hand[2].suit = 9;
    EXPECT_EQ(judge.ListWaitingTiles(&bad, out), 2);
    // Asked before the null call, so the message has to come from one of the refusals above.
    EXPECT_TRUE(log.Contains("【CFanJudge::ListWaitingTiles】"));
    EXPECT_EQ(judge.ListWaitingTiles(nullptr, out), 2);
}

namespace {

std::vector<std::string> WaitedKinds(const WaitingRecord& record)
{
    std::vector<std::string> kinds;
    for (DWORD i = 0; i < record.count; ++i)
        kinds.push_back(KindText(Decode(record.entries[i].code)));
    return kinds;
}

} // namespace

TEST_F(Waiting, NoKindIsWaitedOnWhoseFourCopiesAreHeld)
{
    struct Meld {
        LONG kind;
        const char* tiles;
    };
    // Copies in melds count as held, just like those in the hand. With 789s and 678s melded and
    // 88s in the hand all four 8s are gone, so only 9m is left; with 789s alone three are held and
    // 8s stays open. An empty list of waits means that the judge must answer 2.
    struct Case {
        const char* what;
        std::vector<Meld> melds;
        const char* tiles;
        std::vector<std::string> waits;
    } cases[] = {
        {"all four in the hand", {}, "111m 222m 444m 1111d", {}},
        {"three in a pong", {{kGroupPong, "111d"}}, "123m 456m 789m 1d", {}},
        {"four in an exposed kong", {{kGroupExposedKong, "9999s"}}, "123m 456m 78s 99p", {"6s"}},
        {"four in a concealed kong", {{kGroupConcealedKong, "2222p"}}, "123m 456m 13p 99s", {}},
        {"one in each of two chows", {{kGroupRun, "789s"}, {kGroupRun, "678s"}}, "123m 99m 88s", {"9m"}},
        {"three of four held", {{kGroupRun, "789s"}}, "123m 456m 99m 88s", {"9m", "8s"}},
    };
    for (const Case& c : cases) {
        CHandBuilder builder;
        builder.Waiting(c.tiles);
        for (const Meld& meld : c.melds)
            builder.Meld(meld.kind, meld.tiles);
        const int answer = judge.ListWaitingTiles(builder, out);
        if (c.waits.empty()) {
            EXPECT_EQ(answer, 2) << c.what;
            EXPECT_TRUE(out.empty()) << c.what;
            // With no wait there is no record, so out[0] below must not be read.
            continue;
        }
        ASSERT_EQ(answer, 0) << c.what;
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(WaitedKinds(out[0]), c.waits) << c.what;
    }
}

TEST_F(Waiting, ACopyGivenUpIsNotWaitedOnAgain)
{
    // Giving up one 1m leaves 111m 23m 456p 789p 55s: 1m, 4m or 5s would complete it, but the
    // fourth 1m is the one just given up.
    CHandBuilder builder;
    // The drawn tile is one of the four 1m, so giving up a 1m is tried both from the hand and from
    // the drawn place.
    builder.Tiles("1111m 23m 456p 789p 55s");
    const HandRecord& hand = builder.Get();
    ASSERT_EQ(judge.ListWaitingTiles(builder, out), 0);
    int givenUp = 0;
    for (const WaitingRecord& record : out) {
        if (KindText(Decode(record.discardCode)) != "1m")
            continue;
        ++givenUp;
        EXPECT_EQ(WaitedKinds(record), (std::vector<std::string>{"4m", "5s"}));
    }
    // Each copy of 1m gets its own record. The count also proves that the comparison above was
    // reached.
    EXPECT_EQ(givenUp, 4);
    EXPECT_EQ(KindText(hand.drawn), "1m");
}
