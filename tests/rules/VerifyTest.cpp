/*
 * Tests the part of the judge that checks a win instead of finding one: whether a result still
 * fits its hand, which tiles form a valid group, and which faces wildcards take. Genuine results
 * come from CheckWin and go back through VerifyResult, either untouched or spoiled in one place.
 * The shape, search and wildcard helpers are fed hand-made groups, so they can be tried without a
 * complete hand. Hands are written as text such as 123m, which the builder turns into tile
 * records.
 */
#include "rules/FanJudge.h"

#include "JudgeHands.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace judgetest;

namespace {

// GoogleTest builds a new fixture object for each test, so a wildcard or rule switch set in one
// test cannot reach the next. SetGameMode has to come before any scoring: until then the rules are
// worth 0, and the totals compared in the wildcard test would mean nothing.
struct Verify : ::testing::Test {
    CFanJudge judge{1};
    void SetUp() override
    {
        judge.Init();
        judge.SetGameMode(2, 0);
    }
};

// A group whose tiles carry the given codes, decoded.
TileGroup Codes(LONG kind, std::initializer_list<DWORD> codes)
{
    std::vector<TileInfo> tiles;
    for (DWORD code : codes)
        tiles.push_back(Decode(code));
    return Group(kind, tiles);
}

} // namespace

// The rows cover the forms a win can take, because they fill the result differently: a standard
// win fills the groups, while seven pairs and thirteen orphans fill the list of 14 tiles.
TEST_F(Verify, ResultsOfTheWinCheckVerify)
{
    struct Case {
        const char* tiles;
        const char* meld;
    } cases[] = {
        {"123m 456s 789p 111p 55s", nullptr},
        {"345m 678m 999m 11m", "222m"},
        {"11m 22s 33p 44m 55s 66p 77m", nullptr},
        {"19m 19s 19p 1234w 123d 9p", nullptr},
    };
    for (const Case& c : cases) {
        CHandBuilder builder;
        builder.Tiles(c.tiles);
        if (c.meld != nullptr)
            builder.Meld(kGroupPong, c.meld);
        WinCheckResult result = {};
        // A failed check stops the test here, since verifying a result that holds no win would say
        // nothing about the verifier.
        ASSERT_EQ(judge.CheckWin(builder, &result), 0) << c.tiles;
        EXPECT_EQ(judge.VerifyResult(builder, &result), 1) << c.tiles;
        EXPECT_EQ(judge.VerifyWin(builder, &result), 1) << c.tiles;
    }
}

TEST_F(Verify, TamperedResultsAreRefused)
{
    CHandBuilder builder;
    builder.Tiles("123m 456s 789p 111p 55s");
    WinCheckResult result = {};
    ASSERT_EQ(judge.CheckWin(builder, &result), 0);
    // Groups are numbered from 0 with the pair last, so groups[4] is 55s. Ranks also count from 0:
    // a 5 has rank 4, and writing 3 turns the face into 4s while the code still says 5s.
    struct Case {
        const char* name;
        void (*spoil)(WinCheckResult&);
    } cases[] = {
        {"a tile used twice", [](WinCheckResult& r) { r.groups[1].tiles[0] = r.groups[0].tiles[0]; }},
        {"a tile not in the hand", [](WinCheckResult& r) { r.groups[0].tiles[0].code += 4; }},
        {"four groups", [](WinCheckResult& r) { r.groupCount = 4; }},
        {"a wildcard group", [](WinCheckResult& r) { r.groups[0].kind = kGroupWildcards; }},
        {"an unknown kind", [](WinCheckResult& r) { r.groups[0].kind = 9; }},
        {"code and kind disagree", [](WinCheckResult& r) { r.groups[4].tiles[0].rank = 3; }},
        {"unknown type", [](WinCheckResult& r) { r.resultType = 3; }},
    };
    for (const Case& c : cases) {
        // Every row spoils its own copy. Damage left over from an earlier row would get the later
        // ones refused as well, and they would prove nothing.
        WinCheckResult spoiled = result;
        c.spoil(spoiled);
        EXPECT_EQ(judge.VerifyResult(builder, &spoiled), 0) << c.name;
    }

    CHandBuilder pairs;
    pairs.Tiles("11m 22s 33p 44m 55s 66p 77m");
    ASSERT_EQ(judge.CheckWin(pairs, &result), 0);
    std::swap(result.tiles[1], result.tiles[2]);  // order does not matter
    EXPECT_EQ(judge.VerifyResult(pairs, &result), 1);
    // The builder puts the first tile written into drawn, so hand[2] is the fourth tile of the
    // text, a 2s.
    result.tiles[0] = pairs.Get().hand[2];  // 2s instead of a 1m: two singles
    EXPECT_EQ(judge.VerifyResult(pairs, &result), 0);
}

TEST_F(Verify, GroupShapes)
{
    // A run in a number suit needs neighbouring ranks in rising order, so 321m fails on order
    // alone. With switch 1 set, three different winds or dragons also pass, even with a gap as in
    // 134w, but 112w repeats a tile. A knitted run climbs in steps of three within a number suit:
    // 147m passes, 148m and 147w do not.
    struct Case {
        const char* group;
        int run;      // rule switch 1 clear
        int windRun;  // rule switch 1 set
        int pong;
        int pair;
        int knitted;
        int triple;
    } cases[] = {
        {"123m", 1, 1, 0, 0, 0, 0},
        {"789p", 1, 1, 0, 0, 0, 0},
        {"124m", 0, 0, 0, 0, 0, 0},
        {"321m", 0, 0, 0, 0, 0, 0},
        {"123w", 0, 1, 0, 0, 0, 1},
        {"134w", 0, 1, 0, 0, 0, 1},
        {"123d", 0, 1, 0, 0, 0, 1},
        {"112w", 0, 0, 0, 0, 0, 0},
        {"555s", 0, 0, 1, 0, 0, 0},
        {"55s", 0, 0, 0, 1, 0, 0},
        {"147m", 0, 0, 0, 0, 1, 0},
        {"369s", 0, 0, 0, 0, 1, 0},
        {"148m", 0, 0, 0, 0, 0, 0},
        {"147w", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The kind is 1 in all rows, yet 555s still passes as a pong and 55s as a pair: these
        // checks go by the tiles and not by the kind.
        const TileGroup group = Group(1, c.group);
        judge.SetRuleSwitches(0, 0);
        EXPECT_EQ(judge.IsValidRun(group), c.run) << c.group;
        judge.SetRuleSwitches(1, 0);
        EXPECT_EQ(judge.IsValidRun(group), c.windRun) << c.group;
        EXPECT_EQ(CFanJudge::IsValidPong(group), c.pong) << c.group;
        EXPECT_EQ(CFanJudge::IsValidPair(group), c.pair) << c.group;
        EXPECT_EQ(CFanJudge::IsValidKnittedRun(group), c.knitted) << c.group;
        EXPECT_EQ(CFanJudge::IsTripleGroup(group), c.triple) << c.group;
    }
    EXPECT_EQ(CFanJudge::IsValidKong(Group(4, "7777p")), 1);
    // Three tiles leave the fourth slot empty, and kind 4 alone does not make them a kong.
    EXPECT_EQ(CFanJudge::IsValidKong(Group(4, "777p")), 0);
    EXPECT_EQ(CFanJudge::IsValidPong(Codes(2, {0x551, 0x552, 0x553})), 0);  // flowers are no kind

    EXPECT_EQ(CFanJudge::IsPongOrKong(Group(kGroupPong, "555s")), 1);
    EXPECT_EQ(CFanJudge::IsPongOrKong(Group(kGroupConcealedKong, "5555s")), 1);
    EXPECT_EQ(CFanJudge::IsPongOrKong(Group(kGroupRun, "345s")), 0);
    // Nines and winds count here as a pong or a kong. Dragons do not, and neither does a pair,
    // even of nines.
    EXPECT_EQ(CFanJudge::IsTerminalOrWindSet(Group(kGroupPong, "999s")), 1);
    EXPECT_EQ(CFanJudge::IsTerminalOrWindSet(Group(kGroupExposedKong, "3333w")), 1);
    EXPECT_EQ(CFanJudge::IsTerminalOrWindSet(Group(kGroupPong, "222d")), 0);
    EXPECT_EQ(CFanJudge::IsTerminalOrWindSet(Group(kGroupPong, "555s")), 0);
    EXPECT_EQ(CFanJudge::IsTerminalOrWindSet(Group(kGroupPair, "99s")), 0);
}

TEST_F(Verify, ThirteenOrphansShape)
{
    // Code 0x141 reads as suit 1, rank 4, copy 1, which is a 5s. The tile maker below gets the
    // same kind without the copy digit, so that X writes a tile the judge takes for a wildcard;
    // the two must agree.
    judge.SetWildcard(0x141);
    // The shape is thirteen different kinds plus one double. In the XX row twelve kinds are
    // present, so one wildcard stands for 3d and the other makes the double. In the 11m row 3d is
    // missing too, but its place is taken by a third 1m.
    struct Case {
        const char* tiles;
        int shape;
    } cases[] = {
        {"19m 19s 19p 1234w 123d 1m", 1},
        {"19m 19s 19p 1234w 12d XX", 1},
        {"19m 19s 19p 1234w 12d 11m", 0},  // two doubles
        {"19m 19s 19p 1234w 12d 5m 1m", 0},
        {"19m 19s 19p 1234w 1d 111m", 0},
    };
    for (const Case& c : cases) {
        CTileMaker maker(0x140);
        const std::vector<TileInfo> tiles = maker.Parse(c.tiles);
        // Only a pointer is passed on, without a length, so a shorter list would be read past its
        // end.
        ASSERT_EQ(tiles.size(), 14u) << c.tiles;
        EXPECT_EQ(judge.IsThirteenOrphansShape(tiles.data()), c.shape) << c.tiles;
    }
}

TEST_F(Verify, UseHandTileTakesEachCodeOnce)
{
    judge.SetWildcard(0x141);
    CHandBuilder builder(0x140);
    builder.Tiles("123m X 99p").Meld(kGroupPong, "777s");
    const HandRecord& hand = builder.Get();
    // The list and its count are shared by all calls below: an accepted tile is added and the
    // count grows, a refused one leaves both alone. The last argument is the room in the list.
    DWORD used[8];
    int count = 0;
    EXPECT_EQ(judge.UseHandTile(hand.drawn, hand, used, count, 8), 1);
    EXPECT_EQ(judge.UseHandTile(hand.drawn, hand, used, count, 8), 0);  // twice
    EXPECT_EQ(judge.UseHandTile(hand.melds[0].tiles[1], hand, used, count, 8), 1);
    // Drawn holds the 1m, so hand[2] is the X. A wildcard may show another face, here 7m, because
    // its code still identifies the tile held.
    TileInfo wild = hand.hand[2];
    wild.suit = 0;  // a wildcard standing for something else
    wild.rank = 6;
    EXPECT_EQ(judge.UseHandTile(wild, hand, used, count, 8), 1);
    // An ordinary tile has no such freedom: this 2m now shows 6m, which its code contradicts.
    TileInfo liar = hand.hand[0];
    liar.rank = 5;
    EXPECT_EQ(judge.UseHandTile(liar, hand, used, count, 8), 0);
    EXPECT_EQ(judge.UseHandTile(Decode(0x001 + 0x80), hand, used, count, 8), 0);  // not held
    EXPECT_EQ(judge.UseHandTile(TileInfo{}, hand, used, count, 8), 0);
    EXPECT_EQ(count, 3);
    // The unaltered 2m is held and not yet used, so the limit of 3 is the only reason left to
    // refuse it.
    EXPECT_EQ(judge.UseHandTile(hand.hand[0], hand, used, count, 3), 0);  // no room left
}

TEST_F(Verify, GroupTilesAndCodes)
{
    // The sixth group lies past the five that are searched, and the pair carries a third tile on
    // purpose, to show that the slots read depend on the kind.
    TileGroup groups[6] = {Codes(1, {0x011, 0x021, 0x031}), Codes(2, {0x141, 0x142, 0x143}),
                           Codes(1, {0x211, 0x221, 0x231}), Codes(1, {0x241, 0x251, 0x261}),
                           Codes(3, {0x081, 0x082, 0x083}), Codes(2, {0x301, 0x302, 0x303})};
    GroupTilePosition at = {};
    EXPECT_EQ(judge.FindGroupTile(0x142, groups, at), 1);
    EXPECT_EQ(at.group, 1);
    EXPECT_EQ(at.slot, 1);
    EXPECT_EQ(at.suit, 1);
    EXPECT_EQ(at.rank, 4);
    EXPECT_EQ(judge.FindGroupTile(0x082, groups, at), 1);
    EXPECT_EQ(judge.FindGroupTile(0x083, groups, at), 0);  // a pair has two slots
    EXPECT_EQ(judge.FindGroupTile(0x301, groups, at), 0);  // beyond the search depth

    DWORD codes[4] = {};
    // The fourth slot of a run is empty and is not counted, hence 3 here and 4 for the kong below.
    EXPECT_EQ(CFanJudge::GetGroupCodes(groups[0].tiles, codes), 3);
    EXPECT_EQ(codes[2], 0x031u);
    const TileGroup kong = Codes(4, {0x011, 0x012, 0x013, 0x014});
    EXPECT_EQ(CFanJudge::GetGroupCodes(kong.tiles, codes), 4);
}

TEST_F(Verify, KnittedWildcardsFillWhatTheHandLacks)
{
    WinCheckResult result = {};
    result.groups[0] = Group(kGroupKnittedRun, "147m");
    result.groups[1] = Group(kGroupPong, "111w");
    result.groups[2] = Group(kGroupPair, "22d");
    // FillKnittedWildcards is not given the result, so it relies on what the judge keeps from this
    // call; without it the tiles already held would be unknown.
    judge.EvaluateFans(&result);  // analyses the result
    TileInfo out[16] = {};
    // One entry per number suit. Residue r stands for ranks r, r + 3 and r + 6 counted from 0, so
    // 1 means 2-5-8, and -1 leaves the suit open. Six number tiles, three winds and two dragons
    // make the 11.
    const int residues[3] = {0, 1, -1};
    // Suit 0 holds 1-4-7 already; suit 1 lacks 2-5-8; suit 2 takes the free residue 2: 3-6-9.
    ASSERT_EQ(judge.FillKnittedWildcards(out, 16, residues), 11);
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += KindText(out[i]);
    EXPECT_EQ(text, "2s5s8s3p6p9p2w3w4w1d3d");
    EXPECT_EQ(out[0].code, KindCode(1, 1));
    EXPECT_EQ(judge.FillKnittedWildcards(out, 2, residues), 2);
    // 5 is no residue, so nothing is filled in, not even for the suits whose entries are valid.
    const int bad[3] = {0, 5, 1};
    EXPECT_EQ(judge.FillKnittedWildcards(out, 4, bad), 0);
}

TEST_F(Verify, TryWildcardGroupsFindsTheBestStandIns)
{
    judge.SetWildcard(0x141);
    CTileMaker maker(0x140);
    const std::vector<TileInfo> wild = maker.Parse("XXXXX");
    WinCheckResult result = {};
    result.groups[0] = Group(kGroupRun, "123m");
    result.groups[1] = Group(kGroupRun, "456m");
    result.groups[2] = Group(kGroupRun, "789m");
    result.groups[3] = Group(kGroupWildcards, {wild[0], wild[1], wild[2]});
    result.groups[4] = Group(kGroupPair, {wild[3], wild[4]});
    result.groupCount = 5;
    ASSERT_EQ(judge.EvaluateFans(&result), 0);
    ASSERT_EQ(result.fanTotal, 1);  // the wildcard pair counts as suit 1
    EXPECT_EQ(judge.TryWildcardGroups(3, &result), 0);
    // The pair standing for 1m puts everything in suit 0; the wildcard group counts for no suit,
    // so no trial of it scores higher and it stays as it was.
    EXPECT_EQ(result.fanTotal, 2);
    EXPECT_EQ(KindText(result.groups[4].tiles[0]) + KindText(result.groups[4].tiles[1]), "1m1m");
    // Only the face changes. The code stays that of the wildcard, which is what lets UseHandTile
    // find the tile in the hand again.
    EXPECT_EQ(result.groups[4].tiles[1].code, wild[4].code);
    EXPECT_EQ(result.groups[3].kind, kGroupWildcards);

    CLogCapture log;
    EXPECT_EQ(judge.TryWildcardGroups(6, &result), 1);
    EXPECT_TRUE(log.Contains("【CFanJudge::TryWildcardGroups】"));
    WinCheckResult plain = {};
    plain.groups[0] = Group(kGroupRun, "123m");
    EXPECT_EQ(judge.TryWildcardGroups(0, &plain), 1);  // nothing to try
}
