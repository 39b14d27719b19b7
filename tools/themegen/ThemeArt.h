#pragma once
// Every picture of the theme folders other than the tiles: panes, buttons, clock, windows,
// dialogs, banners and the award animations. One call draws one file of the image table.

#include "tools/themegen/Picture.h"

#include <string>
#include <vector>

// The colours of one theme variant (default0 .. default3).
struct ThemeColours {
    Pixel felt;
    Pixel feltDark;
    Pixel frame;
    Pixel frameLight;
    Pixel accent;
};

ThemeColours ThemeVariantColours(int variant);

// The picture of a file of the image table (name as in the table), for the size class.
CPicture DrawThemeFile(const std::string& file, bool large, const ThemeColours& colours);

// An award animation ("award%d.gif" frames) and its alpha frames (white shows the picture).
std::vector<CPicture> DrawAwardFrames(int award, bool alpha);
