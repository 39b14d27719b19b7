#pragma once
// The frame skinned windows draw around themselves: four edge and four corner images over strips
// of colour 0, four widths, four colours (1..3 are held for the embedding control), and the
// see-through and opaque parts of the frame for window regions. UI thread only.

#include "odctrl/core/ODSkinImage.h"

class CODSkinBorder {
public:
    enum { LEFT, RIGHT, TOP, BOTTOM, TOPLEFT, TOPRIGHT, BOTTOMLEFT, BOTTOMRIGHT, IMAGE_COUNT };

    CODSkinBorder();
    virtual ~CODSkinBorder() = default;

    // widths: left, top, right, bottom.
    void SetBorderWidths(int previous[4], const int widths[4]);
    void GetBorderWidths(int out[4]) const;
    // The previous colour, or -1 (nothing changed) for an index outside 0..3.
    COLORREF SetColor(COLORREF color, int index);
    COLORREF GetColor(int index) const;
    CODSkinImage& Image(int index) { return m_images[index]; }

    virtual void Draw(CDC* dc, const RECT* rect, int state);
    // The see-through pixels of the pieces; null when no piece has any. The caller deletes it.
    HRGN CreateRegion(const RECT* rect);
    // The opaque pixels of the pieces (a keyless piece counts whole). The caller deletes it.
    HRGN CreateOpaqueRegion(const RECT* rect);

private:
    void PieceRects(const RECT& r, RECT out[IMAGE_COUNT]);

    COLORREF m_colors[4];
    int m_widths[4] = {2, 2, 2, 2};
    CODSkinImage m_images[IMAGE_COUNT];
};
