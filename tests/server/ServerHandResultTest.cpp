// The hand's result (0xB008) as the local server sends it, read back through the client's own
// reader of the record: the winner's groups, tiles, fans and total are what the fan judge finds
// for the hand the win laid open, every chair's hand is laid open, and a drawn hand has no row
// that wins.

#include "client/windows/ResultRecord.h"
#include "rules/FanJudge.h"
#include "server/HandResult.h"
#include "tests/server/RobotTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace table_ids;

namespace {

// The frame as the client hands it to the result window: id and length first.
std::vector<BYTE> RecordBytes(const ServerMessage& frame)
{
    const BYTE* start = reinterpret_cast<const BYTE*>(&frame);
    return std::vector<BYTE>(start, start + frame.TotalSize());
}

std::vector<BYTE> WithHeader(CBodyWriter body)
{
    FramePtr frame = body.Frame(kNewHand);
    return RecordBytes(*frame);
}

TileInfo Info(TileCode code)
{
    TileInfo tile{code, 0, 0};
    DecodeTileCode(code, &tile.suit, &tile.rank);
    return tile;
}

// The frames of one hand as a robot received them: the win (none for a drawn hand) and the result.
struct HandFrames {
    const ServerMessage* win = nullptr;
    const ServerMessage* result = nullptr;
};

std::vector<HandFrames> SplitHands(const CRobotClient& robot)
{
    std::vector<HandFrames> hands;
    HandFrames current;
    for (const FramePtr& frame : robot.Received()) {
        if (frame->m_dwId == kWin) {
            current.win = frame.get();
        } else if (frame->m_dwId == kNewHand) {
            current.result = frame.get();
            hands.push_back(current);
            current = HandFrames{};
        }
    }
    return hands;
}

// The winner's hand as the win laid it open (0x8000B01C: the hand with the winning tile) and as
// its own robot saw its melds, in the record the judge reads.
HandRecord WinnerRecord(const ServerMessage& win, const RobotHand& seen, int chair)
{
    CBodyReader body(&win);
    HandRecord record{};
    const TileCode winning = body.U32Or(8);
    record.winFlags = body.U32Or(12);
    const DWORD count = std::min<DWORD>(body.U32Or(16), kHandRecordTiles + 1);
    bool drawnSet = false;
    int listed = 0;
    for (DWORD i = 0; i < count; ++i) {
        const TileCode code = body.U32Or(24 + 4 * i);
        if (!drawnSet && code == winning) {
            record.drawn = Info(code);
            drawnSet = true;
        } else if (listed < kHandRecordTiles) {
            record.hand[listed++] = Info(code);
        }
    }
    record.handCount = LONG(count);
    const std::vector<DWORD>& melds = seen.table.melds[size_t(chair)];
    for (size_t at = 0; at + 1 + kMeldTiles <= melds.size() && record.meldCount < kHandRecordMelds;
         at += 1 + kMeldTiles) {
        TileGroup& group = record.melds[record.meldCount++];
        group.kind = LONG(melds[at]);
        for (int t = 0; t < kMeldTiles; ++t) {
            if (melds[at + 1 + size_t(t)] != 0)
                group.tiles[t] = Info(melds[at + 1 + size_t(t)]);
        }
    }
    return record;
}

int FanSum(const std::vector<FanRecord>& fans)
{
    int sum = 0;
    for (const FanRecord& fan : fans)
        sum += int(fan.value);
    return sum;
}

struct Coverage {
    int selfDrawn = 0;
    int claimed = 0;
    int withMelds = 0;
    int drawnHands = 0;
};

}  // namespace

// Hands played out by four robots: for each win, the winner's row holds what the judge finds for
// the hand the win laid open, and the client's reader lays out every one of its tiles; each
// chair's hand is in the record as its robot holds it; a drawn hand has no winning row.
TEST_F(RobotTableTest, ResultFrameCarriesTheWinnersHandAndFansAsTheJudgeFindsThem)
{
    constexpr int kHands = 8;
    TableOptions options;
    options.seed = 4;  // its eight hands hold a self-drawn win, a claimed one, melds and a drawn hand
    options.humansToStart = 4;
    options.handLimit = kHands;
    StartServer(options);
    for (int seat = 0; seat < 4; ++seat)
        AddRobot("结果" + std::to_string(seat), seat);
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(robots.begin(), robots.end(), [](const auto& r) { return r->Hands().size() == kHands; });
    }));
    const auto& history = server->Table().History();
    ASSERT_EQ(history.size(), size_t(kHands));
    std::vector<HandFrames> frames[4];
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_TRUE(robots[size_t(seat)]->Failures().empty()) << robots[size_t(seat)]->Failures().front();
        frames[seat] = SplitHands(*robots[size_t(seat)]);
        ASSERT_EQ(frames[seat].size(), size_t(kHands));
    }
    Coverage seen;
    for (int hand = 0; hand < kHands; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        const HandSummary& summary = history[size_t(hand)];
        const std::vector<BYTE> bytes = RecordBytes(*frames[0][size_t(hand)].result);
        ASSERT_EQ(bytes.size(), kResultRecordSize);
        const ResultRecordView record{bytes.data()};
        EXPECT_EQ(record.HasWinner(), summary.winner >= 0);
        for (int chair = 0; chair < 4; ++chair) {
            EXPECT_EQ(record.HandScore(chair), summary.scores[chair]);
            EXPECT_EQ(record.Block(chair).Word(0), chair);
            if (chair != summary.winner) {
                EXPECT_EQ(record.Block(chair).WinValue(), kRowNoWin) << "chair " << chair;
            }
            // Every chair's hand laid open: its count as every model has it, each tile once.
            const LONG count = record.Word(0x30 + 4 * size_t(chair));
            EXPECT_EQ(count, summary.table.handCounts[size_t(chair)]) << "chair " << chair;
            std::set<DWORD> codes;
            for (LONG i = 0; i < count; ++i)
                codes.insert(DWORD(record.Word(0x40 + 0x50 * size_t(chair) + 4 * size_t(i))));
            EXPECT_EQ(codes.size(), size_t(count)) << "chair " << chair;
            EXPECT_EQ(codes.count(0), 0u) << "chair " << chair;
        }
        if (summary.winner < 0) {
            ++seen.drawnHands;
            EXPECT_EQ(record.TopScorer(), -1);
            continue;
        }
        const int winner = summary.winner;
        ++(summary.source == winner ? seen.selfDrawn : seen.claimed);
        EXPECT_EQ(record.TopScorer(), winner);
        const ServerMessage* win = frames[winner][size_t(hand)].win;
        ASSERT_NE(win, nullptr);
        const CRobotClient& own = *robots[size_t(winner)];
        HandRecord hand14 = WinnerRecord(*win, own.Hands()[size_t(hand)], winner);
        seen.withMelds += hand14.meldCount > 0 ? 1 : 0;
        WinCheckResult expected{};
        ASSERT_EQ(own.Model().GetJudge()->CheckWin(&hand14, &expected), 0);

        const ResultBlock block = record.Block(winner);
        EXPECT_EQ(block.WinValue(), expected.fanTotal);
        EXPECT_EQ(block.WinValue(), summary.fanTotal);
        EXPECT_EQ(block.WinKind(), expected.resultType);
        EXPECT_EQ(DWORD(block.WinningCode()), CBodyReader(win).U32Or(8));
        EXPECT_EQ(block.WinFlags(), hand14.winFlags);
        EXPECT_EQ(block.FixedGroupCount(), expected.meldCount);
        ASSERT_TRUE(block.HasTiles());
        if (block.ShowsGroups()) {
            ASSERT_EQ(block.GroupCount(), expected.groupCount);
            for (int g = 0; g < kResultGroups; ++g) {
                const TileGroup got = block.Group(g);
                EXPECT_EQ(std::memcmp(&got, &expected.groups[g], sizeof(got)), 0) << "group " << g;
            }
        } else {
            for (int i = 0; i < kResultTiles; ++i)
                EXPECT_EQ(block.PlainTile(i).code, expected.tiles[i].code) << "tile " << i;
        }
        // The window's row of tiles: every tile of the hand, a kong's fourth included.
        int kongs = 0;
        for (int m = 0; m < hand14.meldCount; ++m)
            kongs += hand14.melds[m].kind == kGroupExposedKong || hand14.melds[m].kind == kGroupConcealedKong;
        ResultTilePlace places[kResultMaxTiles];
        EXPECT_EQ(LayoutResultTiles(block, 20, 0, 0, places), 14 + kongs);

        // The fans the window lists from the row (fan 5 worth the row's value) add up to the total.
        WinCheckResult fromRow;
        std::memcpy(&fromRow, block.p, sizeof(fromRow));
        std::vector<FanRecord> fans, judged;
        own.Model().GetJudge()->ApplyBonusRules(&fromRow, fans);
        own.Model().GetJudge()->ApplyBonusRules(&expected, judged);
        ASSERT_FALSE(fans.empty());
        ASSERT_EQ(fans.size(), judged.size());
        for (size_t i = 0; i < fans.size(); ++i) {
            EXPECT_EQ(fans[i].id, judged[i].id);
            if (fans[i].id == 5)
                fans[i].value = block.FanFiveValue();
        }
        EXPECT_EQ(FanSum(fans), expected.fanTotal);
        // Every seat gets the same result.
        for (int seat = 1; seat < 4; ++seat)
            EXPECT_EQ(RecordBytes(*frames[seat][size_t(hand)].result), bytes) << "seat " << seat;
    }
    EXPECT_GT(seen.selfDrawn, 0);
    EXPECT_GT(seen.claimed, 0);
    EXPECT_GT(seen.withMelds, 0);
    EXPECT_GT(seen.drawnHands, 0);
}

// The row's counts stay within its room whatever the result holds, and a winner outside the
// table goes out as a drawn hand.
TEST(HandResult, RowCountsAreBoundedByTheLayout)
{
    CMahJongObj model;
    struct Case {
        LONG type;
        LONG groupCount;
        LONG meldCount;
        LONG written;  // the row's group count
        int fixed;     // the reader's count of groups laid down before the win
    };
    const Case cases[] = {
        {kResultStandard, 5, 2, 5, 2},
        {kResultStandard, 40, 9, kResultGroups, kResultGroups},
        {kResultStandard, -3, -1, 0, 0},
        {kResultSevenPairs, 14, 0, kResultTiles, 0},
        {kResultSevenPairs, 99, 0, kResultTiles, 0},
    };
    for (const Case& c : cases) {
        HandWin win;
        win.chair = 2;
        win.tile = 0x215;
        win.result.resultType = c.type;
        win.result.groupCount = c.groupCount;
        win.result.meldCount = c.meldCount;
        win.result.fanTotal = 3;
        HandResultInput input;
        input.win = &win;
        const std::vector<BYTE> bytes = WithHeader(BuildHandResult(model, input));
        const ResultRecordView record{bytes.data()};
        EXPECT_EQ(record.TopScorer(), 2);
        EXPECT_EQ(record.Block(2).Word(0x210), c.written) << c.groupCount;
        EXPECT_EQ(record.Block(2).FixedGroupCount(), c.fixed) << c.meldCount;
        EXPECT_EQ(record.Block(2).WinningCode(), 0x215u);
    }
    HandWin outside;
    outside.chair = 4;
    HandResultInput input;
    input.win = &outside;
    const std::vector<BYTE> bytes = WithHeader(BuildHandResult(model, input));
    const ResultRecordView record{bytes.data()};
    EXPECT_FALSE(record.HasWinner());
    EXPECT_EQ(record.TopScorer(), -1);
}
