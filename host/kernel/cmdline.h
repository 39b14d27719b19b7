#pragma once
// The process's argument vector (program name first), as the program's start-up code and the
// launch record read it. main() hands it over once; without that, it is read from the system.

#include <string>
#include <vector>

void SetCommandLineArgs(int argc, const char* const* argv);
void SetCommandLineArgs(const std::vector<std::string>& args);
std::vector<std::string> GetCommandLineArgs();
