#include "rules/FanJudge.h"

#include "JudgeHands.h"

#include <gtest/gtest.h>

using namespace judgetest;

namespace {

struct Fans : ::testing::Test {
    CFanJudge judge{1};
    void SetUp() override
    {
        judge.Init();
        judge.SetGameMode(2, 0);
    }
};

// Keeps list order, so comparing the pairs checks the sequence as well as the contents. The
// reserved words are dropped and need their own check.
std::vector<std::pair<LONG, LONG>> Records(const std::vector<FanRecord>& list)
{
    std::vector<std::pair<LONG, LONG>> records;
    for (const FanRecord& r : list)
        records.emplace_back(r.id, r.value);
    return records;
}

// Puts the wind runs first, then one chow and the pair, so it fills runs + 2 groups: with 3 runs,
// groups 0 to 4. The rest stay zeroed.
WinCheckResult WindRunResult(int runs)
{
    WinCheckResult result = {};
    for (int i = 0; i < runs; ++i)
        result.groups[i] = Group(kGroupRun, "123w");
    result.groups[runs] = Group(kGroupRun, "123m");
    result.groups[runs + 1] = Group(kGroupPair, "99m");
    return result;
}

} // namespace

TEST_F(Fans, NamesAndValues)
{
    struct Case {
        int id;
        int answer;
        const char* name;
        const char* value;
    } cases[] = {
        {0, 1, "天和", "2"}, {3, 1, "字一色", "4"}, {5, 1, "清碰", "1"}, {7, 1, "混碰", "1"},
        // Ids without a rule give the name and no value.
        {9, 1, "碰碰胡大吊车", ""}, {13, 1, "混一色", ""},
        {14, 0, "", ""}, {-1, 0, "", ""},
    };
    for (const Case& c : cases) {
        CString name;
        CString value;
        // An id outside the table, such as 14 or -1, answers 0 and leaves both strings empty,
        // while a named id without a rule still answers 1.
        EXPECT_EQ(judge.GetFanName(c.id, name, value), c.answer) << c.id;
        EXPECT_STREQ(name, c.name) << c.id;
        EXPECT_STREQ(value, c.value) << c.id;
    }
    CFanJudge unset(1);
    CString name;
    CString value;
    EXPECT_EQ(unset.GetFanName(0, name, value), 0);  // no fan count before Init
}

TEST_F(Fans, BonusRecordsFollowTheScoredRules)
{
    judge.SetRuleSwitches(0, 1);
    WinCheckResult three = WindRunResult(3);
    ASSERT_EQ(judge.EvaluateFans(&three), 0);
    EXPECT_EQ(three.windRuns, 3);
    // A later evaluation of another hand does not change what the first result reports.
    WinCheckResult one = WindRunResult(1);
    // Both results are evaluated before either is listed, so a count kept in the judge instead of
    // the result would show up as a wrong value for the first one.
    ASSERT_EQ(judge.EvaluateFans(&one), 0);

    std::vector<FanRecord> list;
    EXPECT_EQ(judge.ApplyBonusRules(&three, list), 0);
    // Fan 5 is worth 1 in the name table and is listed here as 3, matching the three wind runs;
    // the single-run hand below lists it as 1.
    EXPECT_EQ(Records(list), (std::vector<std::pair<LONG, LONG>>{{5, 3}, {7, 1}}));
    EXPECT_EQ(list[0].reserved[16], 0);
    // Appended, not replaced.
    EXPECT_EQ(judge.ApplyBonusRules(&one, list), 0);
    EXPECT_EQ(Records(list), (std::vector<std::pair<LONG, LONG>>{{5, 3}, {7, 1}, {5, 1}, {7, 1}}));

    WinCheckResult flagged = {};
    flagged.fanFlags[0] = 1;
    flagged.fanFlags[3] = 1;
    flagged.fanFlags[6] = -1;  // not positive: not listed
    list.clear();
    judge.ApplyBonusRules(&flagged, list);
    // The flags are 1, but the listed values are 2 and 4, the ones the name table gives for ids 0
    // and 3.
    EXPECT_EQ(Records(list), (std::vector<std::pair<LONG, LONG>>{{0, 2}, {3, 4}}));
    EXPECT_EQ(judge.ApplyBonusRules(nullptr, list), 0);
}

TEST_F(Fans, InsertFanSortedKeepsDescendingValuesInInsertionOrder)
{
    std::vector<FanRecord> list;
    // Equal values keep their arrival order: id 5 with value 4 goes behind id 2 but ahead of id 1,
    // and id 6 with value 3 then lands between the fours and the twos.
    const std::pair<LONG, LONG> inserts[] = {{1, 2}, {2, 4}, {3, 2}, {4, 1}, {5, 4}, {6, 3}};
    for (const auto& [id, value] : inserts) {
        FanRecord record = {};
        record.id = id;
        record.value = value;
        CFanJudge::InsertFanSorted(list, record);
    }
    EXPECT_EQ(Records(list), (std::vector<std::pair<LONG, LONG>>{{2, 4}, {5, 4}, {6, 3}, {1, 2}, {3, 2}, {4, 1}}));
}

TEST_F(Fans, AnalysisCountsGroupsTilesAndLists)
{
    WinCheckResult result = {};
    result.groups[0] = Group(kGroupRun, "123m");
    result.groups[1] = Group(kGroupPong, "555s");
    result.groups[2] = Group(kGroupConcealedKong, "9999p");
    result.groups[3] = Group(kGroupTriple, "124w");  // East, South, North each once
    result.groups[4] = Group(kGroupPair, "11d");
    result.groups[5] = Group(kGroupWildcards, "888m");  // not counted
    HandStatistics stats;
    judge.AnalyseResult(&result, &stats);
    EXPECT_EQ(stats.distinctSuits, 5);
    EXPECT_EQ(stats.suitCounts[0], 3);
    EXPECT_EQ(stats.suitCounts[2], 4);
    EXPECT_EQ(stats.suitCounts[3], 3);
    // Kinds are indexed as suit * 9 + rank, with dragons starting at 31, so the winds take 27 to
    // 30.
    EXPECT_EQ(stats.kindCounts[27 + 3], 1);  // the North, not the West
    EXPECT_EQ(stats.kindCounts[27 + 2], 0);
    EXPECT_EQ(stats.kindCounts[31], 2);
    EXPECT_EQ(stats.runCount, 1);
    // The concealed kong counts as a pong; the wind triple counts as neither pong nor run.
    EXPECT_EQ(stats.pongCount, 2);
    EXPECT_EQ(stats.pongKinds[9 + 4], 1);
    EXPECT_EQ(stats.kindCounts[7], 0);

    // Type 7: one tile stands for each group.
    WinCheckResult standIn = {};
    standIn.resultType = 7;
    standIn.groups[0].kind = kGroupPong;
    standIn.groups[1].kind = kGroupExposedKong;
    standIn.groups[2].kind = kGroupRun;
    standIn.tiles[0] = Decode(0x101);
    standIn.tiles[1] = Decode(0x301);
    standIn.tiles[2] = Decode(0x001);
    // The same statistics object is reused, so the expected values also show that old counts are
    // cleared. The pong adds 3 to its tile's kind and the kong 4, while the run adds nothing,
    // which leaves two suits.
    judge.AnalyseResult(&standIn, &stats);
    EXPECT_EQ(stats.kindCounts[9], 3);
    EXPECT_EQ(stats.kindCounts[27], 4);
    EXPECT_EQ(stats.kindCounts[0], 0);
    EXPECT_EQ(stats.distinctSuits, 2);
}

TEST_F(Fans, ClassifyHand)
{
    struct Case {
        const char* name;
        LONG type;
        std::vector<TileGroup> groups;
        int kind;
        int handClass;
    } cases[] = {
        {"one suit", 0, {Group(1, "123m"), Group(2, "555m"), Group(3, "99m")}, 1, 0},
        {"winds only", 0, {Group(2, "111w"), Group(3, "22w")}, 1, 1},
        {"suit and winds", 0, {Group(2, "111w"), Group(2, "555m"), Group(3, "99m")}, 2, 2},
        {"suit, winds and dragons", 0, {Group(2, "111w"), Group(2, "555m"), Group(3, "11d")}, 2, 2},
        {"two suits, both honours", 0, {Group(2, "111w"), Group(3, "11d")}, 1, 1},
        {"two suits, no honours", 0, {Group(1, "123m"), Group(3, "99s")}, 0, 4},
        {"three suits", 0, {Group(1, "123m"), Group(1, "123p"), Group(3, "99s")}, 0, 4},
        {"four suits", 0, {Group(1, "123m"), Group(1, "123p"), Group(1, "123s"), Group(3, "11w")}, 0, 3},
        {"thirteen orphans", kResultThirteenOrphans, {}, kResultThirteenOrphans, 5},
    };
    for (const Case& c : cases) {
        WinCheckResult result = {};
        result.resultType = c.type;
        for (size_t g = 0; g < c.groups.size(); ++g)
            result.groups[g] = c.groups[g];
        if (c.type == kResultThirteenOrphans)
            result.tiles[0] = Decode(0x001);
        // No case expects -1, so an output left unset fails the comparison.
        int kind = -1;
        int handClass = -1;
        judge.ClassifyHand(&result, kind, handClass);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(handClass, c.handClass) << c.name;
    }
}
