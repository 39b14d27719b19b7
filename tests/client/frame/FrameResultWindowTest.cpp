// A hand's result handled by a running frame: the result window lists the winner's fans through
// the game object's judge, and the score history keeps the winner's row and the game's wildcard;
// the result window's choice reaches the server. (Laying out the tiles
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
    game->SetWildcardCode(0x141);  // the game's wildcard when the hand ends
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
    EXPECT_EQ(scores->GetRecord(0).dwWildcard, 0x141u) << "the history keeps the hand's wildcard";
    // Every seat's score of the hand, not only the first seat's.
    EXPECT_EQ(scores->GetRecord(0).nScore[3], -6);
}

// A result choice the result window receives (message 0x52D) goes to the server as 0x174.
TEST_F(FrameResultWindowTest, TheResultWindowsChoiceGoesToTheServer)
{
    server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u).ExpectFrame(0x208).ExpectFrame(0x174);
    ASSERT_NE(StartTable(0), nullptr);
    const DWORD windows = 16;
    Send(MakeFrame(0xB021, &windows, sizeof(windows)));
    ASSERT_NE(frame->GetResultWnd(), nullptr);
    EXPECT_TRUE(frame->GetResultWnd()->SendMessage(CResultWnd::kChoiceMessage, 3, 77));
    ASSERT_TRUE(server.WaitDone());
    const std::vector<FakeFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    const FakeFrame& choice = frames.back();
    ASSERT_EQ(choice.id, 0x174u);
    ASSERT_EQ(choice.body.size(), 28u);
    DWORD words[7] = {};
    std::memcpy(words, choice.body.data(), sizeof(words));
    EXPECT_EQ(words[0], 77u);
    EXPECT_EQ(words[4], 1u) << "choice 3";
}
