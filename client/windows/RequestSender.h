#pragma once
// Where a table window's request goes: the frame binds its send operation (CMainFrame::SendMsg),
// a test binds a recorder that keeps the exact bytes. Returns FALSE when the request did not go
// out. Called on the UI thread.

#include "platform/net/ServerMessage.h"

#include <functional>

using RequestSender = std::function<BOOL(const ServerMessage& request)>;
