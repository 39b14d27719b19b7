#pragma once
// The text of a chat panel message: the panel posts a ticket for it (wParam), a caller on the
// frame's thread may send the text itself (lParam) instead.

#include "host/base/windef.h"

#include <string>

std::string ChatMessageText(WPARAM ticket, LPARAM text);
