#pragma once
// Pictures of the seat panel and the ready hint: the four seat winds, the counters' digit and
// label strips, the hand tiles' hint marks and the hint panel.

#include "tools/themegen/Picture.h"
#include "tools/themegen/ThemeArt.h"

#include <string>

// The picture of one of those files, or an empty picture for any other file.
CPicture DrawSeatPanelArt(const std::string& file, const ThemeColours& colours);
