// A hand's result handled by a running frame: the result window lists the winner's fans through
// the game object's judge, and the score history keeps the winner's row and the game's wildcard;
// the result window's choice reaches the server. (Laying out the tiles
// needs the table theme, which this fixture does not load; the record's own tests cover it.)

#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "rules/FanJudge.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/client/windows/ResultRecordBuilder.h"
#include "tests/support/ManualClock.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kReadyRequest = 0xB003;

// A socket that keeps the ids of what the frame sends instead of sending it.
class CKeepingSocket : public CGameSocket {
public:
    BOOL SendRequest(const ServerMessage* frame, ReplyWait, FramePtr*, DWORD) override
    {
        m_ids.push_back(frame->m_dwId);
        return TRUE;
    }
    std::vector<DWORD> m_ids;
};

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

// The frame hides the result window when the player changes seat and when its ready request is
// answered; the countdown hidden with it must not ask for the next hand in the player's name
// half a minute later.
TEST_F(FrameResultWindowTest, AResultWindowHiddenByTheFrameNoLongerCountsDown)
{
    ASSERT_NE(Start(0), nullptr);
    const DWORD windows = 16;
    Send(MakeFrame(0xB021, &windows, sizeof(windows)));
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_NE(result, nullptr);
    CKeepingSocket sent;
    frame->SetRequestSocket(&sent);
    struct Restore {
        CMainFrame* frame;
        ~Restore() { frame->SetRequestSocket(nullptr); }
    } restore{frame};
    CResultRecordBuilder drawn;
    drawn.Drawn();
    for (int chair = 0; chair < 4; ++chair) {
        drawn.Put(drawn.Block(chair), DWORD(chair));
        drawn.WinValue(chair, -1);
    }
    const std::string seatChange = Words({2, 1}) + std::string(40, '\0');
    const std::string ownReady = Words({0});
    const struct {
        const char* what;
        DWORD id;
        const std::string& body;
    } hiders[] = {
        {"ready reply", 0x8000B003, ownReady},  // the own chair's, before the seat changes
        {"seat change", 0x800001AB, seatChange},
    };
    CManualClock clock(GetTickCount64());
    for (const auto& hider : hiders) {
        SCOPED_TRACE(hider.what);
        Send(FramePtr(FrameFromBytes(drawn.bytes.data(), drawn.bytes.size())));
        ASSERT_TRUE(result->IsWindowVisible());
        ASSERT_TRUE(result->IsTimerRunning());
        clock.Advance(1000);
        PumpPending();
        ASSERT_EQ(result->GetCountdown(), 29) << "the countdown runs while shown";
        Send(MakeFrame(hider.id, hider.body.data(), DWORD(hider.body.size()), 1));
        EXPECT_FALSE(result->IsWindowVisible());
        EXPECT_FALSE(result->IsTimerRunning());
        sent.m_ids.clear();
        for (int second = 0; second < 31; ++second) {
            clock.Advance(1000);
            PumpPending();
        }
        EXPECT_EQ(result->GetCountdown(), 29) << "hidden, the countdown stands still";
        for (DWORD id : sent.m_ids)
            EXPECT_NE(id, kReadyRequest) << "a ready request was sent for the player";
    }
}
