// Which platform notices reach the user, rewritten how, and which end the game.

#include "client/app/NoticeRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using Action = NoticeOutcome::Action;

// Drives the two decision functions, DecideTextNotice and DecideStringNotice, through tables whose
// rows hold the inputs and the outcome expected. Both take what they judge by as arguments, so
// rows need no window, socket or reset between them. A text notice is judged by its wording and
// the seats on automatic play; a string notice by its id, style and extra, and by the state that
// earlier notices left. The two meet in the frame state: 10 and 3, given by text notices here, are
// inputs to string notices below.
struct TextCase {
    const char* what;
    const char* text;
    int autoPlaySeats;
    Action action;
    const char* shown;  // the text shown (or ending the game); null when nothing is shown
    BOOL clears;
    int frameState;
    BOOL offer;
};

// The number opening each name is the rule, and the order matters because one text can match
// several. "[张三]因为这局游戏结束时…" first becomes "张三[张三]因为…" by rule 2, then rule 3 replaces what follows
// the bracket. Without a bracket rule 3 does nothing, and the words 游戏结束 end the game by rule 12.
// Position counts too: with two-byte characters 余额 puts rule 8's key at byte 4, which ends the
// game, while 您 puts it at byte 2 and the notice is only shown. Ending the game does not always
// clear the flag: rules 8 and 9 expect FALSE.
const TextCase kTextCases[] = {
    {"1 stand up ends the game, even at the start", "请您站起!", 0, Action::EndGame, "请您站起!", TRUE, 1, FALSE},
    {"1 stand up later in the text", "系统：请您站起!", 0, Action::EndGame, "系统：请您站起!", TRUE, 1, FALSE},
    {"2 a leading name is repeated", "[张三]说：你好", 0, Action::Show, "张三[张三]说：你好", FALSE, -1, FALSE},
    {"2 no closing bracket: unchanged", "[张三说：你好", 0, Action::Show, "[张三说：你好", FALSE, -1, FALSE},
    {"3 over the limit: cut after the bracket and explained", "[张三]因为这局游戏结束时您的游戏豆太多", 0, Action::Show,
     "张三[张三]的游戏豆已大于本房间的最高限制,请您选择其他房间继续游戏!", FALSE, -1, FALSE},
    {"3 nothing to cut after: the game-end rule takes it", "因为这局游戏结束时豆多", 0, Action::EndGame,
     "所有用户已退出，本桌游戏结束！", TRUE, -1, FALSE},
    {"4 reset by the server after the start", "玩家网络连接被服务器复位", 0, Action::EndGame, "所有用户已退出，本桌游戏结束！",
     TRUE, -1, FALSE},
    {"4 reset at the very start is shown unchanged", "网络连接被服务器复位", 0, Action::Show, "网络连接被服务器复位", FALSE,
     -1, FALSE},
    {"5 a game end gets its mark before the leave rule", "本局游戏结束，请您离开", 0, Action::EndGame,
     "本局游戏结束，请您离开!", TRUE, 10, FALSE},
    {"6 the doubled stop is mended", "三分钟后游戏将自动结束。!", 0, Action::Show, "三分钟后游戏将自动结束!", FALSE, -1, FALSE},
    {"6 the wide doubled stop too", "三分钟后游戏将自动结束。！", 0, Action::Show, "三分钟后游戏将自动结束!", FALSE, -1, FALSE},
    {"7 wait a moment: nothing", "请稍等一会儿", 0, Action::None, nullptr, FALSE, -1, FALSE},
    {"7 network back: nothing", "对方网络重新连通", 0, Action::None, nullptr, FALSE, -1, FALSE},
    {"7 only after the start", "稍等一会儿", 0, Action::Show, "稍等一会儿", FALSE, -1, FALSE},
    {"8 too few beans at byte 4 ends the game", "余额游戏豆不够本房间最低要求", 0, Action::EndGame,
     "余额游戏豆不够本房间最低要求", FALSE, -1, FALSE},
    {"8 elsewhere it is only shown", "您游戏豆不够本房间最低要求", 0, Action::Show, "您游戏豆不够本房间最低要求", FALSE, -1,
     FALSE},
    {"9 everybody left", "张三已经退出该游戏", 0, Action::EndGame, "所有用户已退出，本桌游戏结束！", FALSE, -1, FALSE},
    {"10 asked to leave", "请您离开", 0, Action::EndGame, "请您离开", TRUE, 10, FALSE},
    {"11 the game cannot go on", "游戏无法继续进行", 0, Action::EndGame, "游戏无法继续进行", TRUE, -1, FALSE},
    {"12 game over", "游戏结束了", 0, Action::EndGame, "所有用户已退出，本桌游戏结束！", TRUE, -1, FALSE},
    {"13 trusteeship ended: nothing", "您已经成功解除托管", 0, Action::None, nullptr, FALSE, -1, FALSE},
    {"14 all four on automatic play", "普通消息", 4, Action::EndGame, "所有玩家托管，游戏结束！", TRUE, 2, FALSE},
    {"14 some on automatic play mark the frame", "普通消息", 2, Action::Show, "普通消息", FALSE, 3, FALSE},
    {"15 automatic play notice offers to leave it", "您已进入游戏托管中", 0, Action::Show, "您已进入游戏托管中", FALSE, -1,
     TRUE},
    {"15 timed-out automatic play too", "超时自动托管中", 0, Action::Show, "超时自动托管中", FALSE, -1, TRUE},
    {"15 anything else is shown as it is", "欢迎光临", 0, Action::Show, "欢迎光临", FALSE, -1, FALSE},
};

} // namespace

TEST(NoticeRules, TextNoticesOneRuleEach)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        // The seat count matters even for a text no other rule knows: 普通消息 ends the game with 4
        // seats, and with 2 is shown with frame state 3.
        NoticeOutcome outcome = DecideTextNotice(c.text, c.autoPlaySeats);
        EXPECT_EQ(outcome.action, c.action);
        // Rows with Action::None have no text to compare, and a std::string must not be built from
        // null.
        if (c.shown) {
            EXPECT_EQ(std::string(outcome.text), std::string(c.shown));
        }
        EXPECT_EQ(outcome.clearShowNotice, c.clears);
        EXPECT_EQ(outcome.frameState, c.frameState);
        EXPECT_EQ(outcome.autoPlayOffer, c.offer);
    }
}

TEST(NoticeRules, TextNoticeNeverReadsPastItsEnd)
{
    // Short texts that stop right after a key's first byte or a bracket. Each is copied into a
    // buffer of exactly its size, so a read past the terminator is caught by the address checker.
    const struct {
        // "[]" holds an empty name, so repeating it in front changes nothing. The last two rows
        // end right at rule 3's key, with no closed bracket before it, and so fall through to the
        // game-end rule.
        const char* text;
        Action action;
        const char* shown;
    } cases[] = {
        {"", Action::Show, ""},
        {"[", Action::Show, "["},
        {"[]", Action::Show, "[]"},
        {"]", Action::Show, "]"},
        {"\xC7", Action::Show, "\xC7"},
        {"因为这局游戏结束时", Action::EndGame, "所有用户已退出，本桌游戏结束！"},
        {"[因为这局游戏结束时", Action::EndGame, "所有用户已退出，本桌游戏结束！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The terminator is counted, so the empty text still gets a buffer of one byte. The
        // literal itself would not do, as other data may lie behind it.
        const size_t size = std::strlen(c.text) + 1;
        std::unique_ptr<char[]> exact(new char[size]);
        std::memcpy(exact.get(), c.text, size);
        NoticeOutcome outcome = DecideTextNotice(exact.get(), 0);
        EXPECT_EQ(outcome.action, c.action);
        EXPECT_EQ(std::string(outcome.text), std::string(c.shown));
    }
    // A null text is handled as an empty one: shown, with no words.
    NoticeOutcome none = DecideTextNotice(nullptr, 0);
    EXPECT_EQ(none.action, Action::Show);
    EXPECT_EQ(std::string(none.text), "");
}

TEST(NoticeRules, StringNotices)
{
    struct Case {
        const char* what;
        UINT id;
        UINT style;
        int extra;
        BOOL showNotice;
        int frameState;
        int autoPlaySeats;
        Action action;
        const char* text;
        int newState;
    };
    // The checks have an order. A cleared showNotice silences everything, even with 4 seats on
    // automatic play. Next, 4 seats end the game whatever the id, style or extra, as 29917 with
    // 0x10 and 0 shows. Otherwise only 29900 or 29903 with style 0x30 and extra -1 ends it, and
    // not in frame state 10. One seat on automatic play, or frame state 3 from before, changes the
    // text; only the first of these also returns 3 as the new state.
    const Case cases[] = {
        {"connection closed ends the game", 29900, 0x30, -1, TRUE, 0, 0, Action::EndGame, "断开", -1},
        {"connection aborted ends the game", 29903, 0x30, -1, TRUE, 0, 0, Action::EndGame, "断开", -1},
        {"one seat on automatic play names it", 29900, 0x30, -1, TRUE, 0, 1, Action::EndGame,
         "由于该玩家托管了游戏，游戏结束！", 3},
        {"a frame marked earlier names it too", 29903, 0x30, -1, TRUE, 3, 0, Action::EndGame,
         "由于该玩家托管了游戏，游戏结束！", -1},
        {"all four on automatic play, whatever came", 29917, 0x10, 0, TRUE, 0, 4, Action::EndGame,
         "所有玩家托管，游戏结束！", 2},
        {"after the game ended nothing", 29900, 0x30, -1, FALSE, 0, 4, Action::None, nullptr, -1},
        {"after being asked to leave nothing", 29900, 0x30, -1, TRUE, 10, 0, Action::None, nullptr, -1},
        {"another style is not shown", 29900, 0x10, -1, TRUE, 0, 0, Action::None, nullptr, -1},
        {"another extra is not shown", 29903, 0x30, 0, TRUE, 0, 0, Action::None, nullptr, -1},
        {"other notices are not shown", 29905, 0x30, -1, TRUE, 0, 0, Action::None, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text passed in is the same for each row, so a different expected text shows that the
        // rule replaced it.
        NoticeOutcome outcome =
            DecideStringNotice(c.id, "断开", c.style, c.extra, c.showNotice, c.frameState, c.autoPlaySeats);
        EXPECT_EQ(outcome.action, c.action);
        if (c.text) {
            EXPECT_EQ(std::string(outcome.text), std::string(c.text));
        }
        EXPECT_EQ(outcome.frameState, c.newState);
    }
}
