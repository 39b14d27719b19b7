/*
 * Decides what a platform notice does to the game: show it, end the game with a text, or stay
 * quiet. It works on text and numbers alone and returns a NoticeOutcome for the caller to carry
 * out. A text notice is first rewritten, then matched against key phrases, and the count of seats
 * on automatic play matters only if no phrase decided. A string notice looks at that count first
 * and then at whether the connection was lost. The order of the tests is part of the rules, as one
 * text can match several phrases.
 */
#include "client/app/NoticeRules.h"

#include <cstring>
#include <string>

namespace {

constexpr char kAllLeft[] = "所有用户已退出，本桌游戏结束！";
constexpr char kAllAutoPlay[] = "所有玩家托管，游戏结束！";

// Position of the first match, or npos.
size_t Find(const std::string& text, const char* key)
{
    return text.find(key);
}

bool Contains(const std::string& text, const char* key)
{
    return Find(text, key) != std::string::npos;
}

// Found, and the first match is not at the very start.
bool ContainsAfterStart(const std::string& text, const char* key)
{
    size_t at = Find(text, key);
    return at != std::string::npos && at > 0;
}

NoticeOutcome End(const std::string& text)
{
    NoticeOutcome outcome;
    outcome.action = NoticeOutcome::EndGame;
    outcome.text = text.c_str();
    return outcome;
}

NoticeOutcome Quiet()
{
    return NoticeOutcome{};
}

// "[name]..." gets the name once more in front; without a closing bracket nothing changes.
void RepeatBracketedName(std::string& text)
{
    if (text.empty() || text[0] != '[')
        return;
    size_t close = text.find(']', 1);
    if (close == std::string::npos)
        return;
    // "[Anna] left" becomes "Anna[Anna] left"; empty brackets insert nothing.
    text.insert(0, text.substr(1, close - 1));
}

void CutAfterBracketAndAppend(std::string& text)
{
    if (!Contains(text, "因为这局游戏结束时"))
        return;
    size_t close = text.size() > 2 ? text.find(']', 2) : std::string::npos;
    if (close == std::string::npos)
        return;
    // Keeps everything up to and including the bracket, so the new sentence follows the name:
    // "Anna[Anna]..." loses only what comes after "]".
    text.erase(close + 1);
    text += "的游戏豆已大于本房间的最高限制,请您选择其他房间继续游戏!";
}

void ReplaceAfterStart(std::string& text, const char* key, const char* with)
{
    size_t at = Find(text, key);
    if (at != std::string::npos && at > 0)
        text.replace(at, std::strlen(key), with);
}

// Steps 2 to 6: the rewrites that leave the notice to the later steps.
void Rewrite(std::string& text)
{
    RepeatBracketedName(text);
    CutAfterBracketAndAppend(text);
    // The replacement contains the game-over phrase with its "!", so the next step adds nothing
    // and DecideByKey ends the game with the kAllLeft text.
    if (ContainsAfterStart(text, "网络连接被服务器复位") || ContainsAfterStart(text, "连接被中断"))
        text = "有玩家退出或断线,游戏结束!";
    if (!Contains(text, "游戏结束.") && !Contains(text, "游戏结束!") && ContainsAfterStart(text, "游戏结束"))
        text += "!";
    // The full stop may be followed by an ASCII or a full-width exclamation mark; both forms end
    // up with a single "!".
    ReplaceAfterStart(text, "游戏将自动结束。!", "游戏将自动结束!");
    ReplaceAfterStart(text, "游戏将自动结束。！", "游戏将自动结束!");
}

// Every seat on automatic play ends the game; some mark the frame.
bool AutoPlayOutcome(int autoPlaySeats, NoticeOutcome* outcome)
{
    if (autoPlaySeats >= 4) {
        *outcome = End(kAllAutoPlay);
        outcome->frameState = kFrameStateAllAutoPlay;
        outcome->clearShowNotice = TRUE;
        return true;
    }
    // One to three seats only mark the outcome. False lets the caller go on, and the mark stays on
    // what it decides next.
    if (autoPlaySeats > 0)
        outcome->frameState = kFrameStateSomeAutoPlay;
    return false;
}

// Steps 8 to 13 after the rewrites; false when none of them decided.
bool DecideByKey(const std::string& text, NoticeOutcome* outcome)
{
    // The phrase must start at byte 4 exactly; anywhere else the text falls through to the tests
    // below. The general game-over phrase comes late, so that more specific notices keep their own
    // text and frame state.
    if (Find(text, "游戏豆不够本房间最低") == 4) {
        *outcome = End(text);
    } else if (ContainsAfterStart(text, "已经退出该游戏")) {
        *outcome = End(kAllLeft);
    } else if (Contains(text, "请您离开")) {
        *outcome = End(text);
        outcome->clearShowNotice = TRUE;
        outcome->frameState = kFrameStateLeave;
    } else if (Contains(text, "游戏无法继续进行")) {
        *outcome = End(text);
        outcome->clearShowNotice = TRUE;
    } else if (Contains(text, "游戏结束")) {
        *outcome = End(kAllLeft);
        outcome->clearShowNotice = TRUE;
    } else if (Contains(text, "已经成功解除托管")) {
        *outcome = Quiet();
    } else {
        return false;
    }
    return true;
}

} // namespace

NoticeOutcome DecideTextNotice(LPCSTR rawText, int autoPlaySeats)
{
    // A null text is treated as empty. It matches no phrase, so unless four seats are on automatic
    // play it comes out as a notice to show.
    std::string text = rawText ? rawText : "";
    // Tested on the raw text, before Rewrite, so this notice ends the game in its original words
    // whatever other phrases it contains.
    if (Contains(text, "请您站起!")) {
        NoticeOutcome outcome = End(text);
        outcome.clearShowNotice = TRUE;
        outcome.frameState = kFrameStateStandUp;
        return outcome;
    }
    Rewrite(text);
    if (ContainsAfterStart(text, "稍等一会儿") || ContainsAfterStart(text, "网络重新连通"))
        return Quiet();
    NoticeOutcome outcome;
    // A phrase wins over the seat count: a notice that decides here ends the game its own way even
    // with all four seats on automatic play.
    if (DecideByKey(text, &outcome))
        return outcome;
    if (AutoPlayOutcome(autoPlaySeats, &outcome))
        return outcome;
    outcome.action = NoticeOutcome::Show;
    outcome.text = text.c_str();
    outcome.autoPlayOffer = Contains(text, "游戏托管中") || Contains(text, "超时自动托管中");
    return outcome;
}

NoticeOutcome DecideStringNotice(UINT stringId, LPCSTR text, UINT style, int extra, BOOL showNotice, int frameState,
                                 int autoPlaySeats)
{
    NoticeOutcome outcome;
    if (!showNotice || frameState == kFrameStateLeave)
        return outcome;
    if (AutoPlayOutcome(autoPlaySeats, &outcome))
        return outcome;
    bool connectionLost = (stringId == 29903 || stringId == 29900) && style == 0x30 && extra == -1;
    if (!connectionLost)
        return outcome;
    // A mark set by AutoPlayOutcome in this very call goes before the state the frame had. With
    // two seats on automatic play, a lost connection therefore ends with the automatic-play text
    // and not the caller's.
    int state = outcome.frameState >= 0 ? outcome.frameState : frameState;
    NoticeOutcome ending = End(state == kFrameStateSomeAutoPlay ? "由于该玩家托管了游戏，游戏结束！" : (text ? text : ""));
    // End builds a fresh outcome, so the mark has to be carried over by hand.
    ending.frameState = outcome.frameState;
    return ending;
}
