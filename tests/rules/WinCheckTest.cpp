/*
 * Tests how the judge recognises a complete hand, picks the best way to read it and scores it by
 * fan rules. CheckWin takes a hand record, tries the standard split into groups and a pair as well
 * as seven pairs and thirteen orphans, and writes the reading with the highest total. EvaluateFans
 * does the scoring alone and can be given a result built by hand. Wildcard, rule flags and
 * switches are state of the judge and must be set before a check. The last test feeds random
 * records to most of these entry points.
 */
#include "rules/FanJudge.h"

#include "JudgeHands.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace judgetest;

namespace {

// This is a kind without the copy digit. SetWildcard is given a tile code, so the tests add 1 to
// name the first copy, 0x141.
constexpr DWORD kWildKind = 0x140;  // 5 of suit 1, when a test plays with a wildcard

// Init comes first and SetGameMode second. The game mode gives the rules their values; without it
// a rule can hold and still add 0.
struct Judge : ::testing::Test {
    CFanJudge judge{1};
    void SetUp() override
    {
        judge.Init();
        judge.SetGameMode(2, 0);
    }
};

// Returns the numbers of the rules that hold in rising order, so the expected lists must be
// written in that order too.
std::vector<int> Fans(const WinCheckResult& result)
{
    std::vector<int> fans;
    for (int rule = 0; rule < kFanRuleCount; ++rule) {
        if (result.fanFlags[rule])
            fans.push_back(rule);
    }
    return fans;
}

struct WinCase {
    const char* name;
    const char* tiles;
    std::vector<std::pair<LONG, const char*>> melds;
    // Travels with the hand record: 0x1 marks a win on a replacement tile after a kong, which
    // makes rule 2 hold.
    DWORD winFlags;
    // Set on the judge and not on the hand. The 2-5-8 flag asks a standard hand for a tile of such
    // a rank, and melds count towards it.
    DWORD ruleFlags;
    bool wildcard;          // tiles of kind 5s are wildcards ("X" writes one)
    // Lets the search build runs out of winds or dragons. When it is 0, 123w cannot be a group.
    int switch1;
    // Makes rule 5 score such runs, one point for each. It does not influence whether the hand is
    // complete.
    int switch2;
    // 0 stands for a win, 2 for a hand that is incomplete or refused.
    int answer;
    LONG total;
    std::vector<int> fans;
    LONG resultType;
};

} // namespace

TEST_F(Judge, CheckWinTable)
{
    // Totals are sums over the rules that hold. One suit is worth 2 and a kong replacement 2, so
    // both together give 4. Rule 7 is worth 1 and holds when no other rule but 5 does: two counted
    // wind runs therefore score 2 + 1 = 3.
    const WinCase cases[] = {
        {"plain mixed", "123m 456s 789p 111p 55s", {}, 0, 0, false, 0, 0, 0, 1, {7}, kResultStandard},
        {"one suit", "123m 456m 789m 111m 55m", {}, 0, 0, false, 0, 0, 0, 2, {0}, kResultStandard},
        {"one suit with a meld", "345m 678m 999m 11m", {{kGroupPong, "222m"}}, 0, 0, false, 0, 0, 0, 2, {0},
         kResultStandard},
        {"dragon meld breaks one suit", "123m 456m 789m 55m", {{kGroupPong, "111d"}}, 0, 0, false, 0, 0, 0, 1, {7},
         kResultStandard},
        {"kong replacement", "123m 456s 789p 111p 55s", {}, 0x1, 0, false, 0, 0, 0, 2, {2}, kResultStandard},
        {"kong replacement, one suit", "123m 456m 789m 111m 55m", {}, 0x1, 0, false, 0, 0, 0, 4, {0, 2},
         kResultStandard},
        {"not complete", "123m 456s 789p 111p 56s", {}, 0, 0, false, 0, 0, 2, 0, {}, kResultStandard},
        {"seven pairs", "11m 22s 33p 44m 55s 66p 77m", {}, 0, 0, false, 0, 0, 0, 2, {1}, kResultSevenPairs},
        // Both a split (one suit, 2) and seven pairs (one suit and seven pairs, 4): the better wins.
        {"seven pairs beat the split", "11223344556677m", {}, 0, 0, false, 0, 0, 0, 4, {0, 1}, kResultSevenPairs},
        {"thirteen orphans", "19m 19s 19p 1234w 123d 9p", {}, 0, 0, false, 0, 0, 0, 1, {7}, kResultThirteenOrphans},
        {"thirteen orphans, wildcard for the white", "19m 19s 19p 1234w 12d X 1m", {}, 0, 0, true, 0, 0, 0, 1, {7},
         kResultThirteenOrphans},
        {"orphans with a middle tile", "19m 19s 19p 1234w 12d 5m 1m", {}, 0, 0, false, 0, 0, 2, 0, {},
         kResultStandard},
        {"2-5-8 missing", "111m 333s 999p 666p 44m", {}, 0, kRuleNeeds258, false, 0, 0, 2, 0, {}, kResultStandard},
        {"2-5-8 in the hand", "111m 333s 999p 666p 55m", {}, 0, kRuleNeeds258, false, 0, 0, 0, 1, {7},
         kResultStandard},
        {"2-5-8 in a meld", "111m 999p 666p 44m", {{kGroupPong, "222s"}}, 0, kRuleNeeds258, false, 0, 0, 0, 1, {7},
         kResultStandard},
        // The wildcard (a 5s) pairs the 4m; its own face is the 2-5-8 tile.
        {"2-5-8 by a wildcard's face", "111m 333s 999p 666p 4m X", {}, 0, kRuleNeeds258, true, 0, 0, 0, 1, {7},
         kResultStandard},
        {"2-5-8 not asked of seven pairs", "11m 33m 44s 66s 77p 99p 11s", {}, 0, kRuleNeeds258, false, 0, 0, 0, 2,
         {1}, kResultSevenPairs},
        {"wildcard closes a chow", "123m 456m 78m X 99m 111p", {}, 0, 0, true, 0, 0, 0, 1, {7}, kResultStandard},
        // The wildcard pair would be suit 1, but a split with a real pair keeps the hand one suit.
        {"wildcard pair, best split", "123m 456m 789m 111m XX", {}, 0, 0, true, 0, 0, 0, 2, {0}, kResultStandard},
        {"wildcard as seven pairs", "11m 22m 33m 44m 55m 66m 7m X", {}, 0, 0, true, 0, 0, 0, 4, {0, 1},
         kResultSevenPairs},
        {"wind runs, plain search", "123w 123d 123m 456m 99m", {}, 0, 0, false, 0, 0, 2, 0, {}, kResultStandard},
        {"wind runs counted", "123w 123d 123m 456m 99m", {}, 0, 0, false, 1, 1, 0, 3, {5, 7}, kResultStandard},
        {"wind runs not counted", "123w 123d 123m 456m 99m", {}, 0, 0, false, 1, 0, 0, 1, {7}, kResultStandard},
        // Also seven pairs (2), but the split with two wind runs scores more.
        {"wind runs over seven pairs", "112233w 11223344m", {}, 0, 0, false, 1, 1, 0, 3, {5, 7}, kResultStandard},
        {"wind run with a wildcard", "12w X 123m 456m 789m 99m", {}, 0, 0, true, 1, 1, 0, 2, {5, 7},
         kResultStandard},
    };
    for (const WinCase& c : cases) {
        // The builder knows the wildcard kind in all rows, so that X can be written. Whether a 5s
        // really is wild depends on the SetWildcard call below.
        CHandBuilder builder(kWildKind);
        builder.Tiles(c.tiles).Flags(c.winFlags);
        for (const auto& [kind, text] : c.melds)
            builder.Meld(kind, text);
        // One judge serves all rows, so all three settings are written each time, 0 included;
        // otherwise a row would inherit them from the one before.
        judge.SetWildcard(c.wildcard ? kWildKind | 1 : 0);
        judge.SetRuleFlags(c.ruleFlags);
        judge.SetRuleSwitches(c.switch1, c.switch2);
        // Starts zeroed, which is why rows that answer 2 can expect a total of 0 and no fans.
        WinCheckResult result = {};
        EXPECT_EQ(judge.CheckWin(builder, &result), c.answer) << c.name;
        EXPECT_EQ(result.fanTotal, c.total) << c.name;
        EXPECT_EQ(Fans(result), c.fans) << c.name;
        EXPECT_EQ(result.resultType, c.resultType) << c.name;
        // Rows that answer 2 have no melds, so a result left zeroed meets this check as well.
        EXPECT_EQ(result.meldCount, LONG(c.melds.size())) << c.name;
    }
}

TEST_F(Judge, StandardResultHoldsMeldsThenGroupsWithThePairLast)
{
    CHandBuilder builder;
    builder.Tiles("345m 678m 999m 11m").Meld(kGroupPong, "222m");
    WinCheckResult result = {};
    result.reserved[0] = 77;
    ASSERT_EQ(judge.CheckWin(builder, &result), 0);
    EXPECT_EQ(result.reserved[0], 77);  // the caller's words stay
    EXPECT_EQ(result.groupCount, 5);
    EXPECT_EQ(result.meldCount, 1);
    EXPECT_EQ(GroupText(result.groups[0]), "2m2m2m");
    EXPECT_EQ(result.groups[4].kind, kGroupPair);
    EXPECT_EQ(GroupText(result.groups[4]), "1m1m");
    std::multiset<DWORD> used;
    // Group 0 is the meld and is left out, as its tiles are not part of the hand being compared.
    for (int g = 1; g < 5; ++g) {
        for (const TileInfo& tile : result.groups[g].tiles) {
            // Groups have four slots, and the one not used by a run, pong or pair has code 0.
            if (tile.code)
                used.insert(tile.code);
        }
    }
    // Eleven tiles stand beside one meld: the drawn one and the ten in hand. Comparing multisets
    // shows that the split uses each exactly once, whatever its order.
    std::multiset<DWORD> hand{builder.Get().drawn.code};
    for (int i = 0; i < 10; ++i)
        hand.insert(builder.Get().hand[i].code);
    EXPECT_EQ(used, hand);
    EXPECT_EQ(result.groups[5].kind, 0);
}

TEST_F(Judge, SevenPairsListTheTilesAndMarkFours)
{
    judge.SetWildcard(kWildKind | 1);
    CHandBuilder builder(kWildKind);
    // No 5s is written, so the hand holds no wildcard although one is set. Here 1111m counts as
    // two pairs and as one four, which gives flag 0x1000.
    builder.Tiles("1111m 22s 33p 44m 66s 77p");
    WinCheckResult result = {};
    ASSERT_EQ(judge.CheckWin(builder, &result), 0);
    EXPECT_EQ(result.resultType, kResultSevenPairs);
    // For seven pairs the count is the number of tiles listed, not the number of groups.
    EXPECT_EQ(result.groupCount, 14);
    EXPECT_EQ(result.patternFlags, 0x1000u);

    // Wildcards pair up a single and, as a spare pair, make a second four.
    CHandBuilder wild(kWildKind);
    wild.Tiles("1111m 2222s 3p 4m X XXX");
    ASSERT_EQ(judge.CheckWin(wild, &result), 0);
    EXPECT_EQ(result.resultType, kResultSevenPairs);
    EXPECT_EQ(result.patternFlags, 0x2000u);
    // Partners stand next to each other, at 0 and 1, 2 and 3 and so on. Suit and rank are compared
    // because a wildcard takes the face of its partner while keeping its own code.
    for (int i = 0; i < 14; i += 2) {
        EXPECT_EQ(result.tiles[i].suit, result.tiles[i + 1].suit) << i;
        EXPECT_EQ(result.tiles[i].rank, result.tiles[i + 1].rank) << i;
    }
}

TEST_F(Judge, ThirteenOrphansWildcardStandsForTheMissingKind)
{
    judge.SetWildcard(kWildKind | 1);
    CHandBuilder builder(kWildKind);
    builder.Tiles("19m 19s 19p 1234w 12d X 1m");
    // The X is the thirteenth tile written. The first one becomes the drawn tile, so the X is
    // found at hand[11]; the next line confirms it.
    const DWORD wildCode = builder.Get().hand[11].code;
    ASSERT_EQ(wildCode & 0xFF0, kWildKind);
    WinCheckResult result = {};
    ASSERT_EQ(judge.CheckWin(builder, &result), 0);
    EXPECT_EQ(result.groupCount, 14);
    bool found = false;
    for (const TileInfo& tile : result.tiles) {
        // Found by its code, which stays that of the wildcard, while its face has become the 3d
        // that the hand lacks.
        if (tile.code == wildCode) {
            found = true;
            EXPECT_EQ(KindText(tile), "3d");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Judge, RefusesWithoutTouchingTheResult)
{
    WinCheckResult result;
    // A pattern unlikely to be written by chance, so that the byte comparison notices any field
    // the refused call touches, even one set to 0.
    std::memset(&result, 0x5A, sizeof(result));
    const WinCheckResult before = result;
    CHandBuilder thirteen;
    // A hand with one meld needs 11 tiles to be complete. Here 13 stand beside it.
    thirteen.Tiles("123m 456s 789p 111p 5s").Meld(kGroupPong, "999s");
    EXPECT_EQ(judge.CheckWin(thirteen, &result), 2);
    EXPECT_EQ(std::memcmp(&result, &before, sizeof(result)), 0);

    CLogCapture log;
    // Each row changes one thing in a hand that would win, so only that change can cause the
    // answer 2. With two melds claimed beside 14 tiles, the five groups of the hand would bring
    // the number to seven.
    struct Bad {
        const char* name;
        void (*spoil)(HandRecord&);
    } bad[] = {
        {"count above 14", [](HandRecord& h) { h.handCount = 17; }},
        {"negative count", [](HandRecord& h) { h.handCount = -1; }},
        {"too many melds", [](HandRecord& h) { h.meldCount = 7; }},
        {"melds and tiles overflow the groups", [](HandRecord& h) { h.meldCount = 2; }},
        {"flower in the hand", [](HandRecord& h) { h.hand[3] = Decode(0x511); }},
        {"rank out of range", [](HandRecord& h) { h.hand[3].rank = 12; }},
        {"empty drawn tile", [](HandRecord& h) { h.drawn = TileInfo{}; }},
    };
    for (const Bad& b : bad) {
        CHandBuilder builder;
        builder.Tiles("123m 456s 789p 111p 55s");
        // Spoiling a copy is enough, as the hand is rebuilt for every row anyway.
        HandRecord hand = builder.Get();
        b.spoil(hand);
        EXPECT_EQ(judge.CheckWin(&hand, &result), 2) << b.name;
    }
    EXPECT_TRUE(log.Contains("【CFanJudge::CheckWin】"));
    EXPECT_EQ(judge.CheckWin(nullptr, &result), 2);
}

TEST_F(Judge, EvaluateFansOnBuiltResults)
{
    // The groups are scored as given and not searched for, so wind runs appear here while switch 1
    // stays 0. The pattern rows use two suits on purpose: in a single suit rule 0 would hold too
    // and raise the total.
    struct Case {
        const char* name;
        DWORD patternFlags;
        LONG resultType;
        std::vector<TileGroup> groups;
        int switch2;
        int answer;
        LONG total;
        std::vector<int> fans;
    } cases[] = {
        {"nothing but rule 7", 0, 0, {Group(1, "123m"), Group(1, "456s"), Group(2, "777p"), Group(3, "99m")}, 0, 0, 1,
         {7}},
        {"pattern 0x20", 0x20, 0, {Group(1, "123m"), Group(3, "99s")}, 0, 0, 4, {3}},
        {"pattern 0x40", 0x40, 0, {Group(1, "123m"), Group(3, "99s")}, 0, 0, 3, {4}},
        {"pattern 0x10", 0x10, 0, {Group(1, "123m"), Group(3, "99s")}, 0, 0, 2, {6}},
        {"0x20 closes 0x10", 0x30, 0, {Group(1, "123m"), Group(3, "99s")}, 0, 0, 4, {3}},
        {"one suit", 0, 0, {Group(1, "123m"), Group(2, "555m"), Group(3, "99m")}, 0, 0, 2, {0}},
        {"wind runs", 0, 0, {Group(1, "123w"), Group(1, "234w"), Group(1, "123m"), Group(3, "99m")}, 1, 0, 3,
         {5, 7}},
        {"wind runs off", 0, 0, {Group(1, "123w"), Group(1, "123m"), Group(3, "99m")}, 0, 0, 1, {7}},
        {"seven pairs type", 0, kResultSevenPairs, {}, 0, 0, 2, {1}},
    };
    for (const Case& c : cases) {
        WinCheckResult result = {};
        result.patternFlags = c.patternFlags;
        result.resultType = c.resultType;
        for (size_t g = 0; g < c.groups.size(); ++g)
            result.groups[g] = c.groups[g];
        // Seven pairs are read from the tile list and not from the groups. With 2s and 2p in it
        // the hand is not of one suit, which leaves rule 1 alone with its 2 points.
        result.tiles[0] = Decode(0x111);  // two suits for the seven-pairs type
        result.tiles[1] = Decode(0x211);
        judge.SetRuleSwitches(0, c.switch2);
        EXPECT_EQ(judge.EvaluateFans(&result), c.answer) << c.name;
        EXPECT_EQ(result.fanTotal, c.total) << c.name;
        EXPECT_EQ(Fans(result), c.fans) << c.name;
    }
    // Without a result there is nothing to score, and the answer is the same 1 as for a hand worth
    // nothing.
    EXPECT_EQ(judge.EvaluateFans(nullptr), 1);
}

// The win flags belong to the hand and are not stored in the result. CheckWin can score the kong
// for 2 points; a later call on the result alone falls back to rule 7 and 1 point, so such a call
// must not replace the first score.
TEST_F(Judge, EvaluateFansReadsNoWinFlagsOutsideACheck)
{
    CHandBuilder builder;
    builder.Tiles("123m 456s 789p 111p 55s").Flags(kWinOnOwnKong);
    WinCheckResult result = {};
    ASSERT_EQ(judge.CheckWin(builder, &result), 0);
    EXPECT_EQ(Fans(result), std::vector<int>{2});
    // The same result scored again without a hand under check: the kong flag is gone.
    EXPECT_EQ(judge.EvaluateFans(&result), 0);
    EXPECT_EQ(Fans(result), std::vector<int>{7});
}

// No fixture here, because its SetUp would already have set the game mode.
TEST(FanJudgeValues, ZeroRuleValuesBeforeTheGameMode)
{
    CFanJudge judge(1);
    judge.Init();
    WinCheckResult result = {};
    result.groups[0] = Group(1, "123m");
    result.groups[1] = Group(3, "99m");
    // Rule 0 holds but is worth nothing yet, and it closes rule 7.
    EXPECT_EQ(judge.EvaluateFans(&result), 1);
    EXPECT_EQ(result.fanTotal, 0);
    result.groups[1] = Group(3, "99s");
    // The answer 0 is thus no promise of a total above 0: when rule 7 is the one that holds, the
    // hand is accepted even with a value of 0.
    EXPECT_EQ(judge.EvaluateFans(&result), 0);  // rule 7 holds, worth 0
}

TEST_F(Judge, DamagedRecordsAreRefusedSafely)
{
    // Records with random counts and tile words: every answer is one of the documented values and
    // nothing is read or written out of bounds (run under the sanitizers).
    std::mt19937 rng(99);
    CLogCapture log;
    std::vector<WaitingRecord> waits;
    TileGroup options[5];
    for (int round = 0; round < 2000; ++round) {
        HandRecord hand = {};
        // Fills the record word by word to reach every field, including those not set below. Three
        // rounds out of four start from zeroes, so that the tiles and counts below are the only
        // odd values.
        auto* words = reinterpret_cast<DWORD*>(&hand);
        const bool noisy = round % 4 == 0;
        for (size_t i = 0; i < sizeof(hand) / 4; ++i)
            words[i] = noisy ? DWORD(rng()) : 0;
        // Gives -2 to 17 tiles and, below, -1 to 7 melds, so both sides of the valid ranges are
        // reached.
        hand.handCount = LONG(rng() % 20) - 2;
        hand.meldCount = LONG(rng() % 9) - 1;
        for (int i = 0; i < 14; ++i) {
            TileInfo& tile = i == 0 ? hand.drawn : hand.hand[i - 1];
            // Codes below 0x700 give suits 0 to 6, flowers and unusable suits among them. About
            // one tile in eight also gets a random rank that contradicts its code.
            tile = Decode(DWORD(rng() % 0x700));
            if (rng() % 8 == 0)
                tile.rank = LONG(rng());
        }
        judge.SetWildcard(rng() % 2 ? 0x141 : 0);
        judge.SetRuleSwitches(int(rng() % 2), int(rng() % 2));
        WinCheckResult result = {};
        const int win = judge.CheckWin(&hand, &result);
        EXPECT_TRUE(win >= 0 && win <= 2);
        if (round % 10 == 0) {
            const int ready = judge.ListWaitingTiles(&hand, waits);
            EXPECT_TRUE(ready >= 0 && ready <= 2);
        }
        // The options array has five places, yet a count of up to 12 is accepted, so the count
        // must not be used to index the array.
        const int count = judge.ListClaimOptions(&hand, 0xFF, options, 5);
        EXPECT_TRUE(count >= 0 && count <= 12);
        if (noisy) {
            auto* resultWords = reinterpret_cast<DWORD*>(&result);
            // About a third of the words are fully random. The others stay below 16, so that
            // counts and kinds are often plausible enough to get past the first checks.
            for (size_t i = 0; i < sizeof(result) / 4; ++i)
                resultWords[i] = rng() % 3 == 0 ? DWORD(rng()) : DWORD(rng() % 16);
        }
        // Any answer is fine from here on, so most are ignored; what matters is that the calls
        // stay within their arrays.
        judge.EvaluateFans(&result);
        judge.VerifyResult(&hand, &result);
        std::vector<FanRecord> fans;
        judge.ApplyBonusRules(&result, fans);
        // No more records than there are rules, even for a damaged result.
        EXPECT_LE(fans.size(), size_t(kFanRuleCount));
        int kind = 0;
        int handClass = 0;
        judge.ClassifyHand(&result, kind, handClass);
        if (round % 50 == 0)
            judge.TryWildcardGroups(int(rng() % 8) - 1, &result);
    }
}
