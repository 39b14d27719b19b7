/*
 * The results depend on the arguments alone: the seat rules drop, send or refuse a choice, and the
 * score toggle returns flags for the caller to apply.
 */
#include "client/frame/SeatChoices.h"

const char* const kKickByWatcherText = "对不起，旁观不能使用踢人功能!";
const char* const kSeatTakenText = "对不起，该座位已有人";
const char* const kWatchSeatFailedText = "旁观换座位失败";
const char* const kChatKickByWatcherText = "旁观者不能进行踢人操作";

namespace {

SeatChoice Send()
{
    return {SeatChoiceAction::Send, nullptr};
}

SeatChoice Refuse(const char* line)
{
    return {SeatChoiceAction::Refuse, line};
}

}  // namespace

SeatChoice DecideKick(int notifyCode, bool watcher, int chair, int ownChair)
{
    if (notifyCode != 0)
        return {};
    if (watcher)
        return Refuse(kKickByWatcherText);
    // A kick aimed at the own seat is dropped without a chat line.
    return chair != ownChair ? Send() : SeatChoice{};
}

SeatChoice DecideSit(int notifyCode, bool watcher, int chair, int ownChair, bool seatEmpty)
{
    // A watcher may ask to sit even during a hand; a player's choice then only hides the popup.
    if (notifyCode != 0 && !watcher)
        return {};
    if ((chair != ownChair || watcher) && seatEmpty)
        return Send();
    return Refuse(kSeatTakenText);
}

SeatChoice DecideWatch(int notifyCode, bool watcher, int chair, int ownChair, bool seatEmpty)
{
    // Sub-code 2 stops watchers too; other nonzero codes stop only players.
    if (notifyCode != 0 && (!watcher || notifyCode == 2))
        return {};
    if (chair != ownChair && !seatEmpty)
        return Send();
    return Refuse(kWatchSeatFailedText);
}

ScoreToggle DecideScoreToggle(bool scoreVisible, bool resultVisible, bool titledFound, bool resultHiddenByScore)
{
    ScoreToggle toggle;
    toggle.raiseTitled = titledFound;
    if (!scoreVisible) {
        toggle.showScore = true;
        toggle.hideResult = resultVisible && titledFound;
        return toggle;
    }
    toggle.hideScore = true;
    // Brings the result window back only if the score window had hidden it.
    toggle.showResult = resultHiddenByScore;
    return toggle;
}
