// The chat lines that show balloons, the seat popup's rules for players and watchers, and the
// score-window toggle's effect on the result window.

#include "client/frame/ChatBalloon.h"
#include "client/frame/SeatChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests check the rules for chat balloons, the seat popup and the score-window toggle by
// calling the decision functions directly, with plain values in and a result struct or flag out,
// so they need no frame, window or server. The larger rule sets are tables: a loop feeds a row's
// inputs to the function and compares the answer field by field, with the row's name or index in
// the failure message. The tests share no state and can run in any order.
struct ChatCase {
    const char* name;
    const char* line;
    int speaker;          // -1: no balloon
    const char* balloon;
};

TEST(ChatBalloonTest, TheBracketedSpeakerAndTheMessagePart)
{
    // The last name's first character ends in the byte of ']'; "遊" ends in the byte of '['.
    const std::vector<std::string> names = {"alice", "bob", "", "carol", "郵差"};
    // The speaker is an index into names, and the empty seat keeps its place, so carol is 3. In
    // the last row the middle bytes A3 BA equal a full-width colon but belong to two different
    // characters; a plain byte search would split the line there and lose its start.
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
        {"a bracket's byte inside a name is no bracket", "[郵差]说：你好", 4, "你好"},
        {"a bracket's byte inside a word is no bracket", "遊戏[bob]hi", 1, "遊戏[bob]hi"},
        {"a colon's bytes across two characters are no colon", "[bob]\xB0\xA3\xBA\xC3", 1, "[bob]\xB0\xA3\xBA\xC3"},
    };
    for (const ChatCase& c : cases) {
        ChatBalloon balloon;
        const bool shown = ParseChatBalloon(c.line, names, &balloon);
        EXPECT_EQ(shown, c.speaker >= 0) << c.name;
        // Rows without a balloon hold a null text, so they must leave before the comparisons
        // below. The test on the row's speaker also covers a balloon wrongly reported for such a
        // row, which the check above has already recorded.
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
    // The tag counts only at the very start: the same tag behind a name is rejected, as are a
    // cut-off tag and a null line.
    EXPECT_FALSE(IsSymbolFontText("[a]<f=Webdings>"));
    EXPECT_FALSE(IsSymbolFontText("<f=Web"));
    EXPECT_FALSE(IsSymbolFontText(nullptr));
}

TEST(SeatChoiceTest, KickIsForPlayersBetweenHandsAndNeverTheOwnChair)
{
    EXPECT_EQ(DecideKick(0, false, 2, 0).action, SeatChoiceAction::Send);
    EXPECT_EQ(DecideKick(0, false, 0, 0).action, SeatChoiceAction::HideOnly);
    EXPECT_EQ(DecideKick(3, false, 2, 0).action, SeatChoiceAction::HideOnly);
    // With code 3 the watcher gets HideOnly, not the refusal that code 0 gives below, so the code
    // is weighed before the watcher flag.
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
    // Code 3 stops a player from both choices, yet a watcher with the same code may still sit on
    // an empty seat or watch a taken one. Code 2 differs for the watcher: watching a taken seat
    // only hides the popup.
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
        // The refusal text is compared only where the action is Refuse; the other actions promise
        // nothing about it here.
        if (sit.action == A::Refuse) {
            EXPECT_STREQ(sit.refusal, kSeatTakenText) << c.name;
        }
        if (watch.action == A::Refuse) {
            EXPECT_STREQ(watch.refusal, kWatchSeatFailedText) << c.name;
        }
    }
}

// The first row of fields is the input and the second the expected answer. All are bools filled by
// position, so swapping two would still compile and silently change a case.
struct ToggleCase {
    bool scoreVisible, resultVisible, titled, hidByScore;
    bool showScore, hideScore, hideResult, showResult, raise;
};

TEST(ScoreToggleTest, TheResultWindowGivesWayOnlyToATitledScoreWindowAndComesBack)
{
    // Row 2 hides a visible result window because the titled window exists, and row 6 brings it
    // back because hidByScore is set. In row 7 that flag is clear, so the visible result window is
    // left alone. The raise flag equals titled in all the rows.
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
    // These rows have no names, so a failure prints this index, counted from zero.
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
