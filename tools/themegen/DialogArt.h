#pragma once
// The pictures of the exchange, options and about dialogs and of the skin chooser, at the sizes
// their buttons are placed for. An empty picture for any other file.

#include "tools/themegen/ThemeArt.h"

CPicture DrawDialogArt(const std::string& file, const ThemeColours& colours);
