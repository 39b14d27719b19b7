#pragma once
// The folder the game writes its log, its own TORVA.ini, screenshots and crash reports into: the
// "TORVA" folder of the user's documents folder (TORVA_HOME moves it with everything written).

#include "host/base/CString.h"

// Made when missing; empty (after a log line) when the documents folder cannot be found.
CString GetTorvaDataFolder();
