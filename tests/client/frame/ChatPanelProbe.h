#pragma once
// What the built-in chat panel behind a chat control window holds (its own header cannot meet the
// application's in one file).

#include "host/base/handles.h"

#include <string>
#include <vector>

// The panel's lines, oldest first; empty when the window holds no chat panel.
std::vector<std::string> ChatPanelLines(HWND control);
