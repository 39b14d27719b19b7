#pragma once
// The one way a game object sends a request to the game server. The main frame implements it
// (its SendMsg holds the spectator rule and the retries) and hands it to the game object in the
// game-init parameter. May be called from any thread: the deal thread sends its acknowledgement
// through it, so an implementation serialises its writes.
#include "host/base/windef.h"

struct ServerMessage;

class CMsgSender {
public:
    virtual ~CMsgSender() = default;
    // Non-zero when the request was handed to the socket; the second word is not used.
    virtual int SendMsg(const ServerMessage* request, DWORD reserved = 0) = 0;
};
