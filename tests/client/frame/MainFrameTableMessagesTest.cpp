// The frame's set-up and game action handlers on a frame without a window: the game object made
// once, the new hand always answered, stakes, trusteeship, dice, discards with their phrase and
// remembered tile, the declaration, draws and what each adds to the seen counts.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/canvas/AnimSpriteList.h"
#include "client/game/ClientPlayer.h"
#include "client/game/DiceSprite.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/ScoreWnd.h"
#include "platform/net/LaunchRecord.h"
#include "platform/net/ServerMessage.h"
#include "rules/TileCode.h"
#include "client/frame/ServerDispatch.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A socket that keeps every request it is given.
class CKeepingSocket : public CGameSocket {
public:
    // Nothing leaves the process and no reply is awaited: the request counts as sent at once, and
    // the reply pointer is left unwritten.
    BOOL SendRequest(const ServerMessage* frame, ReplyWait, FramePtr*, DWORD) override
    {
        // Keeps a separate frame, so a test can examine the request after the handler that built
        // it has returned.
        m_sent.push_back(CopyFrame(frame));
        return TRUE;
    }
    std::vector<FramePtr> m_sent;
};

// The words become the body as they lie in memory, four bytes apiece: eight words make a 32-byte
// body. `extra` is the value the receiver reads through Extra().
FramePtr Message(DWORD id, std::vector<DWORD> words, DWORD extra = 0)
{
    return MakeFrame(id, words.data(), DWORD(words.size() * 4), extra);
}

// Ranks count from 0 and copies from 1, so the bamboo five is rank 4.
constexpr TileCode Code(int suit, int rank, int copy) { return MakeTileCode(suit, rank, copy); }

// A frame that is given no window, wired to the keeping socket and a recorder in place of real
// waiting. The tests push messages in through the dispatcher and read the results from the game,
// the frame, the kept requests and the log. The table environment, launch record and application
// settings are process-wide, so they are saved before a test and put back after it.
class TableMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The saves come before the first change below; otherwise TearDown would put back the
        // test's own values.
        m_savedEnv = TheTableEnv();
        m_savedSeat = TheLaunchRecord().m_nSeat;
        m_savedSettings = *theApp.GetSettings();
        TheLaunchRecord().m_nSeat = 0;
        theApp.m_bWatcher = FALSE;
        theApp.GetSettings()->EnableSound = 1;
        ASSERT_TRUE(m_socket.Create());
        frame.SetRequestSocket(&m_socket);
        // A pause the frame asks for is noted in milliseconds and returns at once, so a test can
        // check for waiting without spending the time.
        frame.SetSendPause([this](DWORD ms) { m_pauses.push_back(ms); });
    }
    void TearDown() override
    {
        // The captured log is printed for a failed test alone, to keep passing runs quiet.
        if (HasFailure()) {
            for (const std::string& line : m_log.Entries())
                std::printf("log: %s\n", line.c_str());
        }
        // The fixture deletes the game itself, while the frame still exists, and clears the
        // pointer so that no dead object stays behind it. A test that never made a game deletes
        // null, which does nothing.
        delete frame.m_pGame;
        frame.m_pGame = nullptr;
        TheTableEnv() = m_savedEnv;
        TheLaunchRecord().m_nSeat = m_savedSeat;
        *theApp.GetSettings() = m_savedSettings;
        theApp.m_bWatcher = FALSE;
        m_socket.Close();
    }
    // Takes the full route by id, with its length check, instead of calling a handler directly.
    // Handled means that the handler was reached, not that it accepted the values: a table of five
    // players is Handled and still makes no game.
    DispatchOutcome Dispatch(const FramePtr& message) { return frame.DispatchServerMessage(*message); }
    // Base information of a four-seat table dealing three passes of two stacks.
    void MakeGame()
    {
        // The third word is the number of players; the first test sends 5 and 0 there to have the
        // message refused.
        ASSERT_EQ(Dispatch(Message(0xB001, {1, 0, 4, 0x1F, 0, 2, 3, 0})), DispatchOutcome::Handled);
        ASSERT_NE(frame.m_pGame, nullptr);
    }
    // Gives the chair the tiles with these codes (0 for a hidden seat's tiles).
    void GiveHand(int chair, const std::vector<TileCode>& codes)
    {
        // The tile index runs on through the test, so no tile is handed out twice: two tiles for
        // one chair take 0 and 1, and the next three take 2 to 4.
        CMahjongPlayer* player = frame.m_pGame->GetSeatPlayer(chair);
        for (TileCode code : codes) {
            CMahjongTile* tile = frame.m_pGame->GetTile(m_nNextTile++);
            tile->SetCode(code);
            player->AddHandTile(tile);
        }
    }
    // The count is looked up by suit and rank, so the copies of a tile share it. A missing entry
    // gives -1, which fails a check for 0 where a plain 0 would hide it.
    int Seen(TileCode code)
    {
        const TileKindEntry* entry =
            frame.m_pGame->GetKindEntry(CMahJongObj::GetTileKindEntry(TileSuitOf(code), TileRankOf(code)));
        return entry ? entry->seen : -1;
    }
    std::vector<DWORD> SentIds() const
    {
        std::vector<DWORD> ids;
        for (const FramePtr& sent : m_socket.m_sent)
            ids.push_back(sent->m_dwId);
        return ids;
    }

    CLogCapture m_log;
    CMainFrame frame;
    CKeepingSocket m_socket;
    // The pauses asked for, in order; empty means that the frame never waited.
    std::vector<DWORD> m_pauses;
    int m_nNextTile = 0;
    TableEnv m_savedEnv;
    LONG m_savedSeat = 0;
    GameSettings m_savedSettings{};
};

TEST_F(TableMessagesTest, BaseInformationMakesTheGameOnceAndRefusesABadPlayerCount)
{
    EXPECT_EQ(Dispatch(Message(0xB001, {1, 0, 5, 0x1F, 0, 2, 3, 0})), DispatchOutcome::Handled);
    EXPECT_EQ(frame.m_pGame, nullptr);
    EXPECT_EQ(Dispatch(Message(0xB001, {1, 0, 0, 0x1F, 0, 2, 3, 0})), DispatchOutcome::Handled);
    EXPECT_EQ(frame.m_pGame, nullptr);
    MakeGame();
    CMahjongClientObj* first = frame.m_pGame;
    EXPECT_EQ(first->GetPlayerCount(), 4);
    EXPECT_EQ(first->GetSender(), first->GetSender());
    // The shared environment now points into this test's frame, one reason why TearDown must
    // restore it.
    EXPECT_EQ(TheTableEnv().canvas, &frame.GetCanvas());
    // A second one keeps the object, its tiles and its own seat, and places the seats again.
    GiveHand(1, {0, 0, 0});
    // Turn positions 0 and 1 are set ahead of the second message, which then puts chair 1 at
    // display position 2.
    first->GetSeatPlayer(0)->SetTurnPosition(0);
    first->GetSeatPlayer(1)->SetTurnPosition(1);
    MakeGame();
    EXPECT_EQ(frame.m_pGame, first);
    // The three tiles given before the second message are still in the hand, so the seats were
    // placed without dealing or clearing anything.
    EXPECT_EQ(first->GetSeatPlayer(1)->GetHandCount(), 3);
    EXPECT_TRUE(first->GetSeatPlayer(0)->IsOwnSeat());
    EXPECT_EQ(first->ClientPlayer(1)->GetDisplayPosition(), 2);
}

TEST_F(TableMessagesTest, NewHandIsAlwaysAnsweredWithTheOwnSeat)
{
    // A seat other than 0, so the 2 expected in the answer cannot come from a zeroed body.
    TheLaunchRecord().m_nSeat = 2;
    // 2 + (384 + 2624) / 4 = 754 words, all zero: long enough to hold four result rows of 656
    // bytes from offset 384.
    std::vector<DWORD> body(8 / 4 + (384 + 4 * 656) / 4);
    // Round 0 has no game, round 1 makes one, and round 2 keeps that game and turns the user into
    // a watcher. The same single answer is due in all three.
    for (int with = 0; with < 3; ++with) {
        if (with == 1)
            MakeGame();
        theApp.m_bWatcher = with == 2;
        // Emptied for each round, so the count of one below belongs to this round's message.
        m_socket.m_sent.clear();
        EXPECT_EQ(Dispatch(MakeFrame(0xB008, body.data(), DWORD(body.size() * 4))), DispatchOutcome::Handled);
        ASSERT_EQ(m_socket.m_sent.size(), 1u) << with;
        const ServerMessage& answer = *m_socket.m_sent[0];
        // The answer's id is the request's with the top bit set: 0xB008 becomes 0x8000B008.
        EXPECT_EQ(answer.m_dwId, 0x8000B008u);
        EXPECT_EQ(answer.Extra(), 1u);
        // Checked with ASSERT because the copy below reads eight bytes from the body.
        ASSERT_EQ(answer.m_dwLength, 8u);
        DWORD words[2];
        std::memcpy(words, answer.Body(), 8);
        EXPECT_EQ(words[0], 2u);
        EXPECT_EQ(words[1], 0u);
    }
}

TEST_F(TableMessagesTest, NewHandAddsItsScoresAndTheBestRowToTheScoreHistory)
{
    MakeGame();
    // The test owns this window and lends it to the frame; the pointer is cleared on the last
    // line, before the window is destroyed.
    std::unique_ptr<CScoreWnd> scores(new CScoreWnd(&frame));
    frame.m_pScoreWnd = scores.get();
    // Builds a new-hand body: the chairs' scores start at byte 8, and row `best` gets a score of
    // 50 and a marker byte to recognise it by. For row 2, which starts at 384 + 2 * 656 = 1696,
    // the score lies at 1704 and the marker at 1796. The other rows stay at score 0, so 50 wins.
    auto hand = [](std::vector<LONG> values, int best, size_t length) {
        std::vector<BYTE> body(length);
        for (size_t i = 0; i < values.size(); ++i)
            std::memcpy(&body[8 + 4 * i], &values[i], 4);
        if (best >= 0) {
            const LONG top = 50;
            std::memcpy(&body[384 + size_t(best) * 656 + 8], &top, 4);
            body[384 + size_t(best) * 656 + 100] = 0x5A;
        }
        return MakeFrame(0xB008, body.data(), DWORD(body.size()));
    };
    // 3008 bytes, the end of the fourth row.
    const size_t whole = 384 + 4 * 656;
    Dispatch(hand({10, -4, -3, -3}, 2, whole));
    // One hand gives two records: the hand itself and, last, the running total.
    ASSERT_EQ(scores->GetRecordCount(), 2);
    EXPECT_EQ(scores->GetRecord(0).nScore[0], 10);
    EXPECT_EQ(scores->GetRecord(0).nScore[1], -4);
    EXPECT_EQ(scores->GetRecord(0).block[100], 0x5A);
    // The total after one hand equals that hand.
    EXPECT_EQ(scores->GetRecord(1).nScore[0], 10);
    // No row above -1: the hand is added without a winner's block.
    std::vector<DWORD> none(whole / 4, 0xFFFFFFFF);
    // Word 2 is byte 8, the first chair's score. Everything else stays -1, the rows' scores
    // included, so no row qualifies as best.
    none[2] = 1;
    Dispatch(MakeFrame(0xB008, none.data(), DWORD(whole)));
    ASSERT_EQ(scores->GetRecordCount(), 3);
    // The new hand took the place of the old total at index 1, and the total moved to index 2 with
    // 10 + 1 = 11.
    EXPECT_EQ(scores->GetRecord(1).block[100], 0);
    EXPECT_EQ(scores->GetRecord(2).nScore[0], 11);
    // A body without the scores adds nothing; a watcher's history stays as it is.
    Dispatch(hand({}, -1, 12));
    theApp.m_bWatcher = TRUE;
    Dispatch(hand({1, 1, 1, 1}, 0, whole));
    EXPECT_EQ(scores->GetRecordCount(), 3);
    frame.m_pScoreWnd = nullptr;
}

TEST_F(TableMessagesTest, BestResultRowIsTheLargestScoreAboveMinusOne)
{
    // Builds a body with one row per score, then takes `cut` bytes off its end to leave the last
    // row incomplete.
    auto rows = [](std::vector<LONG> scores, size_t cut = 0) {
        std::vector<BYTE> body(384 + scores.size() * 656);
        for (size_t i = 0; i < scores.size(); ++i)
            std::memcpy(&body[384 + i * 656 + 8], &scores[i], 4);
        body.resize(body.size() - cut);
        return MakeFrame(0xB008, body.data(), DWORD(body.size()));
    };
    EXPECT_EQ(CMainFrame::BestResultRow(*rows({-1, -1, -1, -1}), 4), -1);
    // A score of 0 is enough to win, since the limit is -1 and not 0.
    EXPECT_EQ(CMainFrame::BestResultRow(*rows({-5, 0, -1, -1}), 4), 1);
    // On a tie the earlier row is kept: both 9s are the largest, and row 1 is returned.
    EXPECT_EQ(CMainFrame::BestResultRow(*rows({3, 9, 9, -1}), 4), 1);
    // The row count limits the search to rows 0 and 1, so the 20 in row 2 is not considered.
    EXPECT_EQ(CMainFrame::BestResultRow(*rows({3, 9, 20, 1}), 2), 1);
    // A row the body does not hold whole is not read.
    EXPECT_EQ(CMainFrame::BestResultRow(*rows({3, 9, 20, 40}, 1), 4), 2);
}

// A player whose may-act check fails half-way through a turn offer.
class CFailingPlayer : public CMahjongClientPlayer {
public:
    using CMahjongClientPlayer::CMahjongClientPlayer;
    // Stands in for any error inside the rules code, at a point where the offer's handler has
    // already begun its work.
    int QueryFlag() override { throw std::runtime_error("may-act check failed"); }
};

// A client game whose seats are filled with failing players, chair 0 being the own seat as in the
// fixture.
class CFailingGame : public CMahjongClientObj {
public:
    CMahjongPlayer* CreatePlayer(int chair, int count) override
    {
        auto* player = new CFailingPlayer(this, chair, count);
        player->SetOwnSeat(chair == 0);
        return player;
    }
};

TEST_F(TableMessagesTest, ATurnOfferThatFailsHalfWayIsLoggedWithItsGuardLineAndDropped)
{
    MakeGame();
    // A copy, taken while the first game still exists, so the replacement can be set up with the
    // same table.
    MahJongInitParam param = frame.m_pGame->GetInitParam();
    delete frame.m_pGame;
    auto* failing = new CFailingGame;
    // From here the frame's pointer holds the replacement, and TearDown deletes it like any other
    // game.
    frame.m_pGame = failing;
    ASSERT_EQ(failing->InitInstance(&param), 1);
    failing->GetSeatPlayer(0)->SetStatus(4);  // on automatic play: the check runs first
    // The exception does not come out of the dispatcher: the outcome is still Handled, and the
    // failure shows in the log line.
    EXPECT_EQ(Dispatch(Message(0xB014, {0, 1, 0x20, 0})), DispatchOutcome::Handled);
    EXPECT_TRUE(m_log.Contains("[exception]CMainFrame::OnReqRequest,line=6080"));
    // The next message is handled as usual.
    EXPECT_EQ(Dispatch(Message(0xB006, {1})), DispatchOutcome::Handled);
}

TEST_F(TableMessagesTest, StakesAreTheBaseShiftedByEachChairsWord)
{
    MakeGame();
    EXPECT_EQ(Dispatch(Message(0x8000B00A, {0, 1, 2, 3, 5}, 1)), DispatchOutcome::Handled);
    // Base 5 with shifts 0, 1, 2 and 3 gives 5, 10, 20 and 40.
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(frame.m_pGame->GetSeatPlayer(chair)->GetStakeMultiple(), 5 << chair) << chair;
    // A shift past the word is refused and leaves that chair's value.
    EXPECT_EQ(Dispatch(Message(0x8000B00A, {40, 0, 0, 0, 7}, 1)), DispatchOutcome::Handled);
    // Chair 0 asked for a shift of 40 and keeps its earlier 5, while chair 1 takes the new base in
    // the same message: 7 << 0 = 7. One refused chair does not stop the others.
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(0)->GetStakeMultiple(), 5);
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(1)->GetStakeMultiple(), 7);
    // Too short a body never reaches the handler.
    EXPECT_EQ(Dispatch(Message(0x8000B00A, {0, 0, 0, 0}, 1)), DispatchOutcome::TooShort);
}

TEST_F(TableMessagesTest, TrusteeshipStateNeedsANonZeroResultAndANamedPlayer)
{
    MakeGame();
    PlayerRecord record{};
    std::strcpy(record.name, "east");
    frame.m_pGame->GetSeatPlayer(0)->SetPlayerInfo(record);
    // The body is a 16-bit state at byte 0 and a name at byte 4. At most 19 characters are copied
    // into the 20-byte field, so its last byte stays zero and ends the string.
    auto state = [](WORD value, const char* name) {
        std::vector<BYTE> body(24);
        std::memcpy(body.data(), &value, 2);
        std::strncpy(reinterpret_cast<char*>(body.data() + 4), name, 19);
        return body;
    };
    CMahjongPlayer* east = frame.m_pGame->GetSeatPlayer(0);
    std::vector<BYTE> on = state(3, "east");
    EXPECT_EQ(Dispatch(MakeFrame(0x8000021B, on.data(), DWORD(on.size()), 0)), DispatchOutcome::Handled);
    // Sent with a result of 0, the state is ignored although the name matches.
    EXPECT_EQ(east->GetStatus() & 32, 0u);
    EXPECT_EQ(Dispatch(MakeFrame(0x8000021B, on.data(), DWORD(on.size()), 1)), DispatchOutcome::Handled);
    EXPECT_EQ(east->GetStatus() & 32, 32u);
    EXPECT_EQ(east->GetStatusValue(), 3);
    std::vector<BYTE> other = state(0, "west");
    // A state of 0 would clear the bit, so seeing it still set shows that another player's name
    // leaves this seat alone.
    Dispatch(MakeFrame(0x8000021B, other.data(), DWORD(other.size()), 1));
    EXPECT_EQ(east->GetStatus() & 32, 32u);
    // The name matches in spite of its upper case, so names are compared without regard to case.
    std::vector<BYTE> off = state(0, "EAST");
    Dispatch(MakeFrame(0x8000021B, off.data(), DWORD(off.size()), 1));
    EXPECT_EQ(east->GetStatus() & 32, 0u);
    // The notices by name: 0x229 sets status bit 4, 0x22A clears it.
    std::vector<BYTE> name(20);
    std::strcpy(reinterpret_cast<char*>(name.data()), "east");
    Dispatch(MakeFrame(0x229, name.data(), 20));
    EXPECT_EQ(east->GetStatus() & 4, 4u);
    Dispatch(MakeFrame(0x22A, name.data(), 20));
    EXPECT_EQ(east->GetStatus() & 4, 0u);
}

TEST_F(TableMessagesTest, DiceCountsFacesAndSigns)
{
    MakeGame();
    const struct {
        DWORD dice;
        size_t throws;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 0}, {0x12, 2}, {15, 0}};
    // 0x12 throws two dice, as its low four bits are 2, while 5 and 15 exceed the four dice
    // possible and throw none.
    for (const auto& c : cases) {
        // The dice word is followed by four faces, 3 to 6, whatever the count, so die i shows 3 +
        // i.
        Dispatch(Message(0xB011, {1, 1u << 27, c.dice, 3, 4, 5, 6}));
        ASSERT_EQ(frame.GetDiceThrows().size(), c.throws) << c.dice;
        for (size_t i = 0; i < c.throws; ++i) {
            const CMainFrame::DiceThrow& die = frame.GetDiceThrows()[i];
            EXPECT_EQ(die.face, 3 + i);
            EXPECT_EQ(die.flag, 1u << 27);
            // Dice 0 and 3 move left and down; dice 1 and 2 do neither.
            EXPECT_EQ(die.vx < 0, i == 0 || i == 3) << i;
            EXPECT_EQ(die.vy > 0, i == 0 || i == 3) << i;
        }
    }
    // The faces must be in the body.
    Dispatch(Message(0xB011, {1, 0, 3, 6}));
    EXPECT_TRUE(frame.GetDiceThrows().empty());
}

TEST_F(TableMessagesTest, BaseInformationHandsTheFramesActionUiToTheGame)
{
    MakeGame();
    // The very same interface object, so what the game asks of its user interface arrives at this
    // frame.
    EXPECT_EQ(frame.m_pGame->GetActionUi(), frame.GetActionUi());
}

TEST_F(TableMessagesTest, EachThrownDieRunsOneDiceSprite)
{
    MakeGame();
    // Counts the dice among all sprites on the canvas. The list stays locked for the whole walk,
    // because the index and the pointer from GetAt hold only while the list does not change.
    auto diceSprites = [this] {
        CAnimSpriteList& sprites = frame.GetCanvas().Sprites();
        int dice = 0;
        sprites.Lock();
        for (int i = 0; i < sprites.GetCount(); ++i)
            dice += sprites.GetAt(i)->nAnimId == CDiceSprite::kAnimId ? 1 : 0;
        sprites.Unlock();
        return dice;
    };
    Dispatch(Message(0xB011, {1, 0, 2, 3, 4}));
    EXPECT_EQ(diceSprites(), 2);
    // A new throw replaces the dice still rolling instead of adding to them.
    Dispatch(Message(0xB011, {1, 0, 2, 5, 6}));
    // Adding to the earlier dice would give 4 here and 7 after the next throw.
    EXPECT_EQ(diceSprites(), 2);
    Dispatch(Message(0xB011, {1, 0, 3, 1, 2, 3}));
    EXPECT_EQ(diceSprites(), 3);
}

// The start point needs nothing but a position and a rectangle, so this runs without the fixture's
// frame and game.
TEST(MainFrameDice, StartPointByDisplayPosition)
{
    // Odd sums on both axes, to make the rounding visible: (100 + 301) / 2 = 200 and (200 + 401) /
    // 2 = 300. Positions outside 0 to 3 give the origin.
    const RECT r{100, 200, 301, 401};
    const struct {
        int position;
        POINT point;
    } cases[] = {{0, {301, 300}}, {1, {200, 401}}, {2, {-100, 300}}, {3, {200, 200}}, {4, {0, 0}}, {-1, {0, 0}}};
    for (const auto& c : cases) {
        const POINT p = CMainFrame::DiceStartPoint(c.position, r);
        EXPECT_EQ(p.x, c.point.x) << c.position;
        EXPECT_EQ(p.y, c.point.y) << c.position;
    }
    // The halves truncate toward zero.
    const POINT odd = CMainFrame::DiceStartPoint(1, RECT{-5, 0, 0, 0});
    EXPECT_EQ(odd.x, -2);
}

TEST_F(TableMessagesTest, OwnDiscardAlwaysSpeaksAndOthersFlaggedDiscardIsRemembered)
{
    MakeGame();
    const TileCode own = Code(kSuitDots, 5, 1);
    GiveHand(0, {own, Code(kSuitDots, 6, 1)});
    // Hidden tiles have code 0. Chair 1 can therefore discard any code: the tile put down takes
    // the code from the message.
    GiveHand(1, {0, 0, 0});
    // The own seat with word 3 = 1 is applied with 0: spoken, not remembered, not counted as seen.
    Dispatch(Message(0xB016, {0, 7, own, 1}));
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(0)->GetRiverCount(), 1);
    EXPECT_EQ(frame.GetCurrentDiscard(), nullptr);
    // The pair is the kind of phrase, 2 for a discard, and the tile spoken.
    EXPECT_EQ(frame.GetLastVoice(), (std::pair<int, int>(2, int(own))));
    EXPECT_EQ(Seen(own), 0);
    // Another seat's flagged discard is remembered silently and counted.
    const TileCode other = Code(kSuitBamboo, 2, 3);
    // Cleared first, so (0, 0) afterwards proves silence and is not confused with the previous
    // phrase.
    frame.ResetLastVoice();
    Dispatch(Message(0xB016, {1, 8, other, 1}));
    ASSERT_NE(frame.GetCurrentDiscard(), nullptr);
    EXPECT_EQ(frame.GetCurrentDiscard()->GetCode(), other);
    EXPECT_EQ(frame.GetLastVoice(), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(Seen(other), 1);
    // Its unflagged discard speaks and forgets the remembered one.
    Dispatch(Message(0xB016, {1, 9, Code(kSuitBamboo, 3, 1), 0}));
    EXPECT_EQ(frame.GetCurrentDiscard(), nullptr);
    EXPECT_EQ(frame.GetLastVoice().first, 2);
    // A discard the table cannot apply (no such chair) gets no voice and no count.
    frame.ResetLastVoice();
    // Chair 9 does not exist. The voice was reset just before, so any phrase found would come from
    // this message.
    Dispatch(Message(0xB016, {9, 10, Code(kSuitWinds, 1, 1), 0}));
    EXPECT_EQ(frame.GetLastVoice(), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(Seen(Code(kSuitWinds, 1, 1)), 0);
}

// The declaration's phrase is the declaring player's voice; its discard waits only for a phrase
// that started, and here none does (the frame is no window in front, with no connection).
TEST_F(TableMessagesTest, DeclarationWithATileDiscardsItWithoutWaitingWhenNoPhraseStarted)
{
    MakeGame();
    const TileCode tile = Code(kSuitCharacters, 7, 2);
    PlayerRecord record{};
    std::strcpy(record.name, "west");
    record.words[0] = 3;  // the player's voice
    record.words[5] = 2;
    frame.m_pGame->GetSeatPlayer(2)->SetPlayerInfo(record);
    GiveHand(2, {0, 0, 0, 0});
    // The third word is the tile to discard, and 0 means a declaration without one: the claim
    // state is set and the river stays empty.
    Dispatch(Message(0xB018, {2, 0, 0, 11, 12, 3, 0}));
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(2)->GetClaimState(), 3);
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(2)->GetRiverCount(), 0);
    EXPECT_EQ(frame.GetLastVoice(), (std::pair<int, int>(4, 8)));
    // The variant follows the 3 stored in the declaring player's record.
    EXPECT_EQ(frame.GetLastVoiceVariant(), 3);
    EXPECT_TRUE(m_pauses.empty());
    // The same declaration with a tile: one of chair 2's hidden tiles goes to the river, still
    // without a pause.
    Dispatch(Message(0xB018, {2, 0, tile, 11, 12, 3, 0}));
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(2)->GetRiverCount(), 1);
    EXPECT_EQ(frame.GetLastVoiceVariant(), 3) << "the discard's phrase too";
    EXPECT_TRUE(m_pauses.empty());
}

TEST_F(TableMessagesTest, DrawCountsOnlyTheLocalPlayersTile)
{
    MakeGame();
    // A draw takes its tile from the wall, so the wall must be built and broken before the first
    // one.
    frame.m_pGame->FillWall();
    frame.m_pGame->BreakWall(0, 7);
    const TileCode own = Code(kSuitDots, 1, 1);
    Dispatch(Message(0xB017, {0, 0, 1, 0, own}));
    ASSERT_EQ(frame.m_pGame->GetSeatPlayer(0)->GetHandCount(), 1);
    EXPECT_TRUE(frame.m_pGame->GetSeatPlayer(0)->IsOwnSeat());
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(0)->GetHandTile(0)->GetCode(), own);
    EXPECT_EQ(Seen(own), 1);
    // Another seat's draw arrives with code 0: its hand grows by one, but there is no known tile
    // to count.
    Dispatch(Message(0xB017, {3, 0, 1, 0, 0}));
    EXPECT_EQ(frame.m_pGame->GetSeatPlayer(3)->GetHandCount(), 1);
    // A chair outside the table is refused before the rules engine.
    Dispatch(Message(0xB017, {7, 0, 1, 0, 0}));
    // Summed over all 34 kinds, so a count added to the wrong kind would show as well; the one
    // counted is the own draw. Kinds without an entry add nothing.
    int total = 0;
    for (int kind = 0; kind < 34; ++kind)
        total += frame.m_pGame->GetKindEntry(kind) ? frame.m_pGame->GetKindEntry(kind)->seen : 0;
    EXPECT_EQ(total, 1);
}

// A frame of each set-up and action id that no case above sends through the dispatcher reaches the
// handler that acts on it: what that handler changes is changed by the frame, and the same frame
// cut one byte short of what the handler reads is dropped and changes nothing.
TEST_F(TableMessagesTest, EachSetUpAndActionIdChangesWhatItsHandlerActsOn)
{
    CTempDir folder;  // the fan tables are kept in the working folder
    char previous[4096] = {};
    // The old folder is remembered because the test must leave the temporary one before it is
    // removed.
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    MakeGame();
    CMahJongObj& game = *frame.m_pGame;
    auto player = [&](int chair) -> CMahjongPlayer& { return *game.GetSeatPlayer(chair); };
    // The codes in hand order as text, so a change of code shows even when the number of tiles
    // stays the same.
    auto handCodes = [&](int chair) {
        std::string codes;
        for (int i = 0; i < player(chair).GetHandCount(); ++i)
            codes += std::to_string(player(chair).GetHandTile(i)->GetCode()) + " ";
        return codes;
    };
    const TileCode flower = Code(kSuitFlowers, 0, 1);
    const TileCode five = Code(kSuitBamboo, 4, 1), four = Code(kSuitBamboo, 3, 1), six = Code(kSuitBamboo, 5, 1);
    const TileCode east[3] = {Code(kSuitWinds, 0, 1), Code(kSuitWinds, 0, 2), Code(kSuitWinds, 0, 3)};
    const TileCode red[4] = {Code(kSuitDragons, 0, 1), Code(kSuitDragons, 0, 2), Code(kSuitDragons, 0, 3),
                             Code(kSuitDragons, 0, 4)};
    const TileCode nine[3] = {Code(kSuitDots, 8, 1), Code(kSuitDots, 8, 2), Code(kSuitDots, 8, 3)};
    const TileCode shown = Code(kSuitSeasons, 1, 1), eight = Code(kSuitDots, 7, 1);
    const std::string tables = "[Info]\r\nVersion=1301\r\n[mode1]\r\ncolor2=5 -6 7\r\n";
    // The message carries the version, another word and then the text, padded to whole words: 46
    // characters need (46 + 3) / 4 = 12 words, the last two bytes being zero.
    std::vector<DWORD> fanWords = {1301, 0xABCD};
    fanWords.resize(2 + (tables.size() + 3) / 4);
    std::memcpy(fanWords.data() + 2, tables.data(), tables.size());
    // `prepare` sets up what the message needs and may be empty; `state` renders what its handler
    // changes as text, to be compared before and after. The cases run on one game in this order,
    // so hands and melds build up, and a case relies on a difference and not on a fixed value.
    const struct {
        const char* what;
        DWORD id;
        std::vector<DWORD> words;
        DWORD extra;
        std::function<void()> prepare;
        std::function<std::string()> state;
    } cases[] = {
        {"fan tables", 0xB004, fanWords, 0, nullptr, [&] { return std::to_string(game.GetFanTablesVersion()); }},
        {"order", 0xB005, {2, 3, 0, 1, 3, 0x01020304}, 0, nullptr, [&] { return std::to_string(game.GetBanker()); }},
        {"quit words", 0xB009, {7, 9}, 0, nullptr,
         [] { return std::to_string(theApp.m_nQuitState1) + " " + std::to_string(theApp.m_nQuitState2); }},
        {"flower", 0xB015, {1, 0, flower}, 0, [&] { GiveHand(1, {flower}); },
         [&] { return std::to_string(player(1).GetFlowerCount()); }},
        {"chow", 0xB019, {2, 0, five, four, five, six}, 0,
         [&] {
             // The discard must lie on the table before it can be claimed: chair 1 puts the five
             // down, and chair 2 completes the run with its four and six.
             GiveHand(1, {five});
             GiveHand(2, {four, six});
             Dispatch(Message(0xB016, {1, 0, five, 0}));
         },
         [&] { return std::to_string(player(2).GetMeldCount()); }},
        {"pong", 0xB01A, {3, 0, east[0], east[0], east[1], east[2]}, 0,
         [&] {
             // The same order for a pong: chair 2 discards one east wind, and chair 3 claims it
             // with the two it holds.
             GiveHand(2, {east[0]});
             GiveHand(3, {east[1], east[2]});
             Dispatch(Message(0xB016, {2, 0, east[0], 0}));
         },
         [&] { return std::to_string(player(3).GetMeldCount()); }},
        {"concealed kong", 0xB01B, {1, 0, red[0], kKongConcealed, red[0], red[1], red[2], red[3]}, 0,
         [&] { GiveHand(1, {red[0], red[1], red[2], red[3]}); }, [&] { return std::to_string(player(1).GetMeldCount()); }},
        {"shown triple", 0xB0A1, {0, 0, nine[0], nine[1], nine[2]}, 0, [&] { GiveHand(0, {nine[0], nine[1], nine[2]}); },
         [&] { return std::to_string(player(0).GetMeldCount()); }},
        {"shown tile", 0xB0A2, {3, 0, shown}, 0, [&] { GiveHand(3, {shown}); },
         [&] { return std::to_string(player(3).GetShownCount()); }},
        {"hand laid open", 0xB0A0, {2, 0, 0, 2, four, six}, 0, [&] { GiveHand(2, {0, 0}); },
         [&] { return handCodes(2); }},
        {"watched hand", 0x8000B007, {0, 0x10, 1, eight}, 0,
         [&] {
             // The case is played as a watcher, and the loop switches this off again after it. The
             // hidden tile's code 0 is to be replaced by the one in the message.
             theApp.m_bWatcher = TRUE;
             GiveHand(0, {0});
         },
         [&] { return std::to_string(player(0).GetStatus()) + " " + handCodes(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare)
            c.prepare();
        // Read after `prepare`, so the tiles given and the discard made there do not pass for the
        // message's own effect.
        const std::string before = c.state();
        const ServerRoute* route = FindServerRoute(c.id);
        ASSERT_NE(route, nullptr);
        // A route with a minimum of 0 has no shorter frame to try.
        if (route->minLength > 0) {
            std::vector<BYTE> cut(route->minLength - 1);
            // The smaller of the two sizes is copied, so neither the cut buffer nor the case's
            // words are overrun.
            std::memcpy(cut.data(), c.words.data(), std::min(cut.size(), c.words.size() * 4));
            EXPECT_EQ(frame.DispatchServerMessage(*MakeFrame(c.id, cut.data(), DWORD(cut.size()), c.extra)),
                      DispatchOutcome::TooShort);
            // The short frame goes first, while the state is untouched; the whole frame then has
            // to change that same state.
            EXPECT_EQ(c.state(), before) << "a cut frame changed it";
        }
        EXPECT_EQ(Dispatch(Message(c.id, c.words, c.extra)), DispatchOutcome::Handled);
        EXPECT_NE(c.state(), before) << "the frame did not reach its handler";
        theApp.m_bWatcher = FALSE;
    }
    // The application object outlives this test, and the quit words case changed its state.
    theApp.SetQuitState(0, 1);
    // Back to the old folder while the temporary one still exists; it goes when the test returns.
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
