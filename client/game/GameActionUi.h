#pragma once
// What the client game object asks of the main frame when the server offers the user an action:
// the action buttons, the claim-option groups, the action step that resets them and sends, the
// option-check popup, the taskbar flash and the discard of a tile. UI thread only. The frame
// implements it; tests record the calls.
#include "host/base/windef.h"

struct ServerMessage;
struct TileGroup;
class CMahjongClientTile;

// Action buttons by index.
constexpr int kActionButtonPass = 1;
constexpr int kActionButtonWin = 2;
constexpr int kActionButtonReady = 3;

class IGameActionUi {
public:
    virtual ~IGameActionUi() = default;
    // Shown and enabled, or hidden and disabled; a watcher never shows them.
    virtual void ShowActionButton(int index, BOOL show) = 0;
    // n > 0 option records of 13 words (chow, pong, kong, shown-tile groups).
    virtual void ShowClaimOptions(const TileGroup* options, int n) = 0;
    // Carries out the claim option shown at that index (the request goes through SendAction).
    virtual void TakeClaimOption(int index) = 0;
    // Resets the action buttons and groups, then sends the request; non-zero when it was sent.
    virtual int SendAction(const ServerMessage* request) = 0;
    // The two-choice popup of a ready-hand offer.
    virtual void ShowOptionCheck(int mode, BOOL option) = 0;
    // Flashes the main window when it is not the foreground window.
    virtual void FlashIfInactive() = 0;
    // Discards the tile as a click on it would (the frame's discard step).
    virtual void DiscardTile(CMahjongClientTile* tile) = 0;
};
