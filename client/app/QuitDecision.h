#pragma once
// Whether the table may close now, and what the user is asked on the way: the rules of the
// application's quit question, apart from the windows that ask.

#include <functional>

struct QuitFacts {
    bool socketOpen = false;
    bool watcher = false;
    int quitState1 = 0;
    int quitState2 = 1;
    bool ownAutoPlay = false;
    bool allSeatsReady = false;    // a hand is on (never without a game)
    bool exitAllowed = false;      // bit 0 of the server's exit answer
    bool allSeatsHaveRecords = false;
    bool trusteeship = false;      // the server reported trusteeship for the table
};

enum class QuitQuestion {
    GameRunning,      // the running-game question (OK = 1)
    CannotLeaveNow,   // string 13209, a notice
    LeaveCounts,      // string 13102, a notice whose OK = 1 goes on
    LeaveToComputer,  // string 3, a question (OK = 1)
    Countdown,        // the ten-second countdown (OK = 1)
};

struct QuitDecision {
    bool mayClose = false;
    bool sendTrusteeship = false;
};

// ask shows the question and returns the user's answer.
QuitDecision DecideQuit(const QuitFacts& facts, const std::function<int(QuitQuestion)>& ask);
