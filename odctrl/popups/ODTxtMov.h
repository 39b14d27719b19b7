#pragma once
// A decorative strip: a gradient band, a skin image over it, pictures placed in it and a moving
// text on top. The popup-menu window keeps four of them along the sides of its item area; their
// thickness follows the image.

#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODSkinImage.h"
#include "odctrl/controls/ODTextMover.h"

#include <memory>
#include <vector>

class CODTxtMov {
public:
    CODTxtMov();
    virtual ~CODTxtMov() = default;
    CODTxtMov(const CODTxtMov&) = delete;
    CODTxtMov& operator=(const CODTxtMov&) = delete;

    int SetThickness(int thickness);
    int GetThickness() const { return m_thickness; }
    CODSkinImage& Image() { return m_image; }
    CODGradient& Gradient() { return m_gradient; }
    CODTextMover& Mover() { return m_mover; }
    // A picture the strip owns, drawn at offset from the band's top-left corner; its index.
    int AddItem(std::unique_ptr<CODSkinImage> image, POINT offset);
    int GetItemCount() const { return int(m_items.size()); }
    void RemoveAllItems() { m_items.clear(); }
    // The gradient, the image (when loaded), the owned pictures, then the moving text.
    void Draw(CDC* dc, const RECT* band);

private:
    struct Item {
        std::unique_ptr<CODSkinImage> image;
        POINT offset;
    };
    CODTextMover m_mover;
    CODSkinImage m_image;
    CODGradient m_gradient;
    COLORREF m_colors[2] = {0xFF0000, 0xFF0000};
    int m_thickness = 20;
    std::vector<Item> m_items;
};
