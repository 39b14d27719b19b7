#pragma once
// The pictures of the table's result window, score history, stake chooser and claim groups: dark
// panels the windows' light texts read on, their banners, digits and labels.

#include "tools/themegen/ThemeArt.h"

// The picture of one of these files, or an empty picture for any other file.
CPicture DrawResultArtFile(const std::string& file, bool large, const ThemeColours& colours);
