#pragma once
// The table's routing of game-server messages: which ids the frame takes, which of them arrive
// scrambled, the shortest body each handler can read, and the unscrambler of those payloads.

#include "host/base/windef.h"

class CMainFrame;
struct ServerMessage;

// Unscrambles length bytes of body in place with a key derived from id; nothing below 1 byte.
void UnscramblePayload(BYTE* body, DWORD id, int length);

enum class ServerRouteKind {
    Handled,  // the frame's handler runs
    Ignored,  // accepted and deliberately without effect
};

using ServerHandler = void (CMainFrame::*)(ServerMessage& message);

struct ServerRoute {
    DWORD id;
    ServerRouteKind kind;
    DWORD minLength;    // a shorter body is dropped with a log line
    bool scrambled;     // unscrambled first while the table's flag is on
    ServerHandler handler;
    const char* role;
};

// What became of one message.
enum class DispatchOutcome { Unknown, Ignored, Handled, TooShort };

// The route of an id; null for an id the table does not take.
const ServerRoute* FindServerRoute(DWORD id);
// Every route, sorted by id.
const ServerRoute* ServerRoutes(int* count);
// Whether the message moves the hand on (a new hand, the deal, a move of any seat), so that no
// offer made before it is still open. The offer itself (0xB014) is not among them: its handler
// compares it with the offer before.
bool MovesHandOn(DWORD id);
