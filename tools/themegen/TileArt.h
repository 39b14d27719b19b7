#pragma once
// The tiles of the default theme: bodies for the 20 views (two states side by side, key colour
// outside), face sheets (9 x 5 cells with one-pixel gutters, drawn upright and turned for the
// seat), the result window's small tiles, the gained-tile marks and the disabled body.

#include "tools/themegen/Picture.h"

// The size of one tile view and of its face: the face's top surface is faceTop rows high (the lip
// below shows the tile's thickness); faceOffset moves the face below a back strip on top.
struct TileGeometry {
    int width;
    int height;
    int faceTop;
    int faceOffset;
};

struct TilePalette {
    Pixel ivory;
    Pixel ivoryDark;
    Pixel back;
    Pixel backDark;
};

// The tile sets tile0 .. tile3, one for each tile style the skin chooser offers.
constexpr int kTileStyles = 4;

TileGeometry TileViewGeometry(int view, bool large);
TilePalette TileSetPalette(int style);

// The body bitmap of a view: normal state left, highlighted state right.
CPicture DrawTileBody(int view, bool large, const TilePalette& palette);
// The face sheet of a view.
CPicture DrawFaceSheet(int view, bool large, const TilePalette& palette);
// One upright face (suit 0-6, rank) in a w x h box; suit -1 is the back cell.
void DrawFace(CPicture& picture, double x, double y, double w, double h, int suit, int rank, const TilePalette& palette);

// Small tiles of the result window: body image left, mask right; and their face sheet.
CPicture DrawResultTileBody(const TilePalette& palette);
CPicture DrawResultFaceSheet(const TilePalette& palette);
// The disabled own-hand body (a greyed, half-transparent cover).
CPicture DrawDisabledBody(bool large);
// Gained-tile marks: four arrows (toward each display position) side by side; bitmap form with
// the mask in the lower half.
CPicture DrawGainMark(bool big, bool bitmapForm);
