// The frame commands' requests byte for byte, the chat lines that show balloons, the seat popup's
// rules for players and watchers, and the score-window toggle's effect on the result window.

#include "client/frame/ChatBalloon.h"
#include "client/frame/SeatChoices.h"
#include "client/frame/CommandRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> BodyOf(const FramePtr& frame)
{
    return std::vector<BYTE>(frame->Body(), frame->Body() + frame->m_dwLength);
}

std::vector<BYTE> Words(std::initializer_list<DWORD> words)
{
    std::vector<BYTE> bytes;
    for (DWORD w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(BYTE(w >> (8 * i)));
    return bytes;
}

TEST(TableRequestTest, ReadyPassAndOptionToggleAreWordsInOrder)
{
    FramePtr ready = BuildReadyRequest(2, 1, 0x11, 0x22, 0x33);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->m_dwId, 0xB003u);
    EXPECT_EQ(BodyOf(ready), Words({2, 1, 0, 0x11, 0x22, 0x33}));

    FramePtr pass = BuildPassReply(3, 17);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->m_dwId, 0x8000B014u);
    EXPECT_EQ(pass->Extra(), 0u);
    EXPECT_EQ(pass->TotalSize(), 24u);
    EXPECT_EQ(BodyOf(pass), Words({3, 17, 0}));

    FramePtr toggle = BuildOptionToggle(1, 0);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->m_dwId, 0xB007u);
    EXPECT_EQ(BodyOf(toggle), Words({1, 0}));
}

TEST(TableRequestTest, TrusteeshipAndKickCarryTheNameZeroFilledInTwentyBytes)
{
    FramePtr enter = BuildTrusteeshipRequest(1, "alice");
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->m_dwId, 0x21Bu);
    std::vector<BYTE> expected = Words({1});
    const char name[20] = "alice";
    expected.insert(expected.end(), name, name + 20);
    EXPECT_EQ(BodyOf(enter), expected);

    FramePtr kick = BuildKickRequest("bob");
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->m_dwId, 0x111u);
    const char bob[20] = "bob";
    expected.assign(bob, bob + 20);
    const std::vector<BYTE> eight = Words({8});
    expected.insert(expected.end(), eight.begin(), eight.end());
    EXPECT_EQ(BodyOf(kick), expected);
}

TEST(TableRequestTest, AnOversizeNameIsCutSoThatItsZeroFits)
{
    const std::string longName(30, 'n');
    FramePtr kick = BuildKickRequest(longName.c_str());
    ASSERT_TRUE(kick);
    ASSERT_EQ(kick->m_dwLength, 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kick->Body())), std::string(19, 'n'));
    DWORD tail = 0;
    std::memcpy(&tail, kick->Body() + 20, 4);
    EXPECT_EQ(tail, 8u);
    FramePtr trustee = BuildTrusteeshipRequest(0, longName.c_str());
    ASSERT_TRUE(trustee);
    EXPECT_EQ(trustee->Body()[4 + 19], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(trustee->Body() + 4)), 19u);
}

TEST(TableRequestTest, SeatRequestHasTheChairAsOneByteAndTheMode)
{
    FramePtr sit = BuildSeatRequest(2, 0);
    ASSERT_TRUE(sit);
    EXPECT_EQ(sit->m_dwId, 0x1ABu);
    EXPECT_EQ(BodyOf(sit), (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    FramePtr watch = BuildSeatRequest(3, 1);
    EXPECT_EQ(BodyOf(watch), (std::vector<BYTE>{0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
}

struct ChatCase {
    const char* name;
    const char* line;
    int speaker;          // -1: no balloon
    const char* balloon;
};

TEST(ChatBalloonTest, TheBracketedSpeakerAndTheMessagePart)
{
    const std::vector<std::string> names = {"alice", "bob", "", "carol"};
    const ChatCase cases[] = {
        {"no colon: the whole line", "[bob]hello there", 1, "[bob]hello there"},
        {"markup after the name", "[alice<c=red>] waves", 0, "[alice<c=red>] waves"},
        {"colon, no other name, text after ]", "[bob]说：]hi all", 1, "hi all"},
        {"colon, comma first", "[carol]说：well,see you", 3, "see you"},
        {"colon, only the colon", "[carol]：good game", 3, "good game"},
        {"colon and another player named", "[alice]对bob说：快点", 0, "[alice]对[bob]说道：快点"},
        {"unknown speaker", "[dave]hello", -1, nullptr},
        {"empty seat's name never matches", "[]hello", -1, nullptr},
        {"no bracket", "hello alice", -1, nullptr},
        {"unclosed bracket", "[alice hello", -1, nullptr},
    };
    for (const ChatCase& c : cases) {
        ChatBalloon balloon;
        const bool shown = ParseChatBalloon(c.line, names, &balloon);
        EXPECT_EQ(shown, c.speaker >= 0) << c.name;
        if (!shown || c.speaker < 0)
            continue;
        EXPECT_EQ(balloon.speaker, c.speaker) << c.name;
        EXPECT_EQ(balloon.text, c.balloon) << c.name;
    }
}

TEST(ChatBalloonTest, SymbolFontLinesAreRecognisedByTheirStart)
{
    EXPECT_TRUE(IsSymbolFontText("<f=Webdings>J"));
    EXPECT_TRUE(IsSymbolFontText("<f=Wingdings>J"));
    EXPECT_FALSE(IsSymbolFontText("[a]<f=Webdings>"));
    EXPECT_FALSE(IsSymbolFontText("<f=Web"));
    EXPECT_FALSE(IsSymbolFontText(nullptr));
}

TEST(SeatChoiceTest, KickIsForPlayersBetweenHandsAndNeverTheOwnChair)
{
    EXPECT_EQ(DecideKick(0, false, 2, 0).action, SeatChoiceAction::Send);
    EXPECT_EQ(DecideKick(0, false, 0, 0).action, SeatChoiceAction::HideOnly);
    EXPECT_EQ(DecideKick(3, false, 2, 0).action, SeatChoiceAction::HideOnly);
    EXPECT_EQ(DecideKick(3, true, 2, 0).action, SeatChoiceAction::HideOnly);
    const SeatChoice watcher = DecideKick(0, true, 2, 0);
    EXPECT_EQ(watcher.action, SeatChoiceAction::Refuse);
    EXPECT_STREQ(watcher.refusal, kKickByWatcherText);
}

struct SeatCase {
    const char* name;
    int code;
    bool watcher;
    int chair, own;
    bool empty;
    SeatChoiceAction sit, watch;
};

TEST(SeatChoiceTest, SitAndWatchForPlayersAndWatchers)
{
    using A = SeatChoiceAction;
    const SeatCase cases[] = {
        {"player, empty other seat", 0, false, 1, 0, true, A::Send, A::Refuse},
        {"player, taken other seat", 0, false, 1, 0, false, A::Refuse, A::Send},
        {"player, own chair", 0, false, 0, 0, false, A::Refuse, A::Refuse},
        {"player during the hand", 3, false, 1, 0, true, A::HideOnly, A::HideOnly},
        {"watcher, empty seat", 0, true, 1, 1, true, A::Send, A::Refuse},
        {"watcher, its own watched chair empty", 0, true, 1, 1, true, A::Send, A::Refuse},
        {"watcher, taken seat", 0, true, 2, 1, false, A::Refuse, A::Send},
        {"watcher during the hand, empty", 3, true, 2, 1, true, A::Send, A::Refuse},
        {"watcher during the hand, taken", 3, true, 2, 1, false, A::Refuse, A::Send},
        {"watcher, sub-code 2", 2, true, 2, 1, false, A::Refuse, A::HideOnly},
    };
    for (const SeatCase& c : cases) {
        const SeatChoice sit = DecideSit(c.code, c.watcher, c.chair, c.own, c.empty);
        const SeatChoice watch = DecideWatch(c.code, c.watcher, c.chair, c.own, c.empty);
        EXPECT_EQ(sit.action, c.sit) << c.name;
        EXPECT_EQ(watch.action, c.watch) << c.name;
        if (sit.action == A::Refuse) {
            EXPECT_STREQ(sit.refusal, kSeatTakenText) << c.name;
        }
        if (watch.action == A::Refuse) {
            EXPECT_STREQ(watch.refusal, kWatchSeatFailedText) << c.name;
        }
    }
}

struct ToggleCase {
    bool scoreVisible, resultVisible, titled, hidByScore;
    bool showScore, hideScore, hideResult, showResult, raise;
};

TEST(ScoreToggleTest, TheResultWindowGivesWayOnlyToATitledScoreWindowAndComesBack)
{
    const ToggleCase cases[] = {
        // Score hidden: it shows; the result window hides only when the titled window exists.
        {false, false, false, false, true, false, false, false, false},
        {false, true, false, false, true, false, false, false, false},
        {false, true, true, false, true, false, true, false, true},
        {false, false, true, false, true, false, false, false, true},
        // Score visible: it hides; the result window comes back only when the score window hid it.
        {true, false, false, false, false, true, false, false, false},
        {true, false, false, true, false, true, false, true, false},
        {true, false, true, true, false, true, false, true, true},
        {true, true, true, false, false, true, false, false, true},
    };
    int row = 0;
    for (const ToggleCase& c : cases) {
        const ScoreToggle t = DecideScoreToggle(c.scoreVisible, c.resultVisible, c.titled, c.hidByScore);
        EXPECT_EQ(t.showScore, c.showScore) << row;
        EXPECT_EQ(t.hideScore, c.hideScore) << row;
        EXPECT_EQ(t.hideResult, c.hideResult) << row;
        EXPECT_EQ(t.showResult, c.showResult) << row;
        EXPECT_EQ(t.raiseTitled, c.raise) << row;
        ++row;
    }
}

}  // namespace
