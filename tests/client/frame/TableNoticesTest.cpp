// The small table-level messages as they arrive from the server through the game socket: the
// update text, a player's new score with its chat line and list row, the per-player field, the
// declared-state check, the hand's code changes and the relay to the platform sound object; and
// what each does with a body too short for what it announces.

#include "client/game/ClientPlayer.h"
#include "client/game/TableEnv.h"
#include "client/windows/ScoreWnd.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/sound/KQSoundDll.h"
#include "rules/TileCode.h"
#include "tests/client/frame/ChatPanelProbe.h"
#include "tests/client/frame/TableGameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sound object's relay as the platform's object sees it: each record's id and size.
class CRelaySoundObject final : public IKQSoundObject {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    LRESULT Notify(int code, LPARAM value, void* pointer) override
    {
        if (code == kNotifyServerRecord && pointer != nullptr)
            m_records.push_back({static_cast<const ServerMessage*>(pointer)->m_dwId, DWORD(value)});
        else
            m_otherCodes.push_back(code);
        return 0;
    }
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    std::vector<std::pair<DWORD, DWORD>> m_records;
    std::vector<int> m_otherCodes;  // the seat and notifier registrations
};

CRelaySoundObject g_relay;

IKQSoundObject* MakeRelay(LPCSTR, DWORD, HWND)
{
    return &g_relay;
}

const BuiltinExport kRelayExports[] = {{"CreateSoundObject", reinterpret_cast<BUILTINPROC>(&MakeRelay)}};

// Copies count from 1: a code with copy 0 is no tile.
constexpr TileCode kOldA = MakeTileCode(0, 1, 1);
constexpr TileCode kOldB = MakeTileCode(1, 5, 1);
constexpr TileCode kNewA = MakeTileCode(2, 8, 1);
constexpr TileCode kNewB = MakeTileCode(2, 7, 2);
constexpr TileCode kKept = MakeTileCode(0, 6, 3);

class TableNoticesTest : public TableGameTest {
protected:
    // The table is running (a game object, names, the chat panel, a sound object) before the
    // server sends what the script adds.
    CMainFrame* Start(const std::function<void(CFakeGameServer&)>& script, bool withSound = true)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, std::string(4, '\0'), 1u).Pause();
        script(server);
        if (!StartTable(0))
            return nullptr;
        const char* names[4] = {"me", "bob", "carol", "dave"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair], [chair](PlayerRecord& record) { record.words[0] = 100 + chair; });
        CBuiltinModuleRegistry::Instance().Register(KQSOUND_MODULE_NAME, kRelayExports, 1);
        theApp.m_nPlatformVersion = withSound ? kSoundObjectMinVersion : kSoundObjectMinVersion - 1;
        theApp.CreateSoundObject();
        g_relay.m_records.clear();
        g_relay.m_otherCodes.clear();
        return frame;
    }
    void TearDown() override
    {
        TableGameTest::TearDown();
        CBuiltinModuleRegistry::Instance().Unregister(KQSOUND_MODULE_NAME);
    }
    int Outcomes(DispatchOutcome outcome) const { return frame->GetDispatchCounts().outcomes[int(outcome)]; }
    CMahjongClientTile* OwnTile(TileCode code, int index)
    {
        auto* tile = static_cast<CMahjongClientTile*>(game->GetTile(index));
        tile->SetCode(code);
        game->GetSeatPlayer(0)->AddHandTile(tile);
        return tile;
    }
};

TEST_F(TableNoticesTest, TheUpdateTextIsKeptWithItsWordAndAShortBodyKeepsTheLastText)
{
    const std::string text = "今晚八点比赛";
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0x23D, Words({7}) + text + std::string(1, '\0') + "junk");
                  s.SendFrame(0x23D, Words({8}));
                  s.SendFrame(0x23D, std::string(3, '\0'));  // no word at all: dropped
                  s.SendFrame(0x66100, Words({1}));
              }),
              nullptr);
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(frame->GetUpdateWord(), 8u);
    EXPECT_EQ(CMainFrame::GetUpdateText(), text);
    EXPECT_EQ(Outcomes(DispatchOutcome::TooShort), 1);
}

TEST_F(TableNoticesTest, AScoreNoticeSetsTheNamedPlayersScoreWritesTheChatAndItsListRow)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0x23E, Name20("BOB") + Words({1234}));
                  s.SendFrame(0x23E, Name20("nobody") + Words({77}));
                  s.SendFrame(0x23E, Name20("carol"));  // the score word is missing
                  s.SendFrame(0x66100, Words({1}));
              }),
              nullptr);
    ASSERT_TRUE(frame->CreateChatControl());
    frame->SendChatUsers();
    ASSERT_TRUE(Deliver());

    EXPECT_EQ(game->GetSeatPlayer(1)->GetScore(), 1234);  // names compare without case
    EXPECT_EQ(game->GetSeatPlayer(2)->GetScore(), 0);
    EXPECT_EQ(Outcomes(DispatchOutcome::TooShort), 1);
    // One chat line, in the panel too, naming the player and the score.
    EXPECT_EQ(ChatLinesWith({"BOB", "1234"}), 1);
    const std::vector<std::string> panel = ChatPanelLines(frame->GetChat().m_hWnd);
    ASSERT_FALSE(panel.empty());
    EXPECT_NE(panel.back().find("1234"), std::string::npos);
    // The player list's row of bob shows the new score.
    EXPECT_EQ(ListScore("bob"), "1234");
}

TEST_F(TableNoticesTest, PlayerFieldAndDeclaredStateFollowTheirKindWordAndRefuseOtherChairs)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0xB022, Words({1, 3, 99}));
                  s.SendFrame(0xB022, Words({2, 2, 55}));  // another kind: nothing
                  s.SendFrame(0xB022, Words({9, 3, 1}));   // no such chair
                  s.SendFrame(0xB022, Words({1, 3}));      // too short
                  s.SendFrame(0xB062, Words({1, 0, 0}));   // won, word 2 says not: cleared
                  s.SendFrame(0xB062, Words({2, 0, 1}));   // won and word 2 agrees: kept
                  s.SendFrame(0xB062, Words({3, 1, 0}));   // word 1 not 0: nothing
                  s.SendFrame(0xB062, Words({0, 0, 1}));   // not won, word 2 says won: cleared
                  s.SendFrame(0xB062, Words({7, 0, 0}));   // no such chair
                  s.SendFrame(0x66100, Words({1}));
              }),
              nullptr);
    for (int chair = 0; chair < 4; ++chair)
        game->GetSeatPlayer(chair)->SetClaimState(chair == 0 ? 1 : 3, 5, 6);
    ASSERT_TRUE(Deliver());

    EXPECT_EQ(game->ClientPlayer(1)->GetPlayerField(), 99u);
    EXPECT_EQ(game->ClientPlayer(2)->GetPlayerField(), 0u);
    EXPECT_EQ(Outcomes(DispatchOutcome::TooShort), 1);
    const struct {
        int chair, state, restricted, kong;
    } expected[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 3, 5, 6}, {3, 3, 5, 6}};
    for (const auto& e : expected) {
        const CMahjongPlayer* player = game->GetSeatPlayer(e.chair);
        EXPECT_EQ(player->GetClaimState(), e.state) << e.chair;
        EXPECT_EQ(player->GetSelfDrawRestricted(), e.restricted) << e.chair;
        EXPECT_EQ(player->GetKongAllowed(), e.kong) << e.chair;
    }
}

TEST_F(TableNoticesTest, HandCodesChangeInTheOwnHandWithHintMarksAndCountsPastTheBodyChangeNothing)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0xB060, Words({1000, kOldA, kNewA}));        // far more than the body holds
                  s.SendFrame(0xB060, Words({2, kOldA, kOldB, kNewA}));    // one new code short
                  s.SendFrame(0xB060, Words({0xFFFFFFFFu, kOldA, kNewA}));  // a count that wraps the size
                  s.SendFrame(0x66100, Words({1}));
                  s.Pause();
                  s.SendFrame(0xB060, Words({2, kOldA, kOldB, kNewA, kNewB}));
                  s.SendFrame(0x66100, Words({2}));
              }),
              nullptr);
    game->GetSeatPlayer(0)->SetOwnSeat(true);
    CMahjongClientTile* a = OwnTile(kOldA, 0);
    CMahjongClientTile* kept = OwnTile(kKept, 1);
    CMahjongClientTile* b = OwnTile(kOldB, 2);
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(a->GetCode(), kOldA);
    EXPECT_EQ(b->GetCode(), kOldB);
    EXPECT_EQ(a->m_nHint, 0u);

    ASSERT_TRUE(Deliver(2));
    EXPECT_EQ(a->GetCode(), kNewA);
    EXPECT_EQ(b->GetCode(), kNewB);
    EXPECT_EQ(kept->GetCode(), kKept);
    EXPECT_EQ(a->m_nHint, 2u);
    EXPECT_EQ(b->m_nHint, 2u);
    EXPECT_EQ(kept->m_nHint, 0u);
}

TEST_F(TableNoticesTest, AWatcherLeavesTheWatchedHandAloneUnlessItsCodesAreKnown)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0xB060, Words({1, kOldA, kNewA}));
                  s.SendFrame(0x66100, Words({1}));
                  s.Pause();
                  s.SendFrame(0xB060, Words({1, kOldA, kNewA}));
                  s.SendFrame(0x66100, Words({2}));
              }),
              nullptr);
    theApp.m_bWatcher = TRUE;
    game->GetSeatPlayer(0)->SetOwnSeat(false);
    CMahjongClientTile* a = OwnTile(kOldA, 0);
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(a->GetCode(), kOldA);
    // With the hand's codes known the watcher sees the change, without the new-code marks.
    game->GetSeatPlayer(0)->SetOwnSeat(true);
    ASSERT_TRUE(Deliver(2));
    EXPECT_EQ(a->GetCode(), kNewA);
    EXPECT_EQ(a->m_nHint, 0u);
    theApp.m_bWatcher = FALSE;
}

TEST_F(TableNoticesTest, RelayRecordsReachTheSoundObjectWhole)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0x66100, Words({1, 2, 3}));
                  s.SendFrame(0x66100, "");
              }),
              nullptr);
    ASSERT_TRUE(Deliver(2));
    ASSERT_EQ(g_relay.m_records.size(), 2u);
    EXPECT_EQ(g_relay.m_records[0], std::make_pair(DWORD(0x66100), DWORD(8 + 12)));
    EXPECT_EQ(g_relay.m_records[1], std::make_pair(DWORD(0x66100), DWORD(8)));
}

TEST_F(TableNoticesTest, WithoutASoundObjectARelayRecordGoesNowhere)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) { s.SendFrame(0x66100, Words({4})); }, false), nullptr);
    ASSERT_EQ(theApp.GetSoundObject(), nullptr);
    ASSERT_TRUE(Deliver());
    EXPECT_TRUE(g_relay.m_records.empty());
}

} // namespace

namespace {

// A game-information body announcing `announced` score rows and holding those given; a wall of 16.
std::string GameInfo(DWORD announced, const std::vector<ScoreRecord>& rows)
{
    std::string body(2024, '\0');
    const std::string words = Words({0, announced, 0, 0, 0, 16});
    body.replace(0, words.size(), words);
    for (const ScoreRecord& row : rows)
        body.append(reinterpret_cast<const char*>(&row), sizeof(row));
    return body;
}

ScoreRecord Row(const char* title, LONG a, LONG b)
{
    ScoreRecord row{};
    std::memset(row.szTitle, 'x', sizeof(row.szTitle));  // no zero: the window ends the title itself
    std::memcpy(row.szTitle, title, std::strlen(title));
    row.nScore[0] = a;
    row.nScore[1] = b;
    return row;
}

} // namespace

TEST_F(TableNoticesTest, TheGameWindowsBringTheChatPanelAndTheServersScoreRowsFillTheHistory)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0xB021, Words({16}));
                  s.SendFrame(0xB021, Words({5}));
                  s.SendFrame(0xB068, Words({42}));
                  // Five rows announced, two in the body.
                  s.SendFrame(0xB01D, GameInfo(5, {Row("R1", 10, -10), Row("R2", -4, 4)}));
                  s.SendFrame(0x66100, Words({1}));
              }),
              nullptr);
    theApp.m_bWatcher = TRUE;  // no trusteeship question at the game information
    ASSERT_TRUE(Deliver());
    theApp.m_bWatcher = FALSE;

    EXPECT_NE(frame->GetChat().GetSafeHwnd(), nullptr);
    EXPECT_TRUE(TheTableEnv().ready) << "the seats paint their panels once the game windows are set up";
    EXPECT_TRUE(g_relay.m_otherCodes.empty()) << "a watcher registers nothing with the sound object";
    EXPECT_TRUE(theApp.m_bWatcherScores);
    EXPECT_EQ(game->ClientPlayer(0)->GetOwnValue(), 42u);
    CScoreWnd* scores = frame->GetScoreWnd();
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->GetRecordCount(), 3);
    EXPECT_EQ(std::string(scores->GetRecord(0).szTitle).substr(0, 2), "R1");
    EXPECT_EQ(std::strlen(scores->GetRecord(1).szTitle), 15u);
    const ScoreRecord& totals = scores->GetRecord(2);
    EXPECT_EQ(totals.nScore[0], 6);
    EXPECT_EQ(totals.nScore[1], -6);
    theApp.m_bWatcherScores = FALSE;
}

