#pragma once
// A decorative strip: a gradient band with a skin image over it. The popup-menu window keeps four
// of them along the sides of its item area; their thickness follows the image.

#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODSkinImage.h"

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
    // Fills the band with the gradient, then the image over it when one is loaded.
    void Draw(CDC* dc, const RECT* band);

private:
    CODSkinImage m_image;
    CODGradient m_gradient;
    int m_thickness = 20;
};
