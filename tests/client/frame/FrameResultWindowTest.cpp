// A hand's result handled by a running frame: the result window lists the winner's fans through
// the game object's judge, and the score history keeps the winner's row. (Laying out the tiles
// needs the table theme, which this fixture does not load; the record's own tests cover it.)

#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "rules/FanJudge.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/client/windows/ResultRecordBuilder.h"

#include <cstring>

namespace {

class FrameResultWindowTest : public TableGameTest {
protected:
    CMainFrame* Start(int seat)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        return StartTable(seat);
    }
    void Send(const FramePtr& message)
    {
        FramePtr copy = CopyFrame(message.get());
        frame->DispatchServerMessage(*copy);
    }
};

}  // namespace

TEST_F(FrameResultWindowTest, WinnersFansShowFromTheResultAndTheHistoryKeepsTheRow)
{
    ASSERT_NE(Start(0), nullptr);
    const DWORD windows = 16;
    Send(MakeFrame(0xB021, &windows, sizeof(windows)));
    CResultWnd* result = frame->GetResultWnd();
    CScoreWnd* scores = frame->GetScoreWnd();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(scores, nullptr);

    // Chair 1 won with two runs of winds (fan 5, worth one a run) and the fan of a hand with no
    // other (fan 7): a kong laid down, two runs of winds, a pong and the pair.
    const LONG total = 2 + game->GetJudge()->GetFanRule(7).value;
    CResultRecordBuilder r;
    for (int chair = 0; chair < 4; ++chair) {
        r.Put(r.Block(chair), DWORD(chair));
        r.WinValue(chair, -1);
    }
    r.Score(1, 6, 6);
    r.Score(3, -6, -6);
    r.WinValue(1, total);
    r.Fan(1, 5);
    r.Fan(1, 7);
    r.Put(r.Block(1) + 0x28C, 2);
    r.Group(1, 0, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, kGroupExposedKong);
    r.Group(1, 1, {{3, 0}, {3, 1}, {3, 2}}, kGroupRun);
    r.Group(1, 2, {{3, 3}, {3, 0}, {3, 1}}, kGroupRun);
    r.Group(1, 3, {{0, 5}, {0, 5}, {0, 5}}, kGroupPong);
    r.Group(1, 4, {{2, 2}, {2, 2}}, kGroupPair);
    r.GroupCount(1, 5, 1);
    r.WinningCode(1, TileCodeOf(2, 2));
    Send(FramePtr(FrameFromBytes(r.bytes.data(), r.bytes.size())));

    EXPECT_EQ(result->GetTopScorer(), 1);
    ASSERT_EQ(result->GetFans().size(), 2u);
    EXPECT_EQ(result->GetFans()[0].id, 5);
    EXPECT_EQ(result->GetFans()[0].value, 2) << "fan 5 is worth the row's count of wind runs";
    EXPECT_EQ(result->GetFans()[1].id, 7);
    EXPECT_EQ(result->GetFanTotal(), total);
    ASSERT_EQ(scores->GetRecordCount(), 2);
    EXPECT_EQ(scores->GetRecord(0).nScore[1], 6);
    for (size_t i = 0; i < kResultBlockSize; ++i)
        ASSERT_EQ(scores->GetRecord(0).block[i], r.BlockBytes(1)[i]) << "the history keeps the winner's row: byte " << i;
}
