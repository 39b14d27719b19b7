// The side strip of the popup-menu window.

#include "odctrl/popups/ODTxtMov.h"

CODTxtMov::CODTxtMov()
{
    m_gradient.SetColors(0xFF0000, 0xFF0000);
}

int CODTxtMov::SetThickness(int thickness)
{
    const int old = m_thickness;
    m_thickness = thickness < 0 ? 0 : thickness;
    return old;
}

void CODTxtMov::Draw(CDC* dc, const RECT* band)
{
    if (!dc || !band || band->right <= band->left || band->bottom <= band->top)
        return;
    m_gradient.Draw(dc, *band, 0, -1, 0);
    if (!m_image.IsEmpty())
        m_image.Draw(dc, band, 0);
}
