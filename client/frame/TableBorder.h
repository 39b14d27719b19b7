#pragma once
// The table's skinned frame from the theme's nine game panes: the felt fill, the four edges as
// pattern strips and the four corners, then the game's logo over the table's centre. Both the
// start-up back buffer and the table canvas's background layer draw it.

#include "host/base/handles.h"
#include "host/base/windef.h"

class CTheme;

// Pane numbers of the theme's "GamePane%d.bmp" pictures.
enum TablePane {
    kPaneTopLeft = 0,
    kPaneBottomLeft = 1,
    kPaneTopRight = 2,
    kPaneBottomRight = 3,
    kPaneLeft = 4,
    kPaneTop = 5,
    kPaneBottom = 6,
    kPaneRight = 7,
    kPaneFelt = 8,
};

// Draws into dc over (0, 0) - (width, height); false (and logged) when a pane is not loaded, in
// which case what could be drawn is drawn.
bool DrawTableBorder(CTheme& theme, HDC dc, int width, int height);

// The frame window has no border of its own: its edge, kFrameEdge pixels wide, is painted inside
// the table along the four sides in the colour of the skin (skins other than 0-2 take skin 0's).
constexpr int kFrameEdge = 3;
COLORREF FrameEdgeColour(int skinBack);
void DrawFrameEdge(HDC dc, int width, int height, COLORREF colour);
