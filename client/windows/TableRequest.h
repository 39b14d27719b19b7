#pragma once
// How the table's windows hand a request to the game server without knowing the frame: the frame
// gives each window a sender that wraps its send operation, so the windows (and their tests) see
// the exact body that goes out.

#include "host/base/windef.h"

#include <functional>

// Sends request id with the body's length bytes; FALSE when it did not go out.
using TableRequestSender = std::function<BOOL(DWORD id, const BYTE* body, DWORD length)>;

// Hands a hand-result choice (1-4) and its value to the platform connection.
using ResultChoiceSender = std::function<BOOL(int choice, DWORD value)>;
