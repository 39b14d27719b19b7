#pragma once
// The fan help pages next to the program: help/index.html (GBK) with one entry per fan of the
// judge the local server plays with, anchored fan_NNN, and one picture of an example hand each,
// drawn with the default tile set.

#include <string>

bool WriteFanHelp(const std::string& folder);
