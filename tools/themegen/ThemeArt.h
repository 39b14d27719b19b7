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
    // The table writes this table colour's dialog and phrase texts in its default black (it has
    // light text colours for the first three only): its dialogs and phrase rows are light paper.
    bool darkText = false;
};

// The ground of the texts a window writes in the table colour's text colour: dark under the
// light colours, light paper under black. Two shades, for a gradient or for alternate rows.
Pixel TextGround(const ThemeColours& c, bool second = false);

ThemeColours ThemeVariantColours(int variant);

// The picture of a file of the image table (name as in the table), for the size class.
CPicture DrawThemeFile(const std::string& file, bool large, const ThemeColours& colours);

// An award animation ("award%d.gif" frames) and its alpha frames (white shows the picture).
std::vector<CPicture> DrawAwardFrames(int award, bool alpha);
