#pragma once
// The hand's result as the new-hand message (0xB008) carries it to the clients: who won, the
// scores, every chair's hand laid open, and for the winner the fan judge's result with the
// winning tile, so that the result window and the score history can show the winning hand and
// its fans.

#include "rules/MahJongObj.h"
#include "rules/WinCheckResult.h"
#include "server/TableProtocol.h"

// The win that ended a hand: the judge's result of the winner's hand with the winning tile.
struct HandWin {
    int chair = -1;
    int source = -1;         // chair the winning tile came from (the winner when self-drawn)
    TileCode tile = 0;
    DWORD flags = 0;         // the win flags the judge was given
    WinCheckResult result = {};
};

// What the body needs besides the table's model.
struct HandResultInput {
    const HandWin* win = nullptr;  // null: the hand ended drawn
    int handNumber = 0;            // counted from 1
    int scores[kMaxPlayers] = {};
    int totals[kMaxPlayers] = {};
};

// The whole body (kNewHandBody bytes). The hands are read from the model, the winner's with the
// winning tile already in it.
CBodyWriter BuildHandResult(const CMahJongObj& model, const HandResultInput& input);
