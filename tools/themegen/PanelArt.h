#pragma once
// The pictures of the phrase panel's buttons and pin switch, the exit confirmation and the notice
// dialogs' backgrounds and their close button. An empty picture for any other file.

#include "tools/themegen/ThemeArt.h"

CPicture DrawPanelArt(const std::string& file, const ThemeColours& colours);
