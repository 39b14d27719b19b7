#pragma once
// Plays the client's seat as a user would, through clicks only: on its turn a click on a hand
// tile (the drawn one first), the win button when the client offers it, the pass button on a claim
// offer, and the result window's continue button after each hand. What to do next it learns from
// the frames the relay has seen.

#include "tests/e2e/E2eRun.h"

#include <functional>
#include <string>
#include <vector>

struct PlayTally {
    int discards = 0;
    int wins = 0;             // win requests sent
    int claimOffers = 0;      // offers on another seat's discard
    int claimAnswers = 0;     // answered by a click
    int claimsGone = 0;       // taken back by the table before the click reached them
    int handsEnded = 0;       // new-hand records seen
    int resultsAnswered = 0;  // result windows continued by a click
    // The hand slot each discard was clicked at, in order: counted from the left, kHandSlots - 1
    // the drawn tile set apart on the right.
    std::vector<int> discardSlots;
};

constexpr int kHandSlots = 14;

// Where the own hand lies in the table frame, from the frame's top-left corner: the first
// tile's left edge, the tile pitch, a row inside the tiles' upper half (lifted or not), and the
// drawn tile's middle set apart on the right.
struct HandLayout {
    int left = 0;
    int pitch = 0;
    int rowY = 0;
    int drawnX = 0;
};
// The layout the client makes for a frame of that client size, from the theme's pictures in the
// share folder (the size class picks the tiles' size).
HandLayout OwnHandLayout(int width, int height);

class CSeatPlayer {
public:
    explicit CSeatPlayer(CE2eRun& run) : m_run(run) {}
    // Plays until that many hands have ended; false, with Where() saying why, when a step did
    // not come within its bound.
    bool PlayHands(int hands);
    // Plays on until the test says stop (looked at between steps).
    bool PlayUntil(const std::function<bool(const PlayTally&)>& stop);
    const PlayTally& Tally() const { return m_tally; }
    const std::string& Where() const { return m_where; }
    // Where the frames seen so far are read from next.
    size_t Cursor() const { return m_cursor; }
    // Called at the moments worth a picture, once the client shows them: "deal" (the client has
    // dealt a hand out), "claim" (a claim offer's pass button is shown, before it is clicked),
    // "win" (the client has taken a hand's win in) and "results" (the result window is shown,
    // before it is continued).
    using MomentHook = std::function<void(const std::string& moment, const PlayTally& tally)>;
    void OnMoment(MomentHook hook) { m_moment = std::move(hook); }

private:
    bool Step();
    bool Discard();
    bool AnswerClaim(uint32_t flags);
    // Whether the table moved past the offer last taken.
    bool OfferGone();
    bool Win();
    bool ContinueAfterHand();
    // Clicks, then waits up to boundMs for one more client frame of the id.
    bool ClickAndExpect(int x, int y, uint32_t id, int boundMs);
    // The same, waiting until more frames of the id than before have come.
    bool ClickAndExpectAfter(int x, int y, uint32_t id, int before, int boundMs);
    bool ButtonAndExpect(int button, uint32_t id, int boundMs);
    bool Fail(const std::string& where);
    void Moment(const std::string& moment);
    // Waits until the client's log holds the line one more time than it did (the client has taken
    // the frame in that writes it).
    bool ClientTookIn(const char* line, int before);

    CE2eRun& m_run;
    PlayTally m_tally;
    size_t m_cursor = 0;
    int m_ownChair = -1;
    std::string m_where;
    MomentHook m_moment;
    unsigned m_clicks = 0;  // hand clicks so far: each lands a few pixels off the last
    int m_winsSeen = 0;     // hands' wins the relay has passed to the client
};
