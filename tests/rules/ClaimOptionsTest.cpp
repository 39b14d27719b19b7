#include "rules/FanJudge.h"

#include "JudgeHands.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace judgetest;

namespace {

struct Claims : ::testing::Test {
    CFanJudge judge{1};
    TileGroup out[12];
    void SetUp() override
    {
        judge.Init();
        std::memset(out, 0x5A, sizeof(out));
    }

    // "kind:tiles" per option written.
    std::vector<std::string> List(const HandRecord* claim, DWORD bits, int capacity = 12, int* count = nullptr)
    {
        const int found = judge.ListClaimOptions(claim, bits, out, capacity);
        if (count != nullptr)
            *count = found;
        std::vector<std::string> options;
        for (int i = 0; i < found && i < capacity; ++i)
            options.push_back(std::to_string(out[i].kind) + ":" + GroupText(out[i]));
        return options;
    }
};

// The offered tile first (drawn-tile field), then the hand; the count includes the offered tile.
CHandBuilder Offer(const char* offered, const char* hand)
{
    CHandBuilder builder;
    builder.Tiles(offered).Tiles(hand);
    return builder;
}

} // namespace

TEST_F(Claims, ChowsPongAndKongOnADiscard)
{
    struct Case {
        const char* name;
        const char* offered;
        const char* hand;
        DWORD bits;
        std::vector<std::string> options;
    } cases[] = {
        {"three chows in order", "3m", "1245m 999p", kClaimChow, {"1:1m2m3m", "1:2m3m4m", "1:3m4m5m"}},
        {"chow at the edge", "1m", "23m 5p", kClaimChow, {"1:1m2m3m"}},
        {"no chow of winds", "2w", "13w 4w", kClaimChow, {}},
        {"pong", "5s", "55s 12m", kClaimPong, {"2:5s5s5s"}},
        {"no pong with one tile", "5s", "5s 12m", kClaimPong, {}},
        {"exposed kong", "5s", "555s 1m", kClaimKong, {"4:5s5s5s5s"}},
        {"all three kinds", "5s", "34555s 67s", kClaimChow | kClaimPong | kClaimKong,
         {"1:3s4s5s", "1:4s5s6s", "1:5s6s7s", "2:5s5s5s", "4:5s5s5s5s"}},
        {"bits not asked", "5s", "34555s", kClaimPong, {"2:5s5s5s"}},
    };
    for (const Case& c : cases) {
        CHandBuilder claim = Offer(c.offered, c.hand);
        EXPECT_EQ(List(claim, c.bits), c.options) << c.name;
    }
}

TEST_F(Claims, WildcardsAreNotClaimedOrUsedInChows)
{
    judge.SetWildcard(0x141);  // 5s
    EXPECT_EQ(List(Offer("5s", "46s 55s 5s"), kClaimChow | kClaimPong | kClaimKong), std::vector<std::string>{});
    // A wildcard in hand does not fill a chow.
    EXPECT_EQ(List(Offer("4s", "3s 5s 6s"), kClaimChow), (std::vector<std::string>{}));
}

TEST_F(Claims, SelfDrawnKongs)
{
    CHandBuilder builder;
    builder.Tiles("9s 7777p 123m 45m").Meld(kGroupPong, "999s").Flags(kWinSelfDrawn);
    // The drawn 9s joins the pong; four 7p make a concealed kong.
    EXPECT_EQ(List(builder, kClaimKong), (std::vector<std::string>{"4:9s9s9s9s", "5:7p7p7p7p"}));

    // The kong-draw flag alone also examines the whole hand.
    CHandBuilder kongDraw;
    kongDraw.Tiles("1m 7777p 23m 45m").Flags(kWinSelfDrawnRestricted);
    EXPECT_EQ(List(kongDraw, kClaimKong), (std::vector<std::string>{"5:7p7p7p7p"}));

    // An offered wildcard makes no kong unless the tile was drawn.
    judge.SetWildcard(0x141);
    CHandBuilder wild;
    wild.Tiles("5s 555s 1m");
    EXPECT_EQ(List(wild, kClaimKong), std::vector<std::string>{});
    CHandBuilder wildDrawn;
    wildDrawn.Tiles("5s 555s 1m").Flags(kWinSelfDrawn);
    EXPECT_EQ(List(wildDrawn, kClaimKong), std::vector<std::string>{"5:5s5s5s5s"});
}

TEST_F(Claims, ShownTriples)
{
    CHandBuilder builder;
    builder.Tiles("1m 123d 124w 1w");
    EXPECT_EQ(List(builder, kClaimTriple), (std::vector<std::string>{"8:1d2d3d", "8:1w2w4w"}));
    CHandBuilder winds;
    winds.Tiles("1m 1234w");
    EXPECT_EQ(List(winds, 0xFF), (std::vector<std::string>{"8:2w3w4w", "8:1w3w4w", "8:1w2w4w", "8:1w2w3w"}));
}

TEST_F(Claims, CapacityIsNeverPassed)
{
    // Two chows, the pong, the kong, the dragons and four wind triples: nine options.
    CHandBuilder builder = Offer("3m", "124m 333m 123d 1234w");
    ASSERT_EQ(builder.Get().handCount, 14);
    int count = 0;
    const std::vector<std::string> five = List(builder, kClaimChow | kClaimPong | kClaimKong | kClaimTriple, 5, &count);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(five, (std::vector<std::string>{"1:1m2m3m", "1:2m3m4m", "2:3m3m3m", "4:3m3m3m3m", "8:1d2d3d"}));
    TileGroup untouched;
    std::memset(&untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(std::memcmp(&out[5], &untouched, sizeof(untouched)), 0);

    EXPECT_EQ(judge.ListClaimOptions(builder, kClaimChow, nullptr, 0), 2);  // counting only
    List(builder, 0xFF, 12, &count);
    EXPECT_EQ(count, 9);
}

TEST_F(Claims, CountsWithoutTheOfferedTileAndBadRecords)
{
    // The caller may leave the count at 13 after putting the discard in the drawn-tile field.
    CHandBuilder builder = Offer("3m", "12m 99p 1234567s 11w");
    HandRecord hand = builder.Get();
    hand.handCount = 13;
    EXPECT_EQ(List(&hand, kClaimChow), std::vector<std::string>{"1:1m2m3m"});

    CLogCapture log;
    hand.hand[1].suit = 6;  // a season in the hand
    EXPECT_EQ(judge.ListClaimOptions(&hand, kClaimChow, out, 5), 0);
    hand = builder.Get();
    hand.meldCount = 9;
    EXPECT_EQ(judge.ListClaimOptions(&hand, kClaimChow, out, 5), 0);
    EXPECT_EQ(judge.ListClaimOptions(&hand, kClaimChow, nullptr, 5), 0);
    EXPECT_EQ(judge.ListClaimOptions(nullptr, kClaimChow, out, 5), 0);
    EXPECT_TRUE(log.Contains("【CFanJudge::ListClaimOptions】"));
}
