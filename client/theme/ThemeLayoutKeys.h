#pragma once
// The keys of the layout file as data: section, key, the fields a value fills (4 for a rectangle,
// 2 for a point) and the log line when the key is missing or empty.

#include <string>
#include <vector>

class CTheme;

struct ThemeLayoutKey {
    std::string section;
    std::string key;
    int* fields;
    int count;
    std::string failure;
};

// Every required key in reading order, filling the records of the given theme.
std::vector<ThemeLayoutKey> ThemeLayoutKeys(CTheme& theme);

// Reads up to count numbers separated by commas or blanks; fields past the end of the text keep
// their values. Returns how many were read.
int ParseLayoutNumbers(const char* text, int* fields, int count);
