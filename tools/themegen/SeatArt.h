#pragma once
// Pictures of the seat placeholder, the avatar's action bar and the clock's time-up animation.

#include "tools/themegen/Picture.h"
#include "tools/themegen/ThemeArt.h"

#include <string>

// The picture of one of those files, or an empty picture for any other file.
CPicture DrawSeatArt(const std::string& file, bool large, const ThemeColours& colours);
