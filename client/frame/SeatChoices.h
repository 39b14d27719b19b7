#pragma once
// The rules of the seat popup's three choices and of the score window's toggle, apart from the
// windows they act on. notifyCode is the last table notification's sub-code (0: between hands).

enum class SeatChoiceAction {
    HideOnly,  // nothing but hiding the popup
    Send,      // the request goes out
    Refuse,    // a chat line says why not
};

struct SeatChoice {
    SeatChoiceAction action = SeatChoiceAction::HideOnly;
    const char* refusal = nullptr;  // the chat line of a refusal
};

extern const char* const kKickByWatcherText;
extern const char* const kSeatTakenText;
extern const char* const kWatchSeatFailedText;
extern const char* const kChatKickByWatcherText;

SeatChoice DecideKick(int notifyCode, bool watcher, int chair, int ownChair);
SeatChoice DecideSit(int notifyCode, bool watcher, int chair, int ownChair, bool seatEmpty);
SeatChoice DecideWatch(int notifyCode, bool watcher, int chair, int ownChair, bool seatEmpty);

// What the score-window command changes.
struct ScoreToggle {
    bool showScore = false;
    bool hideScore = false;
    bool hideResult = false;   // and remember that the score window hid it
    bool showResult = false;   // and forget it
    bool raiseTitled = false;  // the window titled with the score caption goes to the top
};

ScoreToggle DecideScoreToggle(bool scoreVisible, bool resultVisible, bool titledFound, bool resultHiddenByScore);
