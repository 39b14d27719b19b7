#pragma once
// Names a resource script may use without defining them: window, dialog and control styles,
// command ids, virtual keys, file types and the like, with their numeric values.

#include <map>
#include <string>

const std::map<std::string, long long>& PredefinedSymbols();
