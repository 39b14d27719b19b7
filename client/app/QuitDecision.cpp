/*
 * Decides whether the table may close by running the facts through a chain of checks, calling ask
 * only where the user's answer matters. A closed socket or a watcher leaves at once; otherwise the
 * two quit states choose the rules that apply.
 */
#include "client/app/QuitDecision.h"

namespace {

QuitDecision Allow(bool trusteeship = false)
{
    return QuitDecision{true, trusteeship};
}

QuitDecision Stay()
{
    return QuitDecision{};
}

QuitDecision AtTable(const QuitFacts& facts, const std::function<int(QuitQuestion)>& ask)
{
    if (facts.ownAutoPlay || !facts.allSeatsReady)
        return Allow();
    return ask(QuitQuestion::GameRunning) == 1 ? Allow() : Stay();
}

QuitDecision Otherwise(const QuitFacts& facts, const std::function<int(QuitQuestion)>& ask)
{
    if (!facts.exitAllowed) {
        ask(QuitQuestion::CannotLeaveNow);
        return Stay();
    }
    // With quitState2 at 0 the user may face two questions, this one and then LeaveToComputer or
    // Countdown.
    if (facts.quitState2 == 0 && ask(QuitQuestion::LeaveCounts) != 1)
        return Stay();
    if (!facts.allSeatsHaveRecords)
        return Allow();
    if (!facts.trusteeship)
        return ask(QuitQuestion::LeaveToComputer) == 1 ? Allow() : Stay();
    // The one path that sets sendTrusteeship.
    return ask(QuitQuestion::Countdown) == 1 ? Allow(true) : Stay();
}

} // namespace

QuitDecision DecideQuit(const QuitFacts& facts, const std::function<int(QuitQuestion)>& ask)
{
    if (!facts.socketOpen || facts.watcher)
        return Allow();
    if (facts.quitState1 == 0 && facts.quitState2 != 0)
        return AtTable(facts, ask);
    return Otherwise(facts, ask);
}
