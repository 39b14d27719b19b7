#pragma once
// The fan tables file the game server sends: an ini text of 9 modes x 6 colours of integer lists,
// kept in the working folder.

#include "host/base/windef.h"

#include <vector>

constexpr const char* kFanTablesFile = ".\\fans.dat";
constexpr int kFanModes = 9;
constexpr int kFanColors = 6;
constexpr int kFanLists = kFanModes * kFanColors;
constexpr int kDefaultFanTablesVersion = 1000;

// Reads the 54 lists (list mode * 6 + colour) from the file, replacing their contents. Returns 1
// when at least one character was read for any key, else 0.
int ReadFanLists(LPCSTR path, std::vector<int> (&lists)[kFanLists]);
// The integers of one value: blank-separated, each read as a leading signed decimal number.
std::vector<int> ParseFanList(LPCSTR text);
// "Version" of section "Info", default 1000.
int ReadFanTablesVersion(LPCSTR path);
// Sum of the file's bytes taken as signed 8-bit values; 0 when it cannot be read.
int ComputeFanTablesChecksum(LPCSTR path);
